#include "shell/activity_log.h"

#include "shell/session.h"

#include <QApplication>
#include <QGuiApplication>

namespace nuvo {

void Log(Session& session, int event, const QString& description) {
    session.BASE.execute(QStringLiteral("insert into BIB_Log\n(evento, data, usuario, descricao)\n"
                                        "values\n(:evento, :data, :usuario, :descricao)"),
                         {{QStringLiteral("evento"), event},
                          {QStringLiteral("data"), session.clock.now()},
                          {QStringLiteral("usuario"), session.operator_login},
                          {QStringLiteral("descricao"), description}});
}

void GeraLog(Session& session, int event, const QString& description) {
    const bool gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
    if (gui)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    struct RestoreCursor {
        bool gui;
        ~RestoreCursor() {
            if (gui)
                QGuiApplication::restoreOverrideCursor();
        }
    } restore{gui};
    session.BASE.execute(QStringLiteral("insert into log (data, usuario, descricao, cod_evento) "
                                        "values (:data, :usuario, :descricao, :cod_evento)"),
                         {{QStringLiteral("data"), session.clock.now()},
                          {QStringLiteral("usuario"), session.operator_login},
                          {QStringLiteral("descricao"), description},
                          {QStringLiteral("cod_evento"), event}});
}

} // namespace nuvo
