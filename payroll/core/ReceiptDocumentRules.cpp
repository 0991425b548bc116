/*
 * Rules that turn closed receipts into what a window or printer needs, each a function of its
 * arguments alone. An emission first makes its print rows with printRowsFor and later sorts them
 * with orderedPrintRows, and both rely on captions of at most 15 characters. The checks answer
 * with a message, empty when the value is good, and hourlyWage hands back its message beside a
 * value of 0.
 */
#include "payroll/core/ReceiptDocumentRules.h"

#include "payroll/core/MovementRules.h"
#include "payroll/core/ReceiptEngine.h"
#include "platform/Amount.h"
#include "platform/Format.h"

#include <algorithm>
#include <set>

namespace zz::payroll {

QString checkConsultYear(const QDate &date, const QString &workingYear)
{
    // The year is compared as text: blanks around the working year are ignored, but any other
    // difference in writing refuses the date.
    if (!date.isValid() || QString::number(date.year()) != workingYear.trimmed())
        return QStringLiteral("Ano Inválido");
    return QString();
}

QString checkConsultDates(const QDate &from, const QDate &to)
{
    if (!from.isValid() || !to.isValid() || to < from)
        return QStringLiteral("Mes Inválido!!! Faça a selecção dentro do mesmo Mês");
    return QString();
}

std::array<QString, 31> dayBoxTexts(const std::vector<DayRecord> &days)
{
    std::array<QString, 31> boxes;
    for (const DayRecord &d : days)
        setDayCell(boxes, d.dia, d.horas, d.dias);
    return boxes;
}

ReceiptLayout receiptLayoutFor(const QString &modRecibo)
{
    // The system compares the text: "0", "" and "1" sort at or below "1"; so does "05".
    if (QString::compare(modRecibo, QStringLiteral("1"), Qt::CaseSensitive) <= 0)
        return ReceiptLayout::Portrait;
    if (modRecibo == QLatin1String("2"))
        return ReceiptLayout::Landscape;
    if (modRecibo == QLatin1String("3"))
        return ReceiptLayout::Continuous;
    // "10" ends here as well: as text it sorts above "1", and it equals neither "2" nor "3".
    return ReceiptLayout::None;
}

std::vector<PrintRow> printRowsFor(const std::vector<ClosedReceipt> &receipts, const QStringList &captions,
                                   bool liberals)
{
    std::vector<PrintRow> rows;
    // Holds the caption after the cut, so two captions alike in their first 15 characters give one
    // row, and a receipt listed twice gives no second copy.
    std::set<std::pair<int, QString>> seen;
    for (const ClosedReceipt &r : receipts) {
        if (r.recnro == 0 || (r.tipoFunc == QLatin1String("L") && !liberals))
            continue;
        for (const QString &caption : captions) {
            const QString via = caption.left(15);
            if (via.isEmpty() || !seen.insert({r.recnro, via}).second)
                continue;
            rows.push_back(PrintRow{r.recnro, via});
        }
    }
    return rows;
}

std::vector<PrintRow> orderedPrintRows(std::vector<PrintRow> rows, const QStringList &captions)
{
    std::vector<std::pair<int, PrintRow>> keyed;
    keyed.reserve(rows.size());
    for (PrintRow &r : rows) {
        // The whole text is compared, so the captions must already be cut as the rows' are. With
        // two captions the known ones rank 0 and 1 and an unknown one ranks 2, after them.
        const qsizetype at = captions.indexOf(r.via);
        keyed.push_back({at < 0 ? static_cast<int>(captions.size()) : static_cast<int>(at), std::move(r)});
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto &a, const auto &b) {
        if (a.second.docnro != b.second.docnro)
            return a.second.docnro < b.second.docnro;
        if (a.first != b.first)
            return a.first < b.first;
        return a.second.via < b.second.via;
    });
    std::vector<PrintRow> out;
    out.reserve(keyed.size());
    for (auto &k : keyed)
        out.push_back(std::move(k.second));
    return out;
}

HourlyWage hourlyWage(const EmissionData &data, const ClosedReceipt &receipt)
{
    const EmissionParameters &p = data.parameters;
    const auto emp = data.employees.find({receipt.estnro, receipt.funcnro});
    const QString tipo = emp == data.employees.end() ? QString() : emp->second.tipoFunc;
    // Without the employee the hours are 0 and the type is empty: the base salary is still looked
    // up and can give a message, but the wage stays 0.
    const double weeklyHours = emp == data.employees.end() ? 0 : emp->second.horasSemana;
    // A liberal professional's salary under its own transaction; every other type's,
    // trainees and non-residents too, under the base salary.
    const bool liberal = tipo == QLatin1String("L");
    const int trs = liberal ? p.vencBaseLib : p.vencBase;
    HourlyWage w;
    const auto fixed = data.fixedValues.find({receipt.estnro, receipt.funcnro, trs});
    if (fixed == data.fixedValues.end()) {
        // The receipt names the employees' base salary whatever the type, liberal professionals too.
        w.message = missingSalaryMessage(QStringLiteral("E"));
        return w;
    }
    const Money::Amount salary = Money::amountOf(fixed->second);
    // Tested on the converted amount, while the message shows the stored figure.
    if (salary < Money::kUnit) {
        w.message = QStringLiteral("Valor de Ordenado Inválido Func.Nº : %1 Ordenado : %2")
                        .arg(receipt.funcnro)
                        .arg(Format::plain(fixed->second));
        return w;
    }
    // The year's pay over the year's hours: 1000 a month at 40 hours a week is 12000 / 2080, about
    // 5.77. The test keeps the division from meeting zero hours.
    if (weeklyHours > 0)
        w.value =
            Money::toDouble(Money::fromUnits(Money::units(salary) * 12 / (static_cast<long double>(weeklyHours) * 52)));
    return w;
}

} // namespace zz::payroll
