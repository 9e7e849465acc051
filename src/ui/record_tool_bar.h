#pragma once

#include <QWidget>

class QShortcut;
class QToolButton;

namespace nuvo {

// The tool bar of the windows that edit one record at a time (the catalogue's lists, titles):
// insert (F5), edit (F4), delete (F7), confirm (F9), cancel (F12) and exit (Esc). While a record
// is open only confirm and cancel are enabled; otherwise the other four. The function keys work
// anywhere in the window, each only while its button is enabled. A dialog closes on Esc by
// itself; any other window gets Esc here, and only while it may be left, so that Esc still
// reaches a box or a grid's cell while a record is open.
class RecordToolBar : public QWidget {
    Q_OBJECT
public:
    // `window` gets the function keys; `confirmHint` is the confirm button's hint.
    RecordToolBar(QWidget* window, const QString& confirmHint);

    // A record open (confirm and cancel) or not (the other four).
    void setEditing(bool editing);

signals:
    void insertPressed();
    void editPressed();
    void deletePressed();
    void confirmPressed();
    void cancelPressed();
    void exitPressed();

private:
    QToolButton* m_insert;
    QToolButton* m_edit;
    QToolButton* m_delete;
    QToolButton* m_confirm;
    QToolButton* m_cancel;
    QToolButton* m_exit;
    QShortcut* m_escape = nullptr;
};

} // namespace nuvo
