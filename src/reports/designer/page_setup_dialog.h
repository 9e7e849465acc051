#pragma once

#include "reports/engine/report.h"

#include <QDialog>
#include <QList>

class QComboBox;
class QDoubleSpinBox;
class QRadioButton;
class QSpinBox;

namespace nuvo::report {

// A named paper size the page setup offers.
struct PaperSize {
    QString name;
    double width = 0; // millimetres, portrait
    double height = 0;
};

// A4, Carta, Ofício and the 76 mm receipt roll (as long as what prints on it).
const QList<PaperSize>& paperSizes();

// The page of a report: paper (a named size or any width × height), orientation, margins and
// columns with their width, spacing and order (label sheets). Works on a copy: pageSetup() is
// what the operator decided.
class PageSetupDialog : public QDialog {
    Q_OBJECT
public:
    explicit PageSetupDialog(const PageSetup& page, QWidget* parent = nullptr);

    PageSetup pageSetup() const;

private:
    void paperChosen(int index);
    void matchPaper();

    QComboBox* m_paper = nullptr;
    QDoubleSpinBox* m_width = nullptr;
    QDoubleSpinBox* m_height = nullptr;
    QRadioButton* m_portrait = nullptr;
    QRadioButton* m_landscape = nullptr;
    QDoubleSpinBox* m_top = nullptr;
    QDoubleSpinBox* m_bottom = nullptr;
    QDoubleSpinBox* m_left = nullptr;
    QDoubleSpinBox* m_right = nullptr;
    QSpinBox* m_columns = nullptr;
    QDoubleSpinBox* m_columnWidth = nullptr;
    QDoubleSpinBox* m_columnSpacing = nullptr;
    QComboBox* m_columnOrder = nullptr;
};

} // namespace nuvo::report
