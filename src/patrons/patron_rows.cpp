/*
 * Row helpers that the patron classes build their SQL from: reading chosen columns by key, an
 * update guarded by the values read, a numbered insert, and parsing a typed search code. Table and
 * column names are spliced into the text, so callers pass names from code; values always travel as
 * bound parameters. stored writes empty text and bytes as nulls, and read turns null text into
 * empty text, so a value that is read, left alone and written back compares equal.
 */
#include "patrons/patron_rows.h"

#include "core/prompter.h"

namespace nuvo::patron_rows {

std::optional<PatronValues> read(Database& db, const QString& table, const QString& keyColumn,
                                 const QVariant& key, const QStringList& columns) {
    QSqlQuery q = db.exec(QStringLiteral("select %1 from %2 where %3 = :key")
                              .arg(columns.join(QStringLiteral(", ")), table, keyColumn),
                          {{QStringLiteral("key"), key}});
    if (!q.next())
        return std::nullopt;
    PatronValues values;
    for (int i = 0; i < columns.size(); ++i) {
        const QVariant value = q.value(i);
        // A null text becomes an empty QString that is not a null QVariant, like what an edit box
        // returns; other nulls stay as they are.
        values.insert(columns.at(i), value.isNull() && value.typeId() == QMetaType::QString
                                         ? QVariant(QString())
                                         : value);
    }
    // The key is added too, so the values carry the key they were read by.
    values.insert(keyColumn, key);
    return values;
}

QVariant stored(const QVariant& value) {
    if (value.typeId() == QMetaType::QString && value.toString().isEmpty())
        return QVariant(QMetaType::fromType<QString>());
    if (value.typeId() == QMetaType::QByteArray && value.toByteArray().isEmpty())
        return QVariant(QMetaType::fromType<QByteArray>());
    return value;
}

bool updateAsRead(Database& db, const QString& table, const QString& keyColumn, const QVariant& key,
                  const QStringList& columns, const PatronValues& values,
                  const PatronValues& before, const PatronValues& derived) {
    QStringList changes;
    QStringList where{keyColumn + QStringLiteral(" = :key")};
    Params params{{QStringLiteral("key"), key}};
    for (int i = 0; i < columns.size(); ++i) {
        const QString& column = columns.at(i);
        // Example: columns cod_turma and status give "set cod_turma = :n0, status = :n1 where key
        // = :key and cod_turma = :o0 and status = :o1".
        const QString now = QStringLiteral("n%1").arg(i);
        const QString was = QStringLiteral("o%1").arg(i);
        changes << QStringLiteral("%1 = :%2").arg(column, now);
        params.insert(now, stored(values.value(column)));
        const QVariant old = stored(before.value(column));
        // Whatever the backend kept for an empty box: null, or an empty text.
        if (old.isNull() && old.typeId() == QMetaType::QString) {
            where << QStringLiteral("(%1 is null or %1 = '')").arg(column);
        } else if (old.isNull()) {
            where << column + QStringLiteral(" is null");
        } else {
            where << QStringLiteral("%1 = :%2").arg(column, was);
            params.insert(was, old);
        }
    }
    for (auto it = derived.begin(); it != derived.end(); ++it) {
        // Named after the current parameter count, which grows with each insert, so names never
        // collide.
        const QString name = QStringLiteral("d%1").arg(params.size());
        changes << QStringLiteral("%1 = :%2").arg(it.key(), name);
        params.insert(name, stored(it.value()));
    }
    // True when the row still held every old value; zero rows means it changed or was deleted.
    return db.execute(QStringLiteral("update %1 set %2 where %3")
                          .arg(table, changes.join(QStringLiteral(", ")),
                               where.join(QStringLiteral(" and "))),
                      params) > 0;
}

int insertNumbered(Database& db, const QString& table, const QString& keyColumn,
                   const QStringList& columns, const PatronValues& values) {
    QStringList holders;
    Params params;
    for (const QString& column : columns) {
        holders << QLatin1Char(':') + column;
        params.insert(column, stored(values.value(column)));
    }
    // The insert hands back the new key through `returning`; its parameters are named after the
    // columns.
    return db
        .scalar(QStringLiteral("insert into %1 (%2) values (%3) returning %4")
                    .arg(table, columns.join(QStringLiteral(", ")),
                         holders.join(QStringLiteral(", ")), keyColumn),
                params)
        .toInt();
}

std::optional<int> searchCode(Prompter& prompter, const QString& text) {
    bool ok = false;
    // Surrounding spaces are dropped: " 42 " gives 42, while "12a" or a number too large for int
    // shows the warning.
    const int code = text.trimmed().toInt(&ok);
    if (ok)
        return code;
    prompter.show(QStringLiteral("Código inválido para pesquisa!\rInforme um número inteiro de "
                                 "até 9 dígitos."),
                  QStringLiteral("Alerta!"), MessageIcon::Warning);
    return std::nullopt;
}

} // namespace nuvo::patron_rows
