/*
 * Checks reserving copies. This covers the Reservations rules that refuse or store a reservation,
 * the queue that reservationQueue reads in DataReserva order, and deletion logged as event 20. It
 * also covers the slip and e-mail that ReservationNotices::notifyReturned sends for returned
 * copies with a queue, and the two windows that drive all of this. The fixture sets the
 * institution and library names and points the receipt port at a temporary file, so printed slips
 * can be read back as bytes. Prompts are answered in advance through prompts().queueAnswer and
 * read afterwards through takeShown.
 */
#include "loan_desk_fixture.h"
#include "support/find_by_name.h"

#include "circulation/read_only_rows.h"
#include "circulation/receipts/reservation_notices.h"
#include "circulation/reservations.h"
#include "circulation/windows/reservation_dialog.h"
#include "circulation/windows/reservation_queue_dialog.h"
#include "common/cp1252.h"
#include "data/dialect.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using namespace nuvo;
using nuvo::test::LoanDeskFixture;
using nuvo::test::whenShown;
using Result = ReserveOutcome::Result;

namespace {

// The slip's separator line, 44 dashes wide.
const QString rule = QString(44, '-');
// The receipt printer's default control codes.
const QString N = "\x1bP";
const QString B = "\x1b"
                  "E";
const QString b = "\x1b"
                  "F";
const QString CUT = "\x1bw";

} // namespace

// A small library where copy 1001 (DOM CASMURRO) is on loan to BRUNO and queued for by ANA LÚCIA
// and then the teacher; 1011 (IRACEMA) is on loan to BRUNO without a queue.
class ReservationsTest : public LoanDeskFixture {
protected:
    void SetUp() override {
        LoanDeskFixture::SetUp();
        // Stops when the base setup was skipped or failed, so nothing runs on a half-built
        // library.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The names are set in mixed case with accents; the expected slip prints them upper-cased
        // and without accents.
        session().institution_name = "Escola Estadual São José";
        session().library_name = "Biblioteca Central";
        // Sends raw slips to a temporary file that printed() reads back.
        session().setIniValue("config", "recibo_porta", port());
    }

    QString port() const { return tempPath("recibo.txt"); }
    // A missing file reads as empty, so "nothing printed" needs no special handling.
    QByteArray printed() const {
        QFile file(port());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // A reservation as the window stores it, with the copy's title.
    int reserveCopy(int tombo, int kind, int code, const QDateTime& made) {
        // reserve() gives the key. The update fills CodigoTitulo from the copy, so rules that work
        // by title see this reservation.
        const int key = reserve(tombo, kind, code, made);
        m_db->execute("update bib_reserva set CodigoTitulo = (select CodigoTitulo from "
                      "bib_exemplar where CodigoTombo = :t) where CodigoReserva = :k",
                      {{"t", tombo}, {"k", key}});
        return key;
    }
    // 1001 on loan to BRUNO, queued for by ANA LÚCIA (1 March) and the teacher (2 March).
    void queueForDomCasmurro() {
        // BRUNO (studentUnfined) holds 1001. The teacher reserves later but is inserted first, so
        // key order and queue order differ.
        lend(1001, 1, studentUnfined, {2024, 3, 4}, {2024, 3, 20});
        reserveCopy(1001, 2, teacher, {{2024, 3, 2}, {11, 30}});
        reserveCopy(1001, 1, studentFined, {{2024, 3, 1}, {10, 0}});
    }
    QList<int> queueCodes(int tombo) {
        QList<int> codes;
        // Entries arrive in queue order, and only the patron codes are kept.
        for (const ReservationQueueEntry& e : reservationQueue(*m_db, tombo))
            codes << e.CodigoUsuario;
        return codes;
    }
    int reservations() { return count("select count(*) from bib_reserva"); }
    int emails() { return count("select count(*) from job_email"); }
};

TEST_F(ReservationsTest, EveryRefusalStopsBeforeAnythingIsStored) {
    addCopy(1051, senhora, 2, finedShelf, 3);       // never lent
    addCopy(1052, senhora, 3, finedShelf, 2);       // consultation inside the library
    addCopy(1053, senhora, 4, finedShelf, 1, 0, 6); // written off
    lend(1001, 1, studentUnfined, {2024, 3, 4}, {2024, 3, 20});
    lend(1002, 2, teacher, {2024, 3, 4}, {2024, 3, 20});
    lend(1011, 1, studentFined, {2024, 3, 4}, {2024, 3, 20});
    // ANA LÚCIA already waits for the title through its other copy.
    reserveCopy(1002, 1, studentFined, {{2024, 3, 5}, {8, 0}});

    struct Case {
        const char* name;
        int kind;
        const char* code;
        int tombo;
        Result result;
        const char* label;
        const char* shown; // "title|text", or "" for nothing
    };
    // An unknown copy returns no label. The label is filled before the patron is checked, as the
    // no-code case shows. Never-lent and written-off copies return silently, while the local-only
    // and available refusals and every patron refusal show a prompt.
    const Case cases[] = {
        {"no such copy", 1, "502", 9999, Result::CopyNotFound, "", ""},
        {"never lent", 1, "502", 1051, Result::NeverLent, "SENHORA V.1 Disponivel", ""},
        {"consultation only", 1, "502", 1052, Result::LocalOnly, "SENHORA V.1 Disponivel",
         "- CONSULTA LOCAL -|Exemplar Marcado Somente para Consulta Local!"},
        {"available without a queue", 1, "502", 1041, Result::Available, "SENHORA V.1 Disponivel",
         "- DISPONÍVEL -|Exemplar Disponível Para Empréstimo!"},
        {"written off", 1, "502", 1053, Result::OtherStatus, "SENHORA V.1 Baixado", ""},
        {"no code typed", 1, "", 1001, Result::InvalidPatron, "DOM CASMURRO V.1 Emprestado",
         "Nuvo|Usuário Inválido!"},
        {"code of nobody of the kind", 2, "501", 1001, Result::InvalidPatron,
         "DOM CASMURRO V.1 Emprestado", "Nuvo|Usuário Inválido!"},
        {"another copy of the title is reserved", 1, "501", 1001, Result::TitleReserved,
         "DOM CASMURRO V.1 Emprestado", "Nuvo|Título já está reservado para este Usuário!"},
        {"the patron holds the copy", 1, "501", 1011, Result::HeldByPatron,
         "IRACEMA V.1 Emprestado",
         "Nuvo|Reserva não pode ser realizada!\rExemplar emprestado para este Usuário."},
        {"the operator declines", 1, "503", 1001, Result::Declined, "DOM CASMURRO V.1 Emprestado",
         "- RESERVA -|Confirma a Reserva de DOM CASMURRO V.1 ?"},
    };
    const int before = reservations();
    Reservations rules(session());
    for (const Case& c : cases) {
        // Only the declined case reaches the confirmation, so only it gets an answer queued.
        if (c.result == Result::Declined)
            prompts().queueAnswer(false);
        const ReserveOutcome outcome = rules.reserve(c.kind, c.code, c.tombo);
        EXPECT_EQ(outcome.result, c.result) << c.name;
        EXPECT_EQ(outcome.copyLabel, c.label) << c.name;
        // Shown messages are "title|text" joined with '#', so a case that shows nothing compares
        // as "".
        EXPECT_EQ(takeShown().join('#'), c.shown) << c.name;
        // Every refusal leaves the reservation count as it was.
        EXPECT_EQ(reservations(), before) << c.name;
    }
}

TEST_F(ReservationsTest, ReservationsQueueByTheMomentTheyWereMade) {
    lend(1001, 1, studentUnfined, {2024, 3, 4}, {2024, 3, 20});
    Reservations rules(session());
    struct Step {
        int kind;
        int code;
        QDateTime at;
    };
    // Keys follow the order of creation; the queue follows DataReserva.
    const Step steps[] = {{2, teacher, {{2024, 3, 13}, {9, 0}}},
                          {3, staff, {{2024, 3, 13}, {10, 15}}},
                          {1, studentFined, {{2024, 3, 13}, {8, 30}}}};
    int expectedKey = 1;
    for (const Step& s : steps) {
        // The pinned clock gives each reservation its DataReserva.
        session().clock.pin(s.at);
        prompts().queueAnswer(true);
        const ReserveOutcome outcome = rules.reserve(s.kind, QString::number(s.code), 1001);
        ASSERT_EQ(outcome.result, Result::Reserved);
        // Keys run 1, 2, 3 in creation order, while the queue sorts by time: ANA at 8:30, the
        // teacher at 9:00, staff at 10:15.
        EXPECT_EQ(outcome.CodigoReserva, expectedKey++);
        EXPECT_EQ(outcome.copyLabel, "DOM CASMURRO V.1 Emprestado");
    }
    // One confirmation prompt per reservation.
    EXPECT_EQ(takeShown().size(), 3);
    EXPECT_EQ(queueCodes(1001), (QList<int>{studentFined, teacher, staff}));

    // Key 2 is the staff reservation. It stores the clock's moment, no limit date, kind 3 and the
    // copy's title.
    QSqlQuery row = m_db->exec("select DataReserva, DataLimiteReserva, CodigoTipoUsuario, "
                               "CodigoTitulo from bib_reserva where CodigoReserva = 2");
    ASSERT_TRUE(row.next());
    EXPECT_EQ(asDateTime(row.value(0)), QDateTime({2024, 3, 13}, {10, 15}));
    EXPECT_TRUE(row.value(1).isNull());
    EXPECT_EQ(row.value(2).toInt(), 3);
    EXPECT_EQ(row.value(3).toInt(), domCasmurro);
}

TEST_F(ReservationsTest, AnAvailableCopyWithAQueueMayStillBeReserved) {
    // The copy came back and waits for the first patron in line.
    reserveCopy(1001, 1, studentFined, {{2024, 3, 1}, {10, 0}});
    // 1001 is not lent here, only reserved by ANA, so its label says it is available with a
    // reservation.
    prompts().queueAnswer(true);
    // Code 20 is the teacher. The reservation is accepted and joins the queue behind ANA.
    const ReserveOutcome outcome = Reservations(session()).reserve(2, "20", 1001);
    EXPECT_EQ(outcome.result, Result::Reserved);
    EXPECT_EQ(outcome.copyLabel, "DOM CASMURRO V.1 Disponivel (COM RESERVA)");
    EXPECT_EQ(queueCodes(1001), (QList<int>{studentFined, teacher}));
}

TEST_F(ReservationsTest, DeletingAskedAndConfirmedLogsEvent20) {
    queueForDomCasmurro();
    Reservations rules(session());
    // With no selection, it returns false at once and asks nothing.
    EXPECT_FALSE(rules.deleteReservation(std::nullopt));
    EXPECT_TRUE(takeShown().isEmpty()) << "nothing selected, nothing asked";

    const QList<ReservationQueueEntry> queue = reservationQueue(*m_db, 1001);
    ASSERT_EQ(queue.size(), 2);
    prompts().queueAnswer(false);
    // Declining deletes nothing and writes no log row.
    EXPECT_FALSE(rules.deleteReservation(queue.first()));
    EXPECT_EQ(takeShown(), QStringList{"Confirmação|Deseja Realmente Excluir a Reserva?"});
    EXPECT_EQ(reservations(), 2);
    EXPECT_EQ(count("select count(*) from BIB_Log"), 0);

    prompts().queueAnswer(true);
    // Confirming removes ANA's entry, leaving the teacher. It writes one BIB_Log row: event 20,
    // the operator, "REGISTRO: <copy> USUARIO:<code>" with no blank after the last colon, and
    // today's date.
    EXPECT_TRUE(rules.deleteReservation(queue.first()));
    EXPECT_EQ(queueCodes(1001), QList<int>{teacher});
    QSqlQuery log = m_db->exec("select evento, usuario, descricao, data from BIB_Log");
    ASSERT_TRUE(log.next());
    EXPECT_EQ(log.value(0).toInt(), 20);
    EXPECT_EQ(log.value(1).toString(), "MARIA");
    EXPECT_EQ(log.value(2).toString(), "REGISTRO: 1001 USUARIO:501");
    EXPECT_EQ(asDate(log.value(3)), today());
    EXPECT_FALSE(log.next());
}

// Whoever reserved first is told by e-mail when the address on record is a valid one, whatever
// the patron's name.
TEST_F(ReservationsTest, TheQueueSaysWhichPatronsMayBeEmailed) {
    const struct {
        const char* email;
        bool mayBeEmailed;
    } cases[] = {{"bruno@escola.br", true}, {"bruno.escola.br", false}, {"", false}};
    for (const auto& c : cases) {
        // Each case starts from an empty circulation, so only its one reservation is queued.
        clearCirculation();
        m_db->execute("update alu set email = :e where cod_alu = :c",
                      {{"e", c.email}, {"c", studentUnfined}});
        // The teacher holds 1001, so BRUNO may reserve it.
        lend(1001, 2, teacher, {2024, 3, 4}, {2024, 3, 20});
        reserveCopy(1001, 1, studentUnfined, {{2024, 3, 1}, {10, 0}});
        const QList<ReservationQueueEntry> queue = reservationQueue(*m_db, 1001);
        ASSERT_EQ(queue.size(), 1) << c.email;
        EXPECT_EQ(queue.first().nome, "BRUNO") << c.email;
        // Only the address with '@' counts. The dotted one and the empty one do not, and the name
        // plays no part.
        EXPECT_EQ(queue.first().mayBeEmailed, c.mayBeEmailed) << c.email;
    }
}

TEST_F(ReservationsTest, TheSlipListsTheQueueAndTheFirstPatronIsEmailed) {
    queueForDomCasmurro();
    // Mail is switched on, and queued mail takes its unit from param.unidade_app.
    m_db->execute("update bib set google = 1");
    m_db->execute("update param set unidade_app = '7'");

    // 1011 has no queue, so only 1001 prints a slip.
    ReservationNotices::notifyReturned(session(), {1011, 1001});

    // The slip lists the whole queue in order, with each reservation's moment. The header names
    // lose their accents but patron names keep them, and three blank lines come before the cut.
    const QString expected = N + B + "ESCOLA ESTADUAL SAO JOSE" + b + "\r\n" + N + B +
                             "BIBLIOTECA CENTRAL" + b + "\r\n" + N +
                             "MARCACAO DE RESERVA 13/03/2024 09:00:00\r\n" + N + rule + "\r\n" + N +
                             "TITULO: DOM CASMURRO\r\n" + N + "REGISTRO: 1001\r\n" + N + B +
                             "ANA LÚCIA em 01/03/2024 10:00:00\r\n" + b + "\r\n" + N + B +
                             "PROFESSORA HELENA em 02/03/2024 11:30:00\r\n" + b + "\r\n" + N +
                             rule + "\r\n" + "\r\n\r\n\r\n" + CUT + "\r\n";
    // The port receives the text encoded as cp1252.
    EXPECT_EQ(printed(), toCp1252(expected));

    // Only the first in line, ANA, is mailed. The message gives 24 hours counted from the slip's
    // moment.
    QSqlQuery mail = m_db->exec("select unidade, para, assunto, sede, texto_html from job_email");
    ASSERT_TRUE(mail.next());
    EXPECT_EQ(mail.value(0).toString(), "7");
    EXPECT_EQ(mail.value(1).toString(), "ana@escola.br");
    EXPECT_EQ(mail.value(2).toString(), "Aviso de Disponibilidade de Exemplar");
    EXPECT_EQ(mail.value(3).toInt(), 0);
    EXPECT_EQ(mail.value(4).toString(),
              "<font face=verdana size=2>Título:DOM CASMURRO<br>Registro: 1001<br>Data da "
              "Reserva: 01/03/2024 10:00:00<br><br><br><b>Você tem 24hs apartir de 13/03/2024 "
              "09:00:00 para retirá-lo no balcão da biblioteca.</b><hr>");
    EXPECT_FALSE(mail.next());
}

TEST_F(ReservationsTest, WithoutTheEmailConditionsOnlyTheSlipIsPrinted) {
    struct Case {
        const char* name;
        int google;
        int firstCode; // student who reserved first
        const char* email;
    };
    // Mail fails for three reasons here: 503 has no address on record, a dotted address lacks '@',
    // and google set to 0 stops mail even for ANA's valid address.
    const Case cases[] = {{"first patron without an address", 1, 503, nullptr},
                          {"first address without @", 1, studentFined, "ana.escola.br"},
                          {"e-mail switched off", 0, studentFined, nullptr}};
    for (const Case& c : cases) {
        clearCirculation();
        // Removing the port file means each case checks only its own slip.
        QFile::remove(port());
        m_db->execute("update bib set google = :g", {{"g", c.google}});
        // A null email keeps whatever address is already on record.
        if (c.email)
            m_db->execute("update alu set email = :e where cod_alu = :c",
                          {{"e", c.email}, {"c", c.firstCode}});
        lend(1001, 2, teacher, {2024, 3, 4}, {2024, 3, 20});
        reserveCopy(1001, 1, c.firstCode, {{2024, 3, 1}, {10, 0}});
        // The second reservation goes to the other student, so each queue has two patrons and only
        // the first one's address matters.
        reserveCopy(1001, 1, c.firstCode == studentFined ? studentUnfined : studentFined,
                    {{2024, 3, 2}, {10, 0}});
        ReservationNotices::notifyReturned(session(), {1001});
        EXPECT_TRUE(printed().contains("REGISTRO: 1001")) << c.name;
        EXPECT_EQ(emails(), 0) << c.name;
    }
}

// A slip the printer cannot take is named by copy and title, so that the desk still sets the copy
// aside; the patron is still e-mailed and the other copies still get theirs.
TEST_F(ReservationsTest, ASlipThatCannotBePrintedIsReportedAndTheNoticesGoOn) {
    queueForDomCasmurro();
    lend(1011, 1, studentUnfined, {2024, 3, 4}, {2024, 3, 20});
    reserveCopy(1011, 2, teacher, {{2024, 3, 3}, {9, 0}});
    m_db->execute("update bib set google = 1");
    const struct {
        const char* name;
        QString port;
        const char* cut;
    } cases[] = {
        {"a port that cannot be written", tempPath("no-such-folder/recibo.txt"), "#27#119"},
        {"control codes that do not decode", port(), "#27#X"}};
    // Two ways a slip fails: a port in a folder that does not exist, and a cut setting that does
    // not decode on a port that works.
    for (const auto& c : cases) {
        m_db->execute("delete from job_email");
        // Clearing first keeps the count to this case's messages.
        prompts().clearShown();
        session().setIniValue("config", "recibo_porta", c.port);
        session().setIniValue("config", "recibo_corte", c.cut);
        ReservationNotices::notifyReturned(session(), {1001, 1011});
        const QStringList shown = prompts().shownTexts();
        // One message per failed slip, in the order the copies were given, each naming copy and
        // title.
        ASSERT_EQ(shown.size(), 2) << c.name;
        EXPECT_TRUE(shown[0].startsWith("O aviso de reserva do exemplar 1001 (DOM CASMURRO) não "
                                        "foi impresso.\rSepare o exemplar: ele está reservado.\r"))
            << c.name << ": " << shown[0].toStdString();
        EXPECT_TRUE(shown[1].startsWith("O aviso de reserva do exemplar 1011 (IRACEMA)")) << c.name;
        // Mail to ANA for 1001 and to the teacher for 1011 still goes out.
        EXPECT_EQ(emails(), 2) << c.name << ": the first patron of each queue is e-mailed";
    }
}

TEST_F(ReservationsTest, TheDeskNoticesOnlyTheReturnedCopiesThatHaveAQueue) {
    m_db->execute("update bib set google = 1");
    lend(1001, 1, studentUnfined, {2024, 3, 4}, {2024, 3, 20});
    lend(1011, 1, studentUnfined, {2024, 3, 4}, {2024, 3, 20});
    lend(1021, 1, studentUnfined, {2024, 3, 4}, {2024, 3, 20});
    // ANA LÚCIA waits for the first two; nobody for the third.
    reserveCopy(1001, 1, studentFined, {{2024, 3, 5}, {10, 0}});
    reserveCopy(1011, 1, studentFined, {{2024, 3, 5}, {11, 0}});

    auto desk = openDesk(1, studentUnfined);
    // The hook passes the returned copy numbers straight to notifyReturned once confirm hands over
    // the transactions.
    desk->hooks.issueReceipts = [this](const ConfirmedTransactions& done) {
        QList<int> returned;
        for (const CurrentLoanRow& row : done.returned())
            returned << row.CodigoTombo;
        ReservationNotices::notifyReturned(session(), returned);
    };
    // Returns every loan except 1011, that is 1001 and 1021.
    for (int row = 0; row < desk->currentLoans().size(); ++row)
        if (desk->currentLoans().at(row).CodigoTombo != 1011)
            desk->returnRow(row, true);
    ASSERT_TRUE(desk->confirm());

    // 1001 came back with a queue, so it prints and mails. 1011 has a queue but stayed on loan,
    // and 1021 came back with no queue.
    EXPECT_TRUE(printed().contains("REGISTRO: 1001"));
    QSqlQuery mail = m_db->exec("select texto_html from job_email");
    ASSERT_TRUE(mail.next());
    EXPECT_TRUE(mail.value(0).toString().contains("Registro: 1001<br>"));
    EXPECT_FALSE(mail.next()) << "1011 was not returned and 1021 has no queue";
}

class ReservationWindowTest : public ReservationsTest {};

TEST_F(ReservationWindowTest, AStudentLoadedByCodeReservesACopyOnLoan) {
    lend(1001, 1, studentUnfined, {2024, 3, 4}, {2024, 3, 20});
    bool driven = false;
    // whenShown drives the dialog once it appears; driven proves the lambda ran before open
    // returned.
    whenShown<ReservationDialog>([&](ReservationDialog* w) {
        driven = true;
        EXPECT_EQ(w->windowTitle(), ".::. Reservas:");
        EXPECT_EQ(w->kind(), 1);
        // The kind starts on students.
        EXPECT_EQ(test::byName<QComboBox>(w, "kind")->currentText(), "Aluno");
        EXPECT_TRUE(test::byName<QGroupBox>(w, "searchPanel")->isHidden());
        // The boxes swallow anything but digits.
        QTest::keyClicks(test::byName<QLineEdit>(w, "code"), "5x0-1");
        EXPECT_EQ(test::byName<QLineEdit>(w, "code")->text(), "501");
        // Enter in the code box loads the patron and disables the code box, the load button and
        // the kind.
        QTest::keyClick(test::byName<QLineEdit>(w, "code"), Qt::Key_Return);
        EXPECT_EQ(test::byName<QLabel>(w, "name")->text(), "ANA LÚCIA");
        EXPECT_FALSE(test::byName<QLineEdit>(w, "code")->isEnabled());
        EXPECT_FALSE(test::byName<QToolButton>(w, "load")->isEnabled());
        EXPECT_FALSE(test::byName<QComboBox>(w, "kind")->isEnabled());

        // The confirmation is answered before Enter in the copy box. A reservation closes the
        // dialog as accepted.
        prompts().queueAnswer(true);
        QTest::keyClicks(test::byName<QLineEdit>(w, "accessionNumber"), "1001");
        QTest::keyClick(test::byName<QLineEdit>(w, "accessionNumber"), Qt::Key_Return);
        EXPECT_FALSE(w->isVisible()) << "closed once reserved";
        EXPECT_EQ(w->result(), QDialog::Accepted);
    });
    ReservationDialog::open(session(), nullptr);
    EXPECT_TRUE(driven);
    EXPECT_EQ(takeShown(), QStringList{"- RESERVA -|Confirma a Reserva de DOM CASMURRO V.1 ?"});
    EXPECT_EQ(queueCodes(1001), QList<int>{studentFined});
}

TEST_F(ReservationWindowTest, RefusalsKeepTheWindowOpenAndTheCopyBoxIsEmptiedAfterEnter) {
    ReservationDialog w(session());
    w.show();
    // The window is made active so that F3 and the key clicks reach it.
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    // A code that is nobody's leaves the code box enabled.
    QTest::keyClicks(test::byName<QLineEdit>(&w, "code"), "777");
    QTest::mouseClick(test::byName<QToolButton>(&w, "load"), Qt::LeftButton);
    EXPECT_EQ(takeShown(), QStringList{"Nuvo|Usuário Inválido!"});
    EXPECT_TRUE(test::byName<QLineEdit>(&w, "code")->isEnabled());
    EXPECT_TRUE(test::byName<QLabel>(&w, "name")->text().isEmpty());

    // The search panel: F3 while the code box is enabled, then a teacher chosen from the list.
    test::byName<QComboBox>(&w, "kind")
        ->setCurrentIndex(test::byName<QComboBox>(&w, "kind")->findData(2));
    test::byName<QLineEdit>(&w, "code")->setFocus();
    // Kind 2 is picked by its item data. F3 with the code box focused and enabled opens the search
    // panel, which lists only patrons of that kind.
    QTest::keyClick(&w, Qt::Key_F3);
    EXPECT_FALSE(test::byName<QGroupBox>(&w, "searchPanel")->isHidden());
    ASSERT_EQ(test::byName<QComboBox>(&w, "searchList")->count(), 1);
    EXPECT_EQ(test::byName<QComboBox>(&w, "searchList")->itemText(0), "PROFESSORA HELENA");
    // Choosing fills the code and the name and hides the panel again.
    w.choosePatron(0);
    EXPECT_TRUE(test::byName<QGroupBox>(&w, "searchPanel")->isHidden());
    EXPECT_EQ(test::byName<QLineEdit>(&w, "code")->text(), "20");
    EXPECT_EQ(test::byName<QLabel>(&w, "name")->text(), "PROFESSORA HELENA");

    // An available copy nobody waits for is lent, not reserved.
    QTest::keyClicks(test::byName<QLineEdit>(&w, "accessionNumber"), "1041");
    // 1041 is available with no queue, so it is refused. Enter updates the copy label and empties
    // the box, and the window stays open.
    QTest::keyClick(test::byName<QLineEdit>(&w, "accessionNumber"), Qt::Key_Return);
    EXPECT_EQ(takeShown(), QStringList{"- DISPONÍVEL -|Exemplar Disponível Para Empréstimo!"});
    EXPECT_EQ(test::byName<QLabel>(&w, "copyLabel")->text(), "SENHORA V.1 Disponivel");
    EXPECT_TRUE(test::byName<QLineEdit>(&w, "accessionNumber")->text().isEmpty());
    EXPECT_TRUE(w.isVisible());
    // "OK" keeps what was typed.
    QTest::keyClicks(test::byName<QLineEdit>(&w, "accessionNumber"), "1041");
    // OK runs the same check but leaves the typed number in place. Nothing was stored by any of
    // these steps.
    QTest::mouseClick(test::byName<QPushButton>(&w, "ok"), Qt::LeftButton);
    EXPECT_EQ(test::byName<QLineEdit>(&w, "accessionNumber")->text(), "1041");
    EXPECT_EQ(reservations(), 0);
}

TEST_F(ReservationWindowTest, TheCatalogueOpensItOnItsCopy) {
    bool driven = false;
    whenShown<ReservationDialog>([&](ReservationDialog* w) {
        driven = true;
        // Opened with a copy number and a label, the dialog fills both. The label is shown exactly
        // as given, without the volume.
        EXPECT_EQ(test::byName<QLineEdit>(w, "accessionNumber")->text(), "1001");
        EXPECT_EQ(test::byName<QLabel>(w, "copyLabel")->text(), "DOM CASMURRO");
        // reject closes the dialog so that open returns.
        w->reject();
    });
    ReservationDialog::open(session(), nullptr, 1001, "DOM CASMURRO");
    EXPECT_TRUE(driven);
}

TEST_F(ReservationWindowTest, TheListShowsTheQueueInOrder) {
    // Queues ANA and the teacher. ANA's reservation then gets a limit date so its display format
    // can be checked, while the teacher's stays null.
    queueForDomCasmurro();
    m_db->execute("update bib_reserva set DataLimiteReserva = :d where CodigoUsuario = :c",
                  {{"d", QDate(2024, 3, 14)}, {"c", studentFined}});
    bool driven = false;
    whenShown<ReservationQueueDialog>([&](ReservationQueueDialog* w) {
        driven = true;
        EXPECT_EQ(w->windowTitle(), ":: Lista de Reservas:");
        ReadOnlyRows* rows = w->rows();
        QStringList captions;
        // The captions are read from the model, not from the view.
        for (int c = 0; c < rows->columnCount(); ++c)
            captions << rows->headerData(c, Qt::Horizontal).toString();
        EXPECT_EQ(captions, (QStringList{"Usuário:", "DataReserva", "DataLimiteReserva",
                                         "CodigoUsuario", "CodigoTombo"}));
        ASSERT_EQ(rows->rowCount(), 2);
        const auto cell = [rows](int r, int c) { return rows->index(r, c).data().toString(); };
        EXPECT_EQ(cell(0, 0), "ANA LÚCIA");
        // DataReserva shows with its time, DataLimiteReserva as a date only, and a null limit as
        // an empty cell.
        EXPECT_EQ(cell(0, 1), "01/03/2024 10:00:00");
        EXPECT_EQ(cell(0, 2), "14/03/2024");
        EXPECT_EQ(cell(0, 3), "501");
        EXPECT_EQ(cell(1, 0), "PROFESSORA HELENA");
        EXPECT_EQ(cell(1, 2), "");
        EXPECT_EQ(cell(1, 4), "1001");
        // The grid allows no editing.
        EXPECT_EQ(test::byName<QTableView>(w, "grid")->editTriggers(),
                  QAbstractItemView::NoEditTriggers);
        // accept closes the dialog so that open returns.
        w->accept();
    });
    ReservationQueueDialog::open(session(), nullptr, 1001);
    EXPECT_TRUE(driven);
}
