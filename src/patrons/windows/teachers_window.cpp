/*
 * Lists teachers in a grid, which a check box can limit to active ones, with a two-mode search bar
 * and a toolbar to add, edit and delete through the teacher dialog. The search mode and the "Som.
 * Ativos" check box are read from the "prof" ini section when the window opens and written back by
 * the destructor. After the dialog closes, whatever its result, the list is reloaded and the
 * cursor is put on the stored teacher or on the earlier line.
 */
#include "patrons/windows/teachers_window.h"

#include "core/guarded.h"
#include "patrons/patron_editing.h"
#include "patrons/teachers.h"
#include "patrons/windows/patron_grid.h"
#include "patrons/windows/patron_search_bar.h"
#include "patrons/windows/teacher_dialog.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QToolBar>
#include <QVBoxLayout>

namespace nuvo {

namespace {

// The ini section and keys; "ativos" is kept as "1" or "0".
const QString section = QStringLiteral("prof");
const QString modeKey = QStringLiteral("combo1");
const QString activeKey = QStringLiteral("ativos");

// Builds grid lines keyed by cod_prof, with five cells matching the headings, area last.
QList<PatronGrid::Line> linesOf(const QList<TeacherRow>& rows) {
    QList<PatronGrid::Line> lines;
    for (const TeacherRow& r : rows)
        lines << PatronGrid::Line{r.cod_prof,
                                  {QString::number(r.cod_prof), r.nome, r.fone1, r.fone2, r.area}};
    return lines;
}

} // namespace

TeachersWindow::TeachersWindow(Session& session, QWidget* parent)
    : QDialog(parent), m_session(session),
      m_search(new PatronSearchBar({QStringLiteral("Código"), QStringLiteral("Nome")}, true, this)),
      m_activeOnly(new QCheckBox(QStringLiteral("Som. Ativos"), this)),
      m_grid(new PatronGrid({QStringLiteral("Código:"), QStringLiteral("Nome:"),
                             QStringLiteral("Fone1:"), QStringLiteral("Fone2:"),
                             QStringLiteral("Área:")},
                            this)) {
    setObjectName(QStringLiteral("TeachersWindow"));
    setWindowTitle(QStringLiteral("Professores:"));
    resize(760, 460);

    auto* tools = new QToolBar(this);
    tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
    const auto tool = [&](const QString& caption, void (TeachersWindow::*run)()) {
        QAction* action = tools->addAction(caption, this, [this, run] { (this->*run)(); });
        action->setObjectName(caption);
        action->setToolTip(caption);
    };
    tool(QStringLiteral("Adicionar Registro"), &TeachersWindow::addTeacher);
    tool(QStringLiteral("Editar Registro"), &TeachersWindow::editTeacher);
    tool(QStringLiteral("Excluir Registro"), &TeachersWindow::deleteTeacher);
    // A separator splits the record actions from the search actions.
    tools->addSeparator();
    tool(QStringLiteral("Pesquisar"), &TeachersWindow::search);
    tool(QStringLiteral("Limpar Pesquisa"), &TeachersWindow::reload);

    m_activeOnly->setObjectName(QStringLiteral("activeOnly"));
    auto* searchLine = new QHBoxLayout;
    searchLine->addWidget(m_search, 1);
    searchLine->addWidget(m_activeOnly);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tools);
    layout->addLayout(searchLine);
    layout->addWidget(m_grid, 1);

    m_search->setMode(session.iniValue(section, modeKey, QStringLiteral("0")).toInt());
    // Only the exact text "1" checks the box; anything else, including a missing key, leaves it
    // unchecked.
    m_activeOnly->setChecked(session.iniValue(section, activeKey, QStringLiteral("0")) ==
                             QLatin1String("1"));
    connect(m_search, &PatronSearchBar::searchRequested, this, &TeachersWindow::search);
    // Toggling the filter reloads the whole list under the new setting; the search text is left as
    // it is.
    connect(m_activeOnly, &QCheckBox::toggled, this, &TeachersWindow::reload);
    connect(m_grid, &QAbstractItemView::doubleClicked, this, &TeachersWindow::editTeacher);
    reload();
}

TeachersWindow::~TeachersWindow() {
    m_session.setIniValue(section, modeKey, QString::number(m_search->mode()));
    // Both settings are saved on destruction for the next opening.
    m_session.setIniValue(section, activeKey,
                          m_activeOnly->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
}

void TeachersWindow::open(Session& session, QWidget* parent) {
    guarded(session, [&] {
        TeachersWindow window(session, parent);
        window.exec();
    });
}

void TeachersWindow::reload() {
    guarded(m_session, [&] {
        m_grid->setLines(linesOf(Teachers(m_session).list(m_activeOnly->isChecked())));
    });
}

void TeachersWindow::search() {
    guarded(m_session, [&] {
        // The mode index is cast straight to TeacherSearch, so the order "Código", "Nome" must
        // match that enum. The active filter applies to searches too.
        const auto found = Teachers(m_session).search(static_cast<TeacherSearch>(m_search->mode()),
                                                      m_search->text(), m_activeOnly->isChecked());
        if (found)
            m_grid->setLines(linesOf(*found));
    });
}

void TeachersWindow::runDialog(std::optional<int> cod_prof) {
    guarded(m_session, [&] {
        TeacherDialog dialog(m_session, cod_prof, this);
        // The result of exec isn't checked, so the reload below runs after both confirm and
        // cancel.
        dialog.exec();
        const int line = m_grid->currentLine();
        reload();
        // With no stored teacher, or with the teacher not in the list (for example an inactive one
        // while "Som. Ativos" is checked), the cursor returns to the old line number.
        if (!dialog.storedTeacher() || !m_grid->goToKey(*dialog.storedTeacher()))
            m_grid->goToLine(line);
    });
}

void TeachersWindow::addTeacher() {
    runDialog(std::nullopt);
}

void TeachersWindow::editTeacher() {
    // A null key means there is no current line, and no dialog opens.
    if (!m_grid->currentKey().isNull())
        runDialog(m_grid->currentKey().toInt());
}

void TeachersWindow::deleteTeacher() {
    // Nothing happens without a current line, without editing rights, or when the operator answers
    // no.
    if (m_grid->currentKey().isNull() || !patronEditingAllowed(m_session) ||
        !m_session.prompter().ask(QStringLiteral("Deseja realmente Excluir?"),
                                  QStringLiteral("Pergunta")))
        return;
    // The line number is kept so that, after the reload, the cursor returns to the same position.
    const int line = m_grid->currentLine();
    // A failed remove leaves the grid untouched.
    if (!Teachers(m_session).remove(m_grid->currentKey().toInt()))
        return;
    reload();
    m_grid->goToLine(line);
}

} // namespace nuvo
