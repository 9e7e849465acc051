/*
 * Builds the console's result grid and decides whether it may write edits back to the database.
 * describeWritableSource checks the result against the database catalogue and fills the table, key
 * and reason that ConsoleResult::isWritable reads. ConsoleResultModel then shows the rows as text.
 * Cell edits, deletes and posted new rows become bound SQL that locates the row by its key
 * columns. After a write, reread replaces the grid row with what the database actually holds, or
 * drops the row when the database no longer has it. At most one appended row waits at the end of
 * the list, flagged by m_newRow.
 */
#include "maintenance/console_result.h"

#include "core/prompter.h"
#include "data/database.h"
#include "data/dialect.h"

#include <QSqlDriver>
#include <QSqlIndex>

namespace nuvo {

namespace {

const QString noWriteBack = QStringLiteral("Grade somente para leitura: ");

// The table of that name as the database lists it, or an empty text.
QString catalogueTableName(Database& db, const QString& table) {
    // The names are matched without regard to case, and the catalogue's own spelling is returned.
    // When nothing matches, including when the table name is empty, the caller treats the result
    // as not coming from a single table.
    const QStringList tables = db.handle().tables();
    for (const QString& name : tables)
        if (name.compare(table, Qt::CaseInsensitive) == 0)
            return name;
    return {};
}

} // namespace

QString consoleCellText(const QVariant& value) {
    // NULL and an empty string both show as empty text; setData turns empty text back into NULL.
    if (value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        return canonicalDateTimeText(value.toDateTime());
    case QMetaType::QDate:
        return value.toDate().toString(Qt::ISODate);
    case QMetaType::QByteArray:
        return QStringLiteral("(BLOB)");
    default:
        return value.toString();
    }
}

void describeWritableSource(Database& db, const QString& table, ConsoleResult& result) {
    // The fields are cleared first, so a failed check leaves no table or key from an earlier call,
    // and only the reason is set.
    result.table.clear();
    result.keyColumns.clear();
    result.readOnlyReason.clear();
    const QString name = catalogueTableName(db, table);
    if (name.isEmpty()) {
        result.readOnlyReason =
            noWriteBack + QStringLiteral("o resultado não vem de uma só tabela.");
        return;
    }
    const QStringList tableColumns = db.dialect().columnsOf(db, name);
    for (const QString& column : result.columns) {
        // The result column is looked up in lower case in the dialect's column list. A column that
        // belongs to another table, or an expression, makes the whole result read-only.
        if (!tableColumns.contains(column.toLower())) {
            result.readOnlyReason =
                noWriteBack + QStringLiteral("a coluna %1 não é da tabela %2.").arg(column, name);
            return;
        }
        // This count is case-sensitive. A column selected twice would give two cells for one
        // database field.
        if (result.columns.count(column) > 1) {
            result.readOnlyReason =
                noWriteBack + QStringLiteral("a coluna %1 aparece mais de uma vez.").arg(column);
            return;
        }
    }
    const QSqlIndex primary = db.handle().primaryIndex(name);
    if (primary.isEmpty()) {
        result.readOnlyReason =
            noWriteBack + QStringLiteral("a tabela %1 não tem chave primária.").arg(name);
        return;
    }
    QStringList keys;
    // Each primary-key field must appear among the result columns, matched without regard to case.
    for (int i = 0; i < primary.count(); ++i) {
        const QString key = primary.fieldName(i);
        const auto found = std::find_if(result.columns.cbegin(), result.columns.cend(),
                                        [&key](const QString& column) {
                                            return column.compare(key, Qt::CaseInsensitive) == 0;
                                        });
        if (found == result.columns.cend()) {
            result.readOnlyReason =
                noWriteBack +
                QStringLiteral("a chave %1 da tabela %2 não está no resultado.").arg(key, name);
            return;
        }
        // The key is stored under the result's spelling of the column, so that columns.indexOf in
        // keyCondition finds its position in a row.
        keys << *found;
    }
    result.table = name;
    result.keyColumns = keys;
}

ConsoleResultModel::ConsoleResultModel(Database& db, Prompter& prompter, QObject* parent)
    : QAbstractTableModel(parent), m_db(db), m_prompter(prompter) {}

void ConsoleResultModel::setResult(ConsoleResult result) {
    beginResetModel();
    m_result = std::move(result);
    m_newRow = false;
    endResetModel();
}

void ConsoleResultModel::clear() {
    setResult({});
}

int ConsoleResultModel::rowCount(const QModelIndex& parent) const {
    // The model is a flat table, so a valid parent has no children.
    return parent.isValid() ? 0 : int(m_result.rows.size());
}

int ConsoleResultModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_result.columns.size());
}

QVariant ConsoleResultModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    // Both the display and the editor get the same text, so an editor opens on exactly what the
    // grid shows.
    return consoleCellText(m_result.rows.at(index.row()).at(index.column()));
}

QVariant ConsoleResultModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return m_result.columns.value(section);
    // Row headers are numbered from 1.
    return section + 1;
}

Qt::ItemFlags ConsoleResultModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (!index.isValid() || !m_result.isWritable())
        return flags;
    // Binary cells cannot be edited in stored rows, because they show only "(BLOB)". Every cell of
    // the waiting new row can be edited.
    const bool isNewRow = m_newRow && index.row() == m_result.rows.size() - 1;
    const QVariant& value = m_result.rows.at(index.row()).at(index.column());
    if (isNewRow || value.typeId() != QMetaType::QByteArray)
        flags |= Qt::ItemIsEditable;
    return flags;
}

QString ConsoleResultModel::quoted(const QString& identifier) const {
    return m_db.handle().driver()->escapeIdentifier(identifier, QSqlDriver::FieldName);
}

// Each key gets its own parameter name (k0, k1, …), so the names never clash with :value or :old.
// For keys (A, B) the condition is "A = :k0 and B = :k1", with each value taken from the row at
// that column's position.
QString ConsoleResultModel::keyCondition(const QVariantList& row, QVariantMap& params) const {
    QStringList parts;
    for (int k = 0; k < m_result.keyColumns.size(); ++k) {
        const QString& key = m_result.keyColumns.at(k);
        const QString name = QStringLiteral("k%1").arg(k);
        parts << QStringLiteral("%1 = :%2").arg(quoted(key), name);
        params.insert(name, row.at(m_result.columns.indexOf(key)));
    }
    return parts.join(QStringLiteral(" and "));
}

void ConsoleResultModel::reportError(const QString& text) {
    m_prompter.error(text, QStringLiteral("Erro"));
}

bool ConsoleResultModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    const int row = index.row();
    const int column = index.column();
    const QString text = value.toString();
    // The value is bound as text. The database converts it to the column's type.
    const QVariant typed = text.isEmpty() ? QVariant() : QVariant(text);
    QVariantList& values = m_result.rows[row];
    // The waiting new row is only held in memory here; postNewRow writes it.
    if (m_newRow && row == m_result.rows.size() - 1) {
        values[column] = typed;
        emit dataChanged(index, index);
        return true;
    }
    const QVariant old = values.at(column);
    // Nothing is sent when the value is unchanged. For example, an empty edit of a NULL cell: both
    // values are null and both texts are empty.
    if (old.isNull() == typed.isNull() && consoleCellText(old) == text)
        return true;

    QVariantMap params{{QStringLiteral("value"), typed}};
    const QString target = quoted(m_result.columns.at(column));
    QString sql = QStringLiteral("update %1 set %2 = :value where %3")
                      .arg(quoted(m_result.table), target, keyCondition(values, params));
    // Only while the cell still holds what the grid shows.
    if (old.isNull()) {
        sql += QStringLiteral(" and %1 is null").arg(target);
    } else {
        sql += QStringLiteral(" and %1 = :old").arg(target);
        params.insert(QStringLiteral("old"), old);
    }
    // When the edited column is part of the key, the row can only be found again by its new value,
    // so the reread uses this copy.
    QVariantList keyRow = values;
    keyRow[column] = typed;
    try {
        // Zero rows updated means the key or the old value no longer matches. The reread then uses
        // the old values, and removes the row if it has gone.
        if (m_db.execute(sql, params) == 0) {
            reportError(QStringLiteral("O registro foi alterado ou excluído por outra estação.\r"
                                       "A grade mostra agora o que está gravado."));
            reread(row, values);
            return false;
        }
    } catch (const DatabaseError& e) {
        reportError(QStringLiteral("Erro no Comando SQL\r") + e.text());
        return false;
    }
    reread(row, keyRow);
    return true;
}

// Copies the stored row found by the key values in keyRow over grid row `row` and returns true.
// When no row matches, the grid row is removed and false is returned. On a database error the grid
// row stays as it was.
bool ConsoleResultModel::reread(int row, const QVariantList& keyRow) {
    QStringList columns;
    for (const QString& column : m_result.columns)
        columns << quoted(column);
    QVariantMap params;
    const QString sql = QStringLiteral("select %1 from %2 where %3")
                            .arg(columns.join(QStringLiteral(", ")), quoted(m_result.table),
                                 keyCondition(keyRow, params));
    try {
        QSqlQuery q = m_db.exec(sql, params);
        if (q.next()) {
            for (int c = 0; c < columns.size(); ++c)
                m_result.rows[row][c] = q.value(c);
            emit dataChanged(index(row, 0), index(row, int(columns.size()) - 1));
            return true;
        }
    } catch (const DatabaseError& e) {
        reportError(QStringLiteral("Erro no Comando SQL\r") + e.text());
        return false;
    }
    // Deleted meanwhile by another desk.
    beginRemoveRows({}, row, row);
    m_result.rows.removeAt(row);
    endRemoveRows();
    return false;
}

int ConsoleResultModel::appendRow() {
    if (!m_result.isWritable() || m_newRow)
        return -1;
    const int row = int(m_result.rows.size());
    beginInsertRows({}, row, row);
    // A list of columns.size() null values, one for each column.
    m_result.rows.append(QVariantList(m_result.columns.size()));
    m_newRow = true;
    endInsertRows();
    return row;
}

bool ConsoleResultModel::postNewRow() {
    if (!m_newRow)
        return false;
    const int row = int(m_result.rows.size()) - 1;
    const QVariantList& values = m_result.rows.at(row);
    QStringList columns;
    QStringList placeholders;
    QVariantMap params;
    // Empty cells are left out of the insert, so the database supplies their values itself.
    for (int c = 0; c < values.size(); ++c) {
        if (values.at(c).isNull())
            continue;
        const QString name = QStringLiteral("v%1").arg(c);
        columns << quoted(m_result.columns.at(c));
        placeholders << QLatin1Char(':') + name;
        params.insert(name, values.at(c));
    }
    if (columns.isEmpty()) {
        reportError(QStringLiteral("Preencha ao menos uma coluna do novo registro."));
        return false;
    }
    const QString sql = QStringLiteral("insert into %1 (%2) values (%3)")
                            .arg(quoted(m_result.table), columns.join(QStringLiteral(", ")),
                                 placeholders.join(QStringLiteral(", ")));
    try {
        m_db.execute(sql, params);
    } catch (const DatabaseError& e) {
        reportError(QStringLiteral("Erro no Comando SQL\r") + e.text());
        return false;
    }
    // The row counts as stored from here on, so the reread below treats it like any other row.
    m_newRow = false;
    const bool keyTyped = std::all_of(
        m_result.keyColumns.cbegin(), m_result.keyColumns.cend(),
        [&](const QString& key) { return !values.at(m_result.columns.indexOf(key)).isNull(); });
    // A key the database drew itself is not known here: the row stays as typed.
    if (keyTyped)
        reread(row, m_result.rows.at(row));
    return true;
}

void ConsoleResultModel::cancelNewRow() {
    if (!m_newRow)
        return;
    // The waiting row is always the last one.
    const int row = int(m_result.rows.size()) - 1;
    beginRemoveRows({}, row, row);
    m_result.rows.removeAt(row);
    m_newRow = false;
    endRemoveRows();
}

bool ConsoleResultModel::deleteRow(int row) {
    if (!m_result.isWritable() || row < 0 || row >= m_result.rows.size() ||
        (m_newRow && row == m_result.rows.size() - 1))
        return false;
    QVariantMap params;
    const QString sql =
        QStringLiteral("delete from %1 where %2")
            .arg(quoted(m_result.table), keyCondition(m_result.rows.at(row), params));
    int deleted = 0;
    try {
        deleted = m_db.execute(sql, params);
    } catch (const DatabaseError& e) {
        reportError(QStringLiteral("Erro no Comando SQL\r") + e.text());
        return false;
    }
    // The row leaves the grid even when nothing was deleted, because another desk may already have
    // removed it. The return value tells the two cases apart.
    beginRemoveRows({}, row, row);
    m_result.rows.removeAt(row);
    endRemoveRows();
    return deleted > 0;
}

} // namespace nuvo
