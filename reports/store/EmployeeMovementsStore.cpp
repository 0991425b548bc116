/*
 * Reads a selection's receipts in one go, and its people and lines in pieces between two numbers,
 * handing each row to a callback. The caller needs the receipts first, because readLines takes an
 * index from receipt number to place and drops lines not found in it. Repeated texts are stored
 * once in the m_kept deque, and receipts and lines carry pointers into it, so they must not be
 * used after it is gone. A deque is needed for this: adding at its end leaves earlier elements
 * where they are.
 */
#include "reports/store/EmployeeMovementsStore.h"

#include "data/BulkSql.h"
#include "data/Database.h"

#include <QDateTime>
#include <QStringList>

#include <algorithm>

namespace zz::reports {

namespace {

// The brackets matter because the text is joined on after an AND: without them the OR would let in
// receipts of no kind from any year, establishment or employee.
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
    // With a last date of 31 January the upper bound is 1 February 00:00, excluded: a receipt of
    // 31 January 23:59 counts, one of 1 February 00:00 does not.
    f.params = {{QStringLiteral("WAno"), s.year},
                {QStringLiteral("WEstabel"), s.establishment},
                {QStringLiteral("WFunc1"), s.employee1},
                {QStringLiteral("WFunc2"), s.employee2},
                {QStringLiteral("WData1"), QDateTime(s.firstDate, QTime(0, 0))},
                {QStringLiteral("WData2"), QDateTime(s.lastDate.addDays(1), QTime(0, 0))}};
    return f;
}

MovementReader::MovementReader(Database &db, const MovementsSelection &s, std::deque<QString> &texts)
    : m_db(db)
    , m_s(s)
    , m_kept(texts)
{
    // Earnings and statistics together give IN ('A','E') below. Only these fixed literals enter
    // the SQL text; the receipt bounds are bound as values.
    QStringList types;
    if (m_s.earnings)
        types << QStringLiteral("'A'");
    if (m_s.deductions)
        types << QStringLiteral("'D'");
    if (m_s.statistics)
        types << QStringLiteral("'E'");
    // An empty IN list is not valid SQL, so the statement stays empty, and that is what anyKind
    // tests.
    if (types.isEmpty())
        return;
    // Unsorted: the engine would sort every line (PostgreSQL on disk) where putting them in
    // order after costs a pass per piece.
    m_linesSql = QStringLiteral("SELECT D.RECNRO, D.TRSNRO, D.DESIGNACAO, D.QTD, D.UNIDADE, D.ABONO, D.DESCONTO "
                                "FROM RECIBODET D WHERE D.RECNRO BETWEEN ? AND ? AND D.TIPO IN (%1)")
                     .arg(types.join(QLatin1Char(',')));
}

// To be asked before readLines, which runs the statement without checking that there is one.
bool MovementReader::anyKind() const { return !m_linesSql.isEmpty(); }

// Finds the bytes' single stored text or adds it. The iterator gives both the key and the text
// pointer, and is good only until the next insertion.
MovementReader::Texts::const_iterator MovementReader::entry(QByteArrayView bytes)
{
    // The lookup wraps the row's bytes without copying them. The insertion makes its own copy,
    // since the key has to outlast the row.
    auto it = m_texts.constFind(QByteArray::fromRawData(bytes.data(), bytes.size()));
    if (it == m_texts.cend())
        it = m_texts.insert(bytes.toByteArray(), &m_kept.emplace_back(QString::fromUtf8(bytes)));
    return it;
}

// Null bytes give nullptr, while an empty text gives a pointer to an empty string.
const QString *MovementReader::shared(QByteArrayView bytes) { return bytes.isNull() ? nullptr : *entry(bytes); }

// Compares with the text remembered in `last` before going to the hash, so a repeated value costs
// one comparison.
const QString *MovementReader::sharedAgain(LastText &last, QByteArrayView bytes)
{
    // A remembered null matches only null bytes, and a remembered text only equal bytes that are
    // not null. `seen` keeps a fresh entry from passing for a remembered null.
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
            // Shares the key's bytes with the hash instead of copying them.
            last.bytes = it.key();
        }
    }
    return last.text;
}

// The receipts are returned in no set order. Their date is first a number in order of appearance
// and at the end a rank, so that dates can be compared as integers.
std::vector<MovementReceipt> MovementReader::readReceipts()
{
    const ReceiptFilter f = movementsFilter(m_s);
    std::vector<MovementReceipt> receipts;
    QHash<QByteArray, int> dates; // each stored date once; a month has few
    NativeQuery q(m_db,
                  QStringLiteral("SELECT M.RECNRO, M.FUNCNRO, M.TIPOFUNC, M.DATA FROM RECIBOMAS M WHERE ") + f.where,
                  f.params);
    while (q.next()) {
        MovementReceipt &r = receipts.emplace_back();
        r.recnro = q.intValue(0);
        r.employee = q.intValue(1);
        r.kind = shared(q.utf8(2));
        const QByteArrayView date = q.utf8(3);
        auto it = dates.constFind(QByteArray::fromRawData(date.data(), date.size()));
        // The size is taken before the insertion, so the first date gets 0 and the next new one 1.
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
    // If text B was met first (0) and A second (1), sorting puts A first: place[1] = 0 and
    // place[0] = 1. Receipts holding 0 then get 1, and those holding 1 get 0.
    std::vector<int> place(byText.size());
    for (std::size_t i = 0; i < byText.size(); ++i)
        place[static_cast<std::size_t>(byText[i].second)] = static_cast<int>(i);
    for (MovementReceipt &r : receipts)
        r.date = place[static_cast<std::size_t>(r.date)];
    return receipts;
}

void MovementReader::readPeople(int low, int high,
                                const std::function<void(int, const QString &, const QString &)> &each)
{
    if (!m_categoriesRead) {
        // Categories apart, read once: a join would look one up per employee.
        SharedTexts names;
        NativeQuery q(m_db, QStringLiteral("SELECT CODIGO, DESIGNACAO FROM SQSSALSTANDARD.CATEGORIAS"));
        while (q.next())
            m_categories.insert(q.intValue(0), names(q.utf8(1)));
        // Set only after the whole table is read, so a read that throws is tried again on the next
        // call.
        m_categoriesRead = true;
    }
    // The piece is cut to the selection: 1 to 500 with employees 200 to 900 reads 200 to 500.
    // Without an overlap the lower bound exceeds the upper and no row matches.
    NativeQuery q(m_db,
                  QStringLiteral("SELECT F.CODIGO, F.NOME, F.CATEGORIA FROM FUNC F "
                                 "WHERE F.ESTABEL = ? AND F.CODIGO BETWEEN ? AND ?"),
                  {m_s.establishment, std::max(low, m_s.employee1), std::min(high, m_s.employee2)});
    // A NULL category and a code not in the table both give an empty name.
    while (q.next())
        each(q.intValue(0), q.text(1), q.isNull(2) ? QString() : m_categories.value(q.intValue(2)));
}

// Here `low` and `high` are receipt numbers, not employee numbers as in readPeople. The same line
// object is refilled for each row, so a callback must copy what it keeps, and it must not change
// `receipts` during the read.
void MovementReader::readLines(int low, int high, const QHash<int, std::size_t> &receipts,
                               const std::function<void(std::size_t receipt, const MovementLine &)> &each)
{
    NativeQuery q(m_db, m_linesSql, {low, high});
    MovementLine l;
    // The lines come grouped by receipt: a receipt is looked up once.
    int recnro = 0;
    auto receipt = receipts.cend();
    bool looked = false;
    while (q.next()) {
        const int number = q.intValue(0);
        // `looked` forces the first lookup, as a first receipt numbered 0 would otherwise equal
        // the starting value. Ungrouped rows would still be matched correctly, at the cost of more
        // lookups.
        if (!looked || number != recnro) {
            receipt = receipts.constFind(number);
            recnro = number;
            looked = true;
        }
        if (receipt == receipts.cend())
            continue; // another establishment's, an open or another month's receipt
        l.trsnro = q.intValue(1);
        // Each transaction number remembers its last designation and unit. The limit bounds the
        // vector: number 120 grows it to 121 entries, while a negative number or one from 65536 up
        // goes straight to the hash.
        if (l.trsnro >= 0 && l.trsnro < 65536) {
            const auto at = static_cast<std::size_t>(l.trsnro);
            if (m_lastTexts.size() <= at)
                m_lastTexts.resize(at + 1);
            // Bound by reference, so that sharedAgain updates the stored entry, and only after the
            // resize, which may move the entries.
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
        each(*receipt, l);
    }
}

} // namespace zz::reports
