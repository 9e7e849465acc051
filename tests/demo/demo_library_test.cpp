/*
 * Checks fillDemoLibrary, which fills an empty database with a school library for a given day.
 * Each test fills the database and then queries it: the sizes and numbering of the catalogue, the
 * patrons and calendar, the circulation history, a stocktaking in progress, the library profile,
 * the operators' logins, the derived search keys and accent folding. Two tests refill fresh
 * databases to show that the fill repeats exactly for one day and stays consistent on unusual
 * days. The fixture's helpers turn queries into a number or into text, and
 * expectConsistentCirculation holds the rules every fill must keep relative to its day.
 */
#include "common/password_hash.h"
#include "common/text_routines.h"
#include "data/dialect.h"
#include "demo/demo_library.h"
#include "shell/password_rules.h"
#include "support/plain_sqlite.h"
#include "support/test_database.h"

#include <QRegularExpression>
#include <QSqlRecord>

namespace nuvo::test {
namespace {

// A Wednesday in the middle of the first semester.
const QDate schoolDay(2024, 5, 15);

// Builds on the shared fixture: m_db and m_settings point at a fresh database that tests may
// replace with another.
class DemoLibraryTest : public DatabaseTest {
protected:
    // Runs a query whose first value is a number, such as a count, and returns it as an int.
    int count(const QString& sql, const Params& params = {}) {
        return m_db->scalar(sql, params).toInt();
    }

    // Every row of a query, each as one line of text: two fills are compared through it.
    QString dump(const QString& sql) {
        // Every value is followed by '|', with a null giving empty text, and every row ends with a
        // newline. A row of 1 and 'A' gives "1|A|". One empty value gives "|", which stays
        // distinct from having no row at all.
        QString text;
        QSqlQuery q = m_db->exec(sql);
        while (q.next()) {
            for (int i = 0; i < q.record().count(); ++i)
                text += q.value(i).toString() + QLatin1Char('|');
            text += QLatin1Char('\n');
        }
        return text;
    }

    QString libraryDigest() {
        // Orders each table by its key, so two fills can be compared as text whatever order they
        // inserted rows in.
        return dump(QStringLiteral("select * from bib_titulo order by CodigoTitulo")) +
               dump(QStringLiteral("select * from bib_exemplar order by CodigoTombo")) +
               dump(QStringLiteral("select * from alu order by cod_alu")) +
               dump(QStringLiteral("select * from bib_retirada order by CodigoRetirada")) +
               dump(QStringLiteral("select * from bib_reserva order by CodigoReserva"));
    }

    // The rules that tie loans, copies and their audit rows together, whatever the day.
    void expectConsistentCirculation(const QDate& today) {
        // Names the day in every failure, since the same checks run for several days.
        SCOPED_TRACE(today.toString(Qt::ISODate).toStdString());
        // A copy in state 2 is lent: an open loan must have its copy in that state, and the next
        // check requires a copy in that state to have an open loan.
        EXPECT_EQ(
            count(QStringLiteral("select count(*) from bib_retirada r join bib_exemplar e on "
                                 "e.CodigoTombo = r.CodigoTombo where r.DataDevolucao is null and "
                                 "e.CodigoSituacaoExemplar <> 2")),
            0)
            << "an open loan's copy is not marked as lent";
        EXPECT_EQ(
            count(QStringLiteral(
                "select count(*) from bib_exemplar e where e.CodigoSituacaoExemplar = 2 and "
                "not exists (select 1 from bib_retirada r where r.CodigoTombo = e.CodigoTombo "
                "and r.DataDevolucao is null)")),
            0)
            << "a copy marked as lent has no open loan";
        // No copy may be on more than one open loan at a time.
        EXPECT_EQ(count(QStringLiteral(
                      "select count(*) from (select CodigoTombo from bib_retirada where "
                      "DataDevolucao is null group by CodigoTombo having count(*) > 1) x")),
                  0);
        // Every loan needs a checkout audit row, and every returned loan also needs a return audit
        // row.
        EXPECT_EQ(count(QStringLiteral(
                      "select count(*) from bib_retirada r where not exists (select 1 from "
                      "BIB_Emprestimo a where a.CodigoRetirada = r.CodigoRetirada)")),
                  0)
            << "a loan without its checkout audit row";
        EXPECT_EQ(count(QStringLiteral(
                      "select count(*) from bib_retirada r where r.DataDevolucao is not null and "
                      "not exists (select 1 from BIB_Devolucao d where d.CodigoRetirada = "
                      "r.CodigoRetirada)")),
                  0)
            << "a return without its audit row";
        // All checkouts, returns and payments fall strictly before the day, and no return precedes
        // its checkout.
        EXPECT_EQ(count(QStringLiteral(
                            "select count(*) from bib_retirada where DataRetirada >= :today or "
                            "DataDevolucao >= :today or DataDevolucao < DataRetirada or "
                            "DataPagamento >= :today"),
                        {{QStringLiteral("today"), today}}),
                  0)
            << "history must end before the day it leads up to";
        // A copy with TipoEmprestimo 3 is never lent, no copy is lent before it was registered,
        // and a TipoEmprestimo 2 copy is lent only with local set.
        EXPECT_EQ(count(QStringLiteral(
                      "select count(*) from bib_retirada r join bib_exemplar e on "
                      "e.CodigoTombo = r.CodigoTombo where e.TipoEmprestimo = 3 or "
                      "e.DataRegistro > r.DataRetirada or (e.TipoEmprestimo = 2 and r.local = 0)")),
                  0)
            << "a loan the desk would have refused";
        // The payment and the discount together never exceed the fine.
        EXPECT_EQ(
            count(QStringLiteral(
                "select count(*) from bib_retirada where ValorPago + ValorDesconto > ValorMulta")),
            0);
        // A renewal must move the due date later, fall after the checkout and before the day, and
        // not come after the return.
        EXPECT_EQ(count(QStringLiteral(
                            "select count(*) from bib_renovacao n join bib_retirada r on "
                            "r.CodigoRetirada = n.CodigoRetirada where n.DataPrevistaNova <= "
                            "n.DataPrevista "
                            "or n.DataRenovacao <= r.DataRetirada or n.DataRenovacao >= :today or "
                            "n.DataRenovacao > r.DataDevolucao"),
                        {{QStringLiteral("today"), today}}),
                  0)
            << "a renewal outside its loan";
        // A patron never waits in the queue for the copy they already hold.
        EXPECT_EQ(count(QStringLiteral(
                      "select count(*) from bib_reserva v join bib_retirada r on r.CodigoTombo = "
                      "v.CodigoTombo and r.DataDevolucao is null where r.CodigoUsuario = "
                      "v.CodigoUsuario and r.CodigoTipoUsuario = v.CodigoTipoUsuario")),
                  0)
            << "a patron queued for the copy they hold";
        // No hold has a limit date already past on the day.
        EXPECT_EQ(count(QStringLiteral(
                            "select count(*) from bib_reserva where DataLimiteReserva < :today"),
                        {{QStringLiteral("today"), today}}),
                  0)
            << "a hold that start-up would purge at once";
        // A reservation with no limit date is still waiting, so its copy must be out on an open
        // loan.
        EXPECT_EQ(
            count(QStringLiteral(
                "select count(*) from bib_reserva v where v.DataLimiteReserva is null and "
                "not exists (select 1 from bib_retirada r where r.CodigoTombo = v.CodigoTombo "
                "and r.DataDevolucao is null)")),
            0)
            << "a waiting reservation on a copy that is not lent";
    }
};

TEST_F(DemoLibraryTest, FillsASchoolLibrary) {
    fillDemoLibrary(*m_db, schoolDay);

    // At least 250 titles and 500 copies.
    EXPECT_GE(count(QStringLiteral("select count(*) from bib_titulo")), 250);
    const int copies = count(QStringLiteral("select count(*) from bib_exemplar"));
    EXPECT_GE(copies, 500);
    // Each title's TotalExemplares must equal its real number of copies, and every title has at
    // least one copy.
    EXPECT_EQ(count(QStringLiteral(
                  "select count(*) from bib_titulo t where TotalExemplares <> "
                  "(select count(*) from bib_exemplar e where e.CodigoTitulo = t.CodigoTitulo)")),
              0);
    EXPECT_EQ(count(QStringLiteral(
                  "select count(*) from bib_titulo t where not exists "
                  "(select 1 from bib_exemplar e where e.CodigoTitulo = t.CodigoTitulo)")),
              0);
    // Two accession ranges: periodicals from 100000, everything else from 1.
    EXPECT_EQ(count(QStringLiteral(
                  "select count(*) from bib_exemplar e join bib_titulo t on t.CodigoTitulo = "
                  "e.CodigoTitulo join bib_tipotitulo k on k.CodigoTipoTitulo = t.CodigoTipoTitulo "
                  "where (k.periodico = 1 and e.CodigoTombo < 100000) or (k.periodico = 0 and "
                  "e.CodigoTombo >= 100000)")),
              0);
    // Ordinary accession numbers start at 1 and some copies sit in the periodical range, so both
    // ranges are in use.
    EXPECT_EQ(m_db->scalar(QStringLiteral("select min(CodigoTombo) from bib_exemplar")).toInt(), 1);
    EXPECT_EQ(
        count(QStringLiteral("select count(*) from bib_exemplar where CodigoTombo >= 100000")) > 0,
        true);
    // Some copies have madic set to 1 and a madic_CodigoTombo that names an existing copy.
    EXPECT_GT(count(QStringLiteral("select count(*) from bib_exemplar where madic = 1 and "
                                   "madic_CodigoTombo in (select CodigoTombo from bib_exemplar)")),
              0);
    // Copy state 6 is used at least once.
    EXPECT_GT(
        count(QStringLiteral("select count(*) from bib_exemplar where CodigoSituacaoExemplar = 6")),
        0);
    // Each link from titles to authors, responsibilities, publishers, places and subjects has
    // rows.
    for (const char* link : {"bib_autortitulo", "bib_resptitulo", "bib_editoratitulo",
                             "bib_localedicaotitulo", "bib_assuntotitulo"})
        EXPECT_GT(count(QStringLiteral("select count(*) from %1").arg(QLatin1String(link))), 0)
            << link;
    // All six responsibility abbreviations exist, so a translator can be linked through 'trad.'.
    EXPECT_EQ(count(QStringLiteral("select count(*) from bib_tiporesp where DescricaoReduzida in "
                                   "('trad.', 'il.', 'org.', 'sup.', 'ed.', 'col.')")),
              6);
    // Translations, and only translations, carry a translator and their original title.
    EXPECT_EQ(count(QStringLiteral(
                  "select count(*) from bib_titulo t join bib_idioma i on i.CodigoIdioma = "
                  "t.CodigoIdiomaOrigem where (i.Descricao = 'Português') = exists (select 1 from "
                  "bib_resptitulo rt join bib_tiporesp k on k.CodigoTipoResp = rt.CodigoTipoResp "
                  "where rt.CodigoTitulo = t.CodigoTitulo and k.DescricaoReduzida = 'trad.')")),
              0);
    // More than twenty titles also carry their original title.
    EXPECT_GT(
        count(QStringLiteral("select count(*) from bib_titulo where TituloOriginal is not null")),
        20);
    // Every area's parent code is '-1' or the code of another area, so no branch points to a
    // missing parent.
    EXPECT_EQ(count(QStringLiteral(
                  "select count(*) from bib_area where CodigoHierarquicoPai <> '-1' "
                  "and CodigoHierarquicoPai not in (select CodigoHierarquico from bib_area)")),
              0)
        << "an area whose parent is missing";

    // The year is bound as text, and every query on matric in this file does the same.
    const Params year{{QStringLiteral("ano"), QStringLiteral("2024")}};
    // Between 140 and 160 regular, active enrolments for the year.
    const int enrolled = count(QStringLiteral("select count(*) from matric where ano = :ano and "
                                              "especial = 0 and status = 1"),
                               year);
    EXPECT_GE(enrolled, 140);
    EXPECT_LE(enrolled, 160);
    QSqlQuery codes =
        m_db->exec(QStringLiteral("select cod_matric, cod_alu from matric where ano = :ano"), year);
    // Each enrolment code is the year followed by the student key padded to seven digits: student
    // 42 gives 20240000042.
    while (codes.next())
        EXPECT_EQ(codes.value(0).toString(),
                  QStringLiteral("2024%1").arg(codes.value(1).toInt(), 7, 10, QLatin1Char('0')));
    EXPECT_GE(count(QStringLiteral("select count(*) from prof")), 10);
    EXPECT_GE(count(QStringLiteral("select count(*) from func")), 5);
    EXPECT_GT(count(QStringLiteral("select count(*) from alu_carteira where ativo = 1")), 100);

    // Each of these nine day and month holidays appears exactly once.
    for (const auto& [day, month] : std::vector<std::pair<int, int>>{
             {1, 1}, {21, 4}, {1, 5}, {7, 9}, {12, 10}, {2, 11}, {15, 11}, {20, 11}, {25, 12}})
        EXPECT_EQ(
            count(QStringLiteral("select count(*) from BIB_Feriados where dia = :d and mes = :m"),
                  {{QStringLiteral("d"), day}, {QStringLiteral("m"), month}}),
            1)
            << day << "/" << month;
    // Patron kind 1 has at least two term rows, exactly one of them with prazo 0.
    EXPECT_GE(
        count(QStringLiteral("select count(*) from BIB_UsuarioPrazo where CodigoTipoUsuario = 1")),
        2);
    EXPECT_EQ(
        count(QStringLiteral("select count(*) from BIB_UsuarioPrazo where CodigoTipoUsuario = 1 "
                             "and prazo = 0")),
        1);

    // Circulation is judged against the fill day. There must be open loans, some of them overdue,
    // more than 500 returned loans, unpaid and cash-paid fines, renewals and reservations.
    const Params today{{QStringLiteral("today"), schoolDay}};
    EXPECT_GT(
        count(QStringLiteral("select count(*) from bib_retirada where DataDevolucao is null")), 10);
    EXPECT_GT(count(QStringLiteral("select count(*) from bib_retirada where DataDevolucao is null "
                                   "and DataPrevistaDevolucao < :today"),
                    today),
              0)
        << "some open loans are overdue";
    EXPECT_GT(
        count(QStringLiteral("select count(*) from bib_retirada where DataDevolucao is not null")),
        500);
    EXPECT_GT(
        count(QStringLiteral(
            "select count(*) from bib_retirada where ValorMulta > ValorPago + ValorDesconto")),
        0);
    EXPECT_GT(count(QStringLiteral("select count(*) from bib_retirada where ValorMulta > 0 and "
                                   "ValorPago = ValorMulta and meio_pag = 'Dinheiro'")),
              0);
    EXPECT_GT(count(QStringLiteral("select count(*) from bib_renovacao")), 0);
    EXPECT_GT(count(QStringLiteral("select count(*) from bib_reserva")), 0);
    expectConsistentCirculation(schoolDay);
}

// The demo's stocktaking counts one shelf and has a difference of each kind to show: copies of
// the shelf not found, a copy of another shelf and a number the catalogue does not know.
TEST_F(DemoLibraryTest, FillsAStocktakingUnderWay) {
    fillDemoLibrary(*m_db, schoolDay);
    // count reads the first value of the first row, which here is the shelf of the stocktaking. A
    // shelf of 0 would mean no stocktaking or no shelf.
    const int shelf = count(QStringLiteral("select CodigoLocalizacao from BIB_Inventario"));
    ASSERT_GT(shelf, 0);
    const Params where{{QStringLiteral("l"), shelf}};
    // Some copies on that shelf were not found.
    EXPECT_GT(count(QStringLiteral("select count(*) from bib_exemplar e where "
                                   "e.CodigoLocalizacao = :l and not exists (select 1 from "
                                   "BIB_InventarioItem i where i.CodigoTombo = e.CodigoTombo)"),
                    where),
              0);
    // Exactly one counted item belongs to another shelf, and exactly one number matches no copy at
    // all.
    EXPECT_EQ(count(QStringLiteral("select count(*) from BIB_InventarioItem i join bib_exemplar e "
                                   "on e.CodigoTombo = i.CodigoTombo where e.CodigoLocalizacao "
                                   "<> :l"),
                    where),
              1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from BIB_InventarioItem i where not exists "
                                   "(select 1 from bib_exemplar e where e.CodigoTombo = "
                                   "i.CodigoTombo)")),
              1);
}

TEST_F(DemoLibraryTest, FillsTheProfileAndParameters) {
    fillDemoLibrary(*m_db, schoolDay);

    // The fill writes a single library profile, under key 1.
    QSqlQuery bib = m_db->exec(QStringLiteral("select * from bib where cod_bib = 1"));
    ASSERT_TRUE(bib.next());
    EXPECT_TRUE(
        bib.value(QStringLiteral("EmpresaNome")).toString().startsWith(QStringLiteral("COLÉGIO")));
    EXPECT_FALSE(bib.value(QStringLiteral("biblioteca")).toString().isEmpty());
    // The tax number must be formatted as two digits, a dot, three digits, a dot, three digits, a
    // slash, four digits, a hyphen and two digits.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d\\.\\d{3}\\.\\d{3}/\\d{4}-\\d\\d$"))
                    .match(bib.value(QStringLiteral("EmpresaCnpj")).toString())
                    .hasMatch());
    EXPECT_EQ(bib.value(QStringLiteral("CadastroAluno")).toInt(), 1);
    EXPECT_EQ(bib.value(QStringLiteral("Mamata")).toInt(), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from bib")), 1);

    // The dashboard server is left empty and the unit is '1'. The third value is the demo domain
    // named in the check.
    QSqlQuery param = m_db->exec(
        QStringLiteral("select servidor_dashboard, unidade_app, dominio_app from param"));
    ASSERT_TRUE(param.next());
    EXPECT_EQ(param.value(0).toString(), QString());
    EXPECT_EQ(param.value(1).toString(), QStringLiteral("1"));
    EXPECT_EQ(param.value(2).toString(), QStringLiteral("demo.escola.br"));
    // fotos_db in esc is 0.
    EXPECT_EQ(count(QStringLiteral("select fotos_db from esc")), 0);
}

TEST_F(DemoLibraryTest, OperatorsSignInWithTheDocumentedPasswords) {
    fillDemoLibrary(*m_db, schoolDay);

    const struct {
        const char* login;
        const char* password;
        int supervisor;
    } operators[] = {{demoSupervisorLogin, demoSupervisorPassword, 1},
                     {demoOperatorLogin, demoOperatorPassword, 0}};
    // Checks both the supervisor and the ordinary operator. The documented password passes the
    // rules when confirmed by itself and is all upper case. It belongs to an active login with
    // profile 88 and the right supervisor flag, which is not asked to change it. Its stored hash
    // accepts it only in that exact case.
    for (const auto& op : operators) {
        SCOPED_TRACE(op.login);
        const QString password = QString::fromLatin1(op.password);
        EXPECT_EQ(passwordRuleFailure(password, password), QString());
        EXPECT_EQ(password, password.toUpper());
        QSqlQuery q = m_db->exec(QStringLiteral("select * from usuarios where login = :login and "
                                                "status = 1 and cod_perfil = 88"),
                                 {{QStringLiteral("login"), QString::fromLatin1(op.login)}});
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(QStringLiteral("super_biblioteca")).toInt(), op.supervisor);
        EXPECT_EQ(q.value(QStringLiteral("alterar_senha")).toInt(), 0);
        const QString stored = q.value(QStringLiteral("senha")).toString();
        EXPECT_TRUE(verifyPassword(stored, password));
        EXPECT_FALSE(verifyPassword(stored, password.toLower()));
    }
    EXPECT_EQ(QString::fromLatin1(demoSupervisorLogin), QStringLiteral("SUPERVISOR"));
}

TEST_F(DemoLibraryTest, SearchKeysAreTheNormalizedSources) {
    fillDemoLibrary(*m_db, schoolDay);

    const struct {
        const char* table;
        const char* source;
        const char* key;
    } keys[] = {{"bib_titulo", "Titulo", "TituloFiltrado"},
                {"bib_autor", "Nome", "NomeAutorFiltrado"},
                {"bib_resp", "Nome", "NomeFiltrado"},
                {"bib_editora", "Nome", "NomeEditoraFiltrado"},
                {"bib_assunto", "Descricao", "DescricaoFiltrada"},
                {"bib_colecao", "Descricao", "DescricaoFiltrada"},
                {"alu", "nome", "nome_sem_acento"}};
    // For each table, every stored key must equal NormalizeText of its source column, and the
    // table must have rows, so an empty table cannot pass unnoticed.
    for (const auto& k : keys) {
        SCOPED_TRACE(k.table);
        QSqlQuery q = m_db->exec(
            QStringLiteral("select %1, %2 from %3")
                .arg(QLatin1String(k.source), QLatin1String(k.key), QLatin1String(k.table)));
        int rows = 0;
        while (q.next()) {
            ++rows;
            EXPECT_EQ(q.value(1).toString(), NormalizeText(q.value(0).toString()))
                << q.value(0).toString().toStdString();
        }
        EXPECT_GT(rows, 0);
    }
    // Names are stored in upper case, accents kept.
    EXPECT_EQ(count(QStringLiteral("select count(*) from alu where nome <> upper(nome)")), 0);
    // At least one student name differs from its key, so accents really are kept in the name and
    // dropped from the key.
    EXPECT_GT(count(QStringLiteral("select count(*) from alu where nome <> nome_sem_acento")), 0);
}

TEST_F(DemoLibraryTest, OpensInAnySqliteToolWhileTheProgramStillFoldsAccents) {
    fillDemoLibrary(*m_db, schoolDay);
    // The caseless form of Descricao makes all three spellings of the subject match the one stored
    // row.
    const QString subject = m_db->dialect().caseless(QStringLiteral("Descricao"));
    for (const char* typed : {"EDUCAÇÃO", "educação", "Educação"})
        EXPECT_EQ(
            count(QStringLiteral("select count(*) from bib_assunto where %1 = :d").arg(subject),
                  {{QStringLiteral("d"), QString::fromUtf8(typed)}}),
            1)
            << typed;
    // The file check applies only on SQLite, where the database is a file.
    if (m_db->backend() == Backend::SQLite)
        expectReadableByAnySqliteTool(m_settings.database);
}

TEST_F(DemoLibraryTest, SameDayGivesTheSameLibrary) {
    fillDemoLibrary(*m_db, schoolDay);
    const QString first = libraryDigest();

    // The first connection is released before its connection name is reused for a fresh database.
    m_db.reset();
    m_settings = freshDatabase();
    m_db = std::make_unique<Database>(QStringLiteral("BASE_TEST"));
    ASSERT_TRUE(m_db->open(m_settings));
    fillDemoLibrary(*m_db, schoolDay);
    // The same day must give the same rows in all five digested tables.
    EXPECT_EQ(libraryDigest(), first);
}

// The library must be consistent whatever day the first run falls on: school holidays, the
// summer break, a weekend, a leap day.
TEST_F(DemoLibraryTest, FillsConsistentlyOnAnyDay) {
    // Covers January 2025, late July 2024, Christmas Day, Saturday 2 March 2024 and 29 February
    // 2028.
    const QDate days[] = {QDate(2025, 1, 20), QDate(2024, 7, 22), QDate(2024, 12, 25),
                          QDate(2024, 3, 2), QDate(2028, 2, 29)};
    for (const QDate& day : days) {
        // Each day starts from a fresh empty database.
        m_db.reset();
        m_settings = freshDatabase();
        m_db = std::make_unique<Database>(QStringLiteral("BASE_TEST"));
        ASSERT_TRUE(m_db->open(m_settings));
        fillDemoLibrary(*m_db, day);
        expectConsistentCirculation(day);
        EXPECT_GT(count(QStringLiteral("select count(*) from bib_retirada")), 500);
        // No enrolment is dated after the fill day, and exactly 150 enrolments belong to that
        // day's year, whatever the day.
        EXPECT_EQ(
            count(QStringLiteral("select count(*) from matric where data_matric >= :tomorrow"),
                  {{QStringLiteral("tomorrow"), day.addDays(1)}}),
            0);
        EXPECT_EQ(count(QStringLiteral("select count(*) from matric where ano = :ano"),
                        {{QStringLiteral("ano"), QString::number(day.year())}}),
                  150);
    }
}

} // namespace
} // namespace nuvo::test
