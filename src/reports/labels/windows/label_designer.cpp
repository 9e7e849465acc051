/*
 * Builds the callback the label window uses to open a model in the designer. The options carry the
 * caption, switch data views off, list the DBDADOS columns plus Chamada as the fields on offer,
 * pass the save callback through and supply a layOut for the preview.
 */
#include "reports/labels/windows/label_designer.h"

#include "core/session.h"
#include "reports/designer/designer_window.h"
#include "reports/labels/built_in_label_models.h"
#include "reports/labels/label_sheet.h"

namespace nuvo {

namespace {

// Enough labels to fill a sheet of the largest built-in model.
constexpr int previewLabels = 64;

} // namespace

LabelDesignerOpener labelDesigner(Session& session) {
    return [&session](QWidget* parent, const report::Report& model,
                      std::function<bool(const report::Report&)> save) {
        report::DesignerOptions options;
        options.caption = QStringLiteral("Template Editor - Nuvo");
        options.dataViews = false;
        options.fields = {QStringLiteral("CodigoTombo"),
                          QStringLiteral("Titulo"),
                          QStringLiteral("CodigoHierarquico"),
                          QStringLiteral("Cutter"),
                          QStringLiteral("Volume"),
                          QStringLiteral("CodigoExemplar"),
                          QStringLiteral("tipo"),
                          QStringLiteral("tipo_reduzido"),
                          QStringLiteral("notas"),
                          QStringLiteral("AnoEdicao"),
                          QStringLiteral("NumeroEdicao"),
                          QStringLiteral("cor1"),
                          QStringLiteral("cor2"),
                          QString::fromLatin1(callNumberField)};
        options.save = std::move(save);
        options.layOut = [&session](const report::Report& designed) {
            // Each preview prepares a fresh LabelSheet on the session's connection and takes 64
            // numbers from the lowest accession number. With a minimum of 1000 the range is 1000
            // to 1063, and numbers with no copy give no row. With no copies at all the minimum is
            // null, and toInt makes it 0.
            const int first =
                session.BASE.scalar(QStringLiteral("select min(CodigoTombo) from BIB_Exemplar"))
                    .toInt();
            LabelSheet sheet(session);
            sheet.prepare();
            return sheet.layOut(designed, LabelSelection::range(first, first + previewLabels - 1));
        };
        report::DesignerWindow::open(session, model, std::move(options), parent);
    };
}

} // namespace nuvo
