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
#include "core/prompter.h"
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

// Answers "Não" to every question and keeps what the desk showed.
class LoadPrompter : public Prompter {
public:
    void show(const QString& text, const QString& title, MessageIcon) override {
        ++shown[title + QLatin1Char('|') + text];
    }
    bool ask(const QString& text, const QString& title) override {
        ++shown[title + QLatin1Char('|') + text];
        return false;
    }
    bool input(const QString&, const QString&, QString&) override { return false; }
    QString openFile(const QString&, const QString&, const QString&) override { return {}; }
    QString saveFile(const QString&, const QString&, const QString&) override { return {}; }
    bool openExternal(const QUrl&) override { return false; }
    void copyToClipboard(const QString&) override {}
    void setBusy(bool) override {}

    QMap<QString, int> shown;
};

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
    LoadPrompter prompter;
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
        // Each visit is reported as it ends, so a desk killed midway has told what it did.
        for (int loan : std::as_const(loans))
            out << "loan " << loan << '\n';
        loans.clear();
        out.flush();
    }
    out << "returned " << returned << '\n';
    for (const QString& e : errors)
        out << "error " << e << '\n';
    for (auto it = prompter.shown.cbegin(); it != prompter.shown.cend(); ++it)
        out << "shown " << QString(it.key()).replace(QLatin1Char('\r'), QLatin1Char(' ')) << " x"
            << it.value() << '\n';
    return 0;
}
