/*
 * Exercises TitleRecords against the database the TitleTest fixture prepares. save either inserts
 * a new title or, when given the row as it was last read, writes an edit. On success it returns
 * nullopt; otherwise it returns a TitleRefusal and shows the operator its message. read reloads a
 * stored title so it can be compared with what was saved. remove deletes a title with its
 * dependent rows unless a copy is out or a fine is still owed. Each test checks the returned
 * value, the prompts shown, and the bib_titulo columns read straight from the database.
 */
#include "catalogue/title_record.h"
#include "common/text_routines.h"
#include "title_fixture.h"

using namespace nuvo;

class TitleRecordTest : public test::TitleTest {
protected:
    // Fills the five choices save requires, each with code 1, so a test can blank exactly one of
    // them to provoke a refusal; every other field keeps the default a fresh TitleRecord holds.
    static TitleRecord complete(const QString& titulo) {
        TitleRecord t;
        t.CodigoTipoTitulo = 1;
        t.Titulo = titulo;
        t.CodigoArea = 1;
        t.CodigoIdiomaAtual = 1;
        t.CodigoIdiomaOrigem = 1;
        return t;
    }
    // Reads one column of one stored title directly, bypassing TitleRecords, so a test sees what
    // the database really holds; the column name is spliced into the SQL and only the key is
    // bound.
    QVariant column(const char* name, int codigoTitulo) {
        return m_db->scalar(QString("select %1 from bib_titulo where CodigoTitulo = :k").arg(name),
                            {{"k", codigoTitulo}});
    }
    // Counts every row of a table; the name is spliced in as it is, so only fixed table names are
    // passed here.
    int count(const char* table) {
        return TitleTest::count(QString("select count(*) from %1").arg(table));
    }
};

// A new title gets the next key and the next public number, unless one was typed, and its
// search-ready text; an empty box is stored as nothing.
TEST_F(TitleRecordTest, ANewTitleGetsItsKeyNumberAndSearchText) {
    TitleRecords titles(session());
    TitleRecord first = complete("Memórias Póstumas de Brás Cubas");
    first.Cutter = "A848m";
    // save fills the record's key and public number in place, which is why the next lines read
    // them from first itself.
    ASSERT_EQ(titles.save(first, std::nullopt), std::nullopt);
    // In an empty table the first key and the first public number are both 1.
    EXPECT_EQ(first.CodigoTitulo.toInt(), 1);
    EXPECT_EQ(first.NumeroTitulo.toInt(), 1);
    // Compared with a fresh NormalizeText call rather than a literal, so this test follows
    // whatever that routine produces.
    EXPECT_EQ(column("TituloFiltrado", 1).toString(),
              NormalizeText("Memórias Póstumas de Brás Cubas"));
    EXPECT_EQ(column("Cutter", 1).toString(), "A848m");
    // Notes were never set, and an unset box must become SQL null, not an empty string.
    EXPECT_TRUE(column("Notas", 1).isNull());

    TitleRecord typed = complete("Dom Casmurro");
    // A typed public number is stored as given, while the key still comes from the sequence: 2.
    typed.NumeroTitulo = 500;
    ASSERT_EQ(titles.save(typed, std::nullopt), std::nullopt);
    EXPECT_EQ(typed.CodigoTitulo.toInt(), 2);
    EXPECT_EQ(column("NumeroTitulo", 2).toInt(), 500);
    TitleRecord next = complete("Quincas Borba");
    ASSERT_EQ(titles.save(next, std::nullopt), std::nullopt);
    // The next number continues from the highest stored one, 500 + 1 = 501, not from the count of
    // titles, which would give 3.
    EXPECT_EQ(next.NumeroTitulo.toInt(), 501);

    const std::optional<TitleRecord> read = titles.read(1);
    ASSERT_TRUE(read);
    // The record read back equals the saved one, including the key and number save wrote into it.
    EXPECT_EQ(*read, first);
    EXPECT_TRUE(prompts().shown().isEmpty());
}

// Each box a title needs, checked in order, with its message; nothing is stored.
TEST_F(TitleRecordTest, ATitleLackingAChoiceIsRefusedInOrder) {
    // Pairs a way to blank one box with the message and the box the refusal must name.
    struct Case {
        void (*blank)(TitleRecord&);
        const char* message;
        TitleBox box;
    };
    // Listed in the order save checks them; a title of only spaces counts as blank, and an area
    // code of 0 counts as unset just like a null.
    const Case cases[] = {
        {[](TitleRecord& t) { t.CodigoTipoTitulo = QVariant(); }, "Tipo do Título não Definido!",
         TitleBox::MaterialType},
        {[](TitleRecord& t) { t.Titulo = "  "; }, "Título em Branco!", TitleBox::Title},
        {[](TitleRecord& t) { t.CodigoArea = 0; }, "Classificação (Área) nao Definido!",
         TitleBox::Area},
        {[](TitleRecord& t) { t.CodigoIdiomaAtual = QVariant(); }, "Idioma atual não selecionado!",
         TitleBox::CurrentLanguage},
        {[](TitleRecord& t) { t.CodigoIdiomaOrigem = QVariant(); },
         "Idioma original não selecionado!", TitleBox::SourceLanguage},
    };
    TitleRecords titles(session());
    for (const Case& c : cases) {
        TitleRecord t = complete("Iracema");
        c.blank(t);
        // A later blank never hides an earlier one.
        t.CodigoIdiomaOrigem = c.box == TitleBox::SourceLanguage ? QVariant() : QVariant(1);
        // Every box before c.box is still filled, so the first missing box save meets is c.box
        // itself.
        const std::optional<TitleRefusal> refusal = titles.save(t, std::nullopt);
        ASSERT_TRUE(refusal) << c.message;
        EXPECT_EQ(refusal->message, c.message);
        EXPECT_EQ(refusal->box, c.box) << c.message;
        // The same text is also shown to the operator as a prompt.
        EXPECT_EQ(prompts().lastText(), c.message);
        // A refused record is still new: no key was drawn into it.
        EXPECT_TRUE(t.isNew());
    }
    EXPECT_EQ(count("bib_titulo"), 0);
}

// An edit rewrites the search-ready text; a title changed meanwhile at another workstation is not
// overwritten.
TEST_F(TitleRecordTest, AnEditNeverOverwritesAChangeMadeElsewhere) {
    TitleRecords titles(session());
    TitleRecord t = complete("O Cortiço");
    ASSERT_EQ(titles.save(t, std::nullopt), std::nullopt);
    const std::optional<TitleRecord> read = titles.read(1);
    // edited starts as a copy of read, so read can serve as the row this workstation last saw.
    TitleRecord edited = *read;
    edited.Titulo = "O Cortiço (edição crítica)";
    // Passing the read row makes this an edit of key 1 rather than a second insert.
    ASSERT_EQ(titles.save(edited, read), std::nullopt);
    // The filtered text drops the accents and parentheses as well as upper-casing.
    EXPECT_EQ(column("TituloFiltrado", 1).toString(), "O CORTICO EDICAO CRITICA");

    // Stands in for another workstation changing a column of the same title.
    m_db->execute("update bib_titulo set Cutter = 'A985c' where CodigoTitulo = 1");
    TitleRecord late = edited;
    late.Notas = "Nota de outra mesa";
    // The row passed as last seen is edited, whose Cutter no longer matches the stored one, so
    // save refuses and returns a non-empty refusal.
    ASSERT_TRUE(titles.save(late, edited));
    EXPECT_TRUE(prompts().lastText().startsWith("Este título foi alterado ou excluído em outra "
                                                "estação."));
    // The other workstation's Cutter survives and the new note is not written either.
    EXPECT_EQ(column("Cutter", 1).toString(), "A985c");
    EXPECT_TRUE(column("Notas", 1).isNull());
}

// Only what differs from the title as read is written: a code of 0 that another program stored
// for none reads as none, does not stop the title from being saved, and stays as stored.
TEST_F(TitleRecordTest, AnEditWritesOnlyWhatChangedAndAcceptsACodeOfZero) {
    TitleRecords titles(session());
    TitleRecord t = complete("O Ateneu");
    ASSERT_EQ(titles.save(t, std::nullopt), std::nullopt);
    // Stores values this program does not write itself: a collection code of 0 and a volume with a
    // trailing space.
    m_db->execute("update bib_titulo set CodigoColecao = 0, Volume = '2 ' where CodigoTitulo = 1");
    const std::optional<TitleRecord> read = titles.read(1);
    ASSERT_TRUE(read);
    // read maps the stored 0 to null.
    EXPECT_TRUE(read->CodigoColecao.isNull());
    TitleRecord edited = *read;
    edited.Cutter = "P784a";
    // Only Cutter differs from read, so only Cutter is written; the 0 is not rejected as an unset
    // collection.
    EXPECT_EQ(titles.save(edited, read), std::nullopt);
    // The streamed text names the prompt if one was shown.
    EXPECT_TRUE(prompts().shown().isEmpty()) << prompts().lastText().toStdString();
    EXPECT_EQ(column("Cutter", 1).toString(), "P784a");
    // The collection stays 0 rather than becoming null, and the volume keeps its trailing space.
    EXPECT_EQ(column("CodigoColecao", 1).toInt(), 0);
    EXPECT_FALSE(column("CodigoColecao", 1).isNull());
    EXPECT_EQ(column("Volume", 1).toString(), "2 ");
}

// A title goes with its lists, copies and their history, unless a copy is lent or reserved or a
// loan of one of them still has a fine to pay: the fines window and the desk must find it.
TEST_F(TitleRecordTest, DeletingATitleTakesItsRowsAndIsRefusedWhileACopyIsOut) {
    TitleRecords titles(session());
    TitleRecord t = complete("Vidas Secas");
    ASSERT_EQ(titles.save(t, std::nullopt), std::nullopt);
    TitleRecord other = complete("São Bernardo");
    ASSERT_EQ(titles.save(other, std::nullopt), std::nullopt);
    // Both titles get one copy (accessions 10 and 20) and one row in each of three lists. This
    // lets the test check that deleting title 1 leaves title 2's rows alone.
    for (int title : {1, 2}) {
        m_db->execute("insert into bib_exemplar (CodigoTombo, CodigoTitulo, CodigoExemplar) values "
                      "(:t, :k, 1)",
                      {{"t", 10 * title}, {"k", title}});
        // The contador column also takes the title key, so these rows stay distinct across the two
        // titles.
        for (const char* list : {"bib_autortitulo (contador, CodigoTitulo, CodigoAutor)",
                                 "bib_assuntotitulo (contador, CodigoTitulo, CodigoAssunto)",
                                 "bib_editoratitulo (contador, CodigoTitulo, CodigoEditora)"})
            m_db->execute(QString("insert into %1 values (:k, :k, 1)").arg(list), {{"k", title}});
    }
    // A loan of title 1's copy with no return date, which counts as lent.
    m_db->execute("insert into bib_retirada (CodigoRetirada, CodigoTitulo, CodigoExemplar, "
                  "CodigoTombo, CodigoUsuario, CodigoTipoUsuario, CodigoPrazo, DataRetirada) "
                  "values (1, 1, 1, 10, 5, 1, 1, :d)",
                  {{"d", QDate(2026, 12, 1)}});
    // Refused, and the message gives the number of copies out.
    EXPECT_FALSE(titles.remove(1));
    EXPECT_EQ(prompts().lastText(),
              "Este título não pode ser excluído: 1 exemplar(es) emprestado(s) ou reservado(s).");
    // The loan is returned, but a reservation on the same copy follows.
    m_db->execute("update bib_retirada set DataDevolucao = :d", {{"d", QDate(2026, 12, 5)}});
    m_db->execute("insert into bib_reserva (CodigoReserva, DataReserva, CodigoTipoUsuario, "
                  "CodigoUsuario, CodigoTombo, CodigoTitulo) values (1, :d, 1, 5, 10, 1)",
                  {{"d", QDate(2026, 12, 6)}});
    // The reservation blocks the delete too, and neither refusal deleted anything.
    EXPECT_FALSE(titles.remove(1));
    EXPECT_EQ(count("bib_titulo"), 2);
    EXPECT_EQ(count("bib_exemplar"), 2);

    m_db->execute("delete from bib_reserva");
    // With the reservation gone, a fine of 1.5 with nothing paid blocks the delete with its own
    // message.
    m_db->execute("update bib_retirada set ValorMulta = 1.5");
    EXPECT_FALSE(titles.remove(1));
    EXPECT_EQ(prompts().lastText(), "Este título não pode ser excluído: 1 empréstimo(s) com multa "
                                    "a pagar.");
    EXPECT_EQ(count("bib_titulo"), 2);
    // 1 paid plus 0.5 discounted covers the 1.5 fine, so nothing is left to pay and the delete
    // goes ahead.
    m_db->execute("update bib_retirada set ValorPago = 1, ValorDesconto = 0.5");
    EXPECT_TRUE(titles.remove(1));
    EXPECT_EQ(count("bib_titulo"), 1);
    for (const char* table :
         {"bib_exemplar", "bib_autortitulo", "bib_assuntotitulo", "bib_editoratitulo"})
        EXPECT_EQ(m_db->scalar(QString("select count(*) from %1 where CodigoTitulo = 1").arg(table))
                      .toInt(),
                  0)
            << table;
    // Only title 2's copy remains.
    EXPECT_EQ(count("bib_exemplar"), 1);
    // The delete is logged as event 1 with the title's key and name.
    EXPECT_EQ(m_db->scalar("select descricao from BIB_Log where evento = 1").toString(),
              "1 Vidas Secas");
    // The loan history keeps its rows.
    EXPECT_EQ(count("bib_retirada"), 1);
}
