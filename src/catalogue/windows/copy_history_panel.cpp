/*
 * Shows and edits the history of one copy: a read-only grid of entries beside a date box, a status
 * lookup and a description, driven by a ListNavigator. setCopy chooses the copy and reload reads
 * its entries and the recordable statuses through CopyHistory. While m_pending is set the boxes
 * show m_edited and accept typing, and the grid is locked. Insert or edit starts a pending entry;
 * confirm saves it and cancel drops it. pendingChanged reports entering and leaving that state,
 * and historyChanged reports a save or a deletion.
 */
#include "catalogue/windows/copy_history_panel.h"

#include "common/date_text.h"
#include "core/guarded.h"
#include "core/session.h"
#include "ui/code_lookup.h"
#include "ui/list_navigator.h"

#include <QAbstractTableModel>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

namespace nuvo {

// The history grid: "Situação:", "Data:", "Usuário:".
class CopyHistoryGridModel : public QAbstractTableModel {
public:
    // Column order must match the captions in headerData.
    enum Column { Situacao, Data, Usuario, ColumnCount };

    using QAbstractTableModel::QAbstractTableModel;

    void setEntries(QList<CopyHistoryEntry> entries) {
        beginResetModel();
        m_entries = std::move(entries);
        endResetModel();
    }
    const QList<CopyHistoryEntry>& entries() const { return m_entries; }

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(m_entries.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : ColumnCount;
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || role != Qt::DisplayRole)
            return {};
        const CopyHistoryEntry& entry = m_entries.at(index.row());
        switch (index.column()) {
        case Situacao:
            return entry.situacao;
        case Data:
            // Dates are shown through dayText, the same text the date box uses.
            return dayText(entry.Data);
        case Usuario:
            return entry.usuario;
        }
        return {};
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return {};
        static const char* const captions[ColumnCount] = {"Situação:", "Data:", "Usuário:"};
        return QString::fromUtf8(captions[section]);
    }

private:
    QList<CopyHistoryEntry> m_entries;
};

CopyHistoryPanel::CopyHistoryPanel(Session& session, QWidget* parent)
    : QWidget(parent), m_session(session) {
    setObjectName(QStringLiteral("copyHistory"));
    m_navigator = new ListNavigator(this);
    m_navigator->setObjectName(QStringLiteral("historyNavigator"));
    m_date = new QLineEdit(this);
    m_date->setObjectName(QStringLiteral("historyData"));
    // Each 9 requires a digit, and empty positions show as underscores.
    m_date->setInputMask(QStringLiteral("99/99/9999;_"));
    m_status = new CodeLookup(this);
    m_status->setObjectName(QStringLiteral("historySituacao"));
    m_description = new QPlainTextEdit(this);
    m_description->setObjectName(QStringLiteral("historyDescricao"));
    m_description->setTabChangesFocus(true);
    m_model = new CopyHistoryGridModel(this);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("historyGrid"));
    m_grid->setModel(m_model);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setStretchLastSection(true);

    auto* boxes = new QFormLayout;
    boxes->addRow(QStringLiteral("Data:"), m_date);
    boxes->addRow(QStringLiteral("Situação:"), m_status);
    boxes->addRow(m_description);
    auto* left = new QVBoxLayout;
    left->addWidget(m_navigator);
    left->addLayout(boxes);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addWidget(m_grid, 1);

    connect(m_navigator, &ListNavigator::previousPressed, this, [this] { moveBy(-1); });
    connect(m_navigator, &ListNavigator::nextPressed, this, [this] { moveBy(1); });
    connect(m_navigator, &ListNavigator::insertPressed, this, &CopyHistoryPanel::insertEntry);
    connect(m_navigator, &ListNavigator::editPressed, this, &CopyHistoryPanel::editEntry);
    connect(m_navigator, &ListNavigator::deletePressed, this, &CopyHistoryPanel::deleteEntry);
    connect(m_navigator, &ListNavigator::confirmPressed, this, &CopyHistoryPanel::confirmEntry);
    connect(m_navigator, &ListNavigator::cancelPressed, this, &CopyHistoryPanel::cancelEntry);
    // Moving in the grid refreshes the boxes unless an entry is pending; while pending the grid is
    // disabled and the boxes keep showing m_edited.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        if (!m_pending)
            refresh();
    });
    // Starts with no copy: m_tombo 0 loads no entries and disables the navigator.
    setCopy(0, 0, 0);
}

CopyHistoryPanel::~CopyHistoryPanel() = default;

void CopyHistoryPanel::setCopy(int codigoTombo, int codigoTitulo, int codigoExemplar) {
    // Reloading the same copy keeps the current row; a different copy starts at row 0.
    const bool sameCopy = codigoTombo == m_tombo;
    m_tombo = codigoTombo;
    m_titulo = codigoTitulo;
    m_exemplar = codigoExemplar;
    const bool wasPending = m_pending;
    // A pending entry is dropped unsaved, and pendingChanged is emitted only if one was pending.
    m_pending = false;
    reload(sameCopy ? currentRow() : 0);
    if (wasPending)
        emit pendingChanged(false);
}

void CopyHistoryPanel::reload(int row) {
    QList<CopyHistoryEntry> entries;
    // Statuses are read on every reload, and entries only for a real copy; if the guarded call
    // fails, the grid is emptied.
    guarded(m_session, [&] {
        CopyHistory history(m_session);
        QList<std::pair<int, QString>> statuses;
        for (const CopyStatus& status : history.recordableStatuses())
            statuses.append({status.CodigoSituacaoExemplar, status.Descricao});
        m_status->setEntries(statuses);
        if (m_tombo > 0)
            entries = history.entries(m_titulo, m_exemplar);
    });
    m_model->setEntries(std::move(entries));
    if (m_model->rowCount() > 0)
        m_grid->setCurrentIndex(m_model->index(std::clamp(row, 0, m_model->rowCount() - 1), 0));
    // Called directly because setting an unchanged current row, or an empty model, does not emit
    // currentRowChanged.
    refresh();
}

int CopyHistoryPanel::currentRow() const {
    return m_grid->currentIndex().isValid() ? m_grid->currentIndex().row() : -1;
}

void CopyHistoryPanel::moveBy(int step) {
    // Steps past either end do nothing; for example, -1 at row 0.
    const int row = currentRow() + step;
    if (row >= 0 && row < m_model->rowCount())
        m_grid->setCurrentIndex(m_model->index(row, 0));
}

void CopyHistoryPanel::showEntry(const CopyHistoryEntry& entry) {
    m_date->setText(dayText(entry.Data));
    // An entry without a status is passed on as a null QVariant.
    m_status->setCode(entry.CodigoSituacaoExemplar ? QVariant(*entry.CodigoSituacaoExemplar)
                                                   : QVariant());
    m_description->setPlainText(entry.Descricao);
}

// Shows the entry being edited, or the current one; the boxes take typing only while an entry
// is pending, and nothing moves meanwhile.
void CopyHistoryPanel::refresh() {
    const int row = currentRow();
    if (m_pending)
        showEntry(m_edited);
    else
        showEntry(row >= 0 ? m_model->entries().at(row) : CopyHistoryEntry{});
    for (QWidget* box : std::initializer_list<QWidget*>{m_date, m_status, m_description})
        box->setEnabled(m_pending);
    m_grid->setEnabled(!m_pending);
    // Without a copy every button is disabled; otherwise the state depends on pending and on
    // whether a row is current.
    if (m_tombo > 0)
        m_navigator->setState(m_pending, row >= 0);
    else
        m_navigator->disableAll();
}

void CopyHistoryPanel::setPending(bool pending) {
    // pendingChanged is emitted only on a real change, though the boxes are refreshed every time.
    const bool changed = pending != m_pending;
    m_pending = pending;
    refresh();
    if (changed)
        emit pendingChanged(pending);
}

void CopyHistoryPanel::insertEntry() {
    if (m_tombo <= 0 || m_pending)
        return;
    bool allowed = false;
    // CopyHistory decides whether this copy may get a new entry; if the guarded call fails,
    // allowed stays false and nothing starts.
    guarded(m_session, [&] { allowed = CopyHistory(m_session).mayAdd(m_tombo); });
    if (!allowed)
        return;
    // A new entry starts blank except for the title and copy it belongs to.
    m_edited = CopyHistoryEntry{};
    m_edited.codigotitulo = m_titulo;
    m_edited.codigoexemplar = m_exemplar;
    setPending(true);
    m_date->setFocus();
}

void CopyHistoryPanel::editEntry() {
    const int row = currentRow();
    if (m_tombo <= 0 || m_pending || row < 0)
        return;
    // Edits are made on this copy; the model's entry changes only through a save and reload.
    m_edited = m_model->entries().at(row);
    setPending(true);
    m_date->setFocus();
}

void CopyHistoryPanel::deleteEntry() {
    const int row = currentRow();
    if (m_tombo <= 0 || m_pending || row < 0)
        return;
    if (!m_session.prompter().ask(QStringLiteral("Deseja realmente Excluir?"),
                                  QStringLiteral("Pergunta")))
        return;
    // The key is read before the question's answer leads to a reload.
    const int codigoHistorico = m_model->entries().at(row).CodigoHistorico;
    guarded(m_session, [&] { CopyHistory(m_session).remove(m_tombo, codigoHistorico); });
    // Stays near the deleted row; deleting the last row selects the new last one through the
    // clamp.
    reload(row);
    emit historyChanged();
}

bool CopyHistoryPanel::confirmEntry() {
    // Nothing pending counts as success.
    if (!m_pending)
        return true;
    CopyHistoryEntry entry = m_edited;
    // The date is read back from the masked box text.
    entry.Data = dayFromText(m_date->text());
    const QVariant status = m_status->code();
    entry.CodigoSituacaoExemplar = status.isNull() ? std::nullopt : std::optional(status.toInt());
    entry.Descricao = m_description->toPlainText();
    bool saved = false;
    // If the guarded save fails, the entry stays pending with its typed values.
    if (!guarded(m_session, [&] { saved = CopyHistory(m_session).save(m_tombo, entry); }))
        return false;
    // Refused only for a copy written off meanwhile (already told) or an entry deleted at
    // another desk: neither can be saved later, so the entry is dropped.
    const int row = currentRow();
    // Pending is cleared before the reload so that refresh shows the stored rows, not m_edited.
    setPending(false);
    reload(row);
    // After a save, the row whose CodigoHistorico matches the saved entry becomes current.
    for (int i = 0; saved && i < m_model->rowCount(); ++i)
        if (m_model->entries().at(i).CodigoHistorico == entry.CodigoHistorico)
            m_grid->setCurrentIndex(m_model->index(i, 0));
    emit historyChanged();
    return saved;
}

void CopyHistoryPanel::cancelEntry() {
    // Discards m_edited; refresh shows the current row again and unlocks the grid.
    setPending(false);
}

} // namespace nuvo
