/*
 * Checks and converts the time-clock parameters as plain values: each check returns its message,
 * or an empty string when the value passes, and stores nothing.
 */
#include "payroll/core/ClockParametersRules.h"

#include "platform/Paths.h"

#include <QRegularExpression>

namespace zz::payroll {

QString checkOvertimeField(const QString &text, const QSet<int> &overtimeCodes)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return QString();
    bool ok = false;
    const int n = t.toInt(&ok);
    // Text that is no number is refused through `ok`, even though toInt gives 0 for it.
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
    // The separator after the colon is required: C:\ponto.txt is mapped, while C:ponto.txt comes
    // back only trimmed.
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:[\\\\/]"));
    const QString p = locRelPonto.trimmed();
    if (drive.match(p).hasMatch())
        return mapSystemPath(p);
    return p;
}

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
    // With 42 lines and a max of 40, 40 are shown and the last line counts 2.
    if (lines.size() > max)
        shown << QStringLiteral("... e mais %1").arg(lines.size() - max);
    return shown.join(QLatin1Char('\n'));
}

} // namespace zz::payroll
