/*
 * Builds the SQL behind the three circulation history grids and, for each, the column list its
 * grid is made with. Each query function binds its named parameters, runs the statement through
 * Database::exec and returns the query ready to read. The paired columns function lists the same
 * field names, which ReadOnlyRows looks up by name when it loads that query. The patron and copy
 * statements share one tail: loanFieldsAndJoins supplies the last ten select fields with the FROM
 * and joins, and loanColumns the same ten columns. A field renamed in one but not the other leaves
 * that grid column null in every row.
 */
#include "circulation/loan_statements.h"

#include "circulation/copy_facts.h"
#include "data/procedures.h"

namespace nuvo::LoanStatements {

namespace {

using Kind = RowColumn::Kind;

// The loan columns both statements end with.
QList<RowColumn> loanColumns() {
    // Each field here is one selected by loanFieldsAndJoins. The empty caption makes the grid
    // header show the field name itself. The kind decides whether ReadOnlyRows converts the value
    // to a date or shows it with two decimals.
    return {{QStringLiteral("DataRetirada"), {}, Kind::Date},
            {QStringLiteral("DataPrevistaDevolucao"), {}, Kind::Date},
            {QStringLiteral("DataDevolucao"), {}, Kind::Date},
            {QStringLiteral("DataPagamento"), {}, Kind::Date},
            {QStringLiteral("Observacao"), {}, Kind::Text},
            {QStringLiteral("ValorMulta"), {}, Kind::Money},
            {QStringLiteral("ValorDesconto"), {}, Kind::Money},
            {QStringLiteral("ValorPago"), {}, Kind::Money},
            {QStringLiteral("umulta"), {}, Kind::Text},
            {QStringLiteral("meio_pag"), {}, Kind::Text}};
}

// The loan fields both statements end their select lists with, and the joins to the copy and
// its title.
QString loanFieldsAndJoins() {
    // The text starts in the middle of a select list, so the caller's own fields must end with a
    // comma. It ends after the joins with a newline, so the caller appends its WHERE straight
    // after. Both joins are inner, so a loan whose copy or title row is missing drops out of both
    // statements.
    return QStringLiteral("       BIB_Retirada.DataRetirada, \n"
                          "       BIB_Retirada.DataPrevistaDevolucao, \n"
                          "       BIB_Retirada.DataDevolucao, \n"
                          "       BIB_Retirada.DataPagamento, \n"
                          "       BIB_Retirada.Observacao, \n"
                          "       BIB_Retirada.ValorMulta, \n"
                          "       BIB_Retirada.ValorDesconto, \n"
                          "       BIB_Retirada.ValorPago, \n"
                          "       BIB_Retirada.umulta, meio_pag\n"
                          "FROM BIB_Retirada BIB_Retirada\n"
                          "      INNER JOIN BIB_Exemplar BIB_Exemplar ON \n"
                          "     (BIB_Exemplar.CodigoTombo = BIB_Retirada.CodigoTombo)\n"
                          "      INNER JOIN BIB_Titulo BIB_Titulo ON \n"
                          "     (BIB_Titulo.CodigoTitulo = BIB_Exemplar.CodigoTitulo)\n");
}

} // namespace

// Both the patron kind and the code are matched, so the same code under another CodigoTipoUsuario
// is not listed. Rows come highest CodigoRetirada first.
QSqlQuery patronLoans(Database& db, int codigoTipoUsuario, int codigoUsuario) {
    return db.exec(
        QStringLiteral("SELECT BIB_Retirada.CodigoRetirada, \n"
                       "       BIB_Retirada.CodigoTombo, \n"
                       "       BIB_Titulo.Titulo,\n") +
            loanFieldsAndJoins() +
            QStringLiteral("WHERE ( BIB_Retirada.CodigoTipoUsuario = :CodigoTipoUsuario )\n"
                           "       AND ( BIB_Retirada.CodigoUsuario = :CodigoUsuario )\n"
                           "ORDER BY BIB_Retirada.CodigoRetirada DESC"),
        {{QStringLiteral("CodigoTipoUsuario"), codigoTipoUsuario},
         {QStringLiteral("CodigoUsuario"), codigoUsuario}});
}

QList<RowColumn> patronColumns() {
    // These three lead columns match the fields this statement selects before the shared tail,
    // giving 13 columns in all.
    QList<RowColumn> columns{{QStringLiteral("CodigoRetirada"), {}, Kind::Number},
                             {QStringLiteral("CodigoTombo"), {}, Kind::Number},
                             {QStringLiteral("Titulo"), {}, Kind::Text}};
    return columns + loanColumns();
}

// %1 takes the SQL that patronColumnSql builds from "nome", the loan's patron kind and the loan's
// patron code. %2 takes the shared tail, so the WHERE lands right after the joins. TurmaUsuario is
// null for any patron kind other than 1, because the case has no else branch.
QSqlQuery copyLoans(Database& db, int codigoTombo) {
    // Every loan of the copy is listed, whatever the kind of patron; the name comes from the
    // patron's own table. The class is the student's highest among the regular enrolments of the
    // checkout's year (dates read as ISO text on both databases, so the year is its first four
    // characters).
    const QString sql =
        QStringLiteral(
            "SELECT\n"
            "      BIB_Retirada.CodigoRetirada,\n"
            "\t\t  BIB_Retirada.CodigoUsuario,\n"
            "       %1 NomeUsuario,\n"
            "       (case\n"
            "       when BIB_Retirada.CodigoTipoUsuario=1 then (select max(m.cod_turma) from "
            "matric m where m.cod_alu=BIB_Retirada.CodigoUsuario and m.especial=0 and "
            "m.ano=substr(cast(BIB_Retirada.DataRetirada as varchar(30)), 1, 4))\n"
            "       end) TurmaUsuario,\n"
            "       BIB_Titulo.Titulo, BIB_Exemplar.Volume, \n"
            "%2"
            "WHERE BIB_Exemplar.CodigoTombo=:CodigoTombo\n"
            "ORDER BY BIB_Retirada.CodigoRetirada DESC")
            .arg(patronColumnSql(QStringLiteral("nome"),
                                 QStringLiteral("BIB_Retirada.CodigoTipoUsuario"),
                                 QStringLiteral("BIB_Retirada.CodigoUsuario")),
                 loanFieldsAndJoins());
    // Only CodigoTombo is a bound parameter. The patron expressions in %1 are column references,
    // so every loan row supplies its own kind and code.
    return db.exec(sql, {{QStringLiteral("CodigoTombo"), codigoTombo}});
}

QList<RowColumn> copyColumns() {
    // These six lead columns match the fields selected before the shared tail, giving 16 columns
    // in all.
    QList<RowColumn> columns{{QStringLiteral("CodigoRetirada"), {}, Kind::Number},
                             {QStringLiteral("CodigoUsuario"), {}, Kind::Number},
                             {QStringLiteral("NomeUsuario"), {}, Kind::Text},
                             {QStringLiteral("TurmaUsuario"), {}, Kind::Text},
                             {QStringLiteral("Titulo"), {}, Kind::Text},
                             {QStringLiteral("Volume"), {}, Kind::Text}};
    return columns + loanColumns();
}

// Only the first row of copyFacts is used. A null or absent field reads as empty text, so the " -
// " separators still appear around it.
QString copyHeading(Database& db, int codigoTombo) {
    QSqlQuery q = copyFacts(db, codigoTombo);
    QString heading = QString::number(codigoTombo);
    if (q.next())
        heading += QStringLiteral(" - ") + q.value(QStringLiteral("Titulo")).toString() +
                   QStringLiteral(" - ") + q.value(QStringLiteral("localizacao")).toString() +
                   QStringLiteral(" - ") + q.value(QStringLiteral("situacao")).toString();
    return heading;
}

// The three branches must select the same four columns in the same order for the union. The
// renewal date is renamed Data so the final order by sorts all movements together. The same
// parameter is bound in each branch.
QSqlQuery loanMovements(Database& db, int codigoRetirada) {
    return db.exec(
        QStringLiteral("select 'RENOVAÇÃO' AS Mov, CodigoRetirada, Usuario, DataRenovacao Data "
                       "from bib_renovacao where CodigoRetirada=:CodigoRetirada\n"
                       "union all\n"
                       "select 'EMPRÉSTIMO' AS Mov,CodigoRetirada, Usuario, Data from "
                       "bib_Emprestimo where CodigoRetirada=:CodigoRetirada\n"
                       "union all\n"
                       "select 'DEVOLUÇÃO' AS Mov, CodigoRetirada, Usuario, Data from "
                       "BIB_Devolucao where CodigoRetirada=:CodigoRetirada\n"
                       "\n"
                       "order by Data"),
        {{QStringLiteral("CodigoRetirada"), codigoRetirada}});
}

// Matches the four columns of the union in loanMovements, in the same order.
QList<RowColumn> movementColumns() {
    return {{QStringLiteral("Mov"), {}, Kind::Text},
            {QStringLiteral("CodigoRetirada"), {}, Kind::Number},
            {QStringLiteral("Usuario"), {}, Kind::Text},
            {QStringLiteral("Data"), {}, Kind::Date}};
}

} // namespace nuvo::LoanStatements
