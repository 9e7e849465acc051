#pragma once

#include <QString>
#include <QVariant>
#include <optional>

namespace nuvo {

class Session;

// A title (`bib_titulo`) as the title window edits it. Codes are null while not chosen; the
// cover is loaded and stored on its own.
struct TitleRecord {
    QVariant CodigoTitulo; // null until the title is first saved
    QVariant NumeroTitulo; // the public number; generated at the first save when left empty
    QVariant CodigoTipoTitulo;
    QString Titulo;
    QString TituloOriginal;
    QVariant CodigoArea;
    QString Cutter;
    QVariant CodigoIdiomaAtual;
    QVariant CodigoIdiomaOrigem;
    QVariant CodigoColecao;
    QString Volume;
    QString NumeroEdicao;
    QString AnoEdicao;
    QString DescricaoFisica;
    QString Notas;
    QString Observacao;
    QString cor1;
    QString cor2;

    bool isNew() const { return CodigoTitulo.isNull(); }
    bool operator==(const TitleRecord&) const = default;
};

// The box a refused save puts the operator back in.
enum class TitleBox { MaterialType, Title, Area, CurrentLanguage, SourceLanguage };

struct TitleRefusal {
    QString message;
    TitleBox box;
};

// Reading, saving and deleting titles. Messages and questions go through the session's prompter;
// a failed statement throws DatabaseError.
class TitleRecords {
public:
    explicit TitleRecords(Session& session) : m_session(session) {}

    std::optional<TitleRecord> read(int codigoTitulo);

    // What a save checks first, in this order: material type, title, area, current language,
    // source language. None when the title may be saved.
    static std::optional<TitleRefusal> check(const TitleRecord& title);

    // Stores the title: a new one gets its key (highest plus one), its number when it has none
    // and its search-ready text; an existing one gets a fresh search-ready text and the columns
    // that differ from `stored` (the title as it was read), only as `stored` still holds, so that
    // a change made meanwhile at another workstation is never overwritten. Returns the refusal,
    // already shown, when the title was not stored; `title` then keeps what was typed. After a
    // store `title` holds the stored key and number.
    std::optional<TitleRefusal> save(TitleRecord& title, const std::optional<TitleRecord>& stored);

    // Deletes the title with its lists, its copies and their subjects and history, in one
    // transaction, and logs it. Refused, with a message, while one of its copies is lent or
    // reserved, or while a loan of it has a fine to pay. True when the title was deleted.
    bool remove(int codigoTitulo);

private:
    Session& m_session;
};

} // namespace nuvo
