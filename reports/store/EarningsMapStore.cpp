/*
 * Loads a selection's receipts with their lines and the reference rows the map prints from, then
 * stores the map's rows and, on request, its chart. The transactions must be read before the
 * receipts, since a transaction's type decides which details of a line are kept. Receipts and
 * lines come from one join, are put together by receipt number and are sorted at the end. Map rows
 * and chart rows are written in the same transaction.
 */
#include "reports/store/EarningsMapStore.h"

#include "data/BulkSql.h"
#include "data/Database.h"
#include "platform/Money.h"

#include <QSqlQuery>

namespace zz::reports {

namespace {

const QString kMas = QStringLiteral("MAPAMAS");
const QString kDet = QStringLiteral("MAPADET");

// Entry i names total i of the chart, so the order here must follow the column order of the
// totals. The texts are read as Latin-1.
const char *const kChartCaptions[kEarningsColumns] = {"Venc.Base", "Subs.Alim", "Subs.Turn", "Out.Abono", "Faltas",
                                                      "Out.Deduc", "Cxa Prev.", "I.R.S.",    "I.R.S. Ex", "Sindicato"};

// Trimmed so that codes compare exactly; a NULL gives an empty string.
QString text(const QVariant &v) { return v.toString().trimmed(); }

} // namespace

void ensureEarningsMapTables(Database &company) { ensureUserTables(company, {kMas, kDet}); }

EarningsMapInput readEarningsMap(Database &db, const ReceiptSelection &s)
{
    using Employee = EarningsMapInput::Employee;
    using Situation = EarningsMapInput::Situation;
    using Trans = EarningsMapInput::Trans;
    using Line = EarningsMapInput::Line;
    using Receipt = EarningsMapInput::Receipt;
    EarningsMapInput in;
    QHash<int, Employee> &employees = in.employees;
    {
        NativeQuery q(db,
                      QStringLiteral("SELECT CODIGO, NOME, CATEGORIA, HORASSEMANA, DIASSEMANA FROM FUNC "
                                     "WHERE ESTABEL = ?"),
                      {s.establishment});
        // A NULL category becomes an invalid QVariant, which keeps it apart from a category
        // numbered 0.
        while (q.next())
            employees.insert(q.intValue(0), Employee{q.text(1), q.isNull(2) ? QVariant() : QVariant(q.intValue(2)),
                                                     q.doubleValue(3), q.intValue(4)});
    }
    // The month situations with their designation, read once: the selection's dates lie in
    // one month of the working year.
    QHash<quint64, Situation> &situations = in.situations;
    {
        // The inner join leaves out a month whose situation code is not in SITEMPR, so that
        // employee has no entry at all.
        NativeQuery q(db,
                      QStringLiteral("SELECT F.ESTABEL, F.CODIGO, F.ANO, F.MES, F.ACTUAL, S.DESIGNACAO "
                                     "FROM FUNCSITEMPR F JOIN SQSSALSTANDARD.SITEMPR S ON S.CODIGO = F.SITEMPR "
                                     "WHERE F.ESTABEL = ? AND F.ANO = ? AND F.MES = ?"),
                      {s.establishment, s.year, s.month()});
        while (q.next()) {
            // Only an inactive month prints the situation's designation.
            const bool inactive = q.utf8(4).trimmed() == "N";
            // The year is read as text, trimmed and converted, so "2024 " gives the key the number
            // 2024. Text that is not a number would give 0.
            situations.insert(situationKey(q.intValue(0), q.intValue(1), q.utf8(2).trimmed().toInt(), q.intValue(3)),
                              Situation{inactive, inactive ? q.text(5) : QString()});
        }
    }
    QHash<int, QString> &categories = in.categories;
    {
        QSqlQuery q = db.query(QStringLiteral("SELECT CODIGO, DESIGNACAO FROM SQSSALSTANDARD.CATEGORIAS"));
        while (q.next())
            categories.insert(q.value(0).toInt(), q.value(1).toString());
    }
    QHash<int, Trans> &transactions = in.transactions;
    {
        QSqlQuery q =
            db.query(QStringLiteral("SELECT CODIGO, TIPO, MAPAS, COLMAPAABONDESC, CALCULO FROM SQSSALSTANDARD.TRANS"));
        while (q.next())
            transactions.insert(q.value(0).toInt(),
                                Trans{text(q.value(1)), text(q.value(2)), q.value(3).toInt(), q.value(4).toInt()});
    }

    const ReceiptFilter f = receiptFilter(s);
    std::vector<Receipt> &receipts = in.receipts;
    {
        // Receipts and their lines by one query, put in order here: the engine would sort
        // every line where only the receipts need it. A line of no calculation code is not
        // an IRS adjustment.
        NativeQuery q(
            db,
            QStringLiteral("SELECT M.RECNRO, M.FUNCNRO, M.TIPOFUNC, M.DATA, M.CAIXA, M.IRS, M.IRS_EXTRA, "
                           "M.SINDICATO, D.TRSNRO, D.TIPO, D.AGRUPATRANS, D.UNIDADE, D.QTD, D.ABONO, D.DESCONTO, "
                           "M.ESTNRO FROM RECIBOMAS M LEFT JOIN RECIBODET D ON D.RECNRO = M.RECNRO "
                           "AND COALESCE(D.CALCULO, 0) <> 24 WHERE %1")
                .arg(f.where),
            f.params);
        // The line's own type, family and unit repeat from line to line: one copy of each.
        SharedTexts shared(true);
        // Receipt number to place in receipts. A place, unlike a pointer, survives the growth of
        // the vector.
        QHash<int, std::size_t> receiptOf;
        int last = -1;
        std::size_t current = 0;
        while (q.next()) {
            const int recnro = q.intValue(0);
            // A lookup is made only when the number changes. If a receipt's rows are split by
            // another's, the second group finds the place already noted instead of making the
            // receipt twice.
            if (recnro != last) {
                last = recnro;
                auto it = receiptOf.constFind(recnro);
                if (it == receiptOf.cend()) {
                    it = receiptOf.insert(recnro, receipts.size());
                    Receipt &rc = receipts.emplace_back();
                    rc.recnro = recnro;
                    // M.ESTNRO is last in the SELECT, hence 15. A column put in before it shifts
                    // the indexes used here.
                    rc.estabel = q.intValue(15);
                    rc.employee = q.intValue(1);
                    rc.tipoFunc = q.text(2).trimmed();
                    rc.stored = q.utf8(3).toByteArray();
                    // Text that gives no date leaves an invalid QDate and the receipt is still
                    // kept; `stored` holds the original bytes for the order.
                    rc.date = storedDate(rc.stored).value_or(QDate());
                    // Columns 4 to 7 in the order of withheld: i = 3 reads column 7, SINDICATO.
                    for (int i = 0; i < 4; ++i)
                        rc.withheld[i] = q.doubleValue(4 + i);
                }
                current = *it;
            }
            // The left join gives a receipt without kept lines one row of NULL line columns. The
            // receipt has been added by now, so only the line is skipped.
            if (q.isNull(8))
                continue;
            Line &ln = receipts[current].lines.emplace_back();
            ln.trsnro = q.intValue(8);
            ln.abono = q.doubleValue(13);
            ln.desconto = q.doubleValue(14);
            // The line's own type, family and unit count only on deductions (the days form).
            const auto t = transactions.constFind(ln.trsnro);
            // The type tested is the one in TRANS, not the line's own copy. For other types, or a
            // transaction missing from TRANS, the texts stay empty and the quantity 0, while both
            // amounts are already set.
            if (t != transactions.cend() && t->tipo == QLatin1String("D")) {
                ln.tipo = shared(q.utf8(9));
                ln.family = shared(q.utf8(10));
                ln.unit = shared(q.utf8(11));
                ln.qtd = q.doubleValue(12);
            }
        }
        // Must follow the loop, which finds receipts by place; each one's lines move with it.
        sortReceiptsInRunOrder(receipts);
    }
    return in;
}

void writeEarningsMap(Database &db, const QString &user, const std::vector<WorkRows> &tables,
                      const std::optional<std::array<double, kEarningsColumns>> &chart)
{
    // Done before the transaction opens, so that this one covers rows only.
    ensureEarningsMapTables(db);
    Transaction tx(db);
    replaceUserRows(db, user, tables);
    // Without totals no chart row is inserted here.
    if (chart) {
        QSqlQuery insert = db.prepare(QStringLiteral("INSERT INTO SALDOS (UTIL, PROGRAMA, SEQUENCIA, LEGENDA, VALOR) "
                                                     "VALUES (?, ?, ?, ?, ?)"));
        // SEQUENCIA counts from 1: i = 0 stores row 1, "Venc.Base", and i = 9 stores row 10,
        // "Sindicato". Totals are rounded to two decimals only now, as they are stored.
        for (int i = 0; i < kEarningsColumns; ++i)
            db.run(insert, {user, kEarningsMapProgram, i + 1, QString::fromLatin1(kChartCaptions[i]),
                            Money::round((*chart)[i], 2)});
    }
    // The only point where map and chart rows are confirmed; a failure thrown above never reaches
    // it.
    tx.commit();
}

} // namespace zz::reports
