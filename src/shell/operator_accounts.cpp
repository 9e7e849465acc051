/*
 * Reads and writes library operator rows in the usuarios table, comparing logins through the
 * caseless column expression that loginColumn takes from the dialect. saveOperatorAccount either
 * updates by cod_user or inserts. Each of the two statements carries its own not-exists test on
 * the same login, so a clash leaves the table unchanged. After an insert, the new code is read
 * back by login into the caller's account. Passwords pass through hashPassword before any write,
 * and the stored dates come from the session clock.
 */
#include "shell/operator_accounts.h"

#include "common/password_hash.h"
#include "core/session.h"
#include "data/dialect.h"

namespace nuvo {

std::optional<OperatorAccount> readOperatorAccount(Database& db, int cod_user) {
    QSqlQuery q = db.exec(QStringLiteral("select * from usuarios where cod_user=:cod_user"),
                          {{QStringLiteral("cod_user"), cod_user}});
    // An unknown code gives no account rather than an empty one.
    if (!q.next())
        return std::nullopt;
    OperatorAccount account;
    account.cod_user = cod_user;
    account.nome = q.value(QStringLiteral("nome")).toString();
    account.login = q.value(QStringLiteral("login")).toString();
    account.email = q.value(QStringLiteral("email")).toString();
    account.alterar_senha = q.value(QStringLiteral("alterar_senha")).toInt() != 0;
    // Only status 1 reads as active; 0 or any other value reads as blocked.
    account.ativo = q.value(QStringLiteral("status")).toInt() == 1;
    account.super_biblioteca = q.value(QStringLiteral("super_biblioteca")).toInt() != 0;
    return account;
}

bool isReservedLogin(const QString& login) {
    // Surrounding spaces and letter case are ignored, so " Super " is reserved too.
    return login.trimmed().compare(QLatin1String("SUPER"), Qt::CaseInsensitive) == 0;
}

QString loginColumn(const Database& db) {
    return db.dialect().caseless(QStringLiteral("login"));
}

namespace {

// Another operator holds the login in some letter case.
bool loginTaken(Database& db, const QString& login, int except) {
    // The except code leaves the operator being edited out, so keeping one's own login is no
    // clash.
    return db
        .exec(QStringLiteral("select 1 from usuarios where %1=:login and cod_user<>:cod_user")
                  .arg(loginColumn(db)),
              {{QStringLiteral("login"), login}, {QStringLiteral("cod_user"), except}})
        .next();
}

} // namespace

bool saveOperatorAccount(Session& session, OperatorAccount& account, const QString& password) {
    Database& db = session.BASE;
    Params params{{QStringLiteral("nome"), account.nome},
                  {QStringLiteral("login"), account.login},
                  {QStringLiteral("email"), account.email},
                  {QStringLiteral("senha"), hashPassword(password)},
                  {QStringLiteral("status"), account.ativo ? 1 : 0},
                  {QStringLiteral("alterar_senha"), account.alterar_senha ? 1 : 0},
                  {QStringLiteral("data"), session.clock.today()},
                  {QStringLiteral("cod_perfil"), libraryOperatorProfile}};
    // The unique index on the login folds only the letters A to Z on the embedded database: the
    // writes themselves refuse a login held in another letter case, two desks at once included.
    if (account.cod_user) {
        params.insert(QStringLiteral("cod_user"), *account.cod_user);
        // The not-exists subquery makes the clash test and the write a single statement, so a
        // login taken by another desk in between still stops the update.
        const int changed = db.execute(
            QStringLiteral("update usuarios set nome=:nome, login=:login, email=:email, "
                           "senha=:senha, status=:status, alterar_senha=:alterar_senha, "
                           "data=:data, cod_perfil=:cod_perfil where cod_user=:cod_user and "
                           "not exists (select 1 from usuarios u where u.%1=:login and "
                           "u.cod_user<>:cod_user)")
                .arg(loginColumn(db)),
            params);
        // Zero changed rows is reported as failure only when loginTaken, repeating the same
        // caseless test with this code excluded, finds another holder.
        return changed > 0 || !loginTaken(db, account.login, *account.cod_user);
    }
    // super_biblioteca is bound only for the insert, so editing an operator never changes it.
    params.insert(QStringLiteral("super_biblioteca"), account.super_biblioteca ? 1 : 0);
    const int added = db.execute(
        QStringLiteral("insert into usuarios (nome, login, email, senha, status, alterar_senha, "
                       "data, cod_perfil, super_biblioteca) select :nome, :login, :email, "
                       ":senha, :status, :alterar_senha, :data, :cod_perfil, :super_biblioteca "
                       "where not exists (select 1 from usuarios where %1=:login)")
            .arg(loginColumn(db)),
        params);
    // No inserted row means the not-exists test found the login already held.
    if (added == 0)
        return false;
    // The new code is found through the same caseless login just written and stored back into the
    // caller's account.
    account.cod_user =
        db.scalar(
              QStringLiteral("select cod_user from usuarios where %1=:login").arg(loginColumn(db)),
              {{QStringLiteral("login"), account.login}})
            .toInt();
    return true;
}

bool changeOperatorPassword(Session& session, const QString& login, const QString& password) {
    // The login match is caseless, the stored date is clock.now() rather than today(), and the
    // result is true when at least one row changed.
    return session.BASE.execute(
               QStringLiteral("update usuarios set alterar_senha=0, senha=:senha, data=:data "
                              "where %1=:login")
                   .arg(loginColumn(session.BASE)),
               {{QStringLiteral("senha"), hashPassword(password)},
                {QStringLiteral("data"), session.clock.now()},
                {QStringLiteral("login"), login}}) > 0;
}

void deleteOperatorAccount(Database& db, int cod_user) {
    // An unknown code deletes nothing and reports nothing.
    db.execute(QStringLiteral("delete from usuarios where cod_user=:cod_user"),
               {{QStringLiteral("cod_user"), cod_user}});
}

bool hasLibraryOperator(Database& db) {
    // Any row with profile 88 counts, whatever its status.
    return db
        .exec(QStringLiteral("select 1 from usuarios where cod_perfil=:cod_perfil"),
              {{QStringLiteral("cod_perfil"), libraryOperatorProfile}})
        .next();
}

} // namespace nuvo
