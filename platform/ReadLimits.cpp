/*
 * Adds up the bytes and items a reader takes in and throws a Portuguese zz::Error once a total
 * passes its limit. The totals only grow, so one budget covers everything read through the same
 * object.
 */
#include "platform/ReadLimits.h"

#include "platform/Error.h"

#include <QFileInfo>
#include <QIODevice>
#include <QLocale>

#include <algorithm>

namespace zz {

ReadBudget::ReadBudget(const QString &source, const QString &itemsName, ReadLimits limits)
    : m_source(QFileInfo(source).fileName().isEmpty() ? source : QFileInfo(source).fileName())
    , m_itemsName(itemsName)
    , m_limits(limits)
{
}

void ReadBudget::tooManyBytes() const
{
    // Rounded down to whole megabytes but shown as at least 1: a limit of 512 KB reads as 1 MB,
    // not 0.
    const qint64 mb = std::max<qint64>(1, m_limits.bytes / (1024 * 1024));
    throw Error(QStringLiteral("O ficheiro %1 é demasiado grande para ser lido: tem mais de %2 MB de dados.")
                    .arg(m_source, QLocale(QLocale::Portuguese, QLocale::Portugal).toString(mb)));
}

void ReadBudget::tooManyItems() const
{
    throw Error(
        QStringLiteral("O ficheiro %1 é demasiado grande para ser lido: tem mais de %2 %3.")
            .arg(m_source, QLocale(QLocale::Portuguese, QLocale::Portugal).toString(m_limits.items), m_itemsName));
}

void ReadBudget::takeBytes(qint64 n)
{
    m_bytes += n;
    // A total equal to the limit still passes; a negative count is refused.
    if (n < 0 || m_bytes > m_limits.bytes)
        tooManyBytes();
}

void ReadBudget::takeItems(qint64 n)
{
    m_items += n;
    if (n < 0 || m_items > m_limits.items)
        tooManyItems();
}

void ReadBudget::takeFileSize(const QString &path) { takeBytes(QFileInfo(path).size()); }

QByteArray ReadBudget::readAll(QIODevice &device)
{
    QByteArray out;
    char buf[65536];
    for (;;) {
        const qint64 got = device.read(buf, sizeof buf);
        if (got < 0)
            throw Error(QStringLiteral("Não foi possível ler o ficheiro %1").arg(m_source));
        if (got == 0)
            break;
        // Counted before the append, so out never grows past the limit.
        takeBytes(got);
        out.append(buf, static_cast<qsizetype>(got));
    }
    return out;
}

} // namespace zz
