/*
 * Builds fixed-width records in memory and writes them out as lines through a save file. The field
 * calls of FixedRecord are chained in layout order: they write at m_pos and move it on, or throw
 * through refuse. FixedWidthFile takes the finished bytes, gathers them in m_buffer and passes
 * them on in blocks. A caller writes the records, may call sync(), and ends with commit(), without
 * which the target stays untouched.
 */
#include "platform/FixedWidthFile.h"

#include "platform/Error.h"
#include "platform/Money.h"
#include "platform/OutputFile.h"
#include "platform/SystemError.h"
#include "platform/Windows1252.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <unistd.h>

namespace zz {

// The bytes start uninitialised. That holds because bytes() refuses to hand them over until m_pos
// has covered the whole length. A negative length allocates nothing.
FixedRecord::FixedRecord(const QString &type, int length, const QString &row)
    : m_type(type)
    , m_row(row)
    , m_length(length)
    , m_bytes(std::max(length, 0), Qt::Uninitialized)
{
}

// The function is kept for the record's lifetime and called from refuse, so whatever it captures
// by reference must live as long as the record.
FixedRecord::FixedRecord(const QString &type, int length, std::function<QString()> row)
    : m_type(type)
    , m_rowOf(std::move(row))
    , m_length(length)
    , m_bytes(std::max(length, 0), Qt::Uninitialized)
{
}

// Type "R2", row "Caixa 5" and field "Nome" give "Registo R2 (Caixa 5), campo Nome: " and the
// reason. A null field drops the field part, as for constants, blanks and the final length check.
// It does not return, so the code after a call to it can rely on the condition tested.
void FixedRecord::refuse(const char *field, const QString &reason) const
{
    QString where = QStringLiteral("Registo %1").arg(m_type);
    const QString row = m_rowOf ? m_rowOf() : m_row;
    if (!row.isEmpty())
        where += QStringLiteral(" (%1)").arg(row);
    if (field)
        where += QStringLiteral(", campo %1").arg(QString::fromUtf8(field));
    throw Error(where + QStringLiteral(": ") + reason);
}

void FixedRecord::append(const char *field, QStringView value, qsizetype leftFill, qsizetype rightFill, char fill)
{
    // Encoded straight onto the record, whose bytes are allocated once: a file of many thousand
    // records builds each field once. A refused field leaves the record as it was.
    const qsizetype left = std::max<qsizetype>(leftFill, 0);
    const qsizetype right = std::max<qsizetype>(rightFill, 0);
    // An overrun is not refused yet: the loop still runs, without writing, so that a character the
    // encoding lacks is reported ahead of the length.
    const bool fits = m_pos + left + value.size() + right <= m_length;
    char *out = fits ? m_bytes.data() + m_pos : nullptr;
    if (out)
        out = std::fill_n(out, left, fill);
    for (qsizetype i = 0; i < value.size(); ++i) {
        const char16_t u = value.at(i).unicode();
        char b = static_cast<char>(u);
        // Below 0x80 the Windows-1252 byte equals the character's code, so the encoder is needed
        // only above that.
        if (u >= 0x80 && !Windows1252::encode(value.at(i), b))
            refuse(field, QStringLiteral("o carácter \"%1\" não existe no conjunto Windows-1252").arg(value.at(i)));
        if (out)
            *out++ = b;
    }
    if (!fits)
        refuse(field, QStringLiteral("o campo passa o fim do registo de %1 posições").arg(m_length));
    std::fill_n(out, right, fill);
    // One UTF-16 unit became one byte, so the text's size is also its width in the record. m_pos
    // moves last, and bytes written before a refusal stay outside the record.
    m_pos += left + value.size() + right;
}

FixedRecord &FixedRecord::constant(const QString &text)
{
    append(nullptr, text);
    return *this;
}

FixedRecord &FixedRecord::blanks(int width)
{
    append(nullptr, QStringView(), 0, width, ' ');
    return *this;
}

FixedRecord &FixedRecord::blanksToEnd()
{
    // On a full record this does nothing, so a chain may end with it even when the fields already
    // reach the end.
    if (m_pos < m_length) {
        std::fill_n(m_bytes.data() + m_pos, m_length - m_pos, ' ');
        m_pos = m_length;
    }
    return *this;
}

FixedRecord &FixedRecord::text(const char *field, const QString &value, int width)
{
    if (value.size() > width)
        refuse(field, QStringLiteral("\"%1\" excede as %2 posições do campo").arg(value).arg(width));
    append(field, value, 0, width - value.size(), ' ');
    return *this;
}

FixedRecord &FixedRecord::verbatim(const char *field, const QString &value, int width)
{
    if (value.size() != width)
        refuse(field, QStringLiteral("\"%1\" tem %2 posições em vez de %3").arg(value).arg(value.size()).arg(width));
    append(field, value);
    return *this;
}

FixedRecord &FixedRecord::digits(const char *field, const QString &value, int width)
{
    // Compared with '0' to '9' directly, because QChar::isDigit would also accept the digits of
    // other scripts. An empty value passes and comes out as zeros: "0000" in a width of 4.
    for (QChar c : value) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            refuse(field, QStringLiteral("\"%1\" não é um número").arg(value));
    }
    if (value.size() > width)
        refuse(field, QStringLiteral("%1 excede as %2 posições do campo").arg(value).arg(width));
    append(field, value, width - value.size(), 0, '0');
    return *this;
}

FixedRecord &FixedRecord::number(const char *field, qint64 value, int width)
{
    // Refused before the conversion, so no '-' can land among the digits.
    if (value < 0)
        refuse(field, QStringLiteral("o valor %1 é negativo e o campo não tem sinal").arg(value));
    char buf[24];
    const auto end = std::to_chars(buf, buf + sizeof buf, value).ptr;
    const qsizetype size = end - buf;
    if (size > width)
        refuse(field, QStringLiteral("%1 excede as %2 posições do campo").arg(value).arg(width));
    // This path bypasses append for speed, so it must check the record's end itself before
    // touching the bytes.
    if (m_pos + width > m_length)
        refuse(field, QStringLiteral("o campo passa o fim do registo de %1 posições").arg(m_length));
    // 42 in a width of 6 has size 2: four zeros, then "42".
    char *out = m_bytes.data() + m_pos;
    std::fill_n(out, width - size, '0');
    std::copy_n(buf, size, out + width - size);
    m_pos += width;
    return *this;
}

FixedRecord &FixedRecord::number(const char *field, double value, int width)
{
    // Below 1e15 a double holds whole numbers exactly, so the cast that follows loses nothing. NaN
    // and infinity are stopped by the first test.
    if (!std::isfinite(value) || value != std::trunc(value) || std::fabs(value) >= 1e15)
        refuse(field, QStringLiteral("o valor %1 não é um número inteiro").arg(value, 0, 'g', 15));
    // The cast selects the qint64 overload; without it this function would call itself.
    return number(field, static_cast<qint64>(value), width);
}

FixedRecord &FixedRecord::units(const char *field, double value, int decimals, int width)
{
    // The value must be whole in the field's units: 12.345 in cents is not.
    static constexpr double kScale[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
    const double scaled = value * (decimals >= 0 && decimals <= 9 ? kScale[decimals] : std::pow(10.0, decimals));
    // The product may miss a whole number by a binary rounding error, hence a tolerance that grows
    // with the amount. 12.345 with 2 decimals scales to 1234.5, half a unit off against a
    // tolerance of about 0.0012, and is refused.
    if (!std::isfinite(value) || std::fabs(scaled - std::round(scaled)) > 1e-6 * std::max(1.0, std::fabs(scaled)))
        refuse(field, QStringLiteral("o valor %1 tem mais de %2 casas decimais").arg(value, 0, 'g', 15).arg(decimals));
    qint64 u = 0;
    // An Error from toUnits knows nothing of the record, so it is replaced by one naming the
    // record, row and field.
    try {
        u = Money::toUnits(value, decimals);
    } catch (const Error &) {
        refuse(field, QStringLiteral("o valor %1 é demasiado grande").arg(value, 0, 'g', 15));
    }
    // A negative amount gets this far and is refused by number(), whose message shows it in units,
    // not in the original value.
    return number(field, u, width);
}

// The magnitude is taken in unsigned arithmetic because negating the smallest qint64 would
// overflow. In a width of 6, -42 gives "-00042", 42 gives "+00042" and 123456 fills the field
// without a sign.
FixedRecord &FixedRecord::signedNumber(const char *field, qint64 value, int width)
{
    // Written straight onto the record, as number() is: the files write one for every amount.
    const quint64 magnitude = value < 0 ? 0 - static_cast<quint64>(value) : static_cast<quint64>(value);
    char buf[24];
    const qsizetype size = std::to_chars(buf, buf + sizeof buf, magnitude).ptr - buf;
    // A negative value needs one position more than its digits, since dropping its sign would
    // change the amount.
    if (size > width || (value < 0 && size == width))
        refuse(field, QStringLiteral("%1 excede as %2 posições do campo").arg(value).arg(width));
    if (m_pos + width > m_length)
        refuse(field, QStringLiteral("o campo passa o fim do registo de %1 posições").arg(m_length));
    char *out = m_bytes.data() + m_pos;
    if (size < width) {
        *out++ = value < 0 ? '-' : '+';
        out = std::fill_n(out, width - 1 - size, '0');
    }
    std::copy_n(buf, size, out);
    m_pos += width;
    return *this;
}

FixedRecord &FixedRecord::sign(const char *field, bool negative, char positive, char negativeChar)
{
    append(field, QString(QLatin1Char(negative ? negativeChar : positive)));
    return *this;
}

FixedRecord &FixedRecord::yearMonth(const char *field, const QDate &date)
{
    // QDate also accepts years below 1 and above 9999, which the four year digits of appendDate
    // cannot hold.
    if (!date.isValid() || date.year() < 1 || date.year() > 9999)
        refuse(field, QStringLiteral("data em falta ou inválida"));
    appendDate(field, date, false);
    return *this;
}

FixedRecord &FixedRecord::yearMonthDay(const char *field, const QDate &date)
{
    if (!date.isValid() || date.year() < 1 || date.year() > 9999)
        refuse(field, QStringLiteral("data em falta ou inválida"));
    appendDate(field, date, true);
    return *this;
}

void FixedRecord::appendDate(const char *field, const QDate &date, bool withDay)
{
    int y = 0, m = 0, d = 0;
    date.getDate(&y, &m, &d);
    // All eight digits are made and the size picks how many are copied: 7 March 2024 gives
    // "20240307", or "202403" without the day. The caller has already checked the year's range.
    char buf[8] = {char('0' + y / 1000), char('0' + y / 100 % 10), char('0' + y / 10 % 10), char('0' + y % 10),
                   char('0' + m / 10),   char('0' + m % 10),       char('0' + d / 10),      char('0' + d % 10)};
    const qsizetype size = withDay ? 8 : 6;
    if (m_pos + size > m_length)
        refuse(field, QStringLiteral("o campo passa o fim do registo de %1 posições").arg(m_length));
    std::copy_n(buf, size, m_bytes.data() + m_pos);
    m_pos += size;
}

QByteArray FixedRecord::bytes() const
{
    // Fields that run past the end were refused as they were added, so this catches a layout left
    // short.
    if (m_pos != m_length)
        refuse(nullptr, QStringLiteral("tem %1 posições em vez de %2").arg(m_pos).arg(m_length));
    return m_bytes;
}

// ---------------------------------------------------------------- the file

FixedWidthFile::FixedWidthFile(const QString &path) : m_path(path)
{
    if (path.trimmed().isEmpty())
        throw Error(QStringLiteral("O caminho do ficheiro não está definido"));
    // Put in place only when whole, and never over a database the program holds.
    m_file = std::make_unique<OutputFile>(path);
    // A missing folder gets its own message, clearer than the system's text for the failed open.
    if (!m_file->open(QIODevice::WriteOnly)) {
        const QString folder = QFileInfo(path).absolutePath();
        throw Error(QStringLiteral("Não foi possível criar o ficheiro %1: %2")
                        .arg(path, QFileInfo(folder).isDir() ? fileErrorText(*m_file)
                                                             : QStringLiteral("a pasta %1 não existe").arg(folder)));
    }
    // The extra room is for the record that carries the buffer past the flush mark.
    m_buffer.reserve(kFlushAt + 1024);
}

FixedWidthFile::~FixedWidthFile()
{
    // A committed file is already closed and is skipped. Otherwise the temporary file is given up,
    // along with any lines still in m_buffer.
    if (m_file && m_file->isOpen())
        m_file->cancelWriting();
}

// An incomplete record throws from bytes() before anything is appended, so neither the buffer nor
// the count changes.
void FixedWidthFile::write(const FixedRecord &record)
{
    // Lines gather in a buffer of their own: tens of thousands of small writes cost more than
    // the bytes.
    m_buffer.append(record.bytes());
    m_buffer.append("\r\n", 2);
    ++m_records;
    if (m_buffer.size() >= kFlushAt)
        flush();
}

void FixedWidthFile::flush()
{
    if (m_buffer.isEmpty())
        return;
    if (m_file->write(m_buffer) != m_buffer.size())
        throw Error(QStringLiteral("Erro ao escrever o ficheiro %1: %2").arg(m_path, fileErrorText(*m_file)));
    m_buffer.clear();
}

void FixedWidthFile::sync()
{
    // The order matters: m_buffer goes to the file object, the file object's own buffer goes to
    // the system, and fsync then puts it on disk. Syncing sooner would miss bytes still held in
    // the program.
    flush();
    if (!m_file->flush())
        throw Error(QStringLiteral("Erro ao escrever o ficheiro %1: %2").arg(m_path, fileErrorText(*m_file)));
    if (::fsync(m_file->handle()) != 0)
        throw Error(QStringLiteral("Erro ao escrever o ficheiro %1: %2").arg(m_path, systemErrorText(errno)));
}

void FixedWidthFile::commit()
{
    // Committing closes the file, so the last lines must leave the buffer first.
    flush();
    if (!m_file->commit())
        throw Error(QStringLiteral("Não foi possível gravar o ficheiro %1: %2").arg(m_path, fileErrorText(*m_file)));
}

QStringList readFixedWidthFile(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened gives an empty list, the same as an empty file.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList lines;
    while (!f.atEnd()) {
        QByteArray line = f.readLine();
        // Takes off line ends but keeps trailing blanks, which belong to the fixed width.
        while (line.endsWith('\n') || line.endsWith('\r'))
            line.chop(1);
        lines << Windows1252::decode(line);
    }
    return lines;
}

} // namespace zz
