/*
 * Checks a run's inputs and turns its report into text. Each check returns an empty string for an
 * accepted value and the message to show otherwise, so callers test for emptiness. The report
 * functions share one formatter and keep the order of the report's entries.
 */
#include "payroll/core/ReceiptRunRules.h"

namespace zz::payroll {

QString checkProcessingDate(const QDate &date, const QString &workingYear, int openMonth)
{
    // The year is compared as text, so workingYear must hold the plain digits, such as "2024".
    if (!date.isValid() || QString::number(date.year()) != workingYear || date.month() != openMonth)
        return QStringLiteral("Data de Processamento Inválida !!!");
    return QString();
}

QString checkWorkingDays(int days)
{
    if (days < 1)
        return QStringLiteral("Nº de Dias Inválido");
    // 1 and 23 both pass; 0 and 24 do not.
    if (days > 23)
        return QStringLiteral("Nº de Dias Superior a 23");
    return QString();
}

QString checkEstablishmentRange(int first, int last)
{
    if (first == 0 || last < first)
        return QStringLiteral("Estabelecimento Inválido !!!");
    return QString();
}

QString checkEmployeeRange(int first, int last)
{
    if (first == 0 || last < first)
        return QStringLiteral("Código de Funcionário Inválido !!!");
    return QString();
}

int workingDaysOf(const YearParameters &p, const QDate &date)
{
    if (!date.isValid())
        return 0;
    // Months count from 1 and the array from 0, so March reads element 2; an invalid date has
    // month 0, hence the guard above.
    return p.diasUteis[static_cast<std::size_t>(date.month() - 1)];
}

namespace {
QString reportLine(const Unfinished &u, const QString &prefix)
{
    const QString receipt = u.recnro > 0 ? QStringLiteral("Recibo %1").arg(u.recnro) : QStringLiteral("Sem recibo");
    // The last two texts go in with one arg call, so a "%1" inside the reason stays as written.
    return QStringLiteral("%1Estab. %2  Func. %3  %4: %5")
        .arg(prefix)
        .arg(u.estabel)
        .arg(u.codigo)
        .arg(receipt, u.reason);
}
} // namespace

QString receiptGoneMessage(int recnro)
{
    return QStringLiteral("O recibo %1 foi fechado ou anulado noutro posto durante o processamento; processe de novo.")
        .arg(recnro);
}

QStringList reportLines(const RunReport &report)
{
    QStringList lines;
    for (const Unfinished &u : report.unfinished)
        lines << reportLine(u, QString());
    return lines;
}

QStringList warningLines(const RunReport &report)
{
    QStringList lines;
    for (const Unfinished &u : report.warnings)
        lines << reportLine(u, QStringLiteral("Aviso: "));
    return lines;
}

} // namespace zz::payroll
