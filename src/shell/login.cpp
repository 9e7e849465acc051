#include "shell/login.h"

#include "common/password_hash.h"
#include "common/text_routines.h"
#include "core/session.h"
#include "shell/operator_accounts.h"

#include <QHostAddress>
#include <QHostInfo>

namespace nuvo {

namespace {

const QString superLogin = QStringLiteral("SUPER");
const QString alertTitle = QStringLiteral("Alerta");
const QString missingScrambleKey = QStringLiteral(
    "A senha deste operador está no formato antigo e a chave de embaralhamento não está "
    "configurada.\rPreencha a configuração \"chave_embaralhamento\" desta estação com a chave da "
    "instalação anterior.");

QString firstIPv4(const QString& hostName) {
    const QHostInfo info = QHostInfo::fromName(hostName);
    if (info.error() != QHostInfo::NoError)
        return {};
    for (const QHostAddress& address : info.addresses())
        if (address.protocol() == QAbstractSocket::IPv4Protocol)
            return address.toString();
    return {};
}

} // namespace

Login::Login(Session& session, std::function<void(const QString&)> changePassword)
    : m_session(session), m_changePassword(std::move(changePassword)) {}

bool Login::signIn(const QString& user, const QString& password) {
    m_session.pc_name = QHostInfo::localHostName();
    m_session.ip_address = firstIPv4(m_session.pc_name);

    m_session.support_operator = false;
    // The support code proves the support login by itself; an operator row of that name is
    // not consulted for it.
    if (user == superLogin && isSuperCode(password)) {
        m_session.logged_in = 1;
        m_session.operator_login = superLogin;
        m_session.operator_profile = QStringLiteral("6");
        m_session.operator_code = 0;
        m_session.super_user = true;
        m_session.support_operator = true;
        return true;
    }

    bool signedIn = false;
    QSqlQuery q = m_session.BASE.exec(
        QStringLiteral("select * from usuarios where %1=:login1 and status=1 and cod_perfil=88")
            .arg(loginColumn(m_session.BASE)),
        {{QStringLiteral("login1"), user}});
    const bool found = q.next();
    m_session.super_user = found && q.value(QStringLiteral("super_biblioteca")).toInt() != 0;

    if (!found && user != superLogin) {
        // Unknown, blocked and other programs' users cannot be told apart.
        m_session.prompter().error(
            QStringLiteral("Usuário inválido ou está bloqueado!\rEntre em contato com o "
                           "responsável pelo controle de acessos"),
            alertTitle);
    }

    if (found) {
        const QString stored = q.value(QStringLiteral("senha")).toString();
        const int codUser = q.value(QStringLiteral("cod_user")).toInt();
        const int profile = q.value(QStringLiteral("cod_perfil")).toInt();
        const bool mustChange = q.value(QStringLiteral("alterar_senha")).toInt() != 0;
        q.finish();
        if (isOldScrambledPassword(stored) && m_session.connection.scrambleKey().isEmpty()) {
            // Nobody can tell a right password from a wrong one without the key: the attempt
            // is not the operator's fault and does not count towards the lock.
            m_session.prompter().error(missingScrambleKey, alertTitle);
        } else if (!passwordMatches(stored, password)) {
            countFailedAttempt(user);
        } else {
            if (!isPasswordHash(stored))
                rehash(codUser, stored, password);
            if (mustChange) {
                // The dialog ends the program after a successful change: the operator signs in
                // again with the new password.
                m_changePassword(user);
            } else {
                signIn(user, profile, codUser);
                signedIn = true;
            }
        }
    }
    return signedIn;
}

bool Login::passwordMatches(const QString& stored, const QString& password) {
    if (isPasswordHash(stored))
        return verifyPassword(stored, password);
    // An account without any stored password never signs in.
    if (stored.isEmpty())
        return false;
    // The older scrambled form, still found in rows written before passwords were hashed (the
    // caller made sure the installation's key is configured).
    return ScrambleText(stored, m_session.connection.scrambleKey()) == password;
}

// Only while the row still holds the old form: a password changed meanwhile at another desk
// is never replaced by the hash of the one it replaced.
void Login::rehash(int codUser, const QString& stored, const QString& password) {
    m_session.BASE.execute(
        QStringLiteral("update usuarios set senha=:senha where cod_user=:cod_user and "
                       "senha=:antiga"),
        {{QStringLiteral("senha"), hashPassword(password)},
         {QStringLiteral("cod_user"), codUser},
         {QStringLiteral("antiga"), stored}});
}

void Login::countFailedAttempt(const QString& user) {
    const int n = m_session.BASE
                      .scalar(QStringLiteral("select tentativas from usuarios where %1=:login")
                                  .arg(loginColumn(m_session.BASE)),
                              {{QStringLiteral("login"), user}})
                      .toInt() +
                  1;
    if (n >= maxFailedAttempts) {
        m_session.BASE.execute(QStringLiteral("update usuarios set status=0 where %1=:login")
                                   .arg(loginColumn(m_session.BASE)),
                               {{QStringLiteral("login"), user}});
        m_session.prompter().error(
            QStringLiteral("Conta bloqueada!\rEntre em contato com o responsável pelo controle de "
                           "acessos:\rEncarregado de Proteção de Dados - DPO."),
            alertTitle);
    } else {
        m_session.prompter().error(QStringLiteral("Senha inválida!\rVocê ainda tem %1 tentativas. "
                                                  "Após sua conta será bloqueada.")
                                       .arg(maxFailedAttempts - n),
                                   alertTitle);
    }
    m_session.BASE.execute(QStringLiteral("update usuarios set tentativas=:tentativas, "
                                          "data_login=getdate(), pc=:pc, ip=:ip where %1=:login")
                               .arg(loginColumn(m_session.BASE)),
                           {{QStringLiteral("tentativas"), n},
                            {QStringLiteral("pc"), m_session.pc_name},
                            {QStringLiteral("ip"), m_session.ip_address},
                            {QStringLiteral("login"), user}});
}

void Login::signIn(const QString& user, int profile, int codUser) {
    m_session.logged_in = 1;
    m_session.operator_login = user;
    m_session.operator_profile = QString::number(profile);
    m_session.operator_code = codUser;
    m_session.BASE.execute(
        QStringLiteral("update usuarios set data_login=getdate(), data_logoff=null, "
                       "sistema=:sistema, ativo=1, tentativas=0, pc=:pc, ip=:ip where %1=:login")
            .arg(loginColumn(m_session.BASE)),
        {{QStringLiteral("sistema"), QStringLiteral("B")},
         {QStringLiteral("pc"), m_session.pc_name},
         {QStringLiteral("ip"), m_session.ip_address},
         {QStringLiteral("login"), user}});
}

bool Login::isSuperCode(const QString& password) const {
    // A hash holds commas: an unquoted value in a hand-edited settings file comes back as a list.
    const QVariant stored =
        m_session.connection.settings().value(QString::fromLatin1(superCodesKey));
    const QString text = stored.typeId() == QMetaType::QStringList
                             ? stored.toStringList().join(QLatin1Char(','))
                             : stored.toString();
    const QStringList codes = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    bool match = false;
    // Every configured code is checked, so the time taken does not tell which one matched.
    for (const QString& code : codes)
        match = verifyPassword(code.trimmed(), password) || match;
    return match;
}

} // namespace nuvo
