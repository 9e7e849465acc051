#pragma once

#include <QList>
#include <QString>

namespace nuvo::report {

struct Band;
struct Report;

// Names one band of a report: a band of its own, or the header or footer of group `group`
// (counted from 0, the outermost first).
struct BandRef {
    enum Kind {
        Title,
        PageHeader,
        ColumnHeader,
        Detail,
        Summary,
        PageFooter,
        GroupHeader,
        GroupFooter
    };
    Kind kind = Detail;
    int group = -1;

    static BandRef groupHeader(int group) { return {GroupHeader, group}; }
    static BandRef groupFooter(int group) { return {GroupFooter, group}; }

    bool isGroupBand() const { return kind == GroupHeader || kind == GroupFooter; }
    bool operator==(const BandRef&) const = default;
};

// One element of a band, by its place in the band's list.
struct ElementRef {
    BandRef band;
    int index = -1;
    bool operator==(const ElementRef&) const = default;
};

// The band of the report that the reference names; null when the group does not exist.
Band* bandOf(Report& report, BandRef ref);
const Band* bandOf(const Report& report, BandRef ref);

// The report's bands in the order they print down a page: page header, title, column header,
// group headers (outermost first), detail, group footers (innermost first), summary, page
// footer.
QList<BandRef> bandsInPageOrder(const Report& report);

// The band's caption in the designer ("Detalhe", "Cabeçalho do Grupo 1: Turma").
QString bandCaption(const Report& report, BandRef ref);

} // namespace nuvo::report
