#include "data/StoredRow.h"
#include "tests/data/ItensTable.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

using zz::test::Installation;

namespace {

// A colleague's delete of the row, on his own connection, that waits at most a moment.
bool colleagueDeletes(zz::Database &colleague, int codigo)
{
    try {
        zz::Transaction t(colleague);
        colleague.exec(QStringLiteral("DELETE FROM ITENS WHERE CODIGO = ?"), {codigo});
        t.commit();
        return true;
    } catch (const zz::Error &) {
        return false;
    }
}

} // namespace

// The row found is held until the write commits: a colleague's delete waits for it (and, told to
// wait no longer than a moment, is refused); once it has gone the next write is refused in words.
TEST(StoredRow, TheRowFoundIsHeldUntilTheCommitAndAGoneOneIsRefusedByName)
{
    Installation inst;
    auto db = inst.company();
    zz::test::createItens(*db);
    auto colleague = inst.company();
    colleague->exec(zz::test::usePostgres() ? QStringLiteral("SET lock_timeout = 200")
                                            : QStringLiteral("PRAGMA busy_timeout = 200"));
    const QStringList key{QStringLiteral("CODIGO")};
    {
        zz::Transaction t(*db);
        zz::holdStoredRow(*db, QStringLiteral("ITENS"), key, {2}, QStringLiteral("O item 2"));
        EXPECT_FALSE(colleagueDeletes(*colleague, 2));
        db->exec(QStringLiteral("UPDATE ITENS SET NOME = 'Mudado' WHERE CODIGO = 2"));
        t.commit();
    }
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT NOME FROM ITENS WHERE CODIGO = 2")).toString(),
              QStringLiteral("Mudado"));
    ASSERT_TRUE(colleagueDeletes(*colleague, 2));

    zz::Transaction t(*db);
    EXPECT_FALSE(zz::storedRowHeld(*db, QStringLiteral("ITENS"), key, {2}));
    try {
        zz::holdStoredRow(*db, QStringLiteral("ITENS"), key, {2}, QStringLiteral("O item 2"));
        ADD_FAILURE() << "a row that is gone was found";
    } catch (const zz::RowGone &e) {
        EXPECT_EQ(e.message(), QStringLiteral("O item 2 já não existe: foi eliminado ou renumerado por outro "
                                              "utilizador. Nada foi gravado."));
    }
    EXPECT_THROW(zz::execChanging(*db, QStringLiteral("UPDATE ITENS SET NOME = 'X' WHERE CODIGO = 2"), {},
                                  QStringLiteral("O item 2")),
                 zz::RowGone);
    EXPECT_EQ(zz::execChanging(*db, QStringLiteral("UPDATE ITENS SET NOME = 'X' WHERE CODIGO = 3"), {},
                               QStringLiteral("O item 3")),
              1);
}
