#pragma once

#include "patrons/enrolments.h"

#include <QDialog>
#include <optional>

class QCheckBox;
class QLineEdit;
class QStackedWidget;

namespace nuvo {

class PatronGrid;
class PatronSearchBar;
class Session;

// "Matrículas - " and the school year: the year's enrolments with their searches on one page, one
// enrolment being added or edited on the other. Changes only where the library allows them.
class EnrolmentsWindow : public QDialog {
    Q_OBJECT
public:
    explicit EnrolmentsWindow(Session& session, QWidget* parent = nullptr);

    // "Usuários" > "Alunos" > "Matrículas".
    static void open(Session& session, QWidget* parent);

    // "Voltar": the whole list again.
    void reload();
    // "Pesquisar", or Enter in the search box.
    void search();
    // "Adicionar Matrícula", "Editar" and "Excluir" on the list page.
    void addEnrolment();
    void editEnrolment();
    void deleteEnrolment();
    // "Confirmar" and "Cancelar" on the edit page.
    void confirm();
    void cancel();

    bool isEditing() const;
    PatronGrid* grid() const { return m_grid; }
    PatronSearchBar* searchBar() const { return m_search; }

    // Keeps the search mode for the next opening.
    void done(int result) override;

private:
    void showEditPage(const Enrolment& enrolment);

    Session& m_session;
    QStackedWidget* m_pages;
    PatronSearchBar* m_search;
    PatronGrid* m_grid;
    QLineEdit* m_student;
    QLineEdit* m_class;
    QCheckBox* m_active;
    // The enrolment being edited, as read; none while one is being added.
    std::optional<std::pair<QString, Enrolment>> m_edited;
    int m_editedLine = 0;
};

} // namespace nuvo
