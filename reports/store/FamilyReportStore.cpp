#include "reports/store/FamilyReportStore.h"

#include "data/BulkSql.h"
#include "data/Database.h"
#include "data/UserWorkRows.h"
#include "payroll/core/AbsenceRule.h"
#include "platform/Money.h"
#include "reports/store/AccumulatedRows.h"

#include <QHash>
#include <QSet>

#include <optional>

namespace zz::reports {

namespace {

namespace absence = zz::payroll::absence;

const QString kCalc = QStringLiteral("FUNCCALC");
const QString kCalcDet = QStringLiteral("FUNCCALCDET");
const QString kMovim = QStringLiteral("WORKRECMOVIM");
const QString kProgram = QStringLiteral("SALP069");

// FUNCCALC's families with a column, in the column order of the table.
constexpr std::array<Family, 9> kColumnFamilies{Family::VB, Family::FI, Family::FJ, Family::SA, Family::SF,
                                                Family::SN, Family::EX, Family::CP, Family::OU};

struct Employee
{
    QString nome;
    double horasSemana = 0;
    int diasSemana = 0;
};

struct Trans
{
    QString tipo;
    QString family;
    int calculo = 0;
    int familyIndex = -1;
};

quint64 employeeKey(int estabel, int codigo) { return (quint64(quint32(estabel)) << 32) | quint32(codigo); }

// FUNCCALC: ESTABEL, CODIGO, NOME, then VALOR_* and HORAS_* of the nine column families.
constexpr int kCalcValues = 3;
constexpr int kCalcHours = kCalcValues + 9;

int columnOf(Family f)
{
    for (int i = 0; i < 9; ++i)
        if (kColumnFamilies[i] == f)
            return i;
    return -1;
}

const QString &unitText(QByteArrayView u)
{
    static const QString hrs = QStringLiteral("Hrs"), dias = QStringLiteral("Dias"), none;
    if (u == "Hrs")
        return hrs;
    if (u == "Dias")
        return dias;
    return none;
}

} // namespace

void clearFamilyRows(Database &db, const QString &user)
{
    replaceUserRows(db, user, {{kCalc, {}, {}}, {kCalcDet, {}, {}}, {kMovim, {}, {}}});
}

FamilyResult runFamilyReport(Database &db, const QString &user, const FamilyRun &run,
                             const std::function<void(int)> &progress)
{
    FamilyResult r;
    const QString refused = checkMonths(run.firstMonth, run.lastMonth);
    if (!refused.isEmpty()) {
        r.stop = refused;
        return r;
    }
    if (progress)
        progress(0);

    QHash<quint64, Employee> employees;
    {
        NativeQuery q(db, QStringLiteral("SELECT ESTABEL, CODIGO, NOME, HORASSEMANA, DIASSEMANA FROM FUNC"));
        while (q.next())
            employees.insert(employeeKey(q.intValue(0), q.intValue(1)),
                             Employee{q.text(2), q.doubleValue(3), q.intValue(4)});
    }
    QHash<int, Trans> transactions;
    {
        NativeQuery q(db, QStringLiteral("SELECT CODIGO, TIPO, AGRUPATRANS, CALCULO FROM SQSSALSTANDARD.TRANS"));
        while (q.next()) {
            Trans t{q.text(1), q.text(2), q.intValue(3), -1};
            t.familyIndex = familyIndex(t.family);
            transactions.insert(q.intValue(0), t);
        }
    }
    const QVariantList range{run.year, run.firstMonth, run.lastMonth};
    r.receipts = db.scalar(QStringLiteral("SELECT COUNT(*) FROM RECIBOMAS M WHERE M.ANO = ? AND M.MES >= ? "
                                          "AND M.MES <= ? AND M.FECHADO = 'S'"),
                           range)
                     .toInt();

    QStringList calcColumns{QStringLiteral("ESTABEL"), QStringLiteral("CODIGO"), QStringLiteral("NOME")};
    for (const char *prefix : {"VALOR_", "HORAS_"})
        for (Family f : kColumnFamilies)
            calcColumns << QLatin1String(prefix) + QLatin1String(familyInfo(f).column);
    AccumulatedRows<quint64> calc(kCalc, calcColumns);
    AccumulatedRows<QPair<quint64, int>> det(kCalcDet, {QStringLiteral("ESTABEL"), QStringLiteral("CODIGO"),
                                                        QStringLiteral("FAMILIA"), QStringLiteral("NOME"),
                                                        QStringLiteral("QTD_HORAS"), QStringLiteral("VALOR")});
    AccumulatedRows<QPair<quint64, int>> movim(kMovim, {QStringLiteral("ESTABEL"), QStringLiteral("FUNCNRO"),
                                                        QStringLiteral("TRSNRO"), QStringLiteral("HORAS")});
    FamilyTotals totals;
    QSet<quint64> flagged;

    bool stopped = false;
    {
        NativeQuery q(
            db,
            QStringLiteral("SELECT M.RECNRO, M.ESTNRO, M.FUNCNRO, M.DIASUTEIS, D.TRSNRO, D.ABONO, D.DESCONTO, "
                           "D.QTD, D.UNIDADE FROM RECIBOMAS M JOIN RECIBODET D ON D.RECNRO = M.RECNRO "
                           "WHERE M.ANO = ? AND M.MES >= ? AND M.MES <= ? AND M.FECHADO = 'S' "
                           "AND COALESCE(D.CALCULO, 0) <> 24 "
                           "ORDER BY M.DATA, M.ESTNRO, M.FUNCNRO, M.RECNRO, D.TRSNRO"),
            range);
        int recnro = -1, done = 0, shown = 0;
        const Employee *emp = nullptr;
        quint64 ek = 0;
        int estabel = 0, codigo = 0;
        QVariantList *calcRow = nullptr;
        while (q.next()) {
            if (q.intValue(0) != recnro) {
                if (recnro != -1) {
                    ++done;
                    const int percent = r.receipts > 0 ? std::min(100, done * 100 / r.receipts) : 100;
                    if (progress && percent != shown)
                        progress(shown = percent);
                }
                recnro = q.intValue(0);
                estabel = q.intValue(1);
                codigo = q.intValue(2);
                ek = employeeKey(estabel, codigo);
                const auto it = employees.constFind(ek);
                emp = it == employees.constEnd() ? nullptr : &*it;
                calcRow = nullptr;
            }
            if (!emp)
                continue; // the employee is gone: the receipt is not read
            const int trsnro = q.intValue(4);
            const auto t = transactions.constFind(trsnro);
            if (t == transactions.constEnd()) {
                r.stop = QStringLiteral("Transacção Inexistente ") + QString::number(trsnro);
                stopped = true;
                break;
            }
            ++r.lines;
            if (t->familyIndex < 0)
                continue; // a family outside the fifteen belongs to no total and no row
            const Family fam = static_cast<Family>(t->familyIndex);

            double value = 0;
            if (t->tipo == QLatin1String("A"))
                value = Money::round(q.doubleValue(5), 2);
            else if (t->tipo == QLatin1String("D"))
                value = Money::round(q.doubleValue(6), 2);
            totals.values[t->familyIndex] += value;

            double hours = 0;
            const bool hourFamily = fam == Family::FI || fam == Family::FJ || fam == Family::EX;
            if (hourFamily) {
                const absence::Hours h = absence::classify(
                    absence::kTransactionFamily, {t->tipo, t->family, t->calculo, q.doubleValue(7), unitText(q.utf8(8)),
                                                  q.intValue(3), emp->horasSemana, emp->diasSemana});
                hours = h.total();
                if (h.noHoursPerDay && !flagged.contains(ek)) {
                    flagged.insert(ek);
                    r.noWeeklyHours.push_back(codigo);
                }
                (fam == Family::FI ? totals.hoursFI : fam == Family::FJ ? totals.hoursFJ : totals.hoursEX) += hours;
            }

            if (!calcRow)
                calcRow = calc.find(ek);
            if (!calcRow) {
                QVariantList fresh{estabel, codigo, emp->nome.left(40)};
                for (int i = 0; i < 18; ++i)
                    fresh << 0.0;
                calcRow = &calc.add(ek, std::move(fresh));
            }
            const int column = columnOf(fam);
            if (column >= 0) {
                AccumulatedRows<quint64>::add(*calcRow, kCalcValues + column, value);
                AccumulatedRows<quint64>::add(*calcRow, kCalcHours + column, hours);
            }

            const QPair<quint64, int> dk(ek, t->familyIndex);
            QVariantList *detRow = det.find(dk);
            if (!detRow)
                detRow = &det.add(
                    dk, {estabel, codigo, QString::fromUtf8(familyInfo(fam).name), emp->nome.left(40), 0.0, 0.0});
            AccumulatedRows<QPair<quint64, int>>::add(*detRow, 5, value);

            if (hourFamily) {
                const QPair<quint64, int> mk(ek, trsnro);
                QVariantList *movRow = movim.find(mk);
                if (!movRow)
                    movRow = &movim.add(mk, {estabel, codigo, trsnro, 0.0});
                AccumulatedRows<QPair<quint64, int>>::add(*movRow, 3, hours);
            }
        }
    }

    if (stopped) {
        // Part of the months is no result: nothing is left to be read as one.
        clearFamilyRows(db, user);
        r.noWeeklyHours.clear();
        return r;
    }

    // Sums of amounts of two decimals: written without the float noise of the additions.
    WorkRows calcRows = calc.rows();
    for (QVariantList &row : calcRows.rows)
        for (int i = kCalcValues; i < kCalcHours; ++i)
            row[i] = Money::round(row[i].toDouble(), 2);
    WorkRows detRows = det.rows();
    for (QVariantList &row : detRows.rows)
        row[5] = Money::round(row[5].toDouble(), 2);
    replaceUserRows(db, user, {calcRows, detRows, movim.rows()});
    for (double &v : totals.values)
        v = Money::round(v, 2);
    r.totals = totals;
    if (progress)
        progress(100);
    r.done = true;
    return r;
}

void writeFamilySaldos(Database &db, const QString &user, const FamilyTotals &totals)
{
    static const std::array<std::pair<const char *, Family>, 9> rows{{{"Venc.Base", Family::VB},
                                                                      {"Flt.Injus", Family::FI},
                                                                      {"Flt.Just", Family::FJ},
                                                                      {"Extras", Family::EX},
                                                                      {"Subs.Alim", Family::SA},
                                                                      {"Subs.Féri", Family::SF},
                                                                      {"Súbs.Nata", Family::SN},
                                                                      {"Complem.", Family::CP},
                                                                      {"Outros", Family::OU}}};
    Transaction t(db);
    db.exec(QStringLiteral("DELETE FROM SALDOS WHERE UTIL = ? AND PROGRAMA = ?"), {user, kProgram});
    QSqlQuery insert = db.prepare(
        QStringLiteral("INSERT INTO SALDOS (UTIL, PROGRAMA, SEQUENCIA, LEGENDA, VALOR) VALUES (?, ?, ?, ?, ?)"));
    int seq = 0;
    for (const auto &[legenda, fam] : rows)
        db.run(insert, {user, kProgram, ++seq, QString::fromUtf8(legenda), Money::round(totals.chartValue(fam), 2)});
    t.commit();
}

QString familyListSql(bool byName)
{
    return byName ? QStringLiteral("SELECT * FROM FUNCCALC WHERE UTIL = :WUtil ORDER BY NOME, ESTABEL, CODIGO")
                  : QStringLiteral("SELECT * FROM FUNCCALC WHERE UTIL = :WUtil ORDER BY UTIL, ESTABEL, CODIGO");
}

FamilyExport familyExport(Database &db, const QString &user)
{
    using K = spreadsheet::ExportColumn::Kind;
    // The families without a FUNCCALC column, under the names the export gives them.
    const std::array<std::pair<const char *, Family>, 6> extra{{{"FG", Family::FG},
                                                                {"PR", Family::PR},
                                                                {"HN", Family::HN},
                                                                {"CM", Family::CM},
                                                                {"RT", Family::RT},
                                                                {"IHT", Family::IH}}};
    QString select =
        QStringLiteral("SELECT C.ESTABEL, C.CODIGO, C.NOME, C.VALOR_VB, C.VALOR_FI, C.HORAS_FI, C.VALOR_FJ, "
                       "C.HORAS_FJ, C.VALOR_EX, C.HORAS_EX, C.VALOR_SA, C.VALOR_SN, C.VALOR_SF, C.VALOR_CP, "
                       "C.VALOR_OU");
    QString joins;
    QVariantList values;
    int n = 0;
    for (const auto &[name, fam] : extra) {
        const QString a = QStringLiteral("F%1").arg(++n);
        select += QStringLiteral(", COALESCE(%1.VALOR, 0) AS VALOR_%2, COALESCE(%1.QTD_HORAS, 0) AS HORAS_%2")
                      .arg(a, QLatin1String(name));
        joins += QStringLiteral(" LEFT JOIN FUNCCALCDET %1 ON %1.UTIL = C.UTIL AND %1.ESTABEL = C.ESTABEL "
                                "AND %1.CODIGO = C.CODIGO AND %1.FAMILIA = ?")
                     .arg(a);
        values << QString::fromUtf8(familyInfo(fam).name);
    }
    values << user;
    FamilyExport e;
    e.header = QStringLiteral("Funcionários p/ Família de Transacções");
    e.rows = std::make_unique<report::SqlRowSource>(
        db.query(select + QStringLiteral(" FROM FUNCCALC C") + joins
                     + QStringLiteral(" WHERE C.UTIL = ? ORDER BY C.ESTABEL, C.CODIGO"),
                 values));
    const QStringList fields{QStringLiteral("ESTABEL"),  QStringLiteral("CODIGO"),   QStringLiteral("NOME"),
                             QStringLiteral("VALOR_VB"), QStringLiteral("VALOR_FI"), QStringLiteral("HORAS_FI"),
                             QStringLiteral("VALOR_FJ"), QStringLiteral("HORAS_FJ"), QStringLiteral("VALOR_EX"),
                             QStringLiteral("HORAS_EX"), QStringLiteral("VALOR_SA"), QStringLiteral("VALOR_SN"),
                             QStringLiteral("VALOR_SF"), QStringLiteral("VALOR_CP"), QStringLiteral("VALOR_OU")};
    for (const QString &f : fields) {
        QString title = f;
        if (f == QLatin1String("VALOR_VB"))
            title = QStringLiteral("VENC.BASE");
        else if (f == QLatin1String("VALOR_FI"))
            title = QStringLiteral("FALTAS INJ.");
        const K kind = f == QLatin1String("NOME")              ? K::Text
                       : f.startsWith(QLatin1String("VALOR_")) ? K::Money
                       : f.startsWith(QLatin1String("HORAS_")) ? K::Number
                                                               : K::Number;
        e.columns << spreadsheet::ExportColumn{f, title, kind};
    }
    for (const auto &[name, fam] : extra) {
        (void)fam;
        e.columns << spreadsheet::ExportColumn{QStringLiteral("VALOR_") + QLatin1String(name),
                                               QStringLiteral("VALOR_") + QLatin1String(name), K::Money};
        e.columns << spreadsheet::ExportColumn{QStringLiteral("HORAS_") + QLatin1String(name),
                                               QStringLiteral("HORAS_") + QLatin1String(name), K::Number};
    }
    return e;
}

FamilyExport overtimeExport(Database &db, const QString &user)
{
    using K = spreadsheet::ExportColumn::Kind;
    FamilyExport e;
    e.header = QStringLiteral("Horas Extra");
    e.rows = std::make_unique<report::SqlRowSource>(
        db.query(QStringLiteral("SELECT ESTABEL, CODIGO, NOME, HORAS_EX, VALOR_EX FROM FUNCCALC "
                                "WHERE UTIL = ? AND HORAS_EX <> 0 ORDER BY ESTABEL, CODIGO"),
                 {user}));
    e.columns = {{QStringLiteral("ESTABEL"), QStringLiteral("Estabelecimento"), K::Number},
                 {QStringLiteral("CODIGO"), QStringLiteral("Funcionário"), K::Number},
                 {QStringLiteral("NOME"), QStringLiteral("Nome"), K::Text},
                 {QStringLiteral("HORAS_EX"), QStringLiteral("Total_HorasExtra"), K::Number},
                 {QStringLiteral("VALOR_EX"), QStringLiteral("Valor_HorasExtra"), K::Money}};
    return e;
}

} // namespace zz::reports
