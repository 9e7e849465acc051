#include "data/key_allocator.h"
#include "support/test_database.h"

using namespace nuvo;
using nuvo::test::DatabaseTest;

class KeyAllocation : public DatabaseTest {};

TEST_F(KeyAllocation, EmptyTableGivesOneThenHighestPlusOne) {
    KeyAllocator keys(*m_db);
    EXPECT_EQ(keys.next("bib_assunto", "CodigoAssunto"), 1);
    m_db->execute("insert into bib_assunto (CodigoAssunto, Descricao) values (41, 'POESIA')");
    EXPECT_EQ(keys.next("bib_assunto", "CodigoAssunto"), 42);
    EXPECT_EQ(keys.next("bib_exemplar", "CodigoExemplar", "CodigoTitulo = :t", {{"t", 3}}), 1);
}

TEST_F(KeyAllocation, CollisionWithAnotherWorkstationIsRetried) {
    KeyAllocator keys(*m_db);
    auto other = openOtherWorkstation();
    bool collided = false;
    const int key = keys.insert("bib_assunto", "CodigoAssunto", [&](int k) {
        if (!collided) {
            // The other desk stores the same key between our read and our insert.
            other->execute("insert into bib_assunto (CodigoAssunto, Descricao) values (:k, 'A')",
                           {{"k", k}});
            collided = true;
        }
        m_db->execute("insert into bib_assunto (CodigoAssunto, Descricao) values (:k, 'B')",
                      {{"k", k}});
    });
    EXPECT_TRUE(collided);
    EXPECT_EQ(key, 2);
    EXPECT_EQ(m_db->scalar("select Descricao from bib_assunto where CodigoAssunto = 2").toString(),
              "B");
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

TEST_F(KeyAllocation, InsideATransactionTheRetryKeepsEarlierWork) {
    KeyAllocator keys(*m_db);
    Transaction t(*m_db);
    m_db->execute("insert into bib_assunto (CodigoAssunto, Descricao) values (1, 'X')");
    bool first = true;
    keys.insert("bib_assunto", "CodigoAssunto", [&](int k) {
        const int used = first ? 1 : k; // first attempt repeats an existing key
        first = false;
        m_db->execute("insert into bib_assunto (CodigoAssunto, Descricao) values (:k, 'Y')",
                      {{"k", used}});
    });
    t.commit();
    EXPECT_EQ(m_db->scalar("select count(*) from bib_assunto").toInt(), 2);
}
