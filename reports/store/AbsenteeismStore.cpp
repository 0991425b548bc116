#include "reports/store/AbsenteeismStore.h"

#include "data/BulkSql.h"
#include "data/Database.h"
#include "data/Schema.h"
#include "data/SqlDialect.h"
#include "payroll/core/AbsenceRule.h"
#include "platform/Error.h"
#include "platform/Money.h"
#include "reports/store/AccumulatedRows.h"
#include "reports/store/CostCentreDistributionStore.h"
#include "reports/store/ReceiptSelectionStore.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>

#include <algorithm>
#include <array>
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
    int centre = -1; // in the year's centres, -1 when the code is not there
};

struct Trans
{
    QString tipo;
    QString family;
    int calculo = 0;
    QString designacao;
    bool skipped = false; // a family the analysis leaves out
};

struct Centre
{
    QString code;
    QString design;
    quint32 index = 0; // 0 is "TOTAIS"
};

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
    int estabel = 0;
    int employee = 0;
    int diasUteis = 0;
    QByteArray stored; // DATA as stored, for the order
    std::vector<Line> lines;
};

// A row of ABSENTDET while amounts are added to it: VALOR, HRSTRAB and the five hour columns.
struct DetRow
{
    QString costCentre;
    int trsnro = 0;
    QString designation;
    std::array<double, 7> amounts{};
};

} // namespace

void ensureAbsenteeismTables(Database &company) { ensureUserTables(company, {kMas, kDet}); }

AbsenteeismResult runAbsenteeism(Database &db, const QString &user, const AbsenteeismSelection &s,
                                 const std::function<void(int)> &progress)
{
    AbsenteeismResult r;
    if (progress)
        progress(0);

    QHash<int, Employee> employees;
    {
        NativeQuery q(db, QStringLiteral("SELECT CODIGO, CCUSTO, HORASSEMANA, DIASSEMANA FROM FUNC WHERE ESTABEL = ?"),
                      {s.establishment});
        SharedTexts codes;
        while (q.next())
            employees.insert(q.intValue(0), Employee{codes(q.utf8(1)), q.doubleValue(2), q.intValue(3)});
    }
    QHash<QString, Centre> centres;
    {
        QSqlQuery q = db.query(QStringLiteral("SELECT CODIGO, DESIGN FROM CCUSTO WHERE ANO = ?"), {s.year});
        quint32 index = 0;
        while (q.next())
            centres.insert(centreKey(q.value(0).toString()),
                           Centre{q.value(0).toString().trimmed(), q.value(1).toString(), ++index});
    }
    // Each employee's centre found once, not on every receipt.
    std::vector<Centre> centreList;
    {
        QHash<QString, int> centreAt;
        for (auto it = centres.cbegin(); it != centres.cend(); ++it) {
            centreAt.insert(it.key(), static_cast<int>(centreList.size()));
            centreList.push_back(it.value());
        }
        for (Employee &e : employees)
            e.centre = centreAt.value(centreKey(e.costCentre), -1);
    }
    QHash<int, Trans> transactions;
    {
        QSqlQuery q =
            db.query(QStringLiteral("SELECT CODIGO, TIPO, AGRUPATRANS, CALCULO, DESIGNACAO FROM SQSSALSTANDARD.TRANS"));
        while (q.next()) {
            Trans t{q.value(1).toString(), q.value(2).toString(), q.value(3).toInt(), q.value(4).toString()};
            t.skipped = skippedFamily(t.family);
            transactions.insert(q.value(0).toInt(), std::move(t));
        }
    }

    // The month's receipts with their lines by one query, put in the run's order here: no
    // index serves the month's selection, so each further query would scan the year again,
    // and the engine would sort every line where only the receipts need it.
    std::vector<Receipt> receipts;
    {
        NativeQuery q(db,
                      QStringLiteral("SELECT M.RECNRO, M.FUNCNRO, M.DIASUTEIS, M.DATA, M.ESTNRO, D.TRSNRO, D.ABONO, "
                                     "D.DESCONTO, D.QTD, D.UNIDADE FROM RECIBOMAS M LEFT JOIN RECIBODET D "
                                     "ON D.RECNRO = M.RECNRO WHERE M.ANO = ? AND M.MES = ? AND M.ESTNRO = ? "
                                     "AND M.FECHADO = 'S'"),
                      {s.year, s.month, s.establishment});
        SharedTexts units;
        QHash<int, std::size_t> indexOf;
        int last = 0;
        std::size_t current = 0;
        bool any = false;
        while (q.next()) {
            const int recnro = q.intValue(0);
            if (!any || recnro != last) {
                any = true;
                last = recnro;
                auto it = indexOf.constFind(recnro);
                if (it == indexOf.cend()) {
                    it = indexOf.insert(recnro, receipts.size());
                    Receipt &rc = receipts.emplace_back();
                    rc.recnro = recnro;
                    rc.employee = q.intValue(1);
                    rc.diasUteis = q.intValue(2);
                    rc.stored = q.utf8(3).toByteArray();
                    rc.estabel = q.intValue(4);
                }
                current = *it;
            }
            if (q.isNull(5))
                continue;
            receipts[current].lines.push_back(
                {q.intValue(5), q.doubleValue(6), q.doubleValue(7), q.doubleValue(8), units(q.utf8(9))});
        }
        sortReceiptsInRunOrder(receipts);
    }
    r.receipts = static_cast<int>(receipts.size());

    const QStringList key{QStringLiteral("ANO"), QStringLiteral("MES"), QStringLiteral("ESTABEL"),
                          QStringLiteral("CCUSTO")};
    AccumulatedRows<quint32> mas(kMas, key + QStringList{QStringLiteral("CCUSTODESIGN")});
    // The detail rows in plain structs, in the order first posted; made into the table's rows once.
    std::vector<DetRow> det;
    QHash<quint64, std::size_t> detAt;
    const Centre totais{kTotais, kTotaisDesign, 0};
    QSet<int> flagged;

    int done = 0, shown = 0;
    for (const Receipt &rc : receipts) {
        const auto emp = employees.constFind(rc.employee);
        if (emp == employees.constEnd()) {
            r.stop = QStringLiteral("Funcionário Inexistente ") + QString::number(rc.employee);
            return r;
        }
        if (emp->centre < 0) {
            r.stop = QStringLiteral("CCusto Inexistente, Func Nº : ") + QString::number(rc.employee);
            return r;
        }
        const Centre *const cit = &centreList[static_cast<std::size_t>(emp->centre)];
        for (const Line &ln : rc.lines) {
            const auto t = transactions.constFind(ln.trsnro);
            if (t == transactions.constEnd()) {
                r.stop = QStringLiteral("Transacção Inexistente ") + QString::number(ln.trsnro);
                return r;
            }
            if (t->skipped)
                continue;
            const absence::Hours h =
                absence::classify(absence::kAbsenteeism, {t->tipo, t->family, t->calculo, ln.qtd, ln.unidade,
                                                          rc.diasUteis, emp->horasSemana, emp->diasSemana});
            if (h.noHoursPerDay && !flagged.contains(rc.employee)) {
                flagged.insert(rc.employee);
                r.noWeeklyHours.push_back(rc.employee);
            }
            double money = 0;
            if (h.hourClass == absence::HourClass::Overtime)
                money = ln.abono;
            else if (h.hourClass == absence::HourClass::JustifiedUnpaid
                     || h.hourClass == absence::HourClass::UnjustifiedUnpaid)
                money = ln.desconto * h.contributions;
            const double amounts[] = {Money::round(money, 2),
                                      0,
                                      Money::round(h.justifiedPaid, 2),
                                      Money::round(h.justifiedUnpaid, 2),
                                      Money::round(h.unjustifiedPaid, 2),
                                      Money::round(h.unjustifiedUnpaid, 2),
                                      Money::round(h.overtime, 2)};
            for (const Centre *cc : {cit, &totais}) {
                const quint64 k = (quint64(cc->index) << 32) | quint32(ln.trsnro);
                auto at = detAt.constFind(k);
                if (at == detAt.cend()) {
                    at = detAt.insert(k, det.size());
                    det.push_back({cc->code, ln.trsnro, t->designacao.left(30), {}});
                }
                DetRow &row = det[*at];
                for (int i = 0; i < 7; ++i)
                    row.amounts[static_cast<std::size_t>(i)] += amounts[i];
            }
        }
        for (const Centre *cc : {cit, &totais})
            if (!mas.find(cc->index))
                mas.add(cc->index, {s.year, s.month, s.establishment, cc->code, cc->design.left(40)});
        ++done;
        const int percent = done * 100 / r.receipts;
        if (progress && percent != shown)
            progress(shown = percent);
    }

    WorkRows detRows{kDet,
                     key
                         + QStringList{QStringLiteral("TRSNRO"), QStringLiteral("TRSDES"), QStringLiteral("VALOR"),
                                       QStringLiteral("HRSTRAB"), QStringLiteral("HRSFALTAJREM"),
                                       QStringLiteral("HRSFALTAJNREM"), QStringLiteral("HRSFALTAIJREM"),
                                       QStringLiteral("HRSFALTAIJNREM"), QStringLiteral("HRSEXTRAS")},
                     {}};
    detRows.rows.reserve(det.size());
    for (const DetRow &row : det) {
        QVariantList values{s.year, s.month, s.establishment, row.costCentre, row.trsnro, row.designation};
        values.reserve(13);
        for (double amount : row.amounts)
            values << amount;
        detRows.rows.push_back(std::move(values));
    }
    ensureAbsenteeismTables(db);
    replaceUserRows(db, user, {mas.rows(), detRows});
    r.done = true;
    return r;
}

} // namespace zz::reports
