/*
 * Pins down by example how the common text helpers behave. They build the upper-case, accent-free
 * search key, check e-mail addresses, scramble text against a key, keep only digits, replace, cut
 * and split text, turn '#' codes into characters and locate the local app data folder. Each test
 * runs a table of cases and streams the input on failure, so a failing case names itself. Several
 * expectations keep quirks as they are, such as punctuation that survives next to deleted
 * punctuation, so a changed expectation means changed behaviour.
 */
#include "common/cp1252.h"
#include "common/text_routines.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

struct TextCase {
    QString input;
    QString expected;
};

TEST(NormalizeText, BuildsTheSearchKey) {
    // The outer spaces are trimmed, accents dropped and letters upper-cased. The apostrophe goes,
    // and a hyphen becomes a space: "d'El-Rei" gives "DEL REI".
    const std::vector<TextCase> cases = {
        {QStringLiteral(u"  São João d'El-Rei  "), QStringLiteral("SAO JOAO DEL REI")},
        {QStringLiteral(u"Nº 5"), QStringLiteral("N. 5")},
        {QStringLiteral(u"1ª série"), QStringLiteral("1. SERIE")},
        {QStringLiteral("Ano: 2024?"), QStringLiteral("ANO: 2024 ")}, // '?' is not kept
        {QStringLiteral("X+Y"), QStringLiteral("X+Y")},
        {QStringLiteral("ABC-"), QStringLiteral("ABC ")}, // not trimmed again
        {QStringLiteral("x_y=z-w"), QStringLiteral("X Y Z W")},
        {QStringLiteral("a  b"), QStringLiteral("A  B")}, // runs of spaces stay
        {QStringLiteral(u"àáâãä èéêë ìíîï ñ òóôõö ùúûü ç"),
         QStringLiteral("AAAAA EEEE IIII N OOOOO UUUU C")},
        {QStringLiteral("a\"b\\c`d~e'f"), QStringLiteral("ABCDEF")},
        {QStringLiteral("\t\r\n abc \x01"), QStringLiteral("ABC")},
        {QString(), QString()},
        {QStringLiteral("    "), QString()},
        {QStringLiteral(" \t "), QString()},
    };
    // Control characters at either end are trimmed along with the spaces, as the tab and 0x01 case
    // shows.
    for (const TextCase& c : cases)
        EXPECT_EQ(nuvo::NormalizeText(c.input), c.expected) << c.input.toStdString();
}

TEST(NormalizeText, LettersWithoutAPlainFormBecomeSpaces) {
    const std::vector<TextCase> cases = {
        {QStringLiteral(u"Ångström"), QStringLiteral(" NGSTROM")}, // trimmed before the mapping
        {QStringLiteral(u"Straße"), QStringLiteral("STRA E")},
        {QStringLiteral(u"Ýþ×Ø"), QStringLiteral("    ")},
        {QStringLiteral(u"ÿ"), QStringLiteral(" ")},      // upper case Ÿ has no plain form
        {QStringLiteral(u"µ"), QStringLiteral(" ")},      // no Windows-1252 upper case
        {QStringLiteral(u"a日b"), QStringLiteral("A B")}, // outside Windows-1252
        {QStringLiteral(u"a😀b"), QStringLiteral("A B")},  // one character, one space
        {QStringLiteral("a\x7f"), QStringLiteral("A ")},
    };
    // Each character without an upper-case plain letter in Windows-1252 turns into exactly one
    // space, so the key keeps one position per character.
    for (const TextCase& c : cases)
        EXPECT_EQ(nuvo::NormalizeText(c.input), c.expected) << c.input.toStdString();
}

// The punctuation pass skips the character that moves into a deleted position; stored keys
// depend on it.
TEST(NormalizeText, PunctuationRightAfterADeletedOneSurvives) {
    // Deleting a character shifts the next one into its place, and the pass then moves on without
    // checking it. For "(((((" the first is deleted, giving "((((". The pass moves to index 1,
    // leaving "(((", then to index 2, leaving "((", and stops past the end.
    const std::vector<TextCase> cases = {
        {QStringLiteral("A..B"), QStringLiteral("A.B")},
        {QStringLiteral("(X)."), QStringLiteral("X.")},
        {QStringLiteral("[[x]]"), QStringLiteral("[X]")},
        {QStringLiteral("((((("), QStringLiteral("((")},
        {QStringLiteral("a.,b"), QStringLiteral("A,B")},
        {QStringLiteral("a. ,b"), QStringLiteral("A B")},
        {QStringLiteral("e-mail: x@y.com"), QStringLiteral("E MAIL: XYCOM")},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(nuvo::NormalizeText(c.input), c.expected) << c.input.toStdString();
}

struct EmailCase {
    QString address;
    bool valid;
};

TEST(IsValidEmail, CatchesTypingErrors) {
    const std::vector<EmailCase> cases = {
        {QStringLiteral("aluno@escola.com"), true},
        {QStringLiteral("aluno@escola.com.br"), true},
        {QStringLiteral("nome.sobrenome@escola"), true}, // no '.' needed after the '@'
        {QStringLiteral(u"joão@escola.com"), true},      // accents other than ç pass
        {QStringLiteral("a-b_c@escola.com"), true},
        {QStringLiteral("ana.b@.com"), true}, // only the first '.' is compared with the '@'
        {QString(), false},
        {QStringLiteral("joao@.com"), false},
        {QStringLiteral("joao.@escola.com"), false},
        {QStringLiteral("aluno@escola.com."), false},
        {QStringLiteral("a.b@escola."), false},
        {QStringLiteral("_aluno@escola.com"), false},
        {QStringLiteral("-aluno@escola.com"), false},
        {QStringLiteral(".aluno@escola.com"), false},
        {QStringLiteral("a@b@escola.com"), false},
        {QStringLiteral("aluno @escola.com"), false},
        {QStringLiteral(u"conceição@escola.com"), false},
        {QStringLiteral(u"CONCEIÇÃO@escola.com"), false},
        {QStringLiteral("aluno@escola..com"), false},
        {QStringLiteral("al..uno@escola.com"), false},
        {QStringLiteral("alunoescola.com"), false},
        {QStringLiteral("aluno@escolacom"), false},
        {QStringLiteral("@escola.com"), false},
        {QStringLiteral("a.b@"), false},
    };
    // Each address is judged whole; the comments mark the cases that pass or fail only because of
    // which characters are compared with the '@'.
    for (const EmailCase& c : cases)
        EXPECT_EQ(nuvo::IsValidEmail(c.address), c.valid) << c.address.toStdString();
}

TEST(IsValidEmail, RefusesEachForbiddenCharacter) {
    const QString forbidden = QStringLiteral(u"!#$%¨&*()+=§¬¢¹²³£´`çÇ,;:<>~^?/|[]{}ºª°");
    // Guards the literal: if a character were lost, the loop below would test fewer than 39.
    ASSERT_EQ(forbidden.size(), 39);
    for (const QChar c : forbidden) {
        const QString address = QStringLiteral("alu") + c + QStringLiteral("no@escola.com");
        EXPECT_FALSE(nuvo::IsValidEmail(address)) << address.toStdString();
    }
}

TEST(IsValidEmail, LooksAtTheFirst255CharactersOnly) {
    // 244 letters plus 11 characters of "@escola.com" make exactly 255.
    const QString valid = QString(244, u'a') + QStringLiteral("@escola.com"); // 255 characters
    // What follows the 255th character, spaces and dots included, is never looked at.
    EXPECT_TRUE(nuvo::IsValidEmail(valid + QStringLiteral("    #..")));
    // The '@' falls at position 263, past the first 255 characters, so no '@' is seen and the
    // address fails.
    const QString atTooLate = QStringLiteral("a.b") + QString(260, u'a') + QStringLiteral("@x.com");
    EXPECT_FALSE(nuvo::IsValidEmail(atTooLate));
}

TEST(ScrambleText, ScramblingTwiceGivesTheTextBack) {
    const QString key = QStringLiteral("0123456789abcdefghijklm"); // 23 characters, as stored
    const std::vector<QString> texts = {
        QStringLiteral("sa"),
        QStringLiteral(u"Senha com acentuação € e espaços"),
        QStringLiteral("a text longer than the key, so the key repeats from its start"),
        QString(QChar(0x0081)) + QStringLiteral("\x01\x1f"),
        QString(),
    };
    for (const QString& text : texts) {
        const QString scrambled = nuvo::ScrambleText(text, key);
        EXPECT_EQ(scrambled.size(), text.size());
        // A byte equal to its key byte is left as it is, so XOR never produces a zero character.
        EXPECT_FALSE(scrambled.contains(QChar(0))) << text.toStdString();
        // Scrambling is its own inverse with the same key.
        EXPECT_EQ(nuvo::ScrambleText(scrambled, key), text) << text.toStdString();
    }
}

struct ScrambleCase {
    QString text;
    QString key;
    QByteArray expected; // Windows-1252 bytes of the result
};

TEST(ScrambleText, XorsWindows1252BytesExceptWhereTheyEqualTheKey) {
    const std::vector<ScrambleCase> cases = {
        {QStringLiteral("abc"), QStringLiteral("abd"), QByteArray("ab\x07")},
        {QStringLiteral("AAAA"), QStringLiteral("AB"), QByteArray("A\003A\003")},
        {QStringLiteral(u"é"), QStringLiteral("!"), QByteArray("\xc8")}, // È
        {QStringLiteral(u"€"), QStringLiteral(" "), QByteArray("\xa0")}, // no-break space
        {QStringLiteral("secret"), QString(), QByteArray("secret")},     // no key
    };
    // Comparing through toCp1252 checks the bytes the XOR works on rather than the characters.
    for (const ScrambleCase& c : cases)
        EXPECT_EQ(nuvo::toCp1252(nuvo::ScrambleText(c.text, c.key)), c.expected)
            << c.text.toStdString();
}

TEST(DigitsOnly, KeepsOnlyTheDigits) {
    // Only the ASCII digits 0 to 9 are kept.
    const std::vector<TextCase> cases = {
        {QStringLiteral("1.2.10"), QStringLiteral("1210")},
        {QStringLiteral("v2.10 build 7"), QStringLiteral("2107")},
        {QStringLiteral("abc"), QString()},
        {QString(), QString()},
        {QStringLiteral(u"٣²5"), QStringLiteral("5")}, // other digit forms are dropped
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(nuvo::DigitsOnly(c.input), c.expected) << c.input.toStdString();
}

struct ReplaceCase {
    QString text;
    QString pattern;
    QString replacement;
    QString expected;
};

TEST(ReplaceAll, ReplacesLeftToRightWithoutOverlapsOrRescanning) {
    // After a match the scan resumes past it, and text already put in is not scanned again: "aaa"
    // with "aa" gives "ba", and "ab" with "a" to "aa" gives "aab". Matching is case-sensitive, and
    // an empty pattern changes nothing.
    const std::vector<ReplaceCase> cases = {
        {QStringLiteral("+BRASIL"), QStringLiteral("+"), QString(), QStringLiteral("BRASIL")},
        {QStringLiteral("a+b+c"), QStringLiteral("+"), QString(), QStringLiteral("abc")},
        {QStringLiteral("aaa"), QStringLiteral("aa"), QStringLiteral("b"), QStringLiteral("ba")},
        {QStringLiteral("ab"), QStringLiteral("a"), QStringLiteral("aa"), QStringLiteral("aab")},
        {QStringLiteral("Aa"), QStringLiteral("a"), QString(), QStringLiteral("A")},
        {QStringLiteral("xyz"), QString(), QStringLiteral("q"), QStringLiteral("xyz")},
        {QString(), QStringLiteral("+"), QString(), QString()},
    };
    for (const ReplaceCase& c : cases)
        EXPECT_EQ(nuvo::ReplaceAll(c.text, c.pattern, c.replacement), c.expected)
            << c.text.toStdString() << " / " << c.pattern.toStdString();
}

TEST(TextBefore, CutsAtTheFirstOccurrence) {
    const std::vector<TextCase> cases = {
        {QStringLiteral("select 1;go;"), QStringLiteral("select 1")},
        {QStringLiteral("select 1"), QStringLiteral("select 1")},
        {QStringLiteral(";select"), QString()},
        {QString(), QString()},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(nuvo::TextBefore(c.input, u';'), c.expected) << c.input.toStdString();
}

struct SplitCase {
    QString text;
    QString separator;
    QStringList pieces;
};

TEST(SplitAtSeparator, PiecesKeepTheirLeadingSeparator) {
    // The text is trimmed, then cut before each separator, and each later piece keeps its
    // separator. A separator right after another gives a piece of just "+". A leading separator
    // opens no empty first piece. An empty separator only trims. An empty text gives no pieces.
    const std::vector<SplitCase> cases = {
        {QStringLiteral("A+B++C"),
         QStringLiteral("+"),
         {QStringLiteral("A"), QStringLiteral("+B"), QStringLiteral("+"), QStringLiteral("+C")}},
        {QStringLiteral("HISTORIA+BRASIL"),
         QStringLiteral("+"),
         {QStringLiteral("HISTORIA"), QStringLiteral("+BRASIL")}},
        {QStringLiteral(" ARTE + MUSICA "),
         QStringLiteral("+"),
         {QStringLiteral("ARTE"), QStringLiteral("+ MUSICA")}},
        {QStringLiteral("ARTE"), QStringLiteral("+"), {QStringLiteral("ARTE")}},
        {QStringLiteral("+ARTE"), QStringLiteral("+"), {QStringLiteral("+ARTE")}},
        {QStringLiteral("ARTE+"),
         QStringLiteral("+"),
         {QStringLiteral("ARTE"), QStringLiteral("+")}},
        {QStringLiteral("\\+ARTE"), QStringLiteral("+"), {QStringLiteral("+ARTE")}}, // "\" dropped
        {QStringLiteral("A---B"),
         QStringLiteral("--"),
         {QStringLiteral("A"), QStringLiteral("-"), QStringLiteral("--B")}}, // cuts may overlap
        {QStringLiteral(" A+B "), QString(), {QStringLiteral("A+B")}},
        {QString(), QStringLiteral("+"), {}},
    };
    for (const SplitCase& c : cases) {
        QStringList out;
        EXPECT_EQ(nuvo::SplitAtSeparator(c.text, c.separator, out), c.pieces)
            << c.text.toStdString();
    }
}

TEST(SplitAtSeparator, AppendsToTheCallersList) {
    QStringList out{QStringLiteral("X")};
    // The pieces are appended after what the list already holds, and the same list comes back by
    // reference.
    QStringList& returned = nuvo::SplitAtSeparator(QStringLiteral("A+B"), QStringLiteral("+"), out);
    EXPECT_EQ(&returned, &out);
    EXPECT_EQ(out, QStringList({QStringLiteral("X"), QStringLiteral("A"), QStringLiteral("+B")}));
}

struct CodesCase {
    QString text;
    QByteArray bytes;
};

TEST(DecodeCharCodes, GivesOneBytePerCode) {
    // Each '#' starts a decimal code that becomes one character. Only its low 8 bits count: 283 is
    // 256 + 27 and gives 27, and -1 gives 0xFF. Leading zeros change nothing. Text before the
    // first '#' is ignored.
    const std::vector<CodesCase> cases = {
        {QStringLiteral("#27#69"), QByteArray("\033E")},
        {QStringLiteral("#27#119"), QByteArray("\x1bw")},
        {QStringLiteral("#27#112#0#25#250"), QByteArray("\x1bp\x00\x19\xfa", 5)},
        {QStringLiteral("negrito=#27#69"), QByteArray("\033E")}, // text before '#' ignored
        {QStringLiteral("#283"), QByteArray("\x1b")},            // low 8 bits
        {QStringLiteral("#-1"), QByteArray("\xff")},
        {QStringLiteral("#128#157"), QByteArray("\x80\x9d")},
        {QStringLiteral("#010#027#08"), QByteArray("\x0a\x1b\x08")}, // decimal, never octal
        {QString(), QByteArray()},
        {QStringLiteral("no codes"), QByteArray()},
    };
    for (const CodesCase& c : cases)
        EXPECT_EQ(nuvo::toCp1252(nuvo::DecodeCharCodes(c.text)), c.bytes) << c.text.toStdString();
    // The result is a QString whose Windows-1252 bytes are the codes, so code 128 comes back as
    // '€'.
    EXPECT_EQ(nuvo::DecodeCharCodes(QStringLiteral("#128")), QStringLiteral(u"€"));
}

TEST(DecodeCharCodes, ACodeThatIsNotAWholeNumberThrows) {
    // The error quotes the failing code with its '#': an empty code quotes just "#", and a number
    // too large to read is refused like any other bad code.
    const std::vector<TextCase> cases = {
        {QStringLiteral("#AB"), QStringLiteral("#AB")},
        {QStringLiteral("#27##69"), QStringLiteral("#")},
        {QStringLiteral("#27#"), QStringLiteral("#")},
        {QStringLiteral("#"), QStringLiteral("#")},
        {QStringLiteral("#27#6a"), QStringLiteral("#6a")},
        {QStringLiteral("#2 7"), QStringLiteral("#2 7")},
        {QStringLiteral("#0x1B"), QStringLiteral("#0x1B")},
        {QStringLiteral("#-"), QStringLiteral("#-")},
        {QStringLiteral("#99999999999"), QStringLiteral("#99999999999")},
    };
    for (const TextCase& c : cases) {
        try {
            nuvo::DecodeCharCodes(c.input);
            ADD_FAILURE() << "no error for " << c.input.toStdString();
        } catch (const nuvo::CharCodeError& error) {
            EXPECT_EQ(error.message(),
                      QStringLiteral(u"Código de caractere inválido: \"%1\"").arg(c.expected));
        }
    }
}

TEST(LocalAppDataFolder, IsAnAbsoluteFolderWithoutTrailingSeparator) {
    // The folder must be non-empty, absolute and free of a trailing '/'.
    const QString folder = nuvo::LocalAppDataFolder();
    ASSERT_FALSE(folder.isEmpty());
    EXPECT_TRUE(QDir::isAbsolutePath(folder));
    EXPECT_FALSE(folder.endsWith(u'/'));
}

} // namespace
