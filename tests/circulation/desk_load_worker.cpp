// One desk of the load test: leads visits on a shared library for a few seconds, lending,
// returning by scanning, ticking returns and renewals and "Devolver Todos", and prints what it
// did and what it was told.
//
//   desk_load_worker <sqlite|postgres> <database> <server> <port> <user> <seconds> <desk>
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

QList<int> column(Database& db, const QString& sql) {
    QList<int> values;
    QSqlQuery q = db.exec(sql);
    while (q.next())
        values << q.value(0).toInt();
    return values;
}

// One visit, as a librarian would lead it; the returns it made are added to `returned`.
void visit(LoanDesk& desk, QRandomGenerator& random, const QList<int>& patrons,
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

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 8)
        return 2;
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
    const QList<int> patrons = column(session.BASE, QStringLiteral("select cod_prof from prof"));
    const QList<int> copies =
        column(session.BASE, QStringLiteral("select CodigoTombo from bib_exemplar"));

    int returned = 0;
    QList<int> loans;
    QStringList errors;
    QMap<QString, int> shown;
    LoanDesk desk(session);
    desk.open();
    const QDeadlineTimer deadline(seconds * 1000);
    while (!deadline.hasExpired()) {
        try {
            visit(desk, random, patrons, copies, returned);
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
