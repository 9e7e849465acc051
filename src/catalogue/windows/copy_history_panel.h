#pragma once

#include "catalogue/copy_history.h"

#include <QWidget>

class QLineEdit;
class QPlainTextEdit;
class QTableView;

namespace nuvo {

class CodeLookup;
class CopyHistoryGridModel;
class ListNavigator;
class Session;

// "Histórico da Situação do Exemplar": the status events of the current copy, with their own
// navigator. Recording an event may give the copy a new status, so every save or delete is
// announced for the copy page to read the copy again.
class CopyHistoryPanel : public QWidget {
    Q_OBJECT
public:
    explicit CopyHistoryPanel(Session& session, QWidget* parent = nullptr);
    ~CopyHistoryPanel() override;

    // The stored copy whose history is shown; codigoTombo 0 for none (no copy, or one still
    // being inserted): the list is empty and nothing can be added. An entry still pending is
    // dropped.
    void setCopy(int codigoTombo, int codigoTitulo, int codigoExemplar);
    bool hasPending() const { return m_pending; }

    // The navigator's buttons, as the operator presses them.
    void insertEntry();
    void editEntry();
    void deleteEntry();
    bool confirmEntry();
    void cancelEntry();

signals:
    // An entry was saved or deleted: the copy's stored status may have changed.
    void historyChanged();
    // An entry started or stopped being inserted or edited.
    void pendingChanged(bool pending);

private:
    void reload(int row);
    int currentRow() const;
    void moveBy(int step);
    void showEntry(const CopyHistoryEntry& entry);
    void refresh();
    void setPending(bool pending);

    Session& m_session;
    int m_tombo = 0;
    int m_titulo = 0;
    int m_exemplar = 0;
    bool m_pending = false;
    CopyHistoryEntry m_edited;

    CopyHistoryGridModel* m_model;
    QTableView* m_grid;
    ListNavigator* m_navigator;
    QLineEdit* m_date;
    CodeLookup* m_status;
    QPlainTextEdit* m_description;
};

} // namespace nuvo
