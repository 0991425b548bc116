/*
 * Sums one month's absences and overtime for an establishment from its closed receipts, by cost
 * centre and overall. Employees, centres and transactions are loaded into lookup tables first,
 * then the receipts and their lines. Each counted line is classified into hours and money and
 * added to rows held in memory: one set per centre, one per centre and transaction. The user's
 * stored rows are touched only after every receipt has passed, so an unknown employee, centre or
 * transaction leaves them alone.
 */
#include "reports/Absenteeism.h"

#include "data/BulkSql.h"
#include "data/Database.h"
#include "data/Schema.h"
#include "data/SqlDialect.h"
#include "payroll/core/AbsenceRule.h"
#include "platform/Error.h"
#include "platform/Money.h"
#include "reports/CostCentreDistribution.h"
#include "reports/WorkRows.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>

#include <algorithm>
#include <optional>

namespace zz::reports {

namespace {

namespace absence = zz::payroll::absence;

const QString kMas = QStringLiteral("ABSENTMAS");
const QString kDet = QStringLiteral("ABSENTDET");

struct Employee
{
    QString costCentre;
    double horasSemana = 0;
    int diasSemana = 0;
};

struct Trans
{
    QString tipo;
    QString family;
    int calculo = 0;
    QString designacao;
};

struct Centre
{
    QString code;
    QString design;
    quint32 index = 0;   // 0 is "TOTAIS"
};

// Centres and employees are matched on the first 10 characters without outer blanks, so "100   "
// and "100" meet. Both the filling of the lookup table and the search in it must go through here.
QString centreKey(const QString &code) { return code.left(10).trimmed(); }

bool skippedFamily(const QString &f)
{
    static const QSet<QString> skipped{QStringLiteral("VB"), QStringLiteral("CP"), QStringLiteral("SF"),
                                       QStringLiteral("SN"), QStringLiteral("SA"), QStringLiteral("OU")};
    return skipped.contains(f);
}

struct Line
{
    int trsnro = 0;
    double abono = 0, desconto = 0, qtd = 0;
    QString unidade;
};

struct Receipt
{
    int recnro = 0;
    int employee = 0;
    int diasUteis = 0;
    std::vector<Line> lines;
};

// Positions in a detail row, where 0 to 3 are the key columns, 4 the transaction number and 5 its
// name. They must follow the column order given to det in runAbsenteeism.
enum Det { dValor = 6, dHrsTrab, dJRem, dJNRem, dIJRem, dIJNRem, dExtras };

} // namespace

void ensureAbsenteeismTables(Database &company)
{
    ensureUserTables(company, {kMas, kDet});
}

// On an unknown code it returns early with the reason in stop; done is set only once the rows are
// stored. progress may be empty; otherwise it gets 0 first and then each new whole percentage.
AbsenteeismResult runAbsenteeism(Database &db, const QString &user, const AbsenteeismSelection &s,
                                 const std::function<void(int)> &progress)
{
    AbsenteeismResult r;
    if (progress)
        progress(0);

    QHash<int, Employee> employees;
    {
        QSqlQuery q = db.query(QStringLiteral("SELECT CODIGO, CCUSTO, HORASSEMANA, DIASSEMANA FROM FUNC WHERE ESTABEL = ?"),
                               {s.establishment});
        while (q.next())
            employees.insert(q.value(0).toInt(),
                             Employee{q.value(1).toString(), q.value(2).toDouble(), q.value(3).toInt()});
    }
    QHash<QString, Centre> centres;
    {
        QSqlQuery q = db.query(QStringLiteral("SELECT CODIGO, DESIGN FROM CCUSTO WHERE ANO = ?"), {s.year});
        quint32 index = 0;
        // The increment comes before use, so real centres start at 1 and never share index 0 with
        // the totals. A later code with the same key replaces the earlier one.
        while (q.next())
            centres.insert(centreKey(q.value(0).toString()),
                           Centre{q.value(0).toString().trimmed(), q.value(1).toString(), ++index});
    }
    QHash<int, Trans> transactions;
    {
        QSqlQuery q = db.query(QStringLiteral("SELECT CODIGO, TIPO, AGRUPATRANS, CALCULO, DESIGNACAO FROM SQSSALSTANDARD.TRANS"));
        while (q.next())
            transactions.insert(q.value(0).toInt(), Trans{q.value(1).toString(), q.value(2).toString(),
                                                          q.value(3).toInt(), q.value(4).toString()});
    }

    // The receipts in the run's order, then their lines unsorted: the engine sorts the month's
    // receipts instead of every joined line, and each receipt's few lines (one per
    // transaction) are put in transaction order here.
    std::vector<Receipt> receipts;
    {
        const QVariantList selection{s.year, s.month, s.establishment};
        const QString where = QStringLiteral("M.ANO = ? AND M.MES = ? AND M.ESTNRO = ? AND M.FECHADO = 'S'");
        // Positions are kept rather than pointers, because the receipts can move in memory while
        // the vector grows; the lines are attached once it is full.
        QHash<int, size_t> indexOf;
        {
            NativeQuery q(db,
                          QStringLiteral("SELECT M.RECNRO, M.FUNCNRO, M.DIASUTEIS FROM RECIBOMAS M WHERE %1 "
                                         "ORDER BY M.DATA, M.ESTNRO, M.FUNCNRO, M.RECNRO")
                              .arg(where),
                          selection);
            while (q.next()) {
                indexOf.insert(q.intValue(0), receipts.size());
                Receipt &rc = receipts.emplace_back();
                rc.recnro = q.intValue(0);
                rc.employee = q.intValue(1);
                rc.diasUteis = q.intValue(2);
            }
        }
        SharedTexts units;
        NativeQuery q(db,
                      QStringLiteral("SELECT D.RECNRO, D.TRSNRO, D.ABONO, D.DESCONTO, D.QTD, D.UNIDADE FROM RECIBOMAS M "
                                     "JOIN RECIBODET D ON D.RECNRO = M.RECNRO WHERE %1")
                          .arg(where),
                      selection);
        EntryOfRow<Receipt> receiptOf(indexOf, receipts);
        while (q.next()) {
            Receipt *rc = receiptOf(q.intValue(0));
            if (!rc || q.isNull(1))
                continue;
            rc->lines.push_back({q.intValue(1), q.doubleValue(2), q.doubleValue(3), q.doubleValue(4), units(q.utf8(5))});
        }
        for (Receipt &each : receipts)
            std::sort(each.lines.begin(), each.lines.end(),
                      [](const Line &x, const Line &y) { return x.trsnro < y.trsnro; });
    }
    r.receipts = static_cast<int>(receipts.size());

    const QStringList key{QStringLiteral("ANO"), QStringLiteral("MES"), QStringLiteral("ESTABEL"), QStringLiteral("CCUSTO")};
    AccumulatedRows<quint32> mas(kMas, key + QStringList{QStringLiteral("CCUSTODESIGN")});
    AccumulatedRows<quint64> det(
        kDet, key + QStringList{QStringLiteral("TRSNRO"), QStringLiteral("TRSDES"), QStringLiteral("VALOR"),
                                QStringLiteral("HRSTRAB"), QStringLiteral("HRSFALTAJREM"), QStringLiteral("HRSFALTAJNREM"),
                                QStringLiteral("HRSFALTAIJREM"), QStringLiteral("HRSFALTAIJNREM"),
                                QStringLiteral("HRSEXTRAS")});
    const Centre totais{kTotais, kTotaisDesign, 0};
    QSet<int> flagged;

    int done = 0, shown = 0;
    for (const Receipt &rc : receipts) {
        const auto emp = employees.constFind(rc.employee);
        if (emp == employees.constEnd()) {
            r.stop = QStringLiteral("Funcionário Inexistente ") + QString::number(rc.employee);
            return r;
        }
        const auto cit = centres.constFind(centreKey(emp->costCentre));
        if (cit == centres.constEnd()) {
            r.stop = QStringLiteral("CCusto Inexistente, Func Nº : ") + QString::number(rc.employee);
            return r;
        }
        for (const Line &ln : rc.lines) {
            // The lookup comes before the family test, so an unknown number stops the run rather
            // than being passed over.
            const auto t = transactions.constFind(ln.trsnro);
            if (t == transactions.constEnd()) {
                r.stop = QStringLiteral("Transacção Inexistente ") + QString::number(ln.trsnro);
                return r;
            }
            if (skippedFamily(t->family))
                continue;
            const absence::Hours h = absence::classify(
                absence::kAbsenteeism, {t->tipo, t->family, t->calculo, ln.qtd, ln.unidade, rc.diasUteis,
                                        emp->horasSemana, emp->diasSemana});
            // The set keeps an employee with many lines from being listed twice, while the vector
            // keeps the order in which they were met. The run goes on with the hours classify
            // gave.
            if (h.noHoursPerDay && !flagged.contains(rc.employee)) {
                flagged.insert(rc.employee);
                r.noWeeklyHours.push_back(rc.employee);
            }
            // Overtime takes the amount paid, unpaid absences the amount deducted times the
            // contributions factor: 50 deducted with a factor of 2 gives 100. For other classes
            // the money stays 0 and only the hours count.
            double money = 0;
            if (h.hourClass == absence::HourClass::Overtime)
                money = ln.abono;
            else if (h.hourClass == absence::HourClass::JustifiedUnpaid
                     || h.hourClass == absence::HourClass::UnjustifiedUnpaid)
                money = ln.desconto * h.contributions;
            // Same order as the columns from dValor on; the second, HRSTRAB, is always 0 here. The
            // centre row and the totals row receive the same rounded amounts, so the two agree.
            const double amounts[] = {Money::round(money, 2),
                                      0,
                                      Money::round(h.justifiedPaid, 2),
                                      Money::round(h.justifiedUnpaid, 2),
                                      Money::round(h.unjustifiedPaid, 2),
                                      Money::round(h.unjustifiedUnpaid, 2),
                                      Money::round(h.overtime, 2)};
            for (const Centre *cc : {&*cit, &totais}) {
                // The centre index fills the upper 32 bits and the transaction the lower: centre 3
                // with transaction 12 gives 3 * 4294967296 + 12 = 12884901900, while the totals
                // row for that transaction has key 12.
                const quint64 k = (quint64(cc->index) << 32) | quint32(ln.trsnro);
                QVariantList *row = det.find(k);
                if (!row) {
                    QVariantList fresh{s.year, s.month, s.establishment, cc->code, ln.trsnro, t->designacao.left(30)};
                    for (int i = 0; i < 7; ++i)
                        fresh << 0.0;
                    row = &det.add(k, std::move(fresh));
                }
                for (int i = 0; i < 7; ++i)
                    AccumulatedRows<quint64>::add(*row, dValor + i, amounts[i]);
            }
        }
        // Done per receipt and not per line, so a centre whose lines were all skipped still has
        // its row.
        for (const Centre *cc : {&*cit, &totais})
            if (!mas.find(cc->index))
                mas.add(cc->index, {s.year, s.month, s.establishment, cc->code, cc->design.left(40)});
        ++done;
        // There is no division by zero, as the loop runs only when there are receipts. With 250 of
        // them, the second gives 0 and is not reported, the third gives 1 and is.
        const int percent = done * 100 / r.receipts;
        if (progress && percent != shown)
            progress(shown = percent);
    }

    // Reached with no receipts too, in which case two empty sets are handed over.
    ensureAbsenteeismTables(db);
    replaceUserRows(db, user, {mas.rows(), det.rows()});
    r.done = true;
    return r;
}

// One line per employee in the order given; an empty list gives an empty text.
QString noWeeklyHoursText(const std::vector<int> &employees)
{
    QStringList lines;
    for (int e : employees)
        lines << QStringLiteral("O Funcionário %1 não tem horas semanais definidas ...").arg(e);
    return lines.join(QLatin1Char('\n'));
}

} // namespace zz::reports
