#pragma once

#include <QDialog>
#include <optional>

class QAction;
class QStandardItemModel;
class QTableView;

namespace nuvo {

class Session;

// "Cadastro de Usuários:": the library's operators in a read-only grid, with "Novo", "Excluir"
// and "Editar". Only a supervisor opens it.
class OperatorListDialog : public QDialog {
    Q_OBJECT
public:
    explicit OperatorListDialog(Session& session, QWidget* parent = nullptr);

    // "Arquivo" > "Operadores/Usuários": runs the window for a supervisor, refuses anybody else.
    static void openForSupervisor(Session& session, QWidget* parent);

    void reload();
    void addOperator();
    void deleteOperator();
    void editOperator();

    QStandardItemModel* model() const { return m_model; }
    // `cod_user` of the row under the cursor.
    std::optional<int> currentOperator() const;
    void selectOperator(int cod_user);

private:
    void runAccountDialog(std::optional<int> cod_user);

    Session& m_session;
    QStandardItemModel* m_model;
    QTableView* m_grid;
};

} // namespace nuvo
