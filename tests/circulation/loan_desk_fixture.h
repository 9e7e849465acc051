#pragma once

#include "circulation/loan_desk.h"
#include "data/dialect.h"
#include "support/session_fixture.h"

#include <QDate>
#include <memory>
#include <ostream>

// Dates in failure messages as the desk shows them (defined with the calendar tests).
void PrintTo(const QDate& date, std::ostream* os);

namespace nuvo::test {

// A small library: two locations (one that fines, one that does not), two classification areas,
// five titles with their copies, students in a grade that fines and in one that does not, a
// teacher and a staff member, and loan terms of known values. Today is Wednesday 13 March 2024.
class LoanDeskFixture : public SessionTest {
protected:
    void SetUp() override;

    static QDate today() { return {2024, 3, 13}; }

    // Patrons.
    static constexpr int studentFined = 501;    // class "6A", grade applies fines, card "900501"
    static constexpr int studentUnfined = 502;  // class "7B", grade without fines
    static constexpr int studentLastYear = 503; // enrolled in 2023 only
    static constexpr int teacher = 20;
    static constexpr int staff = 30;

    // Terms.
    static constexpr int studentWeek = 11;    // 7 days, 2 loans, 2 per area, renew 7, 0.50
    static constexpr int studentReading = 12; // 0 days: consultation inside the library
    static constexpr int teacherTerm = 21;    // 15 days, 5 loans, 2 per area, renew 7, 0.50
    static constexpr int staffTerm = 31;      // 15 days, 5 loans, 2 per area, renew 7, 0.50

    // Locations: "BC" applies fines, "REF" does not.
    static constexpr int finedShelf = 1;
    static constexpr int freeShelf = 2;

    // Titles (areas 10 and 20) and their copies (accession numbers).
    static constexpr int domCasmurro = 100; // area 10
    static constexpr int iracema = 101;     // area 10
    static constexpr int cortico = 102;     // area 20
    static constexpr int memorias = 103;    // area 20
    static constexpr int senhora = 104;     // area 20

    // Copies: 1001 and 1002 of Dom Casmurro, 1011 Iracema, 1021 O Cortiço, 1031 Memórias,
    // 1041 Senhora; all available at "BC".
    void addCopy(int tombo, int titulo, int exemplar, int localizacao = finedShelf,
                 int tipoEmprestimo = 1, int madic = 0, int situacao = 1);
    // An open loan (copy on loan) made directly in the database; returns its number.
    int lend(int tombo, int kind, int code, const QDate& checkout, const QDate& due, int term = 0,
             int local = 0);
    // A loan that came back on `returned`, with its fine.
    int lendReturned(int tombo, int kind, int code, const QDate& checkout, const QDate& returned,
                     int local = 0, double fine = 0);
    int reserve(int tombo, int kind, int code, const QDateTime& made);
    void setTerm(int term, const QString& column, const QVariant& value);
    // Every loan, renewal and reservation gone and every copy available again.
    void clearCirculation();

    // Another workstation's desk session on the same database, operator "JOAO".
    std::unique_ptr<Session> otherWorkstation();

    // A desk opened on `session`, with the kind selected and the patron loaded when given.
    std::unique_ptr<LoanDesk> openDesk(Session& on, int kind = 1, int code = 0);
    std::unique_ptr<LoanDesk> openDesk(int kind = 1, int code = 0) {
        return openDesk(session(), kind, code);
    }

    QVariant loanValue(int codigoRetirada, const QString& column);
    QDate loanDate(int codigoRetirada, const QString& column);
    int copyStatus(int tombo);
    int count(const QString& sql, const Params& params = {});
    // Messages and questions shown since the last call, as "title|text".
    QStringList takeShown();
};

} // namespace nuvo::test
