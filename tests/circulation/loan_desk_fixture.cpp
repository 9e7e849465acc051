/*
 * Fills the test database with a small fixed library and offers helpers that write circulation
 * rows directly and read them back. SetUp runs after the base session setup, pins the session
 * clock to today() and inserts the locations, areas, titles, copies, patrons and loan terms that
 * the header's constants name. lend, lendReturned and reserve each take the table's maximum key
 * plus one, so rows they add follow any already there. openDesk and otherWorkstation build desks
 * and sessions on the same database, and takeShown drains the scripted prompter so each check sees
 * only newer messages.
 */
#include "loan_desk_fixture.h"

namespace nuvo::test {

void LoanDeskFixture::SetUp() {
    SessionTest::SetUp();
    // When the base setup skipped or failed fatally nothing is inserted, and gtest does not run
    // the test body after that.
    if (IsSkipped() || HasFatalFailure())
        return;
    // Every due date and days-late figure the desk computes counts from this pinned date, so the
    // tests' expected dates stay fixed.
    session().clock.pin(today());
    session().school_year = "2024";
    session().operator_login = "MARIA";
    Database& db = *m_db;

    // AplicaMulta makes location 1 fine and location 2 not; these are finedShelf and freeShelf.
    db.execute("insert into bib_localizacao (CodigoLocalizacao, Descricao, Sigla, AplicaMulta) "
               "values (1, 'BIBLIOTECA CENTRAL', 'BC', 1), (2, 'REFERENCIA', 'REF', 0)");
    db.execute("insert into bib_area (CodigoArea, CodigoHierarquico, descricao) values "
               "(10, '800', 'LITERATURA'), (20, '900', 'HISTORIA')");
    db.execute("insert into bib_titulo (CodigoTitulo, NumeroTitulo, Titulo, CodigoArea) values "
               "(100, 100, 'DOM CASMURRO', 10), (101, 101, 'IRACEMA', 10), "
               "(102, 102, 'O CORTICO', 20), (103, 103, 'MEMORIAS POSTUMAS', 20), "
               "(104, 104, 'SENHORA', 20)");
    // Each copy takes addCopy's defaults: location 1, loan type 1, madic 0 and status 1, the same
    // status clearCirculation restores.
    addCopy(1001, domCasmurro, 1);
    addCopy(1002, domCasmurro, 2);
    addCopy(1011, iracema, 1);
    addCopy(1021, cortico, 1);
    addCopy(1031, memorias, 1);
    addCopy(1041, senhora, 1);

    // Grade 6 fines and grade 7 does not; class 6A is in grade 6 and 7B in grade 7, which is all
    // that separates studentFined from studentUnfined.
    db.execute("insert into serie (cod_serie, descricao, AplicaMulta) values "
               "(6, '6 ANO', 1), (7, '7 ANO', 0)");
    db.execute("insert into turma (cod_turma, cod_serie) values ('6A', 6), ('7B', 7)");
    // Only student 501 gets photo bytes, bound through :foto; the tests later compare against or
    // try to show exactly these bytes.
    db.execute("insert into alu (cod_alu, nome, nome_sem_acento, email, status, foto) values "
               "(501, 'ANA LÚCIA', 'ANA LUCIA', 'ana@escola.br', 1, :foto), "
               "(502, 'BRUNO', 'BRUNO', 'bruno@escola.br', 1, null), "
               "(503, 'CAIO', 'CAIO', null, 1, null)",
               {{"foto", QByteArray("\xFF\xD8\xFF\xE0 jpeg")}});
    // Student 503 is enrolled only for 2023, so with school_year 2024 the desk does not find that
    // student.
    db.execute("insert into matric (cod_matric, cod_alu, ano, cod_turma, status, especial) values "
               "('2024-501', 501, '2024', '6A', 1, 0), ('2024-502', 502, '2024', '7B', 1, 0), "
               "('2023-503', 503, '2023', '6A', 1, 0)");
    // This active card lets loadPatron resolve 900501 to student 501.
    db.execute("insert into alu_carteira (cod_alu, carteira, ativo) values (501, '900501', 1)");
    db.execute("insert into prof (cod_prof, nome, email, situacao, funcao) values "
               "(20, 'PROFESSORA HELENA', 'helena@escola.br', 1, 'PORTUGUES')");
    db.execute("insert into func (cod_func, nome, email, situacao, funcao) values "
               "(30, 'JOSE DA PORTARIA', null, 1, 'PORTEIRO')");

    // Existing terms are removed so the desk sees only these four. For kind 1, term 11 has ordem 1
    // and term 12 ordem 2, so 11 is offered first; term 12's prazo of 0 makes it the in-library
    // term, and ViasRecibo holds each term's receipt copies.
    db.execute("delete from BIB_UsuarioPrazo");
    db.execute("insert into BIB_UsuarioPrazo (CodigoPrazo, CodigoTipoUsuario, Descricao, prazo, "
               "ordem, LimiteEmp, LimiteArea, LimiteRenova, MultaDia, NovoEmprestimo, "
               "LimiteRenovaMultiplas, ViasRecibo) values "
               "(12, 1, 'CONSULTA', 0, 2, 5, 5, 0, 0.50, 0, 0, 0), "
               "(11, 1, 'ALUNO 7 DIAS', 7, 1, 2, 2, 7, 0.50, 0, 0, 1), "
               "(21, 2, 'PROFESSOR 15 DIAS', 15, 1, 5, 2, 7, 0.50, 0, 0, 2), "
               "(31, 3, 'FUNCIONARIO 15 DIAS', 15, 1, 5, 2, 7, 0.50, 0, 0, 1)");
}

void LoanDeskFixture::addCopy(int tombo, int titulo, int exemplar, int localizacao,
                              int tipoEmprestimo, int madic, int situacao) {
    // Volume is always 'V.1'; every other column comes from the arguments.
    m_db->execute("insert into bib_exemplar (CodigoTombo, CodigoTitulo, CodigoExemplar, Volume, "
                  "CodigoLocalizacao, TipoEmprestimo, CodigoSituacaoExemplar, madic) values "
                  "(:t, :ti, :ex, 'V.1', :l, :tipo, :s, :m)",
                  {{"t", tombo},
                   {"ti", titulo},
                   {"ex", exemplar},
                   {"l", localizacao},
                   {"tipo", tipoEmprestimo},
                   {"s", situacao},
                   {"m", madic}});
}

int LoanDeskFixture::lend(int tombo, int kind, int code, const QDate& checkout, const QDate& due,
                          int term, int local) {
    // coalesce turns the maximum of an empty table into 0, so the first loan gets key 1.
    const int key =
        m_db->scalar("select coalesce(max(CodigoRetirada), 0) + 1 from bib_retirada").toInt();
    // Title and exemplar are copied from the copy's row; when no copy has that accession number
    // the select yields no row and nothing is inserted, yet the key is still returned. A term of 0
    // is stored as a typed null Int rather than as 0.
    m_db->execute(
        "insert into bib_retirada (CodigoRetirada, CodigoTitulo, CodigoExemplar, CodigoTombo, "
        "DataRetirada, DataPrevistaDevolucao, CodigoUsuario, CodigoTipoUsuario, CodigoPrazo, "
        "local) select :k, CodigoTitulo, CodigoExemplar, CodigoTombo, :r, :p, :u, :tipo, :prazo, "
        ":local from bib_exemplar where CodigoTombo = :t",
        {{"k", key},
         {"r", checkout},
         {"p", due},
         {"u", code},
         {"tipo", kind},
         {"prazo", term == 0 ? QVariant(QMetaType(QMetaType::Int)) : QVariant(term)},
         {"local", local},
         {"t", tombo}});
    // Status 2 puts the copy on loan, as a desk lending it would.
    m_db->execute("update bib_exemplar set CodigoSituacaoExemplar = 2 where CodigoTombo = :t",
                  {{"t", tombo}});
    return key;
}

int LoanDeskFixture::lendReturned(int tombo, int kind, int code, const QDate& checkout,
                                  const QDate& returned, int local, double fine) {
    // Due a week after checkout with no term stored; only the return date and fine set below
    // differ from an open loan.
    const int key = lend(tombo, kind, code, checkout, checkout.addDays(7), 0, local);
    m_db->execute("update bib_retirada set DataDevolucao = :d, ValorMulta = :m "
                  "where CodigoRetirada = :k",
                  {{"d", returned}, {"m", fine}, {"k", key}});
    // The copy goes back to status 1 so it can be lent again.
    m_db->execute("update bib_exemplar set CodigoSituacaoExemplar = 1 where CodigoTombo = :t",
                  {{"t", tombo}});
    return key;
}

int LoanDeskFixture::reserve(int tombo, int kind, int code, const QDateTime& made) {
    // Same next-key rule as lend: maximum plus one, 1 on an empty table.
    const int key =
        m_db->scalar("select coalesce(max(CodigoReserva), 0) + 1 from bib_reserva").toInt();
    m_db->execute("insert into bib_reserva (CodigoReserva, DataReserva, CodigoTipoUsuario, "
                  "CodigoUsuario, CodigoTombo) values (:k, :d, :tipo, :u, :t)",
                  {{"k", key}, {"d", made}, {"tipo", kind}, {"u", code}, {"t", tombo}});
    return key;
}

void LoanDeskFixture::setTerm(int term, const QString& column, const QVariant& value) {
    // The column name is spliced into the SQL text, so it must be an actual column of
    // BIB_UsuarioPrazo; only the value and the term number are bound.
    m_db->execute(QString("update BIB_UsuarioPrazo set %1 = :v where CodigoPrazo = :p").arg(column),
                  {{"v", value}, {"p", term}});
}

void LoanDeskFixture::clearCirculation() {
    // Afterwards no renewal, loan or reservation rows remain and every copy has status 1, as right
    // after SetUp.
    m_db->execute("delete from bib_renovacao");
    m_db->execute("delete from bib_retirada");
    m_db->execute("delete from bib_reserva");
    m_db->execute("update bib_exemplar set CodigoSituacaoExemplar = 1");
}

std::unique_ptr<Session> LoanDeskFixture::otherWorkstation() {
    // The new session takes this fixture's connection settings and opens its own connection; a
    // failed open is recorded without stopping and the session is still returned. It shares the
    // pinned date and school year but logs in as a different operator, so rows it writes can be
    // told apart.
    auto other = makeSession();
    other->takeConnectionSettings(m_settings);
    QString error;
    EXPECT_TRUE(other->BASE.open(m_settings, &error)) << error.toStdString();
    other->clock.pin(today());
    other->school_year = "2024";
    other->operator_login = "JOAO";
    return other;
}

std::unique_ptr<LoanDesk> LoanDeskFixture::openDesk(Session& on, int kind, int code) {
    // open starts on kind 1, so setKind runs only for another kind. A nonzero code is passed as
    // text to loadPatron; any result but Loaded is a non-fatal failure and the desk is still
    // returned.
    auto desk = std::make_unique<LoanDesk>(on);
    desk->open();
    if (kind != 1)
        desk->setKind(kind);
    if (code != 0) {
        EXPECT_EQ(desk->loadPatron(QString::number(code)), PatronLoad::Loaded);
    }
    return desk;
}

QVariant LoanDeskFixture::loanValue(int codigoRetirada, const QString& column) {
    // The column name is spliced into the SQL text; only the loan number is bound.
    return m_db->scalar(
        QString("select %1 from bib_retirada where CodigoRetirada = :k").arg(column),
        {{"k", codigoRetirada}});
}

QDate LoanDeskFixture::loanDate(int codigoRetirada, const QString& column) {
    // The stored value goes through asDate so callers can compare with a QDate.
    return asDate(loanValue(codigoRetirada, column));
}

int LoanDeskFixture::copyStatus(int tombo) {
    return m_db
        ->scalar("select CodigoSituacaoExemplar from bib_exemplar where CodigoTombo = :t",
                 {{"t", tombo}})
        .toInt();
}

// The first column of the first row as an int, meant for count(*) queries.
int LoanDeskFixture::count(const QString& sql, const Params& params) {
    return m_db->scalar(sql, params).toInt();
}

QStringList LoanDeskFixture::takeShown() {
    QStringList shown;
    for (const ScriptedPrompter::Shown& s : prompts().shown())
        shown << s.title + "|" + s.text;
    prompts().clearShown();
    return shown;
}

} // namespace nuvo::test
