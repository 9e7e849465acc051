#pragma once

#include "patrons/patron_rows.h"

#include <QDialog>
#include <QHash>

class QCheckBox;
class QFormLayout;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace nuvo {

class CityChooser;
class Session;

// What the student, teacher and staff dialogs share: one tab of boxes, each editing one column
// of the row, "Confirmar" and "Cancelar" below it, Enter moving to the next box. The dialog works
// on a copy of the row and stores it on "Confirmar"; a subclass says how.
class PersonDialog : public QDialog {
    Q_OBJECT
public:
    // "Confirmar": stores the row and closes the dialog; a refused store keeps it open.
    void confirm();

    QLineEdit* box(const QString& column) const { return m_boxes.value(column); }
    QPushButton* confirmButton() const { return m_confirm; }
    // The boxes' values by column.
    PatronValues values() const;

protected:
    PersonDialog(Session& session, const QString& title, const QString& tabTitle, QWidget* parent);

    enum class Letters { AsTyped, Upper };
    QLineEdit* addBox(const QString& column, const QString& label,
                      Letters letters = Letters::AsTyped, int maxLength = 0);
    // Several boxes on one line ("Fone(s):").
    void addBoxRow(const QString& label, const QStringList& columns, int maxLength);
    // The e-mail box: shown as a link; a double click opens a new mail to it.
    QLineEdit* addEmailBox(const QString& column, const QString& label);
    CityChooser* addCityChooser(const QString& label);
    QCheckBox* addCheckBox(const QString& column, const QString& label);
    void addRow(const QString& label, QWidget* widget);
    // Fills the boxes from a row; columns without a box are ignored.
    void setValues(const PatronValues& values);
    // Called when the dialog is built: first tab, focus on "Nome:".
    void startOnName();

    // Stores the row; false when it was refused (the reason already shown).
    virtual bool store() = 0;

    Session& m_session;

private:
    QLineEdit* makeBox(const QString& column, Letters letters, int maxLength);

    QTabWidget* m_tabs;
    QFormLayout* m_form;
    QPushButton* m_confirm;
    QHash<QString, QLineEdit*> m_boxes;
    QHash<QString, QCheckBox*> m_checks;
    // The values read into check boxes that are neither 0 nor 1, by column.
    PatronValues m_otherValues;
    CityChooser* m_city = nullptr;
};

} // namespace nuvo
