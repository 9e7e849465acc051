/*
 * Builds a Brazilian-style bibliographic reference from a title's stored parts. Author headings
 * get capitalised surnames, secondary responsibilities are grouped by kind in a fixed order with
 * their names in reading order, and the imprint joins edition, places, publishers and year. The
 * four parts stay separate so they can be joined as plain text or escaped into one rich-text
 * paragraph template.
 */
#include "reports/listing/abnt_reference.h"

#include "reports/engine/text_block.h"

#include <array>

namespace nuvo::report {

namespace {

// The kinds of responsibility a reference names, in the order it names them.
struct ResponsibilityKind {
    const char* kind;
    const char* leadIn;
};
// The array order decides which lead-in prints first, and an entry whose kind matches none of
// these never reaches the reference.
constexpr std::array responsibilityKinds{
    ResponsibilityKind{"trad.", "Traduzido por "},
    ResponsibilityKind{"il.", "Ilustrado por "},
    ResponsibilityKind{"org.", "Organizado por "},
    ResponsibilityKind{"sup.", "Supervisionado por "},
    ResponsibilityKind{"ed.", "Editado por "},
    ResponsibilityKind{"col.", "Colaborado por "},
};

// The reference paragraph: Courier New 10 pt, every line after the first indented by 420 twips
// (7.4 mm) and the first starting at the margin, one and a half lines apart. Lengths are in the
// units the report engine lays text out in.
QString referenceTemplate() {
    // 420 / 1440 inches times 25.4 gives about 7.41 mm, then scaled to engine units; the negative
    // text-indent pulls the first line back to the margin.
    const int indent = qRound(420.0 / 1440.0 * 25.4 * unitsPerMm);
    return QStringLiteral("<p style=\"font-family:'Courier New'; font-size:10pt; "
                          "white-space:pre-wrap; line-height:150%; margin-left:%1px; "
                          "text-indent:-%1px;\"><autor><b><titulo></b><resp><edicao></p>")
        .arg(indent);
}

// Matching ignores surrounding spaces and case, so " IL. " counts as "il.".
bool sameKind(const QString& stored, const char* kind) {
    return stored.trimmed().compare(QLatin1String(kind), Qt::CaseInsensitive) == 0;
}

} // namespace

QString authorHeading(const QString& name, const QLocale& locale) {
    const QString trimmed = name.trimmed();
    const qsizetype comma = trimmed.indexOf(QLatin1Char(','));
    if (comma < 0)
        return trimmed;
    // Only the text before the first comma is capitalised, with the locale's rules; a name without
    // a comma, such as "Machado de Assis", is kept as typed.
    return locale.toUpper(trimmed.left(comma)) + trimmed.mid(comma);
}

QString readingOrderName(const QString& name) {
    const QString trimmed = name.trimmed();
    const qsizetype comma = trimmed.indexOf(QLatin1Char(','));
    if (comma < 0)
        return trimmed;
    // Only the first comma splits: "A, B, C" becomes "B, C A".
    return trimmed.mid(comma + 1).trimmed() + QLatin1Char(' ') + trimmed.left(comma);
}

AbntReference abntReference(const TitleReferenceData& data, const QLocale& locale) {
    AbntReference reference;

    QStringList authors;
    for (const QString& name : data.authors)
        authors << authorHeading(name, locale);
    if (!authors.isEmpty())
        reference.authors = authors.join(QLatin1String("; ")) + QLatin1String(". ");

    reference.title = data.title + QLatin1String(". ");

    for (const ResponsibilityKind& kind : responsibilityKinds) {
        QStringList names;
        for (const ResponsibilityEntry& entry : data.responsibilities)
            if (sameKind(entry.kind, kind.kind))
                names << readingOrderName(entry.name);
        if (!names.isEmpty())
            reference.responsibilities +=
                QLatin1String(kind.leadIn) + names.join(QLatin1String(", ")) + QLatin1String("; ");
    }
    // Each group ended with "; ", so the last two characters become ". ": "Traduzido por Ana Reis;
    // " turns into "Traduzido por Ana Reis. ".
    if (!reference.responsibilities.isEmpty())
        reference.responsibilities.replace(reference.responsibilities.size() - 2, 2,
                                           QLatin1String(". "));

    if (!data.edition.isNull())
        reference.imprint = data.edition.toString() + QLatin1Char(' ');
    if (!data.places.isEmpty())
        reference.imprint += data.places.join(QLatin1String("; ")) + QLatin1String(": ");
    reference.imprint += data.publishers.isEmpty() ? QStringLiteral("{S. N.}")
                                                   : data.publishers.join(QLatin1String("; "));
    const QString year = data.year.isNull() ? QString() : data.year.toString();
    // A null year, or one whose text is empty, closes the imprint with "." alone; otherwise it
    // ends like ", 1998.".
    reference.imprint += year.isEmpty() ? QStringLiteral(".") : QLatin1String(", ") + year + '.';
    return reference;
}

QString AbntReference::richText() const {
    QString html = referenceTemplate();
    // Escaping before each replace also keeps a part from being taken for a later placeholder,
    // since "<titulo>" inside an author becomes "&lt;titulo&gt;".
    html.replace(QLatin1String("<autor>"), authors.toHtmlEscaped());
    html.replace(QLatin1String("<titulo>"), title.toHtmlEscaped());
    html.replace(QLatin1String("<resp>"), responsibilities.toHtmlEscaped());
    html.replace(QLatin1String("<edicao>"), imprint.toHtmlEscaped());
    return html;
}

} // namespace nuvo::report
