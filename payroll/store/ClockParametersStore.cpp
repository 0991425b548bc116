#include "payroll/store/ClockParametersStore.h"

#include "data/Database.h"
#include "platform/Paths.h"

#include <QRegularExpression>
#include <QSqlQuery>

namespace zz::payroll {

std::optional<ClockParameters> readClockParameters(Database &company)
{
    QSqlQuery q = company.query(QStringLiteral("SELECT EXTRA1, EXTRA2, EXTRA3, EXTRA4, EXTRA5, EXTRA6, EXTRA7, "
                                               "LOCRELPONTO, FORNRELPONTO FROM PARRELPONTO WHERE REGISTO = 1"));
    if (!q.next())
        return std::nullopt;
    ClockParameters p;
    for (int i = 0; i < 7; ++i)
        p.extra[static_cast<std::size_t>(i)] = q.value(i).toInt();
    p.locRelPonto = q.value(7).toString().trimmed();
    p.fornRelPonto = q.value(8).toString().trimmed();
    return p;
}

QString checkOvertimeField(const QString &text, const QSet<int> &overtimeCodes)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return QString();
    bool ok = false;
    const int n = t.toInt(&ok);
    if (ok && (n == 0 || overtimeCodes.contains(n)))
        return QString();
    return kMsgTransaccaoInexistente;
}

QString checkSupplierField(const QString &text)
{
    const QString t = text.trimmed().toUpper();
    if (t == kSupplierDatabase || t == kSupplierText)
        return QString();
    return kMsgOpcaoInvalida;
}

QString clockFilePath(const QString &locRelPonto)
{
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:[\\\\/]"));
    const QString p = locRelPonto.trimmed();
    if (drive.match(p).hasMatch())
        return mapSystemPath(p);
    return p;
}

} // namespace zz::payroll

namespace zz::payroll {

QString checkClockWorkingDays(int days)
{
    if (days <= 0)
        return QStringLiteral("Nº de Dias Inválido");
    if (days > 22)
        return QStringLiteral("Nº de Dias Superior a 22");
    return QString();
}

QString noticeLines(const QStringList &lines, int max)
{
    QStringList shown = lines.mid(0, max);
    if (lines.size() > max)
        shown << QStringLiteral("... e mais %1").arg(lines.size() - max);
    return shown.join(QLatin1Char('\n'));
}

} // namespace zz::payroll
