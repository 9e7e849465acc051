#include "shell/operator_accounts.h"

#include "common/password_hash.h"
#include "core/session.h"

namespace nuvo {

std::optional<OperatorAccount> readOperatorAccount(Database& db, int cod_user) {
    QSqlQuery q = db.exec(QStringLiteral("select * from usuarios where cod_user=:cod_user"),
                          {{QStringLiteral("cod_user"), cod_user}});
    if (!q.next())
        return std::nullopt;
    OperatorAccount account;
    account.cod_user = cod_user;
    account.nome = q.value(QStringLiteral("nome")).toString();
    account.login = q.value(QStringLiteral("login")).toString();
    account.email = q.value(QStringLiteral("email")).toString();
    account.alterar_senha = q.value(QStringLiteral("alterar_senha")).toInt() != 0;
    account.ativo = q.value(QStringLiteral("status")).toInt() == 1;
    account.super_biblioteca = q.value(QStringLiteral("super_biblioteca")).toInt() != 0;
    return account;
}

void saveOperatorAccount(Session& session, OperatorAccount& account, const QString& password) {
    Params params{{QStringLiteral("nome"), account.nome},
                  {QStringLiteral("login"), account.login},
                  {QStringLiteral("email"), account.email},
                  {QStringLiteral("senha"), hashPassword(password)},
                  {QStringLiteral("status"), account.ativo ? 1 : 0},
                  {QStringLiteral("alterar_senha"), account.alterar_senha ? 1 : 0},
                  {QStringLiteral("data"), session.clock.today()},
                  {QStringLiteral("cod_perfil"), libraryOperatorProfile}};
    if (account.cod_user) {
        params.insert(QStringLiteral("cod_user"), *account.cod_user);
        session.BASE.execute(
            QStringLiteral("update usuarios set nome=:nome, login=:login, email=:email, "
                           "senha=:senha, status=:status, alterar_senha=:alterar_senha, "
                           "data=:data, cod_perfil=:cod_perfil where cod_user=:cod_user"),
            params);
        return;
    }
    params.insert(QStringLiteral("super_biblioteca"), account.super_biblioteca ? 1 : 0);
    session.BASE.execute(
        QStringLiteral("insert into usuarios (nome, login, email, senha, status, alterar_senha, "
                       "data, cod_perfil, super_biblioteca) values (:nome, :login, :email, "
                       ":senha, :status, :alterar_senha, :data, :cod_perfil, :super_biblioteca)"),
        params);
    account.cod_user =
        session.BASE
            .scalar(QStringLiteral("select cod_user from usuarios where login=:login"),
                    {{QStringLiteral("login"), account.login}})
            .toInt();
}

bool changeOperatorPassword(Session& session, const QString& login, const QString& password) {
    return session.BASE.execute(
               QStringLiteral("update usuarios set alterar_senha=0, senha=:senha, data=:data "
                              "where login=:login"),
               {{QStringLiteral("senha"), hashPassword(password)},
                {QStringLiteral("data"), session.clock.now()},
                {QStringLiteral("login"), login}}) > 0;
}

void deleteOperatorAccount(Database& db, int cod_user) {
    db.execute(QStringLiteral("delete from usuarios where cod_user=:cod_user"),
               {{QStringLiteral("cod_user"), cod_user}});
}

bool hasLibraryOperator(Database& db) {
    return db
        .exec(QStringLiteral("select 1 from usuarios where cod_perfil=:cod_perfil"),
              {{QStringLiteral("cod_perfil"), libraryOperatorProfile}})
        .next();
}

} // namespace nuvo
