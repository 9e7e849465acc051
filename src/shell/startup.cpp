/*
 * Runs the steps between program start and the login box against the shared Session. Stored
 * connection settings are copied into the session, and the connection dialog is shown first when
 * asked for or when server, database or workstation is empty. Then come, in order: opening the
 * database, the date format, the schema update, the twin-workstation warning, the reservation
 * purge, the library profile and the version check. The connection store is snapshotted before the
 * first dialog, so settings typed during a start whose connection or schema update fails can be
 * put back. A failed connection, date format, schema update or version check returns Quit.
 */
#include "shell/startup.h"

#include "common/file_version.h"
#include "common/text_routines.h"
#include "core/guarded.h"
#include "core/session.h"
#include "data/dialect.h"
#include "data/schema.h"
#include "data/sql_identifier.h"

#include <QUrl>

namespace nuvo {

Startup::Startup(Session& session, std::function<void()> showConnectionDialog)
    : m_session(session), m_showConnectionDialog(std::move(showConnectionDialog)) {}

void Startup::readConnectionSettings() {
    m_session.takeConnectionSettings(m_session.connection.read());
}

void Startup::showConnectionDialog() {
    // Only the first dialog of a start takes the snapshot, so a second dialog opened from
    // connect() still lets the start go back to the settings stored before either.
    if (!m_settingsBeforeDialog)
        m_settingsBeforeDialog = m_session.connection.snapshot();
    m_showConnectionDialog();
}

Startup::Result Startup::run() {
    readConnectionSettings();
    // --conexao, or any missing server, database or workstation, brings up the dialog before the
    // first connection attempt.
    if (m_askFirst || m_session.database.isEmpty() || m_session.server.isEmpty() ||
        m_session.workstation.isEmpty())
        showConnectionDialog();
    // Settings typed in the dialog that did not lead to a working library are not kept: the next
    // start asks again (or uses the ones that worked before).
    const auto forgetNewSettings = [this] {
        // No snapshot means no dialog ran, so nothing is restored.
        if (m_settingsBeforeDialog)
            m_session.connection.restore(*m_settingsBeforeDialog);
    };
    if (!connect()) {
        forgetNewSettings();
        return Result::Quit;
    }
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
    if (!updateSchema()) {
        forgetNewSettings();
        // The connection opened with the new settings is closed before quitting.
        m_session.BASE.close();
        return Result::Quit;
    }
    warnAboutTwinWorkstation();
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
    // The first attempt uses the settings as read. On failure the error is shown with prefix 1 and
    // the dialog is offered.
    if (m_session.BASE.open(m_session.connectionSettings(), &error))
        return true;
    m_session.prompter().show(QStringLiteral("1 - Erro no Acesso ao Banco de Dados!\r") + error,
                              QStringLiteral("Nuvo"), MessageIcon::Error);
    showConnectionDialog();
    // The dialog may already have opened the connection itself; it is then taken as it is.
    if (m_session.BASE.isOpen())
        return true;
    // Otherwise one more attempt is made with whatever settings the session now holds. A second
    // failure is shown with prefix 2 and ends the start.
    if (m_session.BASE.open(m_session.connectionSettings(), &error))
        return true;
    m_session.prompter().show(QStringLiteral("2 - Erro no Acesso ao Banco de Dados!\r") + error,
                              QStringLiteral("Nuvo"), MessageIcon::Error);
    return false;
}

bool Startup::dateFormatIsUsable() const {
    const QLocale& locale = m_session.locale;
    // Today's date in the locale's short format must take at least ten characters. A two-digit day
    // and month, a four-digit year and two separators make ten; a two-digit year makes eight and
    // is refused.
    return locale.toString(m_session.clock.today(), locale.dateFormat(QLocale::ShortFormat))
               .size() >= 10;
}

bool Startup::updateSchema() {
    try {
        nuvo::updateSchema(m_session.BASE);
        return true;
    } catch (const DatabaseError& e) {
        // A library already built still opens (a login that may only read and write rows); the
        // statements that need a missing piece report it where they run.
        Database& db = m_session.BASE;
        bool built = true;
        try {
            // All four tables must exist for the library to count as built; && stops asking once
            // one is missing.
            for (const char* table : {"bib_titulo", "bib_exemplar", "bib_retirada", "usuarios"})
                built = built && db.dialect().tableExists(db, QString::fromLatin1(table));
        } catch (const DatabaseError&) {
            // The server answers nothing at all: the steps after this one say so themselves.
        }
        // If the existence check itself throws, built keeps the value reached so far.
        if (built)
            return true;
        QString text = QStringLiteral("Não foi possível preparar a base de dados \"%1\" para a "
                                      "biblioteca:\r%2")
                           .arg(m_session.database, e.error().databaseText().trimmed());
        // For PostgreSQL the hint names the login and the database as quoted identifiers inside an
        // ALTER DATABASE line. For the other backend it points at the file's write permission.
        if (e.isPermissionDenied())
            text += db.backend() == Backend::PostgreSQL
                        ? QStringLiteral("\rO usuário \"%1\" não tem permissão para criar as "
                                         "tabelas nesta base. No servidor, torne-o dono dela "
                                         "(ALTER DATABASE %2 OWNER TO %3;) e conecte de novo.")
                              .arg(m_session.db_user, quotedIdentifier(m_session.database),
                                   quotedIdentifier(m_session.db_user))
                        : QStringLiteral("\rO arquivo não pode ser gravado por este usuário do "
                                         "computador.");
        m_session.prompter().show(text, QStringLiteral("Nuvo"), MessageIcon::Error);
        return false;
    }
}

void Startup::warnAboutTwinWorkstation() {
    Database& db = m_session.BASE;
    if (db.backend() != Backend::PostgreSQL)
        return;
    int twins = 0;
    try {
        // Counts other server sessions in the current database whose application_name equals this
        // workstation's name; pg_backend_pid leaves this program's own session out.
        twins = db.scalar(QStringLiteral("select count(*) from pg_stat_activity where "
                                         "application_name = :name and datname = "
                                         "current_database() and pid <> pg_backend_pid()"),
                          {{QStringLiteral("name"), m_session.workstation}})
                    .toInt();
    } catch (const DatabaseError&) {
        return; // the server's sessions may be hidden from a plain login: nothing is said then
    }
    if (twins > 0)
        m_session.prompter().show(
            QStringLiteral("Outra estação com o nome \"%1\" já está conectada a esta "
                           "biblioteca.\rDê a cada estação um nome próprio em \"Nome do "
                           "computador na Rede:\" (programa iniciado com --conexao).")
                .arg(m_session.workstation),
            QStringLiteral("Nuvo"), MessageIcon::Warning);
}

void Startup::purgeExpiredReservations() {
    // The bound date is yesterday, so a reservation whose limit is yesterday or earlier is deleted
    // and one ending today stays.
    m_session.BASE.execute(
        QStringLiteral("delete from bib_reserva where DataLimiteReserva <= :data"),
        {{QStringLiteral("data"), m_session.clock.today().addDays(-1)}});
}

void Startup::loadLibraryProfile() {
    QSqlQuery q =
        m_session.BASE.exec(QStringLiteral("select bib.*\nfrom bib\nwhere bib.cod_bib=:cod_bib"),
                            {{QStringLiteral("cod_bib"), 1}});
    // Without library row 1, the profile keeps the query's column layout with no values, the
    // displayed names become xxx, the year is set as shown, and every flag is off.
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
    // The school year is the current calendar year of the session clock, not a stored value.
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
    // With no stored version yet, this workstation records its own and goes on.
    if (!q.next()) {
        m_session.BASE.execute(QStringLiteral("update BIB set versao=:versao"),
                               {{QStringLiteral("versao"), own}});
        return true;
    }
    // Versions are compared as the integers left after removing non-digits, so a dotted text such
    // as 1.2.3 compares as 123.
    const qlonglong required = DigitsOnly(q.value(0).toString()).toLongLong();
    if (DigitsOnly(own).toLongLong() >= required)
        return true;
    // An older workstation ends the start whether or not the operator accepts.
    if (m_session.prompter().ask(
            QStringLiteral("Foi atualizada uma nova versão do Nuvo Biblioteca no Servidor.\rTodos "
                           "terminais devem estar com a mesma versão para evitar qualquer "
                           "inconsistência\r\rDeseja executar ela agora?"),
            QStringLiteral("Nuvo Atualiza"))) {
        // The installer address is built from the host stored under installerHostKey and the
        // required number; with no host only a warning is shown.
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
