#include "legalmaps/store/IrsMapStore.h"

#include "data/Database.h"
#include "data/Schema.h"
#include "data/UserWorkRows.h"
#include "legalmaps/core/Cents.h"
#include "legalmaps/store/YearReceiptsStore.h"

#include <QHash>
#include <QSet>

#include <array>
#include <vector>

namespace zz::legalmaps {

namespace {

struct TransactionFlags
{
    int calculation = 0;
    bool irs = false;      // IRS_SN "S"
    bool surtax = false;   // IRS_EXTRA "S"
};

// Twelve months and the year, in cents.
using Months = std::array<qint64, 13>;

struct EmployeeRow
{
    int estabel = 0;
    int funcnro = 0;
    QString name;
    Months irs{}, incidence{}, surtax{}, surtaxIncidence{};
};

qint64 key(int estabel, int funcnro)
{
    return (static_cast<qint64>(estabel) << 32) | static_cast<quint32>(funcnro);
}

// "IRSMES1, IRSMES2, ..., IRSMES12, IRSTOT" and so on for the four blocks.
QStringList amountColumns()
{
    QStringList c;
    for (const char *block : {"IRSMES", "IRSINCID", "IRSEXTRAMES", "IRSEXTRAINCID"}) {
        const QString b = QString::fromLatin1(block);
        for (int m = 1; m <= 12; ++m)
            c << b + QString::number(m);
        c << (b == QLatin1String("IRSMES") ? QStringLiteral("IRSTOT")
              : b == QLatin1String("IRSEXTRAMES") ? QStringLiteral("IRSEXTRATOT")
                                                  : b + QStringLiteral("TOT"));
    }
    return c;
}

} // namespace

void ensureYearMapTables(Database &company)
{
    ensureUserTables(company, {QStringLiteral("IRSMAS"), QStringLiteral("DECLREND")});
}

Money::Amount irsIncidence(const QString &tipo, Money::Amount abono, Money::Amount desconto, Money::Amount exempt)
{
    if (tipo == QLatin1String("A")) {
        const Money::Amount free = Money::roundCents(exempt);
        if (free <= 0)
            return abono;
        return free < Money::roundCents(abono) ? abono - exempt : 0;
    }
    if (tipo == QLatin1String("D"))
        return -desconto;
    return 0;
}

YearMapRun buildIrsMap(Database &company, const IrsMapRequest &rq, const YearMapProgress &progress)
{
    ensureYearMapTables(company);
    YearMapRun run;

    QHash<int, TransactionFlags> transactions;
    {
        QSqlQuery q = company.query(QStringLiteral("SELECT CODIGO, CALCULO, IRS_SN, IRS_EXTRA FROM SQSSALSTANDARD.TRANS"));
        while (q.next())
            transactions.insert(q.value(0).toInt(), {q.value(1).toInt(), q.value(2).toString() == QLatin1String("S"),
                                                     q.value(3).toString() == QLatin1String("S")});
    }
    QHash<qint64, QString> names;
    {
        QSqlQuery q = company.query(QStringLiteral("SELECT ESTABEL, CODIGO, NOME FROM FUNC"));
        while (q.next())
            names.insert(key(q.value(0).toInt(), q.value(1).toInt()), q.value(2).toString());
    }

    std::vector<EmployeeRow> rows;
    QHash<qint64, size_t> rowIndex;
    QSet<int> missing;
    forEachYearReceipt(
        company, rq.year,
        rq.liberal ? QStringLiteral("M.FECHADO = 'S' AND M.TIPOFUNC = 'L'")
                   : QStringLiteral("M.FECHADO = 'S' AND M.TIPOFUNC <> 'L'"),
        {},
        [&](const YearReceipt &r, const std::vector<YearReceiptLine> &lines) {
            const qint64 k = key(r.estnro, r.funcnro);
            const auto name = names.constFind(k);
            if (name == names.cend()) {
                run.stoppedOn = QStringLiteral("Funcionário Inexistente %1").arg(r.funcnro);
                return false;
            }
            ++run.receipts;
            if (r.month < 1 || r.month > 12)
                return true;
            const size_t m = static_cast<size_t>(r.month - 1);
            Money::Amount incidence = 0;
            qint64 surtaxIncidence = 0;
            for (const YearReceiptLine &l : lines) {
                const auto t = transactions.constFind(l.trsnro);
                if (t == transactions.cend()) {
                    if (!missing.contains(l.trsnro)) {
                        missing.insert(l.trsnro);
                        run.missingTransactions << QStringLiteral("Transacção foi Eliminada %1").arg(l.trsnro);
                    }
                    break;
                }
                if (t->irs && t->calculation != 23)
                    incidence += irsIncidence(l.tipo, l.abono, l.desconto, l.exempt);
                if (t->surtax)
                    surtaxIncidence += centsOf(l.tipo == QLatin1String("A") ? l.net : -l.net);
            }
            auto at = rowIndex.constFind(k);
            if (at == rowIndex.cend()) {
                at = rowIndex.insert(k, rows.size());
                EmployeeRow row;
                row.estabel = r.estnro;
                row.funcnro = r.funcnro;
                row.name = *name;
                rows.push_back(std::move(row));
            }
            EmployeeRow &row = rows[*at];
            const qint64 irs = centsOf(r.irs);
            const qint64 surtax = centsOf(r.irsExtra);
            const qint64 incid = centsOf(incidence);
            row.irs[m] += irs;
            row.irs[12] += irs;
            row.surtax[m] += surtax;
            row.surtax[12] += surtax;
            row.incidence[m] += incid;
            row.incidence[12] += incid;
            row.surtaxIncidence[m] += surtaxIncidence;
            row.surtaxIncidence[12] += surtaxIncidence;
            return true;
        },
        progress);
    if (!run.complete())
        return run;

    WorkRows written{QStringLiteral("IRSMAS"),
                     QStringList{QStringLiteral("ANO"), QStringLiteral("ESTABEL"), QStringLiteral("FUNCNRO"),
                                 QStringLiteral("FUNCNOME")}
                         + amountColumns(),
                     {}};
    written.rows.reserve(rows.size());
    for (const EmployeeRow &row : rows) {
        QVariantList values;
        values.reserve(written.columns.size());
        values << rq.year << row.estabel << row.funcnro << row.name;
        for (const Months *block : {&row.irs, &row.incidence, &row.surtax, &row.surtaxIncidence})
            for (qint64 cents : *block)
                values << static_cast<double>(cents) / 100.0;
        written.rows.push_back(std::move(values));
    }
    Transaction tx(company);
    company.exec(QStringLiteral("DELETE FROM IRSMAS WHERE UTIL = ? AND ANO = ?"), {rq.user, rq.year});
    insertUserRows(company, rq.user, written);
    tx.commit();
    run.rows = static_cast<int>(rows.size());
    return run;
}

} // namespace zz::legalmaps
