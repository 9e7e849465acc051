// The holidays window: day and month typed into a new row of "Feriados / Recessos", stored through
// the real grid model on an embedded database of the scratch folder. The input holds the day on
// its first line and the month on the second.
#include "fuzz_input.h"

#include "circulation/holiday_list.h"
#include "core/session.h"
#include "data/schema.h"
#include "ui/record_model.h"

#include <QSettings>

using namespace nuvo;

namespace {

Session& session() {
    static fuzz::SilentPrompter prompter;
    static Session* const s = [] {
        fuzz::startApplication();
        const QString folder = fuzz::scratchFolder().path();
        auto* made = new Session(prompter,
                                 std::make_shared<QSettings>(folder + QStringLiteral("/Nuvo.conf"),
                                                             QSettings::IniFormat),
                                 folder + QStringLiteral("/config.ini"));
        ConnectionSettings settings;
        settings.backend = Backend::SQLite;
        settings.database = folder + QStringLiteral("/feriados.db");
        settings.createIfMissing = true;
        QString error;
        fuzz::require(made->BASE.open(settings, &error), "opening the database", error);
        updateSchema(made->BASE);
        return made;
    }();
    return *s;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QStringList cells = fuzz::piecesOf(data, size, 2);
    Session& s = session();
    s.BASE.execute(QStringLiteral("delete from bib_feriados"));
    RecordModel model(s, holidayList());
    model.load();
    const int row = model.appendEmpty();
    for (int column = 0; column < 2; ++column)
        model.setData(model.index(row, column), cells.at(column));
    model.finish();

    // Whatever was stored is a day of the year.
    QSqlQuery stored = s.BASE.exec(QStringLiteral("select dia, mes from bib_feriados"));
    while (stored.next()) {
        const int dia = stored.value(0).toInt();
        const int mes = stored.value(1).toInt();
        fuzz::require(QDate(2024, mes, dia).isValid(), "a stored holiday is a day of the year",
                      cells.join(u'|'));
    }
    return 0;
}
