/*
 * Holds the calculations behind the personnel tables and the file made from them. For the rebuild,
 * stored codes become a TransCode, Sums adds each receipt line to its employee's row in whole
 * cents and hours, and rows() turns the sums into sorted table rows. For the file, the helpers
 * check the contact page, write empty dates as zeros and put the rows in order.
 */
#include "legalmaps/core/PersonnelTablesRules.h"

#include "platform/Money.h"

#include <algorithm>

namespace zz::legalmaps {

QString personnelProducer() { return QStringLiteral("QarnSoftware"); }
QString personnelApplication() { return QStringLiteral("Qarn Pessoal,  Lumarvia"); }
QString personnelApplicationVersion() { return QStringLiteral("Versão 3.0"); }

QString personnelContactProblem(const PersonnelContact &c)
{
    using personnel::phoneNumber;
    if (c.contact.trimmed().isEmpty() || c.phone1.trimmed().isEmpty())
        return QStringLiteral("O Campo Contacto e Telefone(1) são Obrigatórios");
    for (const QString *t : {&c.phone1, &c.phone2, &c.fax}) {
        if (!phoneNumber(*t))
            return personnel::notANumber(*t);
    }
    // The loop has already returned for a text that is not a number, so there is a value to read
    // here. It catches a telephone made only of zeros, which the blank test lets through.
    if (*phoneNumber(c.phone1) == 0)
        return QStringLiteral("O Campo Telefone(1) é Obrigatório");
    return QString();
}

namespace personnel {

TransCode transCodeOf(const QString &type, const QString &family, int calculation, int column)
{
    TransCode t;
    t.earning = type == QLatin1String("A");
    t.deduction = type == QLatin1String("D");
    t.exempt = type == QLatin1String("E");
    t.overtime = family == QLatin1String("EX");
    t.absence = family == QLatin1String("FJ") || family == QLatin1String("FI");
    t.basePay = family == QLatin1String("VB");
    t.calculation = calculation;
    t.column = column;
    return t;
}

QString firstChar(const QString &v) { return v.trimmed().left(1).toUpper(); }

QString trimmedText(QByteArrayView bytes)
{
    // One byte outside ASCII sends the whole text through UTF-8 decoding; otherwise the bytes are
    // trimmed directly, without decoding first.
    for (const char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80)
            return QString::fromUtf8(bytes).trimmed();
    return QString::fromLatin1(bytes.trimmed());
}

Unit unitOf(QByteArrayView bytes)
{
    const QString unit = trimmedText(bytes);
    return unit == QLatin1String("Hrs") ? Unit::Hours : unit == QLatin1String("Dias") ? Unit::Days : Unit::Other;
}

Sums::Sum &Sums::rowOf(const Key &key, int detail, const Employee &e)
{
    auto it = m_sums.find(key);
    // The first call for a key fixes the detail, name and weekly hours; later calls return the
    // same row and ignore theirs.
    if (it == m_sums.end())
        it = m_sums.emplace(key, Sum{detail, e.name, e.weeklyHours, {}, 0, 0}).first;
    return it->second;
}

void Sums::addLine(const Key &key, int detail, const Employee &e, const TransCode &t, const Line &l, double workingDays,
                   int columns)
{
    if (t.calculation == 23)
        return;
    // The row is made before the exempt test, so an employee with only exempt lines still appears
    // in the table.
    Sum &s = rowOf(key, detail, e);
    if (t.exempt)
        return;
    // A week counts as five days: 40 weekly hours give 8 a day, so two days of absence take off 16
    // hours and base pay over 22 working days gives 176.
    const double perDay = e.weeklyHours / 5.0;
    double paid = 0;
    double overtime = 0;
    if (t.earning && t.overtime && l.unit == Unit::Hours)
        overtime = l.qtd;
    if (t.deduction && t.absence) {
        if (l.unit == Unit::Hours)
            paid = -l.qtd;
        else if (l.unit == Unit::Days)
            paid = -(perDay * l.qtd);
    }
    if (t.basePay && (t.earning || t.deduction))
        paid = perDay * workingDays;
    // Hours are rounded line by line, before they are added, which keeps the sums whole.
    s.paid += static_cast<qint64>(Money::round(paid, 0));
    s.overtime += static_cast<qint64>(Money::round(overtime, 0));
    // Columns count from 1. A line outside the range adds no amount, though its hours are already
    // counted; columns must not exceed the 6 places of cents.
    if (t.column >= 1 && t.column <= columns) {
        const qint64 value = t.earning ? Money::toUnits(l.abono) : -Money::toUnits(l.desconto);
        s.cents[static_cast<size_t>(t.column - 1)] += value;
    }
}

std::vector<PersonnelRow> Sums::rows() const
{
    std::vector<PersonnelRow> rows;
    rows.reserve(m_sums.size());
    for (const auto &[key, s] : m_sums) {
        PersonnelRow row;
        row.establishment = key.first;
        row.employee = key.second;
        row.detail = s.detail;
        row.name = s.name;
        for (size_t c = 0; c < 6; ++c)
            row.values[c] = static_cast<double>(s.cents[c]) / 100.0;
        row.paidHours = static_cast<double>(s.paid);
        row.overtimeHours = static_cast<double>(s.overtime);
        row.weeklyHours = s.weeklyHours;
        rows.push_back(std::move(row));
    }
    // The map yields the rows by establishment and employee, so the stable sort leaves equal
    // details in employee order.
    std::stable_sort(rows.begin(), rows.end(), [](const PersonnelRow &a, const PersonnelRow &b) {
        return a.establishment != b.establishment ? a.establishment < b.establishment : a.detail < b.detail;
    });
    return rows;
}

std::optional<qint64> phoneNumber(const QString &text)
{
    const QString t = text.trimmed();
    // An empty text is a valid 0, unlike one that cannot be read: "21 000", with its inner blank,
    // gives nullopt.
    if (t.isEmpty())
        return 0;
    bool ok = false;
    const qint64 v = t.toLongLong(&ok);
    if (!ok || v < 0)
        return std::nullopt;
    return v;
}

QString notANumber(const QString &text)
{
    return QStringLiteral("'%1' não é um número inteiro válido").arg(text.trimmed());
}

// The test is made in cents, so a residue such as 0.001 counts as 0.
double positive(double value) { return Money::toUnits(value) > 0 ? value : 0.0; }

double wholeOrZero(const QVariant &v) { return v.isNull() ? 0.0 : v.toDouble(); }

FixedRecord &optionalYearMonth(FixedRecord &r, const char *field, const QDate &d)
{
    // Six zeros take the place of year and month, so the fields after an empty date keep their
    // positions.
    return d.isValid() ? r.yearMonth(field, d) : r.constant(QStringLiteral("000000"));
}

FixedRecord &optionalYearMonthDay(FixedRecord &r, const char *field, const QDate &d)
{
    return d.isValid() ? r.yearMonthDay(field, d) : r.constant(QStringLiteral("00000000"));
}

void sortForFile(std::vector<FileRow> &rows)
{
    // std::sort keeps no order among equal rows, so the comparison goes down to the employee
    // number to make the result repeatable.
    std::sort(rows.begin(), rows.end(), [](const FileRow &a, const FileRow &b) {
        if (a.establishment != b.establishment)
            return a.establishment < b.establishment;
        return a.detail != b.detail ? a.detail < b.detail : a.employee < b.employee;
    });
}

} // namespace personnel
} // namespace zz::legalmaps
