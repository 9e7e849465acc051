/*
 * Three helpers that each add one behaviour to an existing line edit: upper-casing as the user
 * types, '#' as the password mask, or a digits-only validator. They can be combined on the same
 * box.
 */
#include "ui/text_boxes.h"

#include <QLineEdit>
#include <QProxyStyle>
#include <QRegularExpressionValidator>

namespace nuvo {

namespace {

// Only the password-character hint is overridden. Every other hint falls through to the proxied
// style.
class HashPasswordStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_LineEdit_PasswordCharacter)
            return '#';
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace

void forceUpperCase(QLineEdit* box) {
    // textEdited fires only on user edits, not on setText, so the setText below does not call this
    // lambda again. The early return leaves the cursor alone when the text is already upper case.
    QObject::connect(box, &QLineEdit::textEdited, box, [box](const QString& text) {
        const QString upper = text.toUpper();
        if (upper == text)
            return;
        // setText moves the cursor to the end. Restoring the old position lets the user keep
        // typing in the middle, for example after "abc" with the cursor at 1, "ABC" with the
        // cursor still at 1.
        const int cursor = box->cursorPosition();
        box->setText(upper);
        box->setCursorPosition(cursor);
    });
}

void showAsHashes(QLineEdit* box) {
    auto* style = new HashPasswordStyle;
    // setStyle does not take ownership of the style, so parenting it to the box ties its lifetime
    // to the box.
    style->setParent(box);
    box->setStyle(style);
    box->setEchoMode(QLineEdit::Password);
}

void acceptDigitsOnly(QLineEdit* box) {
    // The pattern also accepts the empty string, so a box can still be cleared. The box owns the
    // validator.
    box->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), box));
}

} // namespace nuvo
