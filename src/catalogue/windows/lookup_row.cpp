/*
 * Places a CodeLookup beside a "..." button. The button runs the open callback, then the reload
 * callback, and only then sets the lookup to the returned code, so the code is set against the
 * reloaded entries.
 */
#include "catalogue/windows/lookup_row.h"

#include "ui/code_lookup.h"

#include <QHBoxLayout>
#include <QToolButton>

namespace nuvo {

LookupRow::LookupRow(CodeLookup* lookup, const QString& buttonName, const QString& hint,
                     std::function<std::optional<int>()> open, std::function<void()> reload,
                     QWidget* parent)
    : QWidget(parent), m_lookup(lookup), m_open(std::move(open)), m_reload(std::move(reload)) {
    m_button = new QToolButton(this);
    m_button->setObjectName(buttonName);
    m_button->setText(QStringLiteral("..."));
    m_button->setToolTip(hint);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(lookup, 1);
    layout->addWidget(m_button);
    connect(m_button, &QToolButton::clicked, this, &LookupRow::openList);
}

void LookupRow::openList() {
    const std::optional<int> code = m_open();
    // reload runs even when nothing was chosen.
    m_reload();
    if (code)
        m_lookup->setCode(*code);
}

} // namespace nuvo
