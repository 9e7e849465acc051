/*
 * Tests the library profile dialog against row 1 of the bib table, which the fixture seeds with an
 * institution name, a library name and a punctuated CNPJ. Each test types into the dialog's boxes
 * with key events, then checks what confirm wrote, both in the table and in the session. Confirm
 * saves and leaves the window open. Cancel closes it as Rejected and throws away only the edits
 * not yet confirmed. isEditing turns true on a typed change, a new logo or a checkbox click, and
 * false after a successful confirm; the later tests follow a saved change into the main window's
 * status bar and the patron-editing flag.
 */
#include "support/find_by_name.h"
#include "support/session_fixture.h"

#include "shell/windows/library_profile_dialog.h"
#include "shell/windows/main_window.h"
#include "shell/windows/shell_windows.h"

#include <QBuffer>
#include <QCheckBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

using namespace nuvo;

// Fixture for the dialog tests: it extends the session fixture with a seeded profile row and two
// helpers.
class LibraryProfileWindow : public nuvo::test::SessionTest {
protected:
    void SetUp() override {
        // The seed only runs when the base fixture opened a usable database; otherwise the update
        // would hit a skipped or failed setup.
        SessionTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Gives every test known, non-empty starting values, with the CNPJ already in its
        // punctuated form.
        m_db->execute("update bib set EmpresaNome='ESCOLA ESTADUAL', biblioteca='MONTEIRO LOBATO', "
                      "EmpresaCnpj='11.222.333/0001-81' where cod_bib=1");
    }

    // Reads one column straight from the table, bypassing the dialog, so a test sees exactly what
    // confirm stored; the column name is pasted into the SQL, so only literal names are passed.
    QVariant stored(const QString& column, int cod_bib = 1) {
        return m_db->scalar("select " + column + " from bib where cod_bib=:c", {{"c", cod_bib}});
    }

    // Replaces the whole text by select-all, Delete and typed keys, as a user would, so the
    // dialog's edit tracking and the CNPJ mask react as they do to real typing.
    static void retype(QLineEdit* box, const QString& text) {
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, text);
    }
};

TEST_F(LibraryProfileWindow, ShowsTheFirstRowOfTheProfile) {
    // A second row is added so the test shows the dialog still loads row 1's values.
    m_db->execute("insert into bib (cod_bib, biblioteca) values (2, 'FILIAL')");
    LibraryProfileDialog window(session());
    EXPECT_EQ(window.windowTitle(), ".::. Biblioteca");
    EXPECT_EQ(test::byName<QTabWidget>(&window, "pages")->tabText(0), "Informações");
    // The tabs sit at the bottom of the window (South position).
    EXPECT_EQ(test::byName<QTabWidget>(&window, "pages")->tabPosition(), QTabWidget::South);
    EXPECT_EQ(window.box("EmpresaNome")->text(), "ESCOLA ESTADUAL");
    EXPECT_EQ(window.box("Biblioteca")->text(), "MONTEIRO LOBATO");
    EXPECT_EQ(window.box("EmpresaCnpj")->text(), "11.222.333/0001-81");
    // Values loaded at start do not count as an edit.
    EXPECT_FALSE(window.isEditing());
}

TEST_F(LibraryProfileWindow, ConfirmSavesAndStaysOpenThenCancelKeepsTheSavedValues) {
    LibraryProfileDialog window(session());
    // The window is shown so that isVisible can tell whether confirm or cancel closed it.
    window.show();
    retype(window.box("EmpresaNome"), "Colegio Nuvo");
    retype(window.box("ReciboRodape"), "Devolva em dia");
    EXPECT_TRUE(window.isEditing());
    QTest::mouseClick(test::byName<QPushButton>(&window, "confirm"), Qt::LeftButton);
    // Confirm saves but keeps the window open, and it clears the editing state.
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.isEditing());
    EXPECT_EQ(stored("EmpresaNome").toString(), "Colegio Nuvo");
    EXPECT_EQ(stored("ReciboRodape").toString(), "Devolva em dia");
    // A box that was not retyped keeps its seeded value after the save.
    EXPECT_EQ(stored("biblioteca").toString(), "MONTEIRO LOBATO");

    // Cancel after a confirm closes the window as Rejected and does not undo what was already
    // saved.
    QTest::mouseClick(test::byName<QPushButton>(&window, "cancel"), Qt::LeftButton);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.result(), QDialog::Rejected);
    EXPECT_EQ(stored("EmpresaNome").toString(), "Colegio Nuvo");
}

TEST_F(LibraryProfileWindow, CancelAloneKeepsNothing) {
    LibraryProfileDialog window(session());
    retype(window.box("Biblioteca"), "OUTRO NOME");
    retype(window.box("EmpresaCnpj"), "99888777000166");
    // Cancel with no prior confirm writes nothing; the window was never shown here.
    QTest::mouseClick(test::byName<QPushButton>(&window, "cancel"), Qt::LeftButton);
    EXPECT_EQ(stored("biblioteca").toString(), "MONTEIRO LOBATO");
    EXPECT_EQ(stored("EmpresaCnpj").toString(), "11.222.333/0001-81");
}

TEST_F(LibraryProfileWindow, ConfirmWithoutEditsWritesNothing) {
    LibraryProfileDialog window(session());
    // The row is changed behind the dialog's back after it loaded. A confirm with no edits still
    // returns true but writes nothing, so that outside change survives.
    m_db->execute("update bib set biblioteca='MUDADA POR OUTRA ESTACAO'");
    EXPECT_TRUE(window.confirm());
    EXPECT_EQ(stored("biblioteca").toString(), "MUDADA POR OUTRA ESTACAO");
}

TEST_F(LibraryProfileWindow, CnpjTypedAsDigitsIsStoredWithItsPunctuation) {
    // With a null CNPJ the box starts empty, and the cursor is put at position 0 before typing.
    m_db->execute("update bib set EmpresaCnpj=null");
    LibraryProfileDialog window(session());
    QLineEdit* cnpj = window.box("EmpresaCnpj");
    cnpj->setFocus();
    cnpj->setCursorPosition(0);
    // The letter is dropped and the 14 digits fill the mask: 12 / 345 / 678 / 0001 / 90 become
    // 12.345.678/0001-90, and that punctuated text is what gets stored.
    QTest::keyClicks(cnpj, "12a345678000190");
    EXPECT_EQ(cnpj->text(), "12.345.678/0001-90");
    EXPECT_TRUE(window.confirm());
    EXPECT_EQ(stored("EmpresaCnpj").toString(), "12.345.678/0001-90");
}

TEST_F(LibraryProfileWindow, CnpjTypedInPartIsRefusedAndAnEmptyOneIsStoredEmpty) {
    LibraryProfileDialog window(session());
    // Only 4 of the 14 digits are typed.
    retype(window.box("EmpresaCnpj"), "1234");
    // The partial CNPJ is refused: confirm returns false, shows the message, puts focus back on
    // the CNPJ box, leaves the stored value alone and stays in editing.
    EXPECT_FALSE(window.confirm());
    EXPECT_EQ(prompts().lastText(), "CNPJ incompleto!\rInforme os 14 dígitos.");
    EXPECT_EQ(window.focusWidget(), window.box("EmpresaCnpj"));
    EXPECT_EQ(stored("EmpresaCnpj").toString(), "11.222.333/0001-81");
    EXPECT_TRUE(window.isEditing());

    window.box("EmpresaCnpj")->selectAll();
    QTest::keyClick(window.box("EmpresaCnpj"), Qt::Key_Delete);
    // An emptied box is accepted, and the column then reads back as an empty string.
    EXPECT_TRUE(window.confirm());
    EXPECT_EQ(stored("EmpresaCnpj").toString(), "");
}

TEST_F(LibraryProfileWindow, EnterMovesToTheNextBox) {
    LibraryProfileDialog window(session());
    window.show();
    // The window has to be active before focus changes show up in QApplication::focusWidget.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    window.box("EmpresaNome")->setFocus();
    // Return and keypad Enter both move focus forward (EmpresaNome, then EmpresaEndereco, then
    // EmpresaCidade). Neither one confirms or closes the window, and moving focus is not an edit.
    QTest::keyClick(window.box("EmpresaNome"), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), window.box("EmpresaEndereco"));
    QTest::keyClick(window.box("EmpresaEndereco"), Qt::Key_Enter);
    EXPECT_EQ(QApplication::focusWidget(), window.box("EmpresaCidade"));
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.isEditing());
}

TEST_F(LibraryProfileWindow, LogoIsLoadedFromAPictureFile) {
    // A 400x200 picture is saved as a PNG, and its file bytes are kept so the stored column can be
    // compared byte for byte.
    QImage picture(400, 200, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    const QString path = tempPath("logo.png");
    ASSERT_TRUE(picture.save(path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();

    LibraryProfileDialog window(session());
    // queuePath scripts the file dialog's next answer; a path to a missing file gets the
    // invalid-image message and is not an edit.
    prompts().queuePath(tempPath("missing.png"));
    window.loadLogo();
    EXPECT_TRUE(prompts().lastText().startsWith("Arquivo de imagem inválido!"));
    EXPECT_FALSE(window.isEditing());

    prompts().queuePath(path);
    // The loadLogo button takes the same path as the loadLogo() call.
    QTest::mouseClick(test::byName<QPushButton>(&window, "loadLogo"), Qt::LeftButton);
    EXPECT_TRUE(window.isEditing());
    const QPixmap preview = test::byName<QLabel>(&window, "logo")->pixmap();
    // The 2:1 picture is previewed logoSize wide and logoSize/2 tall, so its proportions are kept.
    EXPECT_EQ(preview.width(), LibraryProfileDialog::logoSize);
    EXPECT_EQ(preview.height(), LibraryProfileDialog::logoSize / 2);
    EXPECT_TRUE(window.confirm());
    // The column holds the file's own bytes, not the scaled preview.
    EXPECT_EQ(stored("Logotipo").toByteArray(), bytes);

    // A cancelled file dialog changes nothing.
    prompts().queuePath({});
    window.loadLogo();
    EXPECT_FALSE(window.isEditing());
    // A fresh dialog reads the saved logo back, which shows the earlier confirm kept it.
    LibraryProfileDialog reopened(session());
    EXPECT_EQ(test::byName<QLabel>(&reopened, "logo")->pixmap().width(),
              LibraryProfileDialog::logoSize);
}

TEST_F(LibraryProfileWindow, DatabaseWithoutProfileGetsLibraryOne) {
    // With no profile row at all, the first confirm creates one that stored() finds as cod_bib 1.
    m_db->execute("delete from bib");
    LibraryProfileDialog window(session());
    retype(window.box("Biblioteca"), "NOVA");
    EXPECT_TRUE(window.confirm());
    EXPECT_EQ(stored("biblioteca").toString(), "NOVA");
    retype(window.box("Biblioteca"), "NOVA 2");
    EXPECT_TRUE(window.confirm());
    // The second confirm updates that same row instead of adding another, so the table still holds
    // a single row.
    EXPECT_EQ(m_db->scalar("select count(*) from bib").toInt(), 1);
    EXPECT_EQ(stored("biblioteca").toString(), "NOVA 2");
}

// "Confirmar" says it saved, and the whole program uses the saved names at once: the main window's
// status bar while the profile window is still open, the receipts and reports after it.
TEST_F(LibraryProfileWindow, ConfirmSaysItSavedAndTheMainWindowShowsTheNewNameAtOnce) {
    // The session is set up as start-up would leave it; Mamata stands for a profile value the
    // dialog does not edit.
    session().library_name = "MONTEIRO LOBATO";
    session().library_profile.setValue("Mamata", 1);
    MainWindow main(session());
    // Registering the shell windows lets registry().open find the library profile entry.
    registerShellWindows(main.registry(), session(), &main);
    main.refreshStatusBar();
    EXPECT_EQ(main.statusPanel(1)->text(), "MONTEIRO LOBATO");

    QString shownWhileOpen;
    // The handler runs while the dialog is up, so the edits, the confirm click, the status bar
    // reading and the closing cancel all happen inside it.
    test::whenShown<LibraryProfileDialog>([&](LibraryProfileDialog* window) {
        retype(window->box("Biblioteca"), "SALA DE LEITURA CORA CORALINA");
        retype(window->box("EmpresaNome"), "ESCOLA MUNICIPAL");
        retype(window->box("ReciboRodape"), "Boa leitura!");
        QTest::mouseClick(test::byName<QPushButton>(window, "confirm"), Qt::LeftButton);
        // The status panel is read between confirm and cancel, which shows the refresh comes with
        // the save and not with the closing.
        shownWhileOpen = main.statusPanel(1)->text();
        QTest::mouseClick(test::byName<QPushButton>(window, "cancel"), Qt::LeftButton);
    });
    main.registry().open(MenuEntry::LibraryProfile);

    // Exactly one message is shown for the one confirm.
    EXPECT_EQ(prompts().shownTexts(), QStringList{"Dados da biblioteca gravados."});
    EXPECT_EQ(shownWhileOpen, "SALA DE LEITURA CORA CORALINA");
    EXPECT_EQ(stored("biblioteca").toString(), "SALA DE LEITURA CORA CORALINA");
    EXPECT_EQ(session().library_name, "SALA DE LEITURA CORA CORALINA");
    EXPECT_EQ(session().institution_name, "ESCOLA MUNICIPAL");
    EXPECT_EQ(session().receipt_footer, "Boa leitura!");
    EXPECT_EQ(session().library_profile.value("biblioteca").toString(),
              "SALA DE LEITURA CORA CORALINA");
    EXPECT_EQ(session().library_profile.value("EmpresaNome").toString(), "ESCOLA MUNICIPAL");
    // The values the window does not edit stay as start-up read them.
    EXPECT_EQ(session().library_profile.value("Mamata").toInt(), 1);

    // Nothing edited, nothing said.
    prompts().clearShown();
    LibraryProfileDialog window(session());
    // A fresh dialog that is confirmed untouched returns true without a message.
    EXPECT_TRUE(window.confirm());
    EXPECT_TRUE(prompts().shown().isEmpty());
}

// Whether students and teachers are entered here is the profile's: saved with it, used by the
// patron windows at once.
TEST_F(LibraryProfileWindow, PatronEditingIsSavedAndTakenAtOnce) {
    // The table and the session both start with patron editing off, so the box starts unchecked.
    m_db->execute("update bib set CadastroAluno=0 where cod_bib=1");
    session().patron_editing = false;
    LibraryProfileDialog window(session());
    QCheckBox* box = window.patronEditing();
    EXPECT_EQ(box->text(), "Cadastro de usuários feito nesta biblioteca");
    EXPECT_FALSE(box->isChecked());
    // Clicking the checkbox counts as an edit, just as typing does.
    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_TRUE(window.isEditing());
    EXPECT_TRUE(window.confirm());
    EXPECT_EQ(stored("CadastroAluno").toInt(), 1);
    EXPECT_TRUE(session().patron_editing);
    // Saving the flag leaves the other columns as they were.
    EXPECT_EQ(stored("biblioteca").toString(), "MONTEIRO LOBATO");

    LibraryProfileDialog reopened(session());
    EXPECT_TRUE(reopened.patronEditing()->isChecked());
    // Unchecking and confirming writes 0 and clears the session flag, so the setting round-trips
    // both ways.
    QTest::mouseClick(reopened.patronEditing(), Qt::LeftButton);
    EXPECT_TRUE(reopened.confirm());
    EXPECT_EQ(stored("CadastroAluno").toInt(), 0);
    EXPECT_FALSE(session().patron_editing);
}
