#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace nuvo {

class Session;

// One line of a student roll: "code;name;class". The name is everything between the first two
// ";", as it stands; the class is the rest of the line without the blanks around it and the ";"
// of empty columns after it.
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
    // The lines of the text, each ended by CR LF, LF or CR alone; a final line break does not
    // start another line.
    static QStringList lines(const QString& text);
    // Splits one line, the class tidied; the reason in `error` when its code is not a whole number
    // or its class cannot be one (a ";" or a control character left in it).
    static std::optional<RollLine> split(const QString& line, QString* error);
    // Imports the lines in order; `progress` is told of each line before it is stored (its
    // 1-based number and text).
    RollImportResult run(const QStringList& lines,
                         const std::function<void(int, const QString&)>& progress = {});

private:
    // Stores one line, counting it in `result`.
    void store(const RollLine& line, RollImportResult& result);
    // After a batch failed and was rolled back, stores its lines before the failing one again in
    // a transaction of their own, counting them in `result`; false, with nothing stored or
    // counted, when that fails too (the database cannot even start a transaction).
    bool storeAgain(const QStringList& lines, qsizetype from, qsizetype to,
                    RollImportResult& result);

    Session& m_session;
};

} // namespace nuvo
