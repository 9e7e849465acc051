#pragma once

#include <QString>

namespace nuvo {

class Session;

// The web dashboard's address: its base (param.servidor_dashboard) followed by a token, the
// RC4 cipher of "yyyymmdd#server#database" + marker + operator, in upper-case hexadecimal.
class Dashboard {
public:
    explicit Dashboard(Session& session) : m_session(session) {}

    // Empty when the workstation has no dashboard key or marker configured.
    QString token() const;
    // The button: builds the token, copies it for the support operator, opens the address in the browser.
    void open();

    static constexpr const char* keySetting = "dashboard_chave";
    static constexpr const char* markerSetting = "dashboard_marcador";

private:
    Session& m_session;
};

} // namespace nuvo
