/*
 * Builds and runs the copies tab of a title: a grid of the title's copies, a navigator with
 * "Replicar", the current copy's boxes and a tab set of further details. reload reads the copies
 * through Copies into the grid model and puts the cursor on a row. showCurrent then fills the
 * boxes, points the history panel at the same copy and emits currentCopyChanged. Insert and edit
 * keep the starting record in m_pending and a snapshot of the boxes in m_untouched. postPending
 * merges the two with what was typed and saves it. updateState enables widgets from the mode, the
 * current row and whether the history panel has an entry open.
 */
#include "catalogue/windows/copy_page.h"

#include "catalogue/title_lookups.h"
#include "catalogue/windows/authority_window.h"
#include "catalogue/windows/copy_grid_model.h"
#include "catalogue/windows/copy_history_panel.h"
#include "catalogue/windows/lookup_row.h"
#include "common/date_text.h"
#include "core/guarded.h"
#include "core/session.h"
#include "ui/code_lookup.h"
#include "ui/list_navigator.h"
#include "ui/text_boxes.h"
#include "ui/untouched_fields.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace nuvo {

namespace {

// Creates a line box whose object name is the field it shows, so boxes can be found by name.
QLineEdit* line(QWidget* parent, const char* name) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

CodeLookup* lookup(QWidget* parent, const char* name) {
    auto* box = new CodeLookup(parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

// An absent code becomes a null QVariant, the same form chosenCode reads back as "nothing chosen".
QVariant codeOrNull(const std::optional<int>& code) {
    return code ? QVariant(*code) : QVariant();
}

// A null code gives nullopt; any other code is read with toInt.
std::optional<int> chosenCode(const CodeLookup* box) {
    const QVariant code = box->code();
    return code.isNull() ? std::nullopt : std::optional<int>(code.toInt());
}

// Blank text after trimming gives nullopt, so an emptied box clears the field; " 12 " gives 12,
// and text toInt cannot read gives 0.
std::optional<int> typedNumber(const QLineEdit* box) {
    const QString text = box->text().trimmed();
    return text.isEmpty() ? std::nullopt : std::optional<int>(text.toInt());
}

// Zero, negative and absent numbers all show an empty box, so a copy not yet numbered shows blank
// rather than "0".
QString numberText(const std::optional<int>& number) {
    return number && *number > 0 ? QString::number(*number) : QString();
}

} // namespace

// makeBoxes and makeDetails create m_additional, m_history and m_details, so they must run before
// the connects below that use them.
CopyPage::CopyPage(Session& session, QWidget* parent) : QWidget(parent), m_session(session) {
    setObjectName(QStringLiteral("copyPage"));
    m_model = new CopyGridModel(this);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("copyGrid"));
    m_grid->setModel(m_model);
    // The volume has its own box below the grid.
    m_grid->setColumnHidden(CopyGridModel::Volume, true);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_navigator = new ListNavigator(this);
    m_navigator->setObjectName(QStringLiteral("copyNavigator"));
    m_replicate = new QPushButton(QStringLiteral("Replicar"), this);
    m_replicate->setObjectName(QStringLiteral("replicate"));
    m_replicate->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_navigator);
    buttons->addWidget(m_replicate);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);
    layout->addWidget(makeBoxes());
    layout->addWidget(makeDetails(), 1);

    // Previous and next move the grid's cursor by one row; the other buttons go to the matching
    // slots.
    connect(m_navigator, &ListNavigator::previousPressed, this, [this] { moveBy(-1); });
    connect(m_navigator, &ListNavigator::nextPressed, this, [this] { moveBy(1); });
    connect(m_navigator, &ListNavigator::insertPressed, this, &CopyPage::insertCopy);
    connect(m_navigator, &ListNavigator::editPressed, this, &CopyPage::editCopy);
    connect(m_navigator, &ListNavigator::deletePressed, this, &CopyPage::deleteCopy);
    connect(m_navigator, &ListNavigator::confirmPressed, this, &CopyPage::postPending);
    connect(m_navigator, &ListNavigator::cancelPressed, this, &CopyPage::cancelPending);
    connect(m_replicate, &QPushButton::clicked, this, &CopyPage::replicateCopy);
    // While a copy is pending, a moved cursor must not replace what the operator is typing in the
    // boxes.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        if (!hasPending()) {
            showCurrent();
            updateState();
        }
    });
    connect(m_additional, &QCheckBox::toggled, this, &CopyPage::updateState);
    // A saved or deleted history entry may change the copy's status, so the list is read again and
    // the cursor stays on the same copy by its tombo. With no current row, tombo 0 and row -1 are
    // passed, and reload clamps the row to 0.
    connect(m_history, &CopyHistoryPanel::historyChanged, this, [this] {
        const int row = currentRow();
        reload(row >= 0 ? m_model->copies().at(row).copy.CodigoTombo : 0, row);
    });
    // While the history panel has an entry open, updateState keeps the grid and navigator
    // disabled.
    connect(m_history, &CopyHistoryPanel::pendingChanged, this, [this](bool pending) {
        m_historyPending = pending;
        updateState();
    });
    connect(m_details, &QTabWidget::currentChanged, this, &CopyPage::detailPageChanged);
    // Starts with no title: the list is empty and the page is disabled until a stored title is
    // set.
    setTitle(0);
}

QWidget* CopyPage::makeBoxes() {
    auto* boxes = new QWidget(this);
    m_tombo = line(boxes, "CodigoTombo");
    m_tombo->setReadOnly(true);
    m_issn = line(boxes, "ISSN_ISBN");
    m_registered = line(boxes, "DataRegistro");
    // Day, month and year with '_' as the blank; dayFromText in boxes() reads it back.
    m_registered->setInputMask(QStringLiteral("99/99/9999;_"));
    m_number = line(boxes, "CodigoExemplar");
    acceptDigitsOnly(m_number);
    m_location = lookup(boxes, "CodigoLocalizacao");
    m_origin = lookup(boxes, "CodigoOrigem");
    m_loanType = lookup(boxes, "TipoEmprestimo");
    m_description = line(boxes, "Descricao");
    m_volume = line(boxes, "Volume");
    m_pages = line(boxes, "Paginacao");
    m_status = line(boxes, "situacao");
    m_status->setReadOnly(true);

    // Each loan type with its icon: lent normally, read in the library only, never lent.
    const QStyle::StandardPixmap icons[] = {QStyle::SP_DialogApplyButton, QStyle::SP_DirHomeIcon,
                                            QStyle::SP_DialogCancelButton};
    QList<std::pair<int, QString>> loanTypes;
    for (const LoanTypeChoice& type : Copies::loanTypes())
        loanTypes.append({type.code, type.caption});
    m_loanType->setEntries(loanTypes);
    // Icons go to loan types by position, so the first three types get icons in list order. A
    // fourth type gets none, and with fewer types the loop stops early. findData locates the entry
    // whose data is that type's code.
    for (int i = 0; i < int(std::size(icons)) && i < loanTypes.size(); ++i)
        m_loanType->setItemIcon(m_loanType->findData(loanTypes.at(i).first),
                                style()->standardIcon(icons[i]));

    auto* grid = new QGridLayout(boxes);
    grid->setContentsMargins(0, 0, 0, 0);
    // Each call puts a label in `column` and its box in the next one, so a row holds two pairs in
    // columns 0-1 and 2-3. A span of 3 lets a box fill columns 1 to 3.
    const auto add = [grid, boxes](int row, int column, const char* caption, QWidget* box,
                                   int span = 1) {
        grid->addWidget(new QLabel(QString::fromUtf8(caption), boxes), row, column);
        grid->addWidget(box, row, column + 1, 1, span);
    };
    add(0, 0, "Registro (Tombo):", m_tombo);
    add(0, 2, "ISSN/ISBN:", m_issn);
    add(1, 0, "Data Registro:", m_registered);
    add(1, 2, "Nº Exemplar:", m_number);
    // Locations and origins are added from the buttons beside their drop-downs.
    const auto listRow = [this, boxes](CodeLookup* lookup, const char* name, Authority list) {
        // The row's button opens the authority list to pick from and reloads all lookups
        // afterwards. The button joins m_editable, so it works only while a copy is pending.
        auto* row = new LookupRow(
            lookup, QString::fromLatin1(name), authorityList(list).records.caption,
            [this, list] { return AuthorityWindow::pick(m_session, list, this); },
            [this] { reloadLookups(); }, boxes);
        m_editable << row->button();
        return row;
    };
    add(2, 0, "Localização:", listRow(m_location, "openLocations", Authority::CopyLocations));
    add(2, 2, "Origem:", listRow(m_origin, "openOrigins", Authority::CopyOrigins));
    add(3, 0, "Empréstimo:", m_loanType);
    add(3, 2, "Status:", m_status);
    add(4, 0, "Descrição:", m_description, 3);
    add(5, 0, "Volume:", m_volume);
    add(5, 2, "Pg.:", m_pages);
    // Boxes enabled only while a copy is pending; CodigoTombo and situacao are read-only and stay
    // out of this list.
    m_editable << QList<QWidget*>{m_issn,     m_registered,  m_number, m_location, m_origin,
                                  m_loanType, m_description, m_volume, m_pages};
    return boxes;
}

QTabWidget* CopyPage::makeDetails() {
    m_details = new QTabWidget(this);
    m_details->setObjectName(QStringLiteral("copyDetails"));

    auto* purchase = new QWidget(m_details);
    m_currency = line(purchase, "Moeda");
    m_price = new QDoubleSpinBox(purchase);
    m_price->setObjectName(QStringLiteral("ValorPago"));
    m_price->setDecimals(2);
    // Two decimals up to 999999999.99, with no arrows, so the price is only typed.
    m_price->setRange(0, 999999999.99);
    m_price->setButtonSymbols(QAbstractSpinBox::NoButtons);
    m_supplier = line(purchase, "Fornecedor");
    auto* purchaseForm = new QFormLayout(purchase);
    purchaseForm->addRow(QStringLiteral("Moeda:"), m_currency);
    purchaseForm->addRow(QStringLiteral("Valor:"), m_price);
    purchaseForm->addRow(QStringLiteral("Fornecedor:"), m_supplier);

    m_remarks = new QPlainTextEdit(m_details);
    m_remarks->setObjectName(QStringLiteral("Observacao"));
    // Tab leaves the remarks box instead of inserting a tab character.
    m_remarks->setTabChangesFocus(true);

    m_history = new CopyHistoryPanel(m_session, m_details);

    auto* additional = new QWidget(m_details);
    m_additional = new QCheckBox(QStringLiteral("É um Material Adicional"), additional);
    m_additional->setObjectName(QStringLiteral("madic"));
    m_mainCopy = line(additional, "madic_CodigoTombo");
    acceptDigitsOnly(m_mainCopy);
    m_materialType = lookup(additional, "madic_tipo");
    m_additionalNote = line(additional, "madic_obs");
    auto* additionalForm = new QFormLayout(additional);
    additionalForm->addRow(m_additional);
    additionalForm->addRow(QStringLiteral("Exemplar Principal:"), m_mainCopy);
    additionalForm->addRow(QStringLiteral("Tipo da Obra:"), m_materialType);
    additionalForm->addRow(QStringLiteral("Observação:"), m_additionalNote);

    m_details->addTab(purchase, QStringLiteral("Nota Fiscal Aquisição"));
    m_details->addTab(m_remarks, QStringLiteral("Observações"));
    m_details->addTab(m_history, QStringLiteral("Histórico da Situação do Exemplar"));
    m_details->addTab(additional, QStringLiteral("Material Adicional"));
    // The three boxes after the checkbox are kept out of m_editable: updateState enables them only
    // when the checkbox is also ticked.
    m_editable.append({m_currency, m_price, m_supplier, m_remarks, m_additional});
    return m_details;
}

// All three drop-downs are refilled from the database in one guarded call.
void CopyPage::reloadLookups() {
    guarded(m_session, [this] {
        Database& db = m_session.BASE;
        m_location->setEntries(readLookup(db, TitleLookup::Locations));
        m_origin->setEntries(readLookup(db, TitleLookup::Origins));
        m_materialType->setEntries(readLookup(db, TitleLookup::MaterialTypes));
    });
}

// A negative code is clamped to 0. Leaving Browsing mode before reload drops a pending copy, so
// reload shows the stored copies and not the boxes being typed.
void CopyPage::setTitle(int codigoTitulo) {
    m_titulo = std::max(codigoTitulo, 0);
    m_mode = Mode::Browsing;
    reloadLookups();
    reload(0, 0);
    setEnabled(m_titulo > 0);
}

// Example: the title's listed tombos are 5, 8 and 9. With codigoTombo 8, `at` becomes 1. With a
// tombo no longer listed, `at` stays `row`, and row 2 over two copies is clamped to 1. If the read
// fails, `copies` stays empty and the grid empties.
void CopyPage::reload(int codigoTombo, int row) {
    QList<ListedCopy> copies;
    guarded(m_session, [&] { copies = Copies(m_session).copiesOf(m_titulo); });
    int at = row;
    for (int i = 0; i < copies.size(); ++i) {
        // The page shows each copy's stored status; the reserved mark belongs to the list page.
        copies[i].ST = copies[i].copy.CodigoSituacaoExemplar;
        if (codigoTombo > 0 && copies[i].copy.CodigoTombo == codigoTombo)
            at = i;
    }
    m_model->setCopies(std::move(copies));
    if (m_model->rowCount() > 0)
        m_grid->setCurrentIndex(m_model->index(std::clamp(at, 0, m_model->rowCount() - 1), 1));
    showCurrent();
    updateState();
}

// -1 when the grid has no current index, as when the list is empty.
int CopyPage::currentRow() const {
    const QModelIndex current = m_grid->currentIndex();
    return current.isValid() ? current.row() : -1;
}

// A step past either end is ignored, so "previous" on the first row does nothing.
void CopyPage::moveBy(int step) {
    const int row = currentRow() + step;
    if (row >= 0 && row < m_model->rowCount())
        m_grid->setCurrentIndex(m_model->index(row, 1));
}

// With no row a default CopyRecord is shown, which empties the boxes; the history panel follows
// the same copy.
void CopyPage::showCurrent() {
    const int row = currentRow();
    const CopyRecord copy = row >= 0 ? m_model->copies().at(row).copy : CopyRecord{};
    showCopy(copy);
    m_history->setCopy(copy.CodigoTombo, copy.CodigoTitulo, copy.CodigoExemplar);
    announceCurrentCopy();
}

// `browsing` is false with no stored title or with a history entry open; the grid and the whole
// navigator are then disabled. The history panel is disabled while a copy is pending, so only one
// of the two can be pending at a time.
void CopyPage::updateState() {
    const bool pending = hasPending();
    const bool hasCurrent = currentRow() >= 0;
    for (QWidget* box : m_editable)
        box->setEnabled(pending);
    for (QWidget* box :
         std::initializer_list<QWidget*>{m_mainCopy, m_materialType, m_additionalNote})
        box->setEnabled(pending && m_additional->isChecked());
    const bool browsing = m_titulo > 0 && !m_historyPending;
    m_grid->setEnabled(browsing && !pending);
    if (browsing)
        m_navigator->setState(pending, hasCurrent);
    else
        m_navigator->disableAll();
    m_replicate->setEnabled(browsing && !pending && hasCurrent);
    m_history->setEnabled(!pending);
}

void CopyPage::showCopy(const CopyRecord& c) {
    // A code chosen at another desk since the lists were read: the lists are read again.
    const std::pair<CodeLookup*, std::optional<int>> codes[] = {{m_location, c.CodigoLocalizacao},
                                                                {m_origin, c.CodigoOrigem},
                                                                {m_materialType, c.madic_tipo}};
    // One reload refreshes all three lists, so the loop stops at the first unknown code.
    for (const auto& [lookup, code] : codes) {
        if (!lookup->lists(codeOrNull(code))) {
            reloadLookups();
            break;
        }
    }
    m_tombo->setText(numberText(c.CodigoTombo));
    m_issn->setText(c.ISSN_ISBN);
    m_registered->setText(dayText(c.DataRegistro));
    m_number->setText(numberText(c.CodigoExemplar));
    m_location->setCode(codeOrNull(c.CodigoLocalizacao));
    m_origin->setCode(codeOrNull(c.CodigoOrigem));
    m_loanType->setCode(codeOrNull(c.TipoEmprestimo));
    m_description->setText(c.Descricao);
    m_volume->setText(c.Volume);
    m_pages->setText(c.Paginacao);
    m_status->setText(c.situacao);
    m_currency->setText(c.Moeda);
    // An absent price shows as 0; boxes() keeps it absent while the box stays 0.
    m_price->setValue(c.ValorPago.value_or(0));
    m_supplier->setText(c.Fornecedor);
    m_remarks->setPlainText(c.Observacao);
    m_additional->setChecked(c.madic);
    m_mainCopy->setText(numberText(c.madic_CodigoTombo));
    m_materialType->setCode(codeOrNull(c.madic_tipo));
    m_additionalNote->setText(c.madic_obs);
}

// Each listed field is passed to keepUntouchedFields with both snapshots. The comparison uses
// m_untouched because boxes() trims text and reparses dates, so a box nobody touched can still
// differ from the stored field.
CopyRecord CopyPage::copyInBoxes() const {
    CopyRecord c = boxes();
    using C = CopyRecord;
    keepUntouchedFields(c, m_untouched, m_pending, &C::ISSN_ISBN, &C::DataRegistro,
                        &C::CodigoExemplar, &C::CodigoLocalizacao, &C::CodigoOrigem,
                        &C::TipoEmprestimo, &C::Descricao, &C::Volume, &C::Paginacao, &C::Moeda,
                        &C::ValorPago, &C::Fornecedor, &C::Observacao, &C::madic,
                        &C::madic_CodigoTombo, &C::madic_tipo, &C::madic_obs);
    return c;
}

// Starting from m_pending carries over fields that have no editable box, such as CodigoTombo,
// CodigoTitulo and situacao.
CopyRecord CopyPage::boxes() const {
    CopyRecord c = m_pending;
    c.ISSN_ISBN = m_issn->text().trimmed();
    c.DataRegistro = dayFromText(m_registered->text());
    // A new copy is numbered when it is saved; a stored one keeps its number unless one is typed.
    if (const auto number = typedNumber(m_number))
        c.CodigoExemplar = *number;
    c.CodigoLocalizacao = chosenCode(m_location);
    c.CodigoOrigem = chosenCode(m_origin);
    c.TipoEmprestimo = chosenCode(m_loanType);
    c.Descricao = m_description->text().trimmed();
    c.Volume = m_volume->text().trimmed();
    c.Paginacao = m_pages->text().trimmed();
    c.Moeda = m_currency->text().trimmed();
    // The price box cannot be emptied: a copy without a price keeps none until one is typed.
    if (m_pending.ValorPago || m_price->value() != 0)
        c.ValorPago = m_price->value();
    c.Fornecedor = m_supplier->text().trimmed();
    c.Observacao = m_remarks->toPlainText();
    c.madic = m_additional->isChecked();
    // An empty main-copy box clears the link instead of storing 0.
    c.madic_CodigoTombo = typedNumber(m_mainCopy);
    c.madic_tipo = chosenCode(m_materialType);
    c.madic_obs = m_additionalNote->text().trimmed();
    return c;
}

// Moves the cursor to the box of the field a refused save names; fields with no case here leave
// the focus where it is.
void CopyPage::focusBox(CopyField field) {
    switch (field) {
    case CopyField::DataRegistro:
        m_registered->setFocus();
        break;
    case CopyField::CodigoLocalizacao:
        m_location->setFocus();
        break;
    case CopyField::CodigoOrigem:
        m_origin->setFocus();
        break;
    case CopyField::TipoEmprestimo:
        m_loanType->setFocus();
        break;
    case CopyField::CodigoExemplar:
        m_number->setFocus();
        break;
    }
}

void CopyPage::focusFirstBox() {
    m_issn->setFocus();
}

// Emits only when the pair changes. While any copy is pending, whether inserted or edited, (0, 0)
// is announced, so the tabs tied to a stored copy see none.
void CopyPage::announceCurrentCopy() {
    const int row = currentRow();
    const std::pair<int, int> current =
        !hasPending() && row >= 0
            ? std::pair(m_titulo, m_model->copies().at(row).copy.CodigoExemplar)
            : std::pair(0, 0);
    if (current == m_announced)
        return;
    m_announced = current;
    emit currentCopyChanged(current.first, current.second);
}

// The snapshot in m_untouched is taken after showCopy, so it holds the boxes' own rendering of the
// new record. The history panel is cleared because an unsaved copy has no stored history.
void CopyPage::insertCopy() {
    if (m_titulo <= 0 || hasPending() || m_historyPending)
        return;
    m_pending = Copies(m_session).newCopy(m_titulo);
    m_mode = Mode::Inserting;
    showCopy(m_pending);
    m_untouched = boxes();
    m_history->setCopy(0, 0, 0);
    announceCurrentCopy();
    updateState();
    focusFirstBox();
}

void CopyPage::editCopy() {
    const int row = currentRow();
    if (row < 0 || hasPending() || m_historyPending)
        return;
    const int tombo = m_model->copies().at(row).copy.CodigoTombo;
    // Read afresh: a save compares the copy with what the operator started from.
    std::optional<CopyRecord> stored;
    // A failed read leaves the page browsing and unchanged.
    if (!guarded(m_session, [&] { stored = Copies(m_session).read(tombo); }))
        return;
    if (!stored) {
        reload(0, row); // deleted at another desk
        return;
    }
    m_pending = *stored;
    m_mode = Mode::Editing;
    showCopy(m_pending);
    m_untouched = boxes();
    announceCurrentCopy();
    updateState();
    focusFirstBox();
}

// After the removal, reload gets the deleted tombo, which is no longer listed, so the cursor stays
// on the same row. Deleting the last of three copies at row 2 lands on row 1.
void CopyPage::deleteCopy() {
    const int row = currentRow();
    if (row < 0 || hasPending() || m_historyPending)
        return;
    if (!m_session.prompter().ask(QStringLiteral("Deseja realmente Excluir?"),
                                  QStringLiteral("Pergunta")))
        return;
    const int tombo = m_model->copies().at(row).copy.CodigoTombo;
    guarded(m_session, [&] { Copies(m_session).remove(tombo); });
    reload(tombo, row);
}

// Returns true when nothing is pending, so the title's confirm can go on. asRead is the record the
// edit began from; an insert passes none.
bool CopyPage::postPending() {
    if (!hasPending())
        return true;
    CopyRecord copy = copyInBoxes();
    const std::optional<CopyRecord> asRead =
        m_mode == Mode::Editing ? std::optional(m_pending) : std::nullopt;
    CopySaveOutcome outcome;
    if (!guarded(m_session, [&] { outcome = Copies(m_session).save(copy, asRead); }))
        return false;
    // A stale save, one the copy changed under, also ends the pending mode and rereads the list,
    // dropping the typed values, but returns false. Any other refusal keeps the copy pending.
    if (outcome.saved || outcome.stale) {
        m_mode = Mode::Browsing;
        // The cursor goes to the saved copy when its tombo is listed, else stays on the current
        // row.
        reload(copy.CodigoTombo, currentRow());
        return outcome.saved;
    }
    if (outcome.focus)
        focusBox(*outcome.focus);
    return false;
}

// An edit in progress is not saved here; only a stored current row counts.
bool CopyPage::storeCurrentCopy() {
    if (m_mode == Mode::Inserting)
        return postPending();
    return currentRow() >= 0;
}

// Browsing is set before showCurrent, so the stored copy is shown again and announced; m_pending
// is left as it was but goes unused while browsing.
void CopyPage::cancelPending() {
    if (!hasPending())
        return;
    m_mode = Mode::Browsing;
    showCurrent();
    updateState();
}

// The cursor stays on the copy that was replicated, not on the one added; `added` is used only to
// tell whether anything changed.
void CopyPage::replicateCopy() {
    const int row = currentRow();
    if (row < 0 || hasPending() || m_historyPending)
        return;
    const int tombo = m_model->copies().at(row).copy.CodigoTombo;
    std::optional<int> added;
    guarded(m_session, [&] { added = Copies(m_session).replicate(tombo); });
    if (added)
        reload(tombo, row);
}

// Pages added here count as saving pages: detailPageChanged saves a copy still being inserted
// before showing them.
void CopyPage::addDetailPage(QWidget* page, const QString& caption) {
    m_savingPages.append(page);
    m_details->addTab(page, caption);
}

// A refused save sends the tab set back to the last accepted page. The blocker stops that change
// from re-entering this handler and overwriting m_detailIndex. A stale save also returns false, so
// the tab returns too, although the copy is no longer pending.
void CopyPage::detailPageChanged(int index) {
    if (m_mode == Mode::Inserting && m_savingPages.contains(m_details->widget(index)) &&
        !postPending()) {
        const QSignalBlocker quiet(m_details);
        m_details->setCurrentIndex(m_detailIndex);
        return;
    }
    m_detailIndex = index;
}

} // namespace nuvo
