#pragma once

#include "platform/Amount.h"
#include "platform/report/RowSource.h"
#include "reports/core/EmployeeMovementsRules.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace zz {
class Database;
} // namespace zz

// Movements per employee: the lines of the closed receipts of one establishment, a range of
// employees and processing dates inside one month, of the kinds asked for (earnings,
// deductions, statistics), employee by employee with each receipt's totals. The reads are
// reports/store/EmployeeMovementsStore.
namespace zz::reports {

// The printable lines of the selection, one row per line, ordered by employee, date and
// receipt (lines by transaction), with what the report prints of the employee and the
// receipt's totals of its printable lines. A receipt without printable lines gives no row.
// Fields: FUNCNRO, RECNRO, TIPOFUNC, ESTABEL, NOME, CATEGORIA, TRSNRO, DESIGNACAO, QTD,
// UNIDADE, ABONO, DESCONTO, TOTABONO, TOTDESCONTO.
class MovementRows : public report::RowSource
{
public:
    MovementRows();
    ~MovementRows() override;
    int rowCount() const override;
    int fieldCount() const override { return static_cast<int>(m_fields.size()); }
    QString fieldName(int field) const override { return m_fields.at(field); }
    QVariant value(int row, int field) const override;
    bool hasRow(int row) const override;

private:
    friend class MovementRun;
    friend std::unique_ptr<MovementRows> movementRows(Database &company, const MovementsSelection &selection);
    friend std::unique_ptr<MovementRows> streamedMovementRows(Database &company, const MovementsSelection &selection);

    // Held as read, each value made when the report asks for it: a row of variants per
    // line would cost more to build than the layout takes to read. Kept small (no text or
    // buffer of its own per receipt or line), as it lives while the pages are laid out.
    struct Person
    {
        QString name;
        QString category;
    };
    struct Receipt
    {
        int employee = 0;
        int recnro = 0;
        const Person *who = nullptr;   // null when gone from the register
        const QString *kind = nullptr; // TIPOFUNC
        int date = 0;                  // DATA's place among the selection's dates, for the order
        Money::Amount earnings = 0, deductions = 0;
    };
    // Plain numbers and pointers only, so that growing and sorting the lines moves bytes.
    struct Line
    {
        int receipt = 0; // index in m_receipts
        int trsnro = 0;
        const QString *designation = nullptr, *unit = nullptr; // in m_texts, null for null
        double qtd = 0, abono = 0, desconto = 0;
    };
    static QString textOf(const QString *text) { return text ? *text : QString(); }
    const Line &line(int row) const;
    // The lines of whole receipts, in order, handed to the layout.
    void publish(std::vector<Line> lines);
    void finish(std::exception_ptr failure);

    QStringList m_fields;
    QVariant m_establishment;    // printed for a known employee
    std::deque<Person> m_people; // never moved, the receipts point at them
    std::vector<Receipt> m_receipts;
    std::deque<QString> m_texts; // each text once; never moved, the lines point at them

    // The lines in pieces, each a run of whole receipts: a piece is handed over whole, so the
    // employee and totals of every row the layout sees are final. Sized before any is read.
    std::vector<std::vector<Line>> m_pieces;
    std::vector<int> m_pieceEnds;      // rows up to the end of each piece
    mutable std::size_t m_piece = 0;   // the piece of the last row read: rows are read by one thread
    std::atomic<int> m_readyPieces{0}; // pieces handed over
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_more;
    bool m_done = false;
    std::exception_ptr m_failure;
    std::jthread m_reader; // last: stopped and joined before the rest goes
};

// Every line read before returning.
std::unique_ptr<MovementRows> movementRows(Database &company, const MovementsSelection &selection);
// The receipts read before returning, their employees and lines on a thread of its own
// while the caller lays the first ones out (hasRow waits for each). The company's
// connection is the reader's until hasRow says there are no more rows, or the rows are gone:
// the caller reads nothing else on it meanwhile.
std::unique_ptr<MovementRows> streamedMovementRows(Database &company, const MovementsSelection &selection);

} // namespace zz::reports
