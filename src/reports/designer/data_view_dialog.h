#pragma once

#include "reports/designer/designer_options.h"
#include "reports/engine/report.h"

#include <QDialog>
#include <QStringList>

class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;

namespace nuvo {
class Prompter;
}

namespace nuvo::report {

// The data a stored report reads and the script it runs first. The data page lists the data
// views (the first is the main data) with a name and an SQL editor; "Testar" runs the SQL through
// the options' testQuery and lists the fields it gives, which data-field elements can then pick.
// The script page edits the script beside the list of functions it may call. Works on a copy:
// queries() and script() are what the operator decided.
class DataViewDialog : public QDialog {
    Q_OBJECT
public:
    DataViewDialog(const Report& report, const DesignerOptions& options, Prompter& prompter,
                   QWidget* parent = nullptr);

    // The views that have SQL, in order.
    QList<DataQuery> queries() const;
    QString script() const;
    // The fields of every view tested while the dialog was open.
    QStringList testedFields() const { return m_testedFields; }

    // Runs the current view's SQL; false (the operator was told why) when it failed.
    bool testCurrentView();

    void accept() override;

private:
    void addView();
    void removeView();
    void showView(int row);
    void storeView();

    const DesignerOptions& m_options;
    Prompter& m_prompter;
    QList<DataQuery> m_queries;
    QStringList m_testedFields;
    int m_current = -1;

    QListWidget* m_views = nullptr;
    QLineEdit* m_name = nullptr;
    QPlainTextEdit* m_sql = nullptr;
    QPushButton* m_test = nullptr;
    QListWidget* m_fields = nullptr;
    QPlainTextEdit* m_script = nullptr;
    QTreeWidget* m_functions = nullptr;
};

} // namespace nuvo::report
