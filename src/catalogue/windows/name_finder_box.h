#pragma once

#include <QLineEdit>
#include <functional>
#include <optional>

class QCompleter;
class QStandardItemModel;

namespace nuvo {

// A box that offers, as the operator types, the entries of an authority list whose name
// contains the typed text, asking the list for a few matches at a time rather than holding the
// whole list. Down arrow drops the offers down for what is typed so far, even nothing.
class NameFinderBox : public QLineEdit {
    Q_OBJECT
public:
    using Finder = std::function<QList<std::pair<int, QString>>(const QString& typed)>;

    NameFinderBox(Finder finder, QWidget* parent = nullptr);

    // The entry picked from the offers, or one whose name is exactly what was typed (letter case
    // aside); none otherwise.
    std::optional<std::pair<int, QString>> chosen() const;
    // Starts from an entry already chosen.
    void setChosen(int code, const QString& name);
    // Offers the matches of the text typed so far.
    void offerMatches();
    QCompleter* offers() const { return m_completer; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    Finder m_finder;
    QCompleter* m_completer;
    QStandardItemModel* m_matches;
    std::optional<std::pair<int, QString>> m_picked;
};

} // namespace nuvo
