/*
 * Builds the title tab's boxes and drop-downs and moves a TitleRecord into and out of them.
 * reloadLookups fills the drop-downs from the database. Each LookupRow button opens an authority
 * window, or the area tree, and then calls reloadLookups, so an entry added there appears.
 * showTitle writes each field into its box and then takes a snapshot of what the boxes give back.
 * changed() compares the boxes with that snapshot, and title() hands the snapshot and the record
 * as read to keepUntouchedFields.
 */
#include "catalogue/windows/title_form.h"

#include "catalogue/title_lookups.h"
#include "catalogue/windows/area_tree_window.h"
#include "catalogue/windows/authority_window.h"
#include "catalogue/windows/lookup_row.h"
#include "core/guarded.h"
#include "core/session.h"
#include "ui/code_lookup.h"
#include "ui/untouched_fields.h"

#include <QColor>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QToolButton>

namespace nuvo {

namespace {

// The colours of a title's colour code, stored by their name (#rrggbb); black when none was
// picked.
const std::pair<const char*, const char*> titleColours[] = {
    {"Preto", "#000000"},       {"Branco", "#ffffff"}, {"Vermelho", "#ff0000"},
    {"Verde", "#008000"},       {"Azul", "#0000ff"},   {"Amarelo", "#ffff00"},
    {"Laranja", "#ffa500"},     {"Rosa", "#ffc0cb"},   {"Roxo", "#800080"},
    {"Marrom", "#8b4513"},      {"Cinza", "#808080"},  {"Azul-claro", "#87ceeb"},
    {"Verde-claro", "#90ee90"},
};

// Each item shows a swatch of its colour with the caption as text, and keeps the #rrggbb name as
// item data, which is what inBoxes stores.
QComboBox* colourPicker(QWidget* parent, const QString& name) {
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    for (const auto& [caption, colour] : titleColours) {
        QPixmap swatch(14, 14);
        swatch.fill(QColor(QString::fromLatin1(colour)));
        box->addItem(QIcon(swatch), QString::fromUtf8(caption), QString::fromLatin1(colour));
    }
    return box;
}

// An empty stored value shows black. MatchFixedString compares without regard to case, so a stored
// "#FF0000" selects "Vermelho".
void showColour(QComboBox* box, const QString& stored) {
    const QString colour = stored.isEmpty() ? QStringLiteral("#000000") : stored;
    int at = box->findData(colour, Qt::UserRole, Qt::MatchFixedString);
    if (at < 0) {
        // A colour stored by another program keeps its text.
        box->addItem(colour, colour);
        // The added item's text and data are both the stored string, so inBoxes writes it back
        // unchanged.
        at = box->count() - 1;
    }
    box->setCurrentIndex(at);
}

QLineEdit* line(QWidget* parent, const char* name) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

// Nothing chosen stays null; any other code is stored as an int, whatever type the drop-down gave
// it.
QVariant chosenOrNull(const QVariant& code) {
    return code.isNull() ? QVariant() : QVariant(code.toInt());
}

} // namespace

TitleForm::TitleForm(Session& session, QWidget* parent) : QWidget(parent), m_session(session) {
    setObjectName(QStringLiteral("titleForm"));
    m_key = line(this, "CodigoTitulo");
    // The key and number boxes are only shown: inBoxes copies both fields from m_shown and never
    // reads these boxes.
    m_key->setEnabled(false);
    m_type = new CodeLookup(this);
    m_type->setObjectName(QStringLiteral("CodigoTipoTitulo"));
    m_number = line(this, "NumeroTitulo");
    m_number->setEnabled(false);
    m_titulo = line(this, "Titulo");
    m_original = line(this, "TituloOriginal");
    auto* paste = new QToolButton(this);
    paste->setObjectName(QStringLiteral("pasteTitle"));
    paste->setText(QStringLiteral(">"));
    paste->setToolTip(QStringLiteral("Colar Título no Título Original"));
    m_area = new CodeLookup(this);
    m_area->setObjectName(QStringLiteral("CodigoArea"));
    m_cutter = line(this, "Cutter");
    m_colour1 = colourPicker(this, QStringLiteral("cor1"));
    m_colour2 = colourPicker(this, QStringLiteral("cor2"));
    m_collection = new CodeLookup(this);
    m_collection->setObjectName(QStringLiteral("CodigoColecao"));
    m_volume = line(this, "Volume");
    m_currentLanguage = new CodeLookup(this);
    m_currentLanguage->setObjectName(QStringLiteral("CodigoIdiomaAtual"));
    m_sourceLanguage = new CodeLookup(this);
    m_sourceLanguage->setObjectName(QStringLiteral("CodigoIdiomaOrigem"));
    m_year = line(this, "AnoEdicao");
    m_edition = line(this, "NumeroEdicao");

    // Every list a title needs opens from the button beside its drop-down.
    const auto listRow = [this](CodeLookup* lookup, const char* name, Authority list) {
        // The open callback returns the code picked in the authority window, or none; the reload
        // callback reads every drop-down again, not just this one.
        return new LookupRow(
            lookup, QString::fromLatin1(name), authorityList(list).records.caption,
            [this, list] { return AuthorityWindow::pick(m_session, list, this); },
            [this] { reloadLookups(); }, this);
    };
    auto* typeRow = listRow(m_type, "openMaterialTypes", Authority::MaterialTypes);
    // Kept so that showTitle can enable the material-type button only while a title is being
    // inserted.
    m_typeButton = typeRow->button();
    // The area row opens the area tree instead, starting from the area currently chosen, or from
    // none when the drop-down is null.
    auto* areaRow = new LookupRow(
        m_area, QStringLiteral("openAreas"), QStringLiteral("Classificação"),
        [this] {
            const QVariant area = m_area->code();
            return AreaTreeWindow::pick(
                m_session, area.isNull() ? std::nullopt : std::optional<int>(area.toInt()), this);
        },
        [this] { reloadLookups(); }, this);

    auto* titleRow = new QHBoxLayout;
    titleRow->addWidget(m_titulo, 1);
    titleRow->addWidget(paste);
    auto* colours = new QHBoxLayout;
    colours->addWidget(m_colour1);
    colours->addWidget(m_colour2);
    colours->addStretch();

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Código:"), m_key);
    form->addRow(QStringLiteral("Tipo do Título (Material):"), typeRow);
    form->addRow(QStringLiteral("Nr. Título:"), m_number);
    form->addRow(QStringLiteral("Título:"), titleRow);
    form->addRow(QStringLiteral("Título Original:"), m_original);
    form->addRow(QStringLiteral("Classificação (Área):"), areaRow);
    form->addRow(QStringLiteral("Cutter:"), m_cutter);
    form->addRow(QStringLiteral("Cores:"), colours);
    form->addRow(QStringLiteral("Coleção:"),
                 listRow(m_collection, "openCollections", Authority::Collections));
    form->addRow(QStringLiteral("Volume Coleção:"), m_volume);
    form->addRow(QStringLiteral("Idioma Atual:"),
                 listRow(m_currentLanguage, "openCurrentLanguages", Authority::Languages));
    form->addRow(QStringLiteral("Idioma Origem:"),
                 listRow(m_sourceLanguage, "openSourceLanguages", Authority::Languages));
    form->addRow(QStringLiteral("Ano Edição:"), m_year);
    form->addRow(QStringLiteral("Nr. Edição:"), m_edition);

    m_details = new QTabWidget(this);
    m_details->setObjectName(QStringLiteral("details"));
    auto* physicalPage = new QWidget(m_details);
    m_physical = line(physicalPage, "DescricaoFisica");
    auto* physicalForm = new QFormLayout(physicalPage);
    physicalForm->addRow(QStringLiteral("Descrição Física:"), m_physical);
    m_notes = new QPlainTextEdit(m_details);
    m_notes->setObjectName(QStringLiteral("Notas"));
    m_remarks = new QPlainTextEdit(m_details);
    m_remarks->setObjectName(QStringLiteral("Observacao"));
    // Tab moves focus on instead of typing a tab character into the notes or remarks.
    for (QPlainTextEdit* box : {m_notes, m_remarks})
        box->setTabChangesFocus(true);
    m_details->addTab(physicalPage, QStringLiteral("Desc.Física"));
    m_details->addTab(m_notes, QStringLiteral("Notas"));
    m_details->addTab(m_remarks, QStringLiteral("Observações"));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_details, 1);

    // While a title is being inserted its original title starts as the title typed.
    connect(m_titulo, &QLineEdit::editingFinished, this, [this] {
        if (m_inserting)
            m_original->setText(m_titulo->text());
    });
    connect(paste, &QToolButton::clicked, this, [this] { m_original->setText(m_titulo->text()); });
    connect(m_details, &QTabWidget::currentChanged, this, [this] { m_edition->setFocus(); });
    // Lists are read and an empty title is shown in view mode, so m_shown and the snapshot exist
    // before changed() or title() is first called.
    reloadLookups();
    showTitle({}, false);
}

void TitleForm::reloadLookups() {
    // Both language drop-downs are given the same single read of the language list.
    guarded(m_session, [this] {
        Database& db = m_session.BASE;
        m_type->setEntries(readLookup(db, TitleLookup::MaterialTypes));
        m_area->setEntries(readLookup(db, TitleLookup::Areas));
        m_collection->setEntries(readLookup(db, TitleLookup::Collections));
        const auto languages = readLookup(db, TitleLookup::Languages);
        m_currentLanguage->setEntries(languages);
        m_sourceLanguage->setEntries(languages);
    });
}

void TitleForm::showTitle(const TitleRecord& t, bool inserting) {
    // m_shown is set first because inBoxes, called at the end, starts from it.
    m_shown = t;
    m_inserting = inserting;
    // A code chosen at another desk since the lists were read: the lists are read again.
    const std::pair<CodeLookup*, QVariant> codes[] = {{m_type, t.CodigoTipoTitulo},
                                                      {m_area, t.CodigoArea},
                                                      {m_collection, t.CodigoColecao},
                                                      {m_currentLanguage, t.CodigoIdiomaAtual},
                                                      {m_sourceLanguage, t.CodigoIdiomaOrigem}};
    for (const auto& [lookup, code] : codes) {
        // One reload refreshes all five drop-downs, so the loop stops at the first code a list
        // lacks, and this happens before any setCode below.
        if (!lookup->lists(code)) {
            reloadLookups();
            break;
        }
    }
    // A null key or number leaves its box empty.
    m_key->setText(t.CodigoTitulo.isNull() ? QString() : t.CodigoTitulo.toString());
    m_number->setText(t.NumeroTitulo.isNull() ? QString() : t.NumeroTitulo.toString());
    m_type->setCode(t.CodigoTipoTitulo);
    m_type->setEnabled(inserting);
    m_typeButton->setEnabled(inserting);
    m_titulo->setText(t.Titulo);
    m_original->setText(t.TituloOriginal);
    m_area->setCode(t.CodigoArea);
    m_cutter->setText(t.Cutter);
    showColour(m_colour1, t.cor1);
    showColour(m_colour2, t.cor2);
    m_collection->setCode(t.CodigoColecao);
    m_volume->setText(t.Volume);
    m_currentLanguage->setCode(t.CodigoIdiomaAtual);
    m_sourceLanguage->setCode(t.CodigoIdiomaOrigem);
    m_year->setText(t.AnoEdicao);
    m_edition->setText(t.NumeroEdicao);
    m_physical->setText(t.DescricaoFisica);
    m_notes->setPlainText(t.Notas);
    m_remarks->setPlainText(t.Observacao);
    // The snapshot is read back from the filled boxes, so trimming and colour mapping are already
    // applied. For example, a stored Titulo " Dom Casmurro " gives "Dom Casmurro" both here and in
    // later reads, so changed() stays false until the operator edits something.
    m_untouched = inBoxes();
}

bool TitleForm::changed() const {
    return !(inBoxes() == m_untouched);
}

TitleRecord TitleForm::title() const {
    TitleRecord t = inBoxes();
    // A new title takes every field from the boxes; only a stored one has fields as read to fall
    // back on.
    if (!m_shown.isNew()) {
        using T = TitleRecord;
        // Key and number are not listed; they always come from m_shown through inBoxes.
        keepUntouchedFields(t, m_untouched, m_shown, &T::CodigoTipoTitulo, &T::CodigoArea,
                            &T::CodigoColecao, &T::CodigoIdiomaAtual, &T::CodigoIdiomaOrigem);
        keepUntouchedFields(t, m_untouched, m_shown, &T::Titulo, &T::TituloOriginal, &T::Cutter,
                            &T::cor1, &T::cor2, &T::Volume, &T::AnoEdicao, &T::NumeroEdicao,
                            &T::DescricaoFisica, &T::Notas, &T::Observacao);
    }
    return t;
}

TitleRecord TitleForm::inBoxes() const {
    // Starting from m_shown keeps the key, the number and every field the form has no box for.
    TitleRecord t = m_shown;
    t.CodigoTipoTitulo = chosenOrNull(m_type->code());
    // Single-line boxes are trimmed; the notes and remarks keep their text exactly as typed.
    t.Titulo = m_titulo->text().trimmed();
    t.TituloOriginal = m_original->text().trimmed();
    t.CodigoArea = chosenOrNull(m_area->code());
    t.Cutter = m_cutter->text().trimmed();
    // currentData is the colour name, such as "#ff0000", not the caption shown.
    t.cor1 = m_colour1->currentData().toString();
    t.cor2 = m_colour2->currentData().toString();
    t.CodigoColecao = chosenOrNull(m_collection->code());
    t.Volume = m_volume->text().trimmed();
    t.CodigoIdiomaAtual = chosenOrNull(m_currentLanguage->code());
    t.CodigoIdiomaOrigem = chosenOrNull(m_sourceLanguage->code());
    t.AnoEdicao = m_year->text().trimmed();
    t.NumeroEdicao = m_edition->text().trimmed();
    t.DescricaoFisica = m_physical->text().trimmed();
    t.Notas = m_notes->toPlainText();
    t.Observacao = m_remarks->toPlainText();
    return t;
}

void TitleForm::focusBox(TitleBox box) {
    switch (box) {
    case TitleBox::MaterialType:
        m_type->setFocus();
        break;
    case TitleBox::Title:
        m_titulo->setFocus();
        break;
    case TitleBox::Area:
        m_area->setFocus();
        break;
    case TitleBox::CurrentLanguage:
        m_currentLanguage->setFocus();
        break;
    case TitleBox::SourceLanguage:
        m_sourceLanguage->setFocus();
        break;
    }
}

void TitleForm::nextDetailPage() {
    // Focus moves to the tab set before the page changes.
    m_details->setFocus();
    // The modulo wraps the last page to the first: with three pages, index 2 goes to 0. count()
    // includes any pages the window added.
    m_details->setCurrentIndex((m_details->currentIndex() + 1) % m_details->count());
}

} // namespace nuvo
