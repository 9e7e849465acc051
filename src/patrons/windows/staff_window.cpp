/*
 * Lists the staff members in a grid with a search bar and a toolbar, and runs the staff dialog to
 * add or edit a member. Every database step runs inside guarded with the session. The grid keys
 * each line by cod_func, and that key is how edit, delete and the return to a stored member find
 * their row. When the dialog closes with Accepted, the list is reloaded and the cursor is put on
 * the stored member, or back on the line it was on.
 */
#include "patrons/windows/staff_window.h"

#include "core/guarded.h"
#include "patrons/staff.h"
#include "patrons/windows/patron_grid.h"
#include "patrons/windows/patron_search_bar.h"
#include "patrons/windows/staff_dialog.h"

#include <QAction>
#include <QToolBar>
#include <QVBoxLayout>

namespace nuvo {

namespace {

// Turns staff rows into grid lines. The key is cod_func, and the cells follow the five headings
// given to the grid in the constructor.
QList<PatronGrid::Line> linesOf(const QList<StaffRow>& rows) {
    QList<PatronGrid::Line> lines;
    for (const StaffRow& r : rows)
        lines << PatronGrid::Line{
            r.cod_func, {QString::number(r.cod_func), r.nome, r.fone1, r.fone2, r.funcao}};
    return lines;
}

} // namespace

StaffWindow::StaffWindow(Session& session, QWidget* parent)
    : QDialog(parent), m_session(session),
      m_search(
          new PatronSearchBar({QStringLiteral("Código"), QStringLiteral("Nome")}, false, this)),
      m_grid(new PatronGrid({QStringLiteral("Código:"), QStringLiteral("Nome:"),
                             QStringLiteral("Fone1:"), QStringLiteral("Fone2:"),
                             QStringLiteral("Função:")},
                            this)) {
    setObjectName(QStringLiteral("StaffWindow"));
    setWindowTitle(QStringLiteral("Funcionários:"));
    resize(760, 460);

    auto* tools = new QToolBar(this);
    tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Adds one toolbar action whose caption is also its object name and tooltip. The lambda keeps
    // the member pointer, so each action calls its own slot on this window.
    const auto tool = [&](const QString& caption, void (StaffWindow::*run)()) {
        QAction* action = tools->addAction(caption, this, [this, run] { (this->*run)(); });
        action->setObjectName(caption);
        action->setToolTip(caption);
    };
    tool(QStringLiteral("Adicionar Registro"), &StaffWindow::addMember);
    tool(QStringLiteral("Editar Registro"), &StaffWindow::editMember);
    tool(QStringLiteral("Excluir Registro"), &StaffWindow::deleteMember);
    tool(QStringLiteral("Pesquisar"), &StaffWindow::search);
    tool(QStringLiteral("Limpar Pesquisa"), &StaffWindow::reload);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tools);
    layout->addWidget(m_search);
    layout->addWidget(m_grid, 1);

    connect(m_search, &PatronSearchBar::searchRequested, this, &StaffWindow::search);
    // A double click does the same as "Editar Registro".
    connect(m_grid, &QAbstractItemView::doubleClicked, this, &StaffWindow::editMember);
    // The grid is filled at once, so the window opens showing every member.
    reload();
}

// The window lives on the stack only for the length of its modal exec.
void StaffWindow::open(Session& session, QWidget* parent) {
    guarded(session, [&] {
        StaffWindow window(session, parent);
        window.exec();
    });
}

void StaffWindow::reload() {
    guarded(m_session, [&] { m_grid->setLines(linesOf(Staff(m_session).list())); });
}

void StaffWindow::search() {
    guarded(m_session, [&] {
        const auto found =
            Staff(m_session).search(static_cast<StaffSearch>(m_search->mode()), m_search->text());
        // A search that returns no result leaves the grid's current lines in place.
        if (found)
            m_grid->setLines(linesOf(*found));
    });
}

void StaffWindow::runDialog(std::optional<int> cod_func) {
    guarded(m_session, [&] {
        StaffDialog dialog(m_session, cod_func, this);
        if (dialog.exec() != QDialog::Accepted)
            return;
        // The line number is taken before the reload, because the reload replaces every line.
        const int line = m_grid->currentLine();
        reload();
        // If no member was stored, or the key isn't in the new list, the cursor goes back to the
        // old line number. After adding member 12, goToKey(12) selects the new line.
        if (!dialog.storedMember() || !m_grid->goToKey(*dialog.storedMember()))
            m_grid->goToLine(line);
    });
}

void StaffWindow::addMember() {
    runDialog(std::nullopt);
}

void StaffWindow::editMember() {
    // With no current line the key is null and no dialog opens.
    if (!m_grid->currentKey().isNull())
        runDialog(m_grid->currentKey().toInt());
}

void StaffWindow::deleteMember() {
    // Nothing happens without a current line or when the operator answers no. The grid is reloaded
    // only when remove reports success.
    if (m_grid->currentKey().isNull() ||
        !m_session.prompter().ask(QStringLiteral("Deseja realmente Excluir?"),
                                  QStringLiteral("Pergunta")))
        return;
    guarded(m_session, [&] {
        if (Staff(m_session).remove(m_grid->currentKey().toInt()))
            reload();
    });
}

} // namespace nuvo
