#include "catalogue/copies.h"
#include "catalogue/copy_history.h"
#include "catalogue/copy_numbering.h"
#include "support/session_fixture.h"

#include <QSet>
#include <thread>

using namespace nuvo;

namespace {

const QDate today(2024, 3, 11);

// Titles of the fixture: two books and a magazine (a periodical).
constexpr int book = 1;
constexpr int magazine = 2;
constexpr int otherBook = 3;

} // namespace

class CopiesTest : public nuvo::test::SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        session().clock.pin(today);
        m_db->execute("insert into bib_tipotitulo (CodigoTipoTitulo, Descricao, periodico) values "
                      "(1, 'LIVRO', 0), (2, 'REVISTA', 1)");
        m_db->execute("insert into bib_localizacao (CodigoLocalizacao, Descricao, Sigla) values "
                      "(1, 'ACERVO GERAL', 'AG'), (2, 'REFERÊNCIA', 'REF')");
        m_db->execute("insert into bib_origem (CodigoOrigem, Descricao) values (1, 'COMPRA'), "
                      "(2, 'DOAÇÃO')");
        m_db->execute("insert into bib_titulo (CodigoTitulo, NumeroTitulo, CodigoTipoTitulo, "
                      "Titulo) values (1, 1, 1, 'DOM CASMURRO'), (2, 2, 2, 'REVISTA CIÊNCIA'), "
                      "(3, 3, 1, 'IRACEMA')");
        m_db->execute("insert into usuarios (nome, login) values ('MARIA DA SILVA', 'MARIA')");
        session().operator_code =
            m_db->scalar("select cod_user from usuarios where login = 'MARIA'").toInt();
    }

    Copies copies() { return Copies(session()); }
    CopyHistory history() { return CopyHistory(session()); }

    // A new copy of the title with every box the checks ask for filled in.
    CopyRecord filledCopy(int titulo) {
        CopyRecord copy = copies().newCopy(titulo);
        copy.CodigoOrigem = 1;
        copy.TipoEmprestimo = 1;
        return copy;
    }
    // Saves a new copy of the title; returns its accession number and copy number.
    std::pair<int, int> addCopy(int titulo) {
        CopyRecord copy = filledCopy(titulo);
        EXPECT_TRUE(copies().save(copy).saved);
        return {copy.CodigoTombo, copy.CodigoExemplar};
    }
    // A copy stored by another program, with numbers of its own.
    void importCopy(int tombo, int titulo, int exemplar, int status = 1) {
        m_db->execute("insert into bib_exemplar (CodigoTombo, CodigoTitulo, CodigoExemplar, "
                      "DataRegistro, CodigoLocalizacao, CodigoOrigem, TipoEmprestimo, "
                      "CodigoSituacaoExemplar) values (:t, :ti, :e, :d, 1, 1, 1, :s)",
                      {{"t", tombo},
                       {"ti", titulo},
                       {"e", exemplar},
                       {"d", QDate(2024, 1, 2)},
                       {"s", status}});
    }
    int count(const QString& sql, const Params& params = {}) {
        return m_db->scalar(sql, params).toInt();
    }
    int status(int tombo) {
        return count("select CodigoSituacaoExemplar from bib_exemplar where CodigoTombo = :t",
                     {{"t", tombo}});
    }
};

// Ordinary copies are numbered from 1 and periodicals from 100000, each range from its own
// highest number, whatever the other range holds; copy numbers go on from the title's highest.
TEST_F(CopiesTest, EachAccessionRangeContinuesFromItsOwnHighestNumber) {
    using Numbers = std::pair<int, int>;
    EXPECT_EQ(addCopy(book), Numbers(1, 1));
    EXPECT_EQ(addCopy(magazine), Numbers(100000, 1));
    EXPECT_EQ(addCopy(magazine), Numbers(100001, 2));
    EXPECT_EQ(addCopy(otherBook), Numbers(2, 1));
    EXPECT_EQ(addCopy(book), Numbers(3, 2));

    // A copy another program numbered 40 moves the ordinary range on past it.
    importCopy(40, otherBook, 7);
    EXPECT_EQ(addCopy(book), Numbers(41, 3));
    EXPECT_EQ(addCopy(otherBook), Numbers(42, 8));
    EXPECT_EQ(addCopy(magazine), Numbers(100002, 3));

    // Gaps are not refilled; the highest numbers are, once their copy is deleted.
    m_db->execute("delete from bib_exemplar where CodigoTombo = 3");
    EXPECT_EQ(addCopy(book), Numbers(43, 4));
    m_db->execute("delete from bib_exemplar where CodigoTombo = 43");
    EXPECT_EQ(addCopy(book), Numbers(43, 4));

    EXPECT_TRUE(prompts().shown().isEmpty());
    const auto stored = copies().read(1);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->CodigoTitulo, book);
    EXPECT_EQ(stored->CodigoSituacaoExemplar, 1);
    EXPECT_EQ(stored->DataRegistro, today);
    EXPECT_EQ(stored->CodigoLocalizacao, 1);
}

// The ordinary range never runs into the periodical one: the copy is refused and nothing is
// stored, while periodicals are still numbered.
TEST_F(CopiesTest, TheOrdinaryRangeStopsBelowThePeriodicalRange) {
    importCopy(99999, book, 1);
    CopyRecord copy = filledCopy(otherBook);
    const CopySaveOutcome outcome = copies().save(copy);
    EXPECT_FALSE(outcome.saved);
    EXPECT_FALSE(outcome.focus);
    EXPECT_EQ(copy.CodigoTombo, 0);
    EXPECT_EQ(prompts().shownTexts(),
              QStringList{"Numeração de Registro (Tombo) esgotada!\rOs exemplares comuns vão até "
                          "99999; os números a partir de 100000 são dos periódicos."});
    EXPECT_EQ(copies().replicate(99999), std::nullopt);
    EXPECT_EQ(prompts().shown().size(), 2);
    EXPECT_EQ(count("select count(*) from bib_exemplar"), 1);

    EXPECT_EQ(addCopy(magazine), std::make_pair(100000, 1));
}

// Two workstations adding copies of the same titles at the same moment store every copy, with
// no accession number or copy number given twice.
TEST_F(CopiesTest, DesksAddingCopiesAtTheSameMomentNeverShareANumber) {
    constexpr int perDesk = 12;
    QStringList errors[2];
    QList<std::pair<int, int>> added[2];
    auto desk = [&](int d) {
        Database db(QStringLiteral("COPIES_DESK_%1").arg(d));
        QString error;
        if (!db.open(m_settings, &error)) {
            errors[d] << error;
            return;
        }
        nuvo::test::ScriptedPrompter prompter;
        Copies desk(db, prompter, session().clock);
        for (int i = 0; i < perDesk; ++i) {
            CopyRecord copy = desk.newCopy(i % 2 == 0 ? book : otherBook);
            copy.CodigoOrigem = 1;
            copy.TipoEmprestimo = 1;
            try {
                if (desk.save(copy).saved)
                    added[d] << std::make_pair(copy.CodigoTitulo, copy.CodigoTombo);
            } catch (const DatabaseError& e) {
                errors[d] << e.text();
            }
        }
        errors[d] << prompter.shownTexts();
        db.close();
    };
    std::thread first(desk, 0);
    std::thread second(desk, 1);
    first.join();
    second.join();

    EXPECT_TRUE(errors[0].isEmpty()) << errors[0].join('\n').toStdString();
    EXPECT_TRUE(errors[1].isEmpty()) << errors[1].join('\n').toStdString();
    EXPECT_EQ(added[0].size() + added[1].size(), 2 * perDesk);
    EXPECT_EQ(count("select count(*) from bib_exemplar"), 2 * perDesk);
    EXPECT_EQ(count("select count(distinct CodigoTombo) from bib_exemplar"), 2 * perDesk);
    EXPECT_EQ(count("select max(CodigoTombo) from bib_exemplar"), 2 * perDesk);
    for (int titulo : {book, otherBook}) {
        EXPECT_EQ(count("select count(distinct CodigoExemplar) from bib_exemplar where "
                        "CodigoTitulo = :t",
                        {{"t", titulo}}),
                  perDesk);
        EXPECT_EQ(count("select max(CodigoExemplar) from bib_exemplar where CodigoTitulo = :t",
                        {{"t", titulo}}),
                  perDesk);
    }
}

// On the shared server another desk may store the very accession number this desk has just
// drawn: the copy is stored with the next number of its range instead of failing.
TEST_F(CopiesTest, AnAccessionNumberTakenAfterItWasDrawnIsDrawnAgain) {
    if (nuvo::test::backendUnderTest() == Backend::SQLite)
        GTEST_SKIP() << "other desks cannot write between a draw and its insert here";
    addCopy(magazine);
    // Another periodical: the other desk must not wait for this desk's hold on its title.
    m_db->execute("insert into bib_titulo (CodigoTitulo, NumeroTitulo, CodigoTipoTitulo, Titulo) "
                  "values (4, 4, 2, 'JORNAL DA ESCOLA')");
    auto other = openOtherWorkstation();
    nuvo::test::ScriptedPrompter otherPrompter;
    Copies otherDesk(*other, otherPrompter, session().clock);
    CopyRecord theirs = otherDesk.newCopy(4);
    theirs.CodigoOrigem = 1;
    theirs.TipoEmprestimo = 1;

    // Commands of this desk's save: begin, hold the title, read its type, savepoint, draw the
    // accession number, read the copy number, insert. The other desk stores its copy just before
    // this desk reads the copy number, once its accession number is drawn.
    int commands = 0;
    int collisions = 0;
    session().BASE.setBeforeCommand([&] {
        if (++commands == 6) {
            EXPECT_TRUE(otherDesk.save(theirs).saved);
        }
    });
    session().BASE.setOnError([&](const DatabaseError& e) { collisions += e.isUniqueViolation(); });
    CopyRecord mine = filledCopy(magazine);
    EXPECT_TRUE(copies().save(mine).saved);
    session().BASE.setBeforeCommand({});
    session().BASE.setOnError({});

    EXPECT_EQ(collisions, 1);
    EXPECT_EQ(theirs.CodigoTombo, 100001);
    EXPECT_EQ(mine.CodigoTombo, 100002);
    EXPECT_EQ(theirs.CodigoExemplar, 1);
    EXPECT_EQ(mine.CodigoExemplar, 2);
    EXPECT_TRUE(prompts().shown().isEmpty());
    EXPECT_TRUE(otherPrompter.shown().isEmpty());
}

// The checks before a save, in their order: each shows its message, names the box to focus and
// stores nothing.
TEST_F(CopiesTest, EveryCheckRefusesTheSaveWithItsMessage) {
    const struct {
        const char* name;
        std::function<void(CopyRecord&)> change;
        const char* message;
        CopyField focus;
    } cases[] = {
        {"no date", [](CopyRecord& c) { c.DataRegistro = {}; }, "Data do Registro Inválida!",
         CopyField::DataRegistro},
        {"no location", [](CopyRecord& c) { c.CodigoLocalizacao.reset(); },
         "Localização do Exemplar Inválida!", CopyField::CodigoLocalizacao},
        {"no origin", [](CopyRecord& c) { c.CodigoOrigem.reset(); }, "Origem do Exemplar Inválida!",
         CopyField::CodigoOrigem},
        {"no loan type", [](CopyRecord& c) { c.TipoEmprestimo.reset(); },
         "Tipo de Empréstimo para o Exemplar Inválido!", CopyField::TipoEmprestimo},
        {"nothing but the title",
         [](CopyRecord& c) {
             c.DataRegistro = {};
             c.CodigoLocalizacao.reset();
             c.CodigoOrigem.reset();
             c.TipoEmprestimo.reset();
         },
         "Data do Registro Inválida!", CopyField::DataRegistro},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        prompts().clearShown();
        CopyRecord copy = filledCopy(book);
        c.change(copy);
        const CopySaveOutcome outcome = copies().save(copy);
        EXPECT_FALSE(outcome.saved);
        EXPECT_EQ(outcome.focus, c.focus);
        EXPECT_EQ(prompts().shownTexts(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(count("select count(*) from bib_exemplar"), 0);
    }

    // A new copy comes registered today at location 1, so only its origin is missing.
    prompts().clearShown();
    CopyRecord fresh = copies().newCopy(book);
    fresh.TipoEmprestimo = 1;
    EXPECT_EQ(copies().save(fresh).focus, CopyField::CodigoOrigem);
    EXPECT_EQ(prompts().shownTexts(), QStringList{"Origem do Exemplar Inválida!"});

    // A stored copy whose box is cleared is refused the same way and keeps its stored values.
    prompts().clearShown();
    importCopy(5, book, 1);
    CopyRecord stored = *copies().read(5);
    stored.TipoEmprestimo.reset();
    EXPECT_EQ(copies().save(stored).focus, CopyField::TipoEmprestimo);
    EXPECT_EQ(count("select TipoEmprestimo from bib_exemplar where CodigoTombo = 5"), 1);

    // Copies are added to stored titles only.
    prompts().clearShown();
    CopyRecord orphan = filledCopy(77);
    EXPECT_FALSE(copies().save(orphan).saved);
    EXPECT_EQ(prompts().shownTexts(),
              QStringList{"Título não encontrado!\rGrave o Título antes de incluir Exemplares."});
    EXPECT_EQ(count("select count(*) from bib_exemplar"), 1);
}

// Every box of the copy page is stored and read back, the additional-material marks included;
// a stored copy keeps the status the loan desk gave it meanwhile.
TEST_F(CopiesTest, SavingAStoredCopyKeepsItsStatusAndTheAdditionalMaterialMarks) {
    importCopy(10, book, 1);
    CopyRecord copy = filledCopy(book);
    copy.Descricao = "CAIXA COM DVD";
    copy.ISSN_ISBN = "978-85-359-0277-1";
    copy.DataRegistro = QDate(2023, 2, 1);
    copy.CodigoLocalizacao = 2;
    copy.CodigoOrigem = 2;
    copy.TipoEmprestimo = 2;
    copy.Volume = "2";
    copy.Paginacao = "250 p.";
    copy.Moeda = "R$";
    copy.ValorPago = 49.9;
    copy.Fornecedor = "LIVRARIA CENTRAL";
    copy.Observacao = "ACOMPANHA ENCARTE";
    copy.madic = true;
    copy.madic_CodigoTombo = 10;
    copy.madic_tipo = 2;
    copy.madic_obs = "DVD DO FILME";
    ASSERT_TRUE(copies().save(copy).saved);

    const auto check = [&](const CopyRecord& stored) {
        EXPECT_EQ(stored.Descricao, copy.Descricao);
        EXPECT_EQ(stored.ISSN_ISBN, copy.ISSN_ISBN);
        EXPECT_EQ(stored.DataRegistro, copy.DataRegistro);
        EXPECT_EQ(stored.CodigoLocalizacao, copy.CodigoLocalizacao);
        EXPECT_EQ(stored.CodigoOrigem, copy.CodigoOrigem);
        EXPECT_EQ(stored.TipoEmprestimo, copy.TipoEmprestimo);
        EXPECT_EQ(stored.Volume, copy.Volume);
        EXPECT_EQ(stored.Paginacao, copy.Paginacao);
        EXPECT_EQ(stored.Moeda, copy.Moeda);
        EXPECT_DOUBLE_EQ(stored.ValorPago.value_or(0), 49.9);
        EXPECT_EQ(stored.Fornecedor, copy.Fornecedor);
        EXPECT_EQ(stored.Observacao, copy.Observacao);
        EXPECT_EQ(stored.madic, copy.madic);
        EXPECT_EQ(stored.madic_CodigoTombo, copy.madic_CodigoTombo);
        EXPECT_EQ(stored.madic_tipo, copy.madic_tipo);
        EXPECT_EQ(stored.madic_obs, copy.madic_obs);
    };
    check(*copies().read(copy.CodigoTombo));

    // The loan desk lends the copy while it is open on the copy page; the page's save changes
    // what was typed and leaves the loan's status alone.
    m_db->execute("update bib_exemplar set CodigoSituacaoExemplar = 2 where CodigoTombo = :t",
                  {{"t", copy.CodigoTombo}});
    copy.madic = false;
    copy.madic_CodigoTombo.reset();
    copy.ValorPago = 0.0;
    ASSERT_TRUE(copies().save(copy).saved);
    const CopyRecord stored = *copies().read(copy.CodigoTombo);
    EXPECT_EQ(stored.CodigoSituacaoExemplar, 2);
    EXPECT_EQ(stored.situacao, "Emprestado");
    EXPECT_FALSE(stored.madic);
    EXPECT_FALSE(stored.madic_CodigoTombo);
    EXPECT_EQ(stored.madic_obs, "DVD DO FILME");
    EXPECT_EQ(stored.ValorPago, 0.0);

    // Another desk deleted the copy meanwhile: the save says so instead of claiming success.
    m_db->execute("delete from bib_exemplar where CodigoTombo = :t", {{"t", copy.CodigoTombo}});
    prompts().clearShown();
    EXPECT_FALSE(copies().save(copy).saved);
    EXPECT_EQ(
        prompts().shownTexts(),
        QStringList{"Exemplar não encontrado!\rEle pode ter sido excluído em outra estação."});
    EXPECT_EQ(count("select count(*) from bib_exemplar"), 1);
    EXPECT_TRUE(prompts().shown().size() == 1);
}

// A copy given another number takes its history and subjects along, and a number another copy of
// the title already has is refused.
TEST_F(CopiesTest, RenumberingACopyKeepsItsHistoryAndRefusesANumberInUse) {
    importCopy(10, book, 1);
    importCopy(11, book, 2);
    m_db->execute("insert into bib_assunto (CodigoAssunto, Descricao, DescricaoFiltrada) values "
                  "(1, 'ECONOMIA', 'ECONOMIA')");
    m_db->execute("insert into bib_exemplarassunto (CodigoTitulo, CodigoExemplar, CodigoAssunto) "
                  "values (1, 1, 1)");
    CopyHistoryEntry entry;
    entry.Data = today;
    entry.CodigoSituacaoExemplar = 4;
    ASSERT_TRUE(history().save(10, entry));

    CopyRecord copy = *copies().read(10);
    copy.CodigoExemplar = 2;
    EXPECT_EQ(copies().save(copy).focus, CopyField::CodigoExemplar);
    EXPECT_EQ(prompts().shownTexts(), QStringList{"Nº Exemplar já existe neste Título!"});
    EXPECT_EQ(count("select CodigoExemplar from bib_exemplar where CodigoTombo = 10"), 1);

    copy.CodigoExemplar = 5;
    ASSERT_TRUE(copies().save(copy).saved);
    EXPECT_EQ(count("select CodigoExemplar from bib_exemplar where CodigoTombo = 10"), 5);
    EXPECT_EQ(history().entries(book, 5).size(), 1);
    EXPECT_TRUE(history().entries(book, 1).isEmpty());
    EXPECT_EQ(count("select CodigoExemplar from bib_exemplarassunto"), 5);
}

// Replicating gives the next numbers of the copy's own range, today's date and status 1, and
// keeps what describes the copy; the additional-material marks and subjects stay behind.
TEST_F(CopiesTest, ReplicationAddsACopyLikeTheStoredOne) {
    const struct {
        int titulo;
        int source;
        int expectedTombo;
    } cases[] = {{book, 7, 8}, {magazine, 100003, 100004}};
    importCopy(100003, magazine, 4);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.titulo);
        if (c.titulo == book)
            importCopy(7, book, 3, 2);
        m_db->execute(
            "update bib_exemplar set Descricao = 'EXEMPLAR ORIGINAL', ISSN_ISBN = '0034-7000', "
            "DataRegistro = '2020-05-04 00:00:00', CodigoLocalizacao = 2, CodigoOrigem = 2, "
            "TipoEmprestimo = 3, CodigoSituacaoExemplar = 2, Volume = '3', Paginacao = '120 p.', "
            "Moeda = 'R$', ValorPago = 12.5, Fornecedor = 'DISTRIBUIDORA', Observacao = 'CAPA "
            "DURA', madic = 1, madic_CodigoTombo = 1, madic_tipo = 2, madic_obs = 'CD' "
            "where CodigoTombo = :t",
            {{"t", c.source}});
        m_db->execute("insert into bib_exemplarassunto (CodigoTitulo, CodigoExemplar, "
                      "CodigoAssunto) select CodigoTitulo, CodigoExemplar, 1 from bib_exemplar "
                      "where CodigoTombo = :t",
                      {{"t", c.source}});

        const std::optional<int> added = copies().replicate(c.source);
        ASSERT_EQ(added, c.expectedTombo);
        EXPECT_TRUE(prompts().shown().isEmpty());
        const CopyRecord source = *copies().read(c.source);
        const CopyRecord copy = *copies().read(*added);
        EXPECT_EQ(copy.CodigoTitulo, c.titulo);
        EXPECT_EQ(copy.CodigoExemplar, source.CodigoExemplar + 1);
        EXPECT_EQ(copy.DataRegistro, today);
        EXPECT_EQ(copy.CodigoSituacaoExemplar, 1);
        EXPECT_EQ(copy.Descricao, source.Descricao);
        EXPECT_EQ(copy.ISSN_ISBN, source.ISSN_ISBN);
        EXPECT_EQ(copy.CodigoLocalizacao, 2);
        EXPECT_EQ(copy.CodigoOrigem, 2);
        EXPECT_EQ(copy.TipoEmprestimo, 3);
        EXPECT_EQ(copy.Volume, source.Volume);
        EXPECT_EQ(copy.Paginacao, source.Paginacao);
        EXPECT_EQ(copy.Moeda, source.Moeda);
        EXPECT_EQ(copy.ValorPago, 12.5);
        EXPECT_EQ(copy.Fornecedor, source.Fornecedor);
        EXPECT_EQ(copy.Observacao, source.Observacao);
        EXPECT_FALSE(copy.madic);
        EXPECT_FALSE(copy.madic_CodigoTombo);
        EXPECT_FALSE(copy.madic_tipo);
        EXPECT_TRUE(copy.madic_obs.isEmpty());
        EXPECT_EQ(count("select count(*) from bib_exemplarassunto where CodigoTitulo = :t and "
                        "CodigoExemplar = :e",
                        {{"t", c.titulo}, {"e", copy.CodigoExemplar}}),
                  0);
    }

    // A copy deleted meanwhile adds nothing and says why.
    EXPECT_EQ(copies().replicate(555), std::nullopt);
    EXPECT_EQ(
        prompts().shownTexts(),
        QStringList{"Exemplar não encontrado!\rEle pode ter sido excluído em outra estação."});
    EXPECT_EQ(count("select count(*) from bib_exemplar"), 4);
}

// The grid lists a title's copies by number with their descriptions; a copy with any reservation
// shows the status icon 3 whatever its stored status; the title search can narrow it to one copy
// or to the copies carrying a subject.
TEST_F(CopiesTest, TheCopyGridShowsReservedCopiesAsThreeAndFollowsTheSearch) {
    importCopy(21, magazine, 2, 2);
    importCopy(20, magazine, 1, 1);
    importCopy(22, magazine, 3, 6);
    importCopy(23, magazine, 4, 1);
    m_db->execute("update bib_exemplar set CodigoOrigem = null where CodigoTombo = 23");
    m_db->execute("insert into bib_reserva (CodigoReserva, DataReserva, CodigoTipoUsuario, "
                  "CodigoUsuario, CodigoTombo) values (1, '2024-03-01 10:00:00', 1, 1, 21), "
                  "(2, '2024-03-01 10:00:00', 1, 1, 22)");
    m_db->execute("insert into bib_assunto (CodigoAssunto, Descricao, DescricaoFiltrada) values "
                  "(1, 'ECONOMIA SOLIDÁRIA', 'ECONOMIA SOLIDARIA'), (2, 'SAÚDE', 'SAUDE')");
    m_db->execute("insert into bib_exemplarassunto (CodigoTitulo, CodigoExemplar, CodigoAssunto) "
                  "values (2, 1, 2), (2, 3, 1), (2, 4, 2)");

    const auto listed = [&](const CopyListFilter& filter) {
        QStringList rows;
        for (const ListedCopy& c : copies().copiesOf(magazine, filter))
            rows << QString("%1 #%2 ST%3 %4 %5")
                        .arg(c.copy.CodigoExemplar)
                        .arg(c.copy.CodigoTombo)
                        .arg(c.ST)
                        .arg(c.localizacao, c.origem)
                        .trimmed();
        return rows;
    };
    using Kind = CopyListFilter::Kind;
    EXPECT_EQ(listed({}), (QStringList{"1 #20 ST1 ACERVO GERAL COMPRA",
                                       "2 #21 ST3 ACERVO GERAL "
                                       "COMPRA",
                                       "3 #22 ST3 ACERVO GERAL COMPRA", "4 #23 ST1 ACERVO GERAL"}));
    EXPECT_EQ(listed({Kind::AccessionNumber, 22, {}}),
              QStringList{"3 #22 ST3 ACERVO GERAL COMPRA"});
    EXPECT_EQ(listed({Kind::AccessionNumber, 99, {}}), QStringList{});
    EXPECT_EQ(listed({Kind::PeriodicalSubject, 0, "saúde"}),
              (QStringList{"1 #20 ST1 ACERVO GERAL COMPRA", "4 #23 ST1 ACERVO GERAL"}));
    EXPECT_EQ(listed({Kind::PeriodicalSubject, 0, "solidaria"}),
              QStringList{"3 #22 ST3 ACERVO GERAL COMPRA"});
    EXPECT_TRUE(copies().copiesOf(0).isEmpty());

    const CopyRecord written = copies().copiesOf(magazine).at(2).copy;
    EXPECT_EQ(written.CodigoSituacaoExemplar, 6);
    EXPECT_EQ(written.situacao, "Baixado");
}

// A new history entry is refused on a written-off copy, even one written off by another desk
// after the entry was started; a saved entry gives the copy its status, which the copy's re-read
// shows, and records the operator who saved it.
TEST_F(CopiesTest, TheStatusHistoryRecordsEventsAndRefusesWrittenOffCopies) {
    importCopy(30, book, 1);
    importCopy(31, book, 2, 6);
    importCopy(32, book, 3);

    EXPECT_FALSE(history().mayAdd(31));
    EXPECT_EQ(prompts().shownTexts(), QStringList{"Exemplar já foi Baixado!"});
    CopyHistoryEntry refused;
    refused.Data = today;
    refused.CodigoSituacaoExemplar = 1;
    EXPECT_FALSE(history().save(31, refused));
    EXPECT_EQ(prompts().shown().size(), 2);
    EXPECT_EQ(status(31), 6);

    // What the status lookup offers.
    QStringList recordable;
    for (const CopyStatus& s : history().recordableStatuses())
        recordable << QString("%1 %2").arg(s.CodigoSituacaoExemplar).arg(s.Descricao);
    EXPECT_EQ(recordable,
              (QStringList{"1 Disponivel", "4 Em restauração", "5 Extraviado", "6 Baixado"}));

    prompts().clearShown();
    ASSERT_TRUE(history().mayAdd(30));
    CopyHistoryEntry restoring;
    restoring.Data = QDate(2024, 3, 4);
    restoring.CodigoSituacaoExemplar = 4;
    restoring.Descricao = "ENCADERNAÇÃO";
    ASSERT_TRUE(history().save(30, restoring));
    EXPECT_GT(restoring.CodigoHistorico, 0);
    const CopyRecord reread = *copies().read(30);
    EXPECT_EQ(reread.CodigoSituacaoExemplar, 4);
    EXPECT_EQ(reread.situacao, "Em restauração");

    // A status that is not recorded in the history (on loan) leaves the copy's status alone.
    CopyHistoryEntry note;
    note.Data = today;
    note.CodigoSituacaoExemplar = 2;
    ASSERT_TRUE(history().save(30, note));
    EXPECT_EQ(status(30), 4);

    // Editing an entry rewrites who saved it.
    session().operator_code = 99;
    restoring.Descricao = "ENCADERNAÇÃO NOVA";
    ASSERT_TRUE(history().save(30, restoring));
    const QList<CopyHistoryEntry> entries = history().entries(book, 1);
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries.at(0).Descricao, "ENCADERNAÇÃO NOVA");
    EXPECT_EQ(entries.at(0).CodigoUsuario, 99);
    EXPECT_EQ(entries.at(0).situacao, "Em restauração");
    EXPECT_EQ(entries.at(1).usuario, "MARIA");
    EXPECT_EQ(entries.at(1).Data, today);

    // Another desk writes the copy off between the start of a new entry and its save.
    ASSERT_TRUE(history().mayAdd(32));
    auto other = openOtherWorkstation();
    other->execute("update bib_exemplar set CodigoSituacaoExemplar = 6 where CodigoTombo = 32");
    CopyHistoryEntry late;
    late.Data = today;
    late.CodigoSituacaoExemplar = 5;
    EXPECT_FALSE(history().save(32, late));
    EXPECT_EQ(prompts().shownTexts(), QStringList{"Exemplar já foi Baixado!"});
    EXPECT_TRUE(history().entries(book, 3).isEmpty());
    EXPECT_EQ(status(32), 6);

    // Writing a copy off through its history closes it to further entries.
    CopyHistoryEntry writeOff;
    writeOff.Data = today;
    writeOff.CodigoSituacaoExemplar = 6;
    ASSERT_TRUE(history().save(30, writeOff));
    EXPECT_EQ(status(30), 6);
    prompts().clearShown();
    EXPECT_FALSE(history().mayAdd(30));
    EXPECT_EQ(prompts().shownTexts(), QStringList{"Exemplar já foi Baixado!"});

    // Deleting an entry that did not write the copy off leaves it written off.
    EXPECT_TRUE(history().remove(30, entries.at(0).CodigoHistorico));
    EXPECT_EQ(history().entries(book, 1).size(), 2);
    EXPECT_EQ(status(30), 6);
}

// A copy lent or reserved belongs to the desk: the history starts no entry for it and saves none
// that would change its status, also when the loan came after the entry was started.
TEST_F(CopiesTest, TheHistoryLeavesTheStatusOfALentOrReservedCopyAlone) {
    importCopy(40, book, 1, 2); // lent, as the desk marks it
    importCopy(41, book, 2);    // shown available, with an open loan another program recorded
    importCopy(42, book, 3);    // available and reserved
    importCopy(43, book, 4);
    const QDateTime morning(today, QTime(9, 0));
    for (const auto& [loan, tombo, exemplar] : {std::tuple{1, 40, 1}, {2, 41, 2}})
        m_db->execute("insert into bib_retirada (CodigoRetirada, CodigoTitulo, CodigoExemplar, "
                      "CodigoTombo, CodigoUsuario, CodigoTipoUsuario, DataRetirada) values "
                      "(:r, 1, :e, :t, 5, 1, :d)",
                      {{"r", loan}, {"e", exemplar}, {"t", tombo}, {"d", morning}});
    m_db->execute("insert into bib_reserva (CodigoReserva, DataReserva, CodigoTipoUsuario, "
                  "CodigoUsuario, CodigoTombo, CodigoTitulo) values (1, :d, 1, 6, 42, 1)",
                  {{"d", morning}});
    const QString lent =
        "Exemplar emprestado: sua situação só pode ser alterada depois da devolução.";
    const QString reserved = "Exemplar reservado: sua situação só pode ser alterada depois que "
                             "as reservas forem atendidas ou excluídas.";
    const struct {
        int tombo;
        int recorded;
        QString refusal;
    } cases[] = {{40, 1, lent}, {41, 6, lent}, {42, 6, reserved}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tombo);
        const int before = status(c.tombo);
        prompts().clearShown();
        EXPECT_FALSE(history().mayAdd(c.tombo));
        CopyHistoryEntry entry;
        entry.Data = today;
        entry.CodigoSituacaoExemplar = c.recorded;
        EXPECT_FALSE(history().save(c.tombo, entry));
        EXPECT_EQ(prompts().shownTexts(), (QStringList{c.refusal, c.refusal}));
        EXPECT_EQ(status(c.tombo), before);
    }
    EXPECT_EQ(count("select count(*) from bib_exemplarhistorico"), 0);

    // Lent by another desk between the start of the entry and its save.
    prompts().clearShown();
    ASSERT_TRUE(history().mayAdd(43));
    auto other = openOtherWorkstation();
    other->execute("update bib_exemplar set CodigoSituacaoExemplar = 2 where CodigoTombo = 43");
    other->execute("insert into bib_retirada (CodigoRetirada, CodigoTitulo, CodigoExemplar, "
                   "CodigoTombo, CodigoUsuario, CodigoTipoUsuario, DataRetirada) values "
                   "(3, 1, 4, 43, 5, 1, :d)",
                   {{"d", morning}});
    CopyHistoryEntry lost;
    lost.Data = today;
    lost.CodigoSituacaoExemplar = 5;
    EXPECT_FALSE(history().save(43, lost));
    EXPECT_EQ(prompts().shownTexts(), QStringList{lent});
    EXPECT_EQ(status(43), 2);
    EXPECT_TRUE(history().entries(book, 4).isEmpty());
}

// Deleting the entry that wrote a copy off gives the copy back the status it had before: that of
// its latest entry left, or available when none is left; while another entry writes it off too,
// it stays written off.
TEST_F(CopiesTest, DeletingTheWriteOffGivesTheCopyItsStatusBack) {
    importCopy(50, book, 1);
    importCopy(51, book, 2);
    const auto record = [this](int tombo, int recorded) {
        CopyHistoryEntry entry;
        entry.Data = today;
        entry.CodigoSituacaoExemplar = recorded;
        EXPECT_TRUE(history().save(tombo, entry));
        return entry.CodigoHistorico;
    };
    record(50, 4);
    const int writeOff = record(50, 6);
    EXPECT_EQ(status(50), 6);
    EXPECT_TRUE(history().remove(50, writeOff));
    EXPECT_EQ(status(50), 4);
    EXPECT_FALSE(history().remove(50, writeOff)) << "already gone";
    EXPECT_EQ(status(50), 4);

    const int first = record(51, 6);
    // A second write-off another program filed.
    m_db->execute("insert into bib_exemplarhistorico (codigotitulo, codigoexemplar, Data, "
                  "CodigoSituacaoExemplar) values (1, 2, :d, 6)",
                  {{"d", today}});
    EXPECT_TRUE(history().remove(51, first));
    EXPECT_EQ(status(51), 6);
    EXPECT_TRUE(history().remove(51, history().entries(book, 2).first().CodigoHistorico));
    EXPECT_EQ(status(51), 1);
    EXPECT_TRUE(history().mayAdd(51));
}

// Deleting a copy takes its status history and subjects along, and leaves those of another copy
// of the title alone; a copy lent or reserved is kept, with the reason.
TEST_F(CopiesTest, ADeletedCopyTakesItsHistoryAndSubjectsAlongUnlessLentOrReserved) {
    importCopy(10, book, 1);
    importCopy(11, book, 2);
    for (int exemplar : {1, 2}) {
        m_db->execute("insert into bib_exemplarhistorico (codigotitulo, codigoexemplar, Data, "
                      "CodigoSituacaoExemplar) values (:t, :e, :d, 4)",
                      {{"t", book}, {"e", exemplar}, {"d", today}});
        m_db->execute("insert into bib_exemplarassunto (CodigoTitulo, CodigoExemplar, "
                      "CodigoAssunto) values (:t, :e, 1)",
                      {{"t", book}, {"e", exemplar}});
    }
    const struct {
        const char* busy;
        const char* message;
    } refusals[] = {
        {"insert into bib_retirada (CodigoRetirada, CodigoTitulo, CodigoExemplar, CodigoTombo, "
         "CodigoUsuario, CodigoTipoUsuario, DataRetirada) values (1, 1, 1, 10, 5, 1, :d)",
         "Este exemplar não pode ser excluído: está emprestado."},
        {"insert into bib_reserva (CodigoReserva, DataReserva, CodigoTipoUsuario, CodigoUsuario, "
         "CodigoTombo, CodigoTitulo) values (1, :d, 1, 5, 10, 1)",
         "Este exemplar não pode ser excluído: está reservado."},
    };
    for (const auto& refusal : refusals) {
        SCOPED_TRACE(refusal.message);
        m_db->execute(refusal.busy, {{"d", QDateTime(today, QTime(9, 0))}});
        prompts().clearShown();
        EXPECT_FALSE(copies().remove(10));
        EXPECT_EQ(prompts().shownTexts(), QStringList{refusal.message});
        EXPECT_TRUE(copies().read(10));
        EXPECT_EQ(history().entries(book, 1).size(), 1);
        m_db->execute("delete from bib_retirada");
        m_db->execute("delete from bib_reserva");
    }

    // A loan already returned does not hold the copy.
    m_db->execute("insert into bib_retirada (CodigoRetirada, CodigoTitulo, CodigoExemplar, "
                  "CodigoTombo, CodigoUsuario, CodigoTipoUsuario, DataRetirada, DataDevolucao) "
                  "values (2, 1, 1, 10, 5, 1, :d, :d)",
                  {{"d", QDateTime(today, QTime(9, 0))}});
    prompts().clearShown();
    EXPECT_TRUE(copies().remove(10));
    EXPECT_TRUE(prompts().shown().isEmpty());
    EXPECT_FALSE(copies().read(10));
    EXPECT_TRUE(history().entries(book, 1).isEmpty());
    EXPECT_EQ(count("select count(*) from bib_exemplarassunto where CodigoExemplar = 1"), 0);
    EXPECT_EQ(history().entries(book, 2).size(), 1);
    EXPECT_EQ(count("select count(*) from bib_exemplarassunto where CodigoExemplar = 2"), 1);

    // Deleted meanwhile at another desk: the operator is told, nothing else happens.
    EXPECT_FALSE(copies().remove(10));
    EXPECT_EQ(
        prompts().shownTexts(),
        QStringList{"Exemplar não encontrado!\rEle pode ter sido excluído em outra estação."});
}

// A copy edited here is not written over a change another desk saved since the editing began;
// the loan desk lending it meanwhile is no such change.
TEST_F(CopiesTest, AnEditDoesNotOverwriteWhatAnotherDeskChangedMeanwhile) {
    importCopy(10, book, 1);
    auto other = openOtherWorkstation();
    const std::optional<CopyRecord> asRead = copies().read(10);
    ASSERT_TRUE(asRead);

    other->execute("update bib_exemplar set CodigoSituacaoExemplar = 2 where CodigoTombo = 10");
    CopyRecord edited = *asRead;
    edited.Descricao = "CAPA DURA";
    EXPECT_TRUE(copies().save(edited, asRead).saved);
    EXPECT_EQ(copies().read(10)->Descricao, "CAPA DURA");
    EXPECT_EQ(status(10), 2);

    const std::optional<CopyRecord> second = copies().read(10);
    other->execute("update bib_exemplar set Fornecedor = 'LIVRARIA' where CodigoTombo = 10");
    edited = *second;
    edited.Descricao = "BROCHURA";
    const CopySaveOutcome refused = copies().save(edited, second);
    EXPECT_FALSE(refused.saved);
    EXPECT_TRUE(refused.stale);
    EXPECT_EQ(prompts().lastText(), "Exemplar alterado em outra estação!\rOs dados gravados "
                                    "foram lidos novamente; refaça a alteração.");
    EXPECT_EQ(copies().read(10)->Descricao, "CAPA DURA");
    EXPECT_EQ(copies().read(10)->Fornecedor, "LIVRARIA");

    const std::optional<CopyRecord> third = copies().read(10);
    other->execute("delete from bib_exemplar where CodigoTombo = 10");
    edited = *third;
    const CopySaveOutcome gone = copies().save(edited, third);
    EXPECT_FALSE(gone.saved);
    EXPECT_TRUE(gone.stale);
    EXPECT_EQ(count("select count(*) from bib_exemplar"), 0);
}
