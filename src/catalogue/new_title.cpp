#include "catalogue/new_title.h"

#include "common/text_routines.h"
#include "core/session.h"
#include "data/key_allocator.h"

namespace nuvo {

NewTitle::NewTitle(Session& session) : m_session(session), m_db(session.BASE) {}

std::optional<TitleCheck> NewTitle::failedCheck(const TitleValues& title) {
    static const QList<TitleCheck> checks = {
        {QStringLiteral("CodigoTipoTitulo"), QStringLiteral("Tipo do Título não Definido!")},
        {QStringLiteral("Titulo"), QStringLiteral("Título em Branco!")},
        {QStringLiteral("CodigoArea"), QStringLiteral("Classificação (Área) nao Definido!")},
        {QStringLiteral("CodigoIdiomaAtual"), QStringLiteral("Idioma atual não selecionado!")},
        {QStringLiteral("CodigoIdiomaOrigem"), QStringLiteral("Idioma original não selecionado!")},
    };
    for (const TitleCheck& check : checks) {
        const QVariant value = title.value(check.column);
        if (value.isNull() || value.toString().trimmed().isEmpty())
            return check;
    }
    return std::nullopt;
}

std::optional<int> NewTitle::save(TitleValues& title) {
    if (const auto failed = failedCheck(title)) {
        m_session.prompter().show(failed->message, QStringLiteral("Alerta"), MessageIcon::Warning);
        return std::nullopt;
    }
    Params values = title;
    values.insert(QStringLiteral("TituloFiltrado"),
                  NormalizeText(title.value(QStringLiteral("Titulo")).toString()));
    int number = 0;
    const int key = store(
        [&](int codigoTitulo, int numeroTitulo) {
            values.insert(QStringLiteral("CodigoTitulo"), codigoTitulo);
            values.insert(QStringLiteral("NumeroTitulo"), numeroTitulo);
            number = numeroTitulo;
            m_db.execute(
                QStringLiteral("insert into bib_titulo (CodigoTitulo, NumeroTitulo, "
                               "CodigoTipoTitulo, Titulo, TituloFiltrado, TituloOriginal, "
                               "CodigoArea, Cutter, CodigoIdiomaAtual, CodigoIdiomaOrigem, "
                               "CodigoColecao, Volume, NumeroEdicao, AnoEdicao, DescricaoFisica, "
                               "Notas, Observacao, cor1, cor2) values (:CodigoTitulo, "
                               ":NumeroTitulo, :CodigoTipoTitulo, :Titulo, :TituloFiltrado, "
                               ":TituloOriginal, :CodigoArea, :Cutter, :CodigoIdiomaAtual, "
                               ":CodigoIdiomaOrigem, :CodigoColecao, :Volume, :NumeroEdicao, "
                               ":AnoEdicao, :DescricaoFisica, :Notas, :Observacao, :cor1, :cor2)"),
                values);
        },
        title.value(QStringLiteral("NumeroTitulo")).toInt());
    title.insert(QStringLiteral("CodigoTitulo"), key);
    title.insert(QStringLiteral("NumeroTitulo"), number);
    title.insert(QStringLiteral("TituloFiltrado"), values.value(QStringLiteral("TituloFiltrado")));
    return key;
}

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
