#pragma once

#include "fines/pix_charges.h"

#include <QDialog>
#include <optional>

class QLabel;
class QLineEdit;
class QStandardItemModel;
class QTableView;
class QWidget;

namespace nuvo {

class PixService;
class Session;

// ":: Controle Pix": every PIX charge raised for the library, with the payer's name. The
// operator reopens a charge's code and QR code ("Visualizar"), asks the payment service for its
// status ("Atualizar") or raises a charge for a student for any amount ("Adicionar").
class PixControlWindow : public QDialog {
    Q_OBJECT
public:
    explicit PixControlWindow(Session& session, QWidget* parent = nullptr);
    ~PixControlWindow() override;

    static void open(Session& session, QWidget* parent);

    // The tool bar and the new charge panel.
    void startNewCharge();
    void cancelNewCharge();
    void confirmNewCharge();
    void viewSelected();
    void refreshSelected();

    void setRequestTimeout(int milliseconds);

private:
    void buildWidgets();
    // Reads the list again and selects the row at that position (the last one when the list
    // has become shorter).
    void reload(std::optional<int> row = std::nullopt);
    std::optional<int> selectedRow() const;
    void setStatusBarText(const QString& text);

    Session& m_session;
    PixCharges m_charges;
    PixService* m_service;
    QList<PixChargeListRow> m_rows;

    QStandardItemModel* m_model;
    QTableView* m_view;
    QLabel* m_footerCount;
    QLabel* m_footerTotal;
    QWidget* m_panel;
    QLineEdit* m_studentCode;
    QLineEdit* m_value;
    QLabel* m_statusBar;
};

} // namespace nuvo
