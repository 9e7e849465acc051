#pragma once

#include "reports/engine/laid_out_report.h"

#include <QMainWindow>
#include <QString>

class QAction;
class QLabel;
class QLineEdit;
class QScrollArea;
class QSpinBox;

namespace nuvo {

class Prompter;

namespace report {

class PreviewPagesView;

struct PreviewOptions {
    QString printerName; // the printer the print dialog starts on; empty: the system default
    QString searchText;  // the search box's starting text
};

// The print preview every report of the program opens: its pages at a chosen zoom, moving from
// page to page, searching the printed text (matches outlined, the view moving to each in turn),
// printing through the print dialog and saving as PDF. It is modal over the program without
// blocking the caller, and deletes itself when closed.
class ReportPreviewWindow : public QMainWindow {
    Q_OBJECT
public:
    ReportPreviewWindow(Prompter& prompter, LaidOutReport report,
                        const PreviewOptions& options = {}, QWidget* parent = nullptr);
    ~ReportPreviewWindow() override;

    const LaidOutReport& report() const { return m_report; }
    int currentPage() const; // from 0
    void showPage(int page);

    // Moves to the next match of the text (from the page shown), wrapping round; false when the
    // report does not print it anywhere.
    bool findNext(const QString& text);
    // Asks for a file name ("Salvar como PDF") and writes the report there; false when cancelled
    // or the file cannot be written (the operator was told why).
    bool savePdf();
    void print();

private:
    void searchFromBox();
    // The page shown is the one in the middle of the view after the operator scrolls, and the
    // one moved to by the buttons or a search.
    void followScrolling();
    void setCurrentPage(int page);

    Prompter& m_prompter;
    LaidOutReport m_report;
    PreviewOptions m_options;
    PreviewPagesView* m_view = nullptr;
    QSpinBox* m_page = nullptr;
    QLabel* m_pageCount = nullptr;
    QLineEdit* m_search = nullptr;
    int m_currentPage = 0;
    int m_lastMatchPage = -1;
    int m_lastMatchItem = -1;
};

// Opens the preview of a laid-out report (see ReportPreviewWindow) and returns at once.
ReportPreviewWindow* showPreview(Prompter& prompter, LaidOutReport report,
                                 QWidget* parent = nullptr, const PreviewOptions& options = {});

} // namespace report
} // namespace nuvo
