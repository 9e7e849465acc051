/*
 * Builds the modal window that asks for a report's parameters and hands back what was typed. The
 * constructor lays out one caption above one box for each of the parameterCount slots and hides
 * the pairs the request does not show. values() reads every box back in slot order. done() checks
 * those texts with parameterLengthRefusal before any close, by OK or by Cancel, is let through.
 * DialogParameterAsker::ask puts the window up modally and returns whether it was accepted,
 * together with the texts.
 */
#include "reports/generator/windows/parameter_dialog.h"

#include "core/prompter.h"

#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace nuvo::generator {

ParameterDialog::ParameterDialog(Prompter& prompter, const ParameterRequest& request,
                                 QWidget* parent)
    : QDialog(parent), m_prompter(prompter) {
    setObjectName(QStringLiteral("ParameterDialog"));
    setWindowTitle(QStringLiteral(".:-:. Parâmetros"));
    auto* layout = new QVBoxLayout(this);
    // Every slot gets a pair even when the request holds fewer captions or values: QList::value
    // returns an empty string for an index past the end.
    for (int n = 0; n < parameterCount; ++n) {
        auto* caption = new QLabel(request.captions.value(n), this);
        caption->setObjectName(QStringLiteral("caption%1").arg(n + 1));
        auto* box = new QLineEdit(request.values.value(n), this);
        box->setObjectName(QStringLiteral("value%1").arg(n + 1));
        box->setMinimumWidth(320);
        // With the box as buddy, a mnemonic in the caption moves the focus to its box.
        caption->setBuddy(box);
        caption->setVisible(request.shown[size_t(n)]);
        // A hidden pair stays in m_boxes, so values() still returns its text, usually the
        // request's own value.
        box->setVisible(request.shown[size_t(n)]);
        layout->addWidget(caption);
        layout->addWidget(box);
        m_captions[size_t(n)] = caption;
        m_boxes[size_t(n)] = box;
    }
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("ok"));
    ok->setDefault(true);
    QPushButton* cancel =
        buttons->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // The window is fixed at the layout's size hint, so hidden pairs take no room and the operator
    // cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // The size has to be settled before rect() is read, or the centring would use the old
        // size. Without a primary screen the window stays where Qt places it.
        adjustSize();
        move(screen->availableGeometry().center() - rect().center());
    }
}

QStringList ParameterDialog::values() const {
    QStringList result;
    // Always parameterCount entries, hidden boxes included, in the same order as the request's
    // slots.
    for (const QLineEdit* box : m_boxes)
        result << box->text();
    return result;
}

// Both accept() and reject() end up here, so even Cancel is held back while a text is too long.
void ParameterDialog::done(int result) {
    const QString refusal = parameterLengthRefusal(values());
    if (!refusal.isEmpty()) {
        m_prompter.show(refusal, QStringLiteral("Alerta"), MessageIcon::Warning);
        // The focus goes to the first box over parameterMaxLength.
        for (QLineEdit* box : m_boxes) {
            if (box->text().size() > parameterMaxLength) {
                box->setFocus();
                break;
            }
        }
        // Returning without QDialog::done keeps exec() running, so the window stays open.
        return;
    }
    QDialog::done(result);
}

ParameterAnswer DialogParameterAsker::ask(const ParameterRequest& request) {
    ParameterDialog dialog(m_prompter, request, m_parent);
    // The dialog still exists after exec() returns, so its texts can be read. They are returned
    // even when the window was cancelled.
    const bool accepted = dialog.exec() == QDialog::Accepted;
    return {accepted, dialog.values()};
}

} // namespace nuvo::generator
