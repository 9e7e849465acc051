/*
 * Builds a row of seven flat tool buttons whose clicks are passed on as the navigator's own
 * signals, and enables the buttons according to whether a row is pending and whether one is
 * current. The buttons take no focus, so pressing one leaves the focus where the operator was
 * working. The widget starts with no pending row and no current row.
 */
#include "ui/list_navigator.h"

#include <QHBoxLayout>
#include <QToolButton>

namespace nuvo {

namespace {

QToolButton* navigatorButton(QWidget* parent, const char* name, const char* symbol,
                             const char* hint) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(QString::fromUtf8(symbol));
    button->setToolTip(QString::fromUtf8(hint));
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace

ListNavigator::ListNavigator(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("navigator"));
    m_previous = navigatorButton(this, "previous", "◀", "Voltar");
    m_next = navigatorButton(this, "next", "▶", "Próximo");
    m_insert = navigatorButton(this, "insert", "+", "Inserir Novo Registro");
    m_delete = navigatorButton(this, "delete", "−", "Excluir Registro");
    m_edit = navigatorButton(this, "edit", "▲", "Editar Registro");
    m_confirm = navigatorButton(this, "confirm", "✔", "Confirmar");
    m_cancel = navigatorButton(this, "cancel", "✘", "Cancelar");
    // Pairs each button with the signal it re-emits; connecting a click to a signal passes it on
    // without a slot.
    const std::pair<QToolButton*, void (ListNavigator::*)()> buttons[] = {
        {m_previous, &ListNavigator::previousPressed}, {m_next, &ListNavigator::nextPressed},
        {m_insert, &ListNavigator::insertPressed},     {m_delete, &ListNavigator::deletePressed},
        {m_edit, &ListNavigator::editPressed},         {m_confirm, &ListNavigator::confirmPressed},
        {m_cancel, &ListNavigator::cancelPressed},
    };
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (const auto& [button, pressed] : buttons) {
        connect(button, &QToolButton::clicked, this, pressed);
        row->addWidget(button);
    }
    row->addStretch();
    // Starts with moving and inserting enabled; editing, deleting, confirming and cancelling are
    // disabled until a caller sets the state.
    setState(false, false);
}

// For example, setState(false, true) enables all but confirm and cancel, and setState(true, x)
// enables only confirm and cancel, whatever x is.
void ListNavigator::setState(bool pending, bool hasCurrent) {
    for (QToolButton* button : {m_previous, m_next, m_insert})
        button->setEnabled(!pending);
    for (QToolButton* button : {m_delete, m_edit})
        button->setEnabled(!pending && hasCurrent);
    for (QToolButton* button : {m_confirm, m_cancel})
        button->setEnabled(pending);
}

void ListNavigator::disableAll() {
    for (QToolButton* button :
         {m_previous, m_next, m_insert, m_delete, m_edit, m_confirm, m_cancel})
        button->setEnabled(false);
}

} // namespace nuvo
