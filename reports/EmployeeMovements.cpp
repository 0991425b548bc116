#include "reports/EmployeeMovements.h"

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

bool readEmployeeNumber(const QString &text, int *number)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    if (ok && number)
        *number = n;
    return ok;
}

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
    static const QStringList fields{QStringLiteral("FUNCNRO"),    QStringLiteral("RECNRO"),   QStringLiteral("TIPOFUNC"),
                                    QStringLiteral("ESTABEL"),    QStringLiteral("NOME"),     QStringLiteral("CATEGORIA"),
                                    QStringLiteral("TRSNRO"),     QStringLiteral("DESIGNACAO"), QStringLiteral("QTD"),
                                    QStringLiteral("UNIDADE"),    QStringLiteral("ABONO"),    QStringLiteral("DESCONTO"),
                                    QStringLiteral("TOTABONO"),   QStringLiteral("TOTDESCONTO")};
    return fields;
}

// Ranges of receipt numbers covering the given ones (ascending): cut
// where the numbers leave the widest gaps, so that few queries read few lines of other
// receipts.
std::vector<std::pair<int, int>> numberRanges(const std::vector<int> &numbers)
{
    constexpr int kNearGap = 64;        // numbers this close are read through
    constexpr std::size_t kMaxRanges = 32;
    std::vector<std::size_t> cuts;   // a range starts at each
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

QVariant MovementRows::value(int row, int field) const
{
    if (row < 0 || row >= rowCount())
        return QVariant();
    const Line &l = m_lines[static_cast<std::size_t>(row)];
    const Receipt &r = m_receipts[static_cast<std::size_t>(l.receipt)];
    // An employee gone from the register prints his number only.
    const Person *p = r.who < 0 ? nullptr : &m_people[static_cast<std::size_t>(r.who)];
    switch (field) {
    case 0: return r.employee;
    case 1: return r.recnro;
    case 2: return p ? textAt(r.kind) : QString();
    case 3: return p ? m_establishment : QVariant();
    case 4: return p ? p->name : QString();
    case 5: return p ? p->category : QString();
    case 6: return l.trsnro;
    case 7: return textAt(l.designation);
    case 8: return l.qtd;
    case 9: return textAt(l.unit);
    case 10: return l.abono;
    case 11: return l.desconto;
    case 12: return static_cast<double>(r.earnings) / 100.0;
    case 13: return static_cast<double>(r.deductions) / 100.0;
    default: return QVariant();
    }
}

std::unique_ptr<MovementRows> movementRows(Database &db, const MovementsSelection &s)
{
    auto rows = std::make_unique<MovementRows>();
    if (!s.earnings && !s.deductions && !s.statistics)
        return rows;
    QStringList types;
    if (s.earnings)
        types << QStringLiteral("'A'");
    if (s.deductions)
        types << QStringLiteral("'D'");
    if (s.statistics)
        types << QStringLiteral("'E'");
    rows->m_establishment = s.establishment;

    // Categories apart, read once: a join would look one up per employee.
    QHash<int, QString> categories;
    {
        SharedTexts names;
        NativeQuery q(db, QStringLiteral("SELECT CODIGO, DESIGNACAO FROM SQSSALSTANDARD.CATEGORIAS"));
        while (q.next())
            categories.insert(q.intValue(0), names(q.utf8(1)));
    }
    QHash<int, int> people;   // employee number -> entry
    {
        NativeQuery q(db, QStringLiteral("SELECT F.CODIGO, F.NOME, F.CATEGORIA FROM FUNC F "
                                         "WHERE F.ESTABEL = ? AND F.CODIGO BETWEEN ? AND ?"),
                      {s.establishment, s.employee1, s.employee2});
        while (q.next()) {
            people.insert(q.intValue(0), static_cast<int>(rows->m_people.size()));
            rows->m_people.push_back({q.text(1), q.isNull(2) ? QString() : categories.value(q.intValue(2))});
        }
    }
    const ReceiptFilter f = movementsFilter(s);

    // The receipts first, then their lines by ranges of receipt numbers: a month's receipts
    // are numbered together, so a few range scans of the lines' key read them where a join
    // would look each receipt's lines up apart.
    // Texts repeat from line to line: one copy of each, shared by the rows.
    QHash<QByteArray, int> texts;
    std::vector<QByteArray> bytesOf;   // each text's bytes, by index
    auto shared = [&texts, &rows, &bytesOf](QByteArrayView bytes) -> int {
        if (bytes.isNull())
            return -1;
        auto it = texts.constFind(QByteArray::fromRawData(bytes.data(), bytes.size()));
        if (it == texts.cend()) {
            it = texts.insert(bytes.toByteArray(), static_cast<int>(rows->m_texts.size()));
            rows->m_texts.push_back(QString::fromUtf8(bytes));
            bytesOf.push_back(it.key());
        }
        return *it;
    };
    // A transaction's texts are mostly the same on every receipt: compared with its last
    // ones before they are looked up.
    constexpr int kUnseen = -2;
    auto sharedAgain = [&shared, &bytesOf](int &last, QByteArrayView bytes) -> int {
        const bool same = last == -1 ? bytes.isNull()
                                     : last >= 0 && !bytes.isNull() && QByteArrayView(bytesOf[static_cast<std::size_t>(last)]) == bytes;
        if (!same)
            last = shared(bytes);
        return last;
    };
    std::vector<MovementRows::Receipt> &receipts = rows->m_receipts;
    {
        QHash<QByteArray, int> dates;   // each stored date once; a month has few
        NativeQuery q(db, QStringLiteral("SELECT M.RECNRO, M.FUNCNRO, M.TIPOFUNC, M.DATA FROM RECIBOMAS M WHERE ") + f.where,
                      f.params);
        while (q.next()) {
            MovementRows::Receipt &r = receipts.emplace_back();
            r.recnro = q.intValue(0);
            r.employee = q.intValue(1);
            r.who = people.value(r.employee, -1);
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
        for (MovementRows::Receipt &r : receipts)
            r.date = place[static_cast<std::size_t>(r.date)];
    }
    if (receipts.empty())
        return rows;
    QHash<int, std::size_t> receiptOf;   // RECNRO -> entry
    receiptOf.reserve(static_cast<qsizetype>(receipts.size()));
    std::vector<int> numbers(receipts.size());
    for (std::size_t i = 0; i < receipts.size(); ++i) {
        receiptOf.insert(receipts[i].recnro, i);
        numbers[i] = receipts[i].recnro;
    }
    std::sort(numbers.begin(), numbers.end());

    // Unsorted: the engine would sort every line (PostgreSQL on disk) where putting them in
    // order here costs a pass.
    const QString linesSql = QStringLiteral("SELECT D.RECNRO, D.TRSNRO, D.DESIGNACAO, D.QTD, D.UNIDADE, D.ABONO, D.DESCONTO "
                                            "FROM RECIBODET D WHERE D.RECNRO BETWEEN ? AND ? AND D.TIPO IN (%1)")
                                 .arg(types.join(QLatin1Char(',')));
    std::vector<MovementRows::Line> &lines = rows->m_lines;
    lines.reserve(receipts.size() * 8);
    EntryOfRow<MovementRows::Receipt> receiptOfLine(receiptOf, receipts);
    std::vector<std::pair<int, int>> lastTexts;   // by transaction: its last designation and unit
    for (const auto &[low, high] : numberRanges(numbers)) {
        NativeQuery q(db, linesSql, {low, high});
        while (q.next()) {
            MovementRows::Receipt *r = receiptOfLine(q.intValue(0));
            if (!r)
                continue;   // another establishment's, an open or another month's receipt
            MovementRows::Line &l = lines.emplace_back();
            l.receipt = static_cast<int>(r - receipts.data());
            l.trsnro = q.intValue(1);
            if (l.trsnro >= 0 && l.trsnro < 65536) {
                if (lastTexts.size() <= static_cast<std::size_t>(l.trsnro))
                    lastTexts.resize(static_cast<std::size_t>(l.trsnro) + 1, {kUnseen, kUnseen});
                auto &[designation, unit] = lastTexts[static_cast<std::size_t>(l.trsnro)];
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
    // Receipts by employee, date and number; each receipt's lines by transaction. Sorted in
    // place, and only when not read so already (the lines' key order mostly is that order).
    std::vector<int> order(receipts.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<int>(i);
    std::sort(order.begin(), order.end(), [&receipts](int a, int b) {
        const MovementRows::Receipt &x = receipts[static_cast<std::size_t>(a)];
        const MovementRows::Receipt &y = receipts[static_cast<std::size_t>(b)];
        if (x.employee != y.employee)
            return x.employee < y.employee;
        if (x.date != y.date)
            return x.date < y.date;
        return x.recnro < y.recnro;
    });
    std::vector<int> rank(receipts.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        rank[static_cast<std::size_t>(order[i])] = static_cast<int>(i);
    const auto inOrder = [&rank](const MovementRows::Line &a, const MovementRows::Line &b) {
        const int x = rank[static_cast<std::size_t>(a.receipt)], y = rank[static_cast<std::size_t>(b.receipt)];
        return x != y ? x < y : a.trsnro < b.trsnro;
    };
    if (!std::is_sorted(lines.begin(), lines.end(), inOrder))
        std::sort(lines.begin(), lines.end(), inOrder);
    return rows;
}

} // namespace zz::reports
