/*
 * Edits the holiday table directly in a grid of day and month cells. Each row keeps the pair last
 * stored in the database, if there is one, next to the cells being edited. m_pending marks the one
 * row with unsaved edits, and setData changes only that row. store validates the row and writes an
 * insert, or an update keyed by the stored pair. revert restores the stored pair or drops a row
 * that was never stored, and finish picks between store and revert when editing ends.
 */
#include "circulation/holiday_rows.h"

#include "core/session.h"

namespace nuvo {

namespace {

// No padding: day 5 and month 3 give 5/3.
QString pairText(int dia, int mes) {
    return QStringLiteral("%1/%2").arg(dia).arg(mes);
}

} // namespace

QString holidayFailure(int dia, int mes) {
    if (mes < 1 || mes > 12)
        return QStringLiteral("Mês inválido: informe um número de 1 a 12.");
    // A leap year, so that 29 February is a real date.
    const int lastDay = QDate(2024, mes, 1).daysInMonth();
    // mes 13 stops at the first test. dia 31 with mes 4 gives the day message with the range 1 to
    // 30.
    if (dia < 1 || dia > lastDay)
        return QStringLiteral("Dia inválido: o mês %1 tem dias de 1 a %2.").arg(mes).arg(lastDay);
    return {};
}

HolidayRows::HolidayRows(Session& session, QObject* parent)
    : QAbstractTableModel(parent), m_session(session) {}

void HolidayRows::load() {
    QList<Row> rows;
    QSqlQuery query =
        m_session.BASE.exec(QStringLiteral("select dia, mes from bib_feriados order by mes, dia"));
    while (query.next()) {
        const int dia = query.value(0).toInt();
        const int mes = query.value(1).toInt();
        // A loaded row starts with its cells equal to its stored pair, the key it is later updated
        // or deleted by.
        rows.append({dia, mes, std::pair{dia, mes}});
    }
    beginResetModel();
    m_rows = std::move(rows);
    // A reload drops any unsaved edit.
    m_pending = -1;
    endResetModel();
}

int HolidayRows::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

int HolidayRows::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 2;
}

QVariant HolidayRows::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    const Row& row = m_rows.at(index.row());
    // Any column other than Dia shows the month. A null cell, as in a new row, shows empty.
    return index.column() == DiaColumn ? row.dia : row.mes;
}

QVariant HolidayRows::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    return section == DiaColumn ? QStringLiteral("Dia:") : QStringLiteral("Mês:");
}

Qt::ItemFlags HolidayRows::flags(const QModelIndex& index) const {
    return QAbstractTableModel::flags(index) | Qt::ItemIsEditable;
}

bool HolidayRows::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    // Only one row is edited at a time; the grid stores the previous one before moving on.
    if (m_pending >= 0 && m_pending != index.row())
        return false;
    const QString text = value.toString().trimmed();
    QVariant number;
    // Text is trimmed first: " 7 " becomes 7. An empty text makes the cell null, which store later
    // refuses. "7a" is warned about and leaves the cell as it was.
    if (!text.isEmpty()) {
        bool ok = false;
        const int n = text.toInt(&ok);
        if (!ok) {
            warn(QStringLiteral("O dia e o mês devem ser informados somente com números."));
            return false;
        }
        number = n;
    }
    Row& row = m_rows[index.row()];
    QVariant& cell = index.column() == DiaColumn ? row.dia : row.mes;
    // An unchanged value is accepted without marking the row pending, so visiting a cell starts no
    // edit.
    if (cell == number)
        return true;
    cell = number;
    m_pending = index.row();
    emit dataChanged(index, index);
    return true;
}

// The new row has null cells and no stored pair. It becomes the pending row, so other rows are
// locked until it is stored or reverted.
int HolidayRows::appendEmpty() {
    const int row = int(m_rows.size());
    beginInsertRows({}, row, row);
    m_rows.append(Row{});
    m_pending = row;
    endInsertRows();
    return row;
}

void HolidayRows::warn(const QString& text) const {
    m_session.prompter().show(text, QStringLiteral("Alerta"), MessageIcon::Warning);
}

// Compares against the cells shown in the grid, not the database. The row being checked skips
// itself by index.
bool HolidayRows::isDuplicate(int row, int dia, int mes) const {
    for (int other = 0; other < m_rows.size(); ++other)
        if (other != row && m_rows.at(other).dia == dia && m_rows.at(other).mes == mes)
            return true;
    return false;
}

bool HolidayRows::store() {
    // With nothing pending there is nothing to write, and that counts as success.
    if (m_pending < 0)
        return true;
    const Row& row = m_rows.at(m_pending);
    if (row.dia.isNull() || row.mes.isNull()) {
        warn(QStringLiteral("Informe o dia e o mês do feriado."));
        return false;
    }
    const int dia = row.dia.toInt();
    const int mes = row.mes.toInt();
    const QString failure = holidayFailure(dia, mes);
    if (!failure.isEmpty()) {
        warn(failure);
        return false;
    }
    const QString duplicate =
        QStringLiteral("O feriado %1 já está cadastrado.").arg(pairText(dia, mes));
    if (isDuplicate(m_pending, dia, mes)) {
        warn(duplicate);
        return false;
    }
    const Params values{{QStringLiteral("dia"), dia}, {QStringLiteral("mes"), mes}};
    try {
        // A stored row is found by its old pair. Moving 5/3 to 6/3 binds dia 6, mes 3, antigo_dia
        // 5 and antigo_mes 3.
        if (row.stored) {
            Params change = values;
            change.insert(QStringLiteral("antigo_dia"), row.stored->first);
            change.insert(QStringLiteral("antigo_mes"), row.stored->second);
            m_session.BASE.execute(QStringLiteral("update bib_feriados set dia = :dia, mes = :mes "
                                                  "where dia = :antigo_dia and mes = :antigo_mes"),
                                   change);
        } else {
            m_session.BASE.execute(
                QStringLiteral("insert into bib_feriados (dia, mes) values (:dia, :mes)"), values);
        }
    } catch (const DatabaseError& e) {
        // Another workstation stored the same day first.
        if (!e.isUniqueViolation())
            throw;
        warn(duplicate);
        return false;
    }
    // The stored pair follows the cells, and the row stops being pending, only after a successful
    // write. Every refusal above leaves the row pending with its typed cells.
    m_rows[m_pending].stored = std::pair{dia, mes};
    m_pending = -1;
    return true;
}

// A row never stored is removed outright. Otherwise both cells go back to the stored pair and are
// repainted.
void HolidayRows::revert() {
    if (m_pending < 0)
        return;
    const int row = m_pending;
    // Cleared before the removal so m_pending never points at a row that is gone.
    m_pending = -1;
    Row& r = m_rows[row];
    if (!r.stored) {
        beginRemoveRows({}, row, row);
        m_rows.removeAt(row);
        endRemoveRows();
        return;
    }
    r.dia = r.stored->first;
    r.mes = r.stored->second;
    emit dataChanged(index(row, DiaColumn), index(row, MesColumn));
}

void HolidayRows::remove(int row) {
    if (row < 0 || row >= m_rows.size())
        return;
    // A row never stored is only dropped from the grid. The delete runs before the grid changes,
    // so the row stays if the delete throws.
    const auto stored = m_rows.at(row).stored;
    if (stored)
        m_session.BASE.execute(
            QStringLiteral("delete from bib_feriados where dia = :dia and mes = :mes"),
            {{QStringLiteral("dia"), stored->first}, {QStringLiteral("mes"), stored->second}});
    // Keeps m_pending on the same row after later rows shift up. With pending 4, removing row 2
    // leaves it at 3.
    if (m_pending == row)
        m_pending = -1;
    else if (m_pending > row)
        --m_pending;
    beginRemoveRows({}, row, row);
    m_rows.removeAt(row);
    endRemoveRows();
}

void HolidayRows::finish() {
    if (m_pending < 0)
        return;
    const Row& row = m_rows.at(m_pending);
    // Only a row with a positive day and month is tried. A blank or zero cell is reverted without
    // a warning. A row that store refuses is warned about and then reverted.
    if (row.dia.toInt() > 0 && row.mes.toInt() > 0 && store())
        return;
    revert();
}

} // namespace nuvo
