/*
 * Runs the stocktaking dialog as three pages of one tab widget whose tab bar is hidden, so only
 * the buttons move between pages. The list page shows the stocktakings. The description page
 * creates or edits the row held in m_editing. The copies page works on the stocktaking copied into
 * m_current: it handles typed and imported numbers, the grid export and the gap report.
 * m_stocktakings keeps the rows in the same order as the list model, which is how selected() finds
 * the record behind the current row. Database work runs inside guarded with the session.
 */
#include "stocktaking/windows/stocktaking_window.h"

#include "common/spreadsheet_workbook.h"
#include "core/guarded.h"
#include "core/session.h"
#include "reports/engine/display_format.h"
#include "reports/preview/report_preview_window.h"
#include "stocktaking/found_copies.h"
#include "stocktaking/gap_report.h"
#include "stocktaking/stocktaking_import.h"
#include "stocktaking/windows/found_copies_model.h"
#include "ui/code_lookup.h"
#include "ui/text_boxes.h"

#include <QAction>
#include <QCoreApplication>
#include <QDateEdit>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>

namespace nuvo {

namespace {

// The values are tab indexes, so they follow the order in which the constructor adds the pages.
enum Page { ListPage, DescriptionPage, CopiesPage };

const QString workbookFilter = QStringLiteral("Arquivo do Excel (*.xlsx)");

QPushButton* button(const QString& caption, const QString& name, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    return b;
}

// Grids built here are display-only and select a whole row at a time, one row at most.
QTableView* readOnlyGrid(const QString& name, QWidget* parent) {
    auto* grid = new QTableView(parent);
    grid->setObjectName(name);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setStretchLastSection(true);
    return grid;
}

} // namespace

StocktakingWindow::StocktakingWindow(Session& session, QWidget* parent)
    : QDialog(parent), m_session(session) {
    setObjectName(QStringLiteral("StocktakingWindow"));
    setWindowTitle(QStringLiteral(":: Controle de Inventário"));
    setModal(true);
    resize(820, 520);
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("pages"));
    m_pages->addTab(buildListPage(), QStringLiteral("Inventário"));
    m_pages->addTab(buildDescriptionPage(), QStringLiteral("Descrição"));
    m_pages->addTab(buildCopiesPage(), QStringLiteral("Tombos Registrados"));
    m_pages->tabBar()->hide();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);
    // Locations are loaded before the list, so the description page's lookup has its entries
    // before any stocktaking is edited.
    guarded(m_session, [this] {
        m_location->setEntries(Stocktakings(m_session.BASE).locations());
        reloadList();
    });
    m_pages->setCurrentIndex(ListPage);
}

void StocktakingWindow::open(Session& session, QWidget* parent) {
    // The dialog lives on the stack; exec() blocks until it is closed.
    StocktakingWindow window(session, parent);
    window.exec();
}

QWidget* StocktakingWindow::buildListPage() {
    auto* page = new QWidget;
    auto* tools = new QToolBar(page);
    tools->setObjectName(QStringLiteral("tools"));
    tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
    const auto addTool = [tools](const QString& caption, const QString& name) {
        QAction* action = tools->addAction(caption);
        action->setObjectName(name);
        return action;
    };
    connect(addTool(QStringLiteral("Incluir Novo Registro de Inventário"), QStringLiteral("new")),
            &QAction::triggered, this, &StocktakingWindow::newStocktaking);
    connect(addTool(QStringLiteral("Editar Registro Selecionado"), QStringLiteral("edit")),
            &QAction::triggered, this, &StocktakingWindow::editSelected);
    connect(addTool(QStringLiteral("Tombos localizados - Inventariados"), QStringLiteral("found")),
            &QAction::triggered, this, &StocktakingWindow::showCopiesFound);
    // Four columns, matching the header labels; reloadList fills one row per stocktaking, in the
    // order of m_stocktakings.
    m_listModel = new QStandardItemModel(0, 4, page);
    m_listModel->setHorizontalHeaderLabels({QStringLiteral("CodigoInventario"),
                                            QStringLiteral("Descricao"), QStringLiteral("data"),
                                            QStringLiteral("obs")});
    m_list = readOnlyGrid(QStringLiteral("stocktakings"), page);
    m_list->setModel(m_listModel);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(tools);
    layout->addWidget(m_list);
    return page;
}

QWidget* StocktakingWindow::buildDescriptionPage() {
    auto* page = new QWidget;
    m_codigo = new QLineEdit(page);
    m_codigo->setObjectName(QStringLiteral("codigo"));
    // The key is only shown here; the database assigns it when a new stocktaking is stored.
    m_codigo->setReadOnly(true);
    m_data = new QDateEdit(page);
    m_data->setObjectName(QStringLiteral("data"));
    m_data->setCalendarPopup(true);
    m_data->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    m_descricao = new QLineEdit(page);
    m_descricao->setObjectName(QStringLiteral("descricao"));
    m_obs = new QPlainTextEdit(page);
    m_obs->setObjectName(QStringLiteral("obs"));
    m_location = new CodeLookup(page);
    m_location->setObjectName(QStringLiteral("localizacao"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Código:"), m_codigo);
    form->addRow(QStringLiteral("Data:"), m_data);
    form->addRow(QStringLiteral("Descrição:"), m_descricao);
    form->addRow(QStringLiteral("Observação:"), m_obs);
    // Empty: the stocktaking counts the whole library.
    form->addRow(QStringLiteral("Localização:"), m_location);
    auto* confirmButton = button(QStringLiteral("Confirmar"), QStringLiteral("confirm"), page);
    auto* cancelButton = button(QStringLiteral("Cancelar"), QStringLiteral("cancel"), page);
    connect(confirmButton, &QPushButton::clicked, this, &StocktakingWindow::confirm);
    connect(cancelButton, &QPushButton::clicked, this, &StocktakingWindow::cancel);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(confirmButton);
    buttons->addWidget(cancelButton);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(form);
    layout->addLayout(buttons);
    return page;
}

QWidget* StocktakingWindow::buildCopiesPage() {
    auto* page = new QWidget;
    m_heading = new QLabel(page);
    m_heading->setObjectName(QStringLiteral("heading"));
    QFont bold = m_heading->font();
    bold.setBold(true);
    m_heading->setFont(bold);

    m_code = new QLineEdit(page);
    m_code->setObjectName(QStringLiteral("code"));
    QFont large = m_code->font();
    large.setBold(true);
    large.setPointSizeF(large.pointSizeF() * 1.5);
    m_code->setFont(large);
    // Scanners type the digits and Enter; nine digits always fit an accession number.
    acceptDigitsOnly(m_code);
    m_code->setMaxLength(9);
    // Both Enter in the field and the Incluir button go to addTypedNumber.
    connect(m_code, &QLineEdit::returnPressed, this, &StocktakingWindow::addTypedNumber);
    auto* add = button(QStringLiteral("Incluir"), QStringLiteral("add"), page);
    connect(add, &QPushButton::clicked, this, &StocktakingWindow::addTypedNumber);
    auto* codeRow = new QHBoxLayout;
    codeRow->addWidget(new QLabel(QStringLiteral("Código:"), page));
    codeRow->addWidget(m_code);
    codeRow->addWidget(add);
    codeRow->addStretch();

    auto* importButton =
        button(QStringLiteral("Importar Registros de Arquivo"), QStringLiteral("import"), page);
    auto* exportButton =
        button(QStringLiteral("Exportar Grid para Excel"), QStringLiteral("export"), page);
    auto* gapButton =
        button(QStringLiteral("Relatório de Diferenças"), QStringLiteral("gapReport"), page);
    auto* gapExportButton =
        button(QStringLiteral("Exportar Diferenças para Excel"), QStringLiteral("gapExport"), page);
    auto* back = button(QStringLiteral("Voltar"), QStringLiteral("back"), page);
    connect(importButton, &QPushButton::clicked, this, &StocktakingWindow::importFile);
    connect(exportButton, &QPushButton::clicked, this, &StocktakingWindow::exportGrid);
    connect(gapButton, &QPushButton::clicked, this, &StocktakingWindow::showGapReport);
    connect(gapExportButton, &QPushButton::clicked, this, &StocktakingWindow::exportGapReport);
    // Going back clears the last scan or import status, so it does not show for the next
    // stocktaking opened.
    connect(back, &QPushButton::clicked, this, [this] {
        m_status->clearMessage();
        m_pages->setCurrentIndex(ListPage);
    });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(importButton);
    buttons->addWidget(exportButton);
    buttons->addWidget(gapButton);
    buttons->addWidget(gapExportButton);
    buttons->addStretch();
    buttons->addWidget(back);

    // The model is parented to the page and is deleted with it.
    m_copies = new FoundCopiesModel(page);
    m_grid = readOnlyGrid(QStringLiteral("copies"), page);
    m_grid->setModel(m_copies);
    m_total = new QLabel(page);
    m_total->setObjectName(QStringLiteral("total"));
    m_status = new QStatusBar(page);
    m_status->setObjectName(QStringLiteral("status"));
    m_status->setSizeGripEnabled(false);
    // The bar stays at 0 except while importFile runs.
    m_progress = new QProgressBar(page);
    m_progress->setObjectName(QStringLiteral("progress"));
    m_progress->setValue(0);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(m_heading);
    layout->addLayout(codeRow);
    layout->addLayout(buttons);
    layout->addWidget(m_grid);
    layout->addWidget(m_total);
    layout->addWidget(m_status);
    layout->addWidget(m_progress);
    return page;
}

void StocktakingWindow::reloadList(int current) {
    // The whole list is read again each time, so the model is emptied and refilled rather than
    // updated row by row.
    m_stocktakings = Stocktakings(m_session.BASE).list();
    m_listModel->removeRows(0, m_listModel->rowCount());
    // Row 0 stays current when no stocktaking has the given key. With keys 3, 5 and 8 and current
    // 5, row 1 is selected; with current 9, row 0 is selected.
    int currentRow = 0;
    for (const StocktakingRow& s : m_stocktakings) {
        if (s.CodigoInventario == current)
            currentRow = m_listModel->rowCount();
        QList<QStandardItem*> row{
            new QStandardItem(QString::number(s.CodigoInventario)), new QStandardItem(s.Descricao),
            new QStandardItem(s.data.isValid() ? s.data.toString(QStringLiteral("dd/MM/yyyy"))
                                               : QString()),
            new QStandardItem(s.obs)};
        m_listModel->appendRow(row);
    }
    // Like any list of records, one of them is always the current one.
    if (!m_stocktakings.isEmpty())
        m_list->setCurrentIndex(m_listModel->index(currentRow, 0));
}

std::optional<StocktakingRow> StocktakingWindow::selected() const {
    // No current index gives -1, and a row outside m_stocktakings gives no value, so the toolbar
    // actions do nothing without a selection.
    const int row = m_list->currentIndex().isValid() ? m_list->currentIndex().row() : -1;
    if (row < 0 || row >= m_stocktakings.size())
        return std::nullopt;
    return m_stocktakings.at(row);
}

void StocktakingWindow::newStocktaking() {
    // A blank row with key 0 marks a stocktaking not yet stored, which confirm then creates.
    m_editing = StocktakingRow{};
    m_codigo->clear();
    m_data->setDate(m_session.clock.today());
    m_descricao->clear();
    m_obs->clear();
    m_location->setCode({});
    m_pages->setCurrentIndex(DescriptionPage);
    m_descricao->setFocus();
}

void StocktakingWindow::editSelected() {
    const std::optional<StocktakingRow> row = selected();
    if (!row)
        return;
    m_editing = row;
    m_codigo->setText(QString::number(row->CodigoInventario));
    // A stocktaking without a valid date is shown with today's date, and confirm then saves that
    // date.
    m_data->setDate(row->data.isValid() ? row->data : m_session.clock.today());
    m_descricao->setText(row->Descricao);
    m_obs->setPlainText(row->obs);
    m_location->setCode(row->CodigoLocalizacao);
    m_pages->setCurrentIndex(DescriptionPage);
    m_descricao->setFocus();
}

void StocktakingWindow::confirm() {
    // With nothing being edited, Confirm only returns to the list.
    if (m_editing) {
        StocktakingRow row = *m_editing;
        row.data = m_data->date();
        row.Descricao = m_descricao->text();
        row.obs = m_obs->toPlainText();
        row.CodigoLocalizacao = m_location->code();
        const bool saved = guarded(m_session, [&] {
            Stocktakings stocktakings(m_session.BASE);
            // Key 0 means the row came from newStocktaking: create returns the new key, and
            // reloadList then selects that row.
            if (row.CodigoInventario == 0)
                row.CodigoInventario = stocktakings.create(row);
            else
                stocktakings.update(row);
            reloadList(row.CodigoInventario);
        });
        // When guarded returns false, the page stays open and m_editing is kept, so the user can
        // confirm again.
        if (!saved)
            return;
    }
    m_editing.reset();
    m_pages->setCurrentIndex(ListPage);
}

void StocktakingWindow::cancel() {
    m_editing.reset();
    m_pages->setCurrentIndex(ListPage);
}

void StocktakingWindow::showCopiesFound() {
    const std::optional<StocktakingRow> row = selected();
    if (!row)
        return;
    // m_current is a copy; every action on the copies page works on it until another stocktaking
    // is opened.
    m_current = *row;
    m_heading->setText(m_current.Descricao);
    m_status->clearMessage();
    m_pages->setCurrentIndex(CopiesPage);
    // The page is shown before the copies load, and the code field takes focus even if loading
    // fails.
    guarded(m_session, [this] { reloadCopies(); });
    m_code->setFocus();
}

void StocktakingWindow::reloadCopies() {
    m_copies->setCopies(FoundCopies(m_session.BASE, m_current.CodigoInventario).list());
    // The count is the model's row count, formatted in the session's locale.
    m_total->setText(report::formatNumber(m_copies->rowCount(), QStringLiteral("'Total: '######"),
                                          m_session.locale));
}

void StocktakingWindow::addTypedNumber() {
    const QString typed = m_code->text();
    if (typed.isEmpty())
        return;
    guarded(m_session, [&] {
        // The field holds at most nine digits, so toInt cannot overflow: 999999999 is below the
        // int maximum.
        const AddedNumber added =
            FoundCopies(m_session.BASE, m_current.CodigoInventario).add(typed.toInt());
        m_status->showMessage(added.status);
        // A number that was not inserted stays in the field with its status shown, and the grid is
        // not reloaded.
        if (added.inserted) {
            m_code->clear();
            reloadCopies();
        }
    });
}

void StocktakingWindow::importFile() {
    Prompter& prompter = m_session.prompter();
    const QString path = prompter.openFile(QStringLiteral("Abrir arquivo de inventário"),
                                           QStringLiteral("Arquivo TXT (*.txt);;"
                                                          "Arquivo CSV (*.csv)"));
    if (path.isEmpty())
        return;
    if (!prompter.ask(QStringLiteral("Deseja importar as informações contidas no arquivo ") + path +
                          QStringLiteral("?"),
                      QStringLiteral("Pergunta")))
        return;
    // A file that cannot be opened shows the error text from QFile and stops the import.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        prompter.error(file.errorString(), QStringLiteral("Nuvo"));
        return;
    }
    // The whole file is read at once and closed before any line is stored.
    const QStringList lines = StocktakingImport::lines(file.readAll());
    file.close();
    // A maximum of at least 1 avoids a 0-to-0 range, which a QProgressBar shows as a busy
    // indicator instead of a value.
    m_progress->setMaximum(std::max(1, int(lines.size())));
    m_progress->setValue(0);
    // An empty file stops here, after the bar has already been set back to 0.
    if (lines.isEmpty()) {
        prompter.error(QStringLiteral("O arquivo está vazio. Não há dados para processar."),
                       QStringLiteral("Nuvo"));
        return;
    }
    StocktakingImportResult result;
    guarded(m_session, [&] {
        result = StocktakingImport(m_session.BASE, m_current.CodigoInventario)
                     .run(lines, [this](int line, const QString& status) {
                         // Line numbers are 1-based, so the bar reaches its maximum on the last
                         // line.
                         m_progress->setValue(line);
                         if (!status.isEmpty())
                             m_status->showMessage(status);
                         // The window is repainted while a long file goes in.
                         if (line % 100 == 0)
                             QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
                     });
        // The grid is reloaded in the same guarded call after run returns, so it shows every
        // number kept, even when the import stopped.
        reloadCopies();
    });
    // The bar is set back to 0 after the import, whether or not it stopped early.
    m_progress->setValue(0);
    // An import that stopped shows the error text; otherwise the summary gives the lines read and
    // the numbers inserted.
    if (result.error)
        prompter.error(result.errorMessage(), QStringLiteral("Nuvo"));
    else
        prompter.show(result.summary(path), QStringLiteral("Nuvo"));
}

QString StocktakingWindow::askWorkbookPath(const QString& suggested) {
    Prompter& prompter = m_session.prompter();
    QString path = prompter.saveFile(QStringLiteral("Salvar Arquivo"), workbookFilter, suggested);
    // An empty path is handed back to the caller, which then stops; a name typed with any
    // extension is used as it is.
    if (path.isEmpty() || !QFileInfo(path).suffix().isEmpty())
        return path;
    // The dialog asked about the name as typed; the name with the workbook's extension is asked
    // about here.
    path += QStringLiteral(".xlsx");
    // For example, "inventario" becomes "inventario.xlsx"; if that file exists, the user must
    // agree to replace it, or no path is returned.
    if (QFileInfo::exists(path) &&
        !prompter.ask(QStringLiteral("O arquivo ") + path +
                          QStringLiteral(" já existe. Deseja substituí-lo?"),
                      QStringLiteral("Pergunta")))
        return {};
    return path;
}

void StocktakingWindow::exportGrid() {
    // An empty grid writes no file and asks for no path.
    if (m_copies->rowCount() == 0)
        return;
    const QString path = askWorkbookPath({});
    if (path.isEmpty())
        return;
    QString error;
    if (!writeWorkbook(
            path,
            {{QString(), FoundCopies::captions(), FoundCopies::sheetRows(m_copies->copies())}},
            &error)) {
        m_session.prompter().error(error, QStringLiteral("Nuvo"));
        return;
    }
    m_session.prompter().show(QStringLiteral("salvo com sucesso"));
}

report::LaidOutReport StocktakingWindow::gapReport() {
    report::LayoutOptions options;
    // The report is stamped with the session clock's current time and laid out in the session's
    // locale.
    options.now = m_session.clock.now();
    options.locale = m_session.locale;
    return GapReport::laidOut(GapReport(m_session.BASE).gather(m_current),
                              m_session.library_profile, options);
}

void StocktakingWindow::showGapReport() {
    guarded(m_session, [this] {
        // BusyScope spans both gathering the data and opening the preview.
        BusyScope busy(m_session.prompter());
        report::LaidOutReport laidOut = gapReport();
        report::showPreview(m_session.prompter(), std::move(laidOut), this);
    });
}

void StocktakingWindow::exportGapReport() {
    // The suggested name carries the stocktaking's key: for stocktaking 12 it is
    // "diferencas_inventario_12.xlsx".
    const QString path =
        askWorkbookPath(QStringLiteral("diferencas_inventario_") +
                        QString::number(m_current.CodigoInventario) + QStringLiteral(".xlsx"));
    // The path is asked for before any data is gathered, so an empty path does no database work.
    if (path.isEmpty())
        return;
    guarded(m_session, [&] {
        QString error;
        BusyScope busy(m_session.prompter());
        const GapReportContent content = GapReport(m_session.BASE).gather(m_current);
        if (!writeWorkbook(path, GapReport::sheets(content), &error)) {
            m_session.prompter().error(error, QStringLiteral("Nuvo"));
            // This return leaves only the lambda, skipping the success message below.
            return;
        }
        m_session.prompter().show(QStringLiteral("salvo com sucesso"));
    });
}

} // namespace nuvo
