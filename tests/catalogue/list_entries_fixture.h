#pragma once

#include "catalogue/title_lists.h"
#include "common/text_routines.h"
#include "title_fixture.h"

namespace nuvo::test {

// Where the authority entries of each title list live, to store them as their list window does:
// the name and, where the list keeps one, its search key.
struct ListAuthority {
    TitleList list;
    const char* table;
    const char* key;
    const char* name;
    const char* filtered; // "" for places of edition
};

inline const QList<ListAuthority>& listAuthorities() {
    static const QList<ListAuthority> all = {
        {TitleList::Authors, "bib_autor", "CodigoAutor", "Nome", "NomeAutorFiltrado"},
        {TitleList::ResponsibleParties, "bib_resp", "CodigoResp", "Nome", "NomeFiltrado"},
        {TitleList::PlacesOfEdition, "bib_localedicao", "CodigoLocalEdicao", "Descricao", ""},
        {TitleList::Publishers, "bib_editora", "CodigoEditora", "Nome", "NomeEditoraFiltrado"},
        {TitleList::Subjects, "bib_assunto", "CodigoAssunto", "Descricao", "DescricaoFiltrada"},
    };
    return all;
}

inline const ListAuthority& authorityOf(TitleList list) {
    for (const ListAuthority& a : listAuthorities())
        if (a.list == list)
            return a;
    return listAuthorities().last();
}

class ListEntriesTest : public TitleTest {
protected:
    int storeEntry(TitleList list, int code, const QString& name) {
        const ListAuthority& a = authorityOf(list);
        entry(a.table, a.key, a.name, code, name);
        if (*a.filtered)
            m_db->exec(QStringLiteral("update %1 set %2 = :f where %3 = :k")
                           .arg(a.table, a.filtered, a.key),
                       {{"f", NormalizeText(name)}, {"k", code}});
        return code;
    }
    QList<TitleListRow> stored(TitleList list, int codigoTitulo) {
        return TitleLists(session()).rows(list, codigoTitulo);
    }
};

} // namespace nuvo::test
