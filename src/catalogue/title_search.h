#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <optional>
#include <variant>

namespace nuvo {

class Session;

// The fields the title window searches by, in the order of its selector (the index is what the
// workstation remembers under "bib" / "titulo_pesquisa").
enum class TitleSearchField {
    TitleNumber,
    Title,
    Author,
    Subject,
    AccessionNumber,
    Publisher,
    Collection,
    IssnIsbn,
    PeriodicalSubject,
    ClassificationArea,
    MaterialType,
};

// One title as the title grid lists it, with what loading its copies and its colours needs.
struct TitleRow {
    int CodigoTitulo = 0;
    QString Titulo;
    QVariant NumeroTitulo;
    // The material type's description ("Material:").
    QString materialType;
    // The area's hierarchical code ("Classificação:").
    QString classification;
    QString Cutter;
    QVariant CodigoTipoTitulo;
    QVariant CodigoArea;
    // The material type makes the title's copies periodicals.
    bool periodico = false;
    QString cor1;
    QString cor2;
};

// The title window's search: the text typed for one field gives the matching titles, or a
// message to the operator and nothing. Searches by part of a name compare the search keys built
// by NormalizeText and go through the substring indexes where the database has them.
class TitleSearch {
public:
    explicit TitleSearch(Session& session) : m_session(session) {}

    // Every field, in the selector's order.
    static const QList<TitleSearchField>& fields();
    static QString caption(TitleSearchField field);
    // Fields whose box takes digits only.
    static bool digitsOnly(TitleSearchField field);
    // The status bar after a search that listed `count` titles.
    static QString statusText(int count);

    // The titles found, in the grid's order; nothing when the search was refused or failed, the
    // operator having been told why.
    std::optional<QList<TitleRow>> run(TitleSearchField field, const QString& text);

private:
    // The titles found, or what the operator is told instead.
    using Outcome = std::variant<QList<TitleRow>, QString>;
    Outcome runStatements(TitleSearchField field, const QString& text);

    Session& m_session;
};

} // namespace nuvo
