/*
 * Implements RecordModel. It reads a RecordList's table into rows of typed values, lets the grid
 * change one pending row at a time, and writes that row back with insert, conditional update or
 * delete statements built from the list's columns. Each Row keeps its values, the allocated key
 * for HighestPlusOne lists, and the values as last read or stored. That stored copy both marks the
 * row as existing in the table and forms the where clause that makes an update or delete touch
 * nothing when another workstation changed the row. store() checks required fields, the list's
 * validate function, duplicates and repeated values before writing, and reports each refusal
 * through the session's prompter.
 */
#include "ui/record_model.h"

#include "common/text_routines.h"
#include "core/session.h"
#include "data/dialect.h"
#include "data/key_allocator.h"

namespace nuvo {

namespace {

QString param(const char* prefix, int i) {
    // For example, param("u", 2) gives "u2". Each part of one statement uses its own prefix, so
    // parameter names sharing one Params never clash.
    return QLatin1String(prefix) + QString::number(i);
}

// "column = :p" for a value, "column is null" for none: a bound null never equals anything.
QString equals(const QString& column, const QString& name, const QVariant& value, Params& params) {
    if (value.isNull())
        return column + QStringLiteral(" is null");
    params.insert(name, value);
    return column + QStringLiteral(" = :") + name;
}

// Null and 0 are different cells: an emptied number is not a typed 0.
bool sameValue(const QVariant& a, const QVariant& b) {
    // A null and a 0 differ in isNull, so the result is false. Two nulls are equal without
    // comparing values, and 5 against 5 compares and is true.
    return a.isNull() == b.isNull() && (a.isNull() || a == b);
}

QVariant nullOf(FieldType type) {
    // Check-box and number fields both get an int-typed null, so an empty cell still carries its
    // field's type.
    return type == FieldType::Text ? QVariant(QMetaType::fromType<QString>())
                                   : QVariant(QMetaType::fromType<int>());
}

// A value read from either backend in the one form the grid compares and shows.
QVariant asFieldValue(FieldType type, const QVariant& value) {
    if (value.isNull())
        return nullOf(type);
    switch (type) {
    case FieldType::Text:
        return value.toString();
    case FieldType::Integer:
        return value.toInt();
    case FieldType::CheckBox:
        // Any nonzero value read becomes 1, so a stored -1 shows as checked and compares equal to
        // a 1 set from the grid.
        return value.toInt() != 0 ? 1 : 0;
    }
    return value;
}

} // namespace

RecordModel::RecordModel(Session& session, RecordList list, QObject* parent)
    : QAbstractTableModel(parent), m_session(session), m_list(std::move(list)),
      m_keyShown(m_list.key.allocation == KeyAllocation::HighestPlusOne &&
                 !m_list.key.label.isEmpty()) {}

const RecordField* RecordModel::fieldAt(int column) const {
    const int field = fieldOf(column);
    // With the key shown, column 0 maps to field -1, so it yields null.
    return field >= 0 && field < m_list.fields.size() ? &m_list.fields.at(field) : nullptr;
}

QString RecordModel::selectList() const {
    QStringList columns;
    if (m_list.key.allocation == KeyAllocation::HighestPlusOne)
        columns << m_list.key.columns.first();
    for (const RecordField& field : m_list.fields)
        columns << field.column;
    return QStringLiteral("select %1 from %2")
        .arg(columns.join(QStringLiteral(", ")), m_list.table);
}

RecordModel::Row RecordModel::rowFrom(const QSqlQuery& query) const {
    Row row;
    int at = 0;
    if (m_list.key.allocation == KeyAllocation::HighestPlusOne)
        row.key = query.value(at++).toInt();
    for (const RecordField& field : m_list.fields)
        row.values << asFieldValue(field.type, query.value(at++));
    // A row read from the table has stored values, which marks it as existing.
    row.stored = row.values;
    return row;
}

// A text field compared, sorted and grouped as the library's text is: in any letter case, accented
// letters included.
QString RecordModel::comparedColumn(const QString& column) const {
    const int field = m_list.fieldIndex(column);
    // Columns that are not fields, such as an allocated key, and fields that are not text are
    // compared as they stand.
    if (field < 0 || m_list.fields.at(field).type != FieldType::Text)
        return column;
    return m_session.BASE.dialect().caseless(column);
}

QString RecordModel::orderClause() const {
    QStringList terms;
    // Each comma-separated term keeps everything after its first word. For example, "name desc,
    // code" becomes the caseless form of name followed by " desc", then code.
    for (const QString& term : m_list.order.split(QLatin1Char(','))) {
        const QString trimmed = term.trimmed();
        const QString column = trimmed.section(QLatin1Char(' '), 0, 0);
        terms << comparedColumn(column) + trimmed.mid(column.size());
    }
    return terms.join(QStringLiteral(", "));
}

void RecordModel::read(const QString& where, const Params& params) {
    QString sql = selectList();
    if (!where.isEmpty())
        sql += QStringLiteral(" where ") + where;
    if (!m_list.order.isEmpty())
        sql += QStringLiteral(" order by ") + orderClause();
    QList<Row> rows;
    // The query runs before beginResetModel, so if exec throws, the rows shown stay as they were.
    QSqlQuery query = m_session.BASE.exec(sql, params);
    while (query.next())
        rows << rowFrom(query);
    beginResetModel();
    m_rows = std::move(rows);
    // The rows are replaced, so any pending row's edits are lost here.
    m_pending = -1;
    endResetModel();
}

void RecordModel::load() {
    read({}, {});
}

int RecordModel::search(int which, const QString& text) {
    // which indexes list.searches in the same order the window fills its combo box, and at()
    // requires a valid index.
    const RecordSearch& search = m_list.searches.at(which);
    Params params;
    QString where;
    switch (search.match) {
    case SearchMatch::Equal: {
        const int field = m_list.fieldIndex(search.column);
        // A column that is not a field counts as a number only when it is the key's first column.
        const bool number = field < 0 ? search.column == m_list.key.columns.value(0)
                                      : m_list.fields.at(field).type != FieldType::Text;
        where = comparedColumn(search.column) + QStringLiteral(" = :param");
        // toLongLong gives 0 for text that is not a number, so searching "abc" on a number column
        // looks for 0.
        params.insert(QStringLiteral("param"), number ? QVariant(text.toLongLong()) : text);
        break;
    }
    case SearchMatch::Contains:
        where = search.column + QStringLiteral(" like :param");
        params.insert(QStringLiteral("param"), QLatin1Char('%') + text + QLatin1Char('%'));
        break;
    case SearchMatch::NormalizedContains:
        where = search.column + QStringLiteral(" like :param");
        // Only the typed text is normalized. The column is compared as stored.
        params.insert(QStringLiteral("param"),
                      QLatin1Char('%') + NormalizeText(text) + QLatin1Char('%'));
        break;
    }
    read(where, params);
    // After read, the row count is the number of rows found.
    return rowCount();
}

int RecordModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

int RecordModel::columnCount(const QModelIndex& parent) const {
    // The table is flat, so no index has children.
    return parent.isValid() ? 0 : int(m_list.fields.size()) + (m_keyShown ? 1 : 0);
}

QVariant RecordModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    const Row& row = m_rows.at(index.row());
    const RecordField* field = fieldAt(index.column());
    if (!field)
        return role == Qt::DisplayRole ? row.key : QVariant();
    const QVariant& value = row.values.at(fieldOf(index.column()));
    if (field->type == FieldType::CheckBox)
        return role == Qt::CheckStateRole ? QVariant(value.toInt() ? Qt::Checked : Qt::Unchecked)
                                          : QVariant();
    return role == Qt::DisplayRole || role == Qt::EditRole ? value : QVariant();
}

QVariant RecordModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    const RecordField* field = fieldAt(section);
    return field ? field->label : m_list.key.label;
}

Qt::ItemFlags RecordModel::flags(const QModelIndex& index) const {
    const RecordField* field = fieldAt(index.column());
    if (!field)
        return QAbstractTableModel::flags(index);
    // Check-box cells are toggled, never typed in. The key column keeps the base flags, so it
    // cannot be edited.
    return QAbstractTableModel::flags(index) |
           (field->type == FieldType::CheckBox ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable);
}

bool RecordModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    const RecordField* field = index.isValid() ? fieldAt(index.column()) : nullptr;
    if (!field)
        return false;
    // Only one row is edited at a time; the grid stores the previous one before moving on.
    if (m_pending >= 0 && m_pending != index.row())
        return false;
    QVariant typed;
    if (field->type == FieldType::CheckBox) {
        if (role != Qt::CheckStateRole)
            return false;
        // Only Qt::Checked (2) stores 1. Every other state stores 0.
        typed = value.toInt() == Qt::Checked ? 1 : 0;
    } else {
        if (role != Qt::EditRole)
            return false;
        // The text is trimmed first, so an entry of only spaces becomes null.
        QString text = value.toString().trimmed();
        if (field->letterCase == LetterCase::Upper)
            text = text.toUpper();
        typed = nullOf(field->type);
        if (!text.isEmpty() && field->type == FieldType::Integer) {
            bool ok = false;
            // toInt also fails outside the int range; for example, "99999999999" is refused.
            const int n = text.toInt(&ok);
            if (!ok) {
                const Row& row = m_rows.at(index.row());
                warn(m_list.messages.notANumber, row, row.values);
                // A refused number leaves the cell unchanged and the row not marked pending.
                return false;
            }
            typed = n;
        } else if (!text.isEmpty()) {
            typed = text;
        }
    }
    QVariant& cell = m_rows[index.row()].values[fieldOf(index.column())];
    // Retyping the same value does not make the row pending, so leaving the row stores nothing.
    if (sameValue(cell, typed))
        return true;
    cell = typed;
    // From here setData refuses other rows until store or revert clears m_pending.
    m_pending = index.row();
    emit dataChanged(index, index);
    return true;
}

int RecordModel::appendEmpty() {
    Row row;
    for (const RecordField& field : m_list.fields)
        row.values << (field.type == FieldType::CheckBox ? QVariant(0) : nullOf(field.type));
    const int at = int(m_rows.size());
    beginInsertRows({}, at, at);
    m_rows.append(std::move(row));
    // A new row is pending even before anything is typed. With no stored values, revert or finish
    // drops it.
    m_pending = at;
    endInsertRows();
    return at;
}

RecordValues RecordModel::valuesOf(const Row& row, const QVariantList& values) const {
    RecordValues named;
    if (m_list.key.allocation == KeyAllocation::HighestPlusOne)
        named.insert(m_list.key.columns.first(), row.key);
    for (int i = 0; i < m_list.fields.size(); ++i)
        named.insert(m_list.fields.at(i).column, values.at(i));
    return named;
}

void RecordModel::warn(const QString& text, const Row& row, const QVariantList& values) const {
    m_session.prompter().show(RecordList::fill(text, valuesOf(row, values)),
                              QStringLiteral("Alerta"), MessageIcon::Warning);
}

// strict also requires a number above 0. store checks without it and finish checks with it: a
// required number left at 0 is stored when the cursor leaves the row, but the row is dropped when
// the window closes.
bool RecordModel::isFilled(const RecordField& field, const QVariant& value, bool strict) const {
    switch (field.type) {
    case FieldType::Text:
        return !value.toString().trimmed().isEmpty();
    case FieldType::Integer:
        return !value.isNull() && (!strict || value.toInt() > 0);
    case FieldType::CheckBox:
        return true;
    }
    return false;
}

QString RecordModel::keyMatch(const Row& row, Params& params) const {
    if (m_list.key.allocation == KeyAllocation::HighestPlusOne)
        return equals(m_list.key.columns.first(), QStringLiteral("key"), row.key, params);
    QStringList parts;
    for (int i = 0; i < m_list.key.columns.size(); ++i) {
        const QString& column = m_list.key.columns.at(i);
        // Natural key columns are matched by their stored values, so a key edited in the grid
        // still finds the old row. This requires the row to have stored values.
        parts << equals(column, param("k", i), row.stored->at(m_list.fieldIndex(column)), params);
    }
    return parts.join(QStringLiteral(" and "));
}

QVariant RecordModel::singleKey(const Row& row) const {
    if (m_list.key.allocation == KeyAllocation::HighestPlusOne)
        return row.key;
    // A natural key gives the stored value of its first column.
    return row.stored->at(m_list.fieldIndex(m_list.key.columns.first()));
}

QString RecordModel::storedMatch(const Row& row, Params& params) const {
    QStringList parts;
    if (m_list.key.allocation == KeyAllocation::HighestPlusOne)
        parts << keyMatch(row, params);
    for (int i = 0; i < m_list.fields.size(); ++i)
        parts << equals(m_list.fields.at(i).column, param("o", i), row.stored->at(i), params);
    return parts.join(QStringLiteral(" and "));
}

// Two workstations storing the same new values at the same moment are told apart by the table's
// unique constraint (store() turns its error into the same message); a table without one relies
// on this check alone.
bool RecordModel::isDuplicate(const Row& row) const {
    if (m_list.unique.isEmpty())
        return false;
    Params params;
    QStringList parts;
    for (int i = 0; i < m_list.unique.size(); ++i) {
        const QString& column = m_list.unique.at(i);
        // Current values are used, and text is compared caselessly, so "ABC" and "abc" count as
        // the same value.
        parts << equals(comparedColumn(column), param("u", i),
                        row.values.at(m_list.fieldIndex(column)), params);
    }
    if (row.stored)
        parts << QStringLiteral("not (%1)").arg(keyMatch(row, params));
    return m_session.BASE
               .scalar(QStringLiteral("select count(*) from %1 where %2")
                           .arg(m_list.table, parts.join(QStringLiteral(" and "))),
                       params)
               .toInt() > 0;
}

void RecordModel::insert(Row& row) {
    QStringList columns;
    QStringList holders;
    Params params;
    for (int i = 0; i < m_list.fields.size(); ++i) {
        columns << m_list.fields.at(i).column;
        holders << QLatin1Char(':') + param("v", i);
        params.insert(param("v", i), row.values.at(i));
    }
    // The filtered column is never shown. It is written from the normalized value of the field
    // named by filtered.from.
    if (!m_list.filtered.column.isEmpty()) {
        columns << m_list.filtered.column;
        holders << QStringLiteral(":filtered");
        params.insert(QStringLiteral("filtered"), filteredValue(row.values));
    }
    // A natural key is inserted as typed, among the fields.
    if (m_list.key.allocation == KeyAllocation::Natural) {
        m_session.BASE.execute(QStringLiteral("insert into %1 (%2) values (%3)")
                                   .arg(m_list.table, columns.join(QStringLiteral(", ")),
                                        holders.join(QStringLiteral(", "))),
                               params);
        return;
    }
    const QString& keyColumn = m_list.key.columns.first();
    const QString sql = QStringLiteral("insert into %1 (%2, %3) values (:key, %4)")
                            .arg(m_list.table, keyColumn, columns.join(QStringLiteral(", ")),
                                 holders.join(QStringLiteral(", ")));
    // The lambda binds the key it is handed and runs the insert. row.key takes the value insert
    // returns.
    row.key = KeyAllocator(m_session.BASE).insert(m_list.table, keyColumn, [&](int key) {
        params.insert(QStringLiteral("key"), key);
        m_session.BASE.execute(sql, params);
    });
}

bool RecordModel::update(const Row& row) {
    QStringList changes;
    Params params;
    for (int i = 0; i < m_list.fields.size(); ++i) {
        changes << m_list.fields.at(i).column + QStringLiteral(" = :") + param("v", i);
        params.insert(param("v", i), row.values.at(i));
    }
    if (!m_list.filtered.column.isEmpty()) {
        changes << m_list.filtered.column + QStringLiteral(" = :filtered");
        params.insert(QStringLiteral("filtered"), filteredValue(row.values));
    }
    // Only the row as this grid read it: another workstation's change is never overwritten.
    const QString where = storedMatch(row, params);
    // Zero affected rows means the stored match failed: the row was changed or deleted elsewhere.
    return m_session.BASE.execute(QStringLiteral("update %1 set %2 where %3")
                                      .arg(m_list.table, changes.join(QStringLiteral(", ")), where),
                                  params) > 0;
}

bool RecordModel::store() {
    // With nothing pending there is nothing to store, which counts as success.
    if (m_pending < 0)
        return true;
    const int at = m_pending;
    Row& row = m_rows[at];
    // This check is not strict: a required number holding 0 passes here.
    for (int i = 0; i < m_list.fields.size(); ++i) {
        if (m_list.fields.at(i).required &&
            !isFilled(m_list.fields.at(i), row.values.at(i), false)) {
            warn(m_list.messages.required, row, row.values);
            return false;
        }
    }
    if (m_list.validate) {
        // validate receives the values by column name. Any non-empty text refuses the row and is
        // shown as given.
        const QString failure = m_list.validate(valuesOf(row, row.values));
        if (!failure.isEmpty()) {
            m_session.prompter().show(failure, QStringLiteral("Alerta"), MessageIcon::Warning);
            return false;
        }
    }
    if (isDuplicate(row)) {
        warn(m_list.messages.duplicate, row, row.values);
        return false;
    }
    // The question is asked only for new rows. Declining keeps the row pending and unstored.
    if (!row.stored && repeatsStoredRow(row) &&
        !m_session.prompter().ask(RecordList::fill(m_list.messages.repeated, filledValues(row))))
        return false;
    try {
        if (!row.stored) {
            insert(row);
        } else if (!update(row)) {
            warn(m_list.messages.changedElsewhere, row, *row.stored);
            // Pending is cleared before reread, so reread shows the row as now stored or drops it.
            // The result is true because the grid may move on.
            m_pending = -1;
            reread(at);
            return true;
        }
    } catch (const DatabaseError& e) {
        // Another workstation stored the same row first.
        if (!e.isUniqueViolation())
            throw;
        warn(m_list.messages.duplicate, row, row.values);
        return false;
    }
    // The stored copy now equals what was written, so the next update matches this row.
    row.stored = row.values;
    m_pending = -1;
    // After an insert, only the allocated key shown in column 0 changed on screen.
    if (m_keyShown)
        emit dataChanged(index(at, 0), index(at, 0));
    return true;
}

void RecordModel::revert() {
    if (m_pending < 0)
        return;
    const int at = m_pending;
    m_pending = -1;
    Row& row = m_rows[at];
    // A row that was never stored has nothing to go back to, so it is removed from the grid.
    if (!row.stored) {
        dropRow(at);
        return;
    }
    row.values = *row.stored;
    // The whole row is repainted with its stored values.
    emit dataChanged(index(at, 0), index(at, columnCount() - 1));
}

void RecordModel::remove(int at) {
    // A row index out of range is ignored.
    if (at < 0 || at >= m_rows.size())
        return;
    const Row& row = m_rows.at(at);
    if (row.stored) {
        Params params;
        QString where = storedMatch(row, params);
        // Each usedBy table adds a "not exists" condition, so deleting a row still referenced
        // affects no row instead of failing.
        for (int i = 0; i < m_list.usedBy.size(); ++i) {
            const RecordUse& use = m_list.usedBy.at(i);
            where += QStringLiteral(" and not exists (select 1 from %1 where %1.%2 = :%3)")
                         .arg(use.table, use.column, param("used", i));
            params.insert(param("used", i), singleKey(row));
        }
        int deleted = 0;
        try {
            deleted = m_session.BASE.execute(
                QStringLiteral("delete from %1 where %2").arg(m_list.table, where), params);
        } catch (const DatabaseError& e) {
            // Any other database error propagates.
            if (!e.isForeignKeyViolation())
                throw;
            warnInUse(row);
            return;
        }
        // When nothing was deleted, the code checks whether the row still exists exactly as read.
        // If it does, it was kept because it is in use. If not, it was changed or deleted
        // elsewhere.
        if (deleted == 0) {
            Params unchanged;
            // A fresh Params is used, so the "used" parameters from the delete are not bound to
            // this count.
            const QString sql = QStringLiteral("select count(*) from %1 where %2")
                                    .arg(m_list.table, storedMatch(row, unchanged));
            if (m_session.BASE.scalar(sql, unchanged).toInt() > 0) {
                warnInUse(row);
                return;
            }
            warn(m_list.messages.changedElsewhere, row, *row.stored);
            // Pending is cleared before reread so that a dropped row leaves no pending index
            // behind.
            if (m_pending == at)
                m_pending = -1;
            reread(at);
            return;
        }
    }
    // This is reached for a row never stored and for a row just deleted.
    dropRow(at);
}

int RecordModel::uses(const Row& row) const {
    int count = 0;
    // References are summed across the usedBy tables; for example, 2 in one table and 3 in another
    // give 5.
    for (const RecordUse& use : m_list.usedBy)
        count += m_session.BASE
                     .scalar(QStringLiteral("select count(*) from %1 where %2 = :key")
                                 .arg(use.table, use.column),
                             {{QStringLiteral("key"), singleKey(row)}})
                     .toInt();
    return count;
}

void RecordModel::warnInUse(const Row& row) const {
    // The message describes the row as stored, and "uses" adds the reference count.
    RecordValues values = valuesOf(row, *row.stored);
    values.insert(QStringLiteral("uses"), uses(row));
    m_session.prompter().show(RecordList::fill(m_list.messages.inUse, values),
                              QStringLiteral("Alerta"), MessageIcon::Warning);
}

RecordValues RecordModel::filledValues(const Row& row) const {
    RecordValues values = valuesOf(row, row.values);
    if (!m_list.filtered.column.isEmpty())
        values.insert(m_list.filtered.column, filteredValue(row.values));
    return values;
}

QVariant RecordModel::filteredValue(const QVariantList& values) const {
    // filtered.from must name a field. A null value stays null instead of being normalized.
    const QVariant name = values.at(m_list.fieldIndex(m_list.filtered.from));
    return name.isNull() ? name : QVariant(NormalizeText(name.toString()));
}

bool RecordModel::repeatsStoredRow(const Row& row) const {
    // An empty askBeforeRepeating means no question is asked.
    if (m_list.askBeforeRepeating.isEmpty())
        return false;
    // Looking the value up among the filled values lets askBeforeRepeating name either a field or
    // the filtered column.
    const QVariant value = filledValues(row).value(m_list.askBeforeRepeating);
    // A null value never counts as repeated.
    if (value.isNull())
        return false;
    Params params;
    const QString where =
        equals(comparedColumn(m_list.askBeforeRepeating), QStringLiteral("r"), value, params);
    return m_session.BASE
               .scalar(QStringLiteral("select count(*) from %1 where %2").arg(m_list.table, where),
                       params)
               .toInt() > 0;
}

QVariant RecordModel::keyOf(int at) const {
    return m_rows.at(at).key;
}

void RecordModel::reread(int at) {
    Params params;
    // The row is looked up by its key only, so a row whose other fields changed elsewhere is still
    // found.
    const QString where = keyMatch(m_rows.at(at), params);
    QSqlQuery query = m_session.BASE.exec(selectList() + QStringLiteral(" where ") + where, params);
    if (!query.next()) {
        // No row matched, so it was deleted elsewhere and leaves the grid.
        dropRow(at);
        return;
    }
    // The whole Row is replaced, including its stored copy, so it is no longer pending.
    m_rows[at] = rowFrom(query);
    emit dataChanged(index(at, 0), index(at, columnCount() - 1));
}

void RecordModel::dropRow(int at) {
    // Rows after the dropped one shift up. For example, pending 5 with row 2 dropped becomes 4.
    if (m_pending == at)
        m_pending = -1;
    else if (m_pending > at)
        --m_pending;
    beginRemoveRows({}, at, at);
    m_rows.removeAt(at);
    endRemoveRows();
}

void RecordModel::finish() {
    if (m_pending < 0)
        return;
    const Row& row = m_rows.at(m_pending);
    bool complete = true;
    // The strict check means a required number of 0 counts as unfilled here.
    for (int i = 0; i < m_list.fields.size(); ++i)
        if (m_list.fields.at(i).required && !isFilled(m_list.fields.at(i), row.values.at(i), true))
            complete = false;
    // An incomplete row, or one store refused after its message, is reverted: a new row goes away
    // and an edited one shows its stored values.
    if (complete && store())
        return;
    revert();
}

} // namespace nuvo
