#include "catalogue/new_title.h"

#include "core/session.h"
#include "data/key_allocator.h"

namespace nuvo {

NewTitle::NewTitle(Session& session) : m_db(session.BASE) {}

int NewTitle::store(const std::function<void(int, int)>& insert, int numeroTitulo) {
    KeyAllocator keys(m_db);
    return keys.insert(QStringLiteral("bib_titulo"), QStringLiteral("CodigoTitulo"), [&](int key) {
        int number = numeroTitulo;
        if (number <= 0) {
            // The title number is public and has no key of its own to be drawn from: touching the
            // library's profile row makes two desks numbering titles at the same moment take
            // turns, so the second reads the number the first stored.
            m_db.execute(QStringLiteral("update bib set cod_bib = cod_bib where cod_bib = 1"));
            number = keys.next(QStringLiteral("bib_titulo"), QStringLiteral("NumeroTitulo"));
        }
        insert(key, number);
    });
}

} // namespace nuvo
