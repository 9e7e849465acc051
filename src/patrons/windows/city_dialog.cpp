/*
 * A small dialog that stores a single city through Cities::add and remembers the stored name for
 * CityChooser. The code box is read-only and is filled only with the id that the store returns.
 * The dialog closes as accepted only after a successful store. Cancelar rejects it, and m_added
 * then stays unset.
 */
#include "patrons/windows/city_dialog.h"

#include "core/guarded.h"
#include "patrons/cities.h"
#include "ui/enter_moves_focus.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace nuvo {

CityDialog::CityDialog(Session& session, QWidget* parent)
    : QDialog(parent), m_session(session), m_id(new QLineEdit(this)), m_name(new QLineEdit(this)) {
    setObjectName(QStringLiteral("CityDialog"));
    setWindowTitle(QStringLiteral("Adicionar Cidade:"));
    m_id->setObjectName(QStringLiteral("id"));
    m_id->setReadOnly(true);
    m_name->setObjectName(QStringLiteral("nome"));
    enterMovesToNextBox(m_name);

    auto* confirm = new QPushButton(QStringLiteral("Confirmar"), this);
    confirm->setObjectName(QStringLiteral("confirm"));
    // Auto-default is off on both buttons, so Enter in the name box does not click Confirmar on
    // its own.
    confirm->setAutoDefault(false);
    auto* cancel = new QPushButton(QStringLiteral("Cancelar"), this);
    cancel->setObjectName(QStringLiteral("cancel"));
    cancel->setAutoDefault(false);
    connect(confirm, &QPushButton::clicked, this, &CityDialog::confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Código:"), m_id);
    form->addRow(QStringLiteral("Nome:"), m_name);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(confirm);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    m_name->setFocus();
}

void CityDialog::confirm() {
    // The name is trimmed, so a name made only of blanks counts as empty and is refused without
    // any message.
    const QString name = m_name->text().trimmed();
    if (name.isEmpty())
        return;
    guarded(m_session, [&] {
        // When add gives no id, the dialog stays open and m_added stays unset.
        // CityChooser::addCity then chooses nothing, even though it still reloads.
        if (const std::optional<int> id = Cities(m_session.BASE).add(name)) {
            m_id->setText(QString::number(*id));
            m_added = name;
            accept();
        }
    });
}

} // namespace nuvo
