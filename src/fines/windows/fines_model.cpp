/*
 * Shows the fine ledger's rows as an eleven-column grid, reading each cell straight from
 * FineLedger::rows(). The row count the view sees is kept apart in m_shownRows and changes only in
 * reload and refresh, so the view learns of added or removed rows only through a model reset.
 * Amounts are whole cents shown with two decimals. Only the payment method and the note can be
 * edited, and those edits are handed to the ledger.
 */
#include "fines/windows/fines_model.h"

#include "common/date_text.h"
#include "core/guarded.h"
#include "core/session.h"
#include "fines/fine_ledger.h"
#include "reports/engine/display_format.h"

namespace nuvo {

namespace {

// Cents become currency units before formatting: 1250 gives 12.5, shown with two decimals in the
// session's locale.
QString amount(const Session& session, qint64 cents) {
    return report::formatNumber(double(cents) / 100, QStringLiteral("0.00"), session.locale);
}

} // namespace

FinesModel::FinesModel(Session& session, FineLedger& ledger, QObject* parent)
    : QAbstractTableModel(parent), m_session(session), m_ledger(ledger) {}

int FinesModel::rowCount(const QModelIndex& parent) const {
    // The count last announced to the view, which can lag behind the ledger until reload or
    // refresh.
    return parent.isValid() ? 0 : m_shownRows;
}

int FinesModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant FinesModel::data(const QModelIndex& index, int role) const {
    // The ledger may already hold fewer rows than the view was told about, so rows past its end
    // show nothing.
    if (!index.isValid() || index.row() >= m_ledger.rows().size())
        return {};
    const FineRow& row = m_ledger.rows().at(index.row());
    // The tombo code and the three amounts are right-aligned like numbers; every other column
    // keeps the default.
    if (role == Qt::TextAlignmentRole) {
        switch (index.column()) {
        case CodigoTomboColumn:
        case ValorMultaColumn:
        case ValorDescontoColumn:
        case ValorPagoColumn:
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        default:
            return {};
        }
    }
    // EditRole gives the same text as DisplayRole, so an editor opens with the text shown.
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    switch (index.column()) {
    case CodigoTomboColumn:
        return row.CodigoTombo;
    case TituloColumn:
        return row.Titulo;
    case DataRetiradaColumn:
        return dayText(row.DataRetirada);
    case DataPrevistaColumn:
        return dayText(row.DataPrevistaDevolucao);
    case DataDevolucaoColumn:
        return dayText(row.DataDevolucao);
    case ValorMultaColumn:
        return amount(m_session, row.ValorMulta);
    case ValorDescontoColumn:
        return amount(m_session, row.ValorDesconto);
    case ValorPagoColumn:
        return amount(m_session, row.ValorPago);
    case MeioPagColumn:
        return row.meio_pag;
    case DataPagamentoColumn:
        return dayText(row.DataPagamento);
    case ObservacaoColumn:
        // A row with no note shows an empty cell.
        return row.Observacao.value_or(QString());
    default:
        return {};
    }
}

QVariant FinesModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    // One caption per Column value, in enum order; the title column has an empty caption. A new
    // column needs its caption here in the same place.
    static const char* const captions[ColumnCount] = {
        "Registro:", "",           "Retirada:",          "Previsão:", "Devolução:", "Multa:",
        "Desconto:", "ValorPago:", "Meio de Pagamento:", "Data:",     "Observacao:"};
    return section >= 0 && section < ColumnCount ? QString::fromUtf8(captions[section])
                                                 : QVariant();
}

Qt::ItemFlags FinesModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    // These are the only two columns setData accepts.
    if (index.column() == MeioPagColumn || index.column() == ObservacaoColumn)
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool FinesModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !index.isValid())
        return false;
    if (index.column() != MeioPagColumn && index.column() != ObservacaoColumn)
        return false;
    // The edit goes to the ledger by row index, which matches the grid row because the window
    // turns sorting off.
    guarded(m_session, [&] {
        if (index.column() == MeioPagColumn)
            m_ledger.editMethod(index.row(), value.toString());
        else
            m_ledger.editNote(index.row(), value.toString());
    });
    // Typing into one row may have posted another.
    emit dataChanged(this->index(0, 0), this->index(rowCount() - 1, ColumnCount - 1));
    return true;
}

void FinesModel::reload() {
    // Always a reset, even when the count is unchanged, because a search replaces every row.
    beginResetModel();
    m_shownRows = m_ledger.rows().size();
    endResetModel();
}

// A reset only when the ledger's row count differs from the shown one; otherwise every cell is
// announced as changed, and nothing is sent for an empty grid.
void FinesModel::refresh() {
    if (m_shownRows != m_ledger.rows().size()) {
        beginResetModel();
        m_shownRows = m_ledger.rows().size();
        endResetModel();
    } else if (m_shownRows > 0) {
        emit dataChanged(index(0, 0), index(m_shownRows - 1, ColumnCount - 1));
    }
}

} // namespace nuvo
