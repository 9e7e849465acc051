/*
 * A modal dialog that collects the listing's pattern, headings, order and optional filters, runs
 * the listing through CollectionListing and shows its preview. The area and headings come from the
 * workstation settings when the window is built and are written back when it is destroyed.
 * Locations are read from the database once, at construction, and the database work there and
 * while building the report runs inside guarded.
 */
#include "reports/listing/windows/collection_listing_window.h"

#include "core/guarded.h"
#include "core/session.h"
#include "reports/listing/listing_settings.h"
#include "reports/preview/report_preview_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace nuvo::report {

namespace {

// Constructing the group's layout with the group box makes addWidget reparent each button to it;
// the object name lets the button be found by name.
QRadioButton* orderButton(const QString& caption, const char* name, QLayout* layout) {
    auto* button = new QRadioButton(caption);
    button->setObjectName(QLatin1String(name));
    layout->addWidget(button);
    return button;
}

} // namespace

CollectionListingWindow::CollectionListingWindow(Session& session, QWidget* parent)
    : QDialog(parent), m_session(session) {
    setObjectName(QStringLiteral("CollectionListingWindow"));
    setWindowTitle(QStringLiteral("Listagem do Acervo:"));

    m_area = new QLineEdit;
    m_area->setObjectName(QStringLiteral("area"));
    m_heading1 = new QLineEdit;
    m_heading1->setObjectName(QStringLiteral("heading1"));
    m_heading1->setAlignment(Qt::AlignCenter);
    m_heading2 = new QLineEdit;
    m_heading2->setObjectName(QStringLiteral("heading2"));
    m_heading2->setAlignment(Qt::AlignCenter);

    auto* order = new QGroupBox(QStringLiteral("Ordem do Relatório "));
    auto* orderLayout = new QVBoxLayout(order);
    m_byAuthor = orderButton(QStringLiteral("Autor"), "orderAuthor", orderLayout);
    m_byTitle = orderButton(QStringLiteral("Título"), "orderTitle", orderLayout);
    m_byCode = orderButton(QStringLiteral("Código"), "orderCode", orderLayout);
    m_byCodeDescending =
        orderButton(QStringLiteral("Código Decrescente"), "orderCodeDescending", orderLayout);
    // Author starts checked, matching ListingFilter's default order.
    m_byAuthor->setChecked(true);

    m_filterVolume = new QCheckBox(QStringLiteral("Filtrar Volume Exemplar"));
    m_filterVolume->setObjectName(QStringLiteral("filterVolume"));
    m_volume = new QLineEdit(QStringLiteral("1%"));
    m_volume->setObjectName(QStringLiteral("volume"));
    m_volume->setEnabled(false);
    // The volume box is editable only while ticked, and filter() reads its text only then.
    connect(m_filterVolume, &QCheckBox::toggled, m_volume, &QWidget::setEnabled);

    m_filterLocation = new QCheckBox(QStringLiteral("Filtrar Localização"));
    m_filterLocation->setObjectName(QStringLiteral("filterLocation"));
    m_location = new QComboBox;
    m_location->setObjectName(QStringLiteral("location"));
    m_location->setEnabled(false);
    connect(m_filterLocation, &QCheckBox::toggled, m_location, &QWidget::setEnabled);
    // Each item's data holds CodigoLocalizacao, which filter() reads back; items are sorted by
    // description.
    guarded(m_session, [this] {
        QSqlQuery q = m_session.BASE.exec(QStringLiteral(
            "select CodigoLocalizacao, Descricao from bib_localizacao order by Descricao"));
        while (q.next())
            m_location->addItem(q.value(1).toString(), q.value(0));
    });
    // No location until the operator chooses one.
    m_location->setCurrentIndex(-1);

    auto* show = new QPushButton(QStringLiteral("Visualizar"));
    show->setObjectName(QStringLiteral("preview"));
    connect(show, &QPushButton::clicked, this, &CollectionListingWindow::preview);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Código Hierarquico:"), m_area);
    form->addRow(QStringLiteral("Título - Cabeçalho:"), m_heading1);
    form->addRow(QString(), m_heading2);
    auto* filters = new QFormLayout;
    filters->addRow(m_filterVolume, m_volume);
    filters->addRow(m_filterLocation, m_location);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(order);
    layout->addLayout(filters);
    layout->addWidget(show, 0, Qt::AlignRight);

    // Loaded after the widgets exist so the stored or default texts fill them.
    const ListingSettings settings = ListingSettings::load(m_session.ini);
    m_area->setText(settings.area);
    m_heading1->setText(settings.heading1);
    m_heading2->setText(settings.heading2);
}

CollectionListingWindow::~CollectionListingWindow() {
    // Runs on every destruction, so the texts are saved even when the operator closes without
    // previewing.
    ListingSettings{m_area->text(), m_heading1->text(), m_heading2->text()}.save(m_session.ini);
}

void CollectionListingWindow::open(Session& session, QWidget* parent) {
    // Stack-allocated: exec blocks until the dialog closes, then the destructor saves the
    // settings.
    CollectionListingWindow window(session, parent);
    window.exec();
}

ListingFilter CollectionListingWindow::filter() const {
    ListingFilter filter;
    filter.areaPattern = m_area->text();
    if (m_filterVolume->isChecked())
        filter.volumePattern = m_volume->text();
    // A ticked box with no location chosen adds no filter here; buildReport refuses that case
    // before filter() is called.
    if (m_filterLocation->isChecked() && m_location->currentIndex() >= 0)
        filter.location = m_location->currentData().toInt();
    // Falls back to Author when none of the other three buttons is checked.
    filter.order = m_byTitle->isChecked()            ? ListingOrder::Title
                   : m_byCode->isChecked()           ? ListingOrder::Code
                   : m_byCodeDescending->isChecked() ? ListingOrder::CodeDescending
                                                     : ListingOrder::Author;
    return filter;
}

ListingHeadings CollectionListingWindow::headings() const {
    return {m_heading1->text(), m_heading2->text()};
}

std::optional<LaidOutReport> CollectionListingWindow::buildReport() {
    std::optional<LaidOutReport> laidOut;
    // A ticked filter without its location would list the whole collection.
    if (m_filterLocation->isChecked() && m_location->currentIndex() < 0) {
        m_session.prompter().show(
            QStringLiteral("Escolha a localização para filtrar a listagem, ou desmarque "
                           "\"Filtrar Localização\"."));
        m_location->setFocus();
        return laidOut;
    }
    guarded(m_session, [&] {
        // The busy indicator covers reading and layout and ends when the lambda returns, before
        // any preview opens.
        BusyScope busy(m_session.prompter());
        const QList<ListedTitle> titles = CollectionListing::readTitles(m_session.BASE, filter());
        // Returning leaves laidOut empty, so preview shows nothing after the message.
        if (titles.isEmpty()) {
            m_session.prompter().show(QStringLiteral("Nenhum Título Encontrado!"));
            return;
        }
        LayoutOptions options;
        // The clock and locale come from the session, so the footer's date and the surname
        // capitalisation follow it.
        options.now = m_session.clock.now();
        options.locale = m_session.locale;
        laidOut = CollectionListing::layout(titles, headings(), options);
    });
    return laidOut;
}

void CollectionListingWindow::preview() {
    std::optional<LaidOutReport> laidOut = buildReport();
    if (laidOut)
        showPreview(m_session.prompter(), std::move(*laidOut), this);
}

} // namespace nuvo::report
