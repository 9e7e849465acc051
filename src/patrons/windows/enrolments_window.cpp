/*
 * A two-page dialog over Enrolments. Page 0 lists the year's enrolments in a PatronGrid with a
 * PatronSearchBar, and page 1 edits one enrolment. Add and Edit fill the edit page through
 * showEditPage and switch to it. Confirm stores the enrolment through add or update, goes back to
 * the list, reloads it and puts the cursor back. m_edited tells confirm which of the two cases
 * applies, and m_editedLine holds the line to return to. The search mode is read from the ini file
 * when the window opens and written back in done.
 */
#include "patrons/windows/enrolments_window.h"

#include "core/guarded.h"
#include "patrons/patron_editing.h"
#include "patrons/windows/patron_grid.h"
#include "patrons/windows/patron_search_bar.h"
#include "ui/enter_moves_focus.h"
#include "ui/text_boxes.h"

#include <QAction>
#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace nuvo {

namespace {

// The ini section and key under which the index of the search mode is kept between openings.
const QString section = QStringLiteral("matric");
const QString modeKey = QStringLiteral("combo1");

// Each line is keyed by cod_matric, the value that editEnrolment and deleteEnrolment read back
// through currentKey. The status shows as its number.
QList<PatronGrid::Line> linesOf(const QList<EnrolmentRow>& rows) {
    QList<PatronGrid::Line> lines;
    for (const EnrolmentRow& r : rows)
        lines << PatronGrid::Line{
            r.cod_matric,
            {QString::number(r.cod_alu), r.nome, r.cod_turma, QString::number(r.status)}};
    return lines;
}

} // namespace

EnrolmentsWindow::EnrolmentsWindow(Session& session, QWidget* parent)
    : QDialog(parent), m_session(session), m_pages(new QStackedWidget(this)),
      m_search(new PatronSearchBar({QStringLiteral("Código"), QStringLiteral("Nome"),
                                    QStringLiteral("Nome ou Sobrenome"), QStringLiteral("Turma")},
                                   true, this)),
      m_grid(new PatronGrid({QStringLiteral("Código:"), QStringLiteral("Nome:"),
                             QStringLiteral("Turma:"), QStringLiteral("status")},
                            this)),
      m_student(new QLineEdit(this)), m_class(new QLineEdit(this)),
      m_active(new QCheckBox(QStringLiteral("Ativo"), this)) {
    setObjectName(QStringLiteral("EnrolmentsWindow"));
    setWindowTitle(QStringLiteral("Matrículas - ") + session.school_year);
    resize(720, 460);

    // The list page.
    auto* listPage = new QWidget(m_pages);
    listPage->setObjectName(QStringLiteral("listPage"));
    auto* tools = new QToolBar(listPage);
    tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Adds a toolbar action named after its caption that calls the given member function of this
    // window.
    const auto tool = [&](const QString& caption, void (EnrolmentsWindow::*run)()) {
        QAction* action = tools->addAction(caption, this, [this, run] { (this->*run)(); });
        action->setObjectName(caption);
    };
    tool(QStringLiteral("Adicionar Matrícula"), &EnrolmentsWindow::addEnrolment);
    tool(QStringLiteral("Editar"), &EnrolmentsWindow::editEnrolment);
    tool(QStringLiteral("Excluir"), &EnrolmentsWindow::deleteEnrolment);
    tools->addWidget(m_search);
    tool(QStringLiteral("Pesquisar"), &EnrolmentsWindow::search);
    tool(QStringLiteral("Voltar"), &EnrolmentsWindow::reload);
    auto* listLayout = new QVBoxLayout(listPage);
    listLayout->addWidget(tools);
    listLayout->addWidget(m_grid, 1);

    // The edit page.
    auto* editPage = new QWidget(m_pages);
    editPage->setObjectName(QStringLiteral("editPage"));
    m_student->setObjectName(QStringLiteral("cod_alu"));
    // The student code takes digits only, and class codes are forced to upper case as they are
    // typed.
    acceptDigitsOnly(m_student);
    m_class->setObjectName(QStringLiteral("cod_turma"));
    forceUpperCase(m_class);
    m_active->setObjectName(QStringLiteral("status"));
    for (QWidget* box : {static_cast<QWidget*>(m_student), static_cast<QWidget*>(m_class),
                         static_cast<QWidget*>(m_active)})
        enterMovesToNextBox(box);
    auto* confirmButton = new QPushButton(QStringLiteral("Confirmar"), editPage);
    confirmButton->setObjectName(QStringLiteral("confirm"));
    confirmButton->setAutoDefault(false);
    auto* cancelButton = new QPushButton(QStringLiteral("Cancelar"), editPage);
    cancelButton->setObjectName(QStringLiteral("cancel"));
    cancelButton->setAutoDefault(false);
    connect(confirmButton, &QPushButton::clicked, this, &EnrolmentsWindow::confirm);
    connect(cancelButton, &QPushButton::clicked, this, &EnrolmentsWindow::cancel);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Código do Aluno:"), m_student);
    form->addRow(QStringLiteral("Código da Turma:"), m_class);
    form->addRow(QString(), m_active);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancelButton);
    buttons->addWidget(confirmButton);
    auto* editLayout = new QVBoxLayout(editPage);
    editLayout->addLayout(form);
    editLayout->addLayout(buttons);
    editLayout->addStretch();

    // The order in which the pages are added gives their indexes: 0 for the list and 1 for the
    // edit page. isEditing, cancel and confirm rely on these numbers.
    m_pages->addWidget(listPage);
    m_pages->addWidget(editPage);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);

    // The default "0" is the Código mode. setMode ignores a stored index that is out of range and
    // keeps the first mode.
    m_search->setMode(session.iniValue(section, modeKey, QStringLiteral("0")).toInt());
    connect(m_search, &PatronSearchBar::searchRequested, this, &EnrolmentsWindow::search);
    reload();
}

void EnrolmentsWindow::open(Session& session, QWidget* parent) {
    // The window is built inside guarded, because its constructor already reads the list.
    guarded(session, [&] {
        EnrolmentsWindow window(session, parent);
        window.exec();
    });
}

void EnrolmentsWindow::done(int result) {
    // Stored however the dialog closes, since accept, reject and Escape all end in done.
    m_session.setIniValue(section, modeKey, QString::number(m_search->mode()));
    QDialog::done(result);
}

bool EnrolmentsWindow::isEditing() const {
    return m_pages->currentIndex() == 1;
}

void EnrolmentsWindow::reload() {
    guarded(m_session, [&] { m_grid->setLines(linesOf(Enrolments(m_session).list())); });
}

void EnrolmentsWindow::search() {
    guarded(m_session, [&] {
        const auto found = Enrolments(m_session).search(
            static_cast<EnrolmentSearch>(m_search->mode()), m_search->text());
        // When search gives no result list, the grid keeps the lines it had.
        if (found)
            m_grid->setLines(linesOf(*found));
    });
}

void EnrolmentsWindow::showEditPage(const Enrolment& enrolment) {
    // A student code of zero or less leaves the box empty instead of showing 0.
    m_student->setText(enrolment.cod_alu > 0 ? QString::number(enrolment.cod_alu) : QString());
    m_class->setText(enrolment.cod_turma);
    m_active->setChecked(enrolment.status);
    m_pages->setCurrentIndex(1);
    (m_student->isEnabled() ? m_student : m_class)->setFocus();
}

void EnrolmentsWindow::addEnrolment() {
    // Refused while the edit page is already open, and when patronEditingAllowed says no.
    if (isEditing() || !patronEditingAllowed(m_session))
        return;
    // Clearing m_edited makes confirm add a new enrolment rather than update one.
    m_edited.reset();
    // The student code can be changed only for a new enrolment; editEnrolment disables the box.
    m_student->setEnabled(true);
    showEditPage(Enrolment{});
}

void EnrolmentsWindow::editEnrolment() {
    // Needs a line under the cursor; currentKey is null on an empty grid.
    if (isEditing() || m_grid->currentKey().isNull() || !patronEditingAllowed(m_session))
        return;
    guarded(m_session, [&] {
        const QString code = m_grid->currentKey().toString();
        const std::optional<Enrolment> stored = Enrolments(m_session).read(code);
        // The enrolment is gone since the list was read, so the list is refreshed instead of
        // opening the edit page.
        if (!stored) {
            reload();
            return;
        }
        // The code and the enrolment are kept as they were read, and update receives them both.
        m_edited = std::make_pair(code, *stored);
        // The line is remembered so that the cursor returns to it after saving.
        m_editedLine = m_grid->currentLine();
        m_student->setEnabled(false);
        showEditPage(*stored);
    });
}

void EnrolmentsWindow::confirm() {
    // toInt gives 0 for an empty box, and the add path below refuses that value.
    const Enrolment typed{m_student->text().toInt(), m_class->text(), m_active->isChecked()};
    guarded(m_session, [&] {
        Enrolments enrolments(m_session);
        // The class is checked for both adding and editing. When it is refused, the edit page
        // stays open with the focus in the class box.
        if (!enrolments.acceptsClass(typed.cod_turma)) {
            m_class->setFocus();
            return;
        }
        if (m_edited) {
            // Stored, or changed elsewhere meanwhile: either way the list shows what is stored.
            enrolments.update(m_edited->first, typed, m_edited->second);
            m_pages->setCurrentIndex(0);
            reload();
            m_grid->goToLine(m_editedLine);
            return;
        }
        // Checked only when adding, because while editing the student box is disabled and holds
        // the stored code.
        if (typed.cod_alu <= 0) {
            m_session.prompter().show(QStringLiteral("Informe o Código do Aluno!"),
                                      QStringLiteral("Alerta"), MessageIcon::Warning);
            m_student->setFocus();
            return;
        }
        // When add gives no code, the edit page stays open so the operator can correct the entry.
        const std::optional<QString> code = enrolments.add(typed);
        if (!code)
            return;
        m_pages->setCurrentIndex(0);
        reload();
        // If the new key is not listed, goToKey does nothing and the cursor stays on the first
        // line, where setLines put it.
        m_grid->goToKey(*code);
    });
}

void EnrolmentsWindow::cancel() {
    // m_edited is left as it is; the next add or edit sets it again.
    m_pages->setCurrentIndex(0);
}

void EnrolmentsWindow::deleteEnrolment() {
    // The question is asked last, so it appears only when there is a line and changes are allowed.
    if (isEditing() || m_grid->currentKey().isNull() || !patronEditingAllowed(m_session) ||
        !m_session.prompter().ask(QStringLiteral("Deseja realmente Excluir?"),
                                  QStringLiteral("Pergunta")))
        return;
    guarded(m_session, [&] {
        // The line is read before reload, which moves the cursor to the first line. goToLine then
        // clamps it, so deleting the last line leaves the cursor on the new last line.
        const int line = m_grid->currentLine();
        Enrolments(m_session).remove(m_grid->currentKey().toString());
        reload();
        m_grid->goToLine(line);
    });
}

} // namespace nuvo
