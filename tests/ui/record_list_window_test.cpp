/*
 * Exercises RecordListWindow and RecordModel against a real database. One parameterized story runs
 * on three RecordList descriptions: rows are seeded, typed into the grid with real key events,
 * stored when the cursor leaves a row, refused as duplicates, reverted with Escape, deleted after
 * confirmation, reported when another workstation changed them first, and searched. stored() reads
 * the table through the fixture's own connection while shown() reads the model, so each step
 * checks the database and the screen separately. A second test checks that the model folds case
 * and accents when ordering, searching and refusing duplicates.
 */
#include "circulation/holiday_list.h"
#include "support/find_by_name.h"
#include "support/session_fixture.h"
#include "ui/record_list_window.h"
#include "ui/record_model.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace nuvo;
using nuvo::test::byName;

// Failures show rows as text.
void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace {

// A highest-plus-one key shown as "Código:", an upper-case name with its search key, a search,
// and a delete refused by a "used by" check.
RecordList authorList() {
    RecordList l;
    l.table = "bib_autor";
    l.caption = "Cadastro de Autor";
    // The seeded keys 7 and 9, plus the 10 taken by the other workstation while typing, make the
    // typed author get 11, as afterInsert shows.
    l.key = {KeyAllocation::HighestPlusOne, {"CodigoAutor"}, "Código:"};
    l.fields = {{"Nome", "Nome:", FieldType::Text, LetterCase::Upper, 0, true}};
    // NomeAutorFiltrado holds Nome without accents, as the seed and afterInsert show with CECÍLIA
    // MEIRELES beside CECILIA MEIRELES; the Nome search of the authors case runs on it.
    l.filtered = {"NomeAutorFiltrado", "Nome"};
    l.order = "Nome";
    l.searches = {{"Código", "CodigoAutor", SearchMatch::Equal},
                  {"Nome", "NomeAutorFiltrado", SearchMatch::NormalizedContains}};
    l.unique = {"Nome"};
    // This refuses deleting author 7, which the seeded bib_autortitulo row references.
    l.usedBy = {{"bib_autortitulo", "CodigoAutor"}};
    l.messages.required = "Informe o nome.";
    // {Nome} takes the row's value after its letter case is applied, so typing machado de assis is
    // reported as MACHADO DE ASSIS.
    l.messages.duplicate = "O autor {Nome} já está cadastrado.";
    l.messages.inUse = "O autor {Nome} está em uso e não pode ser excluído.";
    return l;
}

// A hidden highest-plus-one key, a name as typed, a check box, a search as typed, and a
// delete refused by a foreign key.
RecordList locationList() {
    RecordList l;
    l.table = "bib_localizacao";
    l.caption = "Cadastro de Localização";
    // With no caption the key is not a grid column: shownAfterChange reads Acervo geral|AG|1
    // without the code, and column 1 is Sigla.
    l.key = {KeyAllocation::HighestPlusOne, {"CodigoLocalizacao"}, {}};
    l.fields = {{"Descricao", "Nome:", FieldType::Text, LetterCase::AsTyped, 0, true},
                {"Sigla", "Sigla:", FieldType::Text, LetterCase::Upper, 5},
                {"AplicaMulta", "Aplicar Multas", FieldType::CheckBox}};
    l.order = "CodigoLocalizacao";
    l.searches = {{"Sigla", "Sigla", SearchMatch::Contains}};
    l.unique = {"Descricao"};
    l.messages.required = "Informe o nome.";
    l.messages.duplicate = "A localização {Descricao} já está cadastrada.";
    l.messages.inUse = "A localização {Descricao} está em uso.";
    return l;
}

// One list and the story told on it. Rows read as "a|b|c"; a check box reads "1" or "0" and is
// ticked by typing "x". Typed cells start at the first column the operator types in.
struct ListCase {
    const char* name;
    std::function<RecordList()> list;
    // Statements run through the fixture's connection before the window opens.
    QStringList seed;
    // This reads the table back in a fixed order; its columns form the a|b|c rows that the after
    // lists are compared with.
    const char* storedQuery;
    // Cells of the first new row, from the first editable column on; an empty string leaves its
    // column untouched.
    QStringList typed;
    // Another workstation's statement while the new row is being typed.
    QString meanwhile;
    QStringList afterInsert;
    // Cells of a second new row that must be refused with duplicateMessage.
    QStringList duplicate;
    QString duplicateMessage;
    // A stored row edited (and first reverted) in one of its columns.
    int editRow;
    int editColumn;
    QString edited;
    QStringList afterEdit;
    // A row still in use, or -1.
    int usedRow;
    QString inUseMessage;
    QStringList afterDelete;
    // Another workstation changes the edited row before this one stores another change.
    QString otherChange;
    QStringList afterChange;
    // What the grid shows after the conflicting change, in the model's columns rather than the
    // query's: for authors, key and Nome only.
    QStringList shownAfterChange;
    // Searches (choice, text), each finding one row.
    QList<std::pair<int, QString>> searches;
};

// In the authors case the model orders by Nome, so row 0 is JOSÉ DE ALENCAR (key 9) and row 1 is
// MACHADO DE ASSIS (key 7): editRow 0 renames author 9, and usedRow 1 is the author still
// referenced. In the locations case the order is by key, so row 1 is Referência and row 0 is the
// location held by teste_exemplar.
const ListCase listCases[] = {
    {"holidays",
     [] { return holidayList(); },
     {"insert into bib_feriados (dia, mes) values (1, 5)",
      "insert into bib_feriados (dia, mes) values (25, 12)"},
     "select dia, mes from bib_feriados order by mes, dia",
     {"15", "11"},
     {},
     {"1|5", "15|11", "25|12"},
     {"25", "12"},
     "O feriado 25/12 já está cadastrado.",
     0,
     0,
     "2",
     {"2|5", "15|11", "25|12"},
     -1,
     {},
     {"2|5", "25|12"},
     "update bib_feriados set dia = 4 where dia = 2 and mes = 5",
     {"4|5", "25|12"},
     {"25|12"}},
    {"authors",
     authorList,
     {"insert into bib_autor (CodigoAutor, Nome, NomeAutorFiltrado) "
      "values (7, 'MACHADO DE ASSIS', 'MACHADO DE ASSIS')",
      "insert into bib_autor (CodigoAutor, Nome, NomeAutorFiltrado) "
      "values (9, 'JOSÉ DE ALENCAR', 'JOSE DE ALENCAR')",
      "insert into bib_autortitulo (CodigoTitulo, CodigoAutor) values (1, 7)"},
     "select CodigoAutor, Nome, NomeAutorFiltrado from bib_autor order by CodigoAutor",
     {"cecília meireles"},
     "insert into bib_autor (CodigoAutor, Nome, NomeAutorFiltrado) "
     "values (10, 'RACHEL DE QUEIROZ', 'RACHEL DE QUEIROZ')",
     {"7|MACHADO DE ASSIS|MACHADO DE ASSIS", "9|JOSÉ DE ALENCAR|JOSE DE ALENCAR",
      "10|RACHEL DE QUEIROZ|RACHEL DE QUEIROZ", "11|CECÍLIA MEIRELES|CECILIA MEIRELES"},
     {"machado de assis"},
     "O autor MACHADO DE ASSIS já está cadastrado.",
     0,
     1,
     "josé martiniano de alencar",
     {"7|MACHADO DE ASSIS|MACHADO DE ASSIS",
      "9|JOSÉ MARTINIANO DE ALENCAR|JOSE MARTINIANO DE ALENCAR",
      "10|RACHEL DE QUEIROZ|RACHEL DE QUEIROZ", "11|CECÍLIA MEIRELES|CECILIA MEIRELES"},
     1,
     "O autor MACHADO DE ASSIS está em uso e não pode ser excluído.",
     {"7|MACHADO DE ASSIS|MACHADO DE ASSIS",
      "9|JOSÉ MARTINIANO DE ALENCAR|JOSE MARTINIANO DE ALENCAR",
      "10|RACHEL DE QUEIROZ|RACHEL DE QUEIROZ"},
     "update bib_autor set Nome = 'J. M. DE ALENCAR' where CodigoAutor = 9",
     {"7|MACHADO DE ASSIS|MACHADO DE ASSIS", "9|J. M. DE ALENCAR|JOSE MARTINIANO DE ALENCAR",
      "10|RACHEL DE QUEIROZ|RACHEL DE QUEIROZ"},
     {"9|J. M. DE ALENCAR", "7|MACHADO DE ASSIS"},
     {{1, "martiniano"}, {0, "7"}}},
    {"locations",
     locationList,
     {"create table if not exists teste_exemplar (CodigoTombo integer, CodigoLocalizacao "
      "integer references bib_localizacao (CodigoLocalizacao))",
      "insert into bib_localizacao (CodigoLocalizacao, Descricao, Sigla, AplicaMulta) "
      "values (1, 'Acervo geral', 'AG', 1)",
      "insert into bib_localizacao (CodigoLocalizacao, Descricao, Sigla, AplicaMulta) "
      "values (2, 'Referência', 'REF', 0)",
      "insert into teste_exemplar (CodigoTombo, CodigoLocalizacao) values (100, 1)"},
     "select CodigoLocalizacao, Descricao, Sigla, AplicaMulta from bib_localizacao "
     "order by CodigoLocalizacao",
     {"Sala de leitura", "sl", "x"},
     {},
     {"1|Acervo geral|AG|1", "2|Referência|REF|0", "3|Sala de leitura|SL|1"},
     {"acervo geral"},
     "A localização acervo geral já está cadastrada.",
     1,
     1,
     "rf",
     {"1|Acervo geral|AG|1", "2|Referência|RF|0", "3|Sala de leitura|SL|1"},
     0,
     "A localização Acervo geral está em uso.",
     {"1|Acervo geral|AG|1", "2|Referência|RF|0"},
     "delete from bib_localizacao where CodigoLocalizacao = 2",
     {"1|Acervo geral|AG|1"},
     {"Acervo geral|AG|1"},
     {{0, "g"}}},
};

class RecordListWindowTest : public nuvo::test::SessionTest,
                             public ::testing::WithParamInterface<ListCase> {
protected:
    // Uses the fixture's own connection and the case's query, so it sees what either workstation
    // wrote, independent of what the grid shows.
    QStringList stored() {
        QStringList rows;
        QSqlQuery q = m_db->exec(GetParam().storedQuery);
        while (q.next()) {
            QStringList values;
            for (int i = 0; i < q.record().count(); ++i)
                values << q.value(i).toString();
            rows << values.join('|');
        }
        return rows;
    }
    QTableView* grid() { return byName<QTableView>(m_window.get(), "grid"); }
    RecordModel* model() { return qobject_cast<RecordModel*>(grid()->model()); }
    // Reads the model, not the table. A cell with a CheckStateRole value reads 1 when checked and
    // 0 otherwise, matching how stored() prints AplicaMulta.
    QStringList shown() {
        QStringList rows;
        for (int r = 0; r < model()->rowCount(); ++r) {
            QStringList values;
            for (int c = 0; c < model()->columnCount(); ++c) {
                const QModelIndex cell = model()->index(r, c);
                const QVariant check = cell.data(Qt::CheckStateRole);
                values << (check.isValid() ? QString(check.toInt() == Qt::Checked ? "1" : "0")
                                           : cell.data().toString());
            }
            rows << values.join('|');
        }
        return rows;
    }
    void moveTo(int row, int column) { grid()->setCurrentIndex(model()->index(row, column)); }
    // Types into one cell and stays on it: Return hands the text to the row; "x" ticks a box.
    void typeAt(int row, int column, const QString& text) {
        moveTo(row, column);
        // Check boxes take no typed text: only x ticks them, with Space, and any other text leaves
        // them as they are.
        if (model()->fieldAt(column)->type == FieldType::CheckBox) {
            if (text == "x")
                QTest::keyClick(grid(), Qt::Key_Space);
            return;
        }
        // An editor is opened only when none is open, so typing again in the same cell reuses its
        // box.
        if (!grid()->indexWidget(grid()->currentIndex()))
            grid()->edit(grid()->currentIndex());
        auto* editor = qobject_cast<QLineEdit*>(grid()->indexWidget(grid()->currentIndex()));
        ASSERT_NE(editor, nullptr);
        // Selecting everything first makes the typed text replace the cell's value instead of
        // being added to it.
        editor->selectAll();
        // Key by key, accented letters included.
        for (const QChar ch : text)
            QTest::sendKeyEvent(QTest::Click, editor, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        QTest::keyClick(editor, Qt::Key_Return);
        // The box hands its text over once the key has been handled.
        QCoreApplication::processEvents();
    }
    void typeRow(int row, const QStringList& cells) {
        for (int i = 0; i < cells.size(); ++i)
            if (!cells.at(i).isEmpty())
                typeAt(row, model()->firstEditableColumn() + i, cells.at(i));
    }
    // Escape in the current cell's box forgets the row's edits.
    void escape() {
        // Opening the editor first ensures Escape reaches a box even when the cell had none open.
        grid()->edit(grid()->currentIndex());
        QWidget* editor = grid()->indexWidget(grid()->currentIndex());
        ASSERT_NE(editor, nullptr);
        QTest::keyClick(editor, Qt::Key_Escape);
    }
    void click(const char* button) {
        QTest::mouseClick(byName<QPushButton>(m_window.get(), button), Qt::LeftButton);
    }
    QStringList messages() const { return prompts().shownTexts(); }

    std::unique_ptr<RecordListWindow> m_window;
};

TEST_P(RecordListWindowTest, EditsTheListAsItsDescriptionSays) {
    const ListCase& c = GetParam();
    const RecordList list = c.list();
    for (const QString& statement : c.seed)
        m_db->execute(statement);
    // Taken before the window opens, so later row counts compare against the seed alone.
    const QStringList seeded = stored();
    m_window = std::make_unique<RecordListWindow>(session(), list);
    m_window->show();
    QApplication::setActiveWindow(m_window.get());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    EXPECT_EQ(m_window->windowTitle(), list.caption);
    ASSERT_EQ(model()->rowCount(), seeded.size());
    // This second connection plays the other workstation for the meanwhile and otherChange
    // statements.
    auto other = openOtherWorkstation();

    // Insert: stored when the cursor leaves the row, with the next key read at that moment.
    click("add");
    // The new row is appended last, whatever the list's order. added also marks the row the later
    // delete aims at.
    const int added = model()->rowCount() - 1;
    EXPECT_EQ(grid()->currentIndex(), model()->index(added, model()->firstEditableColumn()));
    typeRow(added, c.typed);
    if (!c.meanwhile.isEmpty())
        other->execute(c.meanwhile);
    // Only the other workstation's row may have reached the table while typing; the authors case
    // therefore expects three rows here.
    EXPECT_EQ(stored().size(), seeded.size() + (c.meanwhile.isEmpty() ? 0 : 1)) << "still typing";
    // Leaving the row is what stores it. For authors the key is read at this moment, after the
    // other workstation took 10, so the new author gets 11.
    moveTo(0, model()->firstEditableColumn());
    EXPECT_EQ(stored(), c.afterInsert);
    EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();

    // Duplicate: refused with the list's message, the cursor kept; Escape drops the row.
    click("add");
    // The duplicate row is appended right after the first added one, at added + 1.
    typeRow(added + 1, c.duplicate);
    moveTo(0, model()->firstEditableColumn());
    EXPECT_EQ(messages(), QStringList{c.duplicateMessage});
    EXPECT_EQ(grid()->currentIndex().row(), added + 1);
    escape();
    EXPECT_EQ(model()->rowCount(), added + 1);
    // -1 means that no row holds unstored edits after Escape dropped the refused row.
    EXPECT_EQ(model()->pendingRow(), -1);
    prompts().clearShown();

    // Revert, then edit: only the edit that leaves the row is stored.
    const QString before = model()->index(c.editRow, c.editColumn).data().toString();
    // A throwaway 9 makes the row pending, so Escape can be shown to restore the displayed value
    // before the real edit is typed.
    typeAt(c.editRow, c.editColumn, "9");
    EXPECT_EQ(model()->pendingRow(), c.editRow);
    EXPECT_NE(model()->index(c.editRow, c.editColumn).data().toString(), before);
    escape();
    EXPECT_EQ(model()->pendingRow(), -1);
    EXPECT_EQ(model()->index(c.editRow, c.editColumn).data().toString(), before);
    typeAt(c.editRow, c.editColumn, c.edited);
    // Moving to another row stores the edit; row 1 is used when the edit was on row 0.
    moveTo(c.editRow == 0 ? 1 : 0, model()->firstEditableColumn());
    EXPECT_EQ(stored(), c.afterEdit);
    EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();

    // Delete: refused while the row is in use; the new row goes.
    if (c.usedRow >= 0) {
        moveTo(c.usedRow, model()->firstEditableColumn());
        // The queued true answers the delete confirmation, which is shown first; the in-use
        // refusal follows it.
        prompts().queueAnswer(true);
        click("delete");
        EXPECT_EQ(messages(), (QStringList{"Deseja realmente Excluir?", c.inUseMessage}));
        // A refused delete must leave the table exactly as the edit left it.
        EXPECT_EQ(stored(), c.afterEdit);
        prompts().clearShown();
    }
    // added still points at the row inserted first, so this removes it: CECÍLIA MEIRELES in the
    // authors case and Sala de leitura in the locations case.
    moveTo(added, model()->firstEditableColumn());
    prompts().queueAnswer(true);
    click("delete");
    EXPECT_EQ(stored(), c.afterDelete);
    EXPECT_EQ(model()->rowCount(), added);

    // A row changed by another workstation meanwhile is reported and shown as stored.
    prompts().clearShown();
    other->execute(c.otherChange);
    // Typing 3 into the row the other workstation just changed makes the store report
    // changedElsewhere. The table keeps the other workstation's version, for example J. M. DE
    // ALENCAR with its old filtered name, or no Referência at all for locations.
    typeAt(c.editRow, c.editColumn, "3");
    moveTo(c.editRow == 0 ? 1 : 0, model()->firstEditableColumn());
    EXPECT_EQ(messages(), QStringList{RecordMessages().changedElsewhere});
    EXPECT_EQ(stored(), c.afterChange);
    EXPECT_EQ(shown(), c.shownAfterChange);

    // Searches, where the list has them.
    auto* searchBox = m_window->findChild<QLineEdit*>("pesquisa");
    // The search box exists exactly when the list defines searches.
    EXPECT_EQ(searchBox != nullptr, !list.searches.isEmpty());
    if (searchBox) {
        prompts().clearShown();
        click("pesquisar");
        // Searching with the box still empty only shows this message.
        EXPECT_EQ(messages(), QStringList{"Campo para Pesquisa em Branco!"});
        for (const auto& [which, text] : c.searches) {
            // which indexes the list's searches in order: for authors, 0 is Código (Equal) and 1
            // is Nome (normalized contains, so martiniano finds JOSE MARTINIANO DE ALENCAR).
            byName<QComboBox>(m_window.get(), "campoPesquisa")->setCurrentIndex(which);
            searchBox->clear();
            QTest::keyClicks(searchBox, text);
            // Return starts the search, and each case's text must narrow the grid to exactly one
            // row.
            QTest::keyClick(searchBox, Qt::Key_Return);
            EXPECT_EQ(model()->rowCount(), 1) << text.toStdString();
            EXPECT_EQ(byName<QLabel>(m_window.get(), "resultadoPesquisa")->text(), "1 Registro(s)");
        }
        // A text that matches no row must give the not-found label.
        searchBox->setText("ZZZ");
        click("pesquisar");
        EXPECT_EQ(byName<QLabel>(m_window.get(), "resultadoPesquisa")->text(),
                  "Nada Encontrado com estes Parâmetros");
    }
    m_window->close();
}

// Each instance is named after its case, for example
// Lists/RecordListWindowTest.EditsTheListAsItsDescriptionSays/authors.
INSTANTIATE_TEST_SUITE_P(Lists, RecordListWindowTest, ::testing::ValuesIn(listCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Text fields of a list compare and sort as the library's text does: in any letter case,
// accented letters included.
class RecordModelText : public nuvo::test::SessionTest {};

TEST_F(RecordModelText, DuplicatesSearchesAndOrderFoldAccentedLetters) {
    // Folded, the names sort as acao, elio, enio, which is the expected order. A plain byte
    // comparison of the UTF-8 text would put the upper-case ÊNIO before élio.
    m_db->execute("insert into bib_localizacao (CodigoLocalizacao, Descricao, Sigla) values "
                  "(1, 'ÊNIO', 'EN'), (2, 'Ação cultural', 'AC'), (3, 'élio', 'EL')");
    RecordList list = locationList();
    list.order = "Descricao";
    // Equal on Descricao, so the search must match the whole name, in any letter case and with any
    // accents.
    list.searches = {{"Nome", "Descricao", SearchMatch::Equal}};
    RecordModel model(session(), list);
    model.load();
    QStringList names;
    for (int r = 0; r < model.rowCount(); ++r)
        names << model.index(r, 0).data().toString();
    EXPECT_EQ(names, (QStringList{"Ação cultural", "élio", "ÊNIO"}));

    // The mixed-case text must still match Ação cultural, giving 1.
    EXPECT_EQ(model.search(0, "aÇÃo cULTURAL"), 1);

    // Reloaded so all three rows are back before the new row is appended.
    model.load();
    const int added = model.appendEmpty();
    model.setData(model.index(added, 0), "AÇÃO CULTURAL");
    // The upper-case duplicate of Ação cultural must be refused with the duplicate message quoting
    // the name as typed, and nothing may be written, so the count stays at 3.
    EXPECT_FALSE(model.store());
    EXPECT_EQ(prompts().lastText().toStdString(),
              "A localização AÇÃO CULTURAL já está cadastrada.");
    EXPECT_EQ(m_db->scalar("select count(*) from bib_localizacao").toInt(), 3);
}

} // namespace
