/*
 * Runs the modal reservation window, where the operator picks a patron and then reserves the copy
 * typed in "Registro:". Reservations supplies the patron kinds, the search list and the names, and
 * stores the reservation itself; each such call runs inside guarded with the session. Choosing a
 * kind refills the search panel. Loading a patron, typed or picked from the search panel, locks
 * the patron fields. reserve keeps the ReserveOutcome, updates the top label and the focus from
 * it, and closes the window only when the copy was reserved.
 */
#include "circulation/windows/reservation_dialog.h"

#include "core/guarded.h"
#include "ui/text_boxes.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

namespace nuvo {

ReservationDialog::ReservationDialog(Session& session, QWidget* parent)
    : QDialog(parent), m_session(session), m_rules(session) {
    setObjectName(QStringLiteral("ReservationDialog"));
    setWindowTitle(QStringLiteral(".::. Reservas:"));
    setModal(true);

    m_copyLabel = new QLabel(this);
    m_copyLabel->setObjectName(QStringLiteral("copyLabel"));
    m_copyLabel->setWordWrap(true);
    QFont bold = m_copyLabel->font();
    bold.setBold(true);
    m_copyLabel->setFont(bold);
    m_copyLabel->setStyleSheet(QStringLiteral("color: #800000"));

    m_kind = new QComboBox(this);
    m_kind->setObjectName(QStringLiteral("kind"));
    m_code = new QLineEdit(this);
    m_code->setObjectName(QStringLiteral("code"));
    // Only digits can be typed, so the code later passed to patronName holds no other characters.
    acceptDigitsOnly(m_code);
    m_searchButton = new QToolButton(this);
    m_searchButton->setObjectName(QStringLiteral("search"));
    m_searchButton->setText(QStringLiteral("..."));
    m_searchButton->setToolTip(QStringLiteral("Pesquisar"));
    m_loadButton = new QToolButton(this);
    m_loadButton->setObjectName(QStringLiteral("load"));
    m_loadButton->setArrowType(Qt::RightArrow);
    m_name = new QLabel(this);
    m_name->setObjectName(QStringLiteral("name"));
    m_name->setFont(bold);
    m_tombo = new QLineEdit(this);
    m_tombo->setObjectName(QStringLiteral("accessionNumber"));
    acceptDigitsOnly(m_tombo);
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("ok"));
    m_ok->setAutoDefault(false);

    m_searchPanel = new QGroupBox(QStringLiteral("Pesquisar:"), this);
    m_searchPanel->setObjectName(QStringLiteral("searchPanel"));
    m_search = new QComboBox(m_searchPanel);
    m_search->setObjectName(QStringLiteral("searchList"));
    m_closeSearch = new QToolButton(m_searchPanel);
    m_closeSearch->setObjectName(QStringLiteral("closeSearch"));
    m_closeSearch->setText(QStringLiteral("X"));
    m_closeSearch->setToolTip(QStringLiteral("Fechar Pesquisa"));
    auto* searchRow = new QHBoxLayout(m_searchPanel);
    searchRow->addWidget(m_search, 1);
    searchRow->addWidget(m_closeSearch);
    // Hidden until openSearch; its X button only hides it again.
    m_searchPanel->hide();

    auto* form = new QGridLayout;
    form->addWidget(new QLabel(QStringLiteral("Usuário:"), this), 0, 0);
    form->addWidget(m_kind, 0, 1, 1, 3);
    form->addWidget(new QLabel(QStringLiteral("Código:"), this), 1, 0);
    form->addWidget(m_code, 1, 1);
    form->addWidget(m_searchButton, 1, 2);
    form->addWidget(m_loadButton, 1, 3);
    form->addWidget(m_name, 2, 0, 1, 4);
    form->addWidget(new QLabel(QStringLiteral("Registro:"), this), 3, 0);
    form->addWidget(m_tombo, 3, 1);
    form->addWidget(m_ok, 3, 2, 1, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_copyLabel);
    layout->addLayout(form);
    layout->addWidget(m_searchPanel);
    layout->addStretch();
    resize(460, 240);

    // Fired by the operator; the initial fill below blocks it and calls kindChanged itself.
    connect(m_kind, &QComboBox::currentIndexChanged, this, &ReservationDialog::kindChanged);
    connect(m_code, &QLineEdit::returnPressed, this, &ReservationDialog::loadPatron);
    connect(m_loadButton, &QToolButton::clicked, this, &ReservationDialog::loadPatron);
    connect(m_searchButton, &QToolButton::clicked, this, &ReservationDialog::openSearch);
    connect(m_search, &QComboBox::activated, this, &ReservationDialog::choosePatron);
    connect(m_closeSearch, &QToolButton::clicked, m_searchPanel, &QWidget::hide);
    connect(m_ok, &QPushButton::clicked, this, &ReservationDialog::reserve);
    // Enter in "Registro:" reserves and then clears the box for the next number, which "OK" does
    // not do.
    connect(m_tombo, &QLineEdit::returnPressed, this, [this] {
        reserve();
        m_tombo->clear();
    });
    auto* f3 = new QShortcut(QKeySequence(Qt::Key_F3), this);
    // F3 works only while the code box is enabled, which stops once a patron is loaded.
    connect(f3, &QShortcut::activated, this, [this] {
        if (m_code->isEnabled())
            openSearch();
    });

    guarded(m_session, [this] {
        // Blocked so the first addItem, which moves the index from -1 to 0, does not run
        // kindChanged once per fill.
        const QSignalBlocker quiet(m_kind);
        for (const PatronKindRow& kind : m_rules.kinds())
            m_kind->addItem(kind.Descricao, kind.CodigoTipoUsuario);
    });
    // Unblocked, this fires kindChanged when the index moves. The explicit call covers the case
    // where the student kind is already item 0 and no signal fires; if it is missing, findData
    // gives -1 and nothing is selected.
    m_kind->setCurrentIndex(m_kind->findData(kindCode(PatronKind::Student)));
    kindChanged();
    m_code->setFocus();
}

void ReservationDialog::open(Session& session, QWidget* parent, int codigoTombo,
                             const QString& titleText) {
    ReservationDialog window(session, parent);
    // Zero or a negative number leaves "Registro:" empty.
    if (codigoTombo > 0)
        window.m_tombo->setText(QString::number(codigoTombo));
    window.m_copyLabel->setText(titleText);
    window.exec();
}

int ReservationDialog::kind() const {
    // With no kind selected the data is invalid and toInt gives 0.
    return m_kind->currentData().toInt();
}

void ReservationDialog::kindChanged() {
    guarded(m_session, [this] {
        const std::optional<QList<PatronChoice>> patrons = m_rules.searchList(kind());
        // Without a list, the previous search list is kept as it was.
        if (!patrons)
            return;
        m_search->clear();
        for (const PatronChoice& patron : *patrons)
            m_search->addItem(patron.nome, patron.codigo);
        // No row is preselected, so the panel starts with no choice shown.
        m_search->setCurrentIndex(-1);
    });
}

void ReservationDialog::loadPatron() {
    // A blank code is ignored without a message.
    if (m_code->text().trimmed().isEmpty())
        return;
    guarded(m_session, [this] {
        const std::optional<QString> name = m_rules.patronName(kind(), m_code->text());
        if (!name) {
            m_session.prompter().show(QStringLiteral("Usuário Inválido!"));
            m_code->setFocus();
            return;
        }
        m_name->setText(*name);
        // The patron stays as loaded: neither the code nor the kind can change under the name.
        m_code->setEnabled(false);
        m_loadButton->setEnabled(false);
        m_searchButton->setEnabled(false);
        m_kind->setEnabled(false);
        m_tombo->setFocus();
    });
}

void ReservationDialog::openSearch() {
    // Clears the earlier choice, so the panel opens with nothing shown.
    m_search->setCurrentIndex(-1);
    m_searchPanel->show();
    m_search->setFocus();
}

void ReservationDialog::choosePatron(int index) {
    if (index < 0)
        return;
    // The item data holds the patron's code; writing it into the code box sends the choice through
    // the same loadPatron path as a typed code.
    m_code->setText(QString::number(m_search->itemData(index).toInt()));
    m_searchPanel->hide();
    loadPatron();
}

void ReservationDialog::reserve() {
    const QString tomboText = m_tombo->text().trimmed();
    if (tomboText.isEmpty())
        return;
    // Reset first, so a call that fails inside guarded leaves a default outcome rather than the
    // previous one.
    m_outcome = {};
    guarded(m_session, [&] {
        // A number too long for an accession number matches no copy.
        m_outcome = m_rules.reserve(kind(), m_code->text(), tomboText.toInt());
    });
    // The top label changes only when the outcome brings a copy label.
    if (!m_outcome.copyLabel.isEmpty())
        m_copyLabel->setText(m_outcome.copyLabel);
    if (m_outcome.focusCopyBox())
        m_tombo->setFocus();
    else if (m_outcome.focusCodeBox() && m_code->isEnabled())
        m_code->setFocus();
    // Any other result leaves the window open for another try.
    if (m_outcome.result == ReserveOutcome::Result::Reserved)
        accept();
}

} // namespace nuvo
