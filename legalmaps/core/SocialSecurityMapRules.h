#pragma once

// The rules of the social security map on the month's receipts as read: which part of a
// line counts and with which sign and days, the worker rows by employee and nature, and the
// regime's contribution, in cents.
#include <QDate>
#include <QHash>
#include <QString>

#include <optional>
#include <vector>

namespace zz::legalmaps::socialsecurity {

struct Regime
{
    int code = 0;
    double rate = 0;
    qint64 total = 0; // cents, signed
    int workers = 0;
};

struct Employee
{
    QString type;
    int regime = 0;
    QString number;
    std::optional<int> situation;
    QDate birth;
    QString name;
};

struct Transaction
{
    bool earning = false;   // type "A": the earning counts, else the deduction
    bool deduction = false; // type "D": sign and days negative
    bool subject = false;   // nature "A" or "R": only the part above the exempt one counts
    int calculation = 0;
    int nature = 0; // index of its stored nature
};

struct WorkerRow
{
    int employee = 0;
    int regime = 0;   // index into the regimes
    int nature = 0;   // index of the stored nature
    qint64 cents = 0; // signed
    qint64 days = 0;  // signed
};

struct Line
{
    int trans = 0;
    bool caixa = false; // CAIXA = 'S'
    double abono = 0;
    double desconto = 0;
    double exempt = 0;
    int mapDays = 0;
};

// A nature of one character is kept as a blank and that character.
QString storedNature(const QString &nature);

// A transaction as the map reads it, from its type and nature as stored.
Transaction transactionOf(const QString &type, const QString &nature, int calculation, int natureIndex);

// What a receipt line adds to its worker row: signed cents and days. Nothing for a line off
// the social security, of calculation 23, or subject and not above its exempt part.
struct LineAmount
{
    qint64 cents = 0;
    qint64 days = 0;
};
std::optional<LineAmount> lineAmount(const Transaction &t, const Line &l, int baseSalaryTransaction);

// The worker rows in the order first met, one per employee and nature.
class WorkerRows
{
public:
    void reserve(std::size_t receipts) { m_rowOf.reserve(static_cast<qsizetype>(receipts)); }
    void add(int employee, int regime, int nature, const LineAmount &amount);
    const std::vector<WorkerRow> &rows() const { return m_rows; }

private:
    std::vector<WorkerRow> m_rows;
    QHash<qint64, int> m_rowOf; // employee and nature -> index in rows
};

// A row summing to nothing is dropped: each regime counts the rest.
void countWorkers(std::vector<Regime> &regimes, const std::vector<WorkerRow> &rows);

// The contribution to pay on the regime's total at its rate, rounded to the cent.
double contribution(const Regime &r);

// The file's sign of a value: "-" or "0".
QString sign(bool negative);

QString twoDigits(int n);

// No social security number: none, or nine zeros.
bool withoutNumber(const QString &number);

} // namespace zz::legalmaps::socialsecurity
