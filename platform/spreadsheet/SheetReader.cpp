#include "platform/spreadsheet/SheetReader.h"

#include "platform/Error.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QXmlStreamReader>

#include <freexl.h>
#include <zip.h>

#include <charconv>
#include <memory>
#include <optional>

namespace zz::spreadsheet {

namespace {

constexpr int kMaxRows = 1048576;
constexpr int kMaxColumns = 16384;
constexpr qint64 kMaxPartSize = 256LL * 1024 * 1024; // a part larger than this is refused

[[noreturn]] void damaged(const QString &path, const QString &detail = QString())
{
    QString msg = QStringLiteral("O ficheiro %1 não é uma folha de cálculo válida ou está danificado.")
                      .arg(QFileInfo(path).fileName());
    if (!detail.isEmpty())
        msg += QLatin1Char(' ') + detail;
    throw Error(msg);
}

struct ZipCloser
{
    void operator()(zip_t *z) const { zip_discard(z); }
};

class Package
{
public:
    explicit Package(const QString &path) : m_path(path)
    {
        if (!QFileInfo(path).isFile())
            throw Error(QStringLiteral("Folha de Cálculo Inexistente: %1").arg(path));
        int err = 0;
        m_zip.reset(zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &err));
        if (!m_zip)
            damaged(path);
    }

    // The part's bytes, or nothing when the package has no such part.
    std::optional<QByteArray> part(const QString &name) const
    {
        zip_stat_t st;
        zip_stat_init(&st);
        const QByteArray n = name.toUtf8();
        if (zip_stat(m_zip.get(), n.constData(), ZIP_FL_NOCASE, &st) != 0)
            return std::nullopt;
        if ((st.valid & ZIP_STAT_SIZE) && st.size > static_cast<zip_uint64_t>(kMaxPartSize))
            damaged(m_path, QStringLiteral("(parte demasiado grande: %1)").arg(name));
        zip_file_t *f = zip_fopen(m_zip.get(), n.constData(), ZIP_FL_NOCASE);
        if (!f)
            damaged(m_path);
        QByteArray data;
        char buf[65536];
        for (;;) {
            const zip_int64_t got = zip_fread(f, buf, sizeof buf);
            if (got < 0) {
                zip_fclose(f);
                damaged(m_path);
            }
            if (got == 0)
                break;
            data.append(buf, static_cast<qsizetype>(got));
            if (data.size() > kMaxPartSize) {
                zip_fclose(f);
                damaged(m_path, QStringLiteral("(parte demasiado grande: %1)").arg(name));
            }
        }
        if (zip_fclose(f) != 0)
            damaged(m_path);
        return data;
    }

    const QString &path() const { return m_path; }

private:
    QString m_path;
    std::unique_ptr<zip_t, ZipCloser> m_zip;
};

void checkXml(const QXmlStreamReader &xml, const QString &path)
{
    if (xml.hasError())
        damaged(path, QStringLiteral("(%1)").arg(xml.errorString()));
}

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
    QStringList parts;
    const QString full = target.startsWith(QLatin1Char('/')) ? target.mid(1) : QStringLiteral("xl/") + target;
    for (const QString &p : full.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (p == QLatin1String(".."))
        {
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
    QString text;
    const QString end = xml.name().toString();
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

bool parseReference(QStringView ref, int &row, int &col)
{
    int i = 0;
    col = 0;
    while (i < ref.size() && ref[i].isLetter()) {
        const char16_t c = ref[i].toUpper().unicode();
        if (c < u'A' || c > u'Z')
            return false;
        col = col * 26 + (c - u'A' + 1);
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

// A number as the file holds it, without an exponent: "1.5E-3" -> "0.0015".
QString numberText(const QString &raw)
{
    if (!raw.contains(QLatin1Char('E')) && !raw.contains(QLatin1Char('e')))
        return raw;
    const QByteArray b = raw.toLatin1();
    double v = 0;
    const auto res = std::from_chars(b.constData(), b.constData() + b.size(), v);
    if (res.ec != std::errc())
        return raw;
    char buf[400];
    const auto out = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    return QString::fromLatin1(buf, static_cast<qsizetype>(out.ptr - buf));
}

// Windows-1252 differs from Latin-1 only in 0x80..0x9F.
QString fromWindows1252(const QByteArray &bytes)
{
    static const char16_t high[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    QString out;
    out.reserve(bytes.size());
    for (char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        out += (b >= 0x80 && b <= 0x9F) ? QChar(high[b - 0x80]) : QChar(b);
    }
    return out;
}

} // namespace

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

Sheet Sheet::read(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("xlsx") || suffix == QLatin1String("xlsm"))
        return readXlsx(path);
    if (suffix == QLatin1String("xls"))
        return readXls(path);
    if (suffix == QLatin1String("csv") || suffix == QLatin1String("txt"))
        return readCsv(path);
    throw Error(QStringLiteral("Formato de folha de cálculo não suportado: %1 (grave-a como .xlsx, .xls ou .csv)")
                    .arg(QFileInfo(path).fileName()));
}

Sheet Sheet::readXlsx(const QString &path)
{
    Package pkg(path);

    // The workbook: its sheets, in tab order, and the active tab.
    const std::optional<QByteArray> workbook = pkg.part(QStringLiteral("xl/workbook.xml"));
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
        QXmlStreamReader xml(*workbook);
        while (!xml.atEnd()) {
            xml.readNext();
            if (!xml.isStartElement())
                continue;
            if (xml.name() == QLatin1String("workbookView")) {
                if (xml.attributes().hasAttribute(QStringLiteral("activeTab")) && activeTab == 0)
                    activeTab = xml.attributes().value(QStringLiteral("activeTab")).toInt();
            } else if (xml.name() == QLatin1String("sheet")) {
                sheets << SheetRef{xml.attributes().value(QStringLiteral("name")).toString(),
                                   relationshipId(xml.attributes())};
            }
        }
        checkXml(xml, path);
    }
    if (sheets.isEmpty())
        damaged(path, QStringLiteral("(o livro não tem folhas)"));
    if (activeTab < 0 || activeTab >= sheets.size())
        activeTab = 0;

    // Where the parts are.
    QHash<QString, QString> targets; // relationship id -> part
    QString sharedStringsPart = QStringLiteral("xl/sharedStrings.xml");
    if (const auto rels = pkg.part(QStringLiteral("xl/_rels/workbook.xml.rels"))) {
        QXmlStreamReader xml(*rels);
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == QLatin1String("Relationship")) {
                const QXmlStreamAttributes a = xml.attributes();
                const QString target = resolvePart(a.value(QStringLiteral("Target")).toString());
                targets.insert(a.value(QStringLiteral("Id")).toString(), target);
                if (a.value(QStringLiteral("Type")).endsWith(QLatin1String("/sharedStrings")))
                    sharedStringsPart = target;
            }
        }
        checkXml(xml, path);
    }
    const SheetRef &active = sheets.at(activeTab);
    const QString sheetPart = targets.value(active.rid, QStringLiteral("xl/worksheets/sheet%1.xml").arg(activeTab + 1));

    QStringList shared;
    if (const auto ss = pkg.part(sharedStringsPart)) {
        QXmlStreamReader xml(*ss);
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == QLatin1String("si"))
                shared << readRichText(xml);
        }
        checkXml(xml, path);
    }

    const std::optional<QByteArray> data = pkg.part(sheetPart);
    if (!data)
        damaged(path, QStringLiteral("(folha %1 em falta)").arg(active.name));

    Sheet sheet;
    sheet.m_name = active.name;
    QXmlStreamReader xml(*data);
    int row = 0;
    int col = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("row")) {
            const QStringView r = xml.attributes().value(QStringLiteral("r"));
            if (r.isEmpty()) {
                ++row;
            } else {
                bool ok = false;
                row = r.toInt(&ok);
                if (!ok || row < 1 || row > kMaxRows)
                    damaged(path, QStringLiteral("(linha %1)").arg(r.toString()));
            }
            col = 0;
        } else if (xml.name() == QLatin1String("c")) {
            const QXmlStreamAttributes a = xml.attributes();
            const QStringView ref = a.value(QStringLiteral("r"));
            if (ref.isEmpty()) {
                ++col;
                if (row < 1 || col > kMaxColumns)
                    damaged(path);
            } else if (!parseReference(ref, row, col)) {
                damaged(path, QStringLiteral("(célula %1)").arg(ref.toString()));
            }
            const QString type = a.value(QStringLiteral("t")).toString();
            QString value;
            QString inlineText;
            bool hasInline = false;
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
            if (type == QLatin1String("s")) {
                bool ok = false;
                const int idx = value.trimmed().toInt(&ok);
                if (!ok || idx < 0 || idx >= shared.size())
                    damaged(path, QStringLiteral("(texto partilhado %1)").arg(value));
                sheet.setCell(row, col, shared.at(idx));
            } else if (type == QLatin1String("inlineStr")) {
                sheet.setCell(row, col, hasInline ? inlineText : value);
            } else if (type == QLatin1String("str") || type == QLatin1String("e")) {
                sheet.setCell(row, col, value);
            } else if (type == QLatin1String("b")) {
                if (!value.isEmpty())
                    sheet.setCell(row, col, value.trimmed() == QLatin1String("1") ? QStringLiteral("VERDADEIRO")
                                                                               : QStringLiteral("FALSO"));
            } else if (hasInline) {
                sheet.setCell(row, col, inlineText);
            } else {
                sheet.setCell(row, col, numberText(value.trimmed()), true);
            }
        }
    }
    checkXml(xml, path);
    return sheet;
}

Sheet Sheet::readXls(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        throw Error(QStringLiteral("Folha de Cálculo Inexistente: %1").arg(path));
    // The same bounds as a workbook part: the library reads the whole file into memory.
    if (info.size() > kMaxPartSize)
        damaged(path, QStringLiteral("(ficheiro demasiado grande)"));
    const void *handle = nullptr;
    struct Closer
    {
        const void *&h;
        ~Closer()
        {
            if (h)
                freexl_close(h);
        }
    } closer{handle};
    if (freexl_open(QFile::encodeName(path).constData(), &handle) != FREEXL_OK || !handle)
        damaged(path);
    unsigned int info_value = 0;
    if (freexl_get_info(handle, FREEXL_BIFF_PASSWORD, &info_value) == FREEXL_OK && info_value == FREEXL_BIFF_OBFUSCATED)
        damaged(path, QStringLiteral("(protegido por palavra-passe)"));
    unsigned int sheets = 0;
    if (freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK || sheets == 0)
        damaged(path, QStringLiteral("(o livro não tem folhas)"));
    if (freexl_select_active_worksheet(handle, 0) != FREEXL_OK)
        damaged(path);
    Sheet sheet;
    const char *name = nullptr;
    if (freexl_get_worksheet_name(handle, 0, &name) == FREEXL_OK && name)
        sheet.m_name = QString::fromUtf8(name);
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_worksheet_dimensions(handle, &rows, &columns) != FREEXL_OK)
        damaged(path);
    if (rows > static_cast<unsigned int>(kMaxRows) || columns > kMaxColumns)
        damaged(path, QStringLiteral("(demasiadas linhas ou colunas)"));
    for (unsigned int r = 0; r < rows; ++r) {
        for (unsigned short c = 0; c < columns; ++c) {
            FreeXL_CellValue cell;
            if (freexl_get_cell_value(handle, r, c, &cell) != FREEXL_OK)
                damaged(path, QStringLiteral("(linha %1)").arg(r + 1));
            const int row = static_cast<int>(r) + 1;
            const int col = c + 1;
            switch (cell.type) {
            case FREEXL_CELL_INT:
                sheet.setCell(row, col, QString::number(cell.value.int_value), true);
                break;
            case FREEXL_CELL_DOUBLE: {
                // As stored, with '.' for decimals and no exponent: what the .xlsx path gives.
                char buf[400];
                const auto out = std::to_chars(buf, buf + sizeof buf, cell.value.double_value, std::chars_format::fixed);
                if (out.ec != std::errc())
                    damaged(path, QStringLiteral("(linha %1)").arg(row));
                sheet.setCell(row, col, QString::fromLatin1(buf, static_cast<qsizetype>(out.ptr - buf)), true);
                break;
            }
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
            case FREEXL_CELL_TIME:
                if (cell.value.text_value)
                    sheet.setCell(row, col, QString::fromUtf8(cell.value.text_value));
                break;
            default:
                break;
            }
        }
    }
    return sheet;
}

Sheet Sheet::readCsv(const QString &path)
{
    QFile file(path);
    if (!QFileInfo(path).isFile())
        throw Error(QStringLiteral("Folha de Cálculo Inexistente: %1").arg(path));
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Não foi possível ler o ficheiro %1").arg(path));
    if (file.size() > kMaxPartSize)
        damaged(path, QStringLiteral("(ficheiro demasiado grande)"));
    QByteArray bytes = file.readAll();
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    QString text;
    {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        text = utf8.decode(bytes);
        if (utf8.hasError())
            text = fromWindows1252(bytes);
    }

    // The separator: ';' (what a Portuguese spreadsheet writes) or ',', by the first line.
    int semicolons = 0;
    int commas = 0;
    bool quoted = false;
    for (QChar c : text) {
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (!quoted && (c == QLatin1Char('\n') || c == QLatin1Char('\r')))
            break;
        else if (!quoted && c == QLatin1Char(';'))
            ++semicolons;
        else if (!quoted && c == QLatin1Char(','))
            ++commas;
    }
    const QChar sep = commas > semicolons ? QLatin1Char(',') : QLatin1Char(';');

    Sheet sheet;
    sheet.m_name = QFileInfo(path).completeBaseName();
    int row = 1;
    int col = 1;
    QString field;
    bool inQuotes = false;
    bool lineHasContent = false;
    const qsizetype n = text.size();
    auto endField = [&] {
        if (col > kMaxColumns)
            damaged(path, QStringLiteral("(demasiadas colunas na linha %1)").arg(row));
        sheet.setCell(row, col, field);
        field.clear();
        ++col;
    };
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (inQuotes) {
            if (c == QLatin1Char('"')) {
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
        if (c == QLatin1Char('"') && field.isEmpty()) {
            inQuotes = true;
            lineHasContent = true;
        } else if (c == sep) {
            endField();
            lineHasContent = true;
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            if (lineHasContent || !field.isEmpty())
                endField();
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
    if (inQuotes)
        damaged(path, QStringLiteral("(aspas sem fecho na linha %1)").arg(row));
    if (lineHasContent || !field.isEmpty())
        endField();
    return sheet;
}

} // namespace zz::spreadsheet
