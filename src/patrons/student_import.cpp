/*
 * Turns a roll file's bytes into stored students and enrolments. decode picks the encoding and
 * lines splits the text; run then passes each line through split and store, in transactions of
 * batchSize lines each. One RollImportResult is passed through by reference: it holds the three
 * counts and, once something fails, the reason, the 1-based line number and the line's text. run
 * stops at the first failure. When the database rejects a line, the batch is rolled back and
 * storeAgain stores its earlier lines again, so the counts and the rows still cover every line
 * before the failing one.
 */
#include "patrons/student_import.h"

#include "common/cp1252.h"
#include "common/text_routines.h"
#include "core/session.h"
#include "data/database_error.h"
#include "patrons/enrolments.h"
#include "patrons/school_class.h"

#include <QStringDecoder>

namespace nuvo {

QString RollImportResult::summary() const {
    return QStringLiteral("Alunos Novos ou que não estavam cadastrados: ") +
           QString::number(newStudents) + QStringLiteral("\rTotal de alunos: ") +
           QString::number(total) + QStringLiteral("\rTotal de matrículas: ") +
           QString::number(enrolled);
}

// When no error is set, the reason part is empty.
QString RollImportResult::errorMessage() const {
    return QStringLiteral("Erro! \r") + error.value_or(QString()) +
           QStringLiteral("\rLinha %1: %2").arg(failedLine).arg(failedText);
}

StudentImport::StudentImport(Session& session) : m_session(session) {}

QString StudentImport::decode(const QByteArray& bytes) {
    // A stateless decoder checks the whole buffer in one call, and hasError reports any invalid
    // sequence anywhere in it. Only a file that is valid UTF-8 throughout is read as UTF-8. For
    // example, a single Windows-1252 "é" byte (0xE9) sends the whole file to fromCp1252.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text.startsWith(QChar(0xFEFF)) ? text.mid(1) : text;
    return fromCp1252(bytes);
}

// For example, "1;A;5A\r\n2;B;5B\r3;C;5C\n" gives three lines. "a\n\nb" gives "a", "" and "b": a
// blank line is kept, and split later refuses it because it has no ";".
QStringList StudentImport::lines(const QString& text) {
    QStringList result;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        result << text.mid(start, i - start);
        // CR LF is one line break; a CR alone (spreadsheets' "Macintosh" export) is one too.
        if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    // Text after the last line break becomes the final line. A text that ends in a break adds no
    // empty line.
    if (start < text.size())
        result << text.mid(start);
    return result;
}

// For example, " 12 ;Ana Souza;5A;;" gives code 12 (blanks around the code are trimmed), name "Ana
// Souza" and class "5A". "12;5A" gives an empty name and class "5A". "x;Ana;5A" fails because "x"
// is not a whole number.
std::optional<RollLine> StudentImport::split(const QString& line, QString* error) {
    const qsizetype first = line.indexOf(QLatin1Char(';'));
    const QString codeText = first < 0 ? line : line.left(first);
    bool ok = false;
    const int code = codeText.trimmed().toInt(&ok);
    if (first < 0 || !ok) {
        if (error)
            *error = first < 0 ? QStringLiteral("A linha não tem o separador \";\".")
                               : QStringLiteral("\"%1\" não é um código de aluno (número inteiro).")
                                     .arg(codeText);
        return std::nullopt;
    }
    RollLine result;
    result.cod_alu = code;
    const QString rest = line.mid(first + 1);
    const qsizetype second = rest.indexOf(QLatin1Char(';'));
    // With one ";" the name is empty and the class is the rest of the line.
    result.nome = second < 0 ? QString() : rest.left(second);
    result.cod_turma = school_class::tidy(second < 0 ? rest : rest.mid(second + 1));
    // A line with an extra field, such as "1;Ana;5A;extra", leaves "5A;extra" after tidy, and
    // problem refuses it.
    const QString classProblem = school_class::problem(result.cod_turma);
    if (!classProblem.isEmpty()) {
        if (error)
            *error = classProblem;
        return std::nullopt;
    }
    return result;
}

// `total` counts every line that reaches this method. `newStudents` and `enrolled` add each
// insert's row count, so a student or enrolment that was already there adds 0.
void StudentImport::store(const RollLine& line, RollImportResult& result) {
    Database& db = m_session.BASE;
    ++result.total;
    // Conditional inserts: a known student or an enrolment of the year is kept as it is. An
    // enrolment code taken by another student's enrolment breaks the key and stops the import
    // with the database's reason. The enrolment is dated by the database's clock, as the other
    // programs that fill the school's tables date theirs.
    result.newStudents +=
        db.execute(QStringLiteral("insert into alu (cod_alu, nome, nome_sem_acento) "
                                  "select :cod_alu, :nome, :nome_sem_acento "
                                  "where not exists (select 1 from alu where cod_alu = :existing)"),
                   {{QStringLiteral("cod_alu"), line.cod_alu},
                    {QStringLiteral("nome"), line.nome},
                    {QStringLiteral("nome_sem_acento"), NormalizeText(line.nome.trimmed())},
                    {QStringLiteral("existing"), line.cod_alu}});
    // The existence check looks only at the student and the year. A student already enrolled this
    // year therefore keeps their class, even when the roll names another one.
    result.enrolled += db.execute(
        QStringLiteral("insert into matric (cod_alu, cod_matric, ano, data_matric, cod_turma) "
                       "select :cod_alu, :cod_matric, :ano, getdate(), :cod_turma "
                       "where not exists (select 1 from matric "
                       "where cod_alu = :enrolled and ano = :year)"),
        {{QStringLiteral("cod_alu"), line.cod_alu},
         {QStringLiteral("cod_matric"),
          Enrolments::enrolmentCode(m_session.school_year, line.cod_alu)},
         {QStringLiteral("ano"), m_session.school_year},
         {QStringLiteral("cod_turma"), line.cod_turma},
         {QStringLiteral("enrolled"), line.cod_alu},
         {QStringLiteral("year"), m_session.school_year}});
}

// Example: with batchSize 250 and 600 lines, the batches are indices 0–249, 250–499 and 500–599,
// each committed on its own. If split fails at index 320, the loop breaks, indices 250–319 are
// committed, and failedLine is 321.
RollImportResult StudentImport::run(const QStringList& lines,
                                    const std::function<void(int, const QString&)>& progress) {
    Database& db = m_session.BASE;
    RollImportResult result;
    qsizetype next = 0;
    // The import ends after the last line or at the first error, whichever comes first.
    while (next < lines.size() && !result.error) {
        const qsizetype batchEnd = std::min(next + batchSize, lines.size());
        // This snapshot restores the counts when a batch is rolled back, because the rolled-back
        // lines are no longer stored.
        const RollImportResult before = result;
        // Index of the line being worked on. After a clean batch it equals batchEnd; after a
        // failure it points at the failing line.
        qsizetype stored = next;
        try {
            Transaction transaction(db);
            for (; stored < batchEnd; ++stored) {
                const QString& text = lines.at(stored);
                if (progress)
                    progress(int(stored + 1), text);
                QString reason;
                const std::optional<RollLine> line = split(text, &reason);
                if (!line) {
                    result.error = reason;
                    break;
                }
                store(*line, result);
            }
            transaction.commit();
        } catch (const DatabaseError& e) {
            result = before;
            result.error = e.text();
            if (!storeAgain(lines, next, stored, result))
                stored = next;
        }
        if (result.error) {
            result.failedLine = int(stored + 1);
            result.failedText = lines.at(stored);
        }
        // After a clean batch, the next batch starts here. After an error, the loop ends.
        next = stored;
    }
    return result;
}

// Every line in [from, to) was already split without error in the failed batch, so split is called
// without an error output and its result is used directly. The counting happens on a copy, so a
// second failure leaves `result` as it was.
bool StudentImport::storeAgain(const QStringList& lines, qsizetype from, qsizetype to,
                               RollImportResult& result) {
    RollImportResult again = result;
    try {
        Transaction transaction(m_session.BASE);
        for (qsizetype i = from; i < to; ++i)
            store(*split(lines.at(i), nullptr), again);
        transaction.commit();
    } catch (const DatabaseError&) {
        return false;
    }
    result = again;
    return true;
}

} // namespace nuvo
