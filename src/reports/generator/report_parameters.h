#pragma once

#include <QString>
#include <QStringList>
#include <array>

namespace nuvo {

class Database;
class Session;

namespace generator {

// A report asks the operator for up to five texts; each is also a column of the parameter table
// its SQL reads and a report variable ([p1] … [p5]).
inline constexpr int parameterCount = 5;
// The parameter table's columns hold this many characters; a longer text is refused where it is
// typed rather than cut short.
inline constexpr int parameterMaxLength = 100;
// How a report's SQL names the parameter table.
inline constexpr const char* parameterTableToken = "#ParamGerador";
// The temporary table itself, on the program's one connection.
inline constexpr const char* parameterTableName = "ParamGerador";

// What the parameter window shows: which of the five inputs, under which captions, starting
// from the texts last typed for the same report code.
struct ParameterRequest {
    std::array<bool, parameterCount> shown{};
    QStringList captions; // five
    QStringList values;   // five
    QString reportCode;
};

struct ParameterAnswer {
    bool accepted = false;
    QStringList values; // the five boxes' texts when the window closed, OK or not
};

// The window that asks (a dialog in the program, a script in tests); the rules never see it.
class ParameterAsker {
public:
    virtual ~ParameterAsker() = default;
    virtual ParameterAnswer ask(const ParameterRequest& request) = 0;
};

// The message the parameter window shows for a text over the limit; empty when all fit.
QString parameterLengthRefusal(const QStringList& values);

// Drops and creates the parameter table with one row of the five texts. Throws DatabaseError.
void rebuildParameterTable(Database& db, const QStringList& values);

// "gerador_param.ini", beside the workstation's config.ini: the texts last typed per report
// code (section = the code, keys P1 … P5).
class RememberedParameters {
public:
    explicit RememberedParameters(const Session& session);
    QStringList values(const QString& reportCode) const;
    void store(const QString& reportCode, const QStringList& values) const;
    QString path() const { return m_path; }

private:
    QString m_path;
};

// One call of a report script's ExecuteShowForm: shows the chosen inputs under the captions,
// starting from the remembered texts. Whichever way the window closes, the boxes' texts are
// remembered for the report code and become the parameter table's row, so the report's queries
// see them. On OK `texts` receives the typed texts and the result is true; on cancel `texts`
// keeps the captions it brought and the result is false.
class ParameterForm {
public:
    ParameterForm(Session& session, ParameterAsker& asker) : m_session(session), m_asker(asker) {}

    bool execute(const std::array<bool, parameterCount>& shown, QStringList& texts,
                 const QString& reportCode);

    // The boxes' texts of the latest call (empty texts before any).
    const QStringList& lastValues() const { return m_lastValues; }

private:
    Session& m_session;
    ParameterAsker& m_asker;
    QStringList m_lastValues = QStringList(parameterCount);
};

} // namespace generator
} // namespace nuvo
