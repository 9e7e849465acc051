#pragma once

#include "circulation/loan_desk.h"

#include <QWidget>
#include <functional>
#include <optional>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QStandardItemModel;
class QTableView;
class QToolButton;
class QVBoxLayout;

namespace nuvo {

class CurrentLoansModel;
class NewLoansModel;
class PatronSearchPanel;
class Session;
class WindowRegistry;

// "Empréstimos / Renovações / Devoluções:": the loan desk. The operator picks the patron kind
// and loan term, loads a patron by code, card or search, then lends copies by accession number
// and renews or returns open loans by ticking their boxes; F9 confirms the visit and F12
// cancels it. Every rule lives in the LoanDesk; the window shows its state after each action.
class LoanDeskWindow : public QWidget {
    Q_OBJECT
public:
    // Opens the fines window for a patron, modally, over `parent`.
    using FinesOpener =
        std::function<void(QWidget* parent, int codigoTipoUsuario, const QString& patronCode)>;

    explicit LoanDeskWindow(Session& session, QWidget* parent = nullptr);

    // The tool button "Empréstimo": one desk at a time, brought forward when already open.
    static void open(Session& session, WindowRegistry& registry, QWidget* parent,
                     FinesOpener openFines = {});

    // "Multas" and the fines question after F9 open the fines window this way; the patron is
    // loaded again when it closes, so what was settled shows at once. Without it "Multas" is off.
    void setFinesOpener(FinesOpener openFines);

    // Opening: kinds, terms and receipt copies read, the student kind selected. False when the
    // database refused, the message already shown.
    bool start();

    // Handlers.
    void kindChanged();
    void termChanged();
    void loadPatron();
    void openSearch();
    void patronChosen(int codigo);
    // "Registro:" with Enter (`byEnter`) or its button.
    void addCopy(bool byEnter);
    void changeDueDate();
    void returnAll();
    void confirm();
    void cancel();
    void openFines();
    // "Recibo em PDF": the banded receipt of the last confirmed visit, saved where the operator
    // says.
    void saveReceiptPdf();
    void patronStatement();
    void copyStatement();

    LoanDesk& desk() { return m_desk; }
    NewLoansModel* newLoans() const { return m_newLoans; }
    CurrentLoansModel* currentLoans() const { return m_currentLoans; }

signals:
    // A visit was confirmed (F9): its loans, returns and holds are in the database.
    void visitConfirmed();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildPatronPanel(QVBoxLayout* layout);
    void buildGrids(QVBoxLayout* layout);
    void buildFooter(QVBoxLayout* layout);
    void connectKeys();
    // Shows the desk's state: boxes, labels, photo, grids and reservations.
    void refresh();
    void fillKindLists();
    void showPhoto();
    void showReservations();
    void focus(DeskFocus where);

    Session& m_session;
    LoanDesk m_desk;
    int m_shownKind = -1;

    QComboBox* m_kind = nullptr;
    QComboBox* m_term = nullptr;
    QStandardItemModel* m_termRows = nullptr;
    QSpinBox* m_copies = nullptr;
    QLabel* m_operator = nullptr;
    QLineEdit* m_code = nullptr;
    QToolButton* m_searchButton = nullptr;
    QToolButton* m_loadButton = nullptr;
    QLineEdit* m_tombo = nullptr;
    QToolButton* m_addButton = nullptr;
    QToolButton* m_patronStatement = nullptr;
    QToolButton* m_copyStatement = nullptr;
    QLabel* m_patron = nullptr;
    QLabel* m_copyTitle = nullptr;
    QLabel* m_photo = nullptr;
    PatronSearchPanel* m_search = nullptr;
    NewLoansModel* m_newLoans = nullptr;
    QTableView* m_newGrid = nullptr;
    QGroupBox* m_reservationsPanel = nullptr;
    QStandardItemModel* m_reservationRows = nullptr;
    QTableView* m_reservationsGrid = nullptr;
    CurrentLoansModel* m_currentLoans = nullptr;
    QTableView* m_currentGrid = nullptr;
    QPushButton* m_multas = nullptr;
    QPushButton* m_confirm = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_receiptPdf = nullptr;
    // The last confirmed visit, for "Recibo em PDF".
    std::optional<ConfirmedTransactions> m_lastVisit;
    // The code of the patron whose fines window just closed, loaded again once the desk's rule
    // returns. The kind is still the patron's: it cannot change while the fines window is open.
    std::optional<QString> m_finesPatron;
    void reloadFinesPatron();
};

} // namespace nuvo
