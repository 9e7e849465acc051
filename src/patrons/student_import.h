#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace nuvo {

class Session;

// One line of a student roll: "code;name;class". The name is everything between the first two
// ";", as it stands; the class is the rest of the line, further ";" included.
struct RollLine {
    int cod_alu = 0;
    QString nome;
    QString cod_turma;
};

// What an import came to: the three counts of its summary and, when it stopped, why and where.
struct RollImportResult {
    int newStudents = 0;
    int total = 0;
    int enrolled = 0;
    // Set when a line stopped the import; every line before it is stored.
    std::optional<QString> error;
    int failedLine = 0; // 1-based
    QString failedText;

    // "Alunos Novos ou que não estavam cadastrados: …" with its three lines.
    QString summary() const;
    // "Erro! \r" followed by the reason, the line number and the line itself.
    QString errorMessage() const;
};

// Imports a school's student roll: students not known yet are added (with the search key that
// makes them findable by name at once), and every listed student is enrolled in the session's
// school year unless already enrolled in it. Lines are stored in batches of a few hundred, one
// transaction each; a failing line stops the import and keeps every line before it, so running
// the same file again picks up where it stopped.
class StudentImport {
public:
    explicit StudentImport(Session& session);

    static constexpr int batchSize = 250;

    // The file's text: UTF-8 when the bytes are valid UTF-8 (with or without a byte-order mark),
    // otherwise Windows-1252, as older programs export it.
    static QString decode(const QByteArray& bytes);
    // The lines of the text, CR LF or LF; a final line break does not start another line.
    static QStringList lines(const QString& text);
    // Splits one line; the reason in `error` when its code is not a whole number.
    static std::optional<RollLine> split(const QString& line, QString* error);
    // `school_year` followed by the code left-padded with zeros to 7 digits (longer codes as
    // they are): 2024 and 123 give "20240000123".
    static QString enrolmentCode(const QString& schoolYear, int codAlu);

    // Imports the lines in order; `progress` is told of each line before it is stored (its
    // 1-based number and text).
    RollImportResult run(const QStringList& lines,
                         const std::function<void(int, const QString&)>& progress = {});

private:
    // Stores one line, counting it in `result`.
    void store(const RollLine& line, RollImportResult& result);

    Session& m_session;
};

} // namespace nuvo
