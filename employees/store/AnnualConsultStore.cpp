/*
 * Loads a year's closed payslips in bulk for the annual consult, stores the month figures worked
 * out from them, and reads back figures and payslips for one employee. The bulk read takes
 * payslips and lines in separate queries under one shared condition, and ties them together by
 * RECNRO. The month rows are written and read through one shared column list, so their positions
 * have to agree in both directions. Money is turned into Money::Amount on reading and back into
 * double when the month rows are written.
 */
#include "employees/store/AnnualConsultStore.h"

#include "data/BulkSql.h"
#include "data/Database.h"
#include "data/SqlDialect.h"
#include "data/UserWorkRows.h"
#include "platform/Amount.h"

#include <QSqlQuery>

namespace zz::employees {

namespace {

// Holds five placeholders, filled by rangeValues in the same order, and expects RECIBOMAS under
// the alias M. BETWEEN includes both ends, so a range from 5 to 5 takes just that one number.
const QString kRangeCondition =
    QStringLiteral("M.ANO = ? AND M.ESTNRO BETWEEN ? AND ? AND M.FUNCNRO BETWEEN ? AND ? AND M.FECHADO = 'S'");

// The order must follow the placeholders of kRangeCondition.
QVariantList rangeValues(const ConsultRange &r) { return {r.ano, r.estabel1, r.estabel2, r.codigo1, r.codigo2}; }

// The order is a contract: writeConsultMonths supplies its values in it, after ANO, and
// employeeMonths reads columns 0 to 16 by position. The separator must stay a comma and one space,
// because the writer splits the text on exactly that. A new column has to be added in all three
// places.
const QString kMonthColumns = QStringLiteral(
    "MES, ESTABEL, FUNCNRO, HRSFALTAJREM, HRSFALTAJNREM, HRSFALTAIJREM, HRSFALTAIJNREM, HRSFALTATOT, HRSEXTRAS, "
    "VALEXTRAS, VALABONOS, VALDESCONTOS, VALOUTDEDUZ, VALCAIXA, VALIRS, VALSINDICATO, VALLIQUIDO");

} // namespace

QHash<int, ConsultTransaction> consultTransactions(Database &company)
{
    QHash<int, ConsultTransaction> trans;
    QSqlQuery q = company.query(QStringLiteral("SELECT CODIGO, TIPO, AGRUPATRANS, CALCULO FROM SQSSALSTANDARD.TRANS"));
    while (q.next()) {
        trans.insert(q.value(0).toInt(),
                     consultTransaction(q.value(1).toString(), q.value(2).toString(), q.value(3).toInt()));
    }
    return trans;
}

// Each query sits in its own block, so it is destroyed before the next one starts. A payslip
// without lines appears in slips but has no entry in linesOf, so a reader of the result must allow
// for that.
ConsultReads readConsult(Database &company, const ConsultRange &range)
{
    ConsultReads reads;
    reads.trans = consultTransactions(company);
    {
        NativeQuery q(company, QStringLiteral("SELECT ESTABEL, CODIGO, HORASSEMANA FROM FUNC"));
        while (q.next())
            reads.weeklyHours.insert(pairKey(q.intValue(0), q.intValue(1)), q.doubleValue(2));
    }

    // The lines of every payslip taken, by payslip.
    {
        // Units are few: the bytes of each, looked up before any text is made.
        std::vector<QByteArray> unitBytes;
        // Runs parallel to unitBytes and reads.units. It is needed because a null and an empty
        // unit compare equal as bytes, and here they are kept as two different units.
        std::vector<bool> unitNull;
        NativeQuery q(company,
                      QStringLiteral("SELECT D.RECNRO, D.TRSNRO, D.QTD, D.UNIDADE, D.ABONO FROM RECIBODET D "
                                     "INNER JOIN RECIBOMAS M ON M.RECNRO = D.RECNRO WHERE ")
                          + kRangeCondition + QStringLiteral(" ORDER BY D.RECNRO, D.TRSNRO"),
                      rangeValues(range));
        while (q.next()) {
            const QByteArrayView unit = q.utf8(3);
            int u = 0;
            while (u < static_cast<int>(unitBytes.size())
                   && (unitNull[static_cast<std::size_t>(u)] != unit.isNull()
                       || unitBytes[static_cast<std::size_t>(u)] != unit))
                ++u;
            // The search ran off the end, so the unit is new: it is appended to the three lists
            // together, and u is already its index in each. The bytes are copied because the view
            // belongs to the current row.
            if (u == static_cast<int>(unitBytes.size())) {
                unitBytes.push_back(unit.toByteArray());
                unitNull.push_back(unit.isNull());
                reads.units << q.text(3);
            }
            const int recnro = q.intValue(0);
            const int at = static_cast<int>(reads.lines.size());
            reads.lines.push_back(
                ConsultLineRow{recnro, q.intValue(1), u, q.doubleValue(2), Money::amountOf(q.doubleValue(4))});
            // The span is half-open and grows by moving its end, which works only because the
            // query orders by RECNRO and so keeps a payslip's lines together. For lines at 4, 5
            // and 6 it starts as {4, 5}, then becomes {4, 6} and {4, 7}.
            auto span = reads.linesOf.find(recnro);
            if (span == reads.linesOf.end())
                reads.linesOf.insert(recnro, {at, at + 1});
            else
                span->second = at + 1;
        }
    }

    // The payslips in the run's order.
    {
        NativeQuery q(
            company,
            QStringLiteral("SELECT M.RECNRO, M.MES, M.ESTNRO, M.FUNCNRO, M.ABONOS, M.DESCONTOS, M.VALOUTDEDUZ, "
                           "M.CAIXA, M.IRS, M.SINDICATO, M.VALLIQUIDO FROM RECIBOMAS M WHERE ")
                + kRangeCondition + QStringLiteral(" ORDER BY M.DATA, M.ESTNRO, M.FUNCNRO"),
            rangeValues(range));
        while (q.next()) {
            ConsultSlip s{q.intValue(0), q.intValue(1), q.intValue(2), q.intValue(3), {}};
            // Takes columns 4 to 10 in SELECT order, so values[0] is ABONOS and values[6] is
            // VALLIQUIDO. Changing the column order would silently move the figures.
            for (int i = 0; i < 7; ++i)
                s.values[i] = Money::amountOf(q.doubleValue(4 + i));
            reads.slips.push_back(s);
        }
    }

    return reads;
}

void writeConsultMonths(Database &company, const QString &user, const QString &ano,
                        const std::vector<MonthFigures> &months)
{
    // The user is not among these columns; replaceUserRows receives him separately. ANO is put in
    // front of the shared list, which is why it is the first value of each row below.
    WorkRows rows{
        QStringLiteral("FUNCESTAT"), (QStringLiteral("ANO, ") + kMonthColumns).split(QStringLiteral(", ")), {}};
    rows.rows.reserve(months.size());
    for (const MonthFigures &m : months)
        rows.rows.push_back({ano, m.mes, m.estabel, m.funcnro, m.hours.faltaJRem, m.hours.faltaJNRem,
                             m.hours.faltaIJRem, m.hours.faltaIJNRem, m.hours.faltaTot, m.hours.hrsExtras,
                             Money::toDouble(m.hours.valExtras), Money::toDouble(m.valAbonos),
                             Money::toDouble(m.valDescontos), Money::toDouble(m.valOutDeduz),
                             Money::toDouble(m.valCaixa), Money::toDouble(m.valIrs), Money::toDouble(m.valSindicato),
                             Money::toDouble(m.valLiquido)});
    // Called even when months is empty, so that figures of an earlier run do not stay behind.
    replaceUserRows(company, user, {rows});
}

// Reads positions 0 to 16 of kMonthColumns, so each index below depends on that list. A null
// figure is read as 0.
QList<MonthFigures> employeeMonths(Database &company, const QString &user, const QString &ano, int estabel, int funcnro)
{
    QList<MonthFigures> out;
    QSqlQuery q = company.query(QStringLiteral("SELECT ") + kMonthColumns
                                    + QStringLiteral(" FROM FUNCESTAT WHERE UTIL = ? AND ANO = ? AND ESTABEL = ? AND "
                                                     "FUNCNRO = ? ORDER BY MES"),
                                {user, ano, estabel, funcnro});
    while (q.next()) {
        MonthFigures m;
        m.mes = q.value(0).toInt();
        m.estabel = q.value(1).toInt();
        m.funcnro = q.value(2).toInt();
        m.hours.faltaJRem = q.value(3).toDouble();
        m.hours.faltaJNRem = q.value(4).toDouble();
        m.hours.faltaIJRem = q.value(5).toDouble();
        m.hours.faltaIJNRem = q.value(6).toDouble();
        m.hours.faltaTot = q.value(7).toDouble();
        m.hours.hrsExtras = q.value(8).toDouble();
        m.hours.valExtras = Money::amountOf(q.value(9).toDouble());
        m.valAbonos = Money::amountOf(q.value(10).toDouble());
        m.valDescontos = Money::amountOf(q.value(11).toDouble());
        m.valOutDeduz = Money::amountOf(q.value(12).toDouble());
        m.valCaixa = Money::amountOf(q.value(13).toDouble());
        m.valIrs = Money::amountOf(q.value(14).toDouble());
        m.valSindicato = Money::amountOf(q.value(15).toDouble());
        m.valLiquido = Money::amountOf(q.value(16).toDouble());
        out << m;
    }
    return out;
}

// The table name is put into the statement text because SQL cannot bind a table name; the values
// are bound. The lock, the delete and the inserts need the caller's transaction to take effect as
// one.
void replaceChartPoints(Database &company, const QString &user, const QString &name, const QMap<int, double> &points)
{
    lockUserRows(company, user);
    company.exec(QStringLiteral("DELETE FROM %1 WHERE UTIL = ? AND PROGRAMA = ?").arg(name), {user, kConsultProgram});
    // The map key is the month and serves twice: key 3 is stored as SEQUENCIA 3 and also picks the
    // label of month 3. QMap iterates in ascending key order, so the points go in by month, and
    // months absent from the map get no row.
    for (auto it = points.cbegin(); it != points.cend(); ++it)
        company.exec(QStringLiteral("INSERT INTO %1 (UTIL, PROGRAMA, SEQUENCIA, LEGENDA, VALOR) VALUES (?, ?, ?, ?, ?)")
                         .arg(name),
                     {user, kConsultProgram, it.key(), monthAbbreviation(it.key()), it.value()});
}

// A null HORASSEMANA also comes back as 0, so the result does not tell an employee without hours
// from one who does not exist.
double weeklyHours(Database &company, int estabel, int funcnro)
{
    return company
        .scalar(QStringLiteral("SELECT HORASSEMANA FROM FUNC WHERE ESTABEL = ? AND CODIGO = ?"), {estabel, funcnro})
        .toDouble();
}

// There is no FECHADO condition here, unlike kRangeCondition. ESTNRO, FUNCNRO and ANO are fixed by
// the WHERE, so the order comes down to MES and then RECNRO.
QList<PayslipFigures> payslipRows(Database &company, const QString &ano, int estabel, int funcnro)
{
    QList<PayslipFigures> out;
    QSqlQuery q = company.query(
        QStringLiteral("SELECT RECNRO, DATA, MES, ABONOS, DESCONTOS, VALFALTAS, VALLIQUIDO, CAIXA, IRS, SINDICATO, "
                       "VALOUTDEDUZ FROM RECIBOMAS WHERE ESTNRO = ? AND FUNCNRO = ? AND ANO = ? ORDER BY ANO, MES, "
                       "ESTNRO, FUNCNRO, RECNRO"),
        {estabel, funcnro, ano});
    while (q.next()) {
        PayslipFigures p;
        p.recnro = q.value(0).toInt();
        // toDate drops the time of day and keeps the calendar date.
        p.data = SqlDialect::dateFromDb(q.value(1)).toDate();
        p.mes = q.value(2).toInt();
        p.abonos = Money::amountOf(q.value(3).toDouble());
        p.descontos = Money::amountOf(q.value(4).toDouble());
        p.valFaltas = Money::amountOf(q.value(5).toDouble());
        p.valLiquido = Money::amountOf(q.value(6).toDouble());
        p.caixa = Money::amountOf(q.value(7).toDouble());
        p.irs = Money::amountOf(q.value(8).toDouble());
        p.sindicato = Money::amountOf(q.value(9).toDouble());
        p.valOutDeduz = Money::amountOf(q.value(10).toDouble());
        out << p;
    }
    return out;
}

// Filters by the same employee and year as payslipRows, so the two results cover the same
// payslips. They are ordered differently, by RECNRO here and by month there, so lines must be
// matched to payslips by recnro and not by position. The unit is returned as text, not as an index
// as in readConsult.
std::vector<PayslipLine> payslipLines(Database &company, const QString &ano, int estabel, int funcnro)
{
    std::vector<PayslipLine> out;
    QSqlQuery q = company.query(QStringLiteral("SELECT D.RECNRO, D.TRSNRO, D.QTD, D.UNIDADE, D.ABONO FROM RECIBODET D "
                                               "INNER JOIN RECIBOMAS M ON M.RECNRO = D.RECNRO WHERE M.ESTNRO = ? AND "
                                               "M.FUNCNRO = ? AND M.ANO = ? ORDER BY D.RECNRO, D.TRSNRO"),
                                {estabel, funcnro, ano});
    while (q.next())
        out.push_back({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toDouble(), q.value(3).toString(),
                       Money::amountOf(q.value(4).toDouble())});
    return out;
}

} // namespace zz::employees
