#include "data/sqlite_dialect.h"

#include "data/database.h"

#include <QDateTime>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <sqlite3.h>

namespace nuvo {

namespace {

// Decodes by byte count, so a text holding a NUL is not cut short; SQL NULL gives a null QString.
QString textArg(sqlite3_value* value) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
    return text ? QString::fromUtf8(text, sqlite3_value_bytes(value)) : QString();
}

// Letter case never matters, accented letters included; accents themselves do.
int compareNoCase(void*, int lengthA, const void* a, int lengthB, const void* b) {
    // SQLite passes byte lengths of UTF-8 text, not NUL-terminated strings, so the length bounds
    // each decode.
    const QString left = QString::fromUtf8(static_cast<const char*>(a), lengthA);
    const QString right = QString::fromUtf8(static_cast<const char*>(b), lengthB);
    const int result = QString::compare(left, right, Qt::CaseInsensitive);
    // Qt's result can be any negative or positive number; it is reduced to -1, 0 or 1.
    return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

// Matches text from index t against pattern from index p, both already case-folded. Each "%" tries
// every split point in turn, so "a%c" against "abc" fails at index 1 ("c" against "bc") and
// succeeds at index 2.
bool likeMatches(const QString& text, qsizetype t, const QString& pattern, qsizetype p,
                 QChar escape) {
    while (p < pattern.size()) {
        const QChar c = pattern.at(p);
        // An escape as the last pattern character has nothing to escape and falls through to the
        // plain cases.
        if (!escape.isNull() && c == escape && p + 1 < pattern.size()) {
            if (t >= text.size() || text.at(t) != pattern.at(p + 1))
                return false;
            ++t;
            p += 2;
        } else if (c == QLatin1Char('%')) {
            // A run of "%" means the same as one, and skipping it avoids nested retries.
            while (p < pattern.size() && pattern.at(p) == QLatin1Char('%'))
                ++p;
            // A trailing "%" matches whatever text is left, even none.
            if (p == pattern.size())
                return true;
            // k reaches text.size() so that "%" can also match nothing at the end.
            for (qsizetype k = t; k <= text.size(); ++k)
                if (likeMatches(text, k, pattern, p, escape))
                    return true;
            return false;
        } else if (c == QLatin1Char('_')) {
            if (t >= text.size())
                return false;
            ++t;
            ++p;
        } else {
            if (t >= text.size() || text.at(t) != c)
                return false;
            ++t;
            ++p;
        }
    }
    // The pattern is used up, so the match holds only if the text is used up too.
    return t == text.size();
}

// "pattern LIKE text" arrives as like(pattern, text [, escape]).
void likeFunction(sqlite3_context* context, int argc, sqlite3_value** argv) {
    // As with SQL's own LIKE, a NULL on either side gives NULL, not false.
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    // Folding both sides makes case ignored for every letter, not only ASCII ones.
    const QString pattern = textArg(argv[0]).toCaseFolded();
    const QString text = textArg(argv[1]).toCaseFolded();
    QChar escape;
    if (argc == 3) {
        const QString e = textArg(argv[2]).toCaseFolded();
        // The escape is checked after folding, so a character that folds to more than one is
        // refused.
        if (e.size() != 1) {
            sqlite3_result_error(context, "ESCAPE expression must be a single character", -1);
            return;
        }
        escape = e.at(0);
    }
    sqlite3_result_int(context, likeMatches(text, 0, pattern, 0, escape) ? 1 : 0);
}

void getdateFunction(sqlite3_context* context, int, sqlite3_value**) {
    const QByteArray now = canonicalDateTimeText(QDateTime::currentDateTime()).toUtf8();
    sqlite3_result_text(context, now.constData(), int(now.size()), SQLITE_TRANSIENT);
}

// Gives the days from the first date to the second: one day later gives 1, one day earlier gives
// -1, and NULL if either is NULL or unreadable.
void datediffFunction(sqlite3_context* context, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const QDate from = asDate(textArg(argv[0]));
    const QDate to = asDate(textArg(argv[1]));
    if (!from.isValid() || !to.isValid()) {
        sqlite3_result_null(context);
        return;
    }
    sqlite3_result_int64(context, from.daysTo(to));
}

// Notes, while a statement is prepared, any action other than reading.
int noteNonQuery(void* flag, int action, const char*, const char*, const char*, const char*) {
    switch (action) {
    case SQLITE_SELECT:
    case SQLITE_READ:
    case SQLITE_FUNCTION:
    case SQLITE_RECURSIVE:
        break;
    default:
        *static_cast<bool*>(flag) = true;
    }
    return SQLITE_OK;
}

sqlite3* connectionOf(Database& db) {
    const QVariant handle = db.handle().driver()->handle();
    // The driver's QVariant holds a sqlite3 pointer, and data() points at that stored pointer.
    return *static_cast<sqlite3* const*>(handle.data());
}

} // namespace

void SqliteDialect::configure(QSqlDatabase& db, const ConnectionSettings& settings) const {
    db.setDatabaseName(settings.database);
    // Waits up to 10000 ms for another connection's lock before a statement fails as busy.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
}

void SqliteDialect::prepareConnection(Database& db) const {
    // The functions are registered per connection, so statements using them or the collation fail
    // on a connection that skipped this step.
    sqlite3* sqlite = connectionOf(db);
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_collation(sqlite, caselessCollation, SQLITE_UTF8, nullptr, compareNoCase);
    // Registering "like" for two and three arguments replaces SQLite's built-in LIKE, whose case
    // folding covers only ASCII, both without and with ESCAPE.
    sqlite3_create_function(sqlite, "like", 2, flags, nullptr, likeFunction, nullptr, nullptr);
    sqlite3_create_function(sqlite, "like", 3, flags, nullptr, likeFunction, nullptr, nullptr);
    // Left without SQLITE_DETERMINISTIC, since each call reads the clock.
    sqlite3_create_function(sqlite, "getdate", 0, SQLITE_UTF8, nullptr, getdateFunction, nullptr,
                            nullptr);
    sqlite3_create_function(sqlite, "datediff_days", 2, flags, nullptr, datediffFunction, nullptr,
                            nullptr);
    // SQLite turns foreign key enforcement on per connection, so every connection sets it.
    db.exec(QStringLiteral("pragma foreign_keys = on"));
    // An in-memory database cannot use a write-ahead log.
    if (db.settings().database != QLatin1String(":memory:"))
        db.exec(QStringLiteral("pragma journal_mode = wal"));
}

QString SqliteDialect::openRefusal(const ConnectionSettings& settings) const {
    QString refusal = Dialect::openRefusal(settings);
    // Opening a missing file would create an empty one, so when creating is not wanted a missing
    // file is refused here.
    if (refusal.isEmpty() && !settings.createIfMissing && !QFileInfo::exists(settings.database))
        refusal = QStringLiteral("O arquivo da base de dados não existe: ") + settings.database;
    return refusal;
}

QString SqliteDialect::caseless(const QString& expression) const {
    // For example, "title" becomes "title collate NUVO_CI".
    return expression + QStringLiteral(" collate ") + QLatin1String(caselessCollation);
}

bool SqliteDialect::tableExists(Database& db, const QString& table) const {
    // Names are compared through lower(), so a differently cased name still counts as the same
    // table.
    return db.scalar(QStringLiteral("select count(*) from sqlite_master where type = 'table' "
                                    "and lower(name) = lower(:name)"),
                     {{QStringLiteral("name"), table}})
               .toInt() > 0;
}

QStringList SqliteDialect::columnsOf(Database& db, const QString& table) const {
    QStringList names;
    QSqlQuery q = db.exec(QStringLiteral("select name from pragma_table_info(:name)"),
                          {{QStringLiteral("name"), table}});
    // Names come back lowercased; a table that does not exist gives an empty list.
    while (q.next())
        names << q.value(0).toString().toLower();
    return names;
}

namespace {

// A full-text table of trigrams of one column, keyed by the row's key.
QString trigramTable(const SubstringColumn& column) {
    // For example, table "Book" and column "Title" give "book_title_trigrams".
    return QStringLiteral("%1_%2_trigrams").arg(column.table.toLower(), column.column.toLower());
}

// SQLite built without FTS5, or older than 3.34, has no trigram tokenizer.
bool trigramsSupported(Database& db) {
    // A throwaway table in the temp schema tests the tokenizer without touching the database file.
    if (!db.tryExecute(QStringLiteral("create virtual table if not exists temp.nuvo_trigram_probe "
                                      "using fts5(x, tokenize = 'trigram')")))
        return false;
    db.exec(QStringLiteral("drop table temp.nuvo_trigram_probe"));
    return true;
}

} // namespace

void SqliteDialect::createSubstringIndex(Database& db, const SubstringColumn& column) const {
    // The FTS5 rowid holds the source row's key, so the triggers and substringNarrowing can find
    // rows by it.
    const QString index = trigramTable(column);
    const QStringList triggers = {index + QStringLiteral("_insert"),
                                  index + QStringLiteral("_update"),
                                  index + QStringLiteral("_delete")};
    const QString countObjects = QStringLiteral(
        "select count(*) from sqlite_master where name in (:insert, :update, :delete)");
    const Params names = {{QStringLiteral("insert"), triggers.at(0)},
                          {QStringLiteral("update"), triggers.at(1)},
                          {QStringLiteral("delete"), triggers.at(2)}};
    // Every start runs this: an index already in place costs one look.
    if (tableExists(db, index) && db.scalar(countObjects, names).toInt() == triggers.size())
        return;
    // Without trigram support nothing is created, and hasSubstringIndex then reports no index.
    if (!trigramsSupported(db))
        return;
    // The write lock keeps other desks from writing rows between the fill and the triggers.
    Transaction transaction(db);
    if (!tableExists(db, index))
        db.exec(QStringLiteral("create virtual table %1 using fts5(%2, tokenize = 'trigram')")
                    .arg(index, column.column));
    // Without every trigger (a new index, a table made again) rows may have changed unseen.
    if (db.scalar(countObjects, names).toInt() < triggers.size()) {
        // Clears stale entries before copying every current row, so no row is listed twice.
        db.exec(QStringLiteral("delete from %1").arg(index));
        db.exec(QStringLiteral("insert into %1 (rowid, %2) select %3, %2 from %4")
                    .arg(index, column.column, column.key, column.table));
    }
    // An insert that replaces a row of the same key does not fire the delete trigger.
    db.exec(QStringLiteral("create trigger if not exists %1 after insert on %2 begin "
                           "delete from %3 where rowid = new.%4; "
                           "insert into %3 (rowid, %5) values (new.%4, new.%5); end")
                .arg(triggers.at(0), column.table, index, column.key, column.column));
    // Fires only when the key or the searched column changes; edits to other columns leave the
    // index as it is.
    db.exec(QStringLiteral("create trigger if not exists %1 after update of %4, %5 on %2 begin "
                           "delete from %3 where rowid = old.%4; "
                           "insert into %3 (rowid, %5) values (new.%4, new.%5); end")
                .arg(triggers.at(1), column.table, index, column.key, column.column));
    // Removing the row's entry is enough, since no new value exists.
    db.exec(QStringLiteral("create trigger if not exists %1 after delete on %2 begin "
                           "delete from %3 where rowid = old.%4; end")
                .arg(triggers.at(2), column.table, index, column.key));
    transaction.commit();
}

bool SqliteDialect::hasSubstringIndex(Database& db, const SubstringColumn& column) const {
    // Checks only for the table, not for its triggers.
    return tableExists(db, trigramTable(column));
}

SubstringNarrowing SqliteDialect::substringNarrowing(const SubstringColumn& column,
                                                     const QString& alias,
                                                     const QString& placeholder,
                                                     const QString& term) const {
    // A trigram index finds nothing shorter than a trigram, and "%" or "_" typed inside the term
    // are wildcards of the comparison that the index would take as plain characters.
    if (term.size() < 3 || term.contains(QLatin1Char('%')) || term.contains(QLatin1Char('_')))
        return {};
    QString phrase = term;
    phrase.replace(QLatin1Char('"'), QLatin1String(""
                                                   ""));
    const QString index = trigramTable(column);
    // Gives, for alias "b" and placeholder "term", a clause "b.<key> in (select rowid from <index>
    // where <index> match :term)", and the term wrapped in double quotes as the bound value, so
    // FTS5 takes it as one phrase.
    return {QStringLiteral("%1.%2 in (select rowid from %3 where %3 match :%4)")
                .arg(alias, column.key, index, placeholder),
            QLatin1Char('"') + phrase + QLatin1Char('"')};
}

bool SqliteDialect::isReadOnlyQuery(Database& db, const QString& sql) const {
    sqlite3* sqlite = connectionOf(db);
    bool other = false;
    sqlite3_stmt* statement = nullptr;
    const void* tail = nullptr;
    // The authorizer is called while the statement is prepared, so it is set only for this prepare
    // and removed right after, leaving other statements unaffected.
    sqlite3_set_authorizer(sqlite, noteNonQuery, &other);
    // The length is in bytes of UTF-16, hence the size times sizeof(QChar).
    const int prepared = sqlite3_prepare16_v2(sqlite, sql.utf16(), int(sql.size() * sizeof(QChar)),
                                              &statement, &tail);
    sqlite3_set_authorizer(sqlite, nullptr, nullptr);
    if (prepared != SQLITE_OK) {
        const QString message = QString::fromUtf8(sqlite3_errmsg(sqlite));
        sqlite3_finalize(statement);
        throw DatabaseError(QSqlError(QStringLiteral("Unable to prepare statement"), message,
                                      QSqlError::StatementError, QString::number(prepared)),
                            sql);
    }
    // A null statement means the text held nothing to run (blank or comments only), which counts
    // as reading.
    const bool reads = !statement || sqlite3_stmt_readonly(statement);
    sqlite3_finalize(statement);
    // The tail points just past the first statement; its distance from the start, in QChars, is
    // how much of the text SQLite used.
    const qsizetype used =
        tail ? static_cast<const QChar*>(tail) - reinterpret_cast<const QChar*>(sql.utf16())
             : sql.size();
    // Anything after the first statement makes the text count as writing: "select 1; delete from
    // t" leaves " delete from t", which is not empty.
    return reads && !other && sql.mid(used).trimmed().isEmpty();
}

QString SqliteDialect::createTemporaryTable(const QString& name, const QString& columns) const {
    // The column list is passed through expandDdl, so it may use the same type placeholders as the
    // schema.
    return QStringLiteral("create temporary table %1 (%2)").arg(name, expandDdl(columns));
}

QString SqliteDialect::dropTemporaryTable(const QString& name) const {
    // "temp." keeps a permanent table of the same name from being dropped, and "if exists" makes a
    // second drop harmless.
    return QStringLiteral("drop table if exists temp.%1").arg(name);
}

} // namespace nuvo
