/*
 * Builds the demo library inside one transaction. It sets the library profile and app parameters
 * and adds a supervisor and an operator account. Then it fills patrons, catalogue, circulation,
 * label models, example reports and stocktaking, in that order. Each step reads what earlier steps
 * left in the shared DemoContext. The logins must be in the context before circulation, which
 * stamps them on loan events.
 */
#include "demo/demo_library.h"

#include "common/password_hash.h"
#include "data/database.h"
#include "demo/demo_catalogue.h"
#include "demo/demo_circulation.h"
#include "demo/demo_context.h"
#include "demo/demo_patrons.h"
#include "reports/labels/label_models.h"
#include "reports/generator/example_reports.h"
#include "demo/demo_stocktaking.h"

namespace nuvo {

// Credentials of the two demo accounts. They sit outside the anonymous namespace, so they have
// external linkage.
const char* const demoSupervisorLogin = "SUPERVISOR";
const char* const demoSupervisorPassword = "BIBLIO2024";
const char* const demoOperatorLogin = "ATENDENTE";
const char* const demoOperatorPassword = "LEITURA2024";

namespace {

// Updates only the bib row with cod_bib 1. The param update has no where clause, so it touches
// every row.
void fillProfile(demo::DemoContext& context) {
    Database& db = context.db;
    db.exec(
        QStringLiteral(
            "update bib set biblioteca = :biblioteca, EmpresaNome = :nome, "
            "EmpresaEndereco = :endereco, EmpresaCidade = :cidade, EmpresaUf = :uf, "
            "EmpresaCnpj = :cnpj, Responsavel = :responsavel, ReciboRodape = :rodape, "
            "ReciboMulta = 0, ReciboReduzido = 0, CadastroAluno = 1, Mamata = 0, google = 0, "
            "notifica_app = 0 where cod_bib = 1"),
        {{QStringLiteral("biblioteca"), QStringLiteral("BIBLIOTECA ESCOLAR MONTEIRO LOBATO")},
         {QStringLiteral("nome"), QStringLiteral("COLÉGIO NOVA AURORA")},
         {QStringLiteral("endereco"), QStringLiteral("RUA DAS ACÁCIAS, 1250 - JARDIM PAULISTA")},
         {QStringLiteral("cidade"), QStringLiteral("SÃO CARLOS")},
         {QStringLiteral("uf"), QStringLiteral("SP")},
         {QStringLiteral("cnpj"), QStringLiteral("47.382.915/0001-72")},
         {QStringLiteral("responsavel"), QStringLiteral("HELENA CRISTINA PRADO BUENO")},
         {QStringLiteral("rodape"),
          QStringLiteral(
              "Devolva os livros no prazo: outros colegas estão esperando. Boa leitura!")}});
    db.exec(
        QStringLiteral("update param set servidor_dashboard = :dashboard, unidade_app = :unidade, "
                       "dominio_app = :dominio"),
        {{QStringLiteral("dashboard"), QStringLiteral("")},
         {QStringLiteral("unidade"), QStringLiteral("1")},
         {QStringLiteral("dominio"), QStringLiteral("demo.escola.br")}});
}

// The password is stored through hashPassword, and the email is the lowercased login at
// example.com.
void addOperator(demo::DemoContext& context, const char* login, const QString& name,
                 const char* password, bool supervisor) {
    context.db.exec(
        QStringLiteral("insert into usuarios (nome, login, email, senha, status, cod_perfil, "
                       "super_biblioteca, alterar_senha, tentativas, data, ativo) values (:nome, "
                       ":login, :email, :senha, 1, 88, :super, 0, 0, :data, 0)"),
        {{QStringLiteral("nome"), name},
         {QStringLiteral("login"), QString::fromLatin1(login)},
         {QStringLiteral("email"),
          QStringLiteral("%1@example.com").arg(QString::fromLatin1(login).toLower())},
         {QStringLiteral("senha"), hashPassword(QString::fromLatin1(password))},
         {QStringLiteral("super"), supervisor ? 1 : 0},
         {QStringLiteral("data"), QDateTime(context.today, QTime(8, 0))}});
}

void fillOperators(demo::DemoContext& context) {
    addOperator(context, demoSupervisorLogin, QStringLiteral("SUPERVISOR DA BIBLIOTECA"),
                demoSupervisorPassword, true);
    addOperator(context, demoOperatorLogin, QStringLiteral("ATENDENTE DA BIBLIOTECA"),
                demoOperatorPassword, false);
    context.supervisorLogin = QString::fromLatin1(demoSupervisorLogin);
    context.operatorLogin = QString::fromLatin1(demoOperatorLogin);
    // The supervisor's cod_user is read back by login after the insert.
    context.supervisorCode =
        context.db
            .scalar(QStringLiteral("select cod_user from usuarios where login = :login"),
                    {{QStringLiteral("login"), context.supervisorLogin}})
            .toInt();
}

} // namespace

void fillDemoLibrary(Database& db, const QDate& today) {
    // commit is reached only once every step has returned.
    Transaction transaction(db);
    demo::DemoContext context(db, today);
    fillProfile(context);
    fillOperators(context);
    demo::fillPatrons(context);
    demo::fillCatalogue(context);
    demo::fillCirculation(context);
    // Label models and example reports work on the database directly, not on the context.
    LabelModels(db).addBuiltInModels();
    generator::addExampleReports(db, QDateTime(today, QTime(8, 0)));
    demo::fillStocktaking(context);
    transaction.commit();
}

} // namespace nuvo
