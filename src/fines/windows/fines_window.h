#pragma once

#include "fines/fine_ledger.h"
#include "fines/pix_charge_request.h"

#include <QDialog>
#include <functional>

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QToolButton;
class QVBoxLayout;

namespace nuvo {

class FinesModel;
class Session;

// ":: Multas": the outstanding fines of one patron, opened from the loan desk with the patron
// already chosen. The operator settles each fine in full ("Baixar") or with a discount, picks the
// payment method, may charge the total by PIX, and confirms, which issues the fine receipts; or
// puts every fine shown back to open with "Cancelar Tudo". Once open fines are shown the window
// only closes through one of those two buttons. Every rule lives in the FineLedger.
class FinesWindow : public QDialog {
    Q_OBJECT
public:
    // Opens the PIX charge window for a request, modally.
    using PixOpener = std::function<void(const PixChargeRequest&)>;

    FinesWindow(Session& session, PixOpener openPix, QWidget* parent = nullptr);

    // The loan desk's way in: the kind and code filled in, the search run when there is a code,
    // shown modally.
    static void open(Session& session, QWidget* parent, int kind, const QString& code,
                     PixOpener openPix);

    // The patron kinds read. False when the database refused, the message already shown.
    bool start();
    // Kind and code as the desk hands them over; the search runs when the code is not empty.
    void setPatron(int kind, const QString& code);

    // Handlers.
    void search();
    void settle();
    void settleWithDiscount();
    void methodChosen();
    void chargeByPix();
    void post();
    void cancelEdit();
    void confirm();
    void cancelAll();

    FineLedger& ledger() { return m_ledger; }

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildTopPanel(QVBoxLayout* layout);
    void buildGrid(QVBoxLayout* layout);
    void buildBottomPanel(QVBoxLayout* layout);
    int currentRow() const;
    void currentRowChanged(int row);
    // Shows the ledger's state: caption, rows, footer, buttons.
    void refresh();

    Session& m_session;
    FineLedger m_ledger;
    PixOpener m_openPix;
    QString m_appliedMethod;

    QComboBox* m_kind = nullptr;
    QLineEdit* m_code = nullptr;
    QPushButton* m_search = nullptr;
    QDoubleSpinBox* m_discount = nullptr;
    QPushButton* m_settleWithDiscount = nullptr;
    QComboBox* m_method = nullptr;
    QPushButton* m_pix = nullptr;
    QPushButton* m_settle = nullptr;
    FinesModel* m_model = nullptr;
    QTableView* m_grid = nullptr;
    QToolButton* m_post = nullptr;
    QToolButton* m_cancelEdit = nullptr;
    QLabel* m_paidTotal = nullptr;
    QPushButton* m_confirm = nullptr;
    QPushButton* m_cancelAll = nullptr;
};

} // namespace nuvo
