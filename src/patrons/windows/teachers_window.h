#pragma once

#include <QDialog>
#include <optional>

class QCheckBox;

namespace nuvo {

class PatronGrid;
class PatronSearchBar;
class Session;

// "Professores:": the teachers, all or only the active ones, with their searches; adds, edits and
// deletes teachers through the teacher dialog.
class TeachersWindow : public QDialog {
    Q_OBJECT
public:
    explicit TeachersWindow(Session& session, QWidget* parent = nullptr);
    // Keeps the search mode and "Som. Ativos" for the next opening.
    ~TeachersWindow() override;

    // "Usuários" > "Professores".
    static void open(Session& session, QWidget* parent);

    // "Limpar Pesquisa", also when "Som. Ativos" changes.
    void reload();
    // "Pesquisar", or Enter in the search box.
    void search();
    // "Adicionar Registro", "Editar Registro" (or a double click) and "Excluir Registro".
    void addTeacher();
    void editTeacher();
    void deleteTeacher();

    PatronGrid* grid() const { return m_grid; }
    PatronSearchBar* searchBar() const { return m_search; }
    QCheckBox* activeOnly() const { return m_activeOnly; }

private:
    void runDialog(std::optional<int> cod_prof);

    Session& m_session;
    PatronSearchBar* m_search;
    QCheckBox* m_activeOnly;
    PatronGrid* m_grid;
};

} // namespace nuvo
