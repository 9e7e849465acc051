/*
 * A read-only QTableView over a QStandardItemModel that selects whole lines. Every cell of a line
 * stores the line's key under keyRole, so currentKey works whichever column the cursor is in.
 * setLines, goToLine and goToKey all move the cursor by setting the current index on column 0 of a
 * line.
 */
#include "patrons/windows/patron_grid.h"

#include <QHeaderView>
#include <QStandardItemModel>

namespace nuvo {

namespace {

// A custom role placed past Qt::UserRole, so the key never mixes with the display text.
constexpr int keyRole = Qt::UserRole + 1;

} // namespace

PatronGrid::PatronGrid(const QStringList& headers, QWidget* parent)
    : QTableView(parent), m_model(new QStandardItemModel(this)) {
    setObjectName(QStringLiteral("grid"));
    m_model->setHorizontalHeaderLabels(headers);
    setModel(m_model);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    verticalHeader()->hide();
    horizontalHeader()->setStretchLastSection(true);
}

void PatronGrid::setLines(const QList<Line>& lines) {
    // removeRows is used here because clear() would also drop the header labels set in the
    // constructor.
    m_model->removeRows(0, m_model->rowCount());
    for (const Line& line : lines) {
        QList<QStandardItem*> items;
        for (const QString& text : line.cells) {
            auto* item = new QStandardItem(text);
            item->setData(line.key, keyRole);
            items << item;
        }
        m_model->appendRow(items);
    }
    // On an empty list goToLine does nothing, so currentKey is then null.
    goToLine(0);
}

int PatronGrid::lineCount() const {
    return m_model->rowCount();
}

QVariant PatronGrid::currentKey() const {
    const QModelIndex index = currentIndex();
    return index.isValid() ? index.data(keyRole) : QVariant();
}

int PatronGrid::currentLine() const {
    return currentIndex().row();
}

void PatronGrid::goToLine(int line) {
    if (lineCount() == 0)
        return;
    setCurrentIndex(m_model->index(std::clamp(line, 0, lineCount() - 1), 0));
}

bool PatronGrid::goToKey(const QVariant& key) {
    for (int line = 0; line < lineCount(); ++line) {
        if (m_model->index(line, 0).data(keyRole) == key) {
            goToLine(line);
            return true;
        }
    }
    return false;
}

QString PatronGrid::cell(int line, int column) const {
    return m_model->index(line, column).data().toString();
}

} // namespace nuvo
