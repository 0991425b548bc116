#include "reports/jobs/EmployeeMovements.h"

#include "reports/store/EmployeeMovementsStore.h"

#include <QHash>

#include <algorithm>
#include <utility>

namespace zz::reports {

namespace {

const QStringList &movementFields()
{
    static const QStringList fields{
        QStringLiteral("FUNCNRO"),  QStringLiteral("RECNRO"),     QStringLiteral("TIPOFUNC"),
        QStringLiteral("ESTABEL"),  QStringLiteral("NOME"),       QStringLiteral("CATEGORIA"),
        QStringLiteral("TRSNRO"),   QStringLiteral("DESIGNACAO"), QStringLiteral("QTD"),
        QStringLiteral("UNIDADE"),  QStringLiteral("ABONO"),      QStringLiteral("DESCONTO"),
        QStringLiteral("TOTABONO"), QStringLiteral("TOTDESCONTO")};
    return fields;
}

} // namespace

MovementRows::MovementRows() : m_fields(movementFields()) {}

MovementRows::~MovementRows() = default;

int MovementRows::rowCount() const
{
    const int pieces = m_readyPieces.load(std::memory_order_acquire);
    return pieces == 0 ? 0 : m_pieceEnds[static_cast<std::size_t>(pieces) - 1];
}

const MovementRows::Line &MovementRows::line(int row) const
{
    // The layout asks for the rows in turn: most often in the piece of the last one.
    std::size_t piece = m_piece;
    int first = piece == 0 ? 0 : m_pieceEnds[piece - 1];
    if (row < first || row >= m_pieceEnds[piece]) {
        const auto begin = m_pieceEnds.cbegin();
        const auto at = std::upper_bound(begin, begin + m_readyPieces.load(std::memory_order_acquire), row);
        piece = static_cast<std::size_t>(at - begin);
        first = piece == 0 ? 0 : m_pieceEnds[piece - 1];
        m_piece = piece;
    }
    return m_pieces[piece][static_cast<std::size_t>(row - first)];
}

QVariant MovementRows::value(int row, int field) const
{
    if (row < 0 || row >= rowCount())
        return QVariant();
    const Line &l = line(row);
    const Receipt &r = m_receipts[static_cast<std::size_t>(l.receipt)];
    // An employee gone from the register prints his number only.
    const Person *p = r.who;
    switch (field) {
    case 0:
        return r.employee;
    case 1:
        return r.recnro;
    case 2:
        return p ? textOf(r.kind) : QString();
    case 3:
        return p ? m_establishment : QVariant();
    case 4:
        return p ? p->name : QString();
    case 5:
        return p ? p->category : QString();
    case 6:
        return l.trsnro;
    case 7:
        return textOf(l.designation);
    case 8:
        return l.qtd;
    case 9:
        return textOf(l.unit);
    case 10:
        return l.abono;
    case 11:
        return l.desconto;
    case 12:
        return Money::stored(r.earnings);
    case 13:
        return Money::stored(r.deductions);
    default:
        return QVariant();
    }
}

bool MovementRows::hasRow(int row) const
{
    if (row < 0)
        return false;
    if (row < rowCount())
        return true;
    std::unique_lock lock(m_mutex);
    m_more.wait(lock, [this, row] { return m_done || row < rowCount(); });
    if (row < rowCount())
        return true;
    if (m_failure)
        std::rethrow_exception(m_failure);
    return false;
}

void MovementRows::publish(std::vector<Line> lines)
{
    const std::size_t piece = static_cast<std::size_t>(m_readyPieces.load(std::memory_order_relaxed));
    const int end = (piece == 0 ? 0 : m_pieceEnds[piece - 1]) + static_cast<int>(lines.size());
    m_pieces[piece] = std::move(lines);
    m_pieceEnds[piece] = end;
    {
        const std::lock_guard lock(m_mutex); // a reader between its test and its wait sees it
        m_readyPieces.store(static_cast<int>(piece) + 1, std::memory_order_release);
    }
    m_more.notify_all();
}

void MovementRows::finish(std::exception_ptr failure)
{
    {
        const std::lock_guard lock(m_mutex);
        m_done = true;
        m_failure = std::move(failure);
    }
    m_more.notify_all();
}

// Builds the rows: the receipts first, then, in pieces of whole receipts handed over in the
// report's order, their employees and their lines read by ranges of receipt numbers.
class MovementRun
{
public:
    MovementRun(Database &db, const MovementsSelection &s, MovementRows &rows)
        : m_s(s)
        , m_rows(rows)
        , m_reader(db, s, rows.m_texts)
    {
    }

    // The receipts; false when no line can be printed.
    bool readHeads();
    // Their employees and lines; stops between pieces when asked to.
    void readLines(const std::stop_token &stop);

private:
    using Line = MovementRows::Line;
    using Receipt = MovementRows::Receipt;
    // Receipts of the report's places [first, end), their numbers in ranges, their employees
    // between low and high.
    struct Piece
    {
        std::size_t first = 0, end = 0;
        std::vector<std::pair<int, int>> ranges;
        int low = 0, high = 0;
    };
    void readPeople(const Piece &piece);
    void readPiece(const Piece &piece, std::vector<Line> &lines);

    MovementsSelection m_s;
    MovementRows &m_rows;
    MovementReader m_reader;
    QHash<int, std::size_t> m_receiptOf; // RECNRO -> entry
    std::vector<int> m_order;            // the receipts in the report's order
    std::vector<int> m_rank;             // each receipt's place in the report
    std::vector<Piece> m_pieces;
    QHash<int, const MovementRows::Person *> m_people; // by employee number
};

bool MovementRun::readHeads()
{
    if (!m_reader.anyKind())
        return false;
    m_rows.m_establishment = m_s.establishment;

    std::vector<Receipt> &receipts = m_rows.m_receipts;
    {
        const std::vector<MovementReceipt> read = m_reader.readReceipts();
        receipts.reserve(read.size());
        for (const MovementReceipt &m : read) {
            Receipt &r = receipts.emplace_back();
            r.recnro = m.recnro;
            r.employee = m.employee;
            r.kind = m.kind;
            r.date = m.date;
        }
    }
    if (receipts.empty())
        return false;
    m_receiptOf.reserve(static_cast<qsizetype>(receipts.size()));
    std::vector<int> numbers(receipts.size());
    for (std::size_t i = 0; i < receipts.size(); ++i) {
        m_receiptOf.insert(receipts[i].recnro, i);
        numbers[i] = receipts[i].recnro;
    }
    std::sort(numbers.begin(), numbers.end());

    // Receipts by employee, date and number.
    std::vector<int> &order = m_order;
    order.resize(receipts.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<int>(i);
    std::sort(order.begin(), order.end(), [&receipts](int a, int b) {
        const Receipt &x = receipts[static_cast<std::size_t>(a)];
        const Receipt &y = receipts[static_cast<std::size_t>(b)];
        if (x.employee != y.employee)
            return x.employee < y.employee;
        if (x.date != y.date)
            return x.date < y.date;
        return x.recnro < y.recnro;
    });
    m_rank.resize(receipts.size());
    bool byNumber = true; // the report's order is the numbers' order
    for (std::size_t i = 0; i < order.size(); ++i) {
        m_rank[static_cast<std::size_t>(order[i])] = static_cast<int>(i);
        byNumber = byNumber && receipts[static_cast<std::size_t>(order[i])].recnro == numbers[i];
    }

    // A month's receipts are numbered together, so a few range scans of the lines' key read
    // them where a join would look each receipt's lines up apart. When the report's order is
    // the numbers', the ranges are cut in pieces, small at first, so that the first pages can
    // be laid out while the rest is read; otherwise every line is read before any is shown.
    const std::vector<std::pair<int, int>> ranges = numberRanges(numbers);
    if (!byNumber) {
        m_pieces.push_back({0, receipts.size(), ranges, m_s.employee1, m_s.employee2});
    } else {
        std::size_t size = 64;
        constexpr std::size_t kLargest = 1024;
        std::size_t first = 0;
        for (const auto &[low, high] : ranges) {
            const std::size_t end =
                static_cast<std::size_t>(std::upper_bound(numbers.cbegin(), numbers.cend(), high) - numbers.cbegin());
            while (first != end) {
                const std::size_t last = first + std::min(size, end - first);
                m_pieces.push_back({first,
                                    last,
                                    {{numbers[first], numbers[last - 1]}},
                                    receipts[static_cast<std::size_t>(order[first])].employee,
                                    receipts[static_cast<std::size_t>(order[last - 1])].employee});
                first = last;
                size = std::min(size * 2, kLargest);
            }
        }
    }
    m_rows.m_pieces.resize(m_pieces.size());
    m_rows.m_pieceEnds.resize(m_pieces.size());
    return true;
}

void MovementRun::readPeople(const Piece &piece)
{
    m_reader.readPeople(piece.low, piece.high, [this](int employee, const QString &name, const QString &category) {
        const MovementRows::Person *&p = m_people[employee];
        if (!p) // one employee's receipts may end one piece and start the next
            p = &m_rows.m_people.emplace_back(MovementRows::Person{name, category});
    });
    std::vector<Receipt> &receipts = m_rows.m_receipts;
    for (std::size_t i = piece.first; i < piece.end; ++i) {
        Receipt &r = receipts[static_cast<std::size_t>(m_order[i])];
        r.who = m_people.value(r.employee);
    }
}

void MovementRun::readPiece(const Piece &piece, std::vector<Line> &lines)
{
    readPeople(piece);
    std::vector<Receipt> &receipts = m_rows.m_receipts;
    for (const auto &[low, high] : piece.ranges)
        m_reader.readLines(low, high, m_receiptOf, [&](std::size_t receipt, const MovementLine &m) {
            Line &l = lines.emplace_back();
            l.receipt = static_cast<int>(receipt);
            l.trsnro = m.trsnro;
            l.designation = m.designation;
            l.unit = m.unit;
            l.qtd = m.qtd;
            l.abono = m.abono;
            l.desconto = m.desconto;
            Receipt &r = receipts[receipt];
            r.earnings += Money::amountOf(m.abono);
            r.deductions += Money::amountOf(m.desconto);
        });
    // Each receipt's lines by transaction, the receipts in the report's order; sorted only
    // when not read so already (the lines' key order mostly is that order).
    const auto inOrder = [this](const Line &a, const Line &b) {
        const int x = m_rank[static_cast<std::size_t>(a.receipt)], y = m_rank[static_cast<std::size_t>(b.receipt)];
        return x != y ? x < y : a.trsnro < b.trsnro;
    };
    if (!std::is_sorted(lines.begin(), lines.end(), inOrder))
        std::sort(lines.begin(), lines.end(), inOrder);
}

void MovementRun::readLines(const std::stop_token &stop)
{
    constexpr std::size_t kExpected = 8; // lines a receipt, to reserve
    for (const Piece &piece : m_pieces) {
        if (stop.stop_requested())
            return;
        std::vector<Line> lines;
        lines.reserve((piece.end - piece.first) * kExpected);
        readPiece(piece, lines);
        m_rows.publish(std::move(lines));
    }
}

std::unique_ptr<MovementRows> movementRows(Database &db, const MovementsSelection &s)
{
    auto rows = std::make_unique<MovementRows>();
    MovementRun run(db, s, *rows);
    if (run.readHeads())
        run.readLines({});
    rows->finish(nullptr);
    return rows;
}

std::unique_ptr<MovementRows> streamedMovementRows(Database &db, const MovementsSelection &s)
{
    auto rows = std::make_unique<MovementRows>();
    auto run = std::make_unique<MovementRun>(db, s, *rows);
    if (!run->readHeads()) {
        rows->finish(nullptr);
        return rows;
    }
    MovementRows *into = rows.get();
    rows->m_reader = std::jthread([run = std::move(run), into](const std::stop_token &stop) {
        try {
            run->readLines(stop);
            into->finish(nullptr);
        } catch (...) {
            into->finish(std::current_exception());
        }
    });
    return rows;
}

} // namespace zz::reports
