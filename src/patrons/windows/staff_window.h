#pragma once

#include <QDialog>
#include <optional>

namespace nuvo {

class PatronGrid;
class PatronSearchBar;
class Session;

// "Funcionários:": the staff members with their searches; adds, edits and deletes them through
// the staff dialog.
class StaffWindow : public QDialog {
    Q_OBJECT
public:
    explicit StaffWindow(Session& session, QWidget* parent = nullptr);

    // "Usuários" > "Funcionários".
    static void open(Session& session, QWidget* parent);

    // "Limpar Pesquisa".
    void reload();
    // "Pesquisar", or Enter in the search box.
    void search();
    // "Adicionar Registro", "Editar Registro" (or a double click) and "Excluir Registro".
    void addMember();
    void editMember();
    void deleteMember();

    PatronGrid* grid() const { return m_grid; }
    PatronSearchBar* searchBar() const { return m_search; }

private:
    void runDialog(std::optional<int> cod_func);

    Session& m_session;
    PatronSearchBar* m_search;
    PatronGrid* m_grid;
};

} // namespace nuvo
