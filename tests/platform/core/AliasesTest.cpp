/*
 * Checks how alias names become database targets, mostly from text held in memory. parse() takes
 * the text, the folder that relative SQLite paths start from, and the name to quote in errors;
 * target() then looks up one alias, and lineFor() turns a target back into a line. The error tests
 * compare fragments of the Portuguese messages, so rewording those messages means changing the
 * tests too.
 */
#include "platform/Aliases.h"
#include "platform/Error.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using zz::AliasesFile;
using zz::AliasTarget;

TEST(Aliases, ReadsBothBackendsAndTheCredentialsLibrary)
{
    // The spacing around the equals sign, the letter case of names and the blank after a semicolon
    // vary on purpose, as people write them by hand.
    const QString text = QStringLiteral("# comentário\n"
                                        "[aliases]\n"
                                        "QARNGERAL = sqlite:Dados/QARNGERAL.db\n"
                                        "sqssalstandard=sqlite:/var/dados/std.db\n"
                                        "SQSEMP1 = postgres:host=/run/pg; port=5433;dbname=velq;schema=Emp1\n"
                                        "SQSEMP2 = postgres:host=db;dbname=velq\n"
                                        "\n"
                                        "[credentials]\n"
                                        "library = /opt/lib/libvelquarisen.so\n");
    const AliasesFile f = AliasesFile::parse(text, QStringLiteral("/raiz"), QStringLiteral("Aliases.ini"));

    // Lookup ignores case in both directions: this name is upper case in the text, and the one two
    // checks below is lower case there.
    const AliasTarget g = f.target(QStringLiteral("qarngeral"));
    EXPECT_EQ(g.backend, AliasTarget::Backend::SQLite);
    // A relative path is joined to the root folder, while an absolute one, as in the next check,
    // is kept.
    EXPECT_EQ(g.sqliteFile, QStringLiteral("/raiz/Dados/QARNGERAL.db"));
    EXPECT_EQ(f.target(QStringLiteral("SQSSALSTANDARD")).sqliteFile, QStringLiteral("/var/dados/std.db"));

    const AliasTarget e1 = f.target(QStringLiteral("SQSEMP1"));
    EXPECT_EQ(e1.backend, AliasTarget::Backend::Postgres);
    EXPECT_EQ(e1.pg.value(QStringLiteral("host")), QStringLiteral("/run/pg"));
    EXPECT_EQ(e1.pg.value(QStringLiteral("port")), QStringLiteral("5433"));
    // Written as Emp1 and held in lower case.
    EXPECT_EQ(e1.schema, QStringLiteral("emp1"));
    // The schema is taken out of the connection options and kept in its own field, so the options
    // hold only the rest.
    EXPECT_FALSE(e1.pg.contains(QStringLiteral("schema")));
    // Without a schema option, the alias name in lower case stands in for it.
    EXPECT_EQ(f.target(QStringLiteral("SQSEMP2")).schema, QStringLiteral("sqsemp2"));
    EXPECT_EQ(f.credentialsLibrary(), QStringLiteral("/opt/lib/libvelquarisen.so"));

    // What the installer writes reads back the same.
    const AliasesFile again =
        AliasesFile::parse(QStringLiteral("[aliases]\n") + AliasesFile::lineFor(g, QStringLiteral("/raiz"))
                               + QLatin1Char('\n') + AliasesFile::lineFor(e1, QStringLiteral("/raiz")),
                           QStringLiteral("/raiz"), QStringLiteral("x"));
    EXPECT_EQ(again.target(QStringLiteral("QARNGERAL")).sqliteFile, g.sqliteFile);
    // Compares the whole set of options, so one lost or added by lineFor() would show.
    EXPECT_EQ(again.target(QStringLiteral("SQSEMP1")).pg, e1.pg);
    EXPECT_EQ(again.target(QStringLiteral("SQSEMP1")).schema, e1.schema);
}

TEST(Aliases, ErrorsNameTheFileAndLine)
{
    struct Case
    {
        const char *text;
        const char *expected;
    };
    // Each text has one fault. The repeated alias differs only in case, A and a, which shows that
    // duplicates are judged as lookups are. Only the first case pins the line number.
    const Case cases[] = {
        {"[aliases]\nQARNGERAL sqlite:x.db\n", "linha 2"},
        {"QARNGERAL = sqlite:x.db\n", "fora de uma secção"},
        {"[aliases]\nQARNGERAL = mysql:x\n", "tipo de base de dados desconhecido"},
        {"[aliases]\nQARNGERAL = sqlite:\n", "falta o ficheiro"},
        {"[aliases]\nA = sqlite:a.db\na = sqlite:b.db\n", "alias repetido"},
        {"[aliases]\nA = postgres:host\n", "opções de ligação mal formadas"},
        {"[outra]\n", "secção desconhecida"},
        {"[credentials]\npath = x\n", "chave desconhecida"},
    };
    for (const Case &c : cases) {
        try {
            AliasesFile::parse(QString::fromUtf8(c.text), QStringLiteral("/r"), QStringLiteral("Aliases.ini"));
            // Recorded without leaving the loop, so one text wrongly accepted does not hide the
            // cases after it.
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const zz::Error &e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.expected))) << e.what();
            // The name is the third argument of parse(); no file of that name is opened here.
            EXPECT_TRUE(e.message().contains(QStringLiteral("Aliases.ini"))) << e.what();
        }
    }
}

TEST(Aliases, UnknownAliasAndMissingFileAreClearErrors)
{
    const AliasesFile f = AliasesFile::parse(QStringLiteral("[aliases]\nA = sqlite:a.db\n"), QStringLiteral("/r"),
                                             QStringLiteral("Aliases.ini"));
    try {
        f.target(QStringLiteral("SQSEMP9"));
        ADD_FAILURE() << "unknown alias accepted";
    } catch (const zz::Error &e) {
        // The message must name the alias asked for, so the reader knows which entry to add.
        EXPECT_TRUE(e.message().contains(QStringLiteral("SQSEMP9")));
    }
    QTemporaryDir dir;
    try {
        // The folder is new and empty, so the file is certain to be missing.
        AliasesFile::load(dir.filePath(QStringLiteral("nada.ini")));
        ADD_FAILURE() << "missing file accepted";
    } catch (const zz::Error &e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Ficheiro de aliases inexistente")));
    }
}
