#pragma once

#include "reports/engine/laid_out_report.h"
#include "reports/engine/report.h"
#include "reports/labels/label_sheet.h"

#include <QDialog>
#include <functional>
#include <optional>

class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace nuvo {

class Session;

// Opens the report designer on a label model, modally; `save` writes the designed report back
// to the model and tells whether it could.
using LabelDesignerOpener = std::function<void(QWidget* parent, const report::Report& report,
                                               std::function<bool(const report::Report&)> save)>;

// ":: Etiquetas": the operator chooses copies by a range or a list of accession numbers, a label
// model and how many positions of the first sheet are already used, and sees the labels in the
// preview, from which they print. The support operator may open a model in the designer; a
// supervisor may add the built-in models; each workstation keeps its printer's offset.
class LabelWindow : public QDialog {
    Q_OBJECT
public:
    explicit LabelWindow(Session& session, QWidget* parent = nullptr);
    ~LabelWindow() override;

    static void open(Session& session, QWidget* parent, const LabelDesignerOpener& designer);

    void setDesignerOpener(LabelDesignerOpener opener) { m_designer = std::move(opener); }

    // The sheets "Visualizar" shows; none when the boxes ask for nothing yet or the operator was
    // told why not.
    std::optional<report::LaidOutReport> layOutLabels();
    void preview();
    void openDesigner();
    void addBuiltInModels();

    // The layout the labels print with: the model loaded last, or a blank A4 sheet before any.
    const report::Report& currentReport() const { return m_report; }

private:
    void selectionChanged();
    void loadModelNames(const QString& current = {});
    // Loads the chosen model into the current report; false when it could not be read (the
    // operator was told why). A model that no longer exists leaves the report as it was.
    bool loadChosenModel();
    // Writes to the model, or adds a model named by the operator when there is none yet.
    bool saveDesigned(const report::Report& designed, std::optional<int>& model);
    void saveCalibration();

    Session& m_session;
    LabelSheet m_sheet;
    report::Report m_report;
    LabelDesignerOpener m_designer;

    QRadioButton* m_byRange;
    QRadioButton* m_byList;
    QLineEdit* m_first;
    QLineEdit* m_last;
    QLineEdit* m_list;
    QComboBox* m_model;
    QPushButton* m_design;
    QPushButton* m_builtIn;
    QSpinBox* m_skip;
    QDoubleSpinBox* m_offsetX;
    QDoubleSpinBox* m_offsetY;
};

} // namespace nuvo
