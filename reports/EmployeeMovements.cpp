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
    case 2: return p ? r.kind : QString();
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

    QHash<int, int> people;   // employee number -> entry
    {
        NativeQuery q(db, QStringLiteral("SELECT F.CODIGO, F.NOME, C.DESIGNACAO FROM FUNC F "
                                         "LEFT JOIN SQSSALSTANDARD.CATEGORIAS C ON C.CODIGO = F.CATEGORIA "
                                         "WHERE F.ESTABEL = ? AND F.CODIGO BETWEEN ? AND ?"),
                      {s.establishment, s.employee1, s.employee2});
        while (q.next()) {
            people.insert(q.intValue(0), static_cast<int>(rows->m_people.size()));
            rows->m_people.push_back({q.text(1), q.text(2)});
        }
    }
    const ReceiptFilter f = movementsFilter(s);

    // The printable lines of every receipt by one query, put in order here: the engine
    // would sort every line where only the receipts need it.
    NativeQuery q(db,
                  QStringLiteral("SELECT M.FUNCNRO, M.RECNRO, M.TIPOFUNC, M.DATA, D.TRSNRO, D.DESIGNACAO, D.QTD, "
                                 "D.UNIDADE, D.ABONO, D.DESCONTO FROM RECIBOMAS M "
                                 "JOIN RECIBODET D ON D.RECNRO = M.RECNRO WHERE %1 AND D.TIPO IN (%2)")
                      .arg(f.where, types.join(QLatin1Char(','))),
                  f.params);
    QHash<int, int> receiptOf;   // RECNRO -> index
    // Texts repeat from line to line: one copy of each, shared by the rows.
    QHash<QByteArray, int> texts;
    auto shared = [&texts, &rows](QByteArrayView bytes) -> int {
        if (bytes.isNull())
            return -1;
        auto it = texts.constFind(QByteArray::fromRawData(bytes.data(), bytes.size()));
        if (it == texts.cend()) {
            it = texts.insert(bytes.toByteArray(), static_cast<int>(rows->m_texts.size()));
            rows->m_texts.push_back(QString::fromUtf8(bytes));
        }
        return *it;
    };
    std::vector<MovementRows::Line> lines;
    std::vector<MovementRows::Receipt> &receipts = rows->m_receipts;
    int last = -1, lastIndex = -1;
    while (q.next()) {
        const int recnro = q.intValue(1);
        if (recnro != last) {
            last = recnro;
            auto it = receiptOf.constFind(recnro);
            if (it == receiptOf.cend()) {
                it = receiptOf.insert(recnro, static_cast<int>(receipts.size()));
                MovementRows::Receipt &r = receipts.emplace_back();
                r.employee = q.intValue(0);
                r.recnro = recnro;
                r.who = people.value(r.employee, -1);
                r.kind = q.text(2);
                r.date = q.utf8(3).toByteArray();
            }
            lastIndex = *it;
        }
        MovementRows::Line &l = lines.emplace_back();
        l.receipt = lastIndex;
        l.trsnro = q.intValue(4);
        l.designation = shared(q.utf8(5));
        l.qtd = q.doubleValue(6);
        l.unit = shared(q.utf8(7));
        l.abono = q.doubleValue(8);
        l.desconto = q.doubleValue(9);
        MovementRows::Receipt &r = receipts[static_cast<std::size_t>(lastIndex)];
        r.earnings += Money::toUnits(l.abono);
        r.deductions += Money::toUnits(l.desconto);
    }
    // Receipts by employee, date and number; lines by transaction.
    std::vector<int> rank(receipts.size());
    {
        std::vector<int> order(receipts.size());
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i] = static_cast<int>(i);
        std::sort(order.begin(), order.end(), [&receipts](int a, int b) {
            const MovementRows::Receipt &x = receipts[static_cast<std::size_t>(a)];
            const MovementRows::Receipt &y = receipts[static_cast<std::size_t>(b)];
            if (x.employee != y.employee)
                return x.employee < y.employee;
            if (const int c = x.date.compare(y.date))
                return c < 0;
            return x.recnro < y.recnro;
        });
        for (std::size_t i = 0; i < order.size(); ++i)
            rank[static_cast<std::size_t>(order[i])] = static_cast<int>(i);
    }
    std::sort(lines.begin(), lines.end(), [&rank](const MovementRows::Line &a, const MovementRows::Line &b) {
        const int ra = rank[static_cast<std::size_t>(a.receipt)], rb = rank[static_cast<std::size_t>(b.receipt)];
        return ra != rb ? ra < rb : a.trsnro < b.trsnro;
    });
    rows->m_lines = std::move(lines);
    return rows;
}

} // namespace zz::reports
