/*
 * Maps a BandRef to the band it names in a report, lists band references in the order they print
 * down a page, and gives each band its designer caption. Fixed bands are found by kind; group
 * bands are found by index into report.groups, and an index outside that list gives null or a
 * caption without a key.
 */
#include "reports/designer/band_reference.h"

#include "reports/engine/report.h"

namespace nuvo::report {

namespace {

// R is deduced with its constness, so the one lookup serves both bandOf overloads and returns
// Band* or const Band* to match.
template <typename R> auto* bandIn(R& report, BandRef ref) {
    using BandPtr = decltype(&report.detail);
    switch (ref.kind) {
    case BandRef::Title:
        return &report.title;
    case BandRef::PageHeader:
        return &report.pageHeader;
    case BandRef::ColumnHeader:
        return &report.columnHeader;
    case BandRef::Detail:
        return &report.detail;
    case BandRef::Summary:
        return &report.summary;
    case BandRef::PageFooter:
        return &report.pageFooter;
    case BandRef::GroupHeader:
    // Group kinds fall through to the index lookup below.
    case BandRef::GroupFooter:
        break;
    }
    // An index outside the group list gives null instead of an out-of-range access; with two
    // groups (0 and 1), group 2 gives null.
    if (ref.group < 0 || ref.group >= report.groups.size())
        return BandPtr(nullptr);
    auto& group = report.groups[ref.group];
    // Only group kinds reach here, so any kind other than GroupHeader means the footer.
    return ref.kind == BandRef::GroupHeader ? &group.header : &group.footer;
}

} // namespace

Band* bandOf(Report& report, BandRef ref) {
    return bandIn(report, ref);
}

const Band* bandOf(const Report& report, BandRef ref) {
    return bandIn(report, ref);
}

QList<BandRef> bandsInPageOrder(const Report& report) {
    QList<BandRef> bands = {{BandRef::PageHeader}, {BandRef::Title}, {BandRef::ColumnHeader}};
    // Headers go outermost first and footers innermost first, so the groups nest: with two groups
    // the middle reads header 0, header 1, detail, footer 1, footer 0.
    const int groups = int(report.groups.size());
    for (int g = 0; g < groups; ++g)
        bands << BandRef::groupHeader(g);
    bands << BandRef{BandRef::Detail};
    for (int g = groups - 1; g >= 0; --g)
        bands << BandRef::groupFooter(g);
    bands << BandRef{BandRef::Summary} << BandRef{BandRef::PageFooter};
    return bands;
}

QString bandCaption(const Report& report, BandRef ref) {
    switch (ref.kind) {
    case BandRef::Title:
        return QStringLiteral("Título");
    case BandRef::PageHeader:
        return QStringLiteral("Cabeçalho de Página");
    case BandRef::ColumnHeader:
        return QStringLiteral("Cabeçalho de Colunas");
    case BandRef::Detail:
        return QStringLiteral("Detalhe");
    case BandRef::Summary:
        return QStringLiteral("Sumário");
    case BandRef::PageFooter:
        return QStringLiteral("Rodapé de Página");
    case BandRef::GroupHeader:
    case BandRef::GroupFooter:
        break;
    }
    // A group that does not exist gets an empty key, so its caption has no ": key" suffix.
    const QString key = ref.group >= 0 && ref.group < report.groups.size()
                            ? report.groups[ref.group].key
                            : QString();
    const QString caption = ref.kind == BandRef::GroupHeader
                                ? QStringLiteral("Cabeçalho do Grupo %1")
                                : QStringLiteral("Rodapé do Grupo %1");
    // Groups are shown counted from 1: group 0 with key "Turma" gives "Cabeçalho do Grupo 1:
    // Turma".
    return key.isEmpty() ? caption.arg(ref.group + 1)
                         : caption.arg(ref.group + 1) + QStringLiteral(": ") + key;
}

} // namespace nuvo::report
