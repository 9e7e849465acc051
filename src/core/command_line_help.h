#pragma once

#include <QCommandLineOption>
#include <QTranslator>

class QCommandLineParser;
class QCoreApplication;

namespace nuvo {

// The command line of the programs in Portuguese. Qt's parser writes its help headings, its error
// messages and the text of its own help option in English: this adds "-h, --help" with a text of
// its own and, for as long as it lives, gives the parser's texts in Portuguese.
class CommandLineHelp {
public:
    // Construct after the application object, before the parser reads the arguments.
    explicit CommandLineHelp(QCommandLineParser& parser);

    // Reads the application's arguments. A mistake in them ends the program with its message
    // (status 1); "--help" prints the help and ends it (status 0).
    void process(const QCoreApplication& app);

private:
    // Portuguese for the texts of Qt's command-line parser.
    class ParserTexts : public QTranslator {
    public:
        bool isEmpty() const override { return false; }
        QString translate(const char* context, const char* sourceText,
                          const char* disambiguation = nullptr, int n = -1) const override;
    };

    QCommandLineParser& m_parser;
    QCommandLineOption m_help;
    ParserTexts m_texts;
};

} // namespace nuvo
