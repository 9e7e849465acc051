#pragma once

#include "circulation/reservations.h"

#include <QDialog>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace nuvo {

class Session;

// ".::. Reservas:": a patron, chosen by kind and code (or from the search panel), reserves a copy
// typed in "Registro:". The window closes once the reservation is stored.
class ReservationDialog : public QDialog {
    Q_OBJECT
public:
    explicit ReservationDialog(Session& session, QWidget* parent = nullptr);

    // "Utilitários" > "Reservas" opens it empty; the catalogue's "Reservar" with the copy's
    // accession number in "Registro:" and its title in the top label.
    static void open(Session& session, QWidget* parent, int codigoTombo = 0,
                     const QString& titleText = {});

    // "Usuário:" changed: the search panel lists the patrons of the kind.
    void kindChanged();
    // The code box's load button (or Enter): shows the patron's name, or "Usuário Inválido!".
    void loadPatron();
    // The code box's search button (or F3 while the code box is enabled).
    void openSearch();
    // A patron chosen in the search panel.
    void choosePatron(int index);
    // "OK": reserves the copy in "Registro:".
    void reserve();

    int kind() const;
    // What the last "OK" came to.
    const ReserveOutcome& outcome() const { return m_outcome; }

private:
    Session& m_session;
    Reservations m_rules;
    ReserveOutcome m_outcome;
    QLabel* m_copyLabel;
    QComboBox* m_kind;
    QLineEdit* m_code;
    QToolButton* m_searchButton;
    QToolButton* m_loadButton;
    QLabel* m_name;
    QLineEdit* m_tombo;
    QPushButton* m_ok;
    QGroupBox* m_searchPanel;
    QComboBox* m_search;
    QToolButton* m_closeSearch;
};

} // namespace nuvo
