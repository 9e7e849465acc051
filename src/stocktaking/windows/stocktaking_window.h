#pragma once

#include "reports/engine/laid_out_report.h"
#include "stocktaking/stocktakings.h"

#include <QDialog>
#include <optional>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QStandardItemModel;
class QStatusBar;
class QTabWidget;
class QTableView;

namespace nuvo {

class CodeLookup;
class FoundCopiesModel;
class Session;

// ":: Controle de Inventário": the stocktakings, one of them described, and the copies found in
// it, registered one by one from the code box (typed or scanned) or imported from a collector's
// file, exported to a spreadsheet and compared with the catalogue. Three pages whose tabs are
// hidden; the buttons move between them.
class StocktakingWindow : public QDialog {
    Q_OBJECT
public:
    explicit StocktakingWindow(Session& session, QWidget* parent = nullptr);

    static void open(Session& session, QWidget* parent);

    // "Incluir Novo Registro de Inventário", "Editar Registro Selecionado".
    void newStocktaking();
    void editSelected();
    // "Confirmar" and "Cancelar" of the description page.
    void confirm();
    void cancel();
    // "Tombos localizados - Inventariados": the copies found in the selected stocktaking.
    void showCopiesFound();
    // The code box's number registered (its button or Enter).
    void addTypedNumber();
    // "Importar Registros de Arquivo".
    void importFile();
    // "Exportar Grid para Excel".
    void exportGrid();
    // "Relatório de Diferenças": the comparison with the catalogue in the preview, and as a
    // spreadsheet.
    void showGapReport();
    void exportGapReport();
    // The comparison of the stocktaking on the copies page, laid out as it prints.
    report::LaidOutReport gapReport();

private:
    QWidget* buildListPage();
    QWidget* buildDescriptionPage();
    QWidget* buildCopiesPage();
    // Keeps the stocktaking of that key current, or the first one.
    void reloadList(int current = 0);
    void reloadCopies();
    std::optional<StocktakingRow> selected() const;
    // A save dialog for a workbook; empty when cancelled.
    QString askWorkbookPath(const QString& suggested);

    Session& m_session;
    QTabWidget* m_pages;

    QStandardItemModel* m_listModel;
    QTableView* m_list;
    QList<StocktakingRow> m_stocktakings;

    QLineEdit* m_codigo;
    QDateEdit* m_data;
    QLineEdit* m_descricao;
    QPlainTextEdit* m_obs;
    CodeLookup* m_location;
    std::optional<StocktakingRow> m_editing;

    StocktakingRow m_current;
    QLabel* m_heading;
    QLineEdit* m_code;
    FoundCopiesModel* m_copies;
    QTableView* m_grid;
    QLabel* m_total;
    QStatusBar* m_status;
    QProgressBar* m_progress;
};

} // namespace nuvo
