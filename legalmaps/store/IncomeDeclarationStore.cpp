#include "legalmaps/store/IncomeDeclarationStore.h"

#include "data/Database.h"
#include "data/UserWorkRows.h"
#include "legalmaps/core/Cents.h"
#include "legalmaps/store/YearReceiptsStore.h"
#include "platform/Format.h"

#include <QHash>
#include <QSet>

#include <vector>

namespace zz::legalmaps {

namespace {

struct Totals
{
    int estabel = 0;
    int funcnro = 0;
    qint64 incidence = 0, irs = 0, caixa = 0, sindicato = 0, surtax = 0;   // cents
};

qint64 key(int estabel, int funcnro)
{
    return (static_cast<qint64>(estabel) << 32) | static_cast<quint32>(funcnro);
}

} // namespace

YearMapRun buildIncomeDeclaration(Database &company, const QString &user, const QString &year,
                                  const YearMapProgress &progress)
{
    ensureYearMapTables(company);
    YearMapRun run;

    QHash<int, int> calculation;
    {
        QSqlQuery q = company.query(QStringLiteral("SELECT CODIGO, CALCULO FROM SQSSALSTANDARD.TRANS"));
        while (q.next())
            calculation.insert(q.value(0).toInt(), q.value(1).toInt());
    }
    QSet<qint64> employees;
    {
        QSqlQuery q = company.query(QStringLiteral("SELECT ESTABEL, CODIGO FROM FUNC"));
        while (q.next())
            employees.insert(key(q.value(0).toInt(), q.value(1).toInt()));
    }

    std::vector<Totals> rows;
    QHash<qint64, size_t> rowIndex;
    QSet<int> missing;
    forEachYearReceipt(
        company, year, QString(), {},
        [&](const YearReceipt &r, const std::vector<YearReceiptLine> &lines) {
            const qint64 k = key(r.estnro, r.funcnro);
            if (!employees.contains(k)) {
                run.stoppedOn = QStringLiteral("Funcionário Inexistente %1").arg(r.funcnro);
                return false;
            }
            ++run.receipts;
            if (!r.closed)
                run.openReceipts << QStringLiteral("Func.Nº %1 de %2").arg(r.funcnro).arg(Format::date(r.date));
            // The run already took a code-24 earning off the IRS withheld; a code-24
            // deduction it does not apply, so that one still adds.
            Money::Amount irs = Money::roundCents(r.irs);
            Money::Amount incidence = 0;
            for (const YearReceiptLine &l : lines) {
                const auto t = calculation.constFind(l.trsnro);
                if (t == calculation.cend()) {
                    if (!missing.contains(l.trsnro)) {
                        missing.insert(l.trsnro);
                        run.missingTransactions << QStringLiteral("Transacção foi Eliminada %1").arg(l.trsnro);
                    }
                    break;
                }
                if (*t == 24) {
                    if (l.tipo != QLatin1String("A"))
                        irs += l.desconto;
                    continue;
                }
                if (l.irsFlag == QLatin1String("S") && *t != 23)
                    incidence += irsIncidence(l.tipo, l.abono, l.desconto, l.exempt);
            }
            auto at = rowIndex.constFind(k);
            if (at == rowIndex.cend()) {
                at = rowIndex.insert(k, rows.size());
                rows.push_back({r.estnro, r.funcnro});
            }
            Totals &row = rows[*at];
            row.incidence += centsOf(incidence);
            row.irs += centsOf(irs);
            row.caixa += centsOf(r.caixa);
            row.sindicato += centsOf(r.sindicato);
            row.surtax += centsOf(r.irsExtra);
            return true;
        },
        progress);
    if (!run.complete())
        return run;

    auto money = [](qint64 cents) { return static_cast<double>(cents) / 100.0; };
    WorkRows written{QStringLiteral("DECLREND"),
                     {QStringLiteral("ANO"), QStringLiteral("ESTABEL"), QStringLiteral("FUNCNRO"), QStringLiteral("IRSINCID"),
                      QStringLiteral("IRSVAL"), QStringLiteral("CAIXAVAL"), QStringLiteral("SINDICATOVAL"),
                      QStringLiteral("IRS_EXTRA")},
                     {}};
    written.rows.reserve(rows.size());
    for (const Totals &t : rows)
        written.rows.push_back({year, t.estabel, t.funcnro, money(t.incidence), money(t.irs), money(t.caixa),
                                money(t.sindicato), money(t.surtax)});
    Transaction tx(company);
    company.exec(QStringLiteral("DELETE FROM DECLREND WHERE UTIL = ? AND ANO = ?"), {user, year});
    insertUserRows(company, user, written);
    tx.commit();
    run.rows = static_cast<int>(rows.size());
    return run;
}

} // namespace zz::legalmaps
