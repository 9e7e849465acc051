#pragma once

#include "maintenance/duplicate_merge.h"

#include <QDialog>
#include <memory>

class QComboBox;
class QStandardItemModel;
class QTableView;

namespace nuvo {

class AuthorityEntryListModel;
class Session;

// "Organização Cadastral": the operator chooses a list, loads its names, picks one, lists the
// entries with exactly that name, puts the cursor on the one to keep and merges the others into
// it ("Realizar Processo").
class DuplicateMergeWindow : public QDialog {
    Q_OBJECT
public:
    DuplicateMergeWindow(Session& session, QWidget* parent = nullptr);
    ~DuplicateMergeWindow() override;

    static void open(Session& session, QWidget* parent);

    void loadNames();
    void search();
    void mergeIntoCurrent();

private:
    const MergeableList& chosenList() const;
    // The names of the list loaded last, read again.
    void fillNames();

    Session& m_session;
    QComboBox* m_choice;
    QComboBox* m_names;
    AuthorityEntryListModel* m_nameModel;
    QTableView* m_grid;
    QStandardItemModel* m_rows;
    // The list whose names the drop-down holds.
    int m_loadedList = -1;
    QString m_searchedName;
};

} // namespace nuvo
