/*
 * Shows one authority list in a dialog with two pages in a QStackedWidget: the list page (search
 * panel and read-only grid) at index 0 and the edit page at index 1. The RecordModel holds the
 * rows: insert and edit choose a row, showRow copies its values into the edit boxes, confirm
 * writes them back with takeBoxes and stores them, and cancel reverts. Tool bar signals drive
 * every step, and editing() (page 1 showing) blocks the other actions until the entry is confirmed
 * or cancelled. The chosen search field is read from the "bib" ini section in the constructor and
 * written back in the destructor.
 */
#include "catalogue/windows/authority_window.h"

#include "core/guarded.h"
#include "core/session.h"
#include "ui/record_model.h"
#include "ui/record_tool_bar.h"
#include "ui/text_boxes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>

namespace nuvo {

namespace {

// Ini section holding the remembered search-field choice of each list that has a searchIniKey.
const QString iniSection = QStringLiteral("bib");

} // namespace

AuthorityWindow::AuthorityWindow(Session& session, Authority authority, QWidget* parent)
    : QDialog(parent), m_session(session), m_list(authorityList(authority)) {
    setObjectName(QStringLiteral("AuthorityWindow"));
    setWindowTitle(m_list.records.caption);
    setModal(true);
    // The model must exist before the pages are built, because makeListPage hands it to the grid.
    m_model = new RecordModel(session, m_list.records, this);

    m_pages = new QStackedWidget(this);
    m_pages->setObjectName(QStringLiteral("pages"));
    // The list page must be added first and the edit page second: editing() and leaveEditPage rely
    // on indexes 0 and 1.
    m_pages->addWidget(makeListPage());
    m_pages->addWidget(makeEditPage());
    m_status = new QStatusBar(this);
    m_status->setObjectName(QStringLiteral("status"));
    m_status->setSizeGripEnabled(false);

    auto* layout = new QVBoxLayout(this);
    m_tools = new RecordToolBar(this, QStringLiteral("Confirmar (F9)"));
    connect(m_tools, &RecordToolBar::insertPressed, this, &AuthorityWindow::insert);
    connect(m_tools, &RecordToolBar::editPressed, this, &AuthorityWindow::edit);
    connect(m_tools, &RecordToolBar::deletePressed, this, &AuthorityWindow::remove);
    connect(m_tools, &RecordToolBar::confirmPressed, this, &AuthorityWindow::confirm);
    connect(m_tools, &RecordToolBar::cancelPressed, this, &AuthorityWindow::cancel);
    // Exit goes through the overridden reject, so it is refused while an entry is on the edit
    // page.
    connect(m_tools, &RecordToolBar::exitPressed, this, &AuthorityWindow::reject);
    layout->addWidget(m_pages, 1);
    layout->addWidget(m_tools);
    layout->addWidget(m_status);
    // Lists with more than three fields get the larger size; for example, four fields give 620 by
    // 560.
    resize(m_list.records.fields.size() > 3 ? QSize(620, 560) : QSize(560, 420));

    // The search field chosen last time, in this window or in one that shares its setting.
    if (m_searchField) {
        // A list without an ini key starts on the first field. Only a stored "0" means the first
        // field; any other stored value, such as "2", selects the second.
        const QString remembered =
            m_list.searchIniKey.isEmpty()
                ? QStringLiteral("0")
                : session.iniValue(iniSection, m_list.searchIniKey, QStringLiteral("0"));
        // Choosing the second field removes the digits-only validator that makeListPage installed.
        useSearchField(remembered == QLatin1String("0") ? 0 : 1);
    }
    // Lists not listed at open start with an empty grid until a search fills it.
    if (m_list.listedAtOpen)
        guarded(m_session, [this] { m_model->load(); });
    // Selecting the first row gives edit and delete a current row at once.
    if (m_model->rowCount() > 0)
        m_grid->setCurrentIndex(m_model->index(0, 0));
    if (m_searchBox)
        m_searchBox->setFocus();
    else
        m_grid->setFocus();
}

// Saves the field index that the constructor reads back; there, any value other than 0 becomes
// index 1.
AuthorityWindow::~AuthorityWindow() {
    if (m_searchField && !m_list.searchIniKey.isEmpty())
        m_session.setIniValue(iniSection, m_list.searchIniKey,
                              QString::number(m_searchField->currentIndex()));
}

void AuthorityWindow::open(Session& session, Authority authority, QWidget* parent) {
    // The window lives on the stack, so the destructor runs, and saves the search choice, once
    // exec returns.
    AuthorityWindow window(session, authority, parent);
    window.exec();
}

std::optional<int> AuthorityWindow::pick(Session& session, Authority authority, QWidget* parent) {
    AuthorityWindow window(session, authority, parent);
    window.exec();
    // Only what the operator confirmed now is handed back: an entry confirmed in an earlier
    // opening was meant for whatever was being described then.
    return window.confirmedCode();
}

QWidget* AuthorityWindow::makeListPage() {
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("Default"));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);

    // Without searches no panel is built, so m_searchField and m_searchBox stay null: the
    // constructor then focuses the grid and search() returns at once.
    if (!m_list.records.searches.isEmpty()) {
        m_searchPanel = new QWidget(page);
        m_searchPanel->setObjectName(QStringLiteral("searchPanel"));
        m_searchField = new QComboBox(m_searchPanel);
        m_searchField->setObjectName(QStringLiteral("searchField"));
        for (const RecordSearch& search : m_list.records.searches)
            m_searchField->addItem(search.label);
        m_searchBox = new QLineEdit(m_searchPanel);
        m_searchBox->setObjectName(QStringLiteral("searchBox"));
        if (m_list.searchInCapitals)
            forceUpperCase(m_searchBox);
        // The digits-only validator is kept in m_digitsOnly so that useSearchField can restore it
        // after switching to a field that takes any text.
        acceptDigitsOnly(m_searchBox);
        m_digitsOnly = m_searchBox->validator();
        auto* run = new QPushButton(m_list.searchCaption, m_searchPanel);
        run->setObjectName(QStringLiteral("search"));
        // Stops the button from acting as the dialog's default button; Enter in the search box
        // runs the search through returnPressed instead.
        run->setAutoDefault(false);
        connect(run, &QPushButton::clicked, this, &AuthorityWindow::search);
        connect(m_searchBox, &QLineEdit::returnPressed, this, &AuthorityWindow::search);
        // activated is emitted only for the operator's choice, not for the constructor's
        // setCurrentIndex.
        connect(m_searchField, &QComboBox::activated, this, &AuthorityWindow::useSearchField);
        auto* row = new QHBoxLayout(m_searchPanel);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(m_searchField);
        row->addWidget(m_searchBox, 1);
        row->addWidget(run);
        layout->addWidget(m_searchPanel);
    }

    m_grid = new QTableView(page);
    m_grid->setObjectName(QStringLiteral("grid"));
    m_grid->setModel(m_model);
    // The grid cannot be edited directly; every change goes through the edit page and confirm.
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setWordWrap(false);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    // A double-click acts like the edit button, and edit ignores it while an entry is already
    // being edited.
    connect(m_grid, &QTableView::doubleClicked, this, [this] { edit(); });
    layout->addWidget(m_grid, 1);
    return page;
}

QWidget* AuthorityWindow::makeEditPage() {
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("Inc"));
    auto* form = new QFormLayout(page);
    m_keyBox = new QLineEdit(page);
    m_keyBox->setObjectName(QStringLiteral("key"));
    // The key is only shown: a new entry gets its key when it is stored.
    m_keyBox->setEnabled(false);
    m_keyBox->setMaximumWidth(120);
    form->addRow(m_list.records.key.label, m_keyBox);
    // Boxes are added in field order, so box i matches model column firstEditableColumn() + i;
    // showRow and takeBoxes depend on this.
    for (const RecordField& field : m_list.records.fields) {
        QWidget* box = nullptr;
        if (field.type == FieldType::CheckBox) {
            box = new QCheckBox(field.label, page);
            form->addRow(QString(), box);
        } else if (field.multiLine) {
            auto* notes = new QPlainTextEdit(page);
            notes->setTabChangesFocus(true);
            box = notes;
            form->addRow(field.label, box);
        } else {
            auto* line = new QLineEdit(page);
            if (field.letterCase == LetterCase::Upper)
                forceUpperCase(line);
            if (field.maxLength > 0)
                line->setMaxLength(field.maxLength);
            // Enter moves to the next box rather than reaching the dialog.
            connect(line, &QLineEdit::returnPressed, this, [this] { focusNextChild(); });
            box = line;
            form->addRow(field.label, box);
        }
        box->setObjectName(field.column);
        m_boxes << box;
    }
    m_keepInserting = new QCheckBox(QStringLiteral("Continuar Inserindo"), page);
    m_keepInserting->setObjectName(QStringLiteral("keepInserting"));
    // Shown only while inserting; when it is checked, confirm opens a fresh empty row instead of
    // leaving the page.
    m_keepInserting->hide();
    form->addRow(QString(), m_keepInserting);
    return page;
}

bool AuthorityWindow::editing() const {
    return m_pages->currentIndex() == 1;
}

void AuthorityWindow::useSearchField(int which) {
    if (!m_searchField || which < 0 || which >= m_searchField->count())
        return;
    m_searchField->setCurrentIndex(which);
    // A code is typed in digits; letters never reach the box.
    m_searchBox->setValidator(which == 0 ? m_digitsOnly : nullptr);
}

void AuthorityWindow::showRow(int row) {
    // A row appended but not yet stored has a null key, so the key box shows empty.
    const QVariant key = m_model->keyOf(row);
    m_keyBox->setText(key.isNull() ? QString() : key.toString());
    const int first = m_model->firstEditableColumn();
    for (int i = 0; i < m_boxes.size(); ++i) {
        const QModelIndex index = m_model->index(row, first + i);
        QWidget* box = m_boxes.at(i);
        // The kind of box decides the role: a check box uses CheckStateRole, text boxes use
        // EditRole.
        if (auto* mark = qobject_cast<QCheckBox*>(box))
            mark->setChecked(index.data(Qt::CheckStateRole).toInt() == Qt::Checked);
        else if (auto* notes = qobject_cast<QPlainTextEdit*>(box))
            notes->setPlainText(index.data(Qt::EditRole).toString());
        else if (auto* line = qobject_cast<QLineEdit*>(box))
            line->setText(index.data(Qt::EditRole).toString());
    }
}

// Stops at the first box the model refuses, leaving the earlier boxes already written into the
// row.
bool AuthorityWindow::takeBoxes() {
    const int first = m_model->firstEditableColumn();
    for (int i = 0; i < m_boxes.size(); ++i) {
        const QModelIndex index = m_model->index(m_row, first + i);
        QWidget* box = m_boxes.at(i);
        bool taken = true;
        if (auto* mark = qobject_cast<QCheckBox*>(box))
            taken = m_model->setData(index, mark->isChecked() ? Qt::Checked : Qt::Unchecked,
                                     Qt::CheckStateRole);
        else if (auto* notes = qobject_cast<QPlainTextEdit*>(box))
            taken = m_model->setData(index, notes->toPlainText());
        else if (auto* line = qobject_cast<QLineEdit*>(box))
            taken = m_model->setData(index, line->text());
        if (!taken)
            return false;
    }
    return true;
}

void AuthorityWindow::insert() {
    if (editing())
        return;
    // appendEmpty gives the new row's index, which showRow, takeBoxes and confirm then use through
    // m_row.
    m_row = m_model->appendEmpty();
    m_inserting = true;
    showRow(m_row);
    m_keepInserting->show();
    m_tools->setEditing(true);
    m_pages->setCurrentIndex(1);
    m_boxes.first()->setFocus();
}

void AuthorityWindow::edit() {
    if (editing() || !m_grid->currentIndex().isValid())
        return;
    // Edits the row that is current in the grid.
    m_row = m_grid->currentIndex().row();
    m_inserting = false;
    showRow(m_row);
    m_keepInserting->hide();
    m_tools->setEditing(true);
    m_pages->setCurrentIndex(1);
    m_boxes.first()->setFocus();
}

void AuthorityWindow::remove() {
    if (editing() || !m_grid->currentIndex().isValid())
        return;
    // The row is taken before the question is asked.
    const int row = m_grid->currentIndex().row();
    if (!m_session.prompter().ask(QStringLiteral("Deseja realmente Excluir?"),
                                  QStringLiteral("Pergunta")))
        return;
    guarded(m_session, [&] { m_model->remove(row); });
}

void AuthorityWindow::confirm() {
    if (!editing())
        return;
    // An edited entry keeps its key; a new one gets it when stored.
    QVariant key = m_inserting ? QVariant() : m_model->keyOf(m_row);
    try {
        // Boxes go into the model before store, so a refused box prevents any store.
        if (!takeBoxes() || !m_model->store())
            return; // explained; the entry stays on the page to be put right or cancelled
    } catch (const DatabaseError& e) {
        m_session.prompter().show(QStringLiteral("Erro no comando SQL:\r") + e.text());
        return;
    }
    if (m_inserting)
        key = m_model->keyOf(m_row);
    // Only lists that hand a key back record it, and only a positive key. A null key converts to 0
    // and is skipped. Each confirmation overwrites the last.
    if (m_list.handsBack && key.toInt() > 0)
        m_confirmed = key.toInt();
    // Keep inserting: a new empty row is appended, m_inserting stays true, and the page stays
    // open.
    if (m_inserting && m_keepInserting->isChecked()) {
        m_row = m_model->appendEmpty();
        showRow(m_row);
        m_boxes.first()->setFocus();
        return;
    }
    leaveEditPage();
}

void AuthorityWindow::cancel() {
    if (!editing())
        return;
    // Drops the pending insert or edit in the model before leaving the page.
    m_model->revert();
    leaveEditPage();
}

void AuthorityWindow::leaveEditPage() {
    // After an insert the model's last row is selected, otherwise the edited row; the range check
    // skips selection when the model is empty.
    const int row = m_inserting ? m_model->rowCount() - 1 : m_row;
    m_row = -1;
    m_inserting = false;
    m_keepInserting->hide();
    m_tools->setEditing(false);
    m_pages->setCurrentIndex(0);
    if (row >= 0 && row < m_model->rowCount())
        m_grid->setCurrentIndex(m_model->index(row, 0));
    m_grid->setFocus();
}

void AuthorityWindow::search() {
    if (!m_searchBox)
        return;
    // Surrounding spaces are dropped, so a box holding only spaces counts as blank.
    const QString text = m_searchBox->text().trimmed();
    if (text.isEmpty()) {
        m_session.prompter().show(QStringLiteral("Campo para Pesquisa em Branco!"),
                                  QStringLiteral("Alerta!"), MessageIcon::Warning);
        m_searchBox->setFocus();
        return;
    }
    int found = 0;
    // m_searchField exists here because it is built together with m_searchBox. If guarded returns
    // false, the status bar keeps its old message.
    if (!guarded(m_session, [&] { found = m_model->search(m_searchField->currentIndex(), text); }))
        return;
    m_status->showMessage(found == 0 ? QStringLiteral("Nada Encontrado com estes Parâmetros")
                                     : QString::number(found) + QStringLiteral(" Registro(s)"));
    if (found > 0)
        m_grid->setCurrentIndex(m_model->index(0, 0));
}

// QDialog also calls reject on Escape, so Escape is refused while editing too.
void AuthorityWindow::reject() {
    // An entry being inserted or edited is confirmed or cancelled first.
    if (editing())
        return;
    QDialog::reject();
}

} // namespace nuvo
