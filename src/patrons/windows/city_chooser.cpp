/*
 * Wraps a combo box of the city names read through Cities, with a "+" button beside it that opens
 * CityDialog. The first item is always a blank one, which means no city. reload rebuilds the items
 * but keeps the current choice. setCity appends any name that the list does not hold, so a stored
 * city still shows after it leaves the shared list.
 */
#include "patrons/windows/city_chooser.h"

#include "core/guarded.h"
#include "patrons/cities.h"
#include "patrons/windows/city_dialog.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QToolButton>

namespace nuvo {

CityChooser::CityChooser(Session& session, QWidget* parent)
    : QWidget(parent), m_session(session), m_list(new QComboBox(this)) {
    m_list->setObjectName(QStringLiteral("cidade"));
    auto* add = new QToolButton(this);
    add->setObjectName(QStringLiteral("Adicionar Cidade"));
    add->setText(QStringLiteral("+"));
    add->setToolTip(QStringLiteral("Adicionar Cidade"));
    connect(add, &QToolButton::clicked, this, &CityChooser::addCity);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_list, 1);
    layout->addWidget(add);
    reload();
}

void CityChooser::reload() {
    // Read before clear(), because clearing the combo leaves its current text empty and the choice
    // would be lost.
    const QString chosen = city();
    QStringList names;
    guarded(m_session, [&] { names = Cities(m_session.BASE).names(); });
    m_list->clear();
    // The blank first item is what city() returns as an empty string when no city is chosen.
    m_list->addItem(QString());
    m_list->addItems(names);
    setCity(chosen);
}

QString CityChooser::city() const {
    return m_list->currentText();
}

void CityChooser::setCity(const QString& name) {
    // MatchFixedString compares without case, so "sao paulo" finds "SAO PAULO". An empty name
    // finds the blank first item, so nothing is appended for it.
    int index = m_list->findText(name, Qt::MatchFixedString);
    if (index < 0) {
        m_list->addItem(name);
        index = m_list->count() - 1;
    }
    m_list->setCurrentIndex(index);
}

void CityChooser::addCity() {
    CityDialog dialog(m_session, window());
    const bool added = dialog.exec() == QDialog::Accepted;
    // The list is reloaded before the new city is chosen, so setCity finds the city there and does
    // not append it a second time.
    reload();
    if (added && dialog.added())
        setCity(*dialog.added());
}

} // namespace nuvo
