#pragma once

// The texts of the SEPA payroll message: names and addresses cleaned of the characters the
// banks refuse, amounts and end-to-end identifiers.

#include <QString>

namespace zz::payments {

// Text cleaning of names and addresses: the table's characters replaced, others kept.
QString strReplace(const QString &text);
// An amount with "." and no trailing zeros: 1250, 987.65, 1234.5.
QString sepaAmount(double value);
// "PT02-<year>-<month>-KTAV <func>" for establishment 1, "-KDUR " for the others.
QString endToEndId(const QString &year, int month, int estabel, int funcNro);

} // namespace zz::payments
