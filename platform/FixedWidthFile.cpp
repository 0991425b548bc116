#include "platform/FixedWidthFile.h"

#include "platform/Error.h"
#include "platform/Money.h"
#include "platform/Windows1252.h"

#include <QFile>
#include <QSaveFile>

#include <cmath>

namespace zz {

FixedRecord::FixedRecord(const QString &type, int length, const QString &row)
    : m_type(type), m_row(row), m_length(length)
{
    m_bytes.reserve(length);
}

void FixedRecord::refuse(const char *field, const QString &reason) const
{
    QString where = QStringLiteral("Registo %1").arg(m_type);
    if (!m_row.isEmpty())
        where += QStringLiteral(" (%1)").arg(m_row);
    if (field)
        where += QStringLiteral(", campo %1").arg(QString::fromUtf8(field));
    throw Error(where + QStringLiteral(": ") + reason);
}

void FixedRecord::append(const char *field, const QString &value)
{
    qsizetype bad = -1;
    const QByteArray b = Windows1252::encode(value, &bad);
    if (bad >= 0)
        refuse(field, QStringLiteral("o carácter \"%1\" não existe no conjunto Windows-1252").arg(value.at(bad)));
    if (m_bytes.size() + b.size() > m_length)
        refuse(field, QStringLiteral("o campo passa o fim do registo de %1 posições").arg(m_length));
    m_bytes += b;
}

FixedRecord &FixedRecord::constant(const QString &text)
{
    append(nullptr, text);
    return *this;
}

FixedRecord &FixedRecord::blanks(int width)
{
    append(nullptr, QString(width, QLatin1Char(' ')));
    return *this;
}

FixedRecord &FixedRecord::blanksToEnd()
{
    if (m_bytes.size() < m_length)
        m_bytes.append(m_length - m_bytes.size(), ' ');
    return *this;
}

FixedRecord &FixedRecord::text(const char *field, const QString &value, int width)
{
    if (value.size() > width)
        refuse(field, QStringLiteral("\"%1\" excede as %2 posições do campo").arg(value).arg(width));
    append(field, value.leftJustified(width, QLatin1Char(' ')));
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
    for (QChar c : value) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            refuse(field, QStringLiteral("\"%1\" não é um número").arg(value));
    }
    if (value.size() > width)
        refuse(field, QStringLiteral("%1 excede as %2 posições do campo").arg(value).arg(width));
    append(field, value.rightJustified(width, QLatin1Char('0')));
    return *this;
}

FixedRecord &FixedRecord::number(const char *field, qint64 value, int width)
{
    if (value < 0)
        refuse(field, QStringLiteral("o valor %1 é negativo e o campo não tem sinal").arg(value));
    return digits(field, QString::number(value), width);
}

FixedRecord &FixedRecord::number(const char *field, double value, int width)
{
    if (!std::isfinite(value) || value != std::trunc(value) || std::fabs(value) >= 1e15)
        refuse(field, QStringLiteral("o valor %1 não é um número inteiro").arg(value, 0, 'g', 15));
    return number(field, static_cast<qint64>(value), width);
}

FixedRecord &FixedRecord::units(const char *field, double value, int decimals, int width)
{
    // The value must be whole in the field's units: 12.345 in cents is not.
    const double scaled = value * std::pow(10.0, decimals);
    if (!std::isfinite(value) || std::fabs(scaled - std::round(scaled)) > 1e-6 * std::max(1.0, std::fabs(scaled)))
        refuse(field, QStringLiteral("o valor %1 tem mais de %2 casas decimais").arg(value, 0, 'g', 15).arg(decimals));
    qint64 u = 0;
    try {
        u = Money::toUnits(value, decimals);
    } catch (const Error &) {
        refuse(field, QStringLiteral("o valor %1 é demasiado grande").arg(value, 0, 'g', 15));
    }
    return number(field, u, width);
}

FixedRecord &FixedRecord::signedNumber(const char *field, qint64 value, int width)
{
    const QString d = QString::number(value < 0 ? -value : value);
    if (d.size() > width || (value < 0 && d.size() == width))
        refuse(field, QStringLiteral("%1 excede as %2 posições do campo").arg(value).arg(width));
    if (d.size() == width) {
        append(field, d);
    } else {
        append(field, QString(QLatin1Char(value < 0 ? '-' : '+')) + d.rightJustified(width - 1, QLatin1Char('0')));
    }
    return *this;
}

FixedRecord &FixedRecord::sign(const char *field, bool negative, char positive, char negativeChar)
{
    append(field, QString(QLatin1Char(negative ? negativeChar : positive)));
    return *this;
}

FixedRecord &FixedRecord::yearMonth(const char *field, const QDate &date)
{
    if (!date.isValid() || date.year() < 1 || date.year() > 9999)
        refuse(field, QStringLiteral("data em falta ou inválida"));
    append(field, date.toString(QStringLiteral("yyyyMM")));
    return *this;
}

FixedRecord &FixedRecord::yearMonthDay(const char *field, const QDate &date)
{
    if (!date.isValid() || date.year() < 1 || date.year() > 9999)
        refuse(field, QStringLiteral("data em falta ou inválida"));
    append(field, date.toString(QStringLiteral("yyyyMMdd")));
    return *this;
}

QByteArray FixedRecord::bytes() const
{
    if (m_bytes.size() != m_length)
        refuse(nullptr, QStringLiteral("tem %1 posições em vez de %2").arg(m_bytes.size()).arg(m_length));
    return m_bytes;
}

// ---------------------------------------------------------------- the file

FixedWidthFile::FixedWidthFile(const QString &path) : m_path(path)
{
    if (path.trimmed().isEmpty())
        throw Error(QStringLiteral("O caminho do ficheiro não está definido"));
    m_file = std::make_unique<QSaveFile>(path);
    // Never write straight over the target: a failure must leave the old file whole.
    m_file->setDirectWriteFallback(false);
    if (!m_file->open(QIODevice::WriteOnly))
        throw Error(QStringLiteral("Não foi possível criar o ficheiro %1: %2").arg(path, m_file->errorString()));
}

FixedWidthFile::~FixedWidthFile()
{
    if (m_file && m_file->isOpen())
        m_file->cancelWriting();
}

void FixedWidthFile::write(const FixedRecord &record)
{
    QByteArray line = record.bytes();
    line += "\r\n";
    if (m_file->write(line) != line.size())
        throw Error(QStringLiteral("Erro ao escrever o ficheiro %1: %2").arg(m_path, m_file->errorString()));
    ++m_records;
}

void FixedWidthFile::commit()
{
    if (!m_file->commit())
        throw Error(QStringLiteral("Não foi possível gravar o ficheiro %1: %2").arg(m_path, m_file->errorString()));
}

QStringList readFixedWidthFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList lines;
    while (!f.atEnd()) {
        QByteArray line = f.readLine();
        while (line.endsWith('\n') || line.endsWith('\r'))
            line.chop(1);
        lines << Windows1252::decode(line);
    }
    return lines;
}

} // namespace zz
