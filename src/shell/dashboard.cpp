/*
 * Builds the dashboard address for the current operator. token joins the date, server, database,
 * configured marker and login and enciphers that text with the configured key. open warns when
 * there is no token, and otherwise opens the base address read from param followed by the token.
 */
#include "shell/dashboard.h"

#include "common/rc4.h"
#include "core/session.h"

namespace nuvo {

QString Dashboard::token() const {
    const QString key = m_session.connection.value(QString::fromLatin1(keySetting));
    const QString marker = m_session.connection.value(QString::fromLatin1(markerSetting));
    // Both settings are needed; if either is empty the token is empty and open shows the warning.
    if (key.isEmpty() || marker.isEmpty())
        return {};
    // The date is eight digits. Only the two '#' separate the parts, so database, marker and login
    // run together.
    const QString clear = m_session.clock.today().toString(QStringLiteral("yyyyMMdd")) +
                          QLatin1Char('#') + m_session.server + QLatin1Char('#') +
                          m_session.database + marker + m_session.operator_login;
    return Rc4HexToken(key, clear);
}

void Dashboard::open() {
    const QString t = token();
    if (t.isEmpty()) {
        m_session.prompter().show(
            QStringLiteral("O acesso ao Dashboard não está configurado nesta estação."),
            QStringLiteral("Dashboard"), MessageIcon::Warning);
        return;
    }
    // Only a support operator gets the token on the clipboard.
    if (m_session.support_operator)
        m_session.prompter().copyToClipboard(t);
    const QString base =
        m_session.BASE.scalar(QStringLiteral("select servidor_dashboard from param")).toString();
    // The base and the token are joined with nothing between them.
    m_session.prompter().openExternal(QUrl(base + t));
}

} // namespace nuvo
