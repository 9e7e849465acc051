/*
 * A base dialog for patron forms: one tab with a form layout, and Confirmar and Cancelar below it.
 * The builder functions register each line edit under its column in m_boxes, each check box in
 * m_checks, and an optional CityChooser in m_city. values gathers all of these into PatronValues
 * keyed by column, and setValues fills them back in. confirm calls store and closes the dialog
 * only when store returns true.
 */
#include "patrons/windows/person_dialog.h"

#include "core/guarded.h"
#include "patrons/windows/city_chooser.h"
#include "ui/enter_moves_focus.h"
#include "ui/text_boxes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QUrl>

namespace nuvo {

namespace {

// A double click on the e-mail box opens a new mail to the address in it.
class OpensMail : public QObject {
public:
    // Parented to the box, so the filter is deleted together with it.
    OpensMail(QLineEdit* box, Prompter& prompter)
        : QObject(box), m_box(box), m_prompter(prompter) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Acts only on a non-blank address; any other event goes on to the box as usual.
        if (event->type() == QEvent::MouseButtonDblClick && !m_box->text().trimmed().isEmpty()) {
            m_prompter.openExternal(QUrl(QStringLiteral("mailto:") + m_box->text().trimmed()));
            // Returning true consumes the double click, so the box does not also handle it.
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QLineEdit* m_box;
    Prompter& m_prompter;
};

} // namespace

PersonDialog::PersonDialog(Session& session, const QString& title, const QString& tabTitle,
                           QWidget* parent)
    : QDialog(parent), m_session(session), m_tabs(new QTabWidget(this)),
      m_confirm(new QPushButton(QStringLiteral("Confirmar"), this)) {
    setWindowTitle(title);
    m_tabs->setObjectName(QStringLiteral("pages"));
    auto* page = new QWidget(m_tabs);
    m_form = new QFormLayout(page);
    m_tabs->addTab(page, tabTitle);

    m_confirm->setObjectName(QStringLiteral("confirm"));
    // Auto-default is off, so Enter in a box does not click Confirmar.
    m_confirm->setAutoDefault(false);
    auto* cancel = new QPushButton(QStringLiteral("Cancelar"), this);
    cancel->setObjectName(QStringLiteral("cancel"));
    cancel->setAutoDefault(false);
    connect(m_confirm, &QPushButton::clicked, this, &PersonDialog::confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_confirm);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addLayout(buttons);
}

void PersonDialog::addRow(const QString& label, QWidget* widget) {
    m_form->addRow(label, widget);
}

// Shared by addBox and addBoxRow. Registering the box in m_boxes under its column is what makes it
// part of values and setValues.
QLineEdit* PersonDialog::makeBox(const QString& column, Letters letters, int maxLength) {
    auto* box = new QLineEdit(this);
    box->setObjectName(column);
    if (letters == Letters::Upper)
        forceUpperCase(box);
    // A maximum of zero or less keeps the line edit's own default limit.
    if (maxLength > 0)
        box->setMaxLength(maxLength);
    enterMovesToNextBox(box);
    m_boxes.insert(column, box);
    return box;
}

QLineEdit* PersonDialog::addBox(const QString& column, const QString& label, Letters letters,
                                int maxLength) {
    QLineEdit* box = makeBox(column, letters, maxLength);
    addRow(label, box);
    return box;
}

// Several boxes on one labelled line, each with its own column, all taking text as typed and
// sharing the same maximum length.
void PersonDialog::addBoxRow(const QString& label, const QStringList& columns, int maxLength) {
    auto* line = new QWidget(this);
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    for (const QString& column : columns)
        layout->addWidget(makeBox(column, Letters::AsTyped, maxLength));
    addRow(label, line);
}

QLineEdit* PersonDialog::addEmailBox(const QString& column, const QString& label) {
    QLineEdit* box = addBox(column, label);
    box->setStyleSheet(QStringLiteral("color: blue; text-decoration: underline;"));
    box->installEventFilter(new OpensMail(box, m_session.prompter()));
    return box;
}

CityChooser* PersonDialog::addCityChooser(const QString& label) {
    // Kept in m_city so that values and setValues carry the "cidade" column.
    m_city = new CityChooser(m_session, this);
    // Set on the combo inside the chooser, since that combo is the widget that receives the keys.
    enterMovesToNextBox(m_city->list());
    addRow(label, m_city);
    return m_city;
}

QCheckBox* PersonDialog::addCheckBox(const QString& column, const QString& label) {
    auto* check = new QCheckBox(label, this);
    check->setObjectName(column);
    // A click on a box showing a value of its own makes it a plain yes/no box again.
    connect(check, &QCheckBox::clicked, check, [check] { check->setTristate(false); });
    enterMovesToNextBox(check);
    m_checks.insert(column, check);
    addRow(QString(), check);
    return check;
}

PatronValues PersonDialog::values() const {
    PatronValues values;
    for (auto it = m_boxes.begin(); it != m_boxes.end(); ++it)
        values.insert(it.key(), it.value()->text());
    for (auto it = m_checks.begin(); it != m_checks.end(); ++it) {
        const Qt::CheckState state = it.value()->checkState();
        // A half-ticked box writes back the value that setValues kept, so a stored 2 stays 2.
        // Otherwise the box gives 1 or 0.
        values.insert(it.key(), state == Qt::PartiallyChecked ? m_otherValues.value(it.key())
                                : state == Qt::Checked        ? 1
                                                              : 0);
    }
    if (m_city)
        values.insert(QStringLiteral("cidade"), m_city->city());
    return values;
}

void PersonDialog::setValues(const PatronValues& values) {
    for (auto it = m_boxes.begin(); it != m_boxes.end(); ++it)
        if (values.contains(it.key()))
            it.value()->setText(values.value(it.key()).toString());
    for (auto it = m_checks.begin(); it != m_checks.end(); ++it) {
        if (!values.contains(it.key()))
            continue;
        QCheckBox* check = it.value();
        const QVariant value = values.value(it.key());
        // A null value does not count as yes/no, so an empty column also shows half ticked and is
        // written back as null.
        const bool yesOrNo = !value.isNull() && (value.toInt() == 0 || value.toInt() == 1);
        // Other programs store values of their own (a teacher on leave): shown half ticked and
        // written back as they are unless the operator ticks or clears the box.
        check->setTristate(!yesOrNo);
        if (yesOrNo) {
            check->setChecked(value.toInt() == 1);
            // Forgotten once the row holds 0 or 1, so a value kept from an earlier row is not
            // written back.
            m_otherValues.remove(it.key());
        } else {
            check->setCheckState(Qt::PartiallyChecked);
            m_otherValues.insert(it.key(), value);
        }
    }
    if (m_city)
        m_city->setCity(values.value(QStringLiteral("cidade")).toString());
}

void PersonDialog::startOnName() {
    m_tabs->setCurrentIndex(0);
    // Does nothing more when the dialog has no "nome" box; the first tab is still shown.
    if (QLineEdit* name = box(QStringLiteral("nome")))
        name->setFocus();
}

void PersonDialog::confirm() {
    bool stored = false;
    // The dialog is accepted only when store returns true; otherwise it stays open with what was
    // typed.
    guarded(m_session, [&] { stored = store(); });
    if (stored)
        accept();
}

} // namespace nuvo
