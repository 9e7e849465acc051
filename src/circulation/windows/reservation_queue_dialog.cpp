/*
 * Shows, in a modal read-only grid, the reservations of one copy, read from copyReservationQueue
 * for the accession number given at construction. open builds the window, runs load inside
 * guarded, and opens the window only when load returns without a failure, so a failed read shows
 * nothing.
 */
#include "circulation/windows/reservation_queue_dialog.h"

#include "circulation/read_only_rows.h"
#include "core/guarded.h"
#include "data/procedures.h"

#include <QHeaderView>
#include <QTableView>
#include <QVBoxLayout>

namespace nuvo {

ReservationQueueDialog::ReservationQueueDialog(Session& session, int codigoTombo, QWidget* parent)
    : QDialog(parent), m_session(session), m_codigoTombo(codigoTombo) {
    setObjectName(QStringLiteral("ReservationQueueDialog"));
    setWindowTitle(QStringLiteral(":: Lista de Reservas:"));
    setModal(true);

    using Kind = RowColumn::Kind;
    // Five fields, each with its kind for ReadOnlyRows; only the patron's name has a header text.
    m_rows = new ReadOnlyRows({{QStringLiteral("nome"), QStringLiteral("Usuário:"), Kind::Text},
                               {QStringLiteral("DataReserva"), {}, Kind::Date},
                               {QStringLiteral("DataLimiteReserva"), {}, Kind::Date},
                               {QStringLiteral("CodigoUsuario"), {}, Kind::Number},
                               {QStringLiteral("CodigoTombo"), {}, Kind::Number}},
                              this);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("grid"));
    m_grid->setModel(m_rows);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->horizontalHeader()->setStretchLastSection(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid);
    resize(640, 260);
}

void ReservationQueueDialog::open(Session& session, QWidget* parent, int codigoTombo) {
    ReservationQueueDialog window(session, codigoTombo, parent);
    // guarded returns false when the read fails, and then the window is never shown.
    if (guarded(session, [&] { window.load(); }))
        window.exec();
}

void ReservationQueueDialog::load() {
    QSqlQuery query = copyReservationQueue(m_session.BASE, m_codigoTombo);
    m_rows->load(query);
    // Sized after the rows arrive, so the widths fit the names read.
    m_grid->resizeColumnsToContents();
}

} // namespace nuvo
