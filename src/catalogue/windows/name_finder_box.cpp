/*
 * A line edit that asks its finder for matches of the typed text on every edit, and on Down while
 * no popup shows. It lists the matches in a completer popup, each item holding its entry's code
 * under codeRole. Picking an offer records its code and name in m_picked, and typing again clears
 * that pick. So chosen() returns the pick only while the box still shows that name; otherwise it
 * returns an offer whose name equals the trimmed text, ignoring case.
 */
#include "catalogue/windows/name_finder_box.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QKeyEvent>
#include <QStandardItemModel>

namespace nuvo {

namespace {

// The role under which each offered item keeps its entry's code beside the displayed name.
constexpr int codeRole = Qt::UserRole;

} // namespace

NameFinderBox::NameFinderBox(Finder finder, QWidget* parent)
    : QLineEdit(parent), m_finder(std::move(finder)) {
    setObjectName(QStringLiteral("nameFinder"));
    m_matches = new QStandardItemModel(this);
    m_completer = new QCompleter(m_matches, this);
    // The list already chose the matches (by any part of the name, accents aside): shown as they
    // come.
    m_completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    m_completer->setMaxVisibleItems(15);
    setCompleter(m_completer);
    // The pick is kept with its code so that chosen() returns that very row even when two offers
    // share a name.
    connect(m_completer, qOverload<const QModelIndex&>(&QCompleter::activated), this,
            [this](const QModelIndex& index) {
                m_picked = std::pair(index.data(codeRole).toInt(), index.data().toString());
                setText(m_picked->second);
            });
    // textEdited comes only from typing, not from setText, so the setText calls in the handler
    // above and in setChosen keep the pick.
    connect(this, &QLineEdit::textEdited, this, [this] {
        m_picked.reset();
        offerMatches();
    });
}

std::optional<std::pair<int, QString>> NameFinderBox::chosen() const {
    if (m_picked && m_picked->second == text())
        return m_picked;
    for (int row = 0; row < m_matches->rowCount(); ++row) {
        const QStandardItem* item = m_matches->item(row);
        // With two offers whose names differ only in case, the first row wins.
        if (item->text().compare(text().trimmed(), Qt::CaseInsensitive) == 0)
            return std::pair(item->data(codeRole).toInt(), item->text());
    }
    return std::nullopt;
}

void NameFinderBox::setChosen(int code, const QString& name) {
    setText(name);
    // A code of zero or below records no pick, so chosen() then falls back to matching the offers
    // by name.
    m_picked = code > 0 ? std::optional(std::pair(code, name)) : std::nullopt;
}

void NameFinderBox::offerMatches() {
    m_matches->clear();
    for (const auto& [code, name] : m_finder(text())) {
        auto* item = new QStandardItem(name);
        item->setData(code, codeRole);
        m_matches->appendRow(item);
    }
    // With no matches the popup is hidden, so an earlier list does not stay on screen.
    if (m_matches->rowCount() > 0)
        m_completer->complete();
    else
        m_completer->popup()->hide();
}

void NameFinderBox::keyPressEvent(QKeyEvent* event) {
    // While the popup is shown, Down goes to the line edit and completer as usual and moves
    // through the offers.
    if (event->key() == Qt::Key_Down && !m_completer->popup()->isVisible()) {
        offerMatches();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

} // namespace nuvo
