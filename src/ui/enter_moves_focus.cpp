/*
 * Makes Enter and Return in a box act as Tab: a filter on that widget swallows the key press and
 * sends it a Tab press instead.
 */
#include "ui/enter_moves_focus.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

namespace nuvo {

namespace {

class EnterMovesFocus : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
                // The Tab press goes to the same widget, so Qt's focus chain picks the next box;
                // returning true stops the Enter.
                QCoreApplication::sendEvent(watched, &tab);
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void enterMovesToNextBox(QWidget* box) {
    // The filter is a child of the box, so it is deleted with it.
    box->installEventFilter(new EnterMovesFocus(box));
}

} // namespace nuvo
