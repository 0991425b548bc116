#pragma once

// The rules of the monthly declaration on the month's receipts as read: the company totals
// and the worker lines by taxpayer number and income type, in cents.
#include "platform/Amount.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace zz::legalmaps {

// Share of a receipt's amount by part over base, to the cent (halves away from zero); a part
// or a base of 0 gives 0.
Money::Amount declarationShare(Money::Amount amount, Money::Amount part, Money::Amount base);
// The subject part of an earning line (ABONO, VALNSUJEITO) of the working year and of an
// earlier year, and its not-subject part.
Money::Amount subjectWorkingYear(Money::Amount abono, Money::Amount exempt);
Money::Amount subjectEarlierYear(Money::Amount abono, Money::Amount exempt);
Money::Amount notSubject(Money::Amount abono, Money::Amount exempt);

namespace declaration {

// A receipt of the month (RECIBOMAS).
struct Receipt
{
    int recnro = 0;
    QDate date;
    int establishment = 0;
    int employee = 0;
    QString type; // TIPOFUNC, "T" a trainee
    Money::Amount gross = 0, irs = 0, caixa = 0, dues = 0, surtax = 0;
    bool open = false;
};

// A receipt line (RECIBODET).
struct Line
{
    int trans = 0;
    QString tipo;
    Money::Amount abono = 0, desconto = 0, exempt = 0;
    bool irs = false, surtax = false, caixa = false;
    QString family;
    int calculo = 0;
    QString year;
};

struct Transaction
{
    QString nature;
    bool retained = false;
    QString code; // DMR_TMOV
};

struct Worker
{
    QString nif;
    QString name;
};

// A receipt line with its transaction.
using ConsideredLine = std::pair<const Line *, const Transaction *>;
// Reports a problem; the caller keeps each message once.
using Problem = std::function<void(const QString &message)>;

// One worker line, in cents.
struct WorkerLine
{
    int linha = 0;
    QString nif;
    QString type;
    QString earlierYear;
    qint64 earlier = 0, working = 0, irs = 0, caixa = 0, dues = 0, surtax = 0;
};

// A taxpayer number the declaration takes: nine digits.
bool isNineDigits(const QString &s);

// The company's records: "004" of the subject income and withholdings of every receipt but
// the trainees', "005" of the income not subject of every receipt.
struct Totals
{
    bool subjectRecord = false;          // a receipt that is not a trainee's was declared
    qint64 subject[5] = {0, 0, 0, 0, 0}; // income, IRS, caixa, dues, surtax
    qint64 notSubject = 0;
};
void addSubjectTotals(Totals &totals, const Receipt &r, const std::vector<Line> &lines);
void addNotSubjectTotal(Totals &totals, const std::vector<Line> &lines);

// The lines a receipt's worker lines are formed from (all but calculation 24), each with its
// transaction; nothing when a transaction is missing (each one a problem).
std::optional<std::vector<ConsideredLine>> consideredLines(const Receipt &r, const std::vector<Line> &lines,
                                                           const QHash<int, Transaction> &transactions,
                                                           const Problem &problem);

// The worker lines of the month, merged by (NIF, type) in the order they are created.
class WorkerLines
{
public:
    WorkerLines(const QString &workingYear, int traineeTransaction)
        : m_workingYear(workingYear)
        , m_traineeTransaction(traineeTransaction)
    {
    }
    // The lines of one receipt: its worker's ordinary pay and subsidies with their share of
    // the withholdings, the allowances and the coded types. A worker's NIF that is not nine
    // digits is a problem and adds nothing.
    void add(const Receipt &r, const Worker &w, const std::vector<ConsideredLine> &considered, const Problem &problem);
    // Each line holding a value its 32-bit column cannot.
    void checkColumns(const Problem &problem) const;
    const std::vector<WorkerLine> &lines() const { return m_lines; }

private:
    const QString m_workingYear;
    const int m_traineeTransaction;
    std::vector<WorkerLine> m_lines;
    QHash<std::pair<QString, QString>, size_t> m_index;
};

} // namespace declaration
} // namespace zz::legalmaps
