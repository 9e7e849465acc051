/*
 * Builds a strip, hidden at first, holding two closable group boxes side by side. One shows a
 * copy's open loan in read-only boxes. The other lists that copy's reservation queue in a table
 * where one row is selected at a time. open stores the copy's code, reads both panels and shows
 * the strip. follow stores a new code but reads again only while the strip is visible, so a hidden
 * strip runs no queries. Deleting a reservation from the table's right-click menu reads both
 * panels again only when the delete returns true.
 */
#include "catalogue/windows/copy_status_panels.h"

#include "circulation/read_only_rows.h"
#include "circulation/reservations.h"
#include "circulation/windows/loan_movements_window.h"
#include "core/guarded.h"
#include "core/session.h"
#include "data/dialect.h"
#include "data/procedures.h"

#include <QAction>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace nuvo {

namespace {

// The object name given to each box is the loan column whose value load puts into it.
QLineEdit* readOnlyBox(QWidget* parent, const char* name) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setReadOnly(true);
    return box;
}

// A panel with its caption and a close button that hides the whole area.
QGroupBox* closablePanel(QWidget* area, const QString& caption, QWidget* content) {
    auto* panel = new QGroupBox(caption, area);
    auto* close = new QToolButton(panel);
    close->setObjectName(QStringLiteral("close"));
    close->setText(QStringLiteral("✕"));
    close->setToolTip(QStringLiteral("Fechar"));
    close->setAutoRaise(true);
    // The button is wired to the area, not to the panel, so closing either panel hides both; open
    // shows them again.
    QObject::connect(close, &QToolButton::clicked, area, &QWidget::hide);
    auto* top = new QHBoxLayout;
    top->addStretch();
    top->addWidget(close);
    auto* layout = new QVBoxLayout(panel);
    layout->addLayout(top);
    // Stretch 1 gives the content all the height left below the close button's row.
    layout->addWidget(content, 1);
    return panel;
}

// Gives empty text when asDateTime yields an invalid QDateTime; otherwise two-digit day, two-digit
// month and four-digit year separated by slashes.
QString dateText(const QVariant& value) {
    const QDateTime moment = asDateTime(value);
    return moment.isValid() ? moment.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

} // namespace

CopyStatusPanels::CopyStatusPanels(Session& session, QWidget* parent)
    : QWidget(parent), m_session(session) {
    setObjectName(QStringLiteral("copyStatusPanels"));
    QGroupBox* loan =
        closablePanel(this, QStringLiteral(" Detalhes do Empréstimo "), makeLoanPanel());
    loan->setObjectName(QStringLiteral("loanPanel"));
    QGroupBox* reservations =
        closablePanel(this, QStringLiteral(" Reservas "), makeReservationPanel());
    reservations->setObjectName(QStringLiteral("reservationPanel"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Stretch factors 2 and 3 give the loan panel two fifths of the spare width and the
    // reservations three fifths.
    layout->addWidget(loan, 2);
    layout->addWidget(reservations, 3);
    // Starting hidden means follow reads nothing until open has shown the strip once.
    hide();
}

QWidget* CopyStatusPanels::makeLoanPanel() {
    auto* panel = new QWidget(this);
    // The four boxes are stored in members here, so this has to run in the constructor before load
    // or open touches them.
    m_loanKey = readOnlyBox(panel, "CodigoRetirada");
    m_lentOn = readOnlyBox(panel, "DataRetirada");
    m_dueOn = readOnlyBox(panel, "DataPrevistaDevolucao");
    m_patron = readOnlyBox(panel, "usuario");
    auto* details =
        new QPushButton(QStringLiteral("Detalhes - Empréstimo - Devolução - Renovações"), panel);
    details->setObjectName(QStringLiteral("loanDetails"));
    details->setToolTip(QStringLiteral("Mostra mais detalhes da movimentação selecionada"));
    details->setAutoDefault(false);
    connect(details, &QPushButton::clicked, this, &CopyStatusPanels::showLoanMovements);
    auto* form = new QFormLayout(panel);
    form->addRow(QStringLiteral("Identificador:"), m_loanKey);
    form->addRow(QStringLiteral("Retirada:"), m_lentOn);
    form->addRow(QStringLiteral("Previsão Devolução:"), m_dueOn);
    form->addRow(QStringLiteral("Usuário:"), m_patron);
    form->addRow(details);
    return panel;
}

QWidget* CopyStatusPanels::makeReservationPanel() {
    using Kind = RowColumn::Kind;
    // Each column names the queue query's field, its header and how its value is shown;
    // CodigoReserva has no header because it is hidden below.
    m_reservations = new ReadOnlyRows(
        {{QStringLiteral("nome"), QStringLiteral("Usuário:"), Kind::Text},
         {QStringLiteral("DataReserva"), QStringLiteral("DataReserva:"), Kind::Date},
         {QStringLiteral("DataLimiteReserva"), QStringLiteral("DataLimite:"), Kind::Date},
         {QStringLiteral("CodigoUsuario"), QStringLiteral("Código:"), Kind::Number},
         {QStringLiteral("CodigoTombo"), QStringLiteral("Registro:"), Kind::Number},
         {QStringLiteral("CodigoReserva"), {}, Kind::Number}},
        this);
    m_reservationGrid = new QTableView(this);
    m_reservationGrid->setObjectName(QStringLiteral("reservations"));
    m_reservationGrid->setModel(m_reservations);
    m_reservationGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Whole-row single selection makes the current index's row the one reservation that
    // deleteSelectedReservation reads.
    m_reservationGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_reservationGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_reservationGrid->verticalHeader()->hide();
    // The reservation's key is what "Excluir Reserva" deletes, not something to read.
    m_reservationGrid->setColumnHidden(m_reservations->columnOf(QStringLiteral("CodigoReserva")),
                                       true);
    m_reservationGrid->horizontalHeader()->setStretchLastSection(true);
    // With ActionsContextMenu, the grid's own actions form its right-click menu, which here holds
    // only the delete action.
    m_reservationGrid->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* remove = new QAction(QStringLiteral("Excluir Reserva"), m_reservationGrid);
    remove->setObjectName(QStringLiteral("deleteReservation"));
    connect(remove, &QAction::triggered, this, &CopyStatusPanels::deleteSelectedReservation);
    m_reservationGrid->addAction(remove);
    // The grid itself is the panel's content.
    return m_reservationGrid;
}

void CopyStatusPanels::open(int codigoTombo) {
    m_codigoTombo = codigoTombo;
    load();
    show();
}

void CopyStatusPanels::follow(int codigoTombo) {
    m_codigoTombo = codigoTombo;
    // The code is kept even while hidden, so a later open reads the latest copy.
    if (isVisible())
        load();
}

void CopyStatusPanels::load() {
    // Everything is reset first. When no loan row is found, the boxes stay empty and
    // m_codigoRetirada stays 0, which showLoanMovements takes to mean there is no loan.
    m_codigoRetirada = 0;
    for (QLineEdit* box : {m_loanKey, m_lentOn, m_dueOn, m_patron})
        box->clear();
    guarded(m_session, [&] {
        QSqlQuery loan = copyOpenLoan(m_session.BASE, m_codigoTombo);
        // Only the first row the query returns is shown.
        if (loan.next()) {
            m_codigoRetirada = loan.value(QStringLiteral("CodigoRetirada")).toInt();
            m_loanKey->setText(QString::number(m_codigoRetirada));
            m_lentOn->setText(dateText(loan.value(QStringLiteral("DataRetirada"))));
            m_dueOn->setText(dateText(loan.value(QStringLiteral("DataPrevistaDevolucao"))));
            m_patron->setText(loan.value(QStringLiteral("usuario")).toString());
        }
        QSqlQuery queue = copyReservationQueue(m_session.BASE, m_codigoTombo);
        // The queue is read after the loan, inside the same guarded call.
        m_reservations->load(queue);
    });
}

void CopyStatusPanels::deleteSelectedReservation() {
    const QModelIndex current = m_reservationGrid->currentIndex();
    // With no current cell, for example an empty queue, there is nothing to delete.
    if (!current.isValid())
        return;
    const int row = current.row();
    // Only a row of a copy can be deleted.
    if (m_reservations->value(row, QStringLiteral("CodigoTombo")).toInt() <= 0)
        return;
    // The entry is filled from the hidden key and the visible user and copy columns of the
    // selected row.
    ReservationQueueEntry entry;
    entry.CodigoReserva = m_reservations->value(row, QStringLiteral("CodigoReserva")).toInt();
    entry.CodigoUsuario = m_reservations->value(row, QStringLiteral("CodigoUsuario")).toInt();
    entry.CodigoTombo = m_reservations->value(row, QStringLiteral("CodigoTombo")).toInt();
    bool deleted = false;
    // deleted becomes true only when deleteReservation returns true; otherwise the grid is left as
    // it was.
    guarded(m_session, [&] { deleted = Reservations(m_session).deleteReservation(entry); });
    if (deleted)
        load();
}

void CopyStatusPanels::showLoanMovements() {
    // 0 means load found no open loan for the copy, so the button does nothing.
    if (m_codigoRetirada > 0)
        LoanMovementsWindow::open(m_session, this, m_codigoRetirada);
}

} // namespace nuvo
