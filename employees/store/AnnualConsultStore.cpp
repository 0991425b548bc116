#include "employees/store/AnnualConsultStore.h"

#include "data/BulkSql.h"
#include "data/Database.h"
#include "data/SqlDialect.h"
#include "data/UserWorkRows.h"
#include "payroll/core/AbsenceRule.h"
#include "platform/Money.h"
#include "platform/Months.h"

#include <QHash>
#include <QMap>
#include <QSqlQuery>

#include <vector>

namespace zz::employees {

namespace absence = payroll::absence;

AbsenceFigures &AbsenceFigures::operator+=(const AbsenceFigures &o)
{
    faltaJRem += o.faltaJRem;
    faltaJNRem += o.faltaJNRem;
    faltaIJRem += o.faltaIJRem;
    faltaIJNRem += o.faltaIJNRem;
    faltaTot += o.faltaTot;
    hrsExtras += o.hrsExtras;
    valExtras += o.valExtras;
    return *this;
}

AbsenceFigures lineFigures(const ConsultLine &line, bool withSkipped)
{
    const absence::Variant &v = withSkipped ? absence::kEmployeeConsultReport : absence::kEmployeeConsult;
    absence::Line in;
    in.tipo = line.tipo;
    in.family = line.family;
    in.calculo = line.calculo;
    in.qtd = line.qtd;
    in.unidade = line.unidade;
    in.horasSemana = line.horasSemana;
    in.diasSemana = 5;
    const absence::Hours h = absence::classify(v, in);
    AbsenceFigures f;
    f.faltaJRem = h.justifiedPaid;
    f.faltaJNRem = h.justifiedUnpaid;
    f.faltaIJRem = h.unjustifiedPaid;
    f.faltaIJNRem = h.unjustifiedUnpaid;
    f.faltaTot = h.absence();
    f.hrsExtras = h.overtime;
    // An overtime line adds its earning to the overtime value, whatever its unit.
    if (absence::reads(v, line.calculo) && absence::classOf(v, line.tipo, line.family) == absence::HourClass::Overtime)
        f.valExtras = line.abono;
    return f;
}

namespace {

struct TransInfo
{
    QString tipo;
    QString family;
    int calculo = 0;
    bool counted = false; // the run's rule gives its lines some figure
};

struct LineRow
{
    int recnro = 0;
    int trsnro = 0;
    int unit = 0; // index into the units read
    double qtd = 0;
    double abono = 0;
};

qint64 pairKey(int a, int b) { return (static_cast<qint64>(a) << 32) | static_cast<quint32>(b); }

const QString kRangeCondition =
    QStringLiteral("M.ANO = ? AND M.ESTNRO BETWEEN ? AND ? AND M.FUNCNRO BETWEEN ? AND ? AND M.FECHADO = 'S'");

QVariantList rangeValues(const ConsultRange &r) { return {r.ano, r.estabel1, r.estabel2, r.codigo1, r.codigo2}; }

QHash<int, TransInfo> readTransactions(Database &company)
{
    QHash<int, TransInfo> trans;
    QSqlQuery q = company.query(QStringLiteral("SELECT CODIGO, TIPO, AGRUPATRANS, CALCULO FROM SQSSALSTANDARD.TRANS"));
    while (q.next()) {
        TransInfo t{q.value(1).toString(), q.value(2).toString(), q.value(3).toInt(), false};
        const absence::Variant &v = absence::kEmployeeConsult;
        t.counted = absence::reads(v, t.calculo) && absence::classOf(v, t.tipo, t.family) != absence::HourClass::None;
        trans.insert(q.value(0).toInt(), t);
    }
    return trans;
}

const QString kMonthColumns = QStringLiteral(
    "MES, ESTABEL, FUNCNRO, HRSFALTAJREM, HRSFALTAJNREM, HRSFALTAIJREM, HRSFALTAIJNREM, HRSFALTATOT, HRSEXTRAS, "
    "VALEXTRAS, VALABONOS, VALDESCONTOS, VALOUTDEDUZ, VALCAIXA, VALIRS, VALSINDICATO, VALLIQUIDO");

QString monthAbbreviation(int month) { return Format::monthName(month).left(3); }

} // namespace

ConsultResult runAnnualConsult(Database &company, const QString &user, const ConsultRange &range,
                               const std::function<void(int, int)> &progress)
{
    ConsultResult result;
    const QHash<int, TransInfo> trans = readTransactions(company);
    QHash<qint64, double> weeklyHours;
    {
        NativeQuery q(company, QStringLiteral("SELECT ESTABEL, CODIGO, HORASSEMANA FROM FUNC"));
        while (q.next())
            weeklyHours.insert(pairKey(q.intValue(0), q.intValue(1)), q.doubleValue(2));
    }

    // The lines of every payslip taken, by payslip.
    std::vector<LineRow> lines;
    QHash<int, QPair<int, int>> linesOf; // payslip -> [first, end)
    QStringList units;
    {
        // Units are few: the bytes of each, looked up before any text is made.
        std::vector<QByteArray> unitBytes;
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
            if (u == static_cast<int>(unitBytes.size())) {
                unitBytes.push_back(unit.toByteArray());
                unitNull.push_back(unit.isNull());
                units << q.text(3);
            }
            const int recnro = q.intValue(0);
            const int at = static_cast<int>(lines.size());
            lines.push_back(LineRow{recnro, q.intValue(1), u, q.doubleValue(2), q.doubleValue(4)});
            auto span = linesOf.find(recnro);
            if (span == linesOf.end())
                linesOf.insert(recnro, {at, at + 1});
            else
                span->second = at + 1;
        }
    }

    // The payslips in the run's order.
    struct Slip
    {
        int recnro, mes, estnro, funcnro;
        double values[7];
    };
    std::vector<Slip> slips;
    {
        NativeQuery q(
            company,
            QStringLiteral("SELECT M.RECNRO, M.MES, M.ESTNRO, M.FUNCNRO, M.ABONOS, M.DESCONTOS, M.VALOUTDEDUZ, "
                           "M.CAIXA, M.IRS, M.SINDICATO, M.VALLIQUIDO FROM RECIBOMAS M WHERE ")
                + kRangeCondition + QStringLiteral(" ORDER BY M.DATA, M.ESTNRO, M.FUNCNRO"),
            rangeValues(range));
        while (q.next()) {
            Slip s{q.intValue(0), q.intValue(1), q.intValue(2), q.intValue(3), {}};
            for (int i = 0; i < 7; ++i)
                s.values[i] = q.doubleValue(4 + i);
            slips.push_back(s);
        }
    }

    // The month rows, kept in memory and written once.
    std::vector<MonthFigures> months;
    QHash<qint64, int> monthOf; // (employee key, month) -> row
    const int total = static_cast<int>(slips.size());
    int done = 0;
    for (const Slip &slip : slips) {
        const auto hours = weeklyHours.constFind(pairKey(slip.estnro, slip.funcnro));
        if (hours == weeklyHours.constEnd()) {
            result.stop = QStringLiteral("Funcionário Inexistente ") + QString::number(slip.funcnro);
            return result;
        }
        const qint64 key = pairKey(slip.estnro, slip.funcnro) * 16 + slip.mes;
        auto row = monthOf.constFind(key);
        if (row == monthOf.constEnd()) {
            row = monthOf.insert(key, static_cast<int>(months.size()));
            MonthFigures m;
            m.mes = slip.mes;
            m.estabel = slip.estnro;
            m.funcnro = slip.funcnro;
            months.push_back(m);
        }
        MonthFigures &m = months[static_cast<size_t>(*row)];
        m.valAbonos += slip.values[0];
        m.valDescontos += slip.values[1];
        m.valOutDeduz += slip.values[2];
        m.valCaixa += slip.values[3];
        m.valIrs += slip.values[4];
        m.valSindicato += slip.values[5];
        m.valLiquido += slip.values[6];
        const QPair<int, int> span = linesOf.value(slip.recnro, {0, 0});
        for (int i = span.first; i < span.second; ++i) {
            const LineRow &l = lines[static_cast<size_t>(i)];
            const auto t = trans.constFind(l.trsnro);
            if (t == trans.constEnd()) {
                result.stop = QStringLiteral("Transacção Inexistente ") + QString::number(l.trsnro);
                return result;
            }
            // A line the rule gives nothing adds only zeros.
            if (t->counted)
                m.hours +=
                    lineFigures(ConsultLine{t->tipo, t->family, t->calculo, l.qtd, units.at(l.unit), l.abono, *hours});
        }
        ++done;
        if (progress)
            progress(done, total);
    }
    result.receipts = done;

    // What was read is done with: its memory goes before the rows to write are made.
    std::vector<LineRow>().swap(lines);
    linesOf = {};
    std::vector<Slip>().swap(slips);
    monthOf = {};
    WorkRows rows{
        QStringLiteral("FUNCESTAT"), (QStringLiteral("ANO, ") + kMonthColumns).split(QStringLiteral(", ")), {}};
    rows.rows.reserve(months.size());
    for (const MonthFigures &m : months)
        rows.rows.push_back({range.ano, m.mes, m.estabel, m.funcnro, m.hours.faltaJRem, m.hours.faltaJNRem,
                             m.hours.faltaIJRem, m.hours.faltaIJNRem, m.hours.faltaTot, m.hours.hrsExtras,
                             m.hours.valExtras, m.valAbonos, m.valDescontos, m.valOutDeduz, m.valCaixa, m.valIrs,
                             m.valSindicato, m.valLiquido});
    replaceUserRows(company, user, {rows});
    result.rows = static_cast<int>(months.size());
    return result;
}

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
        m.hours.valExtras = q.value(9).toDouble();
        m.valAbonos = q.value(10).toDouble();
        m.valDescontos = q.value(11).toDouble();
        m.valOutDeduz = q.value(12).toDouble();
        m.valCaixa = q.value(13).toDouble();
        m.valIrs = q.value(14).toDouble();
        m.valSindicato = q.value(15).toDouble();
        m.valLiquido = q.value(16).toDouble();
        out << m;
    }
    return out;
}

std::array<double, 12> chartPoints(const QList<MonthFigures> &months, double (*field)(const MonthFigures &))
{
    std::array<double, 12> points{};
    for (const MonthFigures &m : months)
        if (m.mes >= 1 && m.mes <= 12)
            points[static_cast<size_t>(m.mes - 1)] += field(m);
    return points;
}

void createSaldosFile(Database &company, const QString &user, const QList<MonthFigures> &months)
{
    struct Table
    {
        const char *name;
        double (*value)(const MonthFigures &);
    };
    static const Table tables[] = {
        {"SALDOS", [](const MonthFigures &m) { return m.valLiquido; }},
        {"SALDOS1", [](const MonthFigures &m) { return m.hours.faltaTot; }},
        {"SALDOS2", [](const MonthFigures &m) { return m.hours.valExtras; }},
    };
    Transaction t(company);
    for (const Table &table : tables) {
        const QString name = QString::fromLatin1(table.name);
        company.exec(QStringLiteral("DELETE FROM %1 WHERE UTIL = ? AND PROGRAMA = ?").arg(name),
                     {user, kConsultProgram});
        // A month given twice adds into its one point.
        QMap<int, double> points;
        for (const MonthFigures &m : months)
            points[m.mes] += Money::round(table.value(m), 2);
        for (auto it = points.cbegin(); it != points.cend(); ++it)
            company.exec(
                QStringLiteral("INSERT INTO %1 (UTIL, PROGRAMA, SEQUENCIA, LEGENDA, VALOR) VALUES (?, ?, ?, ?, ?)")
                    .arg(name),
                {user, kConsultProgram, it.key(), monthAbbreviation(it.key()), it.value()});
    }
    t.commit();
}

QList<PayslipFigures> employeePayslips(Database &company, const QString &ano, int estabel, int funcnro)
{
    const QHash<int, TransInfo> trans = readTransactions(company);
    const double horasSemana =
        company
            .scalar(QStringLiteral("SELECT HORASSEMANA FROM FUNC WHERE ESTABEL = ? AND CODIGO = ?"), {estabel, funcnro})
            .toDouble();
    QList<PayslipFigures> out;
    QHash<int, int> indexOf;
    {
        QSqlQuery q = company.query(
            QStringLiteral("SELECT RECNRO, DATA, MES, ABONOS, DESCONTOS, VALFALTAS, VALLIQUIDO, CAIXA, IRS, SINDICATO, "
                           "VALOUTDEDUZ FROM RECIBOMAS WHERE ESTNRO = ? AND FUNCNRO = ? AND ANO = ? ORDER BY ANO, MES, "
                           "ESTNRO, FUNCNRO, RECNRO"),
            {estabel, funcnro, ano});
        while (q.next()) {
            PayslipFigures p;
            p.recnro = q.value(0).toInt();
            p.data = SqlDialect::dateFromDb(q.value(1)).toDate();
            p.mes = q.value(2).toInt();
            p.abonos = q.value(3).toDouble();
            p.descontos = q.value(4).toDouble();
            p.valFaltas = q.value(5).toDouble();
            p.valLiquido = q.value(6).toDouble();
            p.caixa = q.value(7).toDouble();
            p.irs = q.value(8).toDouble();
            p.sindicato = q.value(9).toDouble();
            p.valOutDeduz = q.value(10).toDouble();
            indexOf.insert(p.recnro, static_cast<int>(out.size()));
            out << p;
        }
    }
    QSqlQuery q = company.query(QStringLiteral("SELECT D.RECNRO, D.TRSNRO, D.QTD, D.UNIDADE, D.ABONO FROM RECIBODET D "
                                               "INNER JOIN RECIBOMAS M ON M.RECNRO = D.RECNRO WHERE M.ESTNRO = ? AND "
                                               "M.FUNCNRO = ? AND M.ANO = ? ORDER BY D.RECNRO, D.TRSNRO"),
                                {estabel, funcnro, ano});
    while (q.next()) {
        const auto at = indexOf.constFind(q.value(0).toInt());
        if (at == indexOf.constEnd())
            continue;
        PayslipFigures &p = out[*at];
        if (!p.figuresKnown)
            continue;
        const int trsnro = q.value(1).toInt();
        const auto t = trans.constFind(trsnro);
        if (t == trans.constEnd()) {
            p.figuresKnown = false;
            p.missingTransaction = trsnro;
            p.hours = AbsenceFigures{};
            continue;
        }
        p.hours += lineFigures(ConsultLine{t->tipo, t->family, t->calculo, q.value(2).toDouble(), q.value(3).toString(),
                                           q.value(4).toDouble(), horasSemana},
                               true);
    }
    return out;
}

} // namespace zz::employees
