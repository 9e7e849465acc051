/*
 * Stores label models in BIB_TemplateEtiqueta, one row per model holding its key cod_template, its
 * Name and the report as the JSON text reportToJson makes. names and find read in key order, so
 * when two rows share a name, find gives the one with the lowest key. New rows take their key from
 * KeyAllocator::insert, which hands a key to a callback that runs the insert. addBuiltInModels
 * passes each of builtInLabelModels through addUnlessNamed, so a name already present is skipped.
 */
#include "reports/labels/label_models.h"

#include "data/database.h"
#include "data/key_allocator.h"
#include "reports/engine/report_json.h"
#include "reports/labels/built_in_label_models.h"

namespace nuvo {

QStringList LabelModels::names() {
    QStringList names;
    QSqlQuery q =
        m_db.exec(QStringLiteral("select Name from BIB_TemplateEtiqueta order by cod_template"));
    while (q.next())
        names << q.value(0).toString();
    return names;
}

std::optional<LabelModel> LabelModels::find(const QString& name) {
    QSqlQuery q = m_db.exec(QStringLiteral("select cod_template, Name, Template from "
                                           "BIB_TemplateEtiqueta where Name = :Name order by "
                                           "cod_template"),
                            {{QStringLiteral("Name"), name}});
    if (!q.next())
        return std::nullopt;
    return LabelModel{q.value(0).toInt(), q.value(1).toString(), q.value(2).toString()};
}

// The row is matched by key, and exactly one updated row means success. When the row is gone, the
// update touches none and false comes back.
bool LabelModels::save(int cod_template, const report::Report& report) {
    return m_db.execute(QStringLiteral("update BIB_TemplateEtiqueta set Template = :Template "
                                       "where cod_template = :cod_template"),
                        {{QStringLiteral("Template"), report::reportToJson(report)},
                         {QStringLiteral("cod_template"), cod_template}}) == 1;
}

int LabelModels::add(const QString& name, const report::Report& report) {
    const QString json = report::reportToJson(report);
    return KeyAllocator(m_db).insert(
        QStringLiteral("BIB_TemplateEtiqueta"), QStringLiteral("cod_template"), [&](int key) {
            m_db.execute(QStringLiteral("insert into BIB_TemplateEtiqueta (cod_template, Name, "
                                        "Template) values (:cod_template, :Name, :Template)"),
                         {{QStringLiteral("cod_template"), key},
                          {QStringLiteral("Name"), name},
                          {QStringLiteral("Template"), json}});
        });
}

bool LabelModels::addUnlessNamed(const QString& name, const report::Report& report) {
    const QString json = report::reportToJson(report);
    bool added = false;
    KeyAllocator(m_db).insert(
        QStringLiteral("BIB_TemplateEtiqueta"), QStringLiteral("cod_template"), [&](int key) {
            // Another supervisor adding the same model at the same moment finds it there.
            added = m_db.execute(
                        QStringLiteral(
                            "insert into BIB_TemplateEtiqueta (cod_template, Name, Template)\n"
                            "select cast(:cod_template as integer), cast(:Name as text), "
                            "cast(:Template as text)\n"
                            "where not exists (select 1 from BIB_TemplateEtiqueta where Name = "
                            "cast(:Existing as text))"),
                        {{QStringLiteral("cod_template"), key},
                         {QStringLiteral("Name"), name},
                         {QStringLiteral("Template"), json},
                         {QStringLiteral("Existing"), name}}) == 1;
        });
    return added;
}

int LabelModels::addBuiltInModels() {
    int added = 0;
    for (const BuiltInLabelModel& model : builtInLabelModels())
        added += addUnlessNamed(model.name, model.report) ? 1 : 0;
    return added;
}

} // namespace nuvo
