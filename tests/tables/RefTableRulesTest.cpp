/*
 * Checks the rules behind the reference table windows: which key is proposed, how a typed key is
 * judged, how coded values turn into words, and which command opens which window. Most checks call
 * the rule functions directly on members looked up by number, and a session is opened only where a
 * dataset or a window needs one. The last test runs a command that blocks in a modal window, so a
 * timer set beforehand has to close it. The command registry is a single shared instance, so the
 * members' commands are removed again after each use.
 */
#include "tables/ui/RefTableRules.h"
#include "shell/core/CommandRegistry.h"
#include "tables/ui/Members.h"
#include "tables/ui/RefTableForm.h"
#include "tables/ui/TablesCommands.h"
#include "tests/tables/TablesFixture.h"

#include <QApplication>
#include <QTimer>

using namespace zz::tables;
using tablestest::TablesSession;

TEST(RefTableRules, KeyProposalIsTheHighestCodePlusOne)
{
    TablesSession s;
    zz::Dataset &ds = zz::DTTABELAS().NACIONAL;
    ds.open();
    EXPECT_EQ(proposeKey(ds), 1); // empty table
    s.standard().exec(
        QStringLiteral("INSERT INTO NACIONAL (CODIGO, DESIGNACAO) VALUES (7, 'A'), (2, 'B'), (32767, 'C')"));
    // The rows went in by SQL and not through the dataset, so it is opened again before the next
    // proposal is asked for.
    ds.open();
    // The proposal is the highest code plus one, here 32767 + 1, and not the first gap, which
    // would be 1. It isn't held to the column's range; that is left to checkKey.
    EXPECT_EQ(proposeKey(ds), 32768);
    // The proposal beyond what the column holds is refused when the key is left, naming the range.
    const KeyCheck c = checkKey(refTableMember(QStringLiteral("022")), QString::number(proposeKey(ds)));
    EXPECT_EQ(c.result, KeyCheck::OutOfRange);
    EXPECT_EQ(c.message, QStringLiteral("'32768' não é um valor válido: o intervalo permitido é de 1 até 32767"));
    // The result is a zero-based row position. Code 7 was inserted first but is found at 1, after
    // code 2, so the dataset isn't in insertion order. A missing code gives -1.
    EXPECT_EQ(findCode(ds, 7), 1);
    EXPECT_EQ(findCode(ds, 8), -1);
}

TEST(RefTableRules, KeyChecksFollowEachMembersKey)
{
    // The expected code is filled in for refused keys too, as long as the text could be read as a
    // key of that member; it stays invalid for empty text and for text that isn't a number.
    struct Case
    {
        const char *member;
        QString text;
        KeyCheck::Result result;
        QVariant code;
    };
    const Case cases[] = {
        {"022", "", KeyCheck::Empty, QVariant()},
        {"022", "   ", KeyCheck::Empty, QVariant()},
        {"022", "1", KeyCheck::Ok, 1},
        {"022", "32767", KeyCheck::Ok, 32767},
        {"022", "32768", KeyCheck::OutOfRange, 32768}, // a 16-bit key
        {"005", "32768", KeyCheck::OutOfRange, 32768},
        {"006", "0", KeyCheck::OutOfRange, 0},
        {"003", "99999", KeyCheck::Ok, 99999},
        {"003", "100000", KeyCheck::OutOfRange, 100000},
        {"008", "999999", KeyCheck::Ok, 999999},
        {"009", "1000000", KeyCheck::OutOfRange, 1000000},
        {"002", "-4", KeyCheck::OutOfRange, -4},
        {"002", "12a", KeyCheck::NotNumber, QVariant()},
        {"001", "4700-123", KeyCheck::Ok, QStringLiteral("4700-123")},
        {"001", "4700-1234", KeyCheck::OutOfRange, QStringLiteral("4700-1234")},
    };
    // The limits differ by member: 022 ends at 32767 while 003 goes up to 99999. Member 001 has a
    // text key, where the eight characters of 4700-123 pass and the nine of 4700-1234 are out of
    // range.
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.member) + " '" + c.text.toStdString() + "'");
        const KeyCheck k = checkKey(refTableMember(QString::fromLatin1(c.member)), c.text);
        EXPECT_EQ(k.result, c.result);
        // Codes are compared as text, so the int in the table matches whatever numeric type
        // checkKey returns.
        if (c.code.isValid()) {
            EXPECT_EQ(k.code.toString(), c.code.toString());
        } else {
            EXPECT_TRUE(k.code.isNull());
        }
        // The text key 4700-1234 converts to 0 here, so it falls to the next branch and its
        // general message.
        if (c.result == KeyCheck::OutOfRange && c.code.toLongLong() == 32768) {
            // Beyond the 16-bit column, within the window's 1..99999: the real range is named.
            EXPECT_EQ(k.message,
                      QStringLiteral("'32768' não é um valor válido: o intervalo permitido é de 1 até 32767"));
        } else if (c.result == KeyCheck::OutOfRange) {
            EXPECT_EQ(k.message, kMsgCodigoInvalido);
        } else if (c.result == KeyCheck::Empty) {
            EXPECT_TRUE(k.message.isEmpty());
        } else if (c.result == KeyCheck::NotNumber) {
            EXPECT_EQ(k.message, QStringLiteral("'12a' não é um número inteiro válido"));
        }
    }
}

TEST(RefTableRules, MemberWordsAndChecks)
{
    EXPECT_EQ(activityWords(QStringLiteral("S")), QStringLiteral("Sim"));
    EXPECT_EQ(activityWords(QStringLiteral("N")), QStringLiteral("Não"));
    EXPECT_EQ(activityWords(QStringLiteral("D")), QStringLiteral("Demitido"));
    // An unknown code and a null value both give an empty text, not an error.
    EXPECT_EQ(activityWords(QStringLiteral("X")), QString());
    EXPECT_EQ(activityWords(QVariant()), QString());
    EXPECT_EQ(tipoQuotaWords(QStringLiteral("1")), QStringLiteral("Valor Fixo"));
    EXPECT_EQ(tipoQuotaWords(QStringLiteral("2")), QStringLiteral("% Valor Bruto"));
    EXPECT_EQ(tipoQuotaWords(QStringLiteral("3")), QStringLiteral("% valor Líquido"));
    EXPECT_EQ(tipoQuotaWords(QStringLiteral("4")), QString());
    // Code 3 has words of its own in tipoQuotaWords and still isn't accepted here: only 1 and 2
    // are valid entries.
    for (const char *t : {"1", "2"})
        EXPECT_TRUE(validTipoQuota(QString::fromLatin1(t)));
    for (const char *t : {"3", "0", "", " "})
        EXPECT_FALSE(validTipoQuota(QString::fromLatin1(t))) << t;
    // The limit has to be above zero: 0.01 passes, while 0, a negative value and null are refused.
    EXPECT_TRUE(validLimMax(4888.92));
    EXPECT_TRUE(validLimMax(0.01));
    for (const QVariant &v : {QVariant(), QVariant(0.0), QVariant(-1.0)})
        EXPECT_FALSE(validLimMax(v)) << v.toString().toStdString();
}

TEST(RefTableRules, ThirteenMembersEachWithItsCommand)
{
    QStringList commands;
    for (const RefTableMember &m : refTableMembers())
        commands << m.command;
    // The lists are compared in sequence, so a change in the order of refTableMembers fails here
    // as much as a missing member does.
    EXPECT_EQ(commands, (QStringList{"TAB001", "TAB002", "TAB003", "TAB004", "TAB005", "TAB006", "TAB007", "TAB008",
                                     "TAB009", "TAB010", "TAB011", "TAB012", "TAB022"}));
    zz::registerTablesCommands();
    for (const QString &c : commands)
        EXPECT_TRUE(zz::CommandRegistry::instance().has(c)) << c.toStdString();
    // TAB000 is registered by the same call although it belongs to no member, so it is checked and
    // removed by name.
    EXPECT_TRUE(zz::CommandRegistry::instance().has(QStringLiteral("TAB000")));
    for (const QString &c : commands)
        zz::CommandRegistry::instance().remove(c);
    zz::CommandRegistry::instance().remove(QStringLiteral("TAB000"));
    // One lookup accepts several spellings of a member: the bare number, the command and a longer
    // name ending in the number. A number without a member throws, so callers never get a default
    // member back.
    EXPECT_EQ(refTableMember(QStringLiteral("TAB011")).caption, QStringLiteral("Caixas de Previdência"));
    EXPECT_EQ(refTableMember(QStringLiteral("TSALF012")).program, QStringLiteral("Sindicatos"));
    EXPECT_THROW(refTableMember(QStringLiteral("013")), zz::Error);
}

TEST(RefTableCommands, TheMenuCommandShowsTheWindowModallyAndFreesItsForms)
{
    TablesSession s;
    zz::registerTablesCommands();
    QString seen;
    // The timer is set before the command runs, because run() doesn't return until the modal
    // window closes; the timer then fires inside that window's event loop. Any other modal window
    // is closed as well, so a wrong window makes the test fail instead of hang.
    QTimer::singleShot(0, [&] {
        QWidget *w = QApplication::activeModalWidget();
        if (auto *f = qobject_cast<RefTableForm *>(w)) {
            seen = f->windowTitle();
            f->close();
        } else if (w) {
            w->close();
        }
    });
    QWidget owner;
    EXPECT_TRUE(zz::CommandRegistry::instance().run(QStringLiteral("TAB011"), &owner));
    EXPECT_EQ(seen, QStringLiteral("Caixas de Previdência"));
    // No form may remain under the owner once the command returns, or each opening would leave one
    // more until the owner goes.
    EXPECT_EQ(owner.findChildren<RefTableForm *>().size(), 0);
    // The activation count is kept per member and outside the form, so it has to be back at zero
    // when the form is gone.
    EXPECT_EQ(memberState(refTableMember(QStringLiteral("011"))).activations, 0);
    for (const RefTableMember &m : refTableMembers())
        zz::CommandRegistry::instance().remove(m.command);
}
