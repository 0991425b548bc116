#pragma once

// HorasFaltasExtras: how the analyses of absences and overtime read a receipt line.
//
// A line (type, family, calculation code, quantity, unit, the receipt's working days and the
// employee's weekly hours and days) and a Variant give five hour classes: justified paid,
// justified unpaid, unjustified paid, unjustified unpaid and overtime. Every user of the rule
// picks one of the named variants below (or adds its own row there: a variant is plain data).
//
//   using namespace zz::payroll::absence;
//   Line l{.tipo = "D", .family = "FJ", .calculo = 4, .qtd = 2, .unidade = "Dias",
//          .diasUteis = 22, .horasSemana = 40, .diasSemana = 5};
//   Hours h = classify(kAbsenteeism, l);          // h.justifiedUnpaid == 16
//
//   DaysForm days;                                // one receipt's days worked
//   for (const Line &l : lines) days.add(l);      // FI/FJ lines of type "D" only count
//   days.daysWorked();                            // 30 - integer part of the absent days
//
//   // The same quantities as set-based SQL: class condition and hours by code group.
//   QString h = sqlHoursPerDay(kAnnualAbsence.hourRule, "F.HORASSEMANA", "F.DIASSEMANA");
//   QString q = sqlLineHours(kAnnualAbsence, {"D.CALCULO", "D.QTD", "M.DIASUTEIS"}, h);
//
// Hours per day come only from weekly figures above 0. When they are missing the line's day
// and whole-month contributions count 0 (hour contributions still count) and the result says
// so (noHoursPerDay), so that the caller can name the employee instead of counting wrong hours.

#include <QString>

#include <array>
#include <optional>
#include <span>

namespace zz::payroll::absence {

// Hours of a working day.
enum class HourRule {
    FiveDay,    // HORASSEMANA / 5
    WeeklyDays, // HORASSEMANA / DIASSEMANA
};

// How a line's quantity is read.
enum class Form {
    LineByLine, // by unit: "Hrs" QTD, "Dias" QTD x h, and code 14 the whole month; each tested on its own
    Sql,        // by calculation code group (kSqlCodeGroups)
    Days,       // absence days of type "D" FI/FJ lines (DaysForm)
};

// Which lines fall into a class.
enum class ClassTable {
    Full,              // EX/HN of type "A" overtime; FJ/FI of type "D" unpaid, of type "E" paid
    AnyType,           // FI, FJ of any type (type "D" unpaid, any other paid), EX of any type overtime
    UnpaidOnly,        // FJ/FI of type "D" only, no overtime
    UnpaidAndOvertime, // FJ/FI of type "D"; EX of type "A" overtime
};

// When a code-14 line (absence of the whole month) adds the month.
enum class WholeMonth {
    Never,
    UnpaidOnly, // absences of type "D"
    AnyAbsence, // every absence class
};

struct Variant
{
    const char *name;     // the using window, for messages and the benchmark
    bool fieldsFromTrans; // classifying fields from TRANS (true) or the line's frozen copy
    HourRule hourRule;
    Form form;
    ClassTable classes;
    bool nightHoursAsOvertime; // HN counts with EX
    WholeMonth wholeMonth;
    int monthDays;   // 0: the receipt's DIASUTEIS; else a fixed count of days
    int skippedCode; // lines of this calculation code are not read (0: none)
};

// The variants in use, one per using window.
inline constexpr Variant kTransactionFamily{
    "TSALF069", true, HourRule::FiveDay, Form::LineByLine, ClassTable::AnyType, false, WholeMonth::AnyAbsence, 0, 24};
inline constexpr Variant kAbsenteeism{
    "TSALF065", true, HourRule::FiveDay, Form::LineByLine, ClassTable::Full, true, WholeMonth::UnpaidOnly, 0, 0};
inline constexpr Variant kEarningsMapDays{
    "TSALF061", false, HourRule::WeeklyDays, Form::Days, ClassTable::UnpaidOnly, false, WholeMonth::Never, 0, 24};
inline constexpr Variant kInsuranceMapDays{
    "TSALF053", false, HourRule::WeeklyDays, Form::Days, ClassTable::UnpaidOnly, false, WholeMonth::Never, 0, 23};
inline constexpr Variant kAnnualAbsence{
    "TSALF090", false, HourRule::WeeklyDays, Form::Sql, ClassTable::UnpaidOnly, false, WholeMonth::UnpaidOnly, 0, 0};
// Hours worked: the absences as kAnnualAbsence (whole month included), EX of type "A" as overtime.
inline constexpr Variant kHoursWorked{
    "TSALF091", false, HourRule::WeeklyDays, Form::Sql, ClassTable::UnpaidAndOvertime, false, WholeMonth::UnpaidOnly,
    0,          0};
// The annual employee consult: the month counts 30 days and HN is not overtime. Its run leaves
// calculation 23 out; its report's per-payslip figures count it.
inline constexpr Variant kEmployeeConsult{
    "TSALF034", true, HourRule::FiveDay, Form::LineByLine, ClassTable::Full, false, WholeMonth::UnpaidOnly, 30, 23};
inline constexpr Variant kEmployeeConsultReport{
    "TSALFPR034", true, HourRule::FiveDay, Form::LineByLine, ClassTable::Full, false, WholeMonth::UnpaidOnly, 30, 0};

enum class HourClass { None, JustifiedPaid, JustifiedUnpaid, UnjustifiedPaid, UnjustifiedUnpaid, Overtime };

// One receipt line with what the rule reads of its receipt and employee.
struct Line
{
    QString tipo;           // "A" earning, "D" deduction, "E" statistic
    QString family;         // AGRUPATRANS
    int calculo = 0;        // CALCULO
    double qtd = 0;         // RECIBODET.QTD
    QString unidade;        // "Hrs", "Dias" or empty
    int diasUteis = 0;      // RECIBOMAS.DIASUTEIS
    double horasSemana = 0; // FUNC.HORASSEMANA
    int diasSemana = 0;     // FUNC.DIASSEMANA
};

struct Hours
{
    double justifiedPaid = 0;     // HRSFALTAJREM
    double justifiedUnpaid = 0;   // HRSFALTAJNREM
    double unjustifiedPaid = 0;   // HRSFALTAIJREM
    double unjustifiedUnpaid = 0; // HRSFALTAIJNREM
    double overtime = 0;          // HRSEXTRAS
    HourClass hourClass = HourClass::None;
    int contributions = 0;      // hour contributions that applied (unit "Hrs", unit "Dias", whole month)
    bool noHoursPerDay = false; // a day or month contribution met weekly figures of 0: it counted 0

    double absence() const { return justifiedPaid + justifiedUnpaid + unjustifiedPaid + unjustifiedUnpaid; }
    double total() const { return absence() + overtime; }
};

// h, or nothing when a figure the rule divides by (or HORASSEMANA) is not above 0.
std::optional<double> hoursPerDay(HourRule rule, double horasSemana, int diasSemana);

// The class of a line's type and family under a variant's table (exact text comparisons).
HourClass classOf(const Variant &v, const QString &tipo, const QString &family);

// Whether the variant reads a line of this calculation code at all.
inline bool reads(const Variant &v, int calculo) { return v.skippedCode == 0 || calculo != v.skippedCode; }

// The line's hours under the variant (Form::LineByLine or Form::Sql; a days-form variant gives
// the line-by-line hours). A skipped code gives nothing.
Hours classify(const Variant &v, const Line &line);

// Days form: the unpaid absence days of one receipt and its days worked.
class DaysForm
{
public:
    explicit DaysForm(HourRule rule = HourRule::WeeklyDays) : m_rule(rule) {}

    // Adds a line of family FI or FJ and type "D": "Hrs" QTD / h, "Dias" QTD, nothing otherwise.
    void add(const Line &line);

    double absentDays() const { return m_days; }
    // 30 when the sum is 0 or less, else 30 minus its integer part (rounded to ten-thousandths
    // first, so 58.8 h / 8.4 h is 7 days, not 6.999...). Above 30 days gives a negative figure.
    int daysWorked() const;
    bool noHoursPerDay() const { return m_noHoursPerDay; }

private:
    HourRule m_rule;
    double m_days = 0;
    bool m_noHoursPerDay = false;
};

// Days worked of a map from a sum of absent days (the rule of DaysForm::daysWorked).
int daysWorked(double absentDays);

// SQL form: how a calculation code's quantity reads. One table for the C++ rule and the statements.
enum class CodeGroup { Nothing, Hours, Days, WholeMonth };

struct CodeGroupRow
{
    CodeGroup group;
    std::span<const int> codes;
};

namespace detail {
inline constexpr std::array<int, 7> kHourCodes{2, 3, 11, 12, 16, 17, 21};
inline constexpr std::array<int, 10> kDayCodes{4, 5, 6, 7, 9, 10, 15, 18, 19, 22};
inline constexpr std::array<int, 1> kMonthCodes{14};
} // namespace detail

// Codes not listed (1, 8, 13, 20, 23, 24) read nothing.
inline constexpr std::array<CodeGroupRow, 3> kSqlCodeGroups{{
    {CodeGroup::Hours, detail::kHourCodes},
    {CodeGroup::Days, detail::kDayCodes},
    {CodeGroup::WholeMonth, detail::kMonthCodes},
}};

CodeGroup codeGroup(int calculo);
// "2, 3, 11, ..." for an IN list.
QString sqlCodeList(CodeGroup group);

// Column names (qualified as the statement needs) the SQL form reads.
struct SqlColumns
{
    QString calculo;   // e.g. "D.CALCULO"
    QString qtd;       // e.g. "D.QTD"
    QString diasUteis; // e.g. "M.DIASUTEIS", or a month's PARGER.DIASUTEISn
};

// h as an SQL expression: NULL unless the figures it needs are above 0.
QString sqlHoursPerDay(HourRule rule, const QString &horasSemana, const QString &diasSemana);

// A line's hours under the SQL form: QTD for hour codes, QTD x h for day codes, the month x h for
// code 14 when the variant counts it; a NULL h counts 0. Never NULL.
QString sqlLineHours(const Variant &v, const SqlColumns &c, const QString &hoursPerDayExpr);

// The condition a line meets to fall into one of the classes (type and family columns given).
QString sqlClassCondition(const Variant &v, std::initializer_list<HourClass> classes, const QString &tipo,
                          const QString &family);

} // namespace zz::payroll::absence
