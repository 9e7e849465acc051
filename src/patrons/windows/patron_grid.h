#pragma once

#include <QTableView>
#include <QVariant>

class QStandardItemModel;

namespace nuvo {

// The read-only grid of the patron lists: one line per row, each carrying the row's key, so that
// the windows act on the line under the cursor.
class PatronGrid : public QTableView {
    Q_OBJECT
public:
    explicit PatronGrid(const QStringList& headers, QWidget* parent = nullptr);

    struct Line {
        QVariant key;
        QStringList cells;
    };
    // Replaces the lines; the cursor goes to the first one.
    void setLines(const QList<Line>& lines);
    int lineCount() const;
    // The key of the line under the cursor; null when there is none.
    QVariant currentKey() const;
    int currentLine() const;
    // The cursor on that line, or on the last one when the list is shorter.
    void goToLine(int line);
    // The cursor on the line of that key; false when it is not listed.
    bool goToKey(const QVariant& key);
    QString cell(int line, int column) const;

private:
    QStandardItemModel* m_model;
};

} // namespace nuvo
