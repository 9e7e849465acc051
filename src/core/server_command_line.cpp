/*
 * Registers the server options on a shared parser, turns the parsed values into PostgreSQL
 * connection settings, and reads a missing password at the terminal with echo off. The constructor
 * must run before the parser processes the arguments, since the options are added there;
 * settings() reads them back afterwards. EchoOff is a scope guard for each platform that saves the
 * terminal mode, clears echo and puts the saved mode back when destroyed.
 */
#include "core/server_command_line.h"

#include "core/connection_store.h"

#include <QTextStream>
#include <cstdio>

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#else
#include <termios.h>
#include <unistd.h>
#endif

namespace nuvo {

ServerCommandLine::ServerCommandLine(QCommandLineParser& parser)
    : m_parser(parser),
      m_host(QStringLiteral("host"), QStringLiteral("Servidor PostgreSQL (nome ou endereço)."),
             QStringLiteral("servidor"), QStringLiteral("localhost")),
      m_port(QStringLiteral("port"), QStringLiteral("Porta do servidor PostgreSQL."),
             QStringLiteral("porta"), QStringLiteral("5432")),
      m_dbname(QStringLiteral("dbname"), QStringLiteral("Base de dados no servidor PostgreSQL."),
               QStringLiteral("base")),
      m_user(QStringLiteral("user"), QStringLiteral("Usuário da base de dados no servidor."),
             QStringLiteral("usuario")) {
    parser.addOption(m_host);
    parser.addOption(m_port);
    parser.addOption(m_dbname);
    parser.addOption(m_user);
}

bool ServerCommandLine::isSet() const {
    // Only --dbname decides: host and port have defaults, and the user falls back to $USER.
    return m_parser.isSet(m_dbname);
}

ConnectionSettings ServerCommandLine::settings(const QString& workstation) const {
    ConnectionSettings s;
    s.backend = Backend::PostgreSQL;
    s.server = m_parser.value(m_host);
    // A port that is not a number becomes 0 through toInt.
    s.port = m_parser.value(m_port).toInt();
    s.database = m_parser.value(m_dbname);
    s.user = m_parser.isSet(m_user) ? m_parser.value(m_user) : qEnvironmentVariable("USER");
    s.workstation = workstation;
    s.password = qEnvironmentVariable("PGPASSWORD");
    if (s.password.isEmpty())
        s.password = ConnectionStore::readPassword(s);
    if (s.password.isEmpty())
        s.password = readHiddenLine(
            QStringLiteral("Senha de %1 em %2 (Enter se não houver): ").arg(s.user, s.server));
    return s;
}

namespace {

// Hides what is typed for as long as it lives.
class EchoOff {
public:
#ifdef Q_OS_WIN
    EchoOff() : m_input(GetStdHandle(STD_INPUT_HANDLE)) {
        GetConsoleMode(m_input, &m_saved);
        SetConsoleMode(m_input, m_saved & ~DWORD(ENABLE_ECHO_INPUT));
    }
    ~EchoOff() {
        SetConsoleMode(m_input, m_saved);
    }
    static bool onTerminal() {
        return _isatty(_fileno(stdin));
    }

private:
    HANDLE m_input;
    DWORD m_saved = 0;
#else
    EchoOff() {
        tcgetattr(STDIN_FILENO, &m_saved);
        termios hidden = m_saved;
        hidden.c_lflag &= ~tcflag_t(ECHO);
        // TCSAFLUSH applies the change once pending output is written and discards input not yet
        // read.
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &hidden);
    }
    ~EchoOff() {
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &m_saved);
    }
    static bool onTerminal() {
        return isatty(STDIN_FILENO);
    }

private:
    termios m_saved{};
#endif
public:
    EchoOff(const EchoOff&) = delete;
    EchoOff& operator=(const EchoOff&) = delete;
};

} // namespace

QString readHiddenLine(const QString& prompt) {
    // Without a terminal nothing is prompted, so an unattended run never waits for input.
    if (!EchoOff::onTerminal())
        return {};
    QTextStream terminal(stderr);
    terminal << prompt << Qt::flush;
    char buffer[1024];
    bool read = false;
    {
        // The inner scope puts echo back before the newline is written, since the typed Enter was
        // not echoed.
        EchoOff hidden;
        read = std::fgets(buffer, sizeof buffer, stdin) != nullptr;
    }
    terminal << Qt::endl;
    if (!read)
        return {};
    QString line = QString::fromLocal8Bit(buffer);
    // fgets keeps the line end, so "secret\r\n" comes back as "secret"; at most 1023 bytes are
    // read.
    while (line.endsWith(QLatin1Char('\n')) || line.endsWith(QLatin1Char('\r')))
        line.chop(1);
    return line;
}

} // namespace nuvo
