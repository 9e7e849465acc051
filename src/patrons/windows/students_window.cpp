/*
 * Lists students in a grid, which a check box can limit to the current school year, with a
 * three-mode search bar and a toolbar that runs the student dialog. Adding and deleting first ask
 * patronEditingAllowed. Editing opens the dialog directly, and the dialog's store asks again. The
 * search mode is read from the "alunos" section of the session's ini when the window opens and
 * written back by the destructor. After an accepted dialog that stored a student, the list is
 * reloaded and the cursor is placed on that student.
 */
#include "patrons/windows/students_window.h"

#include "core/guarded.h"
#include "patrons/patron_editing.h"
#include "patrons/students.h"
#include "patrons/windows/patron_grid.h"
#include "patrons/windows/patron_search_bar.h"
#include "patrons/windows/student_dialog.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QToolBar>
#include <QVBoxLayout>

namespace nuvo {

namespace {

// The ini section and key that hold the search mode index between openings.
const QString section = QStringLiteral("alunos");
const QString modeKey = QStringLiteral("combo1");

// Builds grid lines keyed by cod_alu, with seven cells in the order of the grid's headings.
QList<PatronGrid::Line> linesOf(const QList<StudentRow>& rows) {
    QList<PatronGrid::Line> lines;
    for (const StudentRow& r : rows)
        lines << PatronGrid::Line{
            r.cod_alu,
            {QString::number(r.cod_alu), r.nome, r.fone1, r.fone2, r.fone3, r.fone4, r.turma}};
    return lines;
}

} // namespace

StudentsWindow::StudentsWindow(Session& session, QWidget* parent)
    : QDialog(parent), m_session(session),
      m_search(new PatronSearchBar(
          {QStringLiteral("Código"), QStringLiteral("Nome"), QStringLiteral("Nome ou Sobrenome")},
          true, this)),
      m_currentYear(
          new QCheckBox(QStringLiteral("Somente ano letivo atual ") + session.school_year, this)),
      m_grid(new PatronGrid({QStringLiteral("Código:"), QStringLiteral("Nome:"),
                             QStringLiteral("Telefone 1:"), QStringLiteral("Telefone 2:"),
                             QStringLiteral("Telefone 3:"), QStringLiteral("Telefone 4:"),
                             QStringLiteral("Turma:")},
                            this)) {
    setObjectName(QStringLiteral("StudentsWindow"));
    setWindowTitle(QStringLiteral("Alunos:"));
    resize(820, 480);

    auto* tools = new QToolBar(this);
    tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Returns the action so the caller can give it a shortcut, as is done for "Editar".
    const auto tool = [&](const QString& caption, const QString& hint,
                          void (StudentsWindow::*run)()) {
        QAction* action = tools->addAction(caption, this, [this, run] { (this->*run)(); });
        action->setObjectName(caption);
        action->setToolTip(hint);
        return action;
    };
    tool(QStringLiteral("Adicionar"), QStringLiteral("Adicionar"), &StudentsWindow::addStudent);
    QAction* edit = tool(QStringLiteral("Editar"), QStringLiteral("Editar Registro - Atalho: F5"),
                         &StudentsWindow::editStudent);
    edit->setShortcut(Qt::Key_F5);
    // With WindowShortcut, F5 works anywhere in this window, not only while the toolbar has focus.
    edit->setShortcutContext(Qt::WindowShortcut);
    tool(QStringLiteral("Excluir"), QStringLiteral("Excluir"), &StudentsWindow::deleteStudent);
    tool(QStringLiteral("Pesquisar"), QStringLiteral("Pesquisar"), &StudentsWindow::search);
    tool(QStringLiteral("Voltar"), QStringLiteral("Limpar Pesquisa"), &StudentsWindow::reload);

    m_currentYear->setObjectName(QStringLiteral("currentYearOnly"));
    auto* searchLine = new QHBoxLayout;
    searchLine->addWidget(m_search, 1);
    searchLine->addWidget(m_currentYear);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tools);
    layout->addLayout(searchLine);
    layout->addWidget(m_grid, 1);

    // The mode is stored as text, defaulting to "0", the first entry "Código". Text that isn't a
    // number also gives 0.
    m_search->setMode(session.iniValue(section, modeKey, QStringLiteral("0")).toInt());
    connect(m_search, &PatronSearchBar::searchRequested, this, &StudentsWindow::search);
    // Toggling the year filter clears the search text and shows the whole list under the new
    // filter. This way the grid never shows a search made under the other setting.
    connect(m_currentYear, &QCheckBox::toggled, this, [this] {
        m_search->clear();
        reload();
    });
    connect(m_grid, &QAbstractItemView::doubleClicked, this, &StudentsWindow::editStudent);
    reload();
}

StudentsWindow::~StudentsWindow() {
    // The mode is written on destruction, so the next opening starts in the same mode.
    m_session.setIniValue(section, modeKey, QString::number(m_search->mode()));
}

void StudentsWindow::open(Session& session, QWidget* parent) {
    guarded(session, [&] {
        StudentsWindow window(session, parent);
        window.exec();
    });
}

void StudentsWindow::reload() {
    guarded(m_session, [&] {
        m_grid->setLines(linesOf(Students(m_session).list(m_currentYear->isChecked())));
    });
}

void StudentsWindow::search() {
    guarded(m_session, [&] {
        // The mode index is cast straight to StudentSearch, so the order "Código", "Nome", "Nome
        // ou Sobrenome" must match that enum. The year filter applies to searches too.
        const auto found = Students(m_session).search(static_cast<StudentSearch>(m_search->mode()),
                                                      m_search->text(), m_currentYear->isChecked());
        if (found)
            m_grid->setLines(linesOf(*found));
    });
}

void StudentsWindow::runDialog(std::optional<int> cod_alu) {
    guarded(m_session, [&] {
        StudentDialog dialog(m_session, cod_alu, this);
        // Cancel, or a dialog that stored nothing, leaves the grid untouched.
        if (dialog.exec() != QDialog::Accepted || !dialog.storedStudent())
            return;
        // The list shows the student as stored, under the cursor.
        const int line = m_grid->currentLine();
        reload();
        // With the year filter on, a new student may not be in the list; goToKey then fails and
        // the cursor returns to the old line number.
        if (!m_grid->goToKey(*dialog.storedStudent()))
            m_grid->goToLine(line);
    });
}

void StudentsWindow::addStudent() {
    // When editing isn't allowed, the dialog isn't opened at all.
    if (patronEditingAllowed(m_session))
        runDialog(std::nullopt);
}

void StudentsWindow::editStudent() {
    // An empty grid, or one with no current line, opens nothing.
    if (m_grid->lineCount() > 0 && !m_grid->currentKey().isNull())
        runDialog(m_grid->currentKey().toInt());
}

void StudentsWindow::deleteStudent() {
    if (m_grid->currentKey().isNull() || !patronEditingAllowed(m_session) ||
        !m_session.prompter().ask(QStringLiteral("Deseja realmente Excluir?"),
                                  QStringLiteral("Pergunta")))
        return;
    guarded(m_session, [&] {
        // The cursor goes back to the same line number after the reload, which then holds whatever
        // row follows the deleted one in the new list.
        const int line = m_grid->currentLine();
        // A failed remove returns at once and leaves the grid as it was.
        if (!Students(m_session).remove(m_grid->currentKey().toInt()))
            return;
        reload();
        m_grid->goToLine(line);
    });
}

} // namespace nuvo
