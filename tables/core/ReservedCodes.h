#pragma once

// The transaction codes no transaction may take. The cost-centre runs (the distribution, the
// cost-centre map) and the posting file keep the amounts withheld on a receipt under rows of
// these numbers, beside the transactions' own rows: a transaction coded on one would add its
// amounts to a tax's.
#include <QString>

#include <optional>

namespace zz::tables {

inline constexpr int kTrsIrs = 1010;
inline constexpr int kTrsIrsExtra = 1011;
inline constexpr int kTrsIrsLiberal = 1020;
inline constexpr int kTrsIrsExtraLiberal = 1021;
inline constexpr int kTrsUnion = 1030;

// Social security is 990 + the regime for regimes 1 to 10, the numbers that files and
// readers know. Above 10 that would fall on the tax rows (regime 20 on 1010) or next to
// them, so those regimes get 100000 + the regime: above every transaction number
// (TRANS.CODIGO is a smallint) and every other row. Nothing for a regime below 1 (regimes
// are numbered from 1) or when the number would not fit an int.
std::optional<int> socialSecurityRow(int regime);

// Whether a row number is one of the social security rows above.
bool isSocialSecurityRow(qint64 trsnro);

// Whether a code is one of the rows above: social security, IRS, surtax (of employees and of
// liberal professionals) or union dues.
bool isReservedCode(qint64 code);

// The reserved codes as people read them: "991 a 1000, 1010, 1011, 1020, 1021 e 1030".
QString reservedCodesText();

// Why a transaction may not have that code, as the transactions window refuses its key.
QString reservedCodeRefusal(qint64 code);

// Why a run (the cost-centre maps, the posting file) stops, before it writes anything, at a
// receipt line whose amounts would go under a reserved row: the clerk running it is told which
// line, since he cannot choose another code there. `employee` names him with his
// establishment, as the runs name an employee ("Estab.Nº 1, Func.Nº 12"); `lineCode` is the
// line's own transaction; `code` the reserved row it goes under (a deduction goes under the
// employee's base salary transaction), the same for most lines.
QString reservedCodeOnReceipt(qint64 code, const QString &employee, int receipt, qint64 lineCode);

} // namespace zz::tables
