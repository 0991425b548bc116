/*
 * Reads one sheet of an .xlsx, .xls or CSV file into a sparse table of cell texts, with a mark on
 * those that were numbers. Sheet::read chooses the reader by the file's suffix, and the readers
 * store cells through setCell while a ReadBudget counts what they consume against the limits. An
 * .xlsx goes through libzip and Qt's XML reader in a fixed order: workbook, relationships, a
 * counting pass over the sheet, shared texts, then the cells, since each step needs what the ones
 * before it found. An .xls is read by libfreexl in a bounded child process, and its result comes
 * back as a byte stream. Content that cannot be read as a sheet ends in an Error that names the
 * file.
 */
#include "platform/spreadsheet/SheetReader.h"

#include "platform/BoundedRun.h"
#include "platform/Error.h"
#include "platform/Format.h"
#include "platform/HeldFiles.h"
#include "platform/ReadLimits.h"
#include "platform/Windows1252.h"

#include <QDataStream>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QXmlStreamReader>

#include <freexl.h>
#include <zip.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <memory>
#include <optional>

namespace zz::spreadsheet {

namespace {

// The size of an .xlsx sheet, whose last column is XFD. The same bounds are applied to .xls and
// CSV files.
constexpr int kMaxRows = 1048576;
constexpr int kMaxColumns = 16384;

// Being noreturn, it lets callers go on without an else after a failed check. The message shows
// the file's name without its folder.
[[noreturn]] void damaged(const QString &path, const QString &detail = QString())
{
    QString msg = QStringLiteral("O ficheiro %1 não é uma folha de cálculo válida ou está danificado.")
                      .arg(QFileInfo(path).fileName());
    if (!detail.isEmpty())
        msg += QLatin1Char(' ') + detail;
    throw Error(msg);
}

// The archive is only read, so it is discarded rather than closed with zip_close, which is the
// call that writes changes back.
struct ZipCloser
{
    void operator()(zip_t *z) const { zip_discard(z); }
};

// One part of the package, decompressed as the XML reader asks for it, its
// bytes taken from the budget: a part that inflates past the limit stops here.
// A character XML forbids (a control character, U+FFFE, U+FFFF) also stops it,
// the bytes before it handed over, so the reader's place is the character's.
class PartDevice : public QIODevice
{
public:
    // Takes over the open zip file and closes it at the end. The budget is only referred to, so it
    // must outlive the device.
    PartDevice(zip_file_t *file, ReadBudget &budget) : m_file(file), m_budget(budget) { open(QIODevice::ReadOnly); }
    ~PartDevice() override
    {
        if (m_file)
            zip_fclose(m_file);
    }
    bool isSequential() const override { return true; }
    // To the XML reader a stopped device merely looks like a document cut short. These flags keep
    // the real reason, and the caller must ask them once reading is over.
    bool overBudget() const { return m_over; }
    bool failed() const { return m_failed; }
    // The forbidden character met (0 for none) and its line in the part, from 1.
    char32_t invalidCharacter() const { return m_invalid; }
    qint64 invalidLine() const { return m_line; }

protected:
    // Returns the bytes handed over, or -1 once a limit, a read failure or a forbidden character
    // has stopped the part. The order matters: held bytes first, then new ones behind them, then
    // the budget, then the scan of both together. Any stop is remembered, so later calls give -1
    // at once.
    qint64 readData(char *data, qint64 maxSize) override
    {
        if (m_over || m_failed || m_invalid || !m_file)
            return -1;
        // The first bytes of U+FFFE or U+FFFF held back from the last read come first.
        const qint64 held = m_held.size();
        // Asks for room for at least three new bytes. A read that fills the room then always has
        // the two bytes after a leading 0xEF, so held bytes are decided on the next full read and
        // not held again.
        if (maxSize <= held + 2)
            return 0;
        std::memcpy(data, m_held.constData(), static_cast<size_t>(held));
        m_held.clear();
        const zip_int64_t got = zip_fread(m_file, data + held, static_cast<zip_uint64_t>(maxSize - held));
        if (got < 0) {
            m_failed = true;
            return -1;
        }
        // The check is made before the bytes are counted, and the whole chunk that would pass the
        // limit is withheld. A part that ends exactly on the limit still passes.
        if (m_budget.bytes() + got > m_budget.limits().bytes) {
            m_over = true; // thrown by the caller, outside the XML reader
            return -1;
        }
        m_budget.takeBytes(got);
        const qint64 total = held + got;
        const auto *b = reinterpret_cast<const unsigned char *>(data);
        // With fewer than two bytes the decision waits for the next read.
        if (m_first && total >= 2) {
            // A part in UTF-16 has a zero byte in most characters: it is left to the XML reader.
            m_first = false;
            // A zero among the first two bytes shows UTF-16 without a byte-order mark, where '<'
            // is 3C 00 or 00 3C. The other two tests are the marks themselves. Scanning such a
            // part byte by byte would take its zeros for control characters.
            m_utf16 = b[0] == 0 || b[1] == 0 || (b[0] == 0xFF && b[1] == 0xFE) || (b[0] == 0xFE && b[1] == 0xFF);
        }
        if (m_utf16)
            return total;
        for (qint64 i = 0; i < total; ++i) {
            const unsigned char c = b[i];
            if (c == '\n') {
                ++m_line;
            } else if (c < 0x20 && c != '\t' && c != '\r') {
                m_invalid = c;
            } else if (c == 0xEF) {
                // Read in full, the part may go on: its next bytes decide.
                if (i + 2 >= total && got == maxSize - held) {
                    m_held = QByteArray(data + i, static_cast<qsizetype>(total - i));
                    return i;
                }
                if (i + 2 < total && b[i + 1] == 0xBF && (b[i + 2] == 0xBE || b[i + 2] == 0xBF))
                    m_invalid = b[i + 2] == 0xBE ? 0xFFFE : 0xFFFF;
            }
            // The bytes before the character go out now, and the next call returns -1. With
            // nothing before it, the stop is immediate.
            if (m_invalid)
                return i > 0 ? i : -1;
        }
        return total;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    zip_file_t *m_file;
    ReadBudget &m_budget;
    bool m_over = false;
    bool m_failed = false;
    bool m_first = true;
    // Settled by the first two bytes and kept for the whole part.
    bool m_utf16 = false;
    char32_t m_invalid = 0;
    // Counted by '\n' alone, so CR LF is one line.
    qint64 m_line = 1;
    // At most two bytes: 0xEF and perhaps the one after it.
    QByteArray m_held;
};

// The .xlsx file as a zip archive. The devices it opens read from the archive, so it must live
// longer than they do.
class Package
{
public:
    explicit Package(const QString &path) : m_path(path)
    {
        // A missing file or a folder gets its own message here, before libzip would report it as a
        // damaged archive.
        if (!QFileInfo(path).isFile())
            throw Error(QStringLiteral("Folha de Cálculo Inexistente: %1").arg(path));
        int err = 0;
        // ZIP_CHECKCONS has libzip run extra consistency checks on the archive and refuse it when
        // they fail.
        m_zip.reset(zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &err));
        if (!m_zip)
            damaged(path);
    }

    bool has(const QString &name) const
    {
        zip_stat_t st;
        zip_stat_init(&st);
        // Case is ignored here and in open() alike, so a part found by one is found by the other.
        return zip_stat(m_zip.get(), name.toUtf8().constData(), ZIP_FL_NOCASE, &st) == 0;
    }

    // The part as a device to read from, or nothing when the package has no such part.
    std::unique_ptr<PartDevice> open(const QString &name, ReadBudget &budget) const
    {
        // Absence is left to the caller to judge: readXlsx refuses a file without its workbook
        // part but goes on without relationships or shared texts. A part that is present but
        // cannot be opened is damage.
        if (!has(name))
            return nullptr;
        zip_file_t *f = zip_fopen(m_zip.get(), name.toUtf8().constData(), ZIP_FL_NOCASE);
        if (!f)
            damaged(m_path);
        return std::make_unique<PartDevice>(f, budget);
    }

    const QString &path() const { return m_path; }

private:
    QString m_path;
    std::unique_ptr<zip_t, ZipCloser> m_zip;
};

// After reading a part: its end was reached whole, or the read is refused. `where` names
// the place the reader stopped at ("na folha Movimentos, célula B2").
void checkXml(const QXmlStreamReader &xml, const PartDevice &part, const ReadBudget &budget, const QString &path,
              const QString &partName, const QString &where)
{
    // The device's own reasons come before the XML error. Each of them cuts the document short,
    // and the reader would then report only an unexpected end.
    if (part.overBudget())
        budget.tooManyBytes();
    if (part.failed())
        damaged(path);
    // The code is shown as at least four hexadecimal digits in capitals: a vertical tab, 0x0B,
    // appears as U+000B.
    if (const char32_t c = part.invalidCharacter())
        throw Error(QStringLiteral("O ficheiro %1 contém um carácter inválido (U+%2) %3 (linha %4 de %5): corrija-o "
                                   "na folha de cálculo e grave-a de novo.")
                        .arg(QFileInfo(path).fileName())
                        .arg(QString::number(static_cast<uint>(c), 16).toUpper().rightJustified(4, QLatin1Char('0')))
                        .arg(where)
                        .arg(part.invalidLine())
                        .arg(partName));
    if (xml.hasError())
        damaged(path, QStringLiteral("(%1)").arg(xml.errorString()));
}

// Finds the r:id attribute that links a sheet to its relationship. The prefix is free in XML, so
// any "id" that has a namespace is taken, while a plain one is passed over. Empty when there is
// none.
QString relationshipId(const QXmlStreamAttributes &attrs)
{
    for (const QXmlStreamAttribute &a : attrs) {
        if (a.name() == QLatin1String("id") && !a.namespaceUri().isEmpty())
            return a.value().toString();
    }
    return QString();
}

// "worksheets/sheet1.xml" relative to xl/, or "/xl/worksheets/sheet1.xml".
QString resolvePart(const QString &target)
{
    // Rebuilds the path step by step: "../media/a.xml" becomes "xl/../media/a.xml" and then
    // "media/a.xml". A ".." with nothing left to remove is dropped, so the result cannot climb
    // above the package root.
    QStringList parts;
    const QString full = target.startsWith(QLatin1Char('/')) ? target.mid(1) : QStringLiteral("xl/") + target;
    for (const QString &p : full.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (p == QLatin1String("..")) {
            if (!parts.isEmpty())
                parts.removeLast();
        } else if (p != QLatin1String(".")) {
            parts << p;
        }
    }
    return parts.join(QLatin1Char('/'));
}

// The text of an <si> or <is> element: its <t> texts, phonetic runs left out.
QString readRichText(QXmlStreamReader &xml)
{
    // The reader must stand on the start of the element and is left on its end. A text split into
    // formatted runs is joined: "Ab" and "c" give "Abc". After an XML error the text so far is
    // returned, so callers must check hasError().
    QString text;
    const QString end = xml.name().toString();
    // While above zero the reader is inside a phonetic run, whose <t> repeats the pronunciation
    // and not the text.
    int phonetic = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == QLatin1String("rPh"))
                ++phonetic;
            else if (xml.name() == QLatin1String("t") && phonetic == 0)
                text += xml.readElementText();
        } else if (xml.isEndElement()) {
            if (xml.name() == QLatin1String("rPh"))
                --phonetic;
            else if (xml.name() == end)
                break;
        }
    }
    return text;
}

// Splits a reference such as "AB12": A gives 1, B gives 1 * 26 + 2 = 28, and the rest is row 12.
// Letters alone, digits alone or a position outside the sheet return false; row and col may have
// been changed by then.
bool parseReference(QStringView ref, int &row, int &col)
{
    int i = 0;
    col = 0;
    while (i < ref.size() && ref[i].isLetter()) {
        const char16_t c = ref[i].toUpper().unicode();
        if (c < u'A' || c > u'Z')
            return false;
        col = col * 26 + (c - u'A' + 1);
        // Tested after each letter, so a long run of letters is refused before col can overflow.
        if (col > kMaxColumns)
            return false;
        ++i;
    }
    if (i == 0 || i == ref.size())
        return false;
    bool ok = false;
    row = ref.mid(i).toInt(&ok);
    return ok && row >= 1 && row <= kMaxRows;
}

// "A" for column 1, "AB" for 28.
QString columnLetters(int col)
{
    QString letters;
    // The letters have no zero, hence the 1 taken off at each step. For 28, 27 % 26 = 1 gives B
    // and 27 / 26 = 1 is left, which gives A.
    for (; col > 0; col = (col - 1) / 26)
        letters.prepend(QChar(u'A' + (col - 1) % 26));
    return letters;
}

// A number as the file holds it, without an exponent: "1.5E-3" -> "0.0015".
QString numberText(const QString &raw)
{
    // Without an exponent the file's own digits are kept, so nothing is rounded by going through a
    // double. An empty text also returns here.
    if (!raw.contains(QLatin1Char('E')) && !raw.contains(QLatin1Char('e')))
        return raw;
    const QByteArray b = raw.toLatin1();
    double v = 0;
    // from_chars takes '.' for the decimals whatever the locale. A number outside the range of a
    // double, such as 1E400, keeps the file's text.
    const auto res = std::from_chars(b.constData(), b.constData() + b.size(), v);
    if (res.ec != std::errc())
        return raw;
    // In fixed notation the longest doubles, those near the bottom of the range, need some 330
    // characters.
    char buf[400];
    const auto out = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    return QString::fromLatin1(buf, static_cast<qsizetype>(out.ptr - buf));
}

} // namespace

// Only cells with text are stored, so an empty cell and an absent one look the same to text(). The
// row and column counts therefore reach the last cell with text, not the last one the file
// mentions. Positions count from 1.
void Sheet::setCell(int row, int column, const QString &text, bool number)
{
    if (text.isEmpty())
        return;
    const quint64 k = key(row, column);
    m_cells.insert(k, text);
    if (number)
        m_numbers.insert(k, true);
    m_rows = std::max(m_rows, row);
    m_columns = std::max(m_columns, column);
}

// A position below 1 or a cell that was not stored gives an empty text, so callers may ask beyond
// the sheet's edges.
QString Sheet::text(int row, int column) const
{
    if (row < 1 || column < 1)
        return QString();
    return m_cells.value(key(row, column));
}

bool Sheet::isNumber(int row, int column) const
{
    if (row < 1 || column < 1)
        return false;
    return m_numbers.contains(key(row, column));
}

Sheet Sheet::read(const QString &path, ReadLimits limits)
{
    refuseHeldFile(path);
    // The suffix alone decides, in any case, and the contents are not looked at: "Mapa.XLSX" is
    // read as a package.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("xlsx") || suffix == QLatin1String("xlsm"))
        return readXlsx(path, limits);
    if (suffix == QLatin1String("xls"))
        return readXls(path, limits);
    if (suffix == QLatin1String("csv") || suffix == QLatin1String("txt"))
        return readCsv(path, limits);
    throw Error(QStringLiteral("Formato de folha de cálculo não suportado: %1 (grave-a como .xlsx, .xls ou .csv)")
                    .arg(QFileInfo(path).fileName()));
}

Sheet Sheet::readXlsx(const QString &path, ReadLimits limits)
{
    Package pkg(path);
    // One budget covers the workbook, the relationships, the counting pass and the shared texts
    // together.
    ReadBudget budget(path, QStringLiteral("células"), limits);

    // The workbook: its sheets, in tab order, and the active tab.
    std::unique_ptr<PartDevice> workbook = pkg.open(QStringLiteral("xl/workbook.xml"), budget);
    if (!workbook)
        damaged(path, QStringLiteral("(sem xl/workbook.xml)"));
    struct SheetRef
    {
        QString name;
        QString rid;
    };
    QList<SheetRef> sheets;
    int activeTab = 0;
    {
        QXmlStreamReader xml(workbook.get());
        while (!xml.atEnd()) {
            xml.readNext();
            if (!xml.isStartElement())
                continue;
            if (xml.name() == QLatin1String("workbookView")) {
                // With several views the first non-zero tab wins. A value that is not a number
                // reads as 0, the first sheet.
                if (xml.attributes().hasAttribute(QStringLiteral("activeTab")) && activeTab == 0)
                    activeTab = xml.attributes().value(QStringLiteral("activeTab")).toInt();
            } else if (xml.name() == QLatin1String("sheet")) {
                budget.takeItems();
                sheets << SheetRef{xml.attributes().value(QStringLiteral("name")).toString(),
                                   relationshipId(xml.attributes())};
            }
        }
        checkXml(xml, *workbook, budget, path, QStringLiteral("xl/workbook.xml"), QStringLiteral("no livro"));
    }
    // The XML reader went out of scope with the block above, so nothing points at the device when
    // it is closed.
    workbook.reset();
    if (sheets.isEmpty())
        damaged(path, QStringLiteral("(o livro não tem folhas)"));
    // A tab number outside the list falls back to the first sheet.
    if (activeTab < 0 || activeTab >= sheets.size())
        activeTab = 0;

    // Where the parts are.
    QHash<QString, QString> targets; // relationship id -> part
    // The customary name, used unless a relationship names another part.
    QString sharedStringsPart = QStringLiteral("xl/sharedStrings.xml");
    if (const auto rels = pkg.open(QStringLiteral("xl/_rels/workbook.xml.rels"), budget)) {
        QXmlStreamReader xml(rels.get());
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == QLatin1String("Relationship")) {
                budget.takeItems();
                const QXmlStreamAttributes a = xml.attributes();
                const QString target = resolvePart(a.value(QStringLiteral("Target")).toString());
                targets.insert(a.value(QStringLiteral("Id")).toString(), target);
                // Only the end of the type is compared, because the address in front of it differs
                // between the strict and transitional forms of the format.
                if (a.value(QStringLiteral("Type")).endsWith(QLatin1String("/sharedStrings")))
                    sharedStringsPart = target;
            }
        }
        checkXml(xml, *rels, budget, path, QStringLiteral("xl/_rels/workbook.xml.rels"),
                 QStringLiteral("na lista das partes do livro"));
    }
    const SheetRef &active = sheets.at(activeTab);
    // Without a matching relationship the customary name is tried: active tab 2, counted from 0,
    // looks for sheet3.xml.
    const QString sheetPart = targets.value(active.rid, QStringLiteral("xl/worksheets/sheet%1.xml").arg(activeTab + 1));
    if (!pkg.has(sheetPart))
        damaged(path, QStringLiteral("(folha %1 em falta)").arg(active.name));

    // A first pass only counts: a sheet past the limits is refused before any
    // cell is held, so a small file of millions of cells costs neither memory
    // nor more than a moment. It scans bytes for cell tags (any prefix) rather
    // than parsing, which is many times quicker; the second pass counts again.
    {
        std::unique_ptr<PartDevice> part = pkg.open(sheetPart, budget);
        char buf[65536];
        // This state and the name collected so far live outside the read loop, so a tag split
        // between two chunks is still counted.
        bool inName = false;
        QByteArray name;
        for (;;) {
            const qint64 got = part->read(buf, sizeof buf);
            if (got <= 0)
                break;
            for (qint64 i = 0; i < got; ++i) {
                const char ch = buf[i];
                if (ch == '<') {
                    inName = true;
                    name.clear();
                } else if (inName) {
                    // Any of these characters ends a tag name. "<c r=" and "<x:c>" count as cells
                    // and "<cols>" does not. In "</c>" the slash ends the name while it is still
                    // empty, so closing tags are not counted.
                    if (ch == ' ' || ch == '>' || ch == '/' || ch == '\t' || ch == '\n' || ch == '\r') {
                        inName = false;
                        if (name == "c" || name.endsWith(":c"))
                            budget.takeItems();
                    } else if (name.size() < 64) {
                        name.append(ch);
                    } else {
                        // A name this long is no cell tag; dropping it keeps the buffer from
                        // growing with the input.
                        inName = false;
                    }
                }
            }
        }
        // read() gives the same answer for the end of the part and for a stop, so the flags are
        // asked. A forbidden character is not reported here: the second pass meets it again and
        // can name the cell.
        if (part->overBudget())
            budget.tooManyBytes();
        if (part->failed())
            damaged(path);
    }
    QStringList shared;
    if (const auto ss = pkg.open(sharedStringsPart, budget)) {
        QXmlStreamReader xml(ss.get());
        // Still true after the loop when reading stopped inside a text, so that the refusal can
        // give its number.
        bool inString = false;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == QLatin1String("si")) {
                budget.takeItems();
                inString = true;
                const QString text = readRichText(xml);
                if (xml.hasError())
                    break;
                // Empty texts are added too. Cells refer to texts by position, and leaving one out
                // would shift all those after it.
                shared << text;
                inString = false;
            }
        }
        // A text is numbered as the cells refer to it, from 0.
        checkXml(xml, *ss, budget, path, sharedStringsPart,
                 inString ? QStringLiteral("no texto partilhado %1").arg(shared.size())
                          : QStringLiteral("nos textos partilhados"));
    }

    // The sheet again, now known to be within the limits; its bytes were counted once.
    ReadBudget again(path, QStringLiteral("células"), limits);
    std::unique_ptr<PartDevice> data = pkg.open(sheetPart, again);
    Sheet sheet;
    sheet.m_name = active.name;
    QXmlStreamReader xml(data.get());
    // The current position, carried from element to element because rows and cells may leave out
    // their "r" attribute.
    int row = 0;
    int col = 0;
    QString cell; // the one being read, for a refusal
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("row")) {
            const QStringView r = xml.attributes().value(QStringLiteral("r"));
            if (r.isEmpty()) {
                // A row without a number follows the one before it: after row 4 comes row 5.
                ++row;
            } else {
                bool ok = false;
                row = r.toInt(&ok);
                if (!ok || row < 1 || row > kMaxRows)
                    damaged(path, QStringLiteral("(linha %1)").arg(r.toString()));
            }
            // The first cell of the row, if it has no reference, then lands in column 1.
            col = 0;
        } else if (xml.name() == QLatin1String("c")) {
            again.takeItems();
            const QXmlStreamAttributes a = xml.attributes();
            const QStringView ref = a.value(QStringLiteral("r"));
            if (ref.isEmpty()) {
                ++col;
                // A cell without a reference needs a row around it; with row still 0 there is
                // none.
                if (row < 1 || col > kMaxColumns)
                    damaged(path);
            } else if (!parseReference(ref, row, col)) {
                // The cell's own reference sets the row as well as the column, and cells without
                // one continue from there.
                damaged(path, QStringLiteral("(célula %1)").arg(ref.toString()));
            }
            cell = columnLetters(col) + QString::number(row);
            const QString type = a.value(QStringLiteral("t")).toString();
            QString value;
            QString inlineText;
            bool hasInline = false;
            // Reads on to the end of the cell and takes only its <v> and <is>. A formula element
            // is passed over, so a formula cell gives the result stored with it.
            while (!xml.atEnd()) {
                xml.readNext();
                if (xml.isStartElement()) {
                    if (xml.name() == QLatin1String("v")) {
                        value = xml.readElementText();
                    } else if (xml.name() == QLatin1String("is")) {
                        inlineText = readRichText(xml);
                        hasInline = true;
                    }
                } else if (xml.isEndElement() && xml.name() == QLatin1String("c")) {
                    break;
                }
            }
            // Leaves with the cell's name still set, so checkXml below can say where the reading
            // stopped.
            if (xml.hasError())
                break;
            if (type == QLatin1String("s")) {
                bool ok = false;
                // The value is a position in the shared texts. An empty, non-numeric or
                // out-of-range one is refused, because no text could be given for it.
                const int idx = value.trimmed().toInt(&ok);
                if (!ok || idx < 0 || idx >= shared.size())
                    damaged(path, QStringLiteral("(texto partilhado %1)").arg(value));
                sheet.setCell(row, col, shared.at(idx));
            } else if (type == QLatin1String("inlineStr")) {
                // Falls back to the <v> value when the cell has no <is>.
                sheet.setCell(row, col, hasInline ? inlineText : value);
            } else if (type == QLatin1String("str") || type == QLatin1String("e")) {
                // The text result of a formula, or an error such as #DIV/0!, is kept as plain
                // text.
                sheet.setCell(row, col, value);
            } else if (type == QLatin1String("b")) {
                // A boolean without a value stays an empty cell instead of reading as FALSO.
                if (!value.isEmpty())
                    sheet.setCell(row, col,
                                  value.trimmed() == QLatin1String("1") ? QStringLiteral("VERDADEIRO")
                                                                        : QStringLiteral("FALSO"));
            } else if (hasInline) {
                sheet.setCell(row, col, inlineText);
            } else {
                // Cell styles are not read, so a date stored as a serial number comes out as that
                // number.
                sheet.setCell(row, col, numberText(value.trimmed()), true);
            }
            // Between cells the name is empty, and a refusal there names only the sheet.
            cell.clear();
        }
    }
    checkXml(xml, *data, again, path, sheetPart,
             cell.isEmpty() ? QStringLiteral("na folha %1").arg(active.name)
                            : QStringLiteral("na folha %1, célula %2").arg(active.name, cell));
    return sheet;
}

Sheet Sheet::readXls(const QString &path, ReadLimits limits)
{
    if (!QFileInfo(path).isFile())
        throw Error(QStringLiteral("Folha de Cálculo Inexistente: %1").arg(path));
    // libfreexl sizes its tables by counts stored in the file, before any limit of ours can
    // run: it works in a child process bounded in memory and time.
    const QByteArray answer =
        runBounded(QStringLiteral("Não foi possível ler a folha de cálculo %1").arg(QFileInfo(path).fileName()), limits,
                   [&path, limits] {
                       // Runs in the child process, so the sheet has to travel back as bytes.
                       const Sheet sheet = readXlsHere(path, limits);
                       QByteArray out;
                       QDataStream s(&out, QIODevice::WriteOnly);
                       s << sheet.m_name << sheet.m_rows << sheet.m_columns << sheet.m_cells << sheet.m_numbers;
                       return out;
                   });
    Sheet sheet;
    QDataStream s(answer);
    // The fields must be read in the order in which they were written above. An answer that ends
    // early leaves a status other than Ok and is refused.
    s >> sheet.m_name >> sheet.m_rows >> sheet.m_columns >> sheet.m_cells >> sheet.m_numbers;
    if (s.status() != QDataStream::Ok)
        damaged(path);
    return sheet;
}

Sheet Sheet::readXlsHere(const QString &path, ReadLimits limits)
{
    // The library reads the whole file into memory: its size is taken first.
    ReadBudget budget(path, QStringLiteral("células"), limits);
    budget.takeFileSize(path);
    const void *handle = nullptr;
    // Refers to the handle variable itself, which is still null here. Whatever freexl_open stores
    // in it later is closed on every way out, exceptions included.
    struct Closer
    {
        const void *&h;
        ~Closer()
        {
            if (h)
                freexl_close(h);
        }
    } closer{handle};
    // A failure where memory ran out is the child's memory limit, not a damaged file: the
    // library does not always say so itself, the allocator's errno does.
    const auto ok = [](auto &&call) {
        // Cleared first, so that an ENOMEM left by some earlier call is not blamed on this one.
        errno = 0;
        const int r = call();
        if (r == FREEXL_INSUFFICIENT_MEMORY || (r != FREEXL_OK && errno == ENOMEM))
            throw std::bad_alloc();
        return r == FREEXL_OK;
    };
    if (!ok([&] { return freexl_open(QFile::encodeName(path).constData(), &handle); }) || !handle)
        damaged(path);
    unsigned int info_value = 0;
    // Only a clear answer that the workbook is password protected refuses it; if the question
    // itself fails, the reading goes on.
    if (freexl_get_info(handle, FREEXL_BIFF_PASSWORD, &info_value) == FREEXL_OK && info_value == FREEXL_BIFF_OBFUSCATED)
        damaged(path, QStringLiteral("(protegido por palavra-passe)"));
    unsigned int sheets = 0;
    if (!ok([&] { return freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &sheets); }) || sheets == 0)
        damaged(path, QStringLiteral("(o livro não tem folhas)"));
    // The first sheet is the one read. It must be selected before the dimensions and cells are
    // asked for, as those calls work on the selected sheet.
    if (!ok([&] { return freexl_select_active_worksheet(handle, 0); }))
        damaged(path);
    Sheet sheet;
    const char *name = nullptr;
    // The name is not essential: without one the sheet is read all the same and its name stays
    // empty.
    if (freexl_get_worksheet_name(handle, 0, &name) == FREEXL_OK && name)
        sheet.m_name = QString::fromUtf8(name);
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (!ok([&] { return freexl_worksheet_dimensions(handle, &rows, &columns); }))
        damaged(path);
    if (rows > static_cast<unsigned int>(kMaxRows) || columns > kMaxColumns)
        damaged(path, QStringLiteral("(demasiadas linhas ou colunas)"));
    // Every cell of the sheet's dimensions is visited: they are taken before the first.
    budget.takeItems(qint64(rows) * columns);
    for (unsigned int r = 0; r < rows; ++r) {
        for (unsigned short c = 0; c < columns; ++c) {
            FreeXL_CellValue cell;
            if (!ok([&] { return freexl_get_cell_value(handle, r, c, &cell); }))
                damaged(path, QStringLiteral("(linha %1)").arg(r + 1));
            // libfreexl counts rows and columns from 0, the sheet from 1.
            const int row = static_cast<int>(r) + 1;
            const int col = c + 1;
            switch (cell.type) {
            case FREEXL_CELL_INT:
                sheet.setCell(row, col, QString::number(cell.value.int_value), true);
                break;
            case FREEXL_CELL_DOUBLE: {
                // As stored, with '.' for decimals and no exponent: what the .xlsx path gives.
                char buf[400];
                const auto out =
                    std::to_chars(buf, buf + sizeof buf, cell.value.double_value, std::chars_format::fixed);
                if (out.ec != std::errc())
                    damaged(path, QStringLiteral("(linha %1)").arg(row));
                sheet.setCell(row, col, QString::fromLatin1(buf, static_cast<qsizetype>(out.ptr - buf)), true);
                break;
            }
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
            // The library hands dates and times over as text, so they are stored without the
            // number mark.
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
            case FREEXL_CELL_TIME:
                if (cell.value.text_value)
                    sheet.setCell(row, col, QString::fromUtf8(cell.value.text_value));
                break;
            // Empty cells are left out, and text() then gives an empty text for them.
            default:
                break;
            }
        }
    }
    return sheet;
}

Sheet Sheet::readCsv(const QString &path, ReadLimits limits)
{
    ReadBudget budget(path, QStringLiteral("células"), limits);
    QFile file(path);
    if (!QFileInfo(path).isFile())
        throw Error(QStringLiteral("Folha de Cálculo Inexistente: %1").arg(path));
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Não foi possível ler o ficheiro %1").arg(path));
    QByteArray bytes = budget.readAll(file);
    // Left in place, the UTF-8 mark would become part of the first field and would keep a quote
    // there from opening it.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    QString text;
    {
        // Stateless makes a sequence cut off at the end of the file an error too. One invalid
        // sequence is enough to have the whole file decoded as Windows-1252: there "São" holds the
        // byte E3 followed by 'o', which is not valid UTF-8.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        text = utf8.decode(bytes);
        if (utf8.hasError())
            text = Windows1252::decode(bytes);
    }

    // The separator: ';' (what a Portuguese spreadsheet writes) or ',', by the first line.
    int semicolons = 0;
    int commas = 0;
    bool quoted = false;
    for (QChar c : text) {
        // Separators and line ends between quotes do not count: Total;"1,5" has one semicolon and
        // no comma.
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (!quoted && (c == QLatin1Char('\n') || c == QLatin1Char('\r')))
            break;
        else if (!quoted && c == QLatin1Char(';'))
            ++semicolons;
        else if (!quoted && c == QLatin1Char(','))
            ++commas;
    }
    // A tie goes to the semicolon, also when the first line has neither sign.
    const QChar sep = commas > semicolons ? QLatin1Char(',') : QLatin1Char(';');

    Sheet sheet;
    sheet.m_name = QFileInfo(path).completeBaseName();
    int row = 1;
    int col = 1;
    QString field;
    bool inQuotes = false;
    // Tells a blank line from one whose last field is merely empty, such as "a;" or a lone pair of
    // quotes.
    bool lineHasContent = false;
    const qsizetype n = text.size();
    // Closes the current field and moves on a column. Empty fields are charged to the budget too,
    // though setCell does not store them, so a file of bare separators also meets the limit.
    auto endField = [&] {
        if (col > kMaxColumns)
            damaged(path, QStringLiteral("(demasiadas colunas na linha %1)").arg(row));
        budget.takeItems();
        sheet.setCell(row, col, field);
        field.clear();
        ++col;
    };
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (inQuotes) {
            if (c == QLatin1Char('"')) {
                // A doubled quote inside quotes stands for one: "a""b" gives a"b. Separators and
                // line ends in here are ordinary text.
                if (i + 1 < n && text.at(i + 1) == QLatin1Char('"')) {
                    field += c;
                    ++i;
                } else {
                    inQuotes = false;
                }
            } else {
                field += c;
            }
            continue;
        }
        // A quote opens a quoted field only while the field is empty; later in the text, as in 5",
        // it is an ordinary character.
        if (c == QLatin1Char('"') && field.isEmpty()) {
            inQuotes = true;
            lineHasContent = true;
        } else if (c == sep) {
            endField();
            // Makes the end of the line close one more field, so "a;" has two, the second empty.
            lineHasContent = true;
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            // CR LF is taken as one line end; a CR or LF alone also ends the line.
            if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            if (lineHasContent || !field.isEmpty())
                endField();
            // A blank line closes no field but still uses up a row, so the rows below it keep
            // their place. Line ends inside quotes do not come here and leave the row unchanged.
            ++row;
            if (row > kMaxRows)
                damaged(path, QStringLiteral("(demasiadas linhas)"));
            col = 1;
            lineHasContent = false;
        } else {
            field += c;
            lineHasContent = true;
        }
    }
    // An unclosed quote takes the rest of the file into one field, so the file is refused. The row
    // has not moved since that quote, so the message gives the row where it opened.
    if (inQuotes)
        damaged(path, QStringLiteral("(aspas sem fecho na linha %1)").arg(row));
    // The last line may lack a line end; its final field is closed here.
    if (lineHasContent || !field.isEmpty())
        endField();
    return sheet;
}

} // namespace zz::spreadsheet
