#pragma once

#include <QDialog>
#include <optional>

class QCheckBox;

namespace nuvo {

class PatronGrid;
class PatronSearchBar;
class Session;

// "Alunos:": the students, all of them or those enrolled in the school year, with their searches;
// adds, edits and deletes students through the student dialog where the library allows it.
class StudentsWindow : public QDialog {
    Q_OBJECT
public:
    explicit StudentsWindow(Session& session, QWidget* parent = nullptr);
    // Keeps the search mode for the next opening.
    ~StudentsWindow() override;

    // "Usuários" > "Alunos" > "Cadastro".
    static void open(Session& session, QWidget* parent);

    // "Voltar": the whole list again.
    void reload();
    // "Pesquisar", or Enter in the search box.
    void search();
    // "Adicionar", "Editar" (F5, a double click) and "Excluir".
    void addStudent();
    void editStudent();
    void deleteStudent();

    PatronGrid* grid() const { return m_grid; }
    PatronSearchBar* searchBar() const { return m_search; }
    QCheckBox* currentYearOnly() const { return m_currentYear; }

private:
    void runDialog(std::optional<int> cod_alu);

    Session& m_session;
    PatronSearchBar* m_search;
    QCheckBox* m_currentYear;
    PatronGrid* m_grid;
};

} // namespace nuvo
