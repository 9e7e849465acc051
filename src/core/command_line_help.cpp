/*
 * Supplies Portuguese texts to Qt's command-line parser through a translator that answers only for
 * the QCommandLineParser context. It also adds the help option. process parses the arguments, then
 * shows the help and exits when that option was given.
 */
#include "core/command_line_help.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstring>

namespace nuvo {

namespace {

const struct {
    const char* english;
    const char* portuguese;
} parserTexts[] = {
    {"Usage: %1", "Uso: %1"},
    {"[options]", "[opções]"},
    {"Options:", "Opções:"},
    {"Arguments:", "Argumentos:"},
    {"Unknown option '%1'.", "Opção desconhecida: '%1'."},
    {"Unknown options: %1.", "Opções desconhecidas: %1."},
    {"Missing value after '%1'.", "Falta o valor depois de '%1'."},
    {"Unexpected value after '%1'.", "Valor inesperado depois de '%1'."},
};

} // namespace

QString CommandLineHelp::ParserTexts::translate(const char* context, const char* sourceText,
                                                const char*, int) const {
    // A translator that returns empty text lets Qt fall back to other translators or to the source
    // text, so other contexts are left as they were.
    if (std::strcmp(context, "QCommandLineParser") != 0)
        return {};
    for (const auto& text : parserTexts)
        if (std::strcmp(sourceText, text.english) == 0)
            return QString::fromUtf8(text.portuguese);
    return {};
}

CommandLineHelp::CommandLineHelp(QCommandLineParser& parser)
    : m_parser(parser), m_help(QStringList{QStringLiteral("h"), QStringLiteral("help")},
                               QStringLiteral("Mostra esta ajuda e termina.")) {
    m_parser.addOption(m_help);
    // The translator must be in place before the parser builds any message. It lives inside this
    // object, so this object must outlive the parsing.
    QCoreApplication::installTranslator(&m_texts);
}

void CommandLineHelp::process(const QCoreApplication& app) {
    m_parser.process(app);
    if (m_parser.isSet(m_help))
        m_parser.showHelp(0);
}

} // namespace nuvo
