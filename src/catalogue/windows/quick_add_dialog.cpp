#include "catalogue/windows/quick_add_dialog.h"

#include "catalogue/windows/name_finder_box.h"
#include "core/guarded.h"
#include "ui/text_boxes.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace nuvo {

namespace {

constexpr int offeredNames = 20;

} // namespace

QuickAddDialog::QuickAddDialog(Session& session, QuickAddKind kind, std::function<int()> titleKey,
                               QWidget* parent)
    : QDialog(parent), m_session(session), m_kind(kind), m_titleKey(std::move(titleKey)) {
    setObjectName(QStringLiteral("QuickAddDialog"));
    setWindowTitle(QuickAdd::caption(kind));
    setModal(true);
    const TitleList list = QuickAdd::listOf(kind);
    m_name = new NameFinderBox(
        [this, list](const QString& typed) {
            QList<std::pair<int, QString>> found;
            guarded(m_session, [&] {
                found = TitleLists(m_session).entriesMatching(list, typed, offeredNames);
            });
            return found;
        },
        this);
    m_name->setObjectName(QStringLiteral("name"));
    m_name->setMinimumWidth(360);
    if (kind == QuickAddKind::Subject)
        forceUpperCase(m_name);
    auto* confirmButton = new QPushButton(QStringLiteral("Confirmar <Enter>"), this);
    confirmButton->setObjectName(QStringLiteral("confirm"));
    // Enter in the name box presses it, unless it picks one of the names offered.
    confirmButton->setDefault(true);
    connect(confirmButton, &QPushButton::clicked, this, &QuickAddDialog::confirm);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_name);
    layout->addWidget(confirmButton, 0, Qt::AlignRight);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    m_name->setFocus();
}

std::optional<QuickAddResult> QuickAddDialog::run(Session& session, QuickAddKind kind,
                                                  std::function<int()> titleKey, QWidget* parent) {
    QuickAddDialog dialog(session, kind, std::move(titleKey), parent);
    dialog.exec();
    return dialog.linked();
}

void QuickAddDialog::confirm() {
    const QString typed = m_name->text();
    if (typed.trimmed().isEmpty())
        return;
    QuickAdd quickAdd(m_session);
    std::optional<int> code;
    // A failed look-up or insert leaves the dialog open with the name as typed.
    // A name picked from the offers is that very entry, even where another shares its search key.
    if (const auto picked = m_name->chosen())
        code = picked->first;
    else if (!guarded(m_session, [&] { code = quickAdd.findOrCreate(m_kind, typed); }))
        return;
    if (code) {
        // The title is stored only now, when there is an entry to link to it.
        const int titulo = m_titleKey ? m_titleKey() : 0;
        if (titulo > 0)
            guarded(m_session, [&] { m_result = quickAdd.linkToTitle(m_kind, *code, titulo); });
    }
    if (m_result)
        accept();
    else
        reject();
}

} // namespace nuvo
