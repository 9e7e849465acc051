/*
 * Shows a laid-out report in a self-deleting, application-modal main window that owns its copy of
 * the report and puts a PreviewPagesView in a scroll area. The toolbar buttons, the page spin box
 * and scrolling all settle on one current page: moves go through showPage, scrolling through
 * followScrolling, and both end in setCurrentPage, which updates the spin box with its signals
 * blocked so it does not loop back. Searching walks the placed elements page by page from the last
 * match, highlighting and scrolling to each hit. Printing and PDF saving hand the report to the
 * engine's output functions and report only ReportError failures to the operator.
 */
#include "reports/preview/report_preview_window.h"

#include "core/prompter.h"
#include "reports/engine/output.h"
#include "reports/engine/report_error.h"
#include "reports/preview/preview_pages_view.h"

#include <QAction>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStatusBar>
#include <QTextDocumentFragment>
#include <QTimer>
#include <QToolBar>

namespace nuvo::report {

namespace {

// The text an element prints, as the operator reads it.
QString printedText(const PlacedElement& item) {
    // Search compares against this text: rich text is turned from HTML into plain text so tags
    // never match, and every other element kind gives an empty string, which cannot contain a
    // non-empty search text.
    switch (item.element.kind) {
    case ElementKind::Text:
        return item.content;
    case ElementKind::RichText:
        return QTextDocumentFragment::fromHtml(item.content).toPlainText();
    default:
        return {};
    }
}

QString documentName(const LaidOutReport& report) {
    // The fallback is used alike in the window title, the suggested PDF file name and the print
    // job name.
    return report.name.isEmpty() ? QStringLiteral("Nuvo") : report.name;
}

} // namespace

ReportPreviewWindow::ReportPreviewWindow(Prompter& prompter, LaidOutReport report,
                                         const PreviewOptions& options, QWidget* parent)
    : QMainWindow(parent, Qt::Window), m_prompter(prompter), m_report(std::move(report)),
      m_options(options) {
    // With this and the new in showPreview, closing the window frees it; together with show()
    // rather than exec(), the caller is not blocked.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::ApplicationModal);
    setWindowTitle(QStringLiteral("Visualizar Impressão - ") + documentName(m_report));

    m_view = new PreviewPagesView(m_report);
    auto* scroll = new QScrollArea;
    scroll->setWidget(m_view);
    scroll->setAlignment(Qt::AlignHCenter);
    scroll->setBackgroundRole(QPalette::Dark);
    setCentralWidget(scroll);
    // The scroll area does not resize its widget, so the view is given its size by hand here and
    // again on each zoom.
    m_view->resize(m_view->sizeHint());

    auto* bar = addToolBar(QStringLiteral("Visualizar"));
    bar->setMovable(false);
    QAction* print = bar->addAction(QStringLiteral("Imprimir"), this, &ReportPreviewWindow::print);
    print->setShortcut(QKeySequence::Print);
    bar->addAction(QStringLiteral("Salvar PDF"), this, &ReportPreviewWindow::savePdf);
    bar->addSeparator();
    bar->addAction(QStringLiteral("|<"), this, [this] { showPage(0); })
        ->setToolTip(QStringLiteral("Primeira página"));
    bar->addAction(QStringLiteral("<"), this, [this] { showPage(currentPage() - 1); })
        ->setToolTip(QStringLiteral("Página anterior"));
    m_page = new QSpinBox;
    // The range is kept at least 1 so it stays valid for a report with no pages.
    m_page->setRange(1, int(std::max<qsizetype>(m_report.pages.size(), 1)));
    bar->addWidget(m_page);
    m_pageCount = new QLabel(QStringLiteral(" de %1 ").arg(m_report.pages.size()));
    bar->addWidget(m_pageCount);
    bar->addAction(QStringLiteral(">"), this, [this] { showPage(currentPage() + 1); })
        ->setToolTip(QStringLiteral("Próxima página"));
    bar->addAction(QStringLiteral(">|"), this, [this] { showPage(int(m_report.pages.size()) - 1); })
        ->setToolTip(QStringLiteral("Última página"));
    bar->addSeparator();
    // setZoom clamps the result, so repeated presses stop at its bounds.
    bar->addAction(QStringLiteral("-"), this, [this] { m_view->setZoom(m_view->zoom() / 1.25); })
        ->setToolTip(QStringLiteral("Reduzir"));
    bar->addAction(QStringLiteral("+"), this, [this] { m_view->setZoom(m_view->zoom() * 1.25); })
        ->setToolTip(QStringLiteral("Ampliar"));
    bar->addAction(QStringLiteral("100%"), this, [this] { m_view->setZoom(1); });
    bar->addAction(QStringLiteral("Largura"), this, [this, scroll] {
        // The viewport width excludes the scroll bar, so the fitted page does not cause horizontal
        // scrolling.
        m_view->setZoom(m_view->zoomToWidth(scroll->viewport()->width()));
    });
    bar->addSeparator();
    m_search = new QLineEdit;
    m_search->setObjectName(QStringLiteral("searchText"));
    m_search->setPlaceholderText(QStringLiteral("<Texto a localizar>"));
    m_search->setText(m_options.searchText);
    m_search->setClearButtonEnabled(true);
    m_search->setMaximumWidth(240);
    bar->addWidget(m_search);
    QAction* find =
        bar->addAction(QStringLiteral("Localizar"), this, &ReportPreviewWindow::searchFromBox);
    find->setShortcut(QKeySequence::FindNext);
    connect(m_search, &QLineEdit::returnPressed, this, &ReportPreviewWindow::searchFromBox);
    bar->addSeparator();
    bar->addAction(QStringLiteral("Fechar"), this, &QWidget::close);
    auto* escape = new QAction(this);
    // Adding the action to the window makes its Escape shortcut work without appearing on the
    // toolbar.
    escape->setShortcut(Qt::Key_Escape);
    connect(escape, &QAction::triggered, this, &QWidget::close);
    addAction(escape);

    connect(m_page, &QSpinBox::valueChanged, this, [this](int page) {
        // The spin box counts from 1 and pages from 0; when the shown page already matches,
        // nothing is scrolled.
        if (page - 1 != currentPage())
            showPage(page - 1);
    });
    // Any scroll, whether by the operator or by showPage and findNext, re-derives the current page
    // from the middle of the viewport.
    connect(scroll->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &ReportPreviewWindow::followScrolling);

    statusBar()->showMessage(QStringLiteral("%1 página(s)").arg(m_report.pages.size()));
    resize(900, 700);
    // The 900 × 700 size is the size the window returns to when un-maximised.
    setWindowState(windowState() | Qt::WindowMaximized);
    if (m_report.pages.isEmpty())
        statusBar()->showMessage(QStringLiteral("O relatório não tem páginas."));
}

ReportPreviewWindow::~ReportPreviewWindow() = default;

int ReportPreviewWindow::currentPage() const {
    return m_currentPage;
}

void ReportPreviewWindow::followScrolling() {
    auto* scroll = static_cast<QScrollArea*>(centralWidget());
    // The scroll bar's value is the view's y at the top of the viewport, so adding half the
    // viewport's height gives the view's y at its middle. Example: value 2000 and a 600 px
    // viewport ask pageAt for y = 2300.
    setCurrentPage(
        m_view->pageAt(scroll->verticalScrollBar()->value() + scroll->viewport()->height() / 2));
}

void ReportPreviewWindow::showPage(int page) {
    if (m_report.pages.isEmpty())
        return;
    // Clamping makes "<" on the first page and ">" on the last stay put.
    page = std::clamp(page, 0, int(m_report.pages.size()) - 1);
    auto* scroll = static_cast<QScrollArea*>(centralWidget());
    // A few pixels of desk are left above the page top.
    scroll->verticalScrollBar()->setValue(m_view->pageTop(page) - 6);
    // This comes after the scroll, whose handler may already have picked another page from the
    // viewport's middle (for instance the last page, whose top the scroll bar may not reach), so
    // the requested page wins.
    setCurrentPage(page);
}

void ReportPreviewWindow::setCurrentPage(int page) {
    m_currentPage = page;
    // Without the blocker, setting the spin box would emit valueChanged and call showPage back.
    const QSignalBlocker block(m_page);
    m_page->setValue(page + 1);
}

bool ReportPreviewWindow::findNext(const QString& text) {
    const QString wanted = text.trimmed();
    // An empty text leaves the current highlight and resume point as they were.
    if (wanted.isEmpty() || m_report.pages.isEmpty())
        return false;
    const int pages = int(m_report.pages.size());
    // Starting after the last match when it is still on the page shown; else at the page shown.
    int page = m_lastMatchPage >= 0 ? m_lastMatchPage : currentPage();
    // The resume point is kept whatever the text, so a new text is searched from after the
    // previous match.
    int item = m_lastMatchPage >= 0 ? m_lastMatchItem + 1 : 0;
    // pages + 1 rounds let the search come back to its starting page and read it from item 0.
    // Example: three pages, last match page 1 item 4: page 1 from item 5, pages 2 and 0, then page
    // 1 from item 0, which finds item 4 again when it is the only match.
    for (int visited = 0; visited <= pages; ++visited) {
        const QList<PlacedElement>& items = m_report.pages[page].items;
        for (; item < items.size(); ++item) {
            if (printedText(items[item]).contains(wanted, Qt::CaseInsensitive)) {
                m_lastMatchPage = page;
                m_lastMatchItem = item;
                m_view->setHighlight(page, items[item].rect);
                auto* scroll = static_cast<QScrollArea*>(centralWidget());
                // The margins keep the match at least 50 px from the sides and 120 px from the top
                // and bottom of the viewport where the scroll range allows.
                scroll->ensureVisible(m_view->pixelRect(page, items[item].rect).center().x(),
                                      m_view->pixelRect(page, items[item].rect).center().y(), 50,
                                      120);
                setCurrentPage(page);
                statusBar()->showMessage(QStringLiteral("Página %1").arg(page + 1));
                return true;
            }
        }
        page = (page + 1) % pages;
        item = 0;
    }
    // With no match anywhere, the next search starts again from the page shown, and the outline is
    // removed.
    m_lastMatchPage = -1;
    m_view->setHighlight(-1, {});
    statusBar()->showMessage(QStringLiteral("Texto não encontrado: %1").arg(wanted));
    return false;
}

void ReportPreviewWindow::searchFromBox() {
    const QString text = m_search->text();
    // Only the untouched starting text is skipped; a typed text that begins with '<' is still
    // searched.
    if (text == m_options.searchText && text.startsWith(QLatin1Char('<')))
        return; // the starting hint, not something typed
    findNext(text);
}

bool ReportPreviewWindow::savePdf() {
    QString path = m_prompter.saveFile(QStringLiteral("Salvar como PDF"),
                                       QStringLiteral("Arquivo PDF (*.pdf)"),
                                       documentName(m_report) + QStringLiteral(".pdf"));
    // An empty path means the operator cancelled the file dialog.
    if (path.isEmpty())
        return false;
    // The check ignores case, so "Lista.PDF" is kept as it is rather than getting a second
    // extension.
    if (!path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        path += QStringLiteral(".pdf");
    try {
        // The busy indicator lasts until the scope ends, after the write or when an error is
        // thrown; only ReportError is caught here.
        BusyScope busy(m_prompter);
        writePdf(m_report, path);
    } catch (const ReportError& e) {
        m_prompter.error(e.text());
        return false;
    }
    statusBar()->showMessage(QStringLiteral("Salvo em %1").arg(path));
    return true;
}

void ReportPreviewWindow::print() {
    QPrinter printer(QPrinter::HighResolution);
    if (!m_options.printerName.isEmpty()) {
        const QPrinterInfo info = QPrinterInfo::printerInfo(m_options.printerName);
        // A printer name unknown on this machine is ignored and the dialog starts on the system
        // default.
        if (!info.isNull())
            printer.setPrinterName(info.printerName());
    }
    printer.setDocName(documentName(m_report));
    applyPageSetup(printer, m_report.page);
    // The dialog starts on all pages and cannot offer pages outside the report.
    printer.setFromTo(1, int(m_report.pages.size()));
    QPrintDialog dialog(&printer, this);
    dialog.setMinMax(1, int(m_report.pages.size()));
    if (dialog.exec() != QDialog::Accepted)
        return;
    // A copy is trimmed so the previewed report keeps all its pages.
    LaidOutReport chosen = m_report;
    // fromPage() is 0 when no range was set. Example: pages 2 to 4 of 10 give from = 1 and to = 4,
    // so mid(1, 3) keeps pages 2, 3 and 4.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        const int from = std::max(printer.fromPage(), 1) - 1;
        const int to = std::min(printer.toPage(), int(m_report.pages.size()));
        chosen.pages = m_report.pages.mid(from, std::max(to - from, 0));
    }
    try {
        BusyScope busy(m_prompter);
        paintReport(printer, chosen);
    } catch (const ReportError& e) {
        m_prompter.error(e.text());
    }
}

ReportPreviewWindow* showPreview(Prompter& prompter, LaidOutReport report, QWidget* parent,
                                 const PreviewOptions& options) {
    auto* window = new ReportPreviewWindow(prompter, std::move(report), options, parent);
    window->show();
    // The window deletes itself on close, so the returned pointer is valid only until then.
    return window;
}

} // namespace nuvo::report
