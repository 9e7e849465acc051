#include "ui/code_lookup.h"

namespace nuvo {

CodeLookup::CodeLookup(QWidget* parent) : QComboBox(parent) {
    setInsertPolicy(QComboBox::NoInsert);
    setMaxVisibleItems(15);
    addItem(QString());
}

void CodeLookup::setEntries(const QList<std::pair<int, QString>>& entries) {
    const QVariant chosen = code();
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
    const int at = value.isNull() ? -1 : findData(value.toInt());
    setCurrentIndex(at < 0 ? 0 : at);
}

} // namespace nuvo
