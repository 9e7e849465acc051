#include "loan_desk_fixture.h"

#include <QProcess>
#include <QRegularExpression>

using namespace nuvo;
using nuvo::test::LoanDeskFixture;

// Many desks lend and return over a small shared shelf for a few seconds, each in a process of
// its own. Whatever they meet, no desk sees a database error, no available copy is refused, and
// the data agree with themselves afterwards.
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

    struct DeskReport {
        int lent = 0;
        int returned = 0;
        QStringList errors;
        QStringList shown;
    };

    QList<DeskReport> runDesks(int desks) {
        QList<QProcess*> processes;
        for (int i = 0; i < desks; ++i) {
            auto* p = new QProcess;
            p->start(NUVO_DESK_LOAD_WORKER,
                     {backendName(m_settings.backend), m_settings.database, m_settings.server,
                      QString::number(m_settings.port), m_settings.user, QString::number(seconds),
                      QString::number(1000 + i)});
            processes << p;
        }
        QList<DeskReport> reports;
        for (QProcess* p : processes) {
            EXPECT_TRUE(p->waitForFinished(60000)) << "a desk did not finish";
            EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
            DeskReport report;
            for (const QString& line :
                 QString::fromUtf8(p->readAllStandardOutput()).split('\n', Qt::SkipEmptyParts)) {
                const QString kind = line.section(' ', 0, 0);
                const QString rest = line.section(' ', 1);
                if (kind == "lent")
                    report.lent = rest.toInt();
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
};

TEST_F(DeskLoad, ManyDesksOnOneShelfLoseNothing) {
    const int desks = m_settings.backend == Backend::PostgreSQL ? 16 : 6;
    const QList<DeskReport> reports = runDesks(desks);

    int lent = 0;
    int returned = 0;
    QStringList errors;
    QStringList shown;
    for (const DeskReport& r : reports) {
        lent += r.lent;
        returned += r.returned;
        errors << r.errors;
        shown << r.shown;
    }
    RecordProperty("lent", lent);
    RecordProperty("returned", returned);
    // The desks really worked on the same shelf.
    EXPECT_GT(lent, 4 * desks);
    EXPECT_GT(returned, 2 * desks);
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    // A refusal names the copy's status as another desk left it: never "available".
    for (const QString& message : shown)
        EXPECT_FALSE(message.contains("Exemplar Disponivel")) << message.toStdString();

    // Every copy on loan has exactly one open loan, and every copy on the shelf none.
    EXPECT_EQ(count("select count(*) from bib_exemplar e where (e.CodigoSituacaoExemplar = 2) <> "
                    "exists (select 1 from bib_retirada r where r.CodigoTombo = e.CodigoTombo "
                    "and r.DataDevolucao is null)"),
              0);
    EXPECT_EQ(count("select count(*) from bib_exemplar where CodigoSituacaoExemplar not in (1, 2)"),
              0);
    // Each loan was written once and returned at most once.
    EXPECT_EQ(count("select count(*) from bib_retirada"), lent);
    EXPECT_EQ(count("select count(*) from BIB_Emprestimo"), lent);
    EXPECT_EQ(count("select count(*) from bib_retirada where DataDevolucao is not null"), returned);
    // ("Devolver Todos" writes no return audit row.)
    EXPECT_LE(count("select count(*) from BIB_Devolucao"), returned);
    EXPECT_EQ(count("select count(*) from (select CodigoRetirada from BIB_Devolucao group by "
                    "CodigoRetirada having count(*) > 1) twice"),
              0);
}
