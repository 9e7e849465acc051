/*
 * Shows the desk's current loans as a twelve-column table. Its rows are a copy taken from the desk
 * on each reload, and display reads only that copy. A tick in Renov. or Devol. goes straight to
 * the desk's renewRow or returnRow, and then acted is emitted. The model never edits its own rows.
 * A box therefore shows the desk's decision only once reload has read the desk again.
 */
#include "circulation/current_loans_model.h"

#include "circulation/loan_desk.h"
#include "shell/guarded.h"

namespace nuvo {

namespace {

QString dayText(const QDate& date) {
    return date.toString(QStringLiteral("dd/MM/yyyy"));
}

bool isNumberColumn(int column) {
    return column == CurrentLoansModel::RegistroColumn ||
           column == CurrentLoansModel::DiasDeAtrasoColumn ||
           column == CurrentLoansModel::CodigoRetiradaColumn;
}

} // namespace

CurrentLoansModel::CurrentLoansModel(Session& session, LoanDesk& desk, QObject* parent)
    : QAbstractTableModel(parent), m_session(session), m_desk(desk) {}

void CurrentLoansModel::reload() {
    const QList<CurrentLoanRow>& rows = m_desk.currentLoans();
    // A different row count means loans were added or removed, so views are reset. An equal count
    // is treated as the same loans in the same order.
    if (rows.size() != m_rows.size()) {
        beginResetModel();
        m_rows = rows;
        endResetModel();
        return;
    }
    // The same loans with boxes and dates changed: the cursor and selection stay where they are.
    m_rows = rows;
    // The empty check avoids building an index at row -1. With 3 rows, one change is emitted from
    // (0,0) to (2,11).
    if (!m_rows.isEmpty())
        emit dataChanged(index(0, 0), index(int(m_rows.size()) - 1, ColumnCount - 1));
}

int CurrentLoansModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

int CurrentLoansModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant CurrentLoansModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const CurrentLoanRow& loan = m_rows.at(index.row());
    if (role == Qt::CheckStateRole) {
        if (index.column() == RenovColumn)
            return loan.renov ? Qt::Checked : Qt::Unchecked;
        if (index.column() == DevolColumn)
            return loan.devol ? Qt::Checked : Qt::Unchecked;
        return {};
    }
    // Accession number, days late and loan code are right-aligned as numbers. Every other column
    // is left-aligned.
    if (role == Qt::TextAlignmentRole)
        return int((isNumberColumn(index.column()) ? Qt::AlignRight : Qt::AlignLeft) |
                   Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case RegistroColumn:
        return loan.CodigoTombo;
    case TituloColumn:
        return loan.Titulo;
    case DataPrevistaColumn:
        // A null date, such as a loan not yet returned or renewed, formats as an empty text and
        // shows an empty cell.
        return dayText(loan.DataPrevista);
    case DataDevolucaoColumn:
        return dayText(loan.DataDevolucao);
    case DataRenovacaoColumn:
        return dayText(loan.DataRenovacao);
    case DiasDeAtrasoColumn:
        return loan.DiasDeAtraso;
    case LocalColumn:
        return loan.Local;
    case DataEmprestimoColumn:
        return dayText(loan.DataEmprestimo);
    case CodigoRetiradaColumn:
        return loan.CodigoRetirada;
    case ConsultaLocalColumn:
        return loan.consultaLocal;
    default:
        return {};
    }
}

QVariant CurrentLoansModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    // The captions follow the Column enum order, with the two hidden columns last. A section past
    // the list gets an empty value from QStringList::value.
    static const QStringList captions{
        QStringLiteral("Renov."),         QStringLiteral("Devol."),
        QStringLiteral("Registro"),       QStringLiteral("Título"),
        QStringLiteral("Data Prevista"),  QStringLiteral("Data Devolução"),
        QStringLiteral("Data Renovação"), QStringLiteral("Dias de Atraso"),
        QStringLiteral("Local"),          QStringLiteral("Data do Emprestimo"),
        QStringLiteral("CodigoRetirada"), QStringLiteral("Local")};
    return captions.value(section);
}

Qt::ItemFlags CurrentLoansModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == RenovColumn || index.column() == DevolColumn)
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

bool CurrentLoansModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    // Only check-state edits of the two boxes reach the desk. Anything else is refused, and the
    // view keeps the cell as it was.
    if (role != Qt::CheckStateRole || index.row() >= m_rows.size() ||
        (index.column() != RenovColumn && index.column() != DevolColumn))
        return false;
    const int row = index.row();
    const bool ticked = value.toInt() == Qt::Checked;
    // The tick is only forwarded. m_rows is not changed here, so the box keeps its old state until
    // the desk's rows are read again.
    guarded(m_session, [&] {
        if (index.column() == RenovColumn)
            m_desk.renewRow(row, ticked);
        else
            m_desk.returnRow(row, ticked);
    });
    // True is returned whenever the edit reached the desk, even though the visible state comes
    // only from the next reload.
    emit acted();
    return true;
}

} // namespace nuvo
