#include "reports/store/EarningsMapStore.h"

#include "data/BulkSql.h"
#include "data/Database.h"
#include "data/UserWorkRows.h"
#include "payroll/core/AbsenceRule.h"
#include "platform/Money.h"
#include "reports/store/AccumulatedRows.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>

#include <algorithm>
#include <vector>

namespace zz::reports {

namespace {

namespace absence = zz::payroll::absence;

const QString kMas = QStringLiteral("MAPAMAS");
const QString kDet = QStringLiteral("MAPADET");
const QString kImpr = QStringLiteral("MAPAIMPR");

const char *const kChartCaptions[kEarningsColumns] = {"Venc.Base", "Subs.Alim", "Subs.Turn", "Out.Abono", "Faltas",
                                                      "Out.Deduc", "Cxa Prev.", "I.R.S.",    "I.R.S. Ex", "Sindicato"};

QString text(const QVariant &v) { return v.toString().trimmed(); }

struct Employee
{
    QString name;
    QVariant category;
    double weeklyHours = 0;
    int weeklyDays = 0;
};

struct Trans
{
    QString tipo;
    QString mapas;
    int column = 0;
    int calculo = 0;
};

struct Situation
{
    bool inactive = false; // FUNCSITEMPR.ACTUAL "N"
    QString designation;
};

struct Line
{
    int trsnro = 0;
    QString tipo, family, unit; // the line's own copies
    double qtd = 0, abono = 0, desconto = 0;
};

struct Receipt
{
    int recnro = 0;
    int estabel = 0;
    int employee = 0;
    QString tipoFunc;
    QByteArray stored; // DATA as stored, for the order
    QDate date;
    double withheld[4] = {0, 0, 0, 0}; // CAIXA, IRS, IRS_EXTRA, SINDICATO
    std::vector<Line> lines;
};

quint64 situationKey(int estabel, int codigo, int year, int month)
{
    return (quint64(quint32(estabel)) << 40) ^ (quint64(quint32(codigo)) << 16) ^ (quint64(year) << 4) ^ quint64(month);
}

// The column of a counted line, or -1: by COLMAPAABONDESC, a code-23 deduction of column 5
// apart in 5A.
int columnOf(const Trans &t)
{
    switch (t.column) {
    case 1:
        return Col1;
    case 2:
        return Col2;
    case 3:
        return Col3;
    case 4:
        return Col4;
    case 5:
        return t.tipo == QLatin1String("D") && t.calculo == 23 ? Col5A : Col5;
    default:
        return -1;
    }
}

} // namespace

void ensureEarningsMapTables(Database &company) { ensureUserTables(company, {kMas, kDet}); }

EarningsMapResult runEarningsMap(Database &db, const EarningsMapRequest &rq, const std::function<void(int)> &progress)
{
    EarningsMapResult r;
    const ReceiptSelection &s = rq.selection;
    db.exec(QStringLiteral("DELETE FROM SALDOS WHERE UTIL = ? AND PROGRAMA = ?"), {rq.user, kEarningsMapProgram});
    if (progress)
        progress(0);

    QHash<int, Employee> employees;
    {
        NativeQuery q(db,
                      QStringLiteral("SELECT CODIGO, NOME, CATEGORIA, HORASSEMANA, DIASSEMANA FROM FUNC "
                                     "WHERE ESTABEL = ?"),
                      {s.establishment});
        while (q.next())
            employees.insert(q.intValue(0), Employee{q.text(1), q.isNull(2) ? QVariant() : QVariant(q.intValue(2)),
                                                     q.doubleValue(3), q.intValue(4)});
    }
    // The month situations with their designation, read once: the selection's dates lie in
    // one month of the working year.
    QHash<quint64, Situation> situations;
    {
        NativeQuery q(db,
                      QStringLiteral("SELECT F.ESTABEL, F.CODIGO, F.ANO, F.MES, F.ACTUAL, S.DESIGNACAO "
                                     "FROM FUNCSITEMPR F JOIN SQSSALSTANDARD.SITEMPR S ON S.CODIGO = F.SITEMPR "
                                     "WHERE F.ESTABEL = ? AND F.ANO = ? AND F.MES = ?"),
                      {s.establishment, s.year, s.month()});
        while (q.next()) {
            // Only an inactive month prints the situation's designation.
            const bool inactive = q.utf8(4).trimmed() == "N";
            situations.insert(situationKey(q.intValue(0), q.intValue(1), q.utf8(2).trimmed().toInt(), q.intValue(3)),
                              Situation{inactive, inactive ? q.text(5) : QString()});
        }
    }
    QHash<int, QString> categories;
    {
        QSqlQuery q = db.query(QStringLiteral("SELECT CODIGO, DESIGNACAO FROM SQSSALSTANDARD.CATEGORIAS"));
        while (q.next())
            categories.insert(q.value(0).toInt(), q.value(1).toString());
    }
    QHash<int, Trans> transactions;
    {
        QSqlQuery q =
            db.query(QStringLiteral("SELECT CODIGO, TIPO, MAPAS, COLMAPAABONDESC, CALCULO FROM SQSSALSTANDARD.TRANS"));
        while (q.next())
            transactions.insert(q.value(0).toInt(),
                                Trans{text(q.value(1)), text(q.value(2)), q.value(3).toInt(), q.value(4).toInt()});
    }

    const ReceiptFilter f = receiptFilter(s);
    std::vector<Receipt> receipts;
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
        QHash<int, std::size_t> receiptOf;
        int last = -1;
        std::size_t current = 0;
        while (q.next()) {
            const int recnro = q.intValue(0);
            if (recnro != last) {
                last = recnro;
                auto it = receiptOf.constFind(recnro);
                if (it == receiptOf.cend()) {
                    it = receiptOf.insert(recnro, receipts.size());
                    Receipt &rc = receipts.emplace_back();
                    rc.recnro = recnro;
                    rc.estabel = q.intValue(15);
                    rc.employee = q.intValue(1);
                    rc.tipoFunc = q.text(2).trimmed();
                    rc.stored = q.utf8(3).toByteArray();
                    rc.date = storedDate(rc.stored).value_or(QDate());
                    for (int i = 0; i < 4; ++i)
                        rc.withheld[i] = q.doubleValue(4 + i);
                }
                current = *it;
            }
            if (q.isNull(8))
                continue;
            Line &ln = receipts[current].lines.emplace_back();
            ln.trsnro = q.intValue(8);
            ln.abono = q.doubleValue(13);
            ln.desconto = q.doubleValue(14);
            // The line's own type, family and unit count only on deductions (the days form).
            const auto t = transactions.constFind(ln.trsnro);
            if (t != transactions.cend() && t->tipo == QLatin1String("D")) {
                ln.tipo = shared(q.utf8(9));
                ln.family = shared(q.utf8(10));
                ln.unit = shared(q.utf8(11));
                ln.qtd = q.doubleValue(12);
            }
        }
        sortReceiptsInRunOrder(receipts);
    }
    r.receipts = static_cast<int>(receipts.size());

    const QStringList key{QStringLiteral("ANO"), QStringLiteral("MES"), QStringLiteral("ESTABEL")};
    WorkRows det{
        kDet,
        key
            + QStringList{QStringLiteral("DETAIL"), QStringLiteral("FUNCNRO"), QStringLiteral("FUNCNOME"),
                          QStringLiteral("CATEGORIA"), QStringLiteral("TOTALDIAS"), QStringLiteral("VALORCOL1"),
                          QStringLiteral("VALORCOL2"), QStringLiteral("VALORCOL3"), QStringLiteral("VALORCOL4"),
                          QStringLiteral("VALORCOL5"), QStringLiteral("VALORCOL5A"), QStringLiteral("VALORCAIXA"),
                          QStringLiteral("VALORIRS"), QStringLiteral("IRS_EXTRA"), QStringLiteral("VALORSINDICATO"),
                          QStringLiteral("OBSERV")},
        {}};
    const QVariantList selectionKey{s.year, s.month(), s.establishment};
    std::array<qint64, kEarningsColumns> chartCents{};
    QSet<int> noted;
    const bool employeesOnly = s.kind == EmployeeClass::Employees;
    static const QSet<QString> employeeTypes{QStringLiteral("E"), QStringLiteral("N"), QStringLiteral("T")};

    int detail = 0, handled = 0, shown = -1;
    for (const Receipt &rc : receipts) {
        const bool taken = employeesOnly ? employeeTypes.contains(rc.tipoFunc) : rc.tipoFunc == QLatin1String("L");
        if (taken) {
            const auto emp = employees.constFind(rc.employee);
            if (emp == employees.cend()) {
                r.stop = QStringLiteral("Funcionário Inexistente ") + QString::number(rc.employee);
                return r;
            }
            const auto sit =
                situations.constFind(situationKey(s.establishment, rc.employee, rc.date.year(), rc.date.month()));
            if (sit == situations.cend()) {
                r.stop = QStringLiteral("Situação na Empresa Invalida, Func.Nº ") + QString::number(rc.employee);
                return r;
            }
            ++detail;
            const auto cat = emp->category.isNull() ? categories.cend() : categories.constFind(emp->category.toInt());
            auto categoryMissing = [&rc] {
                return QStringLiteral("Categoria Inexistente do Funcionário : ") + QString::number(rc.employee);
            };
            std::array<qint64, kEarningsColumns> cents{};
            bool hasRow = false;
            int days = 30;
            QString observation;
            if (!sit->inactive) {
                absence::DaysForm daysForm(absence::kEarningsMapDays.hourRule);
                for (const Line &ln : rc.lines) {
                    const auto t = transactions.constFind(ln.trsnro);
                    if (t == transactions.cend()) {
                        r.stop = QStringLiteral("Transacção Inexistente ") + QString::number(ln.trsnro);
                        return r;
                    }
                    if (cat == categories.cend()) {
                        r.stop = categoryMissing();
                        return r;
                    }
                    if (t->tipo == QLatin1String("E") || t->mapas == QLatin1String("N"))
                        continue;
                    hasRow = true;
                    const int col = columnOf(*t);
                    const double amount = t->tipo == QLatin1String("A")   ? ln.abono
                                          : t->tipo == QLatin1String("D") ? ln.desconto
                                                                          : 0.0;
                    if (col >= 0)
                        cents[col] += Money::toUnits(amount);
                    if (t->tipo == QLatin1String("D"))
                        daysForm.add(
                            {ln.tipo, ln.family, t->calculo, ln.qtd, ln.unit, 0, emp->weeklyHours, emp->weeklyDays});
                }
                if (hasRow) {
                    for (int i = 0; i < 4; ++i)
                        cents[ColCaixa + i] = Money::toUnits(rc.withheld[i]);
                    days = daysForm.daysWorked();
                    if (daysForm.noHoursPerDay() && !noted.contains(rc.employee)) {
                        noted.insert(rc.employee);
                        r.notes << (emp->weeklyHours <= 0
                                        ? QStringLiteral("O Funcionário %1 não tem horas semanais definidas ...")
                                        : QStringLiteral(
                                            "O Funcionário %1 não tem dias de trabalho semanais definidos ..."))
                                       .arg(rc.employee);
                    }
                    if (rq.chart)
                        for (int i = 0; i < kEarningsColumns; ++i)
                            chartCents[i] += cents[i];
                }
            } else {
                if (cat == categories.cend()) {
                    r.stop = categoryMissing();
                    return r;
                }
                hasRow = true;
                days = 0;
                observation = sit->designation.left(30);
            }
            if (hasRow) {
                QVariantList row;
                row.reserve(det.columns.size());
                row << selectionKey << detail << rc.employee << emp->name.left(40) << cat->left(30) << days;
                for (qint64 c : cents)
                    row << static_cast<double>(c) / 100.0;
                row << observation;
                det.rows.push_back(std::move(row));
            }
        }
        ++handled;
        const int percent = handled * 100 / r.receipts;
        if (progress && percent != shown)
            progress(shown = percent);
    }

    for (int i = 0; i < kEarningsColumns; ++i)
        r.chart[i] = static_cast<double>(chartCents[i]) / 100.0;
    r.rows = static_cast<int>(det.rows.size());

    WorkRows mas{kMas, key, {selectionKey}};
    WorkRows impr{kImpr, key + QStringList{QStringLiteral("VIA")}, {selectionKey + QVariantList{kEarningsMapCopy}}};
    ensureEarningsMapTables(db);
    Transaction tx(db);
    replaceUserRows(db, rq.user, {mas, det, impr});
    if (rq.chart) {
        QSqlQuery insert = db.prepare(QStringLiteral("INSERT INTO SALDOS (UTIL, PROGRAMA, SEQUENCIA, LEGENDA, VALOR) "
                                                     "VALUES (?, ?, ?, ?, ?)"));
        for (int i = 0; i < kEarningsColumns; ++i)
            db.run(insert, {rq.user, kEarningsMapProgram, i + 1, QString::fromLatin1(kChartCaptions[i]),
                            Money::round(r.chart[i], 2)});
    }
    tx.commit();
    r.done = true;
    return r;
}

} // namespace zz::reports
