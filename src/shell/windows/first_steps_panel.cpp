/*
 * Builds the "Primeiros Passos" box from a fixed table of steps, each with a title, a text and
 * links to menu entries. Every link is a flat, underlined button that passes its entry to the open
 * callback. Each button is kept in m_links under its entry, so link and setLinkEnabled can reach
 * it later.
 */
#include "shell/windows/first_steps_panel.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace nuvo {

namespace {

using E = MenuEntry;

// Pairs a menu entry with the caption its button shows.
struct Link {
    MenuEntry entry;
    const char* caption;
};

struct Step {
    const char* title;
    const char* text;
    std::initializer_list<Link> links;
};

// Steps appear in table order, and each step takes two grid rows.
const Step steps[] = {
    {"1. Perfil da biblioteca",
     "O nome da escola e da biblioteca, o endereço e o rodapé dos recibos.",
     {{E::LibraryProfile, "Biblioteca"}}},
    {"2. Listas do acervo",
     "Confira e complete os tipos de material, idiomas, a classificação, as origens e as "
     "localizações. Também se incluem pelo botão ao lado de cada lista no cadastro de títulos.",
     {{E::MaterialTypes, "Tipos de Material"},
      {E::Languages, "Idiomas"},
      {E::ClassificationAreas, "Classificação"},
      {E::CopyOrigins, "Origens"},
      {E::CopyLocations, "Localizações"}}},
    {"3. Usuários",
     "Cadastre alunos, professores e funcionários um a um, ou importe a lista de alunos da "
     "secretaria.",
     {{E::Students, "Alunos"},
      {E::Teachers, "Professores"},
      {E::Staff, "Funcionários"},
      {E::StudentImport, "Importar Alunos"}}},
    {"4. Títulos",
     "Cadastre os títulos do acervo e os exemplares de cada um.",
     {{E::Titles, "Títulos e Exemplares"}}},
    {"5. Etiquetas",
     "Imprima as etiquetas de lombada e de código de barras dos exemplares.",
     {{E::Labels, "Etiquetas"}}},
};

} // namespace

FirstStepsPanel::FirstStepsPanel(std::function<void(MenuEntry)> open, QWidget* parent)
    : QGroupBox(QStringLiteral("Primeiros Passos"), parent), m_open(std::move(open)) {
    setObjectName(QStringLiteral("firstSteps"));
    setMaximumWidth(720);
    auto* grid = new QGridLayout(this);
    // Column 1, which holds the texts and links, takes all the extra width.
    grid->setColumnStretch(1, 1);
    int row = 0;
    for (const Step& step : steps) {
        auto* title =
            new QLabel(QStringLiteral("<b>%1</b>").arg(QString::fromUtf8(step.title)), this);
        auto* text = new QLabel(QString::fromUtf8(step.text), this);
        text->setWordWrap(true);
        auto* links = new QHBoxLayout;
        for (const Link& link : step.links) {
            auto* button = new QPushButton(QString::fromUtf8(link.caption), this);
            button->setObjectName(QStringLiteral("firstSteps/") + menuEntryInfo(link.entry).path());
            button->setFlat(true);
            button->setCursor(Qt::PointingHandCursor);
            button->setStyleSheet(
                QStringLiteral("QPushButton { color: palette(link); text-decoration: underline; "
                               "border: none; padding: 0 6px 0 0; }"));
            // The entry is captured by value, so each button opens its own entry.
            const MenuEntry entry = link.entry;
            connect(button, &QPushButton::clicked, this, [this, entry] { m_open(entry); });
            links->addWidget(button);
            // An entry listed twice would replace the earlier button in the hash. In this table
            // each entry appears once.
            m_links.insert(entry, button);
        }
        links->addStretch();
        grid->addWidget(title, row, 0, Qt::AlignTop);
        grid->addWidget(text, row, 1);
        // The links go on the row under the step's text, in the same column.
        grid->addLayout(links, row + 1, 1);
        row += 2;
    }
}

void FirstStepsPanel::setLinkEnabled(MenuEntry entry, bool enabled) {
    // value() returns null for an entry with no link, so such an entry is ignored.
    if (QPushButton* button = m_links.value(entry))
        button->setEnabled(enabled);
}

} // namespace nuvo
