#include "shell/library_move.h"

#include "core/connection_store.h"
#include "data/batch_statement.h"
#include "data/database.h"
#include "data/dialect.h"
#include "data/schema.h"
#include "data/schema_tables.h"
#include "data/sql_identifier.h"
#include "shell/starting_lists.h"

#include <QSqlRecord>
#include <algorithm>

namespace nuvo {

namespace {

// Rows sent to the server in one statement: a round trip per row would make a library of tens of
// thousands of loans wait for the network far longer than for the server.
constexpr int rowsPerStatement = 100;

// Held for the whole move, so that two desks moving into the same database at once take turns:
// the second finds the first one's rows and is refused.
constexpr qint64 moveLockKey = 0x6e75766f; // "nuvo"

QString failureText(const QString& reason) {
    return QStringLiteral("Não foi possível mover a biblioteca; a base de dados do servidor "
                          "ficou como estava.\r") +
           reason;
}

// Thrown inside the move's transaction to leave it rolled back with this message.
struct MoveRefused {
    QString message;
};

// The rows a library nobody has started holds: what the schema step adds and the lists a new
// library is furnished with. The move replaces them with the moved library's own.
bool isStartingList(const QString& table) {
    const auto named = [&](const char* name) {
        return table.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
    };
    return std::ranges::any_of(furnishedListTables, named) ||
           std::ranges::any_of(referenceRowTables(), named);
}

} // namespace

LibraryMove::LibraryMove(Database& source, Database& target) : m_source(source), m_target(target) {}

QString LibraryMove::refusal() {
    if (m_source.backend() != Backend::SQLite || m_target.backend() != Backend::PostgreSQL)
        return QStringLiteral("Só uma biblioteca local (arquivo) pode ser movida, e só para um "
                              "servidor PostgreSQL.");
    return targetRefusal();
}

// Any other row already there would mix two libraries, or be overwritten by this one.
QString LibraryMove::targetRefusal() {
    QStringList tables;
    QSqlQuery q = m_target.exec(
        QStringLiteral("select c.relname from pg_class c join pg_namespace n on "
                       "n.oid = c.relnamespace where n.nspname = current_schema() and "
                       "c.relkind in ('r', 'p') order by c.relname"));
    while (q.next())
        tables << q.value(0).toString();
    const ConnectionSettings& target = m_target.settings();
    for (const QString& table : tables) {
        if (isStartingList(table) ||
            m_target.scalar(QStringLiteral("select count(*) from (select 1 from %1 limit 1) t")
                                .arg(quotedIdentifier(table)))
                    .toInt() == 0)
            continue;
        return QStringLiteral(
                   "A base de dados \"%1\" do servidor já tem dados (tabela %2).\r"
                   "A biblioteca só pode ser movida para uma base de dados vazia; nada foi "
                   "alterado.\rUse outra base de dados, vazia: no servidor, crie uma com "
                   "scripts/server-setup (por exemplo, sudo scripts/server-setup --network "
                   "192.168.0.0/24 BIBLIOTECA2 %3) e mova a biblioteca para ela. Se a base "
                   "\"%1\" foi preenchida por engano e nada do que ela tem é preciso, o "
                   "administrador do servidor pode apagá-la (DROP DATABASE %4;) e criá-la de novo "
                   "com o mesmo script.")
            .arg(target.database, table, target.user, quotedIdentifier(target.database));
    }
    return {};
}

// The library's schema needs both extensions; building it inside the move's transaction would
// stop at the first one the login may not add, so each is tried on its own first.
QString LibraryMove::extensionRefusal() {
    for (const QString& extension : {QStringLiteral("citext"), QStringLiteral("pg_trgm")}) {
        Transaction attempt(m_target);
        if (!m_target.tryExecute(
                QStringLiteral("create extension if not exists %1").arg(extension)))
            return QStringLiteral("O usuário \"%1\" não pode criar a extensão %2 na base de "
                                  "dados \"%3\".\rNo servidor, como administrador, conecte-se a "
                                  "essa base e execute: CREATE EXTENSION %2;\rNada foi alterado.")
                .arg(m_target.settings().user, extension, m_target.settings().database);
        attempt.commit();
    }
    return {};
}

void LibraryMove::copyTable(const QString& table, const QStringList& columns) {
    QStringList quoted;
    for (const QString& column : columns)
        quoted << quotedIdentifier(column);
    const QString list = quoted.join(QStringLiteral(", "));
    const auto insertFor = [&](int rows) {
        QStringList placeholders;
        QStringList tuples;
        for (int row = 0; row < rows; ++row) {
            placeholders.clear();
            for (int column = 0; column < columns.size(); ++column)
                placeholders << QStringLiteral(":v%1_%2").arg(row).arg(column);
            tuples << QLatin1Char('(') + placeholders.join(QStringLiteral(", ")) + QLatin1Char(')');
        }
        return QStringLiteral("insert into %1 (%2) values %3")
            .arg(table, list, tuples.join(QStringLiteral(", ")));
    };

    std::optional<BatchStatement> full;
    QVariantList pending;
    int pendingRows = 0;
    const auto flush = [&] {
        if (pendingRows == rowsPerStatement) {
            if (!full)
                full.emplace(m_target, insertFor(rowsPerStatement));
            full->runInOrder(pending);
        } else if (pendingRows > 0) {
            BatchStatement(m_target, insertFor(pendingRows)).runInOrder(pending);
        }
        pending.clear();
        pendingRows = 0;
    };
    QSqlQuery rows = m_source.exec(QStringLiteral("select %1 from %2").arg(list, table));
    while (rows.next()) {
        for (int column = 0; column < columns.size(); ++column)
            pending << rows.value(column);
        if (++pendingRows == rowsPerStatement)
            flush();
    }
    flush();
}

void LibraryMove::copyTables(std::vector<MovedTable>& moved) {
    const Dialect& from = m_source.dialect();
    const Dialect& to = m_target.dialect();
    for (const TableDefinition& table : schemaTables()) {
        MovedTable counts{table.name};
        // A file from before a table existed simply has no rows of it.
        if (from.tableExists(m_source, table.name)) {
            const QStringList columns = from.columnsOf(m_source, table.name);
            const QStringList serverColumns = to.columnsOf(m_target, table.name);
            for (const QString& column : columns)
                if (!serverColumns.contains(column))
                    throw MoveRefused{failureText(
                        QStringLiteral("A tabela %1 do arquivo tem a coluna %2, que esta versão "
                                       "do programa não conhece.")
                            .arg(table.name, column))};
            copyTable(table.name, columns);
            counts.sourceRows =
                m_source.scalar(QStringLiteral("select count(*) from %1").arg(table.name))
                    .toLongLong();
        }
        counts.targetRows =
            m_target.scalar(QStringLiteral("select count(*) from %1").arg(table.name)).toLongLong();
        if (counts.targetRows != counts.sourceRows)
            throw MoveRefused{
                failureText(QStringLiteral("A tabela %1 tem %2 linhas no arquivo e %3 no servidor.")
                                .arg(table.name)
                                .arg(counts.sourceRows)
                                .arg(counts.targetRows))};
        moved.push_back(counts);
    }
}

// Every sequence of the schema belongs to a key column (the numbered keys and the keys the
// server gives): each continues after the highest key that moved.
void LibraryMove::continueSequencesAfterMovedKeys() {
    struct OwnedSequence {
        QString sequence;
        QString table;
        QString column;
    };
    std::vector<OwnedSequence> sequences;
    QSqlQuery q = m_target.exec(QStringLiteral(
        "select s.oid::regclass::text, quote_ident(t.relname), quote_ident(a.attname) "
        "from pg_class s "
        "join pg_namespace n on n.oid = s.relnamespace "
        "join pg_depend d on d.objid = s.oid and d.classid = 'pg_class'::regclass "
        "and d.refclassid = 'pg_class'::regclass and d.refobjsubid > 0 "
        "join pg_class t on t.oid = d.refobjid "
        "join pg_attribute a on a.attrelid = t.oid and a.attnum = d.refobjsubid "
        "where s.relkind = 'S' and n.nspname = current_schema()"));
    while (q.next())
        sequences.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toString()});
    for (const OwnedSequence& owned : sequences)
        m_target.exec(QStringLiteral("select setval(cast(:sequence as regclass), "
                                     "coalesce((select max(%1) from %2), 0) + 1, false)")
                          .arg(owned.column, owned.table),
                      {{QStringLiteral("sequence"), owned.sequence}});
}

LibraryMoveResult LibraryMove::run() {
    LibraryMoveResult result;
    try {
        result.message = refusal();
        if (!result.message.isEmpty())
            return result;
        Transaction transaction(m_target);
        m_target.exec(QStringLiteral("select pg_advisory_xact_lock(:key)"),
                      {{QStringLiteral("key"), moveLockKey}});
        // Another desk may have filled it meanwhile.
        result.message = targetRefusal();
        if (result.message.isEmpty())
            result.message = extensionRefusal();
        if (!result.message.isEmpty())
            return result;

        updateSchema(m_target);
        // The rows a new library starts with, whether the schema step added them just now or a
        // library was made here and never started: the moved library brings its own.
        const std::vector<TableDefinition>& tables = schemaTables();
        for (auto table = tables.rbegin(); table != tables.rend(); ++table)
            m_target.exec(QStringLiteral("delete from %1").arg(table->name));

        // One snapshot of the file, whatever else reads it meanwhile.
        Transaction snapshot(m_source);
        copyTables(result.tables);
        continueSequencesAfterMovedKeys();
        transaction.commit();
        result.moved = true;
    } catch (const MoveRefused& refused) {
        result.tables.clear();
        result.message = refused.message;
    } catch (const DatabaseError& e) {
        result.tables.clear();
        result.message = failureText(e.text());
    }
    return result;
}

LibraryMoveResult moveLibrary(const ConnectionSettings& embedded,
                              const ConnectionSettings& server) {
    ConnectionSettings file = embedded;
    file.createIfMissing = false;
    Database source(QStringLiteral("library_move_source"));
    Database target(QStringLiteral("library_move_target"));
    LibraryMoveResult result;
    QString error;
    if (!source.open(file, &error) || !target.open(server, &error)) {
        result.message = QStringLiteral("Erro no Acesso ao Banco de Dados!\r") + error;
        return result;
    }
    return LibraryMove(source, target).run();
}

void pointWorkstationAtServer(ConnectionStore& store, const ConnectionSettings& server) {
    ConnectionSettings settings = server;
    settings.backend = Backend::PostgreSQL;
    settings.createIfMissing = false;
    store.write(settings);
}

} // namespace nuvo
