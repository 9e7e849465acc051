#pragma once

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QList>
#include <QString>
#include <memory>

namespace nuvo::report {

struct Report;

// A report: a page with its margins and columns, and bands of elements laid out over the rows of
// a data source. Every length is in millimetres; element positions are relative to their band.

struct FontSpec {
    QString family = QStringLiteral("DejaVu Sans");
    double size = 8; // points
    bool bold = false;
    bool italic = false;
    bool underline = false;

    QFont toFont() const;
    bool operator==(const FontSpec&) const = default;
};

// A sub-report lays a report of its own over every row of a named data source inside its
// frame, growing with them: tables of a secondary source, side by side or one under another.
enum class ElementKind { Text, RichText, Image, Line, Rectangle, QrCode, Barcode, SubReport };

// Where an element's content comes from: the element's own text (for an image, its embedded
// picture), a field of a data source ("Titulo", "DBBiblioteca.EmpresaNome") or an expression
// ("'Página ' + [Page] + ' de ' + [PageCount]").
enum class TextSource { Static, Field, Expression };

// A text element may show a running aggregate of its field or expression over the detail rows,
// restarted when its reset group starts (or never, for the whole report).
enum class Aggregate { None, Sum, Count, Minimum, Maximum, Average };

enum class HAlign { Left, Center, Right, Justify };
enum class VAlign { Top, Middle, Bottom };
enum class PenStyle { Solid, Dash, Dot };
enum class ImageFit { Stretch, Proportional };
enum class BarcodeType { Code128, Code39 };

// The report inside a sub-report element, compared by value.
class NestedReport {
public:
    NestedReport() = default;
    explicit NestedReport(const Report& report);

    const Report* get() const { return m_report.get(); }
    explicit operator bool() const { return bool(m_report); }
    bool operator==(const NestedReport& other) const;

private:
    std::shared_ptr<const Report> m_report;
};

struct Element {
    ElementKind kind = ElementKind::Text;
    QString name; // lets the code find the element to change it before a run

    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    TextSource source = TextSource::Static;
    // The static text (HTML for rich text), the field or the expression; for a sub-report, the
    // name of the data source it runs over.
    QString text;
    QString format; // display format of the value: "0.00", ",0.00", "'Data: 'dd/mm/yyyy"
    FontSpec font;
    HAlign align = HAlign::Left;
    VAlign valign = VAlign::Top;
    bool wordWrap = false;
    // Grows downwards with its content; elements below it move down and the band grows.
    bool stretch = false;
    // Reaches down to the bottom of its band as finally laid out (frames, rules, grid cells).
    bool toBandBottom = false;
    QColor color = Qt::black;
    QColor background;  // none when invalid
    bool frame = false; // a border around the element

    Aggregate aggregate = Aggregate::None;
    QString resetGroup; // name of the group whose start restarts the aggregate; empty: never

    double lineWidth = 0.2; // lines, rectangles and frames
    PenStyle lineStyle = PenStyle::Solid;

    ImageFit fit = ImageFit::Stretch;
    QByteArray imageData; // the embedded picture of a static image

    BarcodeType barcode = BarcodeType::Code128;
    bool barcodeText = true; // the encoded text printed under the bars

    NestedReport subreport; // its page gives nothing but the width, which is the element's

    bool visible = true;
    QString visibleWhen; // an expression; the element is left out when it is false

    bool operator==(const Element&) const = default;
};

struct Band {
    double height = 0;
    bool visible = true;
    QString visibleWhen; // an expression; the band is left out when it is false
    QList<Element> elements;

    bool isEmpty() const { return height <= 0 && elements.isEmpty(); }
    bool operator==(const Band&) const = default;
};

// Rows with the same key form a group: its header prints before the first of them and its footer
// after the last. The key is an expression, usually just a field name. Groups nest in list order,
// the first outermost.
struct Group {
    QString name;
    QString key;
    bool keepTogether = false; // starts on a new page when the whole group fits on one there
    bool startNewPage = false;
    Band header;
    Band footer;

    bool operator==(const Group&) const = default;
};

enum class Orientation { Portrait, Landscape };
// The order in which detail bands fill the columns of a page: labels usually go across.
enum class ColumnOrder { AcrossThenDown, DownThenAcross };

struct Margins {
    double top = 10;
    double bottom = 10;
    double left = 10;
    double right = 10;
    bool operator==(const Margins&) const = default;
};

struct PageSetup {
    // The sheet as it goes into the printer; landscape turns it.
    double paperWidth = 210;
    double paperHeight = 297;
    Orientation orientation = Orientation::Portrait;
    Margins margins;
    int columns = 1;
    double columnWidth = 0; // 0: the width between the margins shared out evenly
    double columnSpacing = 0;
    ColumnOrder columnOrder = ColumnOrder::AcrossThenDown;

    double width() const;  // as laid out
    double height() const; // as laid out
    double bodyWidth() const { return width() - margins.left - margins.right; }
    double effectiveColumnWidth() const;

    bool operator==(const PageSetup&) const = default;
};

// A statement a stored report reads its own data with; parameters are bound by name.
struct DataQuery {
    QString name;
    QString sql;
    bool operator==(const DataQuery&) const = default;
};

struct Report {
    QString name;
    PageSetup page;
    // Stored reports that fetch their own data (the report generator's): the first query is the
    // main data, the others named sources. Reports run from the code leave it empty.
    QList<DataQuery> queries;
    // A script (JavaScript) a stored report runs before its queries read their data, e.g. to ask
    // the operator for parameters with ExecuteShowForm. Empty for reports run from the code.
    QString script;
    Band title;        // once, on the first page under the page header
    Band pageHeader;   // at the top of every page
    Band columnHeader; // under the page header (and the title), on every page: column captions
    Band detail;       // once per row of the main data
    Band summary;      // once, after the last row
    Band pageFooter;   // at the bottom of every page
    QList<Group> groups;

    // The first element with that name in any band (not inside sub-reports); null when none.
    Element* findElement(const QString& name);
    const Element* findElement(const QString& name) const;

    bool operator==(const Report&) const = default;
};

// Points to millimetres, for sizes given in type measures.
constexpr double pointsToMm(double points) {
    return points * 25.4 / 72.0;
}

} // namespace nuvo::report
