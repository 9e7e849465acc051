/*
 * A combo of search modes beside a search box. Mode 0 makes the box accept digits only, and the
 * other modes leave it free. followMode runs once in the constructor and again on each change of
 * mode. Enter in the box is passed on as searchRequested.
 */
#include "patrons/windows/patron_search_bar.h"

#include "ui/text_boxes.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRegularExpression>

namespace nuvo {

PatronSearchBar::PatronSearchBar(const QStringList& modes, bool upperCase, QWidget* parent)
    : QWidget(parent), m_modes(new QComboBox(this)), m_box(new QLineEdit(this)) {
    m_modes->setObjectName(QStringLiteral("searchMode"));
    m_modes->addItems(modes);
    m_box->setObjectName(QStringLiteral("searchBox"));
    if (upperCase)
        forceUpperCase(m_box);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_modes);
    layout->addWidget(m_box, 1);
    // Connected after addItems has already selected index 0, so followMode is called once by hand
    // below for that first mode.
    connect(m_modes, &QComboBox::currentIndexChanged, this, &PatronSearchBar::followMode);
    connect(m_box, &QLineEdit::returnPressed, this, &PatronSearchBar::searchRequested);
    followMode();
}

int PatronSearchBar::mode() const {
    return m_modes->currentIndex();
}

void PatronSearchBar::setMode(int mode) {
    // Indexes out of range, such as a stale ini value, leave the current mode unchanged.
    if (mode >= 0 && mode < m_modes->count())
        m_modes->setCurrentIndex(mode);
}

QString PatronSearchBar::text() const {
    return m_box->text();
}

void PatronSearchBar::clear() {
    m_box->clear();
}

void PatronSearchBar::followMode() {
    if (mode() == 0) {
        // Text typed in another mode does not stay behind in a code search.
        if (!m_box->text().contains(QRegularExpression(QStringLiteral("^[0-9]*$"))))
            m_box->clear();
        acceptDigitsOnly(m_box);
    } else {
        // The digit validator is removed for the name and class modes.
        m_box->setValidator(nullptr);
    }
}

} // namespace nuvo
