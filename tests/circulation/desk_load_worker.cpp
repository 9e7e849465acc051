// One desk of the load test and of the bench's many-desks run: leads visits on a shared library
// for a while and prints what it did and what it was told.
//
//   desk_load_worker <sqlite|postgres> <database> <server> <port> <user> <seconds> <desk> [mode]
//
// Modes: "mixed" (the default, the load test's small library): teachers lend, return by
// scanning, tick returns and renewals and "Devolver Todos" over every copy. "school-day" (a
// seeded library of the bench): each visit loads an enrolled student who owes nothing and has
// nothing late, hands back what the student holds ("Devolver Todos") and lends up to three
// copies from the shelf.
//
// The desk signs its audit rows as operator "CARGA<desk>". Output, one per line: "loan N" for
// every loan of a visit that ended well, "returned N" (the count), "error <text>",
// "shown <title>|<text> xN".

#include "circulation/loan_desk.h"
#include "core/declining_prompter.h"
#include "core/session.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMap>
#include <QRandomGenerator>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextStream>

using namespace nuvo;

namespace {

QList<int> column(Database& db, const QString& sql, const Params& params = {}) {
    QList<int> values;
    QSqlQuery q = db.exec(sql, params);
    while (q.next())
        values << q.value(0).toInt();
    return values;
}

// One visit, as a librarian would lead it; the returns it made are added to `returned`.
void mixedVisit(LoanDesk& desk, QRandomGenerator& random, const QList<int>& patrons,
                const QList<int>& copies, int& returned) {
    const auto any = [&](const QList<int>& list) {
        return QString::number(list.at(random.bounded(qsizetype(list.size()))));
    };
    const int action = random.bounded(10);
    if (action < 2) {
        // A returned book scanned with no patron loaded.
        returned += desk.addCopy(any(copies)).result == CopyEntry::Result::Returned;
        return;
    }
    desk.setKind(2);
    desk.setCodeText(any(patrons));
    desk.loadPatron(desk.codeText());
    const qsizetype held = desk.currentLoans().size();
    const int row = held > 0 ? int(random.bounded(held)) : 0;
    if (action == 2 && held > 0) {
        // The patron hands back one book, ticked in the list of loans.
        desk.returnRow(row, true);
        returned += desk.currentLoans().at(row).devol;
    } else if (action == 3 && held > 0) {
        desk.renewRow(row, true);
    } else if (action == 4 && held > 0) {
        desk.returnAll();
        for (const CurrentLoanRow& loan : desk.currentLoans())
            returned += loan.devol;
    } else {
        for (int i = 0; i < 4; ++i)
            returned += desk.addCopy(any(copies)).result == CopyEntry::Result::Returned;
    }
}

// The first school day: a student hands back what they hold and takes up to three books.
void schoolDayVisit(LoanDesk& desk, QRandomGenerator& random, const QList<int>& patrons,
                    const QList<int>& copies, int& returned) {
    desk.setKind(1);
    desk.setCodeText(QString::number(patrons.at(random.bounded(qsizetype(patrons.size())))));
    if (desk.loadPatron(desk.codeText()) != PatronLoad::Loaded)
        return;
    if (!desk.currentLoans().isEmpty()) {
        desk.returnAll();
        for (const CurrentLoanRow& loan : desk.currentLoans())
            returned += loan.devol;
    }
    for (int i = 0; i < 3; ++i)
        desk.addCopy(QString::number(copies.at(random.bounded(qsizetype(copies.size())))));
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 8 && args.size() != 9)
        return 2;
    const bool schoolDay = args.size() == 9 && args.at(8) == QLatin1String("school-day");
    ConnectionSettings settings;
    settings.backend = backendFromName(args.at(1));
    settings.database = args.at(2);
    settings.server = args.at(3);
    settings.port = args.at(4).toInt();
    settings.user = args.at(5);
    settings.workstation = QStringLiteral("CARGA") + args.at(7);
    const int seconds = args.at(6).toInt();
    QRandomGenerator random(1000 + args.at(7).toUInt());

    QTemporaryDir dir;
    DecliningPrompter prompter;
    Session session(
        prompter,
        std::make_shared<QSettings>(dir.filePath(QStringLiteral("s.ini")), QSettings::IniFormat),
        dir.filePath(QStringLiteral("config.ini")));
    session.takeConnectionSettings(settings);
    session.school_year = QString::number(QDate::currentDate().year());
    session.operator_login = settings.workstation;
    QTextStream out(stdout);
    QString error;
    if (!session.BASE.open(settings, &error)) {
        out << "error " << error << '\n';
        return 1;
    }
    const QList<int> patrons =
        schoolDay
            ? column(session.BASE,
                     QStringLiteral(
                         "select a.cod_alu from alu a join matric m on m.cod_alu = a.cod_alu "
                         "where m.ano = :ano and m.especial = 0 and not exists (select 1 from "
                         "bib_retirada r where r.CodigoTipoUsuario = 1 and r.CodigoUsuario = "
                         "a.cod_alu and ((r.DataDevolucao is null and r.DataPrevistaDevolucao < "
                         ":hoje) or (r.ValorMulta > 0 and r.ValorPago + r.ValorDesconto = 0)))"),
                     {{QStringLiteral("ano"), session.school_year},
                      {QStringLiteral("hoje"), QDate::currentDate()}})
            : column(session.BASE, QStringLiteral("select cod_prof from prof"));
    const QList<int> copies = column(
        session.BASE, schoolDay ? QStringLiteral("select e.CodigoTombo from bib_exemplar e where "
                                                 "e.CodigoSituacaoExemplar = 1 and "
                                                 "e.TipoEmprestimo = 1 and not exists (select 1 "
                                                 "from bib_reserva r where r.CodigoTombo = "
                                                 "e.CodigoTombo)")
                                : QStringLiteral("select CodigoTombo from bib_exemplar"));
    if (patrons.isEmpty() || copies.isEmpty()) {
        out << "error nenhum leitor ou exemplar para a carga\n";
        return 1;
    }

    int returned = 0;
    QList<int> loans;
    QStringList errors;
    QMap<QString, int> shown;
    LoanDesk desk(session);
    desk.open();
    const QDeadlineTimer deadline(seconds * 1000);
    while (!deadline.hasExpired()) {
        try {
            if (schoolDay)
                schoolDayVisit(desk, random, patrons, copies, returned);
            else
                mixedVisit(desk, random, patrons, copies, returned);
            const QList<NewLoanRow> lent = desk.newLoans();
            if (desk.confirm()) {
                for (const NewLoanRow& loan : lent)
                    loans << loan.CodigoRetirada;
            } else {
                desk.cancel();
            }
        } catch (const DatabaseError& e) {
            errors << e.text();
            try {
                desk.cancel();
            } catch (const DatabaseError& again) {
                errors << again.text();
                break;
            }
        }
        for (const QString& message : prompter.takeShown())
            ++shown[message];
        // Each visit is reported as it ends, so a desk killed midway has told what it did.
        for (int loan : std::as_const(loans))
            out << "loan " << loan << '\n';
        loans.clear();
        out.flush();
    }
    out << "returned " << returned << '\n';
    for (const QString& e : errors)
        out << "error " << e << '\n';
    for (auto it = shown.cbegin(); it != shown.cend(); ++it)
        out << "shown " << it.key() << " x" << it.value() << '\n';
    return 0;
}
