#include "reports/generator/report_script.h"

#include "data/database_error.h"
#include "reports/engine/report_error.h"
#include "reports/generator/report_parameters.h"
#include "reports/generator/script_watchdog.h"

#include <QJSEngine>
#include <QObject>
#include <QVariantList>
#include <QVariantMap>
#include <optional>

namespace nuvo::generator {

namespace {

// JavaScript passes every argument by value, so the texts an ExecuteShowForm call gives back
// arrive in the global array pImputS (pImputS[0] … pImputS[4]): after OK the typed texts, after
// cancel the captions the call passed in.
const char* const executeShowFormScript = R"(
var pImputS = ["", "", "", "", ""];
function ExecuteShowForm(pc0, pc1, pc2, pc3, pc4, pImputS1, pImputS2, pImputS3, pImputS4,
                         pImputS5, pCodigoRelatorio) {
    function text(value) { return value === undefined || value === null ? "" : String(value); }
    var answer = nuvoParameterForm.execute(
        [Boolean(pc0), Boolean(pc1), Boolean(pc2), Boolean(pc3), Boolean(pc4)],
        [text(pImputS1), text(pImputS2), text(pImputS3), text(pImputS4), text(pImputS5)],
        text(pCodigoRelatorio));
    pImputS = answer.texts;
    return answer.accepted;
}
)";

// The bridge between the script and the parameter form. An error of the form (the parameter
// table could not be rebuilt) stops the script and is thrown again once the engine returns.
class ScriptParameterBridge : public QObject {
    Q_OBJECT
public:
    ScriptParameterBridge(QJSEngine& engine, ParameterForm& form, ScriptWatchdog& watchdog)
        : m_engine(engine), m_form(form), m_watchdog(watchdog) {}

    Q_INVOKABLE QVariantMap execute(const QVariantList& flags, const QStringList& captions,
                                    const QString& reportCode) {
        std::array<bool, parameterCount> shown{};
        for (int n = 0; n < parameterCount && n < flags.size(); ++n)
            shown[size_t(n)] = flags[n].toBool();
        QStringList texts = captions;
        bool accepted = false;
        try {
            // The operator's time at the parameter window is not the script's.
            const PausedWatchdog paused(m_watchdog);
            accepted = m_form.execute(shown, texts, reportCode);
        } catch (const DatabaseError& e) {
            m_failure = e.text();
        } catch (const report::ReportError& e) {
            m_failure = e.text();
        }
        if (m_failure) {
            m_engine.throwError(*m_failure);
            return {};
        }
        return {{QStringLiteral("accepted"), accepted}, {QStringLiteral("texts"), texts}};
    }

    const std::optional<QString>& failure() const { return m_failure; }

private:
    QJSEngine& m_engine;
    ParameterForm& m_form;
    ScriptWatchdog& m_watchdog;
    std::optional<QString> m_failure;
};

} // namespace

const QList<ScriptFunction>& scriptFunctions() {
    static const QList<ScriptFunction> functions{
        {QStringLiteral("ExecuteShowForm"), QStringLiteral("User Input Forms"),
         QStringLiteral("function ExecuteShowForm(var pc0, pc1, pc2, pc3, pc4 : boolean; var "
                        "pImputS1, pImputS2, pImputS3, pImputS4, pImputS5, pCodigoRelatorio "
                        ":string): Boolean;"),
         QStringLiteral("Pede ao operador até cinco parâmetros. pc0 … pc4 dizem quais entradas "
                        "aparecem, pImputS1 … pImputS5 são as legendas e pCodigoRelatorio guarda "
                        "os últimos valores digitados. Devolve true no OK. Os textos voltam em "
                        "pImputS[0] … pImputS[4] (no OK os digitados, no Cancelar as legendas) e "
                        "ficam na tabela #ParamGerador (p1 … p5) e nas variáveis [p1] … [p5].")}};
    return functions;
}

void runReportScript(const QString& script, ParameterForm& form,
                     std::chrono::milliseconds timeLimit) {
    if (script.trimmed().isEmpty())
        return;
    QJSEngine engine;
    ScriptWatchdog watchdog(engine, timeLimit);
    ScriptParameterBridge bridge(engine, form, watchdog);
    // The engine must not take the bridge for its own and delete it.
    QJSEngine::setObjectOwnership(&bridge, QJSEngine::CppOwnership);
    engine.globalObject().setProperty(QStringLiteral("nuvoParameterForm"),
                                      engine.newQObject(&bridge));
    engine.evaluate(QString::fromUtf8(executeShowFormScript));
    const QJSValue result = engine.evaluate(script, QStringLiteral("script"));
    if (bridge.failure())
        throw report::ReportError(*bridge.failure());
    if (watchdog.fired())
        throw report::ReportError(
            QStringLiteral("O script do relatório passou de %1 segundo(s) sem terminar e foi "
                           "interrompido. Verifique se ele tem um laço que nunca acaba.")
                .arg(std::chrono::ceil<std::chrono::seconds>(timeLimit).count()));
    if (result.isError())
        throw report::ReportError(QStringLiteral("Erro no script do relatório (linha %1): %2")
                                      .arg(result.property(QStringLiteral("lineNumber")).toInt())
                                      .arg(result.property(QStringLiteral("message")).toString()));
}

} // namespace nuvo::generator

#include "report_script.moc"
