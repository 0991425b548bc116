#include "reports/store/EmployeeMovementsStore.h"

#include "data/BulkSql.h"
#include "data/Database.h"
#include "platform/Money.h"

#include <QDateTime>
#include <QHash>
#include <QSqlQuery>

#include <algorithm>
#include <vector>

namespace zz::reports {

namespace {

QString kindCondition(EmployeeClass kind)
{
    return kind == EmployeeClass::Liberal ? QStringLiteral("M.TIPOFUNC = 'L'")
                                          : QStringLiteral("(M.TIPOFUNC <> 'L' OR M.TIPOFUNC IS NULL)");
}

} // namespace

ReceiptFilter movementsFilter(const MovementsSelection &s)
{
    ReceiptFilter f;
    // The end day is taken whole, whatever time a receipt's date carries.
    f.where = QStringLiteral("M.ANO = :WAno AND M.ESTNRO = :WEstabel AND M.FUNCNRO BETWEEN :WFunc1 AND :WFunc2 "
                             "AND M.DATA >= :WData1 AND M.DATA < :WData2 AND M.FECHADO = 'S' AND ")
              + kindCondition(s.kind);
    f.params = {{QStringLiteral("WAno"), s.year},
                {QStringLiteral("WEstabel"), s.establishment},
                {QStringLiteral("WFunc1"), s.employee1},
                {QStringLiteral("WFunc2"), s.employee2},
                {QStringLiteral("WData1"), QDateTime(s.firstDate, QTime(0, 0))},
                {QStringLiteral("WData2"), QDateTime(s.lastDate.addDays(1), QTime(0, 0))}};
    return f;
}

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

// Ranges of receipt numbers covering the given ones (ascending): cut
// where the numbers leave the widest gaps, so that few queries read few lines of other
// receipts.
std::vector<std::pair<int, int>> numberRanges(const std::vector<int> &numbers)
{
    constexpr int kNearGap = 64; // numbers this close are read through
    constexpr std::size_t kMaxRanges = 32;
    std::vector<std::size_t> cuts; // a range starts at each
    for (std::size_t i = 1; i < numbers.size(); ++i)
        if (numbers[i] - numbers[i - 1] > kNearGap)
            cuts.push_back(i);
    if (cuts.size() >= kMaxRanges) {
        const auto gap = [&numbers](std::size_t i) { return numbers[i] - numbers[i - 1]; };
        std::nth_element(cuts.begin(), cuts.begin() + (kMaxRanges - 1), cuts.end(),
                         [&gap](std::size_t a, std::size_t b) { return gap(a) > gap(b); });
        cuts.resize(kMaxRanges - 1);
        std::sort(cuts.begin(), cuts.end());
    }
    std::vector<std::pair<int, int>> ranges;
    std::size_t first = 0;
    for (std::size_t i = 0; i <= cuts.size(); ++i) {
        const std::size_t end = i < cuts.size() ? cuts[i] : numbers.size();
        ranges.emplace_back(numbers[first], numbers[end - 1]);
        first = end;
    }
    return ranges;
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
        return static_cast<double>(r.earnings) / 100.0;
    case 13:
        return static_cast<double>(r.deductions) / 100.0;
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

// Reads the rows: the receipts first, then, in pieces of whole receipts handed over in the
// report's order, their employees and their lines by ranges of receipt numbers.
class MovementReader
{
public:
    MovementReader(Database &db, const MovementsSelection &s, MovementRows &rows) : m_db(db), m_s(s), m_rows(rows) {}

    // The receipts; false when no line can be printed.
    bool readHeads();
    // Their employees and lines; stops between pieces when asked to.
    void readLines(const std::stop_token &stop);

private:
    using Line = MovementRows::Line;
    using Receipt = MovementRows::Receipt;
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

    Database &m_db;
    MovementsSelection m_s;
    MovementRows &m_rows;
    QString m_linesSql;
    Texts m_texts;
    QHash<int, std::size_t> m_receiptOf; // RECNRO -> entry
    std::vector<int> m_order;            // the receipts in the report's order
    std::vector<int> m_rank;             // each receipt's place in the report
    std::vector<Piece> m_pieces;
    QHash<int, QString> m_categories;
    bool m_categoriesRead = false;
    QHash<int, const MovementRows::Person *> m_people;      // by employee number
    std::vector<std::pair<LastText, LastText>> m_lastTexts; // by transaction: designation, unit
};

MovementReader::Texts::const_iterator MovementReader::entry(QByteArrayView bytes)
{
    auto it = m_texts.constFind(QByteArray::fromRawData(bytes.data(), bytes.size()));
    if (it == m_texts.cend())
        it = m_texts.insert(bytes.toByteArray(), &m_rows.m_texts.emplace_back(QString::fromUtf8(bytes)));
    return it;
}

const QString *MovementReader::shared(QByteArrayView bytes) { return bytes.isNull() ? nullptr : *entry(bytes); }

const QString *MovementReader::sharedAgain(LastText &last, QByteArrayView bytes)
{
    const bool same =
        last.seen && (last.text ? !bytes.isNull() && QByteArrayView(last.bytes) == bytes : bytes.isNull());
    if (!same) {
        last.seen = true;
        if (bytes.isNull()) {
            last.text = nullptr;
            last.bytes.clear();
        } else {
            const auto it = entry(bytes);
            last.text = *it;
            last.bytes = it.key();
        }
    }
    return last.text;
}

bool MovementReader::readHeads()
{
    QStringList types;
    if (m_s.earnings)
        types << QStringLiteral("'A'");
    if (m_s.deductions)
        types << QStringLiteral("'D'");
    if (m_s.statistics)
        types << QStringLiteral("'E'");
    if (types.isEmpty())
        return false;
    m_rows.m_establishment = m_s.establishment;

    const ReceiptFilter f = movementsFilter(m_s);
    std::vector<Receipt> &receipts = m_rows.m_receipts;
    {
        QHash<QByteArray, int> dates; // each stored date once; a month has few
        NativeQuery q(
            m_db, QStringLiteral("SELECT M.RECNRO, M.FUNCNRO, M.TIPOFUNC, M.DATA FROM RECIBOMAS M WHERE ") + f.where,
            f.params);
        while (q.next()) {
            Receipt &r = receipts.emplace_back();
            r.recnro = q.intValue(0);
            r.employee = q.intValue(1);
            r.kind = shared(q.utf8(2));
            const QByteArrayView date = q.utf8(3);
            auto it = dates.constFind(QByteArray::fromRawData(date.data(), date.size()));
            if (it == dates.cend())
                it = dates.insert(date.toByteArray(), static_cast<int>(dates.size()));
            r.date = *it;
        }
        // Each date's place in the order of the stored texts.
        std::vector<std::pair<QByteArray, int>> byText;
        byText.reserve(static_cast<std::size_t>(dates.size()));
        for (auto it = dates.cbegin(); it != dates.cend(); ++it)
            byText.emplace_back(it.key(), it.value());
        std::sort(byText.begin(), byText.end());
        std::vector<int> place(byText.size());
        for (std::size_t i = 0; i < byText.size(); ++i)
            place[static_cast<std::size_t>(byText[i].second)] = static_cast<int>(i);
        for (Receipt &r : receipts)
            r.date = place[static_cast<std::size_t>(r.date)];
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

    // Unsorted: the engine would sort every line (PostgreSQL on disk) where putting them in
    // order here costs a pass per piece.
    m_linesSql = QStringLiteral("SELECT D.RECNRO, D.TRSNRO, D.DESIGNACAO, D.QTD, D.UNIDADE, D.ABONO, D.DESCONTO "
                                "FROM RECIBODET D WHERE D.RECNRO BETWEEN ? AND ? AND D.TIPO IN (%1)")
                     .arg(types.join(QLatin1Char(',')));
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

void MovementReader::readPeople(const Piece &piece)
{
    if (!m_categoriesRead) {
        // Categories apart, read once: a join would look one up per employee.
        SharedTexts names;
        NativeQuery q(m_db, QStringLiteral("SELECT CODIGO, DESIGNACAO FROM SQSSALSTANDARD.CATEGORIAS"));
        while (q.next())
            m_categories.insert(q.intValue(0), names(q.utf8(1)));
        m_categoriesRead = true;
    }
    NativeQuery q(m_db,
                  QStringLiteral("SELECT F.CODIGO, F.NOME, F.CATEGORIA FROM FUNC F "
                                 "WHERE F.ESTABEL = ? AND F.CODIGO BETWEEN ? AND ?"),
                  {m_s.establishment, std::max(piece.low, m_s.employee1), std::min(piece.high, m_s.employee2)});
    while (q.next()) {
        const MovementRows::Person *&p = m_people[q.intValue(0)];
        if (!p) // one employee's receipts may end one piece and start the next
            p = &m_rows.m_people.emplace_back(
                MovementRows::Person{q.text(1), q.isNull(2) ? QString() : m_categories.value(q.intValue(2))});
    }
    std::vector<Receipt> &receipts = m_rows.m_receipts;
    for (std::size_t i = piece.first; i < piece.end; ++i) {
        Receipt &r = receipts[static_cast<std::size_t>(m_order[i])];
        r.who = m_people.value(r.employee);
    }
}

void MovementReader::readPiece(const Piece &piece, std::vector<Line> &lines)
{
    readPeople(piece);
    std::vector<Receipt> &receipts = m_rows.m_receipts;
    EntryOfRow<Receipt> receiptOfLine(m_receiptOf, receipts);
    for (const auto &[low, high] : piece.ranges) {
        NativeQuery q(m_db, m_linesSql, {low, high});
        while (q.next()) {
            Receipt *r = receiptOfLine(q.intValue(0));
            if (!r)
                continue; // another establishment's, an open or another month's receipt
            Line &l = lines.emplace_back();
            l.receipt = static_cast<int>(r - receipts.data());
            l.trsnro = q.intValue(1);
            if (l.trsnro >= 0 && l.trsnro < 65536) {
                const auto at = static_cast<std::size_t>(l.trsnro);
                if (m_lastTexts.size() <= at)
                    m_lastTexts.resize(at + 1);
                auto &[designation, unit] = m_lastTexts[at];
                l.designation = sharedAgain(designation, q.utf8(2));
                l.unit = sharedAgain(unit, q.utf8(4));
            } else {
                l.designation = shared(q.utf8(2));
                l.unit = shared(q.utf8(4));
            }
            l.qtd = q.doubleValue(3);
            l.abono = q.doubleValue(5);
            l.desconto = q.doubleValue(6);
            r->earnings += Money::toUnits(l.abono);
            r->deductions += Money::toUnits(l.desconto);
        }
    }
    // Each receipt's lines by transaction, the receipts in the report's order; sorted only
    // when not read so already (the lines' key order mostly is that order).
    const auto inOrder = [this](const Line &a, const Line &b) {
        const int x = m_rank[static_cast<std::size_t>(a.receipt)], y = m_rank[static_cast<std::size_t>(b.receipt)];
        return x != y ? x < y : a.trsnro < b.trsnro;
    };
    if (!std::is_sorted(lines.begin(), lines.end(), inOrder))
        std::sort(lines.begin(), lines.end(), inOrder);
}

void MovementReader::readLines(const std::stop_token &stop)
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
    MovementReader reader(db, s, *rows);
    if (reader.readHeads())
        reader.readLines({});
    rows->finish(nullptr);
    return rows;
}

std::unique_ptr<MovementRows> streamedMovementRows(Database &db, const MovementsSelection &s)
{
    auto rows = std::make_unique<MovementRows>();
    auto reader = std::make_unique<MovementReader>(db, s, *rows);
    if (!reader->readHeads()) {
        rows->finish(nullptr);
        return rows;
    }
    MovementRows *into = rows.get();
    rows->m_reader = std::jthread([reader = std::move(reader), into](const std::stop_token &stop) {
        try {
            reader->readLines(stop);
            into->finish(nullptr);
        } catch (...) {
            into->finish(std::current_exception());
        }
    });
    return rows;
}

} // namespace zz::reports
