/*
 * A drop-down of named codes whose first, empty line means no code; a code that is not in the list
 * is appended as a marked extra line, so the choice is never lost. setEntries rebuilds the lines
 * around the chosen code, setCode removes any old extra line before choosing, and lists tells real
 * entries from the kept one.
 */
#include "ui/code_lookup.h"

namespace nuvo {

namespace {

// Marks the line of a code kept although the list does not hold it.
constexpr int keptRole = Qt::UserRole + 1;

} // namespace

CodeLookup::CodeLookup(QWidget* parent) : QComboBox(parent) {
    setInsertPolicy(QComboBox::NoInsert);
    setMaxVisibleItems(15);
    addItem(QString());
}

void CodeLookup::setEntries(const QList<std::pair<int, QString>>& entries) {
    const QVariant chosen = code();
    // Signals are blocked so that the rebuild does not report the choice passing through the empty
    // line.
    const QSignalBlocker quiet(this);
    clear();
    addItem(QString());
    for (const auto& [entryCode, name] : entries)
        addItem(name, entryCode);
    setCode(chosen);
}

QVariant CodeLookup::code() const {
    const QVariant data = currentData();
    return data.isValid() ? data : QVariant();
}

void CodeLookup::setCode(const QVariant& value) {
    dropKeptCode();
    int at = value.isNull() ? 0 : findData(value.toInt());
    // For example, code 7 is not found (-1), so a line "código 7 (não listado)" is appended,
    // marked as kept and chosen.
    if (at < 0) {
        addItem(QStringLiteral("código %1 (não listado)").arg(value.toInt()), value.toInt());
        at = count() - 1;
        setItemData(at, true, keptRole);
    }
    setCurrentIndex(at);
}

bool CodeLookup::lists(const QVariant& value) const {
    if (value.isNull())
        return true;
    const int at = findData(value.toInt());
    return at >= 0 && !itemData(at, keptRole).toBool();
}

void CodeLookup::dropKeptCode() {
    for (int at = count() - 1; at > 0; --at)
        if (itemData(at, keptRole).toBool())
            removeItem(at);
}

} // namespace nuvo
