#include "loan_desk_fixture.h"

#include <QProcess>
#include <QSet>
#include <QThread>

using namespace nuvo;
using nuvo::test::LoanDeskFixture;

// Many desks lend, return and renew over one shared shelf for a few seconds, each in a process of
// its own with its own connection, as workstations do. Whatever they meet, no desk sees a
// database error, no available copy is refused, every loan a desk reported is stored and no other,
// and the data agree with themselves afterwards.
class DeskLoad : public LoanDeskFixture {
protected:
    static constexpr int shelf = 160;
    static constexpr int teachers = 16;
    static constexpr int seconds = 4;

    void SetUp() override {
        LoanDeskFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        clearCirculation();
        m_db->execute("delete from bib_exemplar");
        for (int i = 0; i < shelf; ++i)
            addCopy(2000 + i, domCasmurro + i % 5, 10 + i);
        for (int i = 0; i < teachers; ++i)
            m_db->execute("insert into prof (cod_prof, nome, situacao) values (:c, :n, 1)",
                          {{"c", 200 + i}, {"n", QString("PROFESSOR %1").arg(i)}});
        setTerm(teacherTerm, "LimiteEmp", 100);
        setTerm(teacherTerm, "LimiteArea", 100);
    }

    int desks() const { return m_settings.backend == Backend::PostgreSQL ? 16 : 6; }

    struct DeskReport {
        bool finished = false;
        QSet<int> loans;
        int returned = 0;
        QStringList errors;
        QStringList shown;
    };

    // Runs the desks; the desk `killed`, if any, is killed outright after a second and a half.
    QList<DeskReport> runDesks(int killed = -1) {
        QList<QProcess*> processes;
        for (int i = 0; i < desks(); ++i) {
            auto* p = new QProcess;
            p->start(NUVO_DESK_LOAD_WORKER,
                     {backendName(m_settings.backend), m_settings.database, m_settings.server,
                      QString::number(m_settings.port), m_settings.user, QString::number(seconds),
                      QString::number(i)});
            processes << p;
        }
        if (killed >= 0) {
            QThread::msleep(1500);
            processes.at(killed)->kill();
        }
        QList<DeskReport> reports;
        for (QProcess* p : processes) {
            EXPECT_TRUE(p->waitForFinished(60000)) << "a desk did not finish";
            DeskReport report;
            report.finished = p->exitStatus() == QProcess::NormalExit && p->exitCode() == 0;
            for (const QString& line :
                 QString::fromUtf8(p->readAllStandardOutput()).split('\n', Qt::SkipEmptyParts)) {
                const QString kind = line.section(' ', 0, 0);
                const QString rest = line.section(' ', 1);
                if (kind == "loan")
                    report.loans << rest.toInt();
                else if (kind == "returned")
                    report.returned = rest.toInt();
                else if (kind == "error")
                    report.errors << rest;
                else if (kind == "shown")
                    report.shown << rest;
            }
            reports << report;
            delete p;
        }
        return reports;
    }

    QSet<int> loansSignedBy(int desk) {
        QSet<int> loans;
        QSqlQuery q = m_db->exec("select CodigoRetirada from BIB_Emprestimo where Usuario = :u",
                                 {{"u", QString("CARGA%1").arg(desk)}});
        while (q.next())
            loans << q.value(0).toInt();
        return loans;
    }

    // What must hold whatever the desks did and however they ended.
    void expectWholeData() {
        // A copy is on loan exactly when it has an open loan, and never has two.
        EXPECT_EQ(count("select count(*) from bib_exemplar e where (e.CodigoSituacaoExemplar = 2) "
                        "<> exists (select 1 from bib_retirada r where r.CodigoTombo = "
                        "e.CodigoTombo and r.DataDevolucao is null)"),
                  0);
        EXPECT_EQ(
            count("select count(*) from bib_exemplar where CodigoSituacaoExemplar not in (1, 2)"),
            0);
        EXPECT_EQ(count("select count(*) from (select CodigoTombo from bib_retirada where "
                        "DataDevolucao is null group by CodigoTombo having count(*) > 1) twice"),
                  0);
        // Every loan has its audit row, and no loan was returned twice.
        EXPECT_EQ(count("select count(*) from bib_retirada r where not exists (select 1 from "
                        "BIB_Emprestimo e where e.CodigoRetirada = r.CodigoRetirada)"),
                  0);
        EXPECT_EQ(count("select count(*) from (select CodigoRetirada from BIB_Devolucao group by "
                        "CodigoRetirada having count(*) > 1) twice"),
                  0);
        // A loan is renewed at most once a day, and its due date is the renewal's.
        EXPECT_EQ(count("select count(*) from bib_renovacao n, bib_retirada r where "
                        "r.CodigoRetirada = n.CodigoRetirada and r.DataPrevistaDevolucao <> "
                        "n.DataPrevistaNova"),
                  0);
    }
};

TEST_F(DeskLoad, ManyDesksOnOneShelfLoseNothing) {
    const QList<DeskReport> reports = runDesks();
    int lent = 0;
    int returned = 0;
    for (int i = 0; i < reports.size(); ++i) {
        const DeskReport& r = reports.at(i);
        EXPECT_TRUE(r.finished) << "desk " << i;
        EXPECT_TRUE(r.errors.isEmpty())
            << "desk " << i << ": " << r.errors.join('\n').toStdString();
        // A refusal names the copy's status as another desk left it: never "available".
        for (const QString& message : r.shown)
            EXPECT_FALSE(message.contains("Exemplar Disponivel")) << message.toStdString();
        // The loans the desk reported are stored, and no other loan is signed by it.
        EXPECT_EQ(loansSignedBy(i), r.loans) << "desk " << i;
        lent += int(r.loans.size());
        returned += r.returned;
    }
    RecordProperty("lent", lent);
    RecordProperty("returned", returned);
    // The desks really worked on the same shelf.
    EXPECT_GT(lent, 4 * desks());
    EXPECT_GT(returned, 2 * desks());
    EXPECT_EQ(count("select count(*) from bib_retirada"), lent);
    EXPECT_EQ(count("select count(*) from bib_retirada where DataDevolucao is not null"), returned);
    // ("Devolver Todos" writes no return audit row.)
    EXPECT_LE(count("select count(*) from BIB_Devolucao"), returned);
    EXPECT_GT(count("select count(*) from bib_renovacao"), 0);
    expectWholeData();
}

// A workstation switched off in the middle of a visit loses at most what it had not stored, and
// leaves nothing half-written for the others.
TEST_F(DeskLoad, ADeskKilledMidwayLeavesTheDataWhole) {
    const QList<DeskReport> reports = runDesks(0);
    EXPECT_FALSE(reports.at(0).finished);
    for (int i = 0; i < reports.size(); ++i) {
        const DeskReport& r = reports.at(i);
        EXPECT_TRUE(r.errors.isEmpty())
            << "desk " << i << ": " << r.errors.join('\n').toStdString();
        const QSet<int> stored = loansSignedBy(i);
        if (i == 0)
            EXPECT_TRUE(stored.contains(r.loans)) << "a reported loan of the killed desk is lost";
        else
            EXPECT_EQ(stored, r.loans) << "desk " << i;
    }
    expectWholeData();
}
