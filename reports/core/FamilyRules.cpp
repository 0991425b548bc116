/*
 * Holds the table of transaction families and the sums and texts built on it. The Family value is
 * the position both in the table and in FamilyTotals' values, so the enum and the table must keep
 * the same order; chartOrder gives a separate order for display. Month ranges are checked and
 * worded here too.
 */
#include "reports/core/FamilyRules.h"

#include "platform/Money.h"
#include "reports/core/AnnualAbsenceRules.h"

namespace zz::reports {

const std::array<FamilyInfo, kFamilies> &families()
{
    static const std::array<FamilyInfo, kFamilies> f{{
        {"VB", "Vencimento Base", "Vencimento Base : ", "VB"},
        {"FI", "Faltas Injustificadas", "Faltas Injust. : ", "FI"},
        {"FJ", "Faltas Justificadas", "Faltas Just. : ", "FJ"},
        {"SA", "Subsídio de Alimentação", "Subs.Alim. : ", "SA"},
        {"SF", "Subsídio de Férias", "Subs.Férias : ", "SF"},
        {"SN", "Subsídio de Natal", "Subs.Natal : ", "SN"},
        {"EX", "Extras", "Extras : ", "EX"},
        {"FG", "Férias não gozadas", "Férias n/ gozadas : ", nullptr},
        {"PR", "Prémios", "Prémios : ", nullptr},
        {"HN", "Horas Noturnas", "Horas noturnas : ", nullptr},
        {"CM", "Comissões", "Comissões : ", nullptr},
        {"RT", "Retroativos", "Retroativos : ", nullptr},
        {"IH", "Isenção de Horário de Trabalho", "Isenção Hor.Trab. : ", nullptr},
        {"OU", "Outros", "Outros : ", "OU"},
        {"CP", "Complementos", "Complementos : ", "CP"},
    }};
    return f;
}

const FamilyInfo &familyInfo(Family f) { return families()[static_cast<int>(f)]; }

// Finds the position by exact code, or gives -1, which callers must test before using it as an
// index.
int familyIndex(const QString &code)
{
    for (int i = 0; i < kFamilies; ++i)
        if (code == QLatin1String(families()[i].code))
            return i;
    return -1;
}

const std::array<Family, kFamilies> &chartOrder()
{
    static const std::array<Family, kFamilies> o{Family::VB, Family::FI, Family::FJ, Family::EX, Family::SA,
                                                 Family::SF, Family::SN, Family::CP, Family::PR, Family::FG,
                                                 Family::HN, Family::CM, Family::RT, Family::IH, Family::OU};
    return o;
}

// Both absence families are subtracted from base pay and the other twelve added: VB 1000, FI 50,
// FJ 30 and EX 100 give 1020. A family added to the enum has to be entered here by hand to count.
double FamilyTotals::general() const
{
    auto amount = [this](Family f) { return values[static_cast<int>(f)]; };
    Money::Amount t = amount(Family::VB) - amount(Family::FI) - amount(Family::FJ);
    for (Family f : {Family::EX, Family::SA, Family::SF, Family::SN, Family::CP, Family::OU, Family::PR, Family::FG,
                     Family::HN, Family::CM, Family::RT, Family::IH})
        t += amount(f);
    return Money::stored(t);
}

// Negative amounts are drawn as 0; the totals themselves keep their sign.
double FamilyTotals::chartValue(Family f) const
{
    const double v = value(f);
    return v > 0 ? v : 0.0;
}

// An empty text means the range is accepted. A single month, such as 3 to 3, is valid; 5 to 3 is
// not, so a range cannot run over the year's end.
QString checkMonths(int first, int last)
{
    if (first < 1 || first > 12 || last < 1 || last > 12 || last < first)
        return kMsgMesesInvalidos;
    return QString();
}

// The year fills both %2 places: 2 and 5 of 2024 give "De Fev/2024 a Mai/2024". A month outside 1
// to 12 leaves its name blank.
QString familyPeriodText(const QString &year, int firstMonth, int lastMonth)
{
    auto abbrev = [](int m) { return m >= 1 && m <= 12 ? shortMonths().at(m - 1) : QString(); };
    return QStringLiteral("De %1/%2 a %3/%2").arg(abbrev(firstMonth), year, abbrev(lastMonth));
}

} // namespace zz::reports
