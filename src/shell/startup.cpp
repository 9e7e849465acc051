#include "shell/startup.h"

#include "common/file_version.h"
#include "common/text_routines.h"
#include "core/guarded.h"
#include "core/session.h"
#include "data/schema.h"

#include <QUrl>

namespace nuvo {

Startup::Startup(Session& session, std::function<void()> showConnectionDialog)
    : m_session(session), m_showConnectionDialog(std::move(showConnectionDialog)) {}

void Startup::readConnectionSettings() {
    m_session.takeConnectionSettings(m_session.connection.read());
}

Startup::Result Startup::run() {
    readConnectionSettings();
    if (m_session.database.isEmpty() || m_session.server.isEmpty() ||
        m_session.workstation.isEmpty())
        m_showConnectionDialog();
    if (!connect())
        return Result::Quit;
    if (!dateFormatIsUsable()) {
        m_session.prompter().show(
            QStringLiteral(
                "Para que o programa trabalhe da forma correta o seu\rcomputador deve estar "
                "configurado com o formato de data: dd/mm/aaaa.\rPara alterar o mesmo entre no "
                "Painel de Controle do Windows\rem configurações Regionais e altere o formato da "
                "data para dd/mm/aaaa."),
            QStringLiteral("Alerta - Formado da Data"), MessageIcon::Error);
        return Result::Quit;
    }
    updateSchema();
    // A failure in these steps is shown and the start goes on: the library stays usable with
    // what could be read.
    guarded(m_session, [this] { purgeExpiredReservations(); });
    guarded(m_session, [this] { loadLibraryProfile(); });
    bool ready = true;
    guarded(m_session, [&] { ready = checkVersion(); });
    return ready ? Result::Ready : Result::Quit;
}

bool Startup::connect() {
    QString error;
    if (m_session.BASE.open(m_session.connectionSettings(), &error))
        return true;
    m_session.prompter().show(QStringLiteral("1 - Erro no Acesso ao Banco de Dados!\r") + error,
                              QStringLiteral("Nuvo"), MessageIcon::Error);
    m_showConnectionDialog();
    if (m_session.BASE.isOpen())
        return true;
    if (m_session.BASE.open(m_session.connectionSettings(), &error))
        return true;
    m_session.prompter().show(QStringLiteral("2 - Erro no Acesso ao Banco de Dados!\r") + error,
                              QStringLiteral("Nuvo"), MessageIcon::Error);
    return false;
}

bool Startup::dateFormatIsUsable() const {
    const QLocale& locale = m_session.locale;
    return locale.toString(m_session.clock.today(), locale.dateFormat(QLocale::ShortFormat))
               .size() >= 10;
}

void Startup::updateSchema() {
    // A database that cannot be brought up to date still opens; the statements that need the
    // missing pieces report it where they run.
    try {
        nuvo::updateSchema(m_session.BASE);
    } catch (const DatabaseError&) {
    }
}

void Startup::purgeExpiredReservations() {
    m_session.BASE.execute(
        QStringLiteral("delete from bib_reserva where DataLimiteReserva <= :data"),
        {{QStringLiteral("data"), m_session.clock.today().addDays(-1)}});
}

void Startup::loadLibraryProfile() {
    QSqlQuery q =
        m_session.BASE.exec(QStringLiteral("select bib.*\nfrom bib\nwhere bib.cod_bib=:cod_bib"),
                            {{QStringLiteral("cod_bib"), 1}});
    if (!q.next()) {
        // Reports show the same stand-in names as every other receipt.
        m_session.library_profile = q.record();
        m_session.library_profile.setValue(QStringLiteral("EmpresaNome"), QStringLiteral("xxx"));
        m_session.library_profile.setValue(QStringLiteral("biblioteca"), QStringLiteral("xxx"));
        m_session.institution_name = QStringLiteral("xxx");
        m_session.library_name = QStringLiteral("xxx");
        m_session.school_year = QStringLiteral("2007");
        m_session.fine_receipt = m_session.soft_limits = m_session.patron_editing =
            m_session.short_receipt = false;
        m_session.receipt_footer.clear();
        return;
    }
    m_session.library_profile = q.record();
    m_session.institution_name = q.value(QStringLiteral("EmpresaNome")).toString();
    m_session.library_name = q.value(QStringLiteral("biblioteca")).toString();
    m_session.school_year = m_session.clock.today().toString(QStringLiteral("yyyy"));
    m_session.fine_receipt = q.value(QStringLiteral("ReciboMulta")).toInt() != 0;
    m_session.receipt_footer = q.value(QStringLiteral("ReciboRodape")).toString();
    m_session.soft_limits = q.value(QStringLiteral("Mamata")).toInt() != 0;
    m_session.patron_editing = q.value(QStringLiteral("CadastroAluno")).toInt() != 0;
    m_session.short_receipt = q.value(QStringLiteral("ReciboReduzido")).toInt() != 0;
}

bool Startup::checkVersion() {
    const QString own = OwnVersionText();
    QSqlQuery q =
        m_session.BASE.exec(QStringLiteral("select versao from BIB where versao is not null"));
    if (!q.next()) {
        m_session.BASE.execute(QStringLiteral("update BIB set versao=:versao"),
                               {{QStringLiteral("versao"), own}});
        return true;
    }
    const qlonglong required = DigitsOnly(q.value(0).toString()).toLongLong();
    if (DigitsOnly(own).toLongLong() >= required)
        return true;
    if (m_session.prompter().ask(
            QStringLiteral("Foi atualizada uma nova versão do Nuvo Biblioteca no Servidor.\rTodos "
                           "terminais devem estar com a mesma versão para evitar qualquer "
                           "inconsistência\r\rDeseja executar ela agora?"),
            QStringLiteral("Nuvo Atualiza"))) {
        const QString host = m_session.connection.value(QString::fromLatin1(installerHostKey));
        if (host.isEmpty())
            m_session.prompter().show(
                QStringLiteral("O endereço do servidor de atualizações não está configurado "
                               "nesta estação."),
                QStringLiteral("Nuvo Atualiza"), MessageIcon::Warning);
        else
            m_session.prompter().openExternal(
                QUrl(QStringLiteral("https://%1/biblioteca/bib_%2.exe").arg(host).arg(required)));
    }
    return false;
}

} // namespace nuvo
