#include "payroll/store/AutomaticMovementsStore.h"

#include "data/BulkSql.h"
#include "data/Database.h"
#include "data/OperationLock.h"
#include "payroll/store/ClientClockAdjustmentsStore.h"
#include "payroll/store/MovementsStore.h"
#include "payroll/store/ReceiptRunStore.h"
#include "platform/Error.h"
#include "platform/Format.h"
#include "platform/Log.h"
#include "platform/Money.h"

#include <QSqlQuery>

#include <array>
#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace zz::payroll {

namespace {

using Key = std::pair<int, int>;

struct Parameters
{
    int ultMes = 0;
    int subAlim = 0;
    int subFerias = 0;
    int subNatal = 0;
};

std::optional<Parameters> readParameters(Database &company, const QString &year)
{
    QSqlQuery q = company.query(QStringLiteral("SELECT ULTMES, SUBALIM, SUBFERIAS, SUBNATAL FROM PARGER "
                                               "WHERE ANO = ? AND REGISTO = 1"),
                                {year});
    if (!q.next())
        return std::nullopt;
    return Parameters{q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt(), q.value(3).toInt()};
}

struct Worker
{
    int estabel = 0;
    int codigo = 0;
    QString tipoFunc;
    QString aprovado;
};

// The active employees of the ranges, in establishment and number order.
std::vector<Worker> employeesOf(Database &company, const AutoRequest &r)
{
    NativeQuery q(company,
                  QStringLiteral("SELECT ESTABEL, CODIGO, TIPOFUNC, APROVADO FROM FUNC "
                                 "WHERE ESTABEL BETWEEN ? AND ? AND CODIGO BETWEEN ? AND ? "
                                 "AND ACTUAL = 'S' ORDER BY ESTABEL, CODIGO"),
                  {r.estabelFrom, r.estabelTo, r.codigoFrom, r.codigoTo});
    SharedTexts codes(true);
    std::vector<Worker> out;
    while (q.next())
        out.push_back({q.intValue(0), q.intValue(1), codes(q.utf8(2)), codes(q.utf8(3))});
    return out;
}

// The month situation (FUNCSITEMPR.ACTUAL) of every employee that has a row.
std::map<Key, QString> situationsOf(Database &company, const AutoRequest &r)
{
    NativeQuery q(
        company,
        QStringLiteral("SELECT ESTABEL, CODIGO, ACTUAL FROM FUNCSITEMPR "
                       "WHERE ANO = ? AND MES = ? AND ESTABEL BETWEEN ? AND ? "
                       "AND CODIGO BETWEEN ? AND ?"),
        {QString::number(r.date.year()), r.date.month(), r.estabelFrom, r.estabelTo, r.codigoFrom, r.codigoTo});
    SharedTexts codes(true);
    std::map<Key, QString> out;
    while (q.next())
        out[{q.intValue(0), q.intValue(1)}] = codes(q.utf8(2));
    return out;
}

struct Fixed
{
    int trsnro = 0;
    double horas = 0;
    double dias = 0;
    double perc = 0;
    double qtd = 0;
    double valor = 0;
    double valEquip = 0;
    QDate datIni; // invalid: no limit
    QDate datFim;
};

std::map<Key, std::vector<Fixed>> fixedOf(Database &company, const AutoRequest &r)
{
    NativeQuery q(company,
                  QStringLiteral("SELECT ESTABEL, CODIGO, TRSNRO, HORAS, DIAS, PERC, QTD, VALOR, VALEQUIP, "
                                 "DATINI, DATFIM FROM FUNCFIXAS WHERE ESTABEL BETWEEN ? AND ? "
                                 "AND CODIGO BETWEEN ? AND ? ORDER BY ESTABEL, CODIGO, TRSNRO"),
                  {r.estabelFrom, r.estabelTo, r.codigoFrom, r.codigoTo});
    std::map<Key, std::vector<Fixed>> out;
    // Rows come by employee: his list is found once.
    std::vector<Fixed> *mine = nullptr;
    Key last{0, 0};
    while (q.next()) {
        Fixed f;
        f.trsnro = q.intValue(2);
        f.horas = q.doubleValue(3);
        f.dias = q.doubleValue(4);
        f.perc = q.doubleValue(5);
        f.qtd = q.doubleValue(6);
        f.valor = q.doubleValue(7);
        f.valEquip = q.doubleValue(8);
        f.datIni = q.date(9);
        f.datFim = q.date(10);
        const Key k{q.intValue(0), q.intValue(1)};
        if (!mine || k != last) {
            mine = &out[k];
            last = k;
        }
        mine->push_back(f);
    }
    return out;
}

// The twelfths of the plan's period processed on the date, holiday and Christmas; nullopt
// when no period has the date. Only the plan's first row counts.
struct Plan
{
    std::optional<int> ferias;
    std::optional<int> natal;
};

std::map<Key, Plan> plansOf(Database &company, const AutoRequest &r)
{
    QStringList cols;
    for (int p = 1; p <= 6; ++p)
        cols << QStringLiteral("P%1_DATAPROC, P%1_DUODECIM, P%1_NATDATAPROC, P%1_NATDUODECIM").arg(p);
    NativeQuery q(company,
                  QStringLiteral("SELECT ESTABEL, CODIGO, %1 FROM FUNCSUBSID WHERE ESTABEL BETWEEN ? AND ? "
                                 "AND CODIGO BETWEEN ? AND ? ORDER BY ESTABEL, CODIGO, DETAIL")
                      .arg(cols.join(QStringLiteral(", "))),
                  {r.estabelFrom, r.estabelTo, r.codigoFrom, r.codigoTo});
    std::map<Key, Plan> out;
    while (q.next()) {
        const Key k{q.intValue(0), q.intValue(1)};
        if (out.count(k))
            continue;
        Plan plan;
        for (int p = 0; p < 6; ++p) {
            const int base = 2 + p * 4;
            auto on = [&](int i) { return !q.isNull(i) && q.date(i) == r.date; };
            if (!plan.ferias && on(base))
                plan.ferias = q.intValue(base + 1);
            if (!plan.natal && on(base + 2))
                plan.natal = q.intValue(base + 3);
        }
        out[k] = plan;
    }
    return out;
}

// What the run needs of the movements already on the date.
struct DateMovements
{
    std::map<int, int> subAlimByTrs; // transaction -> SUBALIM
    bool locked = false;             // one of them processed or on a receipt
};

std::map<Key, DateMovements> movementsOf(Database &company, const AutoRequest &r)
{
    NativeQuery q(company,
                  QStringLiteral("SELECT ESTABEL, CODIGO, TRSNRO, SUBALIM, PROCESSADO, RECNRO FROM RECMOVIM "
                                 "WHERE DATAPROC = ? AND ESTABEL BETWEEN ? AND ? AND CODIGO BETWEEN ? AND ?"),
                  {r.date, r.estabelFrom, r.estabelTo, r.codigoFrom, r.codigoTo});
    std::map<Key, DateMovements> out;
    while (q.next()) {
        DateMovements &m = out[{q.intValue(0), q.intValue(1)}];
        m.subAlimByTrs[q.intValue(2)] = q.intValue(3);
        if (q.utf8(4).trimmed() == "S" || q.intValue(5) >= 1)
            m.locked = true;
    }
    return out;
}

std::unordered_map<int, TransInfo> transactionsOf(Database &company)
{
    std::unordered_map<int, TransInfo> out;
    const QHash<int, TransInfo> all = readTransactions(company);
    for (auto it = all.cbegin(); it != all.cend(); ++it)
        out[it.key()] = it.value();
    return out;
}

// ---- Selection by the boxes and the month situation --------------------------------

struct SelectionContext
{
    bool f = false, n = false, o = false;
    bool inactive = false;
    QString family;
    int codigo = 0;
    int subFerias = 0;
    int subNatal = 0;
};

enum class Pick { Skip, Take };

struct SelectionRule
{
    bool (*applies)(const SelectionContext &);
    Pick result;
};

// The first rule that applies decides; none: taken.
const std::array<SelectionRule, 8> kSelectionRules{{
    {[](const SelectionContext &c) { return c.family == QLatin1String("SF") && !c.f; }, Pick::Skip},
    {[](const SelectionContext &c) { return c.family == QLatin1String("SN") && !c.n; }, Pick::Skip},
    {[](const SelectionContext &c) {
         return c.inactive && (c.family == QLatin1String("SF") || c.family == QLatin1String("SN"));
     },
     Pick::Take},
    {[](const SelectionContext &c) { return c.inactive && c.family != QLatin1String("VB"); }, Pick::Skip},
    // Both subsidy boxes without "Ordenados?" ask for both subsidies: each box leaves the
    // other's family alone.
    {[](const SelectionContext &c) {
         return c.f && !c.o && c.family != QLatin1String("SF") && !(c.n && c.family == QLatin1String("SN"));
     },
     Pick::Skip},
    {[](const SelectionContext &c) {
         return c.n && !c.o && c.family != QLatin1String("SN") && !(c.f && c.family == QLatin1String("SF"));
     },
     Pick::Skip},
    {[](const SelectionContext &c) {
         return c.f && !c.o && c.family == QLatin1String("SF") && c.codigo != c.subFerias;
     },
     Pick::Skip},
    {[](const SelectionContext &c) { return c.n && !c.o && c.family == QLatin1String("SN") && c.codigo != c.subNatal; },
     Pick::Skip},
}};

bool selected(const SelectionContext &c)
{
    for (const SelectionRule &rule : kSelectionRules)
        if (rule.applies(c))
            return rule.result == Pick::Take;
    return true;
}

// ---- Values -------------------------------------------------------------------------

struct ValueContext
{
    const Fixed &fixed;
    const TransInfo &trans;
    bool holiday = false; // holiday subsidy of the box
    bool christmas = false;
    int twelfths = 0;
    int workingDays = 0;
    int mealDays = 0;
    double valor = 0;
    double perc = 0;
    double dias = 0;
};

bool code(const ValueContext &c, std::initializer_list<int> codes)
{
    for (int k : codes)
        if (c.trans.calculo == k)
            return true;
    return false;
}

void scaleByTwelfths(ValueContext &c)
{
    if (c.twelfths != 24)
        c.valor = Money::round(c.valor / 12.0 * c.twelfths);
}

struct ValueStep
{
    bool (*applies)(const ValueContext &);
    void (*effect)(ValueContext &);
};

// In this order; each sees what the earlier ones left.
const std::array<ValueStep, 9> kValueSteps{{
    {[](const ValueContext &c) { return code(c, {1}); },
     [](ValueContext &c) {
         if (c.fixed.valor > 0)
             c.valor = c.fixed.valor;
         else if (c.fixed.valor == 0)
             c.valor = c.trans.valFixo;
     }},
    {[](const ValueContext &c) { return c.holiday && c.twelfths > 0; }, scaleByTwelfths},
    {[](const ValueContext &c) { return c.christmas && c.twelfths > 0; }, scaleByTwelfths},
    {[](const ValueContext &c) { return code(c, {4}); },
     [](ValueContext &c) {
         if (c.fixed.valor > 0)
             c.valor = c.fixed.valor;
     }},
    {[](const ValueContext &c) { return code(c, {23}); },
     [](ValueContext &c) {
         if (c.fixed.valor > 0)
             c.valor = c.fixed.valor;
     }},
    {[](const ValueContext &c) { return code(c, {4}); },
     [](ValueContext &c) {
         if (c.fixed.valor == 0)
             c.valor = c.trans.valFixo;
     }},
    {[](const ValueContext &c) {
         return code(c, {13, 16});
     },
     [](ValueContext &c) {
         if (c.fixed.perc > 0)
             c.perc = c.fixed.perc;
         else if (c.fixed.perc == 0)
             c.perc = c.trans.perc;
     }},
    {[](const ValueContext &c) {
         return code(c, {9, 10});
     },
     [](ValueContext &c) {
         c.dias = c.fixed.dias;
         c.valor = c.fixed.valor;
     }},
    {[](const ValueContext &c) {
         return code(c, {4, 5, 21, 22});
     },
     [](ValueContext &c) { c.dias = std::max(0, c.workingDays - c.mealDays); }},
}};

bool validOn(const Fixed &f, const QDate &date)
{
    return (!f.datIni.isValid() || f.datIni <= date) && (!f.datFim.isValid() || date <= f.datFim);
}

// Runs `work` for each item in units: a batch of employees per transaction, a savepoint
// per employee, so a failure undoes that employee alone and keeps the ones before.
template <typename Item, typename Work>
void inUnits(Database &company, const std::vector<Item> &items, int batchSize, Work work)
{
    const std::size_t batch = static_cast<std::size_t>(std::max(1, batchSize));
    for (std::size_t start = 0; start < items.size(); start += batch) {
        zz::Transaction tx(company);
        const std::size_t end = std::min(items.size(), start + batch);
        for (std::size_t i = start; i < end; ++i) {
            company.savepoint(QStringLiteral("EMPLOYEE"));
            try {
                work(items[i]);
            } catch (...) {
                // The employee goes back to what he was; the ones before him stay done.
                try {
                    company.rollbackToSavepoint(QStringLiteral("EMPLOYEE"));
                    company.releaseSavepoint(QStringLiteral("EMPLOYEE"));
                    tx.commit();
                } catch (...) {
                }
                throw;
            }
            company.releaseSavepoint(QStringLiteral("EMPLOYEE"));
        }
        tx.commit();
    }
}

// Without the client's clock an employee's unit is his new movements alone: a batch's rows
// are made in memory (`rowsOf(i, out)` adds the i-th employee's) and written in bulk in one
// transaction. What fails while an employee's rows are made leaves him out and ends the run
// after the ones before him are written; a write the database refuses is made again employee
// by employee, so that the same ones are kept as unit by unit.
template <typename RowsOf>
void writeInBulk(Database &company, std::size_t count, int batchSize, RowsOf rowsOf)
{
    const std::size_t batch = static_cast<std::size_t>(std::max(1, batchSize));
    // One buffer for every batch: growing a new one each time moves the rows and faults in
    // fresh pages again and again.
    std::vector<MovementRow> rows;
    for (std::size_t start = 0; start < count; start += batch) {
        const std::size_t end = std::min(count, start + batch);
        rows.clear();
        std::vector<std::size_t> starts; // each employee's first row
        std::exception_ptr failure;
        for (std::size_t i = start; i < end; ++i) {
            starts.push_back(rows.size());
            try {
                rowsOf(i, rows);
            } catch (...) {
                rows.resize(starts.back());
                starts.pop_back();
                failure = std::current_exception();
                break;
            }
        }
        bool refused = false;
        {
            zz::Transaction tx(company);
            try {
                insertMovements(company, rows);
                tx.commit();
            } catch (const DbError &) {
                refused = true;
            }
        }
        if (refused) {
            std::vector<std::size_t> employees(starts.size());
            for (std::size_t k = 0; k < employees.size(); ++k)
                employees[k] = k;
            MovementInserter inserter(company);
            inUnits(company, employees, static_cast<int>(employees.size()), [&](std::size_t k) {
                const std::size_t to = k + 1 < starts.size() ? starts[k + 1] : rows.size();
                for (std::size_t at = starts[k]; at < to; ++at)
                    inserter.insert(rows[at]);
            });
        }
        if (failure)
            std::rethrow_exception(failure);
    }
}

QString employeeNumber(int codigo) { return QString::number(codigo); }

} // namespace

QString autoReportSummary(const AutoReport &report, AutoRun run)
{
    QString text;
    switch (run) {
    case AutoRun::Process:
        text = QStringLiteral("%1 movimentos criados para %2 funcionários").arg(report.written).arg(report.employees);
        if (report.clockEmployees > 0)
            text += QStringLiteral("; %1 movimentos acertados pelo relógio de %2 funcionários")
                        .arg(report.clockChanged)
                        .arg(report.clockEmployees);
        break;
    case AutoRun::Annul:
        text = QStringLiteral("%1 movimentos anulados, %2 recibos eliminados")
                   .arg(report.deleted)
                   .arg(report.receiptsDeleted);
        break;
    case AutoRun::DeleteManual:
        text = QStringLiteral("%1 movimentos eliminados").arg(report.deleted);
        break;
    }
    if (!report.passedOver.isEmpty()) {
        QStringList who;
        for (const PassedOver &p : report.passedOver)
            who << QStringLiteral("%1/%2 (%3)").arg(p.estabel).arg(p.codigo).arg(p.reason);
        text += QStringLiteral("; %1 funcionários passados à frente: %2")
                    .arg(report.passedOver.size())
                    .arg(who.join(QStringLiteral(", ")));
    }
    qCInfo(lcPayroll).noquote() << "automatic movements:" << text;
    return text;
}

QString checkAutoRequest(Database &company, const AutoRequest &r)
{
    const std::optional<Parameters> p = readParameters(company, r.workingYear);
    if (!p)
        return QStringLiteral("Parâmetros Gerais Inexistentes");
    QString m = checkProcessingDate(r.date, r.workingYear, p->ultMes);
    if (m.isEmpty())
        m = checkWorkingDays(r.workingDays);
    if (m.isEmpty())
        m = checkEstablishmentRange(r.estabelFrom, r.estabelTo);
    if (m.isEmpty())
        m = checkEmployeeRange(r.codigoFrom, r.codigoTo);
    if (m.isEmpty()) {
        const std::optional<ClientClockParameters> clock = readClockParameters(company, r.workingYear, r.date);
        if (clock) {
            m = checkCollectionWindow(*clock);
            if (m.isEmpty() && clock->relCliente == 1 && !clockReachable(company))
                m = kMsgSemRelogio;
        }
    }
    return m;
}

QString initialTest(Database &company, const AutoRequest &r)
{
    const std::map<Key, QString> situations = situationsOf(company, r);
    for (const Worker &e : employeesOf(company, r)) {
        if (!situations.count({e.estabel, e.codigo}))
            return QStringLiteral("Situação na Empresa Inválida Funcionário Nº : ") + employeeNumber(e.codigo);
        if (e.aprovado == QLatin1String("N"))
            return QStringLiteral("Existem alterações para aprovar no Funcionário Nº : ") + employeeNumber(e.codigo);
    }
    return QString();
}

AutoReport runAutomaticMovements(Database &company, const AutoRequest &r)
{
    // Before anything is read: a second workstation would write the same movements.
    const OperationLock lock(company, kAutoMovementsOperation);
    AutoReport report;
    QString currentStep;
    const auto step = [&](const QString &text) {
        if (r.step && text != currentStep)
            r.step(currentStep = text);
    };
    QString m = checkAutoRequest(company, r);
    step(QStringLiteral("Fase de Teste Inicial"));
    if (m.isEmpty())
        m = initialTest(company, r);
    // For a client company every justification is checked before anything is written.
    std::unordered_map<int, TransInfo> transactions;
    std::unique_ptr<ClientClockRun> clock;
    if (m.isEmpty()) {
        transactions = transactionsOf(company);
        const std::optional<ClientClockParameters> cp = readClockParameters(company, r.workingYear, r.date);
        if (cp && cp->relCliente == 1) {
            clock = std::make_unique<ClientClockRun>(company, *cp, r.date, r.codigoFrom, r.codigoTo, transactions);
            clock->load();
            m = clock->initialTest();
        }
    }
    if (!m.isEmpty()) {
        report.messages << m;
        report.stopped = true;
        return report;
    }
    if (r.workingDate.isValid() && (r.date.year() != r.workingDate.year() || r.date.month() != r.workingDate.month()))
        report.messages << kMsgDataDiferente;

    const Parameters p = *readParameters(company, r.workingYear);
    const std::vector<Worker> employees = employeesOf(company, r);
    const std::map<Key, QString> situations = situationsOf(company, r);
    const std::map<Key, std::vector<Fixed>> fixed = fixedOf(company, r);
    const std::map<Key, Plan> plans = plansOf(company, r);
    std::map<Key, DateMovements> dated = movementsOf(company, r);

    // An employee's fixed transactions as movements, added to `out`.
    const auto fixedRows = [&](const Worker &e, std::vector<MovementRow> &out) {
        step(QStringLiteral("Leitura Transacções Fixas"));
        const Key k{e.estabel, e.codigo};
        const QString situation = situations.at(k);
        if (situation == QLatin1String("D")) {
            report.passedOver.push_back({e.estabel, e.codigo, QStringLiteral("Demitido no mês")});
            return;
        }
        const auto fx = fixed.find(k);
        if (fx == fixed.end())
            return;
        DateMovements &mine = dated[k];
        if (mine.locked) {
            report.passedOver.push_back({e.estabel, e.codigo, QStringLiteral("Movimentos já processados")});
            return;
        }
        const auto planIt = plans.find(k);
        const Plan plan = planIt == plans.end() ? Plan{} : planIt->second;
        int written = 0;
        std::vector<int> added;
        for (const Fixed &f : fx->second) {
            if (f.trsnro <= 0 || !validOn(f, r.date))
                continue;
            const auto t = transactions.find(f.trsnro);
            if (t == transactions.end()) {
                report.messages << QStringLiteral("Transacção Inexistente Func.Nº: ") + employeeNumber(e.codigo);
                continue;
            }
            const TransInfo &trans = t->second;
            SelectionContext sel{r.ferias,          r.natal,      r.ordenados, situation == QLatin1String("N"),
                                 trans.agrupaTrans, trans.codigo, p.subFerias, p.subNatal};
            if (!selected(sel))
                continue;
            int mealDays = 0;
            if (f.trsnro == p.subAlim)
                step(QStringLiteral("Leitura Subs.Alimentação"));
            if (f.trsnro == p.subAlim)
                for (const auto &[trs, days] : mine.subAlimByTrs)
                    if (days > 0)
                        mealDays += days;
            bool holiday = false, christmas = false;
            int twelfths = 0;
            if (r.ferias && trans.agrupaTrans == QLatin1String("SF")) {
                holiday = true;
                if (trans.codigo == p.subFerias) {
                    if (!plan.ferias)
                        continue;
                    twelfths = *plan.ferias;
                } else {
                    twelfths = 24;
                }
            } else if (r.natal && trans.agrupaTrans == QLatin1String("SN")) {
                christmas = true;
                if (trans.codigo == p.subNatal) {
                    if (!plan.natal)
                        continue;
                    twelfths = *plan.natal;
                } else {
                    twelfths = 24;
                }
            }
            if (mine.subAlimByTrs.count(f.trsnro))
                continue;
            ValueContext v{f, trans, holiday, christmas, twelfths, r.workingDays, mealDays, 0, 0, f.dias};
            for (const ValueStep &step : kValueSteps)
                if (step.applies(v))
                    step.effect(v);
            MovementRow row = newMovement(MovementKey{r.date, e.estabel, e.codigo, f.trsnro}, trans, e.tipoFunc,
                                          QString(), QStringLiteral("A"));
            row.horas = f.horas;
            row.qtd = f.qtd;
            row.dias = v.dias;
            row.valor = v.valor;
            row.perc = v.perc;
            row.diasUteis = r.workingDays;
            row.valEquip = f.valEquip;
            out.push_back(std::move(row));
            added.push_back(f.trsnro);
            ++written;
        }
        for (int trs : added)
            mine.subAlimByTrs[trs] = 0;
        report.written += written;
        ++report.employees;
    };

    // The run's employees and, for the clock, the numbers of establishment 1 with
    // justifications, each once and in order: an employee's fixed transactions and his
    // adjustments are one unit.
    struct Unit
    {
        Key key;
        const Worker *worker = nullptr;
        bool clock = false;
    };
    std::map<Key, Unit> byKey;
    for (const Worker &e : employees)
        byKey[{e.estabel, e.codigo}] = Unit{{e.estabel, e.codigo}, &e, false};
    if (clock)
        for (int codigo : clock->employees()) {
            Unit &u = byKey[{1, codigo}];
            u.key = {1, codigo};
            u.clock = true;
        }
    std::vector<Unit> units;
    units.reserve(byKey.size());
    for (const auto &[k, u] : byKey)
        units.push_back(u);

    if (!clock) {
        writeInBulk(company, units.size(), r.batchSize, [&](std::size_t i, std::vector<MovementRow> &out) {
            const Unit &u = units[i];
            fixedRows(*u.worker, out);
            if (r.afterEmployee)
                r.afterEmployee(u.key.first, u.key.second);
        });
        return report;
    }

    // With the clock an employee's unit is his new movements and what the steps write for
    // him, everything read before: a batch's are made in memory and written in bulk in one
    // transaction, failures handled as writeInBulk does.
    const std::size_t batch = static_cast<std::size_t>(std::max(1, r.batchSize));
    std::vector<MovementRow> rows; // one buffer for every batch, as in writeInBulk
    for (std::size_t start = 0; start < units.size(); start += batch) {
        const std::size_t end = std::min(units.size(), start + batch);
        rows.clear();
        std::vector<std::size_t> starts; // each employee's first row
        std::vector<ClockWrites> writes; // and what else the clock writes for him
        std::exception_ptr failure;
        for (std::size_t i = start; i < end; ++i) {
            const Unit &u = units[i];
            starts.push_back(rows.size());
            writes.emplace_back();
            try {
                if (u.worker)
                    fixedRows(*u.worker, rows);
                if (u.clock && clock->locked(u.key.second)) {
                    if (!u.worker)
                        report.passedOver.push_back({1, u.key.second, QStringLiteral("Movimentos já processados")});
                } else if (u.clock) {
                    step(QStringLiteral("Leitura Transacções Relógio ..."));
                    const ClientResult c =
                        clock->adjust(u.key.second, u.worker != nullptr, rows, starts.back(), writes.back());
                    report.messages << c.messages;
                    report.written += c.inserted;
                    report.clockChanged += c.updated + c.deleted;
                    ++report.clockEmployees;
                }
                if (r.afterEmployee)
                    r.afterEmployee(u.key.first, u.key.second);
            } catch (...) {
                rows.resize(starts.back());
                starts.pop_back();
                writes.pop_back();
                failure = std::current_exception();
                break;
            }
        }
        bool refused = false;
        {
            zz::Transaction tx(company);
            try {
                clock->write(writes);
                insertMovements(company, rows);
                tx.commit();
            } catch (const DbError &) {
                refused = true;
            }
        }
        if (refused) {
            std::vector<std::size_t> each(starts.size());
            for (std::size_t k = 0; k < each.size(); ++k)
                each[k] = k;
            inUnits(company, each, static_cast<int>(each.size()), [&](std::size_t k) {
                const auto first = rows.begin() + static_cast<std::ptrdiff_t>(starts[k]);
                const auto last =
                    k + 1 < starts.size() ? rows.begin() + static_cast<std::ptrdiff_t>(starts[k + 1]) : rows.end();
                clock->write({writes[k]});
                insertMovements(company, std::vector<MovementRow>(first, last));
            });
        }
        if (failure)
            std::rethrow_exception(failure);
    }
    return report;
}

AutoReport annulMovements(Database &company, const AutoRequest &r, bool deleteAutomatic)
{
    AutoReport report;
    const std::vector<Worker> employees = employeesOf(company, r);
    const bool clockRecords = company.dialect().tableExists(company, kClockRecordTable);
    const QVariant date = r.date;

    // Each employee's receipt of the date (the first by number), read before anything goes.
    std::map<Key, int> receiptOf;
    {
        NativeQuery q(company,
                      QStringLiteral("SELECT ESTNRO, FUNCNRO, MIN(RECNRO) FROM RECIBOMAS WHERE DATA = ? "
                                     "AND ESTNRO BETWEEN ? AND ? AND FUNCNRO BETWEEN ? AND ? "
                                     "GROUP BY ESTNRO, FUNCNRO"),
                      {date, r.estabelFrom, r.estabelTo, r.codigoFrom, r.codigoTo});
        while (q.next())
            if (!q.isNull(2))
                receiptOf[{q.intValue(0), q.intValue(1)}] = q.intValue(2);
    }

    // The employees of the run before `until` (all: nullopt) undone by one statement of each
    // kind: they are the active ones of the ranges, as read above. One scan of the date's
    // movements, not one a batch.
    const auto annulSet = [&](std::optional<Key> until) {
        // The employees' keys are gathered once (SQLite probes them as a small index), not
        // looked up in the wide employee rows for every movement.
        const auto employeeOf = [&](const QString &alias, const QString &estabel, const QString &codigo) {
            return QStringLiteral("(%1.%2, %1.%3) IN (SELECT F.ESTABEL, F.CODIGO FROM FUNC F WHERE F.ESTABEL BETWEEN ? "
                                  "AND ? AND F.CODIGO BETWEEN ? AND ? AND F.ACTUAL = 'S'%4)")
                .arg(alias, estabel, codigo,
                     until ? QStringLiteral(" AND (F.ESTABEL < ? OR (F.ESTABEL = ? AND F.CODIGO < ?))") : QString());
        };
        QVariantList ranges{r.estabelFrom, r.estabelTo, r.codigoFrom, r.codigoTo};
        if (until)
            ranges << until->first << until->first << until->second;
        const QVariantList dated = QVariantList{date} + ranges;
        // A receipt's lines first: the receipt tells which they are.
        const QString firstReceipts =
            QStringLiteral("SELECT MIN(R.RECNRO) FROM RECIBOMAS R WHERE R.DATA = ? AND ")
            + employeeOf(QStringLiteral("R"), QStringLiteral("ESTNRO"), QStringLiteral("FUNCNRO"))
            + QStringLiteral(" GROUP BY R.ESTNRO, R.FUNCNRO");
        execDirect(company, QStringLiteral("DELETE FROM RECIBODET WHERE RECNRO IN (%1)").arg(firstReceipts), dated);
        report.receiptsDeleted +=
            execDirect(company, QStringLiteral("DELETE FROM RECIBOMAS WHERE RECNRO IN (%1)").arg(firstReceipts), dated);
        const QString movement =
            QStringLiteral("RECMOVIM.DATAPROC = ? AND ")
            + employeeOf(QStringLiteral("RECMOVIM"), QStringLiteral("ESTABEL"), QStringLiteral("CODIGO"));
        if (deleteAutomatic) {
            // What the clock did to the automatic movements goes with them; its adjustments of
            // the manual ones stay recorded, as those movements stay.
            if (clockRecords)
                execDirect(company,
                           forgetClockAdjustmentsSql(
                               QStringLiteral("M.TIPMOV = 'A' AND M.DATAPROC = ? AND ")
                               + employeeOf(QStringLiteral("M"), QStringLiteral("ESTABEL"), QStringLiteral("CODIGO"))),
                           dated);
            execDirect(
                company,
                QStringLiteral("DELETE FROM RECMOVIMDET WHERE EXISTS (SELECT 1 FROM RECMOVIM WHERE "
                               "RECMOVIM.DATAPROC = RECMOVIMDET.DATAPROC AND RECMOVIM.ESTABEL = RECMOVIMDET.ESTABEL "
                               "AND RECMOVIM.CODIGO = RECMOVIMDET.CODIGO AND RECMOVIM.TRSNRO = RECMOVIMDET.TRSNRO "
                               "AND RECMOVIM.TIPMOV = 'A') AND RECMOVIMDET.DATAPROC = ? AND ")
                    + employeeOf(QStringLiteral("RECMOVIMDET"), QStringLiteral("ESTABEL"), QStringLiteral("CODIGO")),
                dated);
            report.deleted +=
                execDirect(company, QStringLiteral("DELETE FROM RECMOVIM WHERE TIPMOV = 'A' AND ") + movement, dated);
        }
        execDirect(company, QStringLiteral("UPDATE RECMOVIM SET RECNRO = 0, PROCESSADO = 'N' WHERE ") + movement,
                   dated);
    };

    // One employee at a time, each in a savepoint: how a batch the database refused is done
    // again, so that the employees before the failing one are kept.
    const auto annulOne = [&](const Worker &e) {
        const auto at = receiptOf.find({e.estabel, e.codigo});
        if (at != receiptOf.end()) {
            report.receiptsDeleted +=
                company.exec(QStringLiteral("DELETE FROM RECIBOMAS WHERE RECNRO = ?"), {at->second});
            company.exec(QStringLiteral("DELETE FROM RECIBODET WHERE RECNRO = ?"), {at->second});
        }
        const QVariantList key{date, e.estabel, e.codigo};
        const QString employee = QStringLiteral("DATAPROC = ? AND ESTABEL = ? AND CODIGO = ?");
        if (deleteAutomatic) {
            // What the clock did to the automatic movements goes with them; its adjustments of
            // the manual ones stay recorded, as those movements stay.
            if (clockRecords)
                company.exec(forgetClockAdjustmentsSql(QStringLiteral(
                                 "M.TIPMOV = 'A' AND M.DATAPROC = ? AND M.ESTABEL = ? AND M.CODIGO = ?")),
                             key);
            company.exec(QStringLiteral("DELETE FROM RECMOVIMDET WHERE EXISTS (SELECT 1 FROM RECMOVIM M WHERE "
                                        "M.DATAPROC = RECMOVIMDET.DATAPROC AND M.ESTABEL = RECMOVIMDET.ESTABEL AND "
                                        "M.CODIGO = RECMOVIMDET.CODIGO AND M.TRSNRO = RECMOVIMDET.TRSNRO AND "
                                        "M.TIPMOV = 'A') AND ")
                             + employee,
                         key);
            report.deleted +=
                company.exec(QStringLiteral("DELETE FROM RECMOVIM WHERE TIPMOV = 'A' AND ") + employee, key);
        }
        company.exec(QStringLiteral("UPDATE RECMOVIM SET RECNRO = 0, PROCESSADO = 'N' WHERE ") + employee, key);
        ++report.employees;
    };

    // One transaction. The hook runs for each employee in turn: when it throws, the employees
    // before him are undone and kept, he and the rest are not. A statement the database refuses
    // sends the employees back to units of their own, a batch per transaction, so that the ones
    // before the failing employee are kept.
    std::size_t end = employees.size();
    std::exception_ptr failure;
    for (std::size_t i = 0; i < employees.size() && !failure; ++i) {
        try {
            if (r.afterEmployee)
                r.afterEmployee(employees[i].estabel, employees[i].codigo);
        } catch (...) {
            failure = std::current_exception();
            end = i;
        }
    }
    const std::optional<Key> until =
        failure ? std::optional<Key>(Key{employees[end].estabel, employees[end].codigo}) : std::nullopt;
    bool refused = false;
    {
        zz::Transaction tx(company);
        try {
            annulSet(until);
            tx.commit();
            report.employees = static_cast<int>(end);
        } catch (const DbError &) {
            refused = true;
        }
    }
    if (refused) {
        report = AutoReport{};
        const std::vector<Worker> some(employees.begin(), employees.begin() + static_cast<std::ptrdiff_t>(end));
        inUnits(company, some, r.batchSize, annulOne);
    }
    if (failure)
        std::rethrow_exception(failure);
    return report;
}

AutoReport deleteManualMovements(Database &company, const QDate &date)
{
    AutoReport report;
    const QString manual =
        QStringLiteral("TIPMOV = 'M' AND COALESCE(PROCESSADO, 'N') <> 'S' AND COALESCE(RECNRO, 0) = 0");
    zz::Transaction tx(company);
    if (company.dialect().tableExists(company, kClockRecordTable))
        company.exec(forgetClockAdjustmentsSql(QStringLiteral("M.DATAPROC = ? AND M.") + manual), {date});
    company.exec(
        QStringLiteral("DELETE FROM RECMOVIMDET WHERE DATAPROC = ? AND EXISTS (SELECT 1 FROM RECMOVIM WHERE "
                       "RECMOVIM.DATAPROC = RECMOVIMDET.DATAPROC AND RECMOVIM.ESTABEL = RECMOVIMDET.ESTABEL AND "
                       "RECMOVIM.CODIGO = RECMOVIMDET.CODIGO AND RECMOVIM.TRSNRO = RECMOVIMDET.TRSNRO AND ")
            + manual + QStringLiteral(")"),
        {date});
    report.deleted = company.exec(QStringLiteral("DELETE FROM RECMOVIM WHERE DATAPROC = ? AND ") + manual, {date});
    tx.commit();
    return report;
}

} // namespace zz::payroll
