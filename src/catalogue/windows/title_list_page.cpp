/*
 * Shows one of a title's linked lists (authors, responsible parties, places of edition, publishers
 * or subjects) as a detail-list page. textsOf maps the list to the authority it picks from, the
 * quick-add kind, two captions and the quick-add key, and the constructor hands these to
 * DetailListPage and adds a flat quick-add button. The base page reads and writes rows through the
 * overrides here, which call TitleLists with the list and the title key m_titulo. A title not
 * stored yet has key 0, so it reads no rows, and storeOwner asks the window's m_storeTitle
 * callback to save it first. quickAdd posts pending rows, runs QuickAddDialog, then reads the list
 * again.
 */
#include "catalogue/windows/title_list_page.h"

#include "catalogue/quick_add.h"
#include "catalogue/windows/quick_add_dialog.h"
#include "core/guarded.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace nuvo {

namespace {

// Everything that differs between the five pages, picked by textsOf.
struct PageTexts {
    Authority authority;
    QuickAddKind kind;
    const char* pickCaption;
    const char* quickAddCaption;
    Qt::Key key;
};

// The static entries are built on the first call, so the returned references stay valid for the
// program's life; Subjects, and any value outside the four listed cases, fall through to the
// subjects entry.
const PageTexts& textsOf(TitleList list) {
    static const PageTexts authors{Authority::Authors, QuickAddKind::Author, "Cadastro de Autores",
                                   "Inserir Autor - Atalho: Ctrl+a", Qt::Key_A};
    static const PageTexts parties{Authority::ResponsibleParties, QuickAddKind::ResponsibleParty,
                                   "Cadastro de Responsáveis",
                                   "Inserir Responsabilidade - Atalho: Ctrl+r", Qt::Key_R};
    static const PageTexts places{Authority::PlacesOfEdition, QuickAddKind::PlaceOfEdition,
                                  "Cadastro de Local Edição",
                                  "Inserir Local Edição - Atalho: Ctrl+l", Qt::Key_L};
    static const PageTexts publishers{Authority::Publishers, QuickAddKind::Publisher,
                                      "Cadastro de Editoras", "Inserir Editora - Atalho: Ctrl+e",
                                      Qt::Key_E};
    static const PageTexts subjects{Authority::Subjects, QuickAddKind::Subject,
                                    "Cadastro de Assuntos", "Inserir Assunto - Atalho: Ctrl+u",
                                    Qt::Key_U};
    switch (list) {
    case TitleList::Authors:
        return authors;
    case TitleList::ResponsibleParties:
        return parties;
    case TitleList::PlacesOfEdition:
        return places;
    case TitleList::Publishers:
        return publishers;
    case TitleList::Subjects:
        break;
    }
    return subjects;
}

} // namespace

TitleListPage::TitleListPage(Session& session, TitleList list, QWidget* parent)
    : DetailListPage(session, list, textsOf(list).authority,
                     QString::fromUtf8(textsOf(list).pickCaption), TitleListModel::columnsOf(list),
                     parent),
      m_list(list) {
    // updateNavigator runs after the label is added; setStoreTitle runs it again because
    // canStoreOwner depends on whether the callback is set.
    setObjectName(QStringLiteral("TitleListPage"));
    // A link-like label: the operator clicks it or presses its key.
    auto* quickAddLabel = new QPushButton(QString::fromUtf8(textsOf(list).quickAddCaption), this);
    quickAddLabel->setObjectName(QStringLiteral("quickAdd"));
    quickAddLabel->setFlat(true);
    quickAddLabel->setAutoDefault(false);
    // Without focus the button never takes focus from the grid; the keyboard path is the window's
    // shortcut.
    quickAddLabel->setFocusPolicy(Qt::NoFocus);
    quickAddLabel->setCursor(Qt::PointingHandCursor);
    quickAddLabel->setStyleSheet(QStringLiteral("color: palette(link); text-align: left;"));
    connect(quickAddLabel, &QPushButton::clicked, this, &TitleListPage::quickAdd);
    m_layout->addWidget(quickAddLabel, 0, Qt::AlignLeft);
    updateNavigator();
}

QString TitleListPage::caption() const {
    return TitleLists::pageCaption(m_list);
}

QKeySequence TitleListPage::quickAddKey() const {
    // For example, the Publishers page gives Ctrl+E.
    return QKeySequence(Qt::CTRL | textsOf(m_list).key);
}

void TitleListPage::setTitle(int codigoTitulo) {
    m_titulo = codigoTitulo;
    // With a key of 0, reload reads no rows and the grid empties.
    reload();
}

void TitleListPage::setStoreTitle(std::function<int()> storeTitle) {
    m_storeTitle = std::move(storeTitle);
    updateNavigator();
}

bool TitleListPage::storeOwner() {
    // No callback or a refused save both give 0, which returns false and leaves m_titulo
    // unchanged.
    const int key = m_storeTitle ? m_storeTitle() : 0;
    if (key <= 0)
        return false;
    m_titulo = key;
    return true;
}

QList<TitleListRow> TitleListPage::readRows() {
    // Only a stored title has rows; until then the grid stays empty without a query.
    return m_titulo > 0 ? TitleLists(m_session).rows(m_list, m_titulo) : QList<TitleListRow>{};
}

TitleListRow TitleListPage::newRow() const {
    TitleListRow row;
    // A title's author is its author unless the operator says otherwise.
    if (m_list == TitleList::Authors) {
        // Role code 1 is preset; its name is looked up among the list's roles. If the lookup fails
        // or no role has code 1, the name stays empty while the code is still 1.
        row.role = 1;
        guarded(m_session, [&] {
            const auto roles = TitleLists(m_session).roles(m_list);
            for (const auto& [code, name] : roles)
                if (code == 1)
                    row.roleName = name;
        });
    }
    return row;
}

std::optional<TitleListRow> TitleListPage::write(const TitleListRow& row, bool isNew,
                                                 const TitleListRow&) {
    TitleLists lists(m_session);
    if (isNew) {
        // A new row is linked to m_titulo, and the counter the store returns becomes the row's
        // identity for later changes and erase.
        const auto contador = lists.add(m_list, m_titulo, row);
        if (!contador)
            return std::nullopt;
        TitleListRow stored = row;
        stored.contador = *contador;
        return stored;
    }
    return lists.change(m_list, row) ? std::optional(row) : std::nullopt;
}

bool TitleListPage::erase(const TitleListRow& row) {
    // Rows are removed by their counter alone; the list decides which table.
    return TitleLists(m_session).remove(m_list, row.contador);
}

void TitleListPage::quickAdd() {
    // The window uses this signal to switch to the title tab and bring this page to the front
    // before anything else happens.
    emit showRequested();
    // A pending row that cannot be posted stops the quick add, so the dialog never runs over a row
    // still being edited.
    if (!postPending())
        return;
    const QuickAddKind kind = textsOf(m_list).kind;
    const auto added = QuickAddDialog::run(
        m_session, kind,
        [this]() -> int {
            // The dialog asks for the title key only when it needs to link a name; a title still
            // being inserted is saved at that moment, and a refused save hands back 0.
            if (m_titulo == 0)
                storeOwner();
            return m_titulo;
        },
        this);
    // The list is read again whether the dialog added, linked or was cancelled.
    reload();
    // A responsible party waits in the grid for its role.
    if (added && !added->contador && kind == QuickAddKind::ResponsibleParty &&
        fillWithPicked(added->code))
        focusCell(m_model->pendingRow(), TitleListModel::Column::Role);
}

} // namespace nuvo
