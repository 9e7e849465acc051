#pragma once

#include "reports/engine/report.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace nuvo {

class Database;

// A label model as `BIB_TemplateEtiqueta` keeps it: its name and the report engine's JSON text.
struct LabelModel {
    int cod_template = 0;
    QString Name;
    QString Template;
};

// The label models of the library, found by name.
class LabelModels {
public:
    explicit LabelModels(Database& db) : m_db(db) {}

    // Every model's name, in the order they were added.
    QStringList names();
    // The first model of that name; none when it no longer exists.
    std::optional<LabelModel> find(const QString& name);

    // Writes the report back to its model; false when another workstation deleted the model
    // meanwhile, in which case nothing is written.
    bool save(int cod_template, const report::Report& report);
    // Adds a model; returns its key.
    int add(const QString& name, const report::Report& report);
    // Adds the built-in models whose names the library does not use yet, leaving any model of
    // the same name as it is; returns how many were added.
    int addBuiltInModels();

private:
    // Adds a model unless one of that name exists; false when it did.
    bool addUnlessNamed(const QString& name, const report::Report& report);

    Database& m_db;
};

} // namespace nuvo
