/*
 * Checks LoanDesk, the desk's logic without its window, against the fixture's library. Tests open
 * a desk directly or through openDesk, drive it with setKind, setTerm, loadPatron, cancel and the
 * statement calls, then check its getters, the session's ini values and the prompts shown.
 * Together they cover how open picks the kind, term and receipt copies, how codes and student
 * cards resolve, what a loaded patron's loans, reservations and photo look like, the lock while a
 * patron is loaded, and serving a student imported from the roll.
 */
#include "loan_desk_fixture.h"
#include "patrons/student_import.h"

using namespace nuvo;
using nuvo::test::LoanDeskFixture;

// An empty subclass so these tests report under their own suite name.
class LoanDeskTest : public LoanDeskFixture {};

TEST_F(LoanDeskTest, OpensOnTheStudentKindWithItsFirstTermAndTheRememberedReceiptCopies) {
    struct Case {
        const char* name;
        const char* semRecibo; // nullptr: not set
        const char* nVias;
        int expected;
    };
    // Cases run in order and the ini values they set are never reset, so each case inherits the
    // earlier ones: the second has sem_recibo but still no n_vias. sem_recibo "1" gives 0 copies
    // whatever is remembered, and a remembered 7 is clamped to 2.
    const Case cases[] = {
        {"nothing stored: no receipts", nullptr, nullptr, 0},
        {"receipts, nothing remembered", "0", nullptr, 0},
        {"receipts, two remembered", "0", "2", 2},
        {"no receipts wins over the remembered copies", "1", "2", 0},
        {"at most two copies", "0", "7", 2},
    };
    for (const Case& c : cases) {
        if (c.semRecibo)
            session().setIniValue("config", "sem_recibo", c.semRecibo);
        if (c.nVias)
            session().setIniValue("bib_emp", "n_vias", c.nVias);
        // A fresh desk per case, so open reads the ini values just written.
        LoanDesk desk(session());
        desk.open();
        EXPECT_EQ(desk.receiptCopies(), c.expected) << c.name;
        EXPECT_EQ(desk.kind(), 1) << c.name;
        EXPECT_EQ(desk.term().CodigoPrazo, studentWeek) << c.name;
        EXPECT_TRUE(desk.patronLabel().isEmpty() && desk.copyLabel().isEmpty()) << c.name;
    }

    LoanDesk desk(session());
    desk.open();
    // Three patron kinds, teachers at index 1. Kind 1 has two terms ordered by ordem: term 11
    // (ordem 1) before term 12 (ordem 2).
    ASSERT_EQ(desk.kinds().size(), 3);
    EXPECT_EQ(desk.kinds().at(1).Descricao, "Professor");
    ASSERT_EQ(desk.terms().size(), 2);
    EXPECT_EQ(desk.terms().at(0).CodigoPrazo, studentWeek); // by `ordem`
    EXPECT_EQ(desk.terms().at(1).CodigoPrazo, studentReading);
    // Students enrolled this year, by name.
    ASSERT_EQ(desk.searchList().size(), 2);
    EXPECT_EQ(desk.searchList().at(0).nome, "ANA LUCIA");
    EXPECT_EQ(desk.searchList().at(0).cod_turma, "6A");
    EXPECT_EQ(desk.searchList().at(1).codigo, studentUnfined);
    // The list is read when asked for: a student enrolled after the desk opened is in it.
    m_db->execute("insert into alu (cod_alu, nome, nome_sem_acento, status) values "
                  "(504, 'Ábio', 'ABIO', 1)");
    m_db->execute("insert into matric (cod_matric, cod_alu, ano, cod_turma, status, especial) "
                  "values ('0504', 504, :ano, '7B', 1, 0)",
                  {{"ano", session().school_year}});
    ASSERT_EQ(desk.searchList().size(), 3);
    EXPECT_EQ(desk.searchList().at(0).codigo, 504);

    // close stores the chosen copies as n_vias.
    desk.setReceiptCopies(1);
    EXPECT_TRUE(desk.close());
    EXPECT_EQ(session().iniValue("bib_emp", "n_vias", ""), "1");
}

TEST_F(LoanDeskTest, TheSelectedTermsValuesAreCopiedAndAMissingTermLeavesThem) {
    session().setIniValue("config", "sem_recibo", "0");
    LoanDesk desk(session());
    desk.open();
    // Opening, the remembered copies win over the first term's.
    EXPECT_EQ(desk.receiptCopies(), 0);
    desk.setTerm(studentWeek);
    EXPECT_EQ(desk.receiptCopies(), 1);

    // With no patron loaded setKind succeeds: it switches to the teacher term and its values,
    // takes that term's 2 copies, and lists teachers with their funcao in the cod_turma field.
    EXPECT_TRUE(desk.setKind(2));
    EXPECT_EQ(desk.term().CodigoPrazo, teacherTerm);
    EXPECT_EQ(desk.term().prazo, 15);
    EXPECT_EQ(desk.term().LimiteEmp, 5);
    EXPECT_DOUBLE_EQ(desk.term().MultaDia, 0.5);
    EXPECT_EQ(desk.receiptCopies(), 2);
    ASSERT_EQ(desk.searchList().size(), 1);
    EXPECT_EQ(desk.searchList().at(0).nome, "PROFESSORA HELENA");
    EXPECT_EQ(desk.searchList().at(0).cod_turma, "PORTUGUES");

    desk.setKind(3);
    EXPECT_EQ(desk.term().CodigoPrazo, staffTerm);
    EXPECT_EQ(desk.searchList().at(0).codigo, staff);

    // A kind without a patron table keeps the list it had.
    m_db->execute("insert into BIB_TipoUsuario (CodigoTipoUsuario, Descricao) values (4, 'Outro')");
    desk.setKind(4);
    EXPECT_EQ(desk.searchList().at(0).codigo, staff);

    // Term 12 gives prazo 0, LimiteEmp 5 and 0 copies; an unknown term number such as 999 leaves
    // the current term's values in place.
    desk.setKind(1);
    desk.setTerm(studentReading);
    EXPECT_EQ(desk.term().prazo, 0);
    EXPECT_EQ(desk.term().LimiteEmp, 5);
    EXPECT_EQ(desk.receiptCopies(), 0);
    desk.setTerm(999);
    EXPECT_EQ(desk.term().CodigoPrazo, studentReading);
    EXPECT_EQ(desk.term().LimiteEmp, 5);
}

TEST_F(LoanDeskTest, LoadsThePatronByCodeOrStudentCard) {
    struct Case {
        const char* name;
        int kind;
        const char* typed;
        PatronLoad expected;
        const char* label;
        const char* codeAfter;
        bool finesApply;
    };
    // A card number loads the student and rewrites the code box to the student's code. A code is
    // looked up only in the selected kind's table, so 501 under the teacher kind is not found.
    // finesApply stays true unless a loaded student's grade has AplicaMulta 0, and an empty box is
    // ignored without a message.
    const Case cases[] = {
        {"student by code", 1, "501", PatronLoad::Loaded, "ANA LÚCIA - 6A", "501", true},
        {"student by card", 1, "900501", PatronLoad::Loaded, "ANA LÚCIA - 6A", "501", true},
        {"student whose grade has no fines", 1, "502", PatronLoad::Loaded, "BRUNO - 7B", "502",
         false},
        {"student enrolled last year only", 1, "503", PatronLoad::NotFound, "", "503", true},
        {"teacher", 2, "20", PatronLoad::Loaded, "PROFESSORA HELENA", "20", true},
        {"staff", 3, "30", PatronLoad::Loaded, "JOSE DA PORTARIA", "30", true},
        {"a student's code under the teacher kind", 2, "501", PatronLoad::NotFound, "", "501",
         true},
        {"empty box", 1, "", PatronLoad::Ignored, "", "", true},
    };
    for (const Case& c : cases) {
        // Clearing the prompter first keeps one case's messages out of the next case's check.
        prompts().clearShown();
        auto desk = openDesk(c.kind);
        EXPECT_EQ(desk->loadPatron(c.typed), c.expected) << c.name;
        EXPECT_EQ(desk->patronLabel(), QString(c.label)) << c.name;
        EXPECT_EQ(desk->codeText(), QString(c.codeAfter)) << c.name;
        EXPECT_EQ(desk->finesApply(), c.finesApply) << c.name;
        EXPECT_EQ(desk->patronLoaded(), c.expected == PatronLoad::Loaded) << c.name;
        if (c.expected == PatronLoad::NotFound)
            EXPECT_EQ(takeShown(), QStringList{"Nuvo|Código de Usuário não localizado na base de "
                                               "dados!"})
                << c.name;
        else
            EXPECT_TRUE(takeShown().isEmpty()) << c.name;
    }
}

TEST_F(LoanDeskTest, ALoadedPatronShowsOpenLoansWithDaysLateReservationsAndPhoto) {
    // Friday 8 March to Wednesday 13 March: Friday, Monday and Tuesday are late.
    const int late = lend(1001, 1, studentFined, {2024, 3, 1}, {2024, 3, 8}, studentWeek);
    // A nonzero local marks this loan as consultaLocal in the desk's list.
    const int onTime = lend(1011, 1, studentFined, {2024, 3, 11}, {2024, 3, 18}, studentWeek, 1);
    // Code 501 under kind 2 is not this student: only loans matching both kind and code are
    // listed, hence two rows below.
    lend(1021, 2, studentFined, {2024, 3, 11}, {2024, 3, 18}); // the same number as a teacher
    reserve(1031, 1, studentFined, QDateTime({2024, 3, 10}, {9, 30}));
    // A school row with fotos_db 1 lets the desk return the stored photo bytes.
    m_db->execute("insert into esc (cod_esc, fotos_db) values (1, 1)");

    auto desk = openDesk(1, studentFined);
    ASSERT_EQ(desk->currentLoans().size(), 2);
    const CurrentLoanRow& first = desk->currentLoans().at(0);
    EXPECT_EQ(first.CodigoRetirada, late);
    EXPECT_EQ(first.CodigoTombo, 1001);
    EXPECT_EQ(first.Titulo, "DOM CASMURRO");
    EXPECT_EQ(first.DataEmprestimo, QDate(2024, 3, 1));
    EXPECT_EQ(first.DataPrevista, QDate(2024, 3, 8));
    EXPECT_EQ(first.DiasDeAtraso, 3);
    EXPECT_EQ(first.Local, "BC");
    EXPECT_FALSE(first.renov || first.devol || first.consultaLocal);
    EXPECT_EQ(desk->currentLoans().at(1).CodigoRetirada, onTime);
    EXPECT_EQ(desk->currentLoans().at(1).DiasDeAtraso, 0);
    EXPECT_TRUE(desk->currentLoans().at(1).consultaLocal);

    ASSERT_EQ(desk->reservations().size(), 1);
    EXPECT_TRUE(desk->reservationsVisible());
    EXPECT_EQ(desk->reservations().at(0).CodigoTombo, 1031);
    EXPECT_EQ(desk->reservations().at(0).titulo, "MEMORIAS POSTUMAS");
    EXPECT_EQ(desk->reservations().at(0).status, "Disponivel");
    EXPECT_EQ(desk->photo(), QByteArray("\xFF\xD8\xFF\xE0 jpeg"));

    // A student's certificate days are taken off, and the operator is told.
    m_db->execute("insert into Atestado (cod_alu, data_inicial, data_final, EF) values "
                  "(502, :a, :b, 0)",
                  {{"a", QDate(2024, 3, 8)}, {"b", QDate(2024, 3, 11)}});
    // Due the same day as the late loan above, but the certificate covers two of those three late
    // days, leaving 1.
    lend(1041, 1, studentUnfined, {2024, 3, 1}, {2024, 3, 8}, studentWeek);
    // Drained so the check below sees only what loading student 502 shows.
    takeShown();
    auto other = openDesk(1, studentUnfined);
    ASSERT_EQ(other->currentLoans().size(), 1);
    EXPECT_EQ(other->currentLoans().at(0).DiasDeAtraso, 1);
    EXPECT_EQ(takeShown(), QStringList{"Nuvo|Encontrei dias em atestado e descontei"});
    // Student 502 has no reservations, so the panel is not visible.
    EXPECT_FALSE(other->reservationsVisible());
    EXPECT_TRUE(other->photo().isEmpty()); // no photo stored
}

TEST_F(LoanDeskTest, NoPhotoUnlessTheSchoolKeepsPhotosInTheDatabase) {
    // Student 501 has photo bytes, but no esc row enables database photos in this test.
    auto desk = openDesk(1, studentFined);
    EXPECT_TRUE(desk->photo().isEmpty());
}

TEST_F(LoanDeskTest, APatronStaysLoadedUntilTheVisitEndsAndTheDeskCannotCloseMeanwhile) {
    lend(1001, 2, teacher, {2024, 3, 11}, {2024, 3, 26}, teacherTerm);
    auto desk = openDesk(2, teacher);
    // The kind and code boxes are disabled while a patron is loaded.
    EXPECT_FALSE(desk->setKind(1));
    EXPECT_EQ(desk->loadPatron("30"), PatronLoad::Ignored);
    EXPECT_EQ(desk->patronLabel(), "PROFESSORA HELENA");
    EXPECT_FALSE(desk->close());

    // cancel ends the visit: the patron is unloaded, the code box cleared, and close succeeds.
    desk->cancel();
    EXPECT_FALSE(desk->patronLoaded());
    EXPECT_TRUE(desk->codeText().isEmpty());
    EXPECT_TRUE(desk->close());
}

TEST_F(LoanDeskTest, StatementsOfThePatronAndOfTheLastCopy) {
    QList<int> copies;
    QStringList patrons;
    auto desk = openDesk(2);
    // The hooks stand in for opening the statement windows and record what they receive.
    desk->hooks.openCopyStatement = [&](int tombo) { copies << tombo; };
    desk->hooks.openPatronStatement = [&](const QString& label, int code, int kind) {
        patrons << QString("%1 %2 %3").arg(label).arg(code).arg(kind);
    };
    // With no patron loaded only a message is shown and no hook is called.
    desk->patronStatement();
    EXPECT_EQ(takeShown(), QStringList{"Nuvo|selecione um usuário"});
    desk->loadPatron("20");
    desk->patronStatement();
    EXPECT_EQ(patrons, QStringList{"PROFESSORA HELENA 20 2"});
    // copyStatement acts on the last copy entered, here 1011.
    desk->addCopy("1011");
    desk->copyStatement();
    EXPECT_EQ(copies, QList<int>{1011});
}

// A student imported from the school's roll is served at once: loaded by code and listed by
// name in the search list, without being saved by hand first.
TEST_F(LoanDeskTest, AStudentImportedFromTheRollIsServedAtOnce) {
    // One roll line holding code, name and class separated by semicolons.
    const RollImportResult imported = StudentImport(session()).run({"601;ZÉLIA GATTAI;6A"});
    ASSERT_FALSE(imported.error);
    auto desk = openDesk(1);
    EXPECT_EQ(desk->loadPatron("601"), PatronLoad::Loaded);
    bool listed = false;
    // The imported student must appear with code 601 and class 6A.
    for (const PatronEntry& entry : desk->searchList())
        listed = listed || (entry.codigo == 601 && entry.cod_turma == "6A");
    EXPECT_TRUE(listed);
}
