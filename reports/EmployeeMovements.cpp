#include "reports/EmployeeMovements.h"

#include "data/BulkSql.h"
#include "data/Database.h"
#include "platform/Money.h"

#include <QDateTime>
#include <QHash>
#include <QSqlQuery>

#include <vector>

namespace zz::reports {

namespace {

struct Employee
{
    QString name;
    QString category;
};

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

std::unique_ptr<report::VectorRowSource> movementRows(Database &db, const MovementsSelection &s)
{
    auto rows = std::make_unique<report::VectorRowSource>(
        QStringList{QStringLiteral("FUNCNRO"), QStringLiteral("RECNRO"), QStringLiteral("TIPOFUNC"),
                    QStringLiteral("ESTABEL"), QStringLiteral("NOME"), QStringLiteral("CATEGORIA"),
                    QStringLiteral("TRSNRO"), QStringLiteral("DESIGNACAO"), QStringLiteral("QTD"),
                    QStringLiteral("UNIDADE"), QStringLiteral("ABONO"), QStringLiteral("DESCONTO"),
                    QStringLiteral("TOTABONO"), QStringLiteral("TOTDESCONTO")});
    if (!s.earnings && !s.deductions && !s.statistics)
        return rows;
    QStringList types;
    if (s.earnings)
        types << QStringLiteral("'A'");
    if (s.deductions)
        types << QStringLiteral("'D'");
    if (s.statistics)
        types << QStringLiteral("'E'");

    QHash<int, Employee> employees;
    {
        QSqlQuery q = db.query(QStringLiteral("SELECT F.CODIGO, F.NOME, C.DESIGNACAO FROM FUNC F "
                                              "LEFT JOIN SQSSALSTANDARD.CATEGORIAS C ON C.CODIGO = F.CATEGORIA "
                                              "WHERE F.ESTABEL = ? AND F.CODIGO BETWEEN ? AND ?"),
                               {s.establishment, s.employee1, s.employee2});
        q.setForwardOnly(true);
        while (q.next())
            employees.insert(q.value(0).toInt(), Employee{q.value(1).toString(), q.value(2).toString()});
    }
    const ReceiptFilter f = movementsFilter(s);

    // The printable lines of every receipt by one ordered query; each receipt's totals once
    // its lines are in.
    NativeQuery q(db,
                  QStringLiteral("SELECT M.FUNCNRO, M.RECNRO, M.TIPOFUNC, D.TRSNRO, D.DESIGNACAO, D.QTD, "
                                 "D.UNIDADE, D.ABONO, D.DESCONTO FROM RECIBOMAS M "
                                 "JOIN RECIBODET D ON D.RECNRO = M.RECNRO "
                                 "WHERE %1 AND D.TIPO IN (%2) ORDER BY M.FUNCNRO, M.DATA, M.RECNRO, D.TRSNRO")
                      .arg(f.where, types.join(QLatin1Char(','))),
                  f.params);
    int receipt = -1;
    QString receiptKind;
    qint64 earnings = 0, deductions = 0;
    // Texts repeat from line to line: one copy of each, shared by the rows.
    QHash<QByteArray, QString> texts;
    auto shared = [&texts](QByteArrayView bytes) -> QString {
        if (bytes.isNull())
            return QString();
        auto it = texts.constFind(QByteArray::fromRawData(bytes.data(), bytes.size()));
        if (it == texts.cend())
            it = texts.insert(bytes.toByteArray(), QString::fromUtf8(bytes));
        return *it;
    };
    std::vector<QVariantList> pending;
    auto close = [&] {
        for (QVariantList &row : pending) {
            row << static_cast<double>(earnings) / 100.0 << static_cast<double>(deductions) / 100.0;
            rows->addRow(std::move(row));
        }
        pending.clear();
        earnings = deductions = 0;
    };
    while (q.next()) {
        const int recnro = q.intValue(1);
        if (recnro != receipt) {
            close();
            receipt = recnro;
            receiptKind = q.text(2);
        }
        const int employee = q.intValue(0);
        // An employee gone from the register prints his number only.
        const auto e = employees.constFind(employee);
        const bool known = e != employees.cend();
        const double abono = q.doubleValue(7);
        const double desconto = q.doubleValue(8);
        earnings += Money::toUnits(abono);
        deductions += Money::toUnits(desconto);
        QVariantList &row = pending.emplace_back();
        row.reserve(14);   // the receipt's two totals follow
        row << employee << recnro << (known ? receiptKind : QString())
            << (known ? QVariant(s.establishment) : QVariant()) << (known ? e->name : QString())
            << (known ? e->category : QString()) << q.intValue(3) << shared(q.utf8(4)) << q.doubleValue(5)
            << shared(q.utf8(6)) << abono << desconto;
    }
    close();
    return rows;
}

} // namespace zz::reports
