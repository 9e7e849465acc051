/*
 * Handles the five parameter texts a report asks for. It checks their length, rebuilds the
 * temporary parameter table with them as one row, and remembers them per report code in an INI
 * file beside the session's INI file. ParameterForm::execute joins these steps in order: ask,
 * remember, rebuild the table, then record the values.
 */
#include "reports/generator/report_parameters.h"

#include "core/session.h"
#include "data/database.h"
#include "data/dialect.h"
#include "reports/engine/report_error.h"

#include <QFileInfo>

namespace nuvo::generator {

namespace {

// Pads with empty texts or drops extras so that the list has exactly parameterCount entries. This
// keeps indexes 0 to 4 valid.
QStringList fiveTexts(QStringList texts) {
    texts.resize(parameterCount);
    return texts;
}

// key(0) gives "P1".
QString key(int n) {
    return QStringLiteral("P%1").arg(n + 1);
}

} // namespace

// Reports the first text that is too long. For example, 101 characters in the third text gives "O
// parâmetro 3 tem 101 caracteres; o máximo é 100."
QString parameterLengthRefusal(const QStringList& values) {
    for (qsizetype i = 0; i < values.size(); ++i)
        if (values[i].size() > parameterMaxLength)
            return QStringLiteral("O parâmetro %1 tem %2 caracteres; o máximo é %3.")
                .arg(i + 1)
                .arg(values[i].size())
                .arg(parameterMaxLength);
    return {};
}

void rebuildParameterTable(Database& db, const QStringList& values) {
    // The length check comes before any statement runs, so a refused call leaves the existing
    // table and its row unchanged.
    const QString refusal = parameterLengthRefusal(values);
    if (!refusal.isEmpty())
        throw report::ReportError(refusal);
    const QString table = QLatin1String(parameterTableName);
    db.execute(db.dialect().dropTemporaryTable(table));
    // Compared without regard to letter case, as every text of the library.
    db.execute(db.dialect().createTemporaryTable(
        table, QStringLiteral("p1 {TEXT}, p2 {TEXT}, p3 {TEXT}, p4 {TEXT}, p5 {TEXT}")));
    const QStringList five = fiveTexts(values);
    db.execute(QStringLiteral("insert into ParamGerador (p1, p2, p3, p4, p5) values (:p1, :p2, "
                              ":p3, :p4, :p5)"),
               {{QStringLiteral("p1"), five[0]},
                {QStringLiteral("p2"), five[1]},
                {QStringLiteral("p3"), five[2]},
                {QStringLiteral("p4"), five[3]},
                {QStringLiteral("p5"), five[4]}});
}

RememberedParameters::RememberedParameters(const Session& session)
    : m_path(QFileInfo(session.ini.path()).absolutePath() + QStringLiteral("/gerador_param.ini")) {}

// Always returns five texts. Missing keys give empty ones.
QStringList RememberedParameters::values(const QString& reportCode) const {
    const WorkstationSettings file(m_path);
    QStringList result;
    for (int n = 0; n < parameterCount; ++n)
        result << file.iniValue(reportCode, key(n), {});
    return result;
}

// Writes all five keys, so a box left empty clears the text remembered for that report code.
void RememberedParameters::store(const QString& reportCode, const QStringList& values) const {
    const WorkstationSettings file(m_path);
    const QStringList five = fiveTexts(values);
    for (int n = 0; n < parameterCount; ++n)
        file.setIniValue(reportCode, key(n), five[n]);
}

bool ParameterForm::execute(const std::array<bool, parameterCount>& shown, QStringList& texts,
                            const QString& reportCode) {
    texts = fiveTexts(texts);
    const RememberedParameters remembered(m_session);
    ParameterRequest request{shown, texts, remembered.values(reportCode), reportCode};
    // The asker may return any number of texts, so the answer is padded or trimmed to five before
    // use.
    ParameterAnswer answer = m_asker.ask(request);
    answer.values = fiveTexts(answer.values);
    // The texts are remembered and written to the table even when the window was cancelled.
    remembered.store(reportCode, answer.values);
    {
        const BusyScope busy(m_session.prompter());
        rebuildParameterTable(m_session.BASE, answer.values);
    }
    // This is only reached if the rebuild succeeded. If the rebuild throws, lastValues and texts
    // keep their earlier values, but the new texts have already been remembered.
    m_lastValues = answer.values;
    if (answer.accepted)
        texts = answer.values;
    return answer.accepted;
}

} // namespace nuvo::generator
