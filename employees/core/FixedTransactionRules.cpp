/*
 * Works out and checks a fixed transaction's dates and picks its input; an empty string means
 * valid dates or a code in no list.
 */
#include "employees/core/FixedTransactionRules.h"

#include <algorithm>
#include <vector>

namespace zz::employees {

// From 1 January 2023 this gives 1 January 2024, but from 1 January 2024, in a leap year, 31
// December 2024.
QDate fixedTransactionEnd(const QDate &start) { return start.addDays(365); }

QString inputForCalculation(int calculo)
{
    struct Input
    {
        const char *name;
        std::vector<int> codes;
    };
    // The order decides for a code in several lists: 16 gives "HORAS", not "PERC".
    static const Input order[] = {{"HORAS", {2, 3, 11, 12, 16, 21}},
                                  {"DIAS", {9, 10, 15, 18, 19}},
                                  {"PERC", {8, 13, 16, 19}},
                                  {"QTD", {20}},
                                  {"VALOR", {1, 2, 4, 6, 9, 11, 17, 18, 19, 22, 23}}};
    for (const Input &i : order)
        if (std::find(i.codes.begin(), i.codes.end(), calculo) != i.codes.end())
            return QString::fromLatin1(i.name);
    return QString();
}

QString checkValidity(const std::optional<QDate> &start, const std::optional<QDate> &end)
{
    if (!start || !end || !start->isValid() || !end->isValid())
        return kMsgDataInvalida;
    if (*end < *start)
        return kMsgLimiteDatas;
    return QString();
}

} // namespace zz::employees
