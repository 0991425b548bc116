#pragma once

#include "reports/core/EmployeeMovementsRules.h"
#include "reports/store/ReceiptSelectionStore.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <deque>
#include <functional>
#include <utility>
#include <vector>

namespace zz {
class Database;
} // namespace zz

// Movements per employee, the reads: the closed receipts of one establishment, a range of
// employees and processing dates inside one month, their employees, and their lines of the
// kinds asked for (earnings, deductions, statistics). The rows are reports/jobs/EmployeeMovements.
namespace zz::reports {

// The WHERE of the receipts the window lists (RECIBOMAS M) with its named parameters; the
// list is ordered by employee and date.
ReceiptFilter movementsFilter(const MovementsSelection &selection);

// One receipt of the selection as read.
struct MovementReceipt
{
    int recnro = 0;
    int employee = 0;
    const QString *kind = nullptr; // TIPOFUNC, null for null
    int date = 0;                  // DATA's place among the selection's dates, for the order
};

// One line of a receipt as read. Texts point into the reader's texts, null for null.
struct MovementLine
{
    int trsnro = 0;
    const QString *designation = nullptr, *unit = nullptr;
    double qtd = 0, abono = 0, desconto = 0;
};

// Reads the selection's receipts, then their employees and lines by ranges of numbers. The
// texts read are kept once each in `texts`, which must outlive what points into it; the
// reader itself may go first.
class MovementReader
{
public:
    MovementReader(Database &company, const MovementsSelection &selection, std::deque<QString> &texts);

    // No kind of line asked for: there is nothing to read.
    bool anyKind() const;
    // The selection's receipts, in no order.
    std::vector<MovementReceipt> readReceipts();
    // The establishment's employees numbered low to high (inside the selection's range): their
    // number, name and category (empty when none).
    void readPeople(int low, int high,
                    const std::function<void(int employee, const QString &name, const QString &category)> &each);
    // The lines of the asked kinds of the receipts numbered low to high that `receipts` holds
    // (by number), in no order, each with the receipt's entry there.
    void readLines(int low, int high, const QHash<int, std::size_t> &receipts,
                   const std::function<void(std::size_t receipt, const MovementLine &)> &each);

private:
    // Texts repeat from line to line: one copy of each, shared by the rows.
    using Texts = QHash<QByteArray, const QString *>;
    // A transaction's texts are mostly the same on every receipt: compared with its last
    // ones before they are looked up.
    struct LastText
    {
        bool seen = false;
        const QString *text = nullptr;
        QByteArray bytes;
    };
    Texts::const_iterator entry(QByteArrayView bytes); // not null
    const QString *shared(QByteArrayView bytes);
    const QString *sharedAgain(LastText &last, QByteArrayView bytes);

    Database &m_db;
    MovementsSelection m_s;
    std::deque<QString> &m_kept; // never moved, the lines point at them
    QString m_linesSql;
    Texts m_texts;
    QHash<int, QString> m_categories;
    bool m_categoriesRead = false;
    std::vector<std::pair<LastText, LastText>> m_lastTexts; // by transaction: designation, unit
};

} // namespace zz::reports
