#include "data/key_allocator.h"
#include "support/test_database.h"

using namespace nuvo;
using nuvo::test::backendUnderTest;
using nuvo::test::DatabaseTest;

class KeyAllocation : public DatabaseTest {
protected:
    int addSubject(Database& db, const QString& name) {
        return KeyAllocator(db).insert("bib_assunto", "CodigoAssunto", [&](int k) {
            db.execute("insert into bib_assunto (CodigoAssunto, Descricao) values (:k, :d)",
                       {{"k", k}, {"d", name}});
        });
    }
};

TEST_F(KeyAllocation, EmptyTableGivesOneThenHighestPlusOne) {
    KeyAllocator keys(*m_db);
    EXPECT_EQ(keys.next("bib_assunto", "CodigoAssunto"), 1);
    m_db->execute("insert into bib_assunto (CodigoAssunto, Descricao) values (41, 'POESIA')");
    EXPECT_EQ(keys.next("bib_assunto", "CodigoAssunto"), 42);
    EXPECT_EQ(keys.next("bib_exemplar", "CodigoExemplar", "CodigoTitulo = :t", {{"t", 3}}), 1);
}

// A range of keys of its own starts from its first key and goes on from its own highest one.
TEST_F(KeyAllocation, AnEmptyScopeStartsFromItsFirstKey) {
    KeyAllocator keys(*m_db);
    const auto add = [&](int titulo) {
        return keys.insert(
            "bib_exemplar", "CodigoTombo",
            [&](int k) {
                m_db->execute("insert into bib_exemplar (CodigoTombo, CodigoTitulo, "
                              "CodigoExemplar) values (:k, :t, 1)",
                              {{"k", k}, {"t", titulo}});
            },
            "CodigoTitulo = :t", {{"t", titulo}}, 500);
    };
    EXPECT_EQ(add(1), 500);
    EXPECT_EQ(add(1), 501);
    m_db->execute("insert into bib_exemplar (CodigoTombo, CodigoTitulo, CodigoExemplar) values "
                  "(900, 2, 1)");
    EXPECT_EQ(add(2), 901);
    EXPECT_EQ(keys.next("bib_exemplar", "CodigoTombo", "CodigoTitulo = :t", {{"t", 3}}, 500), 500);
}

// Desks taking turns number their rows one after another, with no gaps, and a key written by
// another program (higher than any drawn so far) moves the numbering on past it.
TEST_F(KeyAllocation, DesksTakingTurnsNumberRowsHighestPlusOne) {
    auto other = openOtherWorkstation();
    EXPECT_EQ(addSubject(*m_db, "A"), 1);
    EXPECT_EQ(addSubject(*other, "B"), 2);
    EXPECT_EQ(addSubject(*m_db, "C"), 3);
    other->execute("insert into bib_assunto (CodigoAssunto, Descricao) values (40, 'IMPORTADO')");
    EXPECT_EQ(addSubject(*m_db, "D"), 41);
    EXPECT_EQ(addSubject(*other, "E"), 42);
    EXPECT_EQ(m_db->scalar("select count(*) from bib_assunto").toInt(), 6);
}

// Between drawing a key and storing the row, nobody else can store that key: the embedded
// database keeps other desks' writes waiting, and on the server a key another program stored
// meanwhile is drawn again.
TEST_F(KeyAllocation, AKeyStoredMeanwhileIsNeverUsedTwice) {
    auto other = openOtherWorkstation();
    int calls = 0;
    QString otherError;
    const int key = KeyAllocator(*m_db).insert("bib_assunto", "CodigoAssunto", [&](int k) {
        if (++calls == 1) {
            if (backendUnderTest() == Backend::SQLite)
                other->execute("pragma busy_timeout = 50");
            other->tryExecute("insert into bib_assunto (CodigoAssunto, Descricao) values (:k, 'A')",
                              {{"k", k}}, &otherError);
        }
        m_db->execute("insert into bib_assunto (CodigoAssunto, Descricao) values (:k, 'B')",
                      {{"k", k}});
    });
    if (backendUnderTest() == Backend::SQLite) {
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(key, 1);
        EXPECT_TRUE(otherError.contains("locked")) << otherError.toStdString();
    } else {
        EXPECT_EQ(calls, 2);
        EXPECT_EQ(key, 2);
        EXPECT_TRUE(otherError.isEmpty()) << otherError.toStdString();
    }
    EXPECT_EQ(
        m_db->scalar("select Descricao from bib_assunto where CodigoAssunto = :k", {{"k", key}})
            .toString(),
        "B");
}

// Keys that keep colliding end in an error of their own, never in the unique-rule error that
// callers read as "already lent" or "already registered".
TEST_F(KeyAllocation, KeysThatKeepCollidingAreNotTakenForAUniqueRule) {
    if (backendUnderTest() == Backend::SQLite)
        GTEST_SKIP() << "other desks cannot write between a draw and its insert here";
    auto other = openOtherWorkstation();
    int calls = 0;
    try {
        KeyAllocator(*m_db).insert("bib_assunto", "CodigoAssunto", [&](int k) {
            ++calls;
            other->execute("insert into bib_assunto (CodigoAssunto, Descricao) values (:k, 'A')",
                           {{"k", k}});
            m_db->execute("insert into bib_assunto (CodigoAssunto, Descricao) values (:k, 'B')",
                          {{"k", k}});
        });
        ADD_FAILURE() << "no error";
    } catch (const DatabaseError& e) {
        EXPECT_FALSE(e.isUniqueViolation());
        EXPECT_TRUE(e.text().contains("bib_assunto.CodigoAssunto")) << e.text().toStdString();
    }
    EXPECT_EQ(calls, KeyAllocator::attempts);
    EXPECT_EQ(m_db->scalar("select count(*) from bib_assunto where Descricao = 'B'").toInt(), 0);
}

TEST_F(KeyAllocation, OtherErrorsAreNotRetried) {
    KeyAllocator keys(*m_db);
    int calls = 0;
    EXPECT_THROW(keys.insert("bib_assunto", "CodigoAssunto",
                             [&](int) {
                                 ++calls;
                                 m_db->execute("insert into nao_existe values (1)");
                             }),
                 DatabaseError);
    EXPECT_EQ(calls, 1);
}

// Another unique rule of the row refuses it at once, with its own error, and the caller's
// transaction keeps what it did before.
TEST_F(KeyAllocation, AnotherUniqueRuleReachesTheCallerAndEarlierWorkStays) {
    Transaction t(*m_db);
    m_db->execute("insert into bib_assunto (CodigoAssunto, Descricao) values (1, 'X')");
    int calls = 0;
    try {
        KeyAllocator(*m_db).insert("bib_assunto", "CodigoAssunto", [&](int k) {
            ++calls;
            m_db->execute("insert into bib_assunto (CodigoAssunto, Descricao) values (:k, 'Y')",
                          {{"k", k}});
            m_db->execute("insert into bib_assunto (CodigoAssunto, Descricao) values (1, 'Z')");
        });
        ADD_FAILURE() << "no error";
    } catch (const DatabaseError& e) {
        EXPECT_TRUE(e.isUniqueViolation());
    }
    EXPECT_EQ(calls, 1);
    t.commit();
    EXPECT_EQ(m_db->scalar("select count(*) from bib_assunto").toInt(), 1);
    EXPECT_EQ(m_db->scalar("select Descricao from bib_assunto").toString(), "X");
}
