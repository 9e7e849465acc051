#pragma once

#include <QComboBox>
#include <QList>
#include <QString>
#include <QVariant>

namespace nuvo {

// A drop-down choosing one code of a list by its name; the first line, empty, chooses none.
// A code given to it that the list does not hold (an entry made at another desk since the list
// was read, or a code another program stored) is kept, shown by its number, never turned into
// none.
class CodeLookup : public QComboBox {
    Q_OBJECT
public:
    explicit CodeLookup(QWidget* parent = nullptr);

    // Replaces the entries (code and name), keeping the chosen code.
    void setEntries(const QList<std::pair<int, QString>>& entries);
    // The chosen code; null when none.
    QVariant code() const;
    // Chooses the entry of that code; none for null.
    void setCode(const QVariant& code);
    // Whether the list holds an entry of that code (null is always listed).
    bool lists(const QVariant& code) const;

private:
    void dropKeptCode();
};

} // namespace nuvo
