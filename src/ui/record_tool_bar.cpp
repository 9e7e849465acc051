/*
 * Builds six flat, text-only buttons, relays each button's click to the signal of the same name,
 * and adds shortcuts on the given window that press a button only while it is enabled. setEditing
 * is the single switch for which group is enabled and whether Esc is live. The constructor ends by
 * calling it with false, so a new bar starts with no record open. Callers must call setEditing
 * whenever a record opens or closes, because the shortcuts follow the buttons' enabled state and
 * nothing else.
 */
#include "ui/record_tool_bar.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QShortcut>
#include <QToolButton>

namespace nuvo {

namespace {

// The object name is what lookups by name match, so it must stay unique within the bar. The
// caption is decoded as UTF-8 so accented captions survive. Auto-raise keeps the button flat until
// the pointer is over it.
QToolButton* toolButton(QWidget* parent, const char* name, const char* caption,
                        const QString& hint) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(QString::fromUtf8(caption));
    button->setToolTip(hint);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setAutoRaise(true);
    return button;
}

} // namespace

RecordToolBar::RecordToolBar(QWidget* window, const QString& confirmHint) : QWidget(window) {
    setObjectName(QStringLiteral("toolBar"));
    m_insert = toolButton(this, "insert", "Incluir", QStringLiteral("Incluir Novo Registro (F5)"));
    m_edit = toolButton(this, "edit", "Editar", QStringLiteral("Editar Registro Selecionado (F4)"));
    m_delete =
        toolButton(this, "delete", "Excluir", QStringLiteral("Excluir Registro Selecionado (F7)"));
    m_confirm = toolButton(this, "confirm", "Confirmar", confirmHint);
    m_cancel = toolButton(this, "cancel", "Cancelar", QStringLiteral("Cancelar (F12)"));
    m_exit = toolButton(this, "exit", "Sair", QStringLiteral("Sair (Esc)"));
    // Each button is paired with a pointer to its signal, so the loop below can connect and lay
    // out all six in the same way.
    const std::pair<QToolButton*, void (RecordToolBar::*)()> buttons[] = {
        {m_insert, &RecordToolBar::insertPressed}, {m_edit, &RecordToolBar::editPressed},
        {m_delete, &RecordToolBar::deletePressed}, {m_confirm, &RecordToolBar::confirmPressed},
        {m_cancel, &RecordToolBar::cancelPressed}, {m_exit, &RecordToolBar::exitPressed},
    };
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    for (const auto& [button, pressed] : buttons) {
        // clicked carries a bool that the parameterless signal simply drops, so connecting the
        // click straight to the signal relays it with no slot in between.
        connect(button, &QToolButton::clicked, this, pressed);
        row->addWidget(button);
    }
    row->addStretch();
    // The window sees the keys before the box or grid that has the focus.
    const std::pair<Qt::Key, QToolButton*> keys[] = {{Qt::Key_F5, m_insert},
                                                     {Qt::Key_F4, m_edit},
                                                     {Qt::Key_F7, m_delete},
                                                     {Qt::Key_F9, m_confirm},
                                                     {Qt::Key_F12, m_cancel}};
    for (const auto& [key, button] : keys) {
        // The shortcut's parent is the window, not the bar, so the key works wherever the focus is
        // inside that window. Turning off auto-repeat means a held key gives a single press.
        auto* shortcut = new QShortcut(QKeySequence(key), window);
        shortcut->setContext(Qt::WindowShortcut);
        shortcut->setAutoRepeat(false);
        // A shortcut fires whether or not its button is enabled, so this check is what stops, for
        // example, F9 from confirming when no record is open. click() emits clicked, which reaches
        // the matching signal.
        connect(shortcut, &QShortcut::activated, button, [button = button] {
            if (button->isEnabled())
                button->click();
        });
    }
    // In a dialog m_escape stays null, which is why setEditing tests it before use.
    if (!qobject_cast<QDialog*>(window)) {
        m_escape = new QShortcut(QKeySequence(Qt::Key_Escape), window);
        m_escape->setContext(Qt::WindowShortcut);
        m_escape->setAutoRepeat(false);
        // Esc is not guarded by the button's state like the function keys are. setEditing enables
        // and disables the shortcut itself instead.
        connect(m_escape, &QShortcut::activated, m_exit, &QToolButton::click);
    }
    setEditing(false);
}

// For example, setEditing(true) disables insert, edit, delete and exit, enables confirm and
// cancel, and turns Esc off. false does the reverse.
void RecordToolBar::setEditing(bool editing) {
    for (QToolButton* button : {m_insert, m_edit, m_delete, m_exit})
        button->setEnabled(!editing);
    for (QToolButton* button : {m_confirm, m_cancel})
        button->setEnabled(editing);
    if (m_escape)
        m_escape->setEnabled(!editing);
}

} // namespace nuvo
