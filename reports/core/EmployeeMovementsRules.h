#pragma once

// The movements list's selection and the checks of its employee fields.
#include "reports/core/ReceiptSelectionRules.h"

#include <QDate>
#include <QString>

#include <utility>
#include <vector>

namespace zz::reports {

struct MovementsSelection
{
    QString year; // working year
    int establishment = 1;
    int employee1 = 1, employee2 = 99999999;
    QDate firstDate, lastDate;
    bool earnings = true;   // lines of type "A"
    bool deductions = true; // "D"
    bool statistics = true; // "E"
    EmployeeClass kind = EmployeeClass::Employees;
};

inline const QString kMsgFuncInvalido = QStringLiteral("Código de Funcionário Inválido");
inline const QString kMsgLimiteFuncInvalido = QStringLiteral("Limite de Funcionários Inválido !!!");
inline const QString kMsgSimNao = QStringLiteral("Digite [Sim] ou [Não]");

// A whole number typed in an employee field, or nothing when empty or not a number.
bool readEmployeeNumber(const QString &text, int *number);

// Ranges of receipt numbers (low, high) covering the given ones (ascending), for reading their
// lines by range scans: numbers within 64 of each other share a range, and at most 32 ranges
// are made, cut where the numbers leave the widest gaps, so that few queries read few lines of
// other receipts. None for no numbers.
std::vector<std::pair<int, int>> numberRanges(const std::vector<int> &numbers);

} // namespace zz::reports
