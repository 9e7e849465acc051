#pragma once

#include "circulation/loan_rows.h"

#include <QGroupBox>
#include <QList>

class QComboBox;
class QPushButton;

namespace nuvo {

class PatronEntriesModel;

// "Pesquisar:": a lookup box over the patrons of one kind (name, code, class or function,
// status), hidden until asked for. Typing part of a name narrows the list; choosing a patron
// hides the panel and hands the patron's code on.
class PatronSearchPanel : public QGroupBox {
    Q_OBJECT
public:
    explicit PatronSearchPanel(QWidget* parent = nullptr);

    // Replaces the list.
    void setPatrons(QList<PatronEntry> patrons);
    // Empties the lookup box, shows the panel and puts the focus in the box.
    void open();
    // The patron of that row of the list was chosen.
    void choose(int row);

    int patronCount() const;
    int codeAt(int row) const;

signals:
    void chosen(int codigo);

private:
    PatronEntriesModel* m_patrons;
    QComboBox* m_lookup;
    QPushButton* m_close;
};

} // namespace nuvo
