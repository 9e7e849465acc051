/*
 * Writes one row per event into either the library log or the school log. Each row is stamped with
 * the clock's current time and the operator's login, bound as named parameters. The two functions
 * differ in table and column names, and in that only the school log shows the busy indicator while
 * it writes.
 */
#include "shell/activity_log.h"

#include "core/session.h"

namespace nuvo {

void logLibraryEvent(Session& session, int event, const QString& description) {
    session.BASE.execute(QStringLiteral("insert into BIB_Log\n(evento, data, usuario, descricao)\n"
                                        "values\n(:evento, :data, :usuario, :descricao)"),
                         {{QStringLiteral("evento"), event},
                          {QStringLiteral("data"), session.clock.now()},
                          {QStringLiteral("usuario"), session.operator_login},
                          {QStringLiteral("descricao"), description}});
}

void logSchoolEvent(Session& session, int event, const QString& description) {
    // The indicator is held only for the insert and ends when the function returns.
    const BusyScope busy(session.prompter());
    session.BASE.execute(QStringLiteral("insert into log (data, usuario, descricao, cod_evento) "
                                        "values (:data, :usuario, :descricao, :cod_evento)"),
                         {{QStringLiteral("data"), session.clock.now()},
                          {QStringLiteral("usuario"), session.operator_login},
                          {QStringLiteral("descricao"), description},
                          {QStringLiteral("cod_evento"), event}});
}

} // namespace nuvo
