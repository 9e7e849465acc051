#pragma once

#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>

namespace nuvo {

// One row's values by column name: the fields, and the key when it is allocated.
using RecordValues = QVariantMap;

// What a cell holds, and so which box edits it.
enum class FieldType {
    Text,     // free text; an empty cell is stored as null
    Integer,  // a whole number, typed with digits only
    CheckBox, // a mark, stored as 0 or 1
};

enum class LetterCase { AsTyped, Upper };

// One column of the grid.
struct RecordField {
    QString column; // as the table spells it: "Nome", "dia"
    QString label;  // the grid's header: "Nome:", "Dia:"
    FieldType type = FieldType::Text;
    LetterCase letterCase = LetterCase::AsTyped;
    // Widget hint: at most this many characters in the cell's box (0: no limit of its own).
    int maxLength = 0;
    // A row with this field empty is not stored (a number must be above 0 to count as filled
    // when the window closes).
    bool required = false;
    // Widget hint: a box of several lines (notes).
    bool multiLine = false;
};

enum class KeyAllocation {
    // The key is made of fields the operator types (the holidays' day and month).
    Natural,
    // An integer column that nobody types: one more than the highest in the table, read at the
    // row's first store; a collision with another workstation is retried with a fresh key.
    HighestPlusOne,
};

struct RecordKey {
    KeyAllocation allocation = KeyAllocation::HighestPlusOne;
    // Natural: the fields that identify a row. HighestPlusOne: the one key column.
    QStringList columns;
    // HighestPlusOne: when set, the key shows read-only as the grid's first column.
    QString label;
};

// A search-ready copy of a name, rewritten through NormalizeText on every store.
struct FilteredColumn {
    QString column; // "NomeAutorFiltrado"; empty when the list has none
    QString from;   // the field it copies: "Nome"
};

enum class SearchMatch {
    Equal,              // the column equals the text as typed (codes)
    Contains,           // the column contains the text as typed
    NormalizedContains, // the column contains the text passed through NormalizeText
};

// One choice of the search panel.
struct RecordSearch {
    QString label;  // "Nome"
    QString column; // "NomeAutorFiltrado"
    SearchMatch match = SearchMatch::NormalizedContains;
};

// Rows of another table that refer to this list's key: a row they use is not deleted.
struct RecordUse {
    QString table;  // "bib_autortitulo"
    QString column; // "CodigoAutor"
};

// What the operator reads. "{column}" stands for that column's value in the row concerned.
struct RecordMessages {
    QString required;   // a required field is empty
    QString notANumber; // text typed into a number field
    QString duplicate;  // the unique fields repeat a row already stored
    // A delete refused: the row is used elsewhere. "{uses}" stands for the number of rows that
    // use it.
    QString inUse;
    // A question before storing a new row whose askBeforeRepeating column repeats a stored one.
    QString repeated;
    QString changedElsewhere = QStringLiteral(
        "Este registro foi alterado ou excluído em outra estação.\rA lista mostra agora o que "
        "está gravado.");
};

// An editable list of rows, as data: one RecordModel and one RecordListWindow read it. The
// holidays are one; the catalogue's authority lists are others.
//
//   RecordList authors;
//   authors.table = "bib_autor";
//   authors.caption = "Cadastro de Autor";
//   authors.key = {KeyAllocation::HighestPlusOne, {"CodigoAutor"}, "Código:"};
//   authors.fields = {{"Nome", "Nome:", FieldType::Text, LetterCase::AsTyped, 0, true}};
//   authors.filtered = {"NomeAutorFiltrado", "Nome"};
//   authors.order = "Nome";
//   authors.searches = {{"Código", "CodigoAutor", SearchMatch::Equal},
//                       {"Nome", "NomeAutorFiltrado", SearchMatch::NormalizedContains}};
//   authors.usedBy = {{"bib_autortitulo", "CodigoAutor"}};
struct RecordList {
    QString table;
    QString caption; // the window's title
    QSize size;      // the window's size on opening
    RecordKey key;
    QList<RecordField> fields;
    FilteredColumn filtered;
    QString order; // "mes, dia"
    QList<RecordSearch> searches;
    // Fields whose values together may appear in one row only.
    QStringList unique;
    // A column (a field or the filtered column) that a new row may repeat only once the operator
    // says so (messages.repeated), compared without regard to letter case.
    QString askBeforeRepeating;
    // Only for lists with a single key column.
    QList<RecordUse> usedBy;
    RecordMessages messages;
    // Why a row with its required fields filled cannot be stored, or an empty text when it can.
    std::function<QString(const RecordValues&)> validate;

    // The field's position in `fields`, or -1.
    int fieldIndex(const QString& column) const;
    // A message with every "{column}" replaced by the row's value.
    static QString fill(QString text, const RecordValues& values);
};

} // namespace nuvo
