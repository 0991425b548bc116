#pragma once

// The rules of the union map on the month's receipts as read: each member's pay subject to
// union dues and the dues deducted, in cents.
#include <QHash>
#include <QString>
#include <QVariant>

#include <cstddef>
#include <optional>
#include <vector>

namespace zz::legalmaps {

struct UnionMapRow
{
    int establishment = 0;
    int unionCode = 0;
    int employee = 0;
    QString name;
    QString category;
    qint64 subjectCents = 0; // VALINCID
    qint64 duesCents = 0;    // VALOR
};

namespace unionmap {

struct Employee
{
    QString name;
    int unionCode = 0;
    QVariant category;
};

struct Transaction
{
    QString type;
    int calculation = 0;
    bool subject = true;
};

struct Line
{
    int trans = 0;
    double abono = 0;
    double desconto = 0;
};

struct Receipt
{
    int number = 0;
    int employee = 0;
    double dues = 0;
    std::size_t firstLine = 0; // its lines, together in the month's lines
    std::size_t lineCount = 0;
};

// A receipt's pay subject to dues in cents: earnings less deductions of the transactions
// subject to them. Nothing when a line's transaction is missing, with the message in `problem`.
std::optional<qint64> subjectCents(const Receipt &r, const std::vector<Line> &lines,
                                   const QHash<int, Transaction> &transactions, QString &problem);

// The members' rows in the order first met; every receipt of the month adds its own dues:
// a second receipt deducts them too.
class MemberRows
{
public:
    MemberRows(int establishment, int unionCode, std::size_t receipts);
    void add(const Receipt &r, const Employee &member, const QString &category, qint64 subject);
    // Members without dues in the month are not on the map.
    std::vector<UnionMapRow> withDues();

private:
    const int m_establishment;
    const int m_unionCode;
    std::vector<UnionMapRow> m_rows;
    QHash<int, std::size_t> m_rowOf; // employee -> index in rows
};

} // namespace unionmap
} // namespace zz::legalmaps
