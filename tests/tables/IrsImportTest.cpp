#include "tables/jobs/IrsImport.h"
#include "payroll/core/Withholding.h"
#include "platform/paradox/ParadoxTable.h"
#include "tables/store/DetailRowsStore.h"
#include "tables/store/IrsImportStore.h"
#include "tables/ui/IrsTablesImportWindow.h"
#include "tests/support/ColleagueWrite.h"
#include "tests/tables/ParadoxFile.h"
#include "tests/tables/TablesFixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>

#include <limits>

using namespace zz::tables;
using tablestest::TablesSession;
using tablestest::writeParadox;

namespace {

// Tables 1..6 with 10, 12, 14, ... brackets; bracket b of table t is (1000*(b-1), 1000*b],
// with file rates PERC1..PERC6 = t*10 + 1..6 (table 1's first bracket: PERC1 10).
std::vector<QVariantList> officialRecords()
{
    std::vector<QVariantList> rows;
    for (int t = 1; t <= 6; ++t) {
        const int brackets = 8 + 2 * t;
        for (int b = 1; b <= brackets; ++b) {
            QVariantList r{t, b, QStringLiteral("Tabela oficial %1 ção").arg(t), 1000.0 * (b - 1), 1000.0 * b};
            for (int p = 1; p <= 6; ++p)
                r << (t == 1 && b == 1 && p == 1 ? 10.0 : t * 10.0 + p + b / 100.0);
            rows.push_back(r);
        }
    }
    return rows;
}

QStringList dump(zz::Database &db)
{
    QStringList out;
    QSqlQuery m = db.query(QStringLiteral("SELECT CODIGO, DESIGNACAO FROM IRSMAS ORDER BY CODIGO"));
    while (m.next())
        out << QStringLiteral("M%1|%2").arg(m.value(0).toInt()).arg(m.value(1).toString());
    QSqlQuery d = db.query(
        QStringLiteral("SELECT CODIGO, DETAIL, VALOR1, VALOR2, PERC0, PERC5 FROM IRSDET ORDER BY CODIGO, DETAIL"));
    while (d.next())
        out << QStringLiteral("D%1|%2|%3|%4|%5|%6")
                   .arg(d.value(0).toInt())
                   .arg(d.value(1).toInt())
                   .arg(d.value(2).toDouble())
                   .arg(d.value(3).toDouble())
                   .arg(d.value(4).toDouble())
                   .arg(d.value(5).toDouble());
    return out;
}

QList<int> details(zz::Database &db, int code)
{
    QList<int> out;
    QSqlQuery q = db.query(QStringLiteral("SELECT DETAIL FROM IRSDET WHERE CODIGO = ? ORDER BY DETAIL"), {code});
    while (q.next())
        out << q.value(0).toInt();
    return out;
}

// A table's brackets read as the receipt run reads them.
zz::payroll::IrsTable runTable(zz::Database &db, int code)
{
    zz::payroll::IrsTable table;
    QSqlQuery d = db.query(QStringLiteral("SELECT DETAIL, VALOR1, VALOR2, PERC0, PERC1, PERC2, PERC3, PERC4, PERC5 "
                                          "FROM IRSDET WHERE CODIGO = ? ORDER BY CODIGO, DETAIL"),
                           {code});
    while (d.next()) {
        zz::payroll::IrsBracket b;
        b.detail = d.value(0).toInt();
        b.lower = zz::payroll::amountOf(d.value(1).toDouble());
        b.upper = zz::payroll::amountOf(d.value(2).toDouble());
        for (int i = 0; i < 6; ++i)
            b.perc[static_cast<size_t>(i)] = d.value(3 + i).toDouble();
        table.push_back(b);
    }
    return table;
}

QList<int> range(int from, int to)
{
    QList<int> out;
    for (int i = from; i <= to; ++i)
        out << i;
    return out;
}

int word(const QByteArray &b, qsizetype at)
{
    return static_cast<quint8>(b.at(at)) | (static_cast<quint8>(b.at(at + 1)) << 8);
}

void setWord(QByteArray &b, qsizetype at, int value)
{
    b[at] = static_cast<char>(value & 0xff);
    b[at + 1] = static_cast<char>((value >> 8) & 0xff);
}

// Where things are in a Paradox table written by pxlib.
struct Layout
{
    explicit Layout(const QByteArray &b)
        : headerSize(word(b, 2))
        , blockSize(static_cast<quint8>(b.at(5)) * 1024)
        , firstBlock(word(b, 0x0E))
        , fields(static_cast<quint8>(b.at(0x39)) >= 5 ? 0x78 : 0x58)
    {
    }
    qsizetype field(int i) const { return fields + 2 * i; }
    qsizetype block(int n) const { return headerSize + qsizetype(n - 1) * blockSize; }
    int headerSize, blockSize, firstBlock;
    qsizetype fields;
};

// A copy of `from` with bytes changed.
std::function<void(const QString &)> patched(const QString &from,
                                             std::function<void(QByteArray &, const Layout &)> change)
{
    return [from, change](const QString &to) {
        QFile in(from);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        QByteArray b = in.readAll();
        change(b, Layout(b));
        QFile out(to);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(b);
    };
}

void cut(const QString &from, const QString &to, qint64 size)
{
    QFile in(from);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    QFile out(to);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(in.read(size));
}

} // namespace

TEST(IrsImport, OfficialTablesReplacedKeepingUserTables)
{
    TablesSession s;
    zz::Database &db = s.standard();
    db.exec(QStringLiteral("INSERT INTO IRSMAS (CODIGO, DESIGNACAO) VALUES (1, 'Antiga'), (9, 'Do utilizador')"));
    db.exec(QStringLiteral("INSERT INTO IRSDET (CODIGO, DETAIL, VALOR1, VALOR2, PERC0) VALUES (1, 1, 0, 99999, 50), "
                           "(1, 99, 0, 5, 1), (9, 1, 0, 500, 3)"));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("IRS.Db"));
    ASSERT_TRUE(writeParadox(path, tablestest::irsColumns(), officialRecords()));

    const IrsFile file = readIrsFile(path);
    ASSERT_EQ(file.records.size(), 10u + 12 + 14 + 16 + 18 + 20);
    const IrsLoadResult r = loadIrsFile(db, file);
    EXPECT_EQ(r.tables, 6);
    // One counter over the whole file.
    EXPECT_EQ(details(db, 1), range(1, 10));
    EXPECT_EQ(details(db, 2), range(11, 22));
    EXPECT_EQ(details(db, 6), range(71, 90));
    EXPECT_EQ(details(db, 9), QList<int>{1});
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT DESIGNACAO FROM IRSMAS WHERE CODIGO = 9")).toString(),
              QStringLiteral("Do utilizador"));
    // Text decoded from the file; the file's PERC1 is the rate without dependants, PERC6 the last.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT DESIGNACAO FROM IRSMAS WHERE CODIGO = 2")).toString(),
              QStringLiteral("Tabela oficial 2 ção"));
    QSqlQuery q = db.query(
        QStringLiteral("SELECT PERC0, PERC1, PERC4, PERC5, PERC6 FROM IRSDET WHERE CODIGO = 3 AND DETAIL = 24"));
    ASSERT_TRUE(q.next());
    EXPECT_DOUBLE_EQ(q.value(0).toDouble(), 31.02);
    EXPECT_DOUBLE_EQ(q.value(1).toDouble(), 32.02);
    EXPECT_DOUBLE_EQ(q.value(2).toDouble(), 35.02);
    EXPECT_DOUBLE_EQ(q.value(3).toDouble(), 36.02);
    EXPECT_TRUE(q.value(4).isNull());

    // Twice gives the same rows.
    const QStringList once = dump(db);
    loadIrsFile(db, readIrsFile(path));
    EXPECT_EQ(dump(db), once);

    // The engine finds the brackets of table 1 in order: (0, 1000] at 10 % on 800 withholds 80.
    const zz::payroll::IrsTable table = runTable(db, 1);
    const zz::payroll::Amount base = 800 * zz::payroll::kUnit;
    const zz::payroll::IrsBracket *b = zz::payroll::findBracket(table, base);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->detail, 1);
    EXPECT_EQ(zz::payroll::withholdingAmount(base, zz::payroll::bracketRate(*b, 0)), 80 * zz::payroll::kUnit);
}

TEST(IrsImport, UserTableInTheFileReplacesTheStoredOneWhole)
{
    TablesSession s;
    zz::Database &db = s.standard();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("IRS.DB"));
    auto withTable7 = [](int brackets) {
        std::vector<QVariantList> rows = officialRecords();
        for (int b = 1; b <= brackets; ++b)
            rows.push_back({7, b, QStringLiteral("Sete"), 100.0 * b, 100.0 * (b + 1), 1.0, 2.0, 3.0, 4.0, 5.0, 6.0});
        return rows;
    };
    ASSERT_TRUE(writeParadox(path, tablestest::irsColumns(), withTable7(5)));
    loadIrsFile(db, readIrsFile(path));
    EXPECT_EQ(details(db, 7), range(1, 5));
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(writeParadox(path, tablestest::irsColumns(), withTable7(3)));
    loadIrsFile(db, readIrsFile(path));
    EXPECT_EQ(details(db, 7), range(1, 3));
}

// The import of a file with user table 7 and a window's save of its brackets, each put inside the
// other on a second connection: a save that held the table first commits and the import then
// replaces the table whole; one that comes after the import took the table is refused in words
// (PostgreSQL) or waits and writes over the imported one (SQLite). Never a deadlock, never a
// bracket beside the file's.
TEST(IrsImport, ASaveOfAUserTableBesideTheImportGoesFirstOrIsRefused)
{
    TablesSession s;
    zz::Database &db = s.standard();
    auto colleague = s.inst.standard();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("IRS.DB"));
    std::vector<QVariantList> rows = officialRecords();
    for (int b = 1; b <= 3; ++b)
        rows.push_back({7, b, QStringLiteral("Sete"), 100.0 * b, 100.0 * (b + 1), 1.0, 2.0, 3.0, 4.0, 5.0, 6.0});
    ASSERT_TRUE(writeParadox(path, tablestest::irsColumns(), rows));
    const IrsFile file = readIrsFile(path);
    loadIrsFile(db, file);

    DetailLayout layout;
    layout.table = QStringLiteral("IRSDET");
    layout.header = QStringLiteral("IRSMAS");
    layout.headerName = QStringLiteral("A tabela de IRS %1");
    layout.rows = 3;
    DetailColumn bound;
    bound.field = QStringLiteral("VALOR1");
    layout.columns.push_back(bound);
    const auto save = [&layout](zz::Database &d) {
        zz::Transaction t(d);
        writeDetailValues(d, layout, 7, {{7777.0}});
        t.commit();
    };
    const auto firstBound = [&db] {
        return db.scalar(QStringLiteral("SELECT VALOR1 FROM IRSDET WHERE CODIGO = 7 AND DETAIL = 1")).toDouble();
    };
    {
        zz::test::WriteInBetween import(*colleague, db, QStringLiteral("SELECT DETAIL FROM IRSDET WHERE CODIGO = ?"),
                                        [&file](zz::Database &o) { loadIrsFile(o, file); });
        save(db);
        EXPECT_TRUE(import.started());
        EXPECT_EQ(import.refusal(), QString());
    }
    EXPECT_EQ(details(db, 7), range(1, 3));
    EXPECT_EQ(firstBound(), 100.0);
    {
        zz::test::WriteInBetween saving(db, *colleague, QStringLiteral("DELETE FROM IRSDET WHERE CODIGO = ?"), save);
        loadIrsFile(*colleague, file);
        EXPECT_TRUE(saving.started());
        if (zz::test::usePostgres()) {
            EXPECT_TRUE(saving.refusedAsGone()) << saving.refusal().toStdString();
            EXPECT_EQ(saving.refusal(), QStringLiteral("A tabela de IRS 7 já não existe: foi eliminada ou renumerada "
                                                       "por outro utilizador. Nada foi gravado."));
        } else {
            // SQLite: the save waits for the import's commit, then finds the table the import wrote.
            EXPECT_EQ(saving.refusal(), QString());
        }
    }
    EXPECT_EQ(details(db, 7), range(1, 3));
    EXPECT_EQ(firstBound(), zz::test::usePostgres() ? 100.0 : 7777.0);
}

TEST(IrsImport, BadFilesAreRefusedWithNothingChanged)
{
    TablesSession s;
    zz::Database &db = s.standard();
    QTemporaryDir dir;
    const QString good = dir.filePath(QStringLiteral("good.db"));
    // Enough records for several data blocks.
    std::vector<QVariantList> many = officialRecords();
    for (int i = 0; i < 300; ++i)
        many.push_back({8, i, QStringLiteral("Oito"), 1.0 * i, 1.0 * i + 1, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0});
    ASSERT_TRUE(writeParadox(good, tablestest::irsColumns(), many));
    loadIrsFile(db, readIrsFile(good));
    const QStringList before = dump(db);
    const qint64 size = QFileInfo(good).size();
    const zz::ParadoxTable whole = zz::ParadoxTable::read(good);
    ASSERT_GT(size, 2048 * 3) << "the fixture needs several blocks";

    struct Case
    {
        const char *name;
        std::function<void(const QString &)> make;
        const char *cause;
    };
    auto text = [](const QString &p) {
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("CODIGO;DESIGNACAO\n1;Tabela\n");
    };
    auto without = [](const char *column) {
        return [column](const QString &p) {
            std::vector<tablestest::PxColumn> cols;
            for (const auto &c : tablestest::irsColumns())
                if (QLatin1String(c.name) != QLatin1String(column))
                    cols.push_back(c);
            std::vector<QVariantList> rows;
            for (QVariantList r : officialRecords()) {
                if (QLatin1String(column) == QLatin1String("PERC6"))
                    r.removeLast();
                rows.push_back(r);
            }
            ASSERT_TRUE(writeParadox(p, cols, rows));
        };
    };
    auto records = [](std::function<void(std::vector<QVariantList> &)> change, char codeType = pxfShort) {
        return [change, codeType](const QString &p) {
            std::vector<QVariantList> rows = officialRecords();
            change(rows);
            ASSERT_TRUE(writeParadox(p, tablestest::irsColumns(codeType), rows));
        };
    };
    const Case cases[] = {
        {"text file", text, "não é uma tabela Paradox"},
        {"empty file",
         [](const QString &p) {
             QFile f(p);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
         },
         "não é uma tabela Paradox"},
        {"cut at 100 bytes", [&](const QString &p) { cut(good, p, 100); }, ""},
        {"cut inside a data block", [&](const QString &p) { cut(good, p, size / 2 + 100); }, "truncado"},
        {"cut inside its last block", [&](const QString &p) { cut(good, p, size - 200); }, "truncado"},
        {"a header counting more records than its blocks hold",
         [&](const QString &p) {
             ASSERT_TRUE(QFile::copy(good, p));
             QFile f(p);
             ASSERT_TRUE(f.open(QIODevice::ReadWrite));
             f.seek(6); // the header's record count
             f.write(QByteArray::fromHex("ffffff7f"));
         },
         "danificado"},
        // Header, columns and data blocks are checked before the library sees the file.
        {"a number field declared 16 bytes",
         patched(good,
                 [](QByteArray &b, const Layout &l) {
                     b[l.field(3) + 1] = 16;
                     setWord(b, 0, word(b, 0) + 8); // and records long enough for it
                 }),
         "não é uma tabela de IRS válida: a coluna VALOR1 declara 16 bytes"},
        {"records shorter than their columns",
         patched(good, [](QByteArray &b, const Layout &) { setWord(b, 0, word(b, 0) - 1); }), "somam"},
        // A column of a type the reader does not read is named, never read as empty.
        {"a memo column", patched(good, [](QByteArray &b, const Layout &l) { b[l.field(2)] = pxfMemoBLOb; }),
         "não é uma tabela de IRS válida: a coluna DESIGNACAO é do tipo memo, que não se lê"},
        {"a BCD rate column",
         [](const QString &p) {
             std::vector<tablestest::PxColumn> columns = tablestest::irsColumns();
             columns[5] = {"PERC1", pxfBCD, 2};
             std::vector<QVariantList> rows = officialRecords();
             for (QVariantList &row : rows)
                 row[5] = QStringLiteral("12.50");
             ASSERT_TRUE(writeParadox(p, columns, rows));
         },
         "não é uma tabela de IRS válida: a coluna PERC1 é do tipo BCD, que não se lê"},
        {"a data block that leads back to itself",
         patched(good, [](QByteArray &b, const Layout &l) { setWord(b, l.block(l.firstBlock), l.firstBlock); }),
         "ciclo"},
        {"a data block outside the file",
         patched(good, [](QByteArray &b, const Layout &) { setWord(b, 0x0E, 0x7fff); }), "fora do ficheiro"},
        // The reader then decrypts each block with that key and follows links it makes up.
        {"one changed byte of the second header's key",
         patched(good, [](QByteArray &b, const Layout &) { b[0x5E] = static_cast<char>(b.at(0x5E) ^ 0x01); }),
         "danificado"},
        {"a block holding more records than fit",
         patched(good, [](QByteArray &b, const Layout &l) { setWord(b, l.block(l.firstBlock) + 4, 0x7fff); }),
         "registos a mais"},
        {"no PERC6", without("PERC6"), "PERC6"},
        {"no table 4", records([](auto &rows) {
             rows.erase(
                 std::remove_if(rows.begin(), rows.end(), [](const QVariantList &r) { return r[0].toInt() == 4; }),
                 rows.end());
         }),
         "4"},
        {"code 40000", records([](auto &rows) { rows.back()[0] = 40000; }, pxfLong), "40000"},
        {"empty code", records([](auto &rows) { rows[3][0] = QVariant(); }), "CODIGO"},
        {"designation of 31 characters", records([](auto &rows) { rows[2][2] = QString(31, QLatin1Char('x')); }), "30"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString::fromLatin1(c.name).replace(u' ', u'_') + QStringLiteral(".DB"));
        c.make(path);
        QElapsedTimer took;
        took.start();
        try {
            loadIrsFile(db, readIrsFile(path));
            ADD_FAILURE() << "accepted";
        } catch (const zz::Error &e) {
            EXPECT_TRUE(e.message().contains(path)) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.cause))) << e.message().toStdString();
        }
        // Refused by the check, never by the reader's time limit.
        EXPECT_LT(took.elapsed(), zz::ReadLimits().seconds * 1000);
        EXPECT_EQ(dump(db), before);
    }

    // A load the database refuses half way changes nothing either.
    db.exec(QStringLiteral("CREATE UNIQUE INDEX IRSDET_TEST_VALOR1 ON IRSDET (CODIGO, VALOR1)"));
    const QString twice = dir.filePath(QStringLiteral("twice.DB"));
    std::vector<QVariantList> rows = officialRecords();
    rows.push_back(rows.back());
    ASSERT_TRUE(writeParadox(twice, tablestest::irsColumns(), rows));
    EXPECT_THROW(loadIrsFile(db, readIrsFile(twice)), zz::Error);
    EXPECT_EQ(dump(db), before);
}

// A number no rate or bound can be is refused with its table, bracket and column before
// anything is loaded; a bound past the money's range is kept as no bound.
TEST(IrsImport, RatesAndBoundsAreCheckedBeforeAnythingIsLoaded)
{
    TablesSession s;
    zz::Database &db = s.standard();
    QTemporaryDir dir;
    const QString good = dir.filePath(QStringLiteral("good.DB"));
    ASSERT_TRUE(writeParadox(good, tablestest::irsColumns(), officialRecords()));
    loadIrsFile(db, readIrsFile(good));
    const QStringList before = dump(db);

    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // pxlib writes a NaN as what reads back as 1.1e-308; a NaN as Paradox keeps it is put in
    // the file's bytes in place of a marker value.
    const double trueNaN = 4321.0;
    struct Case
    {
        int column; // of the file: 3 VALOR1, 4 VALOR2, 5..10 PERC1..PERC6
        QVariant value;
        const char *why;
        char type = pxfNumber; // the column's type in the file
    };
    const Case cases[] = {
        {3, nan, "coluna VALOR1: o limite não é um número"},
        {4, inf, "coluna VALOR2: o limite é infinito"},
        {4, -inf, "coluna VALOR2: o limite é -infinito"},
        {3, -50, "coluna VALOR1: o limite é negativo: -50"},
        {5, 150, "coluna PERC1: a taxa é 150, fora de 0 a 100"},
        {6, -50, "coluna PERC2: a taxa é -50, fora de 0 a 100"},
        {7, 999999999999999.0, "coluna PERC3: a taxa é 999999999999999, fora de 0 a 100"},
        {8, 1e308, "coluna PERC4: a taxa é 1E+308, fora de 0 a 100"},
        {9, nan, "coluna PERC5: a taxa não é um número"},
        {7, trueNaN, "coluna PERC3: a taxa não é um número"},
        {4, trueNaN, "coluna VALOR2: o limite não é um número"},
        {10, inf, "coluna PERC6: a taxa é infinito, fora de 0 a 100"},
        {10, 100.0001, "coluna PERC6: a taxa é 100,0001, fora de 0 a 100"},
        // A column of text, of dates or of flags reads as no number: each value is named.
        {6, QStringLiteral("abc"), "coluna PERC2: a taxa é \"abc\", não um número", pxfAlpha},
        {5, QStringLiteral("12,5"), "coluna PERC1: a taxa é \"12,5\", não um número", pxfAlpha},
        {4, QStringLiteral("12.5"), "coluna VALOR2: o limite é \"12.5\", não um número", pxfAlpha},
        {3, QStringLiteral("0"), "coluna VALOR1: o limite é \"0\", não um número", pxfAlpha},
        {8, true, "coluna PERC4: a taxa é \"true\", não um número", pxfLogical},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        std::vector<QVariantList> rows = officialRecords();
        std::vector<tablestest::PxColumn> columns = tablestest::irsColumns();
        if (c.type != pxfNumber) {
            // The other records leave the column empty (0).
            columns[static_cast<size_t>(c.column)] = {columns[static_cast<size_t>(c.column)].name, c.type,
                                                      c.type == pxfAlpha ? 20 : 1};
            for (QVariantList &row : rows)
                row[c.column] = QVariant();
        }
        rows[12][c.column] = c.value; // record 13: table 2's third bracket
        const QString path = dir.filePath(QStringLiteral("bad%1.DB").arg(++n));
        ASSERT_TRUE(writeParadox(path, columns, rows));
        if (c.value.typeId() == QMetaType::Double && c.value.toDouble() == trueNaN) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            QByteArray bytes = f.readAll();
            const QByteArray marker = QByteArray::fromHex("c0b0e10000000000"); // 4321.0
            ASSERT_EQ(bytes.count(marker), 1);
            bytes.replace(marker, QByteArray::fromHex("fff8000000000000"));
            f.seek(0);
            f.write(bytes);
        }
        try {
            loadIrsFile(db, readIrsFile(path));
            ADD_FAILURE() << "accepted";
        } catch (const zz::Error &e) {
            EXPECT_EQ(e.message(),
                      QStringLiteral("O ficheiro %1 não foi importado: tabela 2, escalão 3 (registo 13), %2")
                          .arg(path, QString::fromUtf8(c.why)));
        }
        EXPECT_EQ(dump(db), before);
    }

    // The limits themselves are taken. A bound past the money's range is kept as its largest
    // amount: an upper one is no bound for the receipt run, a lower one a bracket nothing reaches.
    std::vector<QVariantList> rows = officialRecords();
    rows[9][4] = 1e308;              // table 1's last bracket
    rows[21][4] = 999999999999999.0; // table 2's last
    rows[20][3] = 1e308;             // table 2's eleventh never applies
    rows[9][5] = 0.0;
    rows[9][10] = 100.0;
    const QString limits = dir.filePath(QStringLiteral("limits.DB"));
    ASSERT_TRUE(writeParadox(limits, tablestest::irsColumns(), rows));
    loadIrsFile(db, readIrsFile(limits));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT VALOR2 FROM IRSDET WHERE CODIGO = 1 AND DETAIL = 10")).toDouble(),
              100000000000.0);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT VALOR2 FROM IRSDET WHERE CODIGO = 2 AND DETAIL = 22")).toDouble(),
              100000000000.0);
    const zz::payroll::Amount most = zz::Money::kMaxAmount;
    const zz::payroll::IrsBracket *last = zz::payroll::findBracket(runTable(db, 1), most);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->detail, 10);
    EXPECT_EQ(zz::payroll::bracketRate(*last, 0), 0.0);
    EXPECT_EQ(zz::payroll::bracketRate(*last, 5), 100.0);
    const zz::payroll::IrsTable two = runTable(db, 2);
    ASSERT_EQ(two.size(), 12u);
    EXPECT_EQ(two[10].lower, most);
    EXPECT_EQ(zz::payroll::findBracket(two, 10500 * zz::payroll::kUnit), nullptr);
    EXPECT_EQ(zz::payroll::findBracket(two, most)->detail, 22);
}

TEST(IrsImport, WindowLoadsTheChosenFileAfterConfirmation)
{
    TablesSession s;
    zz::Database &db = s.standard();
    IrsTablesImportWindow::resetChoice();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Tabelas.dB"));
    ASSERT_TRUE(writeParadox(path, tablestest::irsColumns(), officialRecords()));
    {
        IrsTablesImportWindow w;
        EXPECT_EQ(IrsTablesImportWindow::chosenPath(), IrsTablesImportWindow::defaultPath());
        w.selectFile(dir.filePath(QStringLiteral("missing.DB")));
        EXPECT_TRUE(w.controls().process->isHidden());
        w.selectFile(path);
        EXPECT_FALSE(w.controls().process->isHidden());
        EXPECT_EQ(w.controls().grid->model()->rowCount(), 90);
        s.messages.answers = {false};
        w.importTables();
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM IRSDET")).toInt(), 0);
        w.importTables();
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM IRSDET")).toInt(), 90);
    }
    // The choice stays for the next opening in this program run.
    IrsTablesImportWindow again;
    EXPECT_EQ(again.controls().file->text(), QDir::toNativeSeparators(path));
    IrsTablesImportWindow::resetChoice();
}

TEST(IrsImport, ParadoxReaderIsBoundedByTheReadLimits)
{
    QTemporaryDir dir;
    const QString good = dir.filePath(QStringLiteral("IRS.DB"));
    ASSERT_TRUE(writeParadox(good, tablestest::irsColumns(), officialRecords()));
    const int rows = zz::ParadoxTable::read(good).rowCount();
    EXPECT_EQ(zz::ParadoxTable::read(good, zz::ReadLimits{1 << 20, rows}).rowCount(), rows);

    // A header that claims two thousand million records is refused before anything
    // is set aside for them; files past the record or byte limits are too big.
    const QString claims = dir.filePath(QStringLiteral("claims.DB"));
    ASSERT_TRUE(QFile::copy(good, claims));
    {
        QFile f(claims);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.seek(6); // the record count, little-endian
        f.write(QByteArray::fromHex("ffffff7f"));
    }
    // The count cannot fit the file's blocks: refused as damaged, before any room is made.
    EXPECT_THROW(zz::ParadoxTable::read(claims), zz::Error);
    const std::pair<QString, zz::ReadLimits> refused[] = {
        {good, zz::ReadLimits{1 << 20, rows - 1}},
        {good, zz::ReadLimits{QFileInfo(good).size() - 1, 1000}},
    };
    for (const auto &[path, limits] : refused) {
        try {
            zz::ParadoxTable::read(path, limits);
            ADD_FAILURE() << path.toStdString() << " read past " << limits.bytes << "/" << limits.items;
        } catch (const zz::Error &e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("demasiado grande"))) << e.message().toStdString();
        }
    }
}
