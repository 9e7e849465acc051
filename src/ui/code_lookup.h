#pragma once

#include <QComboBox>
#include <QList>
#include <QString>
#include <QVariant>

namespace nuvo {

// A drop-down choosing one code of a list by its name; the first line, empty, chooses none.
class CodeLookup : public QComboBox {
    Q_OBJECT
public:
    explicit CodeLookup(QWidget* parent = nullptr);

    // Replaces the entries (code and name), keeping the chosen code when it is still there.
    void setEntries(const QList<std::pair<int, QString>>& entries);
    // The chosen code; null when none.
    QVariant code() const;
    // Chooses the entry of that code; none for null or a code not listed.
    void setCode(const QVariant& code);
};

} // namespace nuvo
