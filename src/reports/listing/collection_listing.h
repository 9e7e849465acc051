#pragma once

#include "data/database.h"
#include "reports/engine/laid_out_report.h"
#include "reports/engine/layout.h"
#include "reports/engine/report.h"
#include "reports/listing/abnt_reference.h"

#include <QList>
#include <QString>
#include <optional>

namespace nuvo::report {

enum class ListingOrder { Author, Title, Code, CodeDescending };

// Which books the collection listing prints: a classification pattern with the database's
// wildcards ("372.811.134.%"), optionally only titles with a copy of a volume ("1%") or with a
// copy at one location. Only titles of type 1 (books) are listed.
struct ListingFilter {
    QString areaPattern;
    std::optional<QString> volumePattern;
    std::optional<int> location;
    ListingOrder order = ListingOrder::Author;
};

// The two lines centred at the top of every page.
struct ListingHeadings {
    QString line1;
    QString line2;
};

struct ListedTitle {
    int CodigoTitulo = 0;
    TitleReferenceData reference;
};

// The collection listing: a numbered list of bibliographic references.
class CollectionListing {
public:
    // The titles the filter selects, in its order, each with what its reference needs. The whole
    // listing is read with five statements whatever its length. Throws DatabaseError (a
    // malformed pattern, for one).
    static QList<ListedTitle> readTitles(Database& db, const ListingFilter& filter);

    // The report over the data set "Listagem" (CodigoTitulo, Numero, Referencia).
    static Report report(const ListingHeadings& headings);
    static DataSet data(const QList<ListedTitle>& titles, const QLocale& locale);

    static LaidOutReport layout(const QList<ListedTitle>& titles, const ListingHeadings& headings,
                                const LayoutOptions& options);
};

} // namespace nuvo::report
