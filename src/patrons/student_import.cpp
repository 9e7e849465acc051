#include "patrons/student_import.h"

#include "common/cp1252.h"
#include "common/text_routines.h"
#include "core/session.h"
#include "data/database_error.h"

#include <QStringDecoder>

namespace nuvo {

QString RollImportResult::summary() const {
    return QStringLiteral("Alunos Novos ou que não estavam cadastrados: ") +
           QString::number(newStudents) + QStringLiteral("\rTotal de alunos: ") +
           QString::number(total) + QStringLiteral("\rTotal de matrículas: ") +
           QString::number(enrolled);
}

QString RollImportResult::errorMessage() const {
    return QStringLiteral("Erro! \r") + error.value_or(QString()) +
           QStringLiteral("\rLinha %1: %2").arg(failedLine).arg(failedText);
}

StudentImport::StudentImport(Session& session) : m_session(session) {}

QString StudentImport::decode(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text.startsWith(QChar(0xFEFF)) ? text.mid(1) : text;
    return fromCp1252(bytes);
}

QStringList StudentImport::lines(const QString& text) {
    QStringList result = text.split(QLatin1Char('\n'));
    if (!result.isEmpty() && result.last().isEmpty())
        result.removeLast();
    for (QString& line : result)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    return result;
}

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
    result.cod_turma = second < 0 ? rest : rest.mid(second + 1);
    return result;
}

QString StudentImport::enrolmentCode(const QString& schoolYear, int codAlu) {
    return schoolYear + QStringLiteral("%1").arg(codAlu, 7, 10, QLatin1Char('0'));
}

void StudentImport::store(const RollLine& line, RollImportResult& result) {
    Database& db = m_session.BASE;
    ++result.total;
    // Conditional inserts: a known student or an enrolment of the year is kept as it is. An
    // enrolment code taken by another student's enrolment breaks the key and stops the import
    // with the database's reason.
    result.newStudents +=
        db.execute(QStringLiteral("insert into alu (cod_alu, nome, nome_sem_acento) "
                                  "select :cod_alu, :nome, :nome_sem_acento "
                                  "where not exists (select 1 from alu where cod_alu = :existing)"),
                   {{QStringLiteral("cod_alu"), line.cod_alu},
                    {QStringLiteral("nome"), line.nome},
                    {QStringLiteral("nome_sem_acento"), NormalizeText(line.nome.trimmed())},
                    {QStringLiteral("existing"), line.cod_alu}});
    result.enrolled += db.execute(
        QStringLiteral("insert into matric (cod_alu, cod_matric, ano, data_matric, cod_turma) "
                       "select :cod_alu, :cod_matric, :ano, :data_matric, :cod_turma "
                       "where not exists (select 1 from matric "
                       "where cod_alu = :enrolled and ano = :year)"),
        {{QStringLiteral("cod_alu"), line.cod_alu},
         {QStringLiteral("cod_matric"), enrolmentCode(m_session.school_year, line.cod_alu)},
         {QStringLiteral("ano"), m_session.school_year},
         {QStringLiteral("data_matric"), m_session.clock.now()},
         {QStringLiteral("cod_turma"), line.cod_turma},
         {QStringLiteral("enrolled"), line.cod_alu},
         {QStringLiteral("year"), m_session.school_year}});
}

RollImportResult StudentImport::run(const QStringList& lines,
                                    const std::function<void(int, const QString&)>& progress) {
    Database& db = m_session.BASE;
    RollImportResult result;
    qsizetype next = 0;
    while (next < lines.size() && !result.error) {
        const qsizetype batchEnd = std::min(next + batchSize, lines.size());
        const RollImportResult before = result;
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
            // The batch was rolled back: the lines before the failing one are stored again on
            // their own, so that a re-run starts after them as well.
            result = before;
            Transaction again(db);
            for (qsizetype i = next; i < stored; ++i)
                store(*split(lines.at(i), nullptr), result);
            again.commit();
            result.error = e.text();
        }
        if (result.error) {
            result.failedLine = int(stored + 1);
            result.failedText = lines.at(stored);
        }
        next = stored;
    }
    return result;
}

} // namespace nuvo
