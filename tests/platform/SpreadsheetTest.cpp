/*
 * Checks the writing and reading of spreadsheets through real files in temporary directories. The
 * files come from exportRows and exportAndOpen, from libxlsxwriter directly, from raw bytes given
 * to writeFile, or from makeZip, which packs XML text with kWorkbook and kRels as the frame round
 * the rows passed to sheetXml. Sheet::read then takes the path, and the tests compare cells by row
 * and column, both counted from 1, or catch Error and look at its message. The helpers for memory
 * and processor time belong together: reset the peak, take first readings, read the workbook, then
 * compare with second readings.
 */
#include "platform/Error.h"
#include "platform/Messages.h"
#include "platform/Translations.h"
#include "platform/report/RowSource.h"
#include "platform/spreadsheet/Export.h"
#include "platform/spreadsheet/SheetReader.h"

#include "tests/support/ProgramTexts.h"
#include "tests/support/TestEnv.h"

#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>
#include <xlsxwriter.h>
#include <zip.h>

#include <ctime>
#include <map>

using namespace zz;
using namespace zz::spreadsheet;
using report::VectorRowSource;

namespace {

// Returns one part of the package decompressed, so a test can look at the XML behind the cells. An
// archive that does not open and a part that is not there both give an empty array, which makes a
// later contains() check fail rather than crash.
QByteArray zipPart(const QString &xlsx, const char *name)
{
    int err = 0;
    zip_t *z = zip_open(QFile::encodeName(xlsx).constData(), ZIP_RDONLY, &err);
    if (!z)
        return {};
    QByteArray out;
    if (zip_file_t *f = zip_fopen(z, name, 0)) {
        char buf[4096];
        zip_int64_t n;
        // zip_fread gives 0 at the end of the part and -1 on an error, so either one ends the
        // loop.
        while ((n = zip_fread(f, buf, sizeof buf)) > 0)
            out.append(buf, static_cast<qsizetype>(n));
        zip_fclose(f);
    }
    // Closes the archive without writing anything back, which is enough for one opened read-only.
    zip_discard(z);
    return out;
}

// A package made by hand, to feed the reader what a spreadsheet program might write.
void makeZip(const QString &path, const std::map<std::string, std::string> &parts)
{
    int err = 0;
    // ZIP_TRUNCATE empties an archive already at this path, so loops can build package after
    // package under one file name without parts left from the round before.
    zip_t *z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    // A failed ASSERT returns from this helper only, not from the test that called it, and needs a
    // function returning void.
    ASSERT_TRUE(z);
    for (const auto &[name, text] : parts) {
        // The last argument 0 leaves the text with the caller. libzip reads it only in zip_close,
        // so the strings in parts must live until then; a map written in the call itself does, as
        // it lasts to the end of that statement.
        zip_source_t *src = zip_source_buffer(z, text.data(), text.size(), 0);
        ASSERT_GE(zip_file_add(z, name.c_str(), src, ZIP_FL_OVERWRITE), 0);
    }
    // The parts are compressed and written here, so errors in writing the file show up at this
    // call and not at zip_file_add.
    ASSERT_EQ(zip_close(z), 0);
}

// One sheet, whose r:id rId1 is looked up in kRels to find the part with its cells. Error messages
// in the tests quote the sheet name Movimentos, so a change here has to be made there too.
const std::string kWorkbook =
    R"(<?xml version="1.0" encoding="UTF-8"?><workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets><sheet name="Movimentos" sheetId="1" r:id="rId1"/></sheets></workbook>)";
// Targets are relative to xl/, so rId1 leads to xl/worksheets/data.xml. The strings part is named
// here even for packages built without one; the cases on read boundaries rely on such a package
// still being readable.
const std::string kRels =
    R"(<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/data.xml"/><Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="strings.xml"/></Relationships>)";

std::string sheetXml(const std::string &rows)
{
    return R"(<?xml version="1.0" encoding="UTF-8"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)"
           + rows + "</sheetData></worksheet>";
}

// The file is flushed and closed when f goes out of scope, so it is complete on disk by the time
// the caller reads it.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

// Stands in for the desktop's application for files.
class UrlHandler : public QObject
{
    Q_OBJECT
public:
    // Grows by one entry per call, so a test can check both which file was handed over and that it
    // happened once.
    QList<QUrl> opened;
    // QDesktopServices finds this method by its name at run time, through the meta-object, so it
    // must stay invokable and match the string given to setUrlHandler.
    Q_INVOKABLE void open(const QUrl &url) { opened << url; }
};

TEST(Spreadsheet, ExportedWorkbookReadsBackWithTitlesOnRow3AndDataFromRow5)
{
    QTemporaryDir dir;
    // Seven fields, of which the first export names six: INDICATIVO is left out there and appears
    // only when no columns are given.
    VectorRowSource rows({QStringLiteral("ESTABEL"), QStringLiteral("CODIGO"), QStringLiteral("NOME"),
                          QStringLiteral("INDICATIVO"), QStringLiteral("VENCIMENTO"), QStringLiteral("ADMISSAO"),
                          QStringLiteral("NASCIMENTO")});
    // The two dates take different forms, a QDate and a text with a midnight time, and both must
    // end up as date cells.
    rows.addRow({1, 7, QStringLiteral("Ana Sá"), QStringLiteral("21"), 1040.0, QDate(2024, 3, 5),
                 QStringLiteral("1990-01-31 00:00:00")});
    // The name holds characters that XML must escape, and the empty QVariant stands for a missing
    // date, which has to give an empty cell and not day 0.
    rows.addRow({1, 12, QStringLiteral("Rui <Ló> & Filhos"), QStringLiteral("22"), 1234.56, QVariant(),
                 QStringLiteral("1985-12-01 00:00:00")});

    // Each entry pairs a field with its title. The lower-case codigo must still find the field
    // CODIGO, and its empty title falls back to the name as written here, so the heading reads
    // codigo.
    const QList<ExportColumn> columns = {{QStringLiteral("ESTABEL"), QStringLiteral("Estab.")},
                                         {QStringLiteral("codigo"), QString()},
                                         {QStringLiteral("NOME"), QStringLiteral("Nome")},
                                         {QStringLiteral("VENCIMENTO"), QStringLiteral("Vencimento")},
                                         {QStringLiteral("ADMISSAO"), QStringLiteral("Admissão")},
                                         {QStringLiteral("NASCIMENTO"), QStringLiteral("Nascimento")}};
    const QString path = dir.filePath(QStringLiteral("funcionarios.xlsx"));
    exportRows(path, QStringLiteral("Tabela de Funcionários"), rows, columns);

    const Sheet sheet = Sheet::read(path);
    EXPECT_EQ(sheet.text(1, 1), QStringLiteral("Tabela de Funcionários"));
    // Rows 2 and 4 stay blank round the titles on row 3, across all six exported columns.
    for (int c = 1; c <= 6; ++c) {
        EXPECT_EQ(sheet.text(2, c), QString());
        EXPECT_EQ(sheet.text(4, c), QString());
    }
    EXPECT_EQ(sheet.text(3, 1), QStringLiteral("Estab."));
    EXPECT_EQ(sheet.text(3, 2), QStringLiteral("codigo"));
    EXPECT_EQ(sheet.text(3, 5), QStringLiteral("Admissão"));
    EXPECT_EQ(sheet.text(5, 3), QStringLiteral("Ana Sá"));
    EXPECT_EQ(sheet.text(6, 3), QStringLiteral("Rui <Ló> & Filhos"));
    EXPECT_TRUE(sheet.isNumber(5, 2));
    EXPECT_EQ(sheet.text(6, 2), QStringLiteral("12"));
    EXPECT_EQ(sheet.text(5, 4), QStringLiteral("1040"));
    EXPECT_EQ(sheet.text(6, 4), QStringLiteral("1234.56"));
    // Dates are date cells (serial days), the ISO text of SQLite as well.
    EXPECT_TRUE(sheet.isNumber(5, 5));
    // Days counted from 1899-12-30: 1 January 2024 is 45292, and 64 days later, 5 March, is 45356.
    EXPECT_EQ(sheet.text(5, 5), QStringLiteral("45356"));
    EXPECT_EQ(sheet.text(6, 5), QString());
    EXPECT_EQ(sheet.text(5, 6), QStringLiteral("32904"));
    // Two records starting on row 5 end on row 6; the blank rows above are counted.
    EXPECT_EQ(sheet.rowCount(), 6);
    EXPECT_EQ(sheet.columnCount(), 6);

    const QByteArray xml = zipPart(path, "xl/worksheets/sheet1.xml");
    // The title is merged over the exported columns, here six, so A to F.
    EXPECT_TRUE(xml.contains("<mergeCell ref=\"A1:F1\"/>")) << xml.constData();
    EXPECT_FALSE(xml.contains("autoFilter"));
    EXPECT_TRUE(zipPart(path, "xl/styles.xml").contains("Arial Narrow"));

    // Every field when no columns are named.
    exportRows(path, QStringLiteral("Todos"), rows);
    // The same row source is exported a second time, and its first record is on row 5 again, so
    // exportRows must not depend on a source that has never been read. With every field written,
    // column 4 is INDICATIVO and no longer Vencimento.
    const Sheet all = Sheet::read(path);
    EXPECT_EQ(all.text(3, 4), QStringLiteral("INDICATIVO"));
    EXPECT_EQ(all.text(5, 4), QStringLiteral("21"));
    // An unknown field name is an error, not an empty column.
    EXPECT_THROW(exportRows(path, QStringLiteral("x"), rows, {{QStringLiteral("NADA"), QString()}}), Error);
    EXPECT_TRUE(QFileInfo::exists(path)) << "a failed export leaves the earlier file";
    // The listing includes hidden files, so a temporary file whose name starts with a dot would be
    // counted too.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1) << "no temporary file left";
}

TEST(Spreadsheet, ReadsTheActiveSheetAndInlineStrings)
{
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("dois.xlsx")));
    lxw_workbook_options options = {};
    // In this mode libxlsxwriter writes rows out as it goes, so each sheet's cells must be added
    // in ascending row order, as they are below.
    options.constant_memory = LXW_TRUE; // inline strings
    lxw_workbook *wb = workbook_new_opt(path.constData(), &options);
    lxw_worksheet *first = workbook_add_worksheet(wb, "Primeira");
    lxw_worksheet *second = workbook_add_worksheet(wb, "Segunda");
    // libxlsxwriter counts rows and columns from 0 while Sheet counts from 1: the cell written at
    // 2, 27 is read as text(3, 28), which is AB3.
    worksheet_write_string(first, 0, 0, "errada", nullptr);
    worksheet_write_string(second, 0, 0, "Cabeçalho", nullptr);
    worksheet_write_number(second, 1, 0, 1, nullptr);
    worksheet_write_number(second, 1, 4, 8.5, nullptr);
    // A number this small is easily printed as 1.5e-05; the reader must give plain decimals.
    worksheet_write_number(second, 1, 6, 0.000015, nullptr);
    worksheet_write_string(second, 2, 27, "AB3", nullptr);
    // Makes the second sheet the one to read. Without it the first sheet would be active and the
    // text errada would come back.
    worksheet_activate(second);
    // Writes the file and frees the workbook with its sheets, so wb, first and second must not be
    // used after this.
    ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);

    const Sheet sheet = Sheet::read(QFile::decodeName(path));
    EXPECT_EQ(sheet.name(), QStringLiteral("Segunda"));
    EXPECT_TRUE(zipPart(QFile::decodeName(path), "xl/worksheets/sheet2.xml").contains("inlineStr"));
    EXPECT_EQ(sheet.text(1, 1), QStringLiteral("Cabeçalho"));
    EXPECT_EQ(sheet.text(2, 1), QStringLiteral("1"));
    EXPECT_EQ(sheet.text(2, 5), QStringLiteral("8.5"));
    EXPECT_EQ(sheet.text(2, 7), QStringLiteral("0.000015"));
    EXPECT_EQ(sheet.text(3, 28), QStringLiteral("AB3"));
    // A gap between written cells and a row number below 1 both give an empty string instead of an
    // error.
    EXPECT_EQ(sheet.text(2, 2), QString());
    EXPECT_EQ(sheet.text(0, 1), QString());
}

TEST(Spreadsheet, ReadsSharedRichTextAndCellTypesOfAnyWriter)
{
    QTemporaryDir dir;
    // The upper-case extension must be recognised as a workbook like the lower-case one.
    const QString path = dir.filePath(QStringLiteral("mao.XLSX"));
    // The second string is in two runs that must be joined, Func and .º 1, while the X in rPh is a
    // pronunciation hint and must not become part of the text.
    const std::string strings =
        R"(<?xml version="1.0" encoding="UTF-8"?><sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><si><t>Estab.</t></si><si><r><rPr><b/></rPr><t>Func</t></r><r><t xml:space="preserve">.º 1</t></r><rPh><t>X</t></rPh></si></sst>)";
    // The last row and its cells have no references, so their places follow from order: the row
    // after 2 is 3 and its cells are A3 and B3. C2 has a formula, and the value stored beside it,
    // 3, is what gets read.
    const std::string rows =
        R"(<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c></row>)"
        R"(<row r="2"><c r="A2"><v>1.5</v></c><c r="B2" t="b"><v>1</v></c><c r="C2" t="str"><f>A2*2</f><v>3</v></c><c r="D2" t="e"><v>#DIV/0!</v></c><c r="E2" t="inlineStr"><is><t>em linha</t></is></c></row>)"
        R"(<row><c><v>-3</v></c><c><v>1E3</v></c></row>)";
    makeZip(path, {{"xl/workbook.xml", kWorkbook},
                   {"xl/_rels/workbook.xml.rels", kRels},
                   {"xl/strings.xml", strings},
                   {"xl/worksheets/data.xml", sheetXml(rows)}});
    const Sheet s = Sheet::read(path);
    EXPECT_EQ(s.name(), QStringLiteral("Movimentos"));
    EXPECT_EQ(s.text(1, 1), QStringLiteral("Estab."));
    EXPECT_EQ(s.text(1, 2), QStringLiteral("Func.º 1"));
    EXPECT_EQ(s.text(2, 1), QStringLiteral("1.5"));
    // Booleans come back as the Portuguese word, not as the stored 1.
    EXPECT_EQ(s.text(2, 2), QStringLiteral("VERDADEIRO"));
    EXPECT_EQ(s.text(2, 3), QStringLiteral("3"));
    EXPECT_EQ(s.text(2, 4), QStringLiteral("#DIV/0!"));
    EXPECT_EQ(s.text(2, 5), QStringLiteral("em linha"));
    EXPECT_EQ(s.text(3, 1), QStringLiteral("-3"));
    // The exponent is resolved: 1E3 in the file becomes 1000.
    EXPECT_EQ(s.text(3, 2), QStringLiteral("1000"));
}

TEST(Spreadsheet, DamagedWorkbooksAreClearErrors)
{
    QTemporaryDir dir;
    VectorRowSource rows({QStringLiteral("A")});
    for (int i = 0; i < 200; ++i)
        rows.addRow({QStringLiteral("linha %1").arg(i)});
    const QString good = dir.filePath(QStringLiteral("bom.xlsx"));
    exportRows(good, QStringLiteral("Cabeçalho"), rows);
    QFile f(good);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    f.close();

    // Passes only if Sheet::read throws Error with a message. An exception of another type is not
    // caught here and fails the test.
    auto expectError = [](const QString &path, const char *what) {
        try {
            Sheet::read(path);
            ADD_FAILURE() << what << ": no error";
        } catch (const Error &e) {
            EXPECT_FALSE(e.message().isEmpty()) << what;
        }
    };

    const QString truncated = dir.filePath(QStringLiteral("cortado.xlsx"));
    // A zip archive keeps its directory at the end, so the first half alone has lost the list of
    // its parts.
    writeFile(truncated, bytes.left(bytes.size() / 2));
    try {
        Sheet::read(truncated);
        ADD_FAILURE() << "truncated workbook read";
    } catch (const Error &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("cortado.xlsx"))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("danificado")));
    }

    const QString noise = dir.filePath(QStringLiteral("ruido.xlsx"));
    writeFile(noise, QByteArray("PK\x03\x04 isto não é um zip", 26));
    expectError(noise, "noise");
    expectError(dir.filePath(QStringLiteral("nao-existe.xlsx")), "missing file");
    expectError(dir.filePath(QStringLiteral("antigo.xls")), "old binary format");

    const QString emptyZip = dir.filePath(QStringLiteral("vazio.xlsx"));
    // A sound zip archive, but with no xl/workbook.xml to start from.
    makeZip(emptyZip, {{"outro.txt", "nada"}});
    expectError(emptyZip, "no workbook part");

    const QString badXml = dir.filePath(QStringLiteral("xml.xlsx"));
    // The cell is never closed before its row ends, so the XML parser meets a mismatched tag.
    makeZip(badXml, {{"xl/workbook.xml", kWorkbook},
                     {"xl/_rels/workbook.xml.rels", kRels},
                     {"xl/worksheets/data.xml", sheetXml(R"(<row r="1"><c r="A1"><v>1</v></row>)")}});
    expectError(badXml, "broken XML");

    const QString badIndex = dir.filePath(QStringLiteral("indice.xlsx"));
    // The cell asks for shared string 7 while the package has no strings part at all, so the index
    // must be checked before it is used.
    makeZip(badIndex, {{"xl/workbook.xml", kWorkbook},
                       {"xl/_rels/workbook.xml.rels", kRels},
                       {"xl/worksheets/data.xml", sheetXml(R"(<row r="1"><c r="A1" t="s"><v>7</v></c></row>)")}});
    expectError(badIndex, "shared string out of range");

    const QString badRef = dir.filePath(QStringLiteral("ref.xlsx"));
    // ZZZZ is column 475254, far past XFD, the format's last column at 16384. The reference must
    // be refused rather than turned into a row of that width.
    makeZip(badRef, {{"xl/workbook.xml", kWorkbook},
                     {"xl/_rels/workbook.xml.rels", kRels},
                     {"xl/worksheets/data.xml", sheetXml(R"(<row r="1"><c r="ZZZZ1"><v>1</v></c></row>)")}});
    expectError(badRef, "cell beyond the last column");
}

// Why a workbook's XML is damaged, quoted from Qt in European Portuguese.
TEST(Spreadsheet, ADamagedWorkbooksXmlIsNamedInEuropeanPortuguese)
{
    const zz::test::ProgramTexts programTexts;
    // The text expected below is the European Portuguese one, so the test stops here if that
    // translation is not in place.
    ASSERT_TRUE(programTexts.european);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("etiqueta.xlsx"));
    makeZip(path, {{"xl/workbook.xml", kWorkbook},
                   {"xl/_rels/workbook.xml.rels", kRels},
                   {"xl/worksheets/data.xml", sheetXml(R"(<row r="1"><c r="A1"><v>1</v></row>)")}});
    try {
        Sheet::read(path);
        ADD_FAILURE() << "a broken tag read";
    } catch (const Error &e) {
        // The whole message is compared: the program's own sentence with the file name, then Qt's
        // reason in brackets. A change of wording in either breaks this.
        EXPECT_EQ(e.message().toStdString(), "O ficheiro etiqueta.xlsx não é uma folha de cálculo válida ou está "
                                             "danificado. (Incompatibilidade de etiqueta de início e fim.)");
    }
}

// A character XML forbids, as a spreadsheet's text pasted from elsewhere may carry, is named
// with where it lies; the same character written as the format escapes it is text.
TEST(Spreadsheet, AnInvalidCharacterIsNamedWithItsPlace)
{
    QTemporaryDir dir;
    const std::string strings =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<sst "
        "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">\n<si><t>Estab.</t></si>\n";
    const std::string first = "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>\n";
    struct Case
    {
        const char *what;
        std::string sheet;  // the rows after the first
        std::string shared; // the shared strings after the first
        // Only a part of the expected message, so a case can leave out what others already check.
        const char *message;
    };
    // The message names the place as closely as it can: a cell, worked out by position if it has
    // no reference (second in row 4 is B4), only the sheet between cells, or a shared string by
    // its index from 0, where Estab. is 0 and Nome 1. In the literals, the character after a hex
    // escape must not be a hex digit, or it would be read as part of the escape.
    const Case cases[] = {
        {"an inline string", "<row r=\"2\"><c r=\"B2\" t=\"inlineStr\"><is><t>a\x01z</t></is></c></row>", "</sst>",
         "contém um carácter inválido (U+0001) na folha Movimentos, célula B2 (linha 3 de xl/worksheets/data.xml)"},
        {"a number of a cell without its reference", "<row r=\"4\"><c/><c><v>1\x1f</v></c></row>", "</sst>",
         "(U+001F) na folha Movimentos, célula B4 (linha 3 de"},
        {"a shared string", "", "<si><t>Nome</t></si>\n<si><r><t>a</t></r><r><t>b\x0b</t></r></si></sst>",
         "(U+000B) no texto partilhado 2 (linha 5 de xl/strings.xml)"},
        {"a comment between cells", "<row r=\"2\"><c r=\"A2\"><v>1</v></c><!-- a\x02z --></row>", "</sst>",
         "(U+0002) na folha Movimentos (linha 3 de xl/worksheets/data.xml)"},
        {"a non-character", "<row r=\"2\"><c r=\"C2\" t=\"inlineStr\"><is><t>a\xef\xbf\xbfz</t></is></c></row>",
         "</sst>", "(U+FFFF) na folha Movimentos, célula C2 (linha 3 de"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = dir.filePath(QStringLiteral("controlo.xlsx"));
        makeZip(path, {{"xl/workbook.xml", kWorkbook},
                       {"xl/_rels/workbook.xml.rels", kRels},
                       {"xl/strings.xml", strings + c.shared},
                       {"xl/worksheets/data.xml", sheetXml("\n" + first + c.sheet)}});
        try {
            Sheet::read(path);
            ADD_FAILURE() << "read";
        } catch (const Error &e) {
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("O ficheiro controlo.xlsx contém um carácter inválido")))
                << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.message))) << e.message().toStdString();
        }
    }

    // Written as the format escapes it, the character is text like any other.
    const QString escaped = dir.filePath(QStringLiteral("escapado.xlsx"));
    makeZip(escaped,
            {{"xl/workbook.xml", kWorkbook},
             {"xl/_rels/workbook.xml.rels", kRels},
             {"xl/strings.xml", strings + "<si><t>a_x0001_b</t></si></sst>"},
             {"xl/worksheets/data.xml", sheetXml(first + R"(<row r="2"><c r="A2" t="s"><v>1</v></c></row>)")}});
    // The escape comes back exactly as written; the reader does not turn _x0001_ into the
    // character.
    EXPECT_EQ(Sheet::read(escaped).text(2, 1), QStringLiteral("a_x0001_b"));

    // Wherever the part's reads end, a non-character is found and other text passes whole.
    const std::string head = sheetXml(R"(<row r="1"><c r="A1" t="inlineStr"><is><t>)");
    // The offset in the part where the cell's text begins, since the closing tags follow directly
    // in this sheet without content.
    const size_t at = head.find("</sheetData>");
    struct Text
    {
        const char *what, *bytes;
        bool refused;
    };
    // Three sequences of three bytes each. U+FFFE and U+FFFD differ only in the last byte, so the
    // reader cannot decide before it has all three.
    for (const Text &t : {Text{"U+FFFE", "\xef\xbf\xbe", true}, Text{"U+FFFD", "\xef\xbf\xbd", false},
                          Text{"€", "\xe2\x82\xac", false}}) {
        for (size_t boundary : {4096u, 8192u, 16384u}) {
            // Moves the sequence across the boundary: it starts this many bytes before it, so 1
            // leaves two bytes for the next block, 2 leaves one, and 3 ends exactly at the
            // boundary.
            for (size_t before = 1; before <= 3; ++before) {
                SCOPED_TRACE(testing::Message() << t.what << " " << boundary << " " << before);
                // The padding takes off what precedes the text. For boundary 4096 and before 2,
                // the sequence sits at offsets 4094 to 4096, its last byte being the first of the
                // next block.
                const std::string text = std::string(boundary - before - at, 'x') + t.bytes + "z";
                const QString path = dir.filePath(QStringLiteral("fronteira.xlsx"));
                makeZip(path, {{"xl/workbook.xml", kWorkbook},
                               {"xl/_rels/workbook.xml.rels", kRels},
                               {"xl/worksheets/data.xml", sheetXml(R"(<row r="1"><c r="A1" t="inlineStr"><is><t>)"
                                                                   + text + "</t></is></c></row>")}});
                if (t.refused) {
                    try {
                        Sheet::read(path);
                        ADD_FAILURE() << "read";
                    } catch (const Error &e) {
                        EXPECT_TRUE(e.message().contains(QStringLiteral("(U+FFFE) na folha Movimentos, célula A1")))
                            << e.message().toStdString();
                    }
                } else {
                    // Comparing the whole text shows that no byte is lost or doubled where two
                    // blocks meet.
                    EXPECT_EQ(Sheet::read(path).text(1, 1), QString::fromStdString(text));
                }
            }
        }
    }
}

// Peak resident memory since the last reset, in bytes (Linux).
qint64 peakSinceReset()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // The line looks like "VmHWM: 2048 kB": what follows the colon is trimmed, its first word
    // taken, and 2048 times 1024 gives 2097152 bytes. The result is -1 where there is no such file
    // or line.
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    return -1;
}

// Counts only the calling thread, so work done on another thread would not show in the figure. One
// second and 250000000 nanoseconds give 1250.
qint64 threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

void resetPeak()
{
    // Writing 5 here makes Linux set the peak back to the memory in use now. Without it, the peak
    // from building the package would hide what the read needs.
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

TEST(Spreadsheet, SmallWorkbookOfMillionsOfCellsIsRefusedQuicklyAndCheaply)
{
    QTemporaryDir dir;
    struct Case
    {
        const char *what;
        std::string cell;
        int cells;
    };
    // Cells without references, placed by order alone. The first kind takes 38 bytes a cell, so 3
    // million make 114 MB of XML; the empty cells hold nothing, yet must count towards the limit
    // too.
    const Case cases[] = {
        {"valued cells", R"(<c t="inlineStr"><is><t>x</t></is></c>)", 3'000'000},
        {"empty cells", "<c/>", 6'000'000},
        {"numbers", "<c><v>1</v></c>", 3'000'000},
    };
    for (const Case &c : cases) {
        const QString path = dir.filePath(QStringLiteral("bomba.xlsx"));
        {
            // Lives in a block of its own so that this text, over 100 MB in the first case, is
            // released before memory is measured.
            std::string rows;
            rows.reserve(c.cell.size() * c.cells + 64);
            rows += "<row>";
            for (int i = 0; i < c.cells; ++i)
                rows += c.cell;
            rows += "</row>";
            makeZip(path, {{"xl/workbook.xml", kWorkbook},
                           {"xl/_rels/workbook.xml.rels", kRels},
                           {"xl/worksheets/data.xml", sheetXml(rows)}});
        }
        // Shows that the file itself is small, so its size on disk gives no warning: the refusal
        // has to come from what is unpacked.
        EXPECT_LT(QFileInfo(path).size(), 600 * 1024) << c.what;

        resetPeak();
        // Read right after the reset, this is the level from which the growth during the read is
        // measured.
        const qint64 before = peakSinceReset();
        const qint64 cpuBefore = threadCpuMs();
        try {
            Sheet::read(path);
            ADD_FAILURE() << c.what << ": read whole";
        } catch (const Error &e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("bomba.xlsx"))) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QStringLiteral("demasiado grande"))) << e.message().toStdString();
        }
        // Processor time, not wall time: the machine may be busy with other work.
        EXPECT_LT(threadCpuMs() - cpuBefore, 1000) << c.what;
        // Without a reading from /proc there is nothing to compare with, so only the memory check
        // is skipped.
        if (before > 0) {
            EXPECT_LT(peakSinceReset() - before, 100LL * 1024 * 1024) << c.what;
        }
    }
}

TEST(Spreadsheet, LimitsCountCellsAndDecodedBytesOfEveryFormat)
{
    QTemporaryDir dir;
    VectorRowSource rows({QStringLiteral("A"), QStringLiteral("B")});
    // Fifty records of two fields make the 100 cells on which the limits below are based.
    for (int i = 0; i < 50; ++i)
        rows.addRow({i, QStringLiteral("nome %1").arg(i)});
    const QString xlsx = dir.filePath(QStringLiteral("cem.xlsx"));
    exportRows(xlsx, QStringLiteral("T"), rows); // title, two titles, 100 cells
    const QString csv = dir.filePath(QStringLiteral("cem.csv"));
    QByteArray text;
    for (int i = 0; i < 50; ++i)
        text += QByteArray::number(i) + ";nome " + QByteArray::number(i) + "\r\n";
    writeFile(csv, text);

    // Within the limits every cell is there (in a workbook its sheets, links and formatted blanks count
    // too); past them, refused.
    EXPECT_EQ(Sheet::read(xlsx, ReadLimits{1 << 20, 1000}).text(54, 2), QStringLiteral("nome 49"));
    // A limit is the highest number allowed: exactly 100 cells pass, and 99 is refused below.
    EXPECT_EQ(Sheet::read(csv, ReadLimits{1 << 20, 100}).text(50, 2), QStringLiteral("nome 49"));
    // Two cases run out of items and two out of bytes. The CSV text is 580 bytes long, ten lines
    // of 10 and forty of 12, so its limit of 579 is one byte short.
    for (const auto &[path, limits] :
         {std::pair{xlsx, ReadLimits{1 << 20, 60}}, std::pair{csv, ReadLimits{1 << 20, 99}},
          std::pair{xlsx, ReadLimits{2000, 1000}}, std::pair{csv, ReadLimits{text.size() - 1, 1000}}}) {
        try {
            Sheet::read(path, limits);
            ADD_FAILURE() << path.toStdString() << " read past " << limits.bytes << "/" << limits.items;
        } catch (const Error &e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("demasiado grande"))) << e.message().toStdString();
        }
    }
}

TEST(Spreadsheet, ReadsCsvFiles)
{
    QTemporaryDir dir;
    const QString semi = dir.filePath(QStringLiteral("mov.csv"));
    // Starts with a UTF-8 byte order mark, which must not end up in the first cell. The unquoted
    // 8,5 must stay one field, the doubled quotes become single ones, and the line break inside
    // quotes must not start a new row.
    writeFile(semi, QByteArray("\xEF\xBB\xBF"
                               "Estab;Func;Trans;Dias;Horas;Dias;Valor\r\n"
                               "1;7;100;-3;8,5;;\"1.234,50\"\r\n"
                               "\"2\";\"Nome; com \"\"aspas\"\"\";\"duas\nlinhas\"\r\n"
                               "\r\n"
                               "4;fim\n"));
    const Sheet s = Sheet::read(semi);
    EXPECT_EQ(s.text(1, 7), QStringLiteral("Valor"));
    EXPECT_EQ(s.text(1, 1), QStringLiteral("Estab"));
    EXPECT_EQ(s.text(2, 4), QStringLiteral("-3"));
    EXPECT_EQ(s.text(2, 5), QStringLiteral("8,5"));
    EXPECT_EQ(s.text(2, 6), QString());
    EXPECT_EQ(s.text(2, 7), QStringLiteral("1.234,50"));
    EXPECT_EQ(s.text(3, 1), QStringLiteral("2"));
    EXPECT_EQ(s.text(3, 2), QStringLiteral("Nome; com \"aspas\""));
    EXPECT_EQ(s.text(3, 3), QStringLiteral("duas\nlinhas"));
    // The blank line counts as row 4. The last record is therefore row 5 though it is on the sixth
    // line of the file, because row 3 spans two lines.
    EXPECT_EQ(s.text(4, 1), QString());
    EXPECT_EQ(s.text(5, 2), QStringLiteral("fim"));
    EXPECT_EQ(s.rowCount(), 5);

    const QString comma = dir.filePath(QStringLiteral("virgula.CSV"));
    // The byte E3 followed by an o is not valid UTF-8, so the text has to be read as Windows-1252,
    // where E3 is ã and 80 is €.
    writeFile(comma, QByteArray("a,b,c\nJo\xe3o,\x80 5,\"x;y\"\n")); // Windows-1252
    const Sheet c = Sheet::read(comma);
    EXPECT_EQ(c.text(1, 3), QStringLiteral("c"));
    EXPECT_EQ(c.text(2, 1), QStringLiteral("João"));
    EXPECT_EQ(c.text(2, 2), QStringLiteral("€ 5"));
    EXPECT_EQ(c.text(2, 3), QStringLiteral("x;y"));

    const QString open = dir.filePath(QStringLiteral("aberto.csv"));
    // The quote never closes, so the rest of the file would be taken into one cell; the reader
    // must refuse it instead.
    writeFile(open, QByteArray("1;\"sem fecho\n2;3\n"));
    EXPECT_THROW(Sheet::read(open), Error);
}

TEST(Spreadsheet, OpensTheWorkbookOnlyThroughTheDesktop)
{
    MessageRecorder rec;
    QTemporaryDir home;
    // Sends the export folder into the temporary directory, away from the user's own data. As home
    // is declared first, the directory is still there when this object is destroyed.
    test::ScopedEnv dataHome("XDG_DATA_HOME", QFile::encodeName(home.path()));
    VectorRowSource rows({QStringLiteral("NOME")});
    rows.addRow({QStringLiteral("Ana")});

    // Nothing configured (no desktop in the tests): the user is told where the file is.
    const QString path = exportAndOpen(QStringLiteral("Relação de Transferências / Bancárias"), rows);
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_EQ(QFileInfo(path).dir().path(), exportFolder());
    EXPECT_TRUE(path.startsWith(home.path() + QLatin1Char('/')));
    // The slash in the title would split the path, so it becomes an underscore. The space after
    // the title is checked as well, since more of the name follows it.
    EXPECT_TRUE(QFileInfo(path).fileName().startsWith(QStringLiteral("Relação de Transferências _ Bancárias ")));
    EXPECT_EQ(Sheet::read(path).text(5, 1), QStringLiteral("Ana"));
    ASSERT_EQ(rec.shown.size(), 1);
    EXPECT_TRUE(rec.shown[0].contains(path));

    // With an application for files, it gets the workbook and nothing is said.
    UrlHandler handler;
    // Holds for the whole process, and Qt does not own the handler, so it must be unset before
    // handler goes out of scope.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &handler, "open");
    EXPECT_TRUE(openWithDesktop(path));
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    ASSERT_EQ(handler.opened.size(), 1);
    EXPECT_EQ(handler.opened[0].toLocalFile(), path);
    // Still the one message from the first export: a successful opening adds none.
    EXPECT_EQ(rec.shown.size(), 1);
}

#include "SpreadsheetTest.moc"
