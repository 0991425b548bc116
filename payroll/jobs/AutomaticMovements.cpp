#include "payroll/jobs/AutomaticMovements.h"

#include "data/Database.h"
#include "data/OperationLock.h"
#include "payroll/core/ReceiptRunRules.h"
#include "payroll/jobs/ClientClockAdjustments.h"
#include "payroll/store/AutomaticMovementsStore.h"
#include "payroll/store/MovementsStore.h"
#include "platform/Error.h"

#include <algorithm>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <unordered_map>
#include <vector>

namespace zz::payroll {

namespace {

// Runs `work` for each item in units: a batch of employees per transaction, a savepoint
// per employee, so a failure undoes that employee alone and keeps the ones before.
// `begun`, when given, runs first in each unit's transaction (a lock the unit needs).
template <typename Item, typename Work>
void inUnits(Database &company, const std::vector<Item> &items, int batchSize, Work work,
             const std::function<void()> &begun = {})
{
    const std::size_t batch = static_cast<std::size_t>(std::max(1, batchSize));
    for (std::size_t start = 0; start < items.size(); start += batch) {
        zz::Transaction tx(company);
        if (begun)
            begun();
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

// What an employee's unit added to the report, taken off again when he is left out.
struct Tally
{
    int written = 0;
    int employees = 0;
    int clockEmployees = 0;
    int clockChanged = 0;

    static Tally of(const AutoReport &r) { return {r.written, r.employees, r.clockEmployees, r.clockChanged}; }
    Tally operator-(const Tally &o) const
    {
        return {written - o.written, employees - o.employees, clockEmployees - o.clockEmployees,
                clockChanged - o.clockChanged};
    }
};

// A batch of employees' units made in memory, to be written in one transaction: each one's new
// movements (from his start to the next one's) and, with the client's clock, what else the clock
// writes for him.
struct Batch
{
    std::vector<MovementRow> rows; // one buffer for every batch: growing a new one each time moves
                                   // the rows and faults in fresh pages again and again
    std::vector<std::size_t> starts;
    std::vector<AutoKey> who;
    std::vector<ClockWrites> writes; // with the clock only
    std::vector<Tally> tallies;

    void clear()
    {
        rows.clear();
        starts.clear();
        who.clear();
        writes.clear();
        tallies.clear();
    }
    std::size_t size() const { return who.size(); }
    std::size_t endOf(std::size_t k) const { return k + 1 < starts.size() ? starts[k + 1] : rows.size(); }
    // The unit being made failed: it goes, the ones before stay.
    void dropLast()
    {
        rows.resize(starts.back());
        starts.pop_back();
        who.pop_back();
        if (!writes.empty())
            writes.pop_back();
        tallies.pop_back();
    }
};

// First in a batch's write transaction: the batch's employees are held until the commit, and those a
// colleague deleted (or renumbered) since the run read them leave the batch, told in the report.
void leaveOutGone(Database &company, Batch &b, AutoReport &report)
{
    const std::set<AutoKey> gone = employeesGone(company, std::set<AutoKey>(b.who.begin(), b.who.end()));
    if (gone.empty())
        return;
    std::size_t kept = 0;
    std::size_t to = 0;
    for (std::size_t k = 0; k < b.size(); ++k) {
        const std::size_t from = b.starts[k];
        const std::size_t end = b.endOf(k);
        if (gone.count(b.who[k])) {
            const Tally &t = b.tallies[k];
            report.written -= t.written;
            report.employees -= t.employees;
            report.clockEmployees -= t.clockEmployees;
            report.clockChanged -= t.clockChanged;
            report.passedOver.push_back({b.who[k].first, b.who[k].second, kMsgFuncionarioEliminado});
            continue;
        }
        b.starts[kept] = to;
        for (std::size_t at = from; at < end; ++at)
            b.rows[to++] = std::move(b.rows[at]);
        b.who[kept] = b.who[k];
        if (!b.writes.empty())
            b.writes[kept] = std::move(b.writes[k]);
        b.tallies[kept] = b.tallies[k];
        ++kept;
    }
    b.rows.resize(to);
    b.starts.resize(kept);
    b.who.resize(kept);
    if (!b.writes.empty())
        b.writes.resize(kept);
    b.tallies.resize(kept);
}

// The batch written in bulk in one transaction. A write the database refuses is made again
// employee by employee, each in a savepoint, so that the same ones are kept as unit by unit.
void writeBatch(Database &company, Batch &b, ClientClockRun *clock, AutoReport &report)
{
    bool refused = false;
    {
        zz::Transaction tx(company);
        try {
            leaveOutGone(company, b, report);
            if (clock)
                clock->write(b.writes);
            insertMovements(company, b.rows);
            tx.commit();
        } catch (const DbError &) {
            refused = true;
        }
    }
    if (!refused)
        return;
    std::vector<std::size_t> each(b.size());
    for (std::size_t k = 0; k < each.size(); ++k)
        each[k] = k;
    MovementInserter inserter(company);
    inUnits(
        company, each, static_cast<int>(each.size()),
        [&](std::size_t k) {
            // Employees deleted meanwhile left the batch, the rest kept their order: its
            // units are the first ones.
            if (k >= b.size())
                return;
            if (clock)
                clock->write({b.writes[k]});
            for (std::size_t at = b.starts[k]; at < b.endOf(k); ++at)
                inserter.insert(b.rows[at]);
        },
        [&] { leaveOutGone(company, b, report); });
}

QString employeeNumber(int codigo) { return QString::number(codigo); }

// The operation's lock, or the clerk's words for why another workstation holds it.
void takeLock(std::optional<OperationLock> &lock, Database &company, const QString &operation, const QString &refusal)
{
    try {
        lock.emplace(company, operation);
    } catch (const Error &e) {
        if (e.message() == kOperationElsewhere)
            throw Error(refusal);
        throw;
    }
}

// Whether an import holds the movements' import lock at another workstation.
bool importWriting(Database &company)
{
    try {
        const OperationLock probe(company, kMovementsImportOperation);
        return false;
    } catch (const Error &e) {
        if (e.message() == kOperationElsewhere)
            return true;
        throw;
    }
}

} // namespace

MovementsImportLock::MovementsImportLock(Database &company)
{
    // The import's own first: while it is held, a run refused the second one says why.
    takeLock(m_import, company, kMovementsImportOperation, kMsgMovimentosNoutroPosto);
    takeLock(m_run, company, kAutoMovementsOperation, kMsgMovimentosNoutroPosto);
}

QString checkAutoRequest(Database &company, const AutoRequest &r)
{
    const std::optional<AutoParameters> p = readAutoParameters(company, r.workingYear);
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
    const std::map<AutoKey, QString> situations = autoSituations(company, r);
    for (const AutoEmployee &e : autoEmployees(company, r)) {
        if (!situations.count({e.estabel, e.codigo}))
            return QStringLiteral("Situação na Empresa Inválida Funcionário Nº : ") + employeeNumber(e.codigo);
        if (e.aprovado == QLatin1String("N"))
            return QStringLiteral("Existem alterações para aprovar no Funcionário Nº : ") + employeeNumber(e.codigo);
    }
    return QString();
}

AutoReport runAutomaticMovements(Database &company, const AutoRequest &r)
{
    // Before anything is read: a second workstation would write the same movements, and an
    // import writing them now would change what is read.
    std::optional<OperationLock> lock;
    try {
        lock.emplace(company, kAutoMovementsOperation);
    } catch (const Error &e) {
        if (e.message() == kOperationElsewhere && importWriting(company))
            throw Error(kMsgMovimentosNoutroPosto);
        throw;
    }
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
        transactions = autoTransactions(company);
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

    const AutoParameters p = *readAutoParameters(company, r.workingYear);
    const std::vector<AutoEmployee> employees = autoEmployees(company, r);
    const std::map<AutoKey, QString> situations = autoSituations(company, r);
    const std::map<AutoKey, std::vector<AutoFixed>> fixed = autoFixedTransactions(company, r);
    const std::map<AutoKey, AutoPlan> plans = autoPlans(company, r);
    std::map<AutoKey, DateMovements> dated = autoDateMovements(company, r);

    // An employee's fixed transactions as movements, added to `out`.
    const auto fixedRows = [&](const AutoEmployee &e, std::vector<MovementRow> &out) {
        step(QStringLiteral("Leitura Transacções Fixas"));
        const AutoKey k{e.estabel, e.codigo};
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
        const AutoPlan plan = planIt == plans.end() ? AutoPlan{} : planIt->second;
        int written = 0;
        std::vector<int> added;
        for (const AutoFixed &f : fx->second) {
            if (f.trsnro <= 0 || !validOn(f, r.date))
                continue;
            const auto t = transactions.find(f.trsnro);
            if (t == transactions.end()) {
                report.messages << QStringLiteral("Transacção Inexistente Func.Nº: ") + employeeNumber(e.codigo);
                continue;
            }
            const TransInfo &trans = t->second;
            const AutoSelection sel{r.ferias,          r.natal,      r.ordenados, situation == QLatin1String("N"),
                                    trans.agrupaTrans, trans.codigo, p.subFerias, p.subNatal};
            if (!selected(sel))
                continue;
            int mealDays = 0;
            if (f.trsnro == p.subAlim)
                step(QStringLiteral("Leitura Subs.Alimentação"));
            if (f.trsnro == p.subAlim)
                mealDays = mealDaysTaken(mine.subAlimByTrs);
            const std::optional<AutoSubsidy> subsidy = subsidyOf(sel, plan);
            if (!subsidy)
                continue;
            if (mine.subAlimByTrs.count(f.trsnro))
                continue;
            const AutoValues v = automaticValues(f, AutoTransaction{trans.calculo, trans.valFixo, trans.perc}, *subsidy,
                                                 r.workingDays, mealDays);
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
        AutoKey key;
        const AutoEmployee *worker = nullptr;
        bool clock = false;
    };
    std::map<AutoKey, Unit> byKey;
    for (const AutoEmployee &e : employees)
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

    // An employee's unit is his new movements and, with the clock, what its steps write for him,
    // everything read before: a batch's are made in memory and written in bulk in one transaction.
    // What fails while an employee's unit is made leaves him out and ends the run after the ones
    // before him are written.
    const std::size_t batch = static_cast<std::size_t>(std::max(1, r.batchSize));
    Batch b;
    for (std::size_t start = 0; start < units.size(); start += batch) {
        const std::size_t end = std::min(units.size(), start + batch);
        b.clear();
        std::exception_ptr failure;
        for (std::size_t i = start; i < end; ++i) {
            const Unit &u = units[i];
            const Tally before = Tally::of(report);
            b.starts.push_back(b.rows.size());
            b.who.push_back(u.key);
            b.tallies.emplace_back();
            if (clock)
                b.writes.emplace_back();
            try {
                if (u.worker)
                    fixedRows(*u.worker, b.rows);
                if (u.clock && clock->locked(u.key.second)) {
                    if (!u.worker)
                        report.passedOver.push_back({1, u.key.second, QStringLiteral("Movimentos já processados")});
                } else if (u.clock) {
                    step(QStringLiteral("Leitura Transacções Relógio ..."));
                    const ClientResult c =
                        clock->adjust(u.key.second, u.worker != nullptr, b.rows, b.starts.back(), b.writes.back());
                    report.messages << c.messages;
                    report.written += c.inserted;
                    report.clockChanged += c.updated + c.deleted;
                    ++report.clockEmployees;
                }
                if (r.afterEmployee)
                    r.afterEmployee(u.key.first, u.key.second);
            } catch (...) {
                b.dropLast();
                failure = std::current_exception();
                break;
            }
            b.tallies.back() = Tally::of(report) - before;
        }
        writeBatch(company, b, clock.get(), report);
        if (failure)
            std::rethrow_exception(failure);
    }
    return report;
}

AutoReport annulMovements(Database &company, const AutoRequest &r, bool deleteAutomatic)
{
    AutoReport report;
    const std::vector<AutoEmployee> employees = autoEmployees(company, r);
    const bool clockRecords = company.dialect().tableExists(company, kClockRecordTable);

    // Each employee's receipt of the date (the first by number), read before anything goes.
    const std::map<AutoKey, int> receiptOf = autoReceiptsOfDate(company, r);

    // One employee at a time, each in a savepoint: how a batch the database refused is done
    // again, so that the employees before the failing one are kept.
    const auto annulOne = [&](const AutoEmployee &e) {
        const auto at = receiptOf.find({e.estabel, e.codigo});
        const AnnulCounts done = annulEmployee(company, r.date, e.estabel, e.codigo,
                                               at != receiptOf.end() ? std::optional<int>(at->second) : std::nullopt,
                                               deleteAutomatic, clockRecords);
        report.receiptsDeleted += done.receiptsDeleted;
        report.deleted += done.deleted;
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
    const std::optional<AutoKey> until =
        failure ? std::optional<AutoKey>(AutoKey{employees[end].estabel, employees[end].codigo}) : std::nullopt;
    bool refused = false;
    {
        zz::Transaction tx(company);
        // A colleague's import that holds the movements is not waited for past a few seconds.
        lockMovementRows(company);
        try {
            const AnnulCounts done = annulEmployees(company, r, until, deleteAutomatic, clockRecords);
            report.deleted += done.deleted;
            report.receiptsDeleted += done.receiptsDeleted;
            tx.commit();
            report.employees = static_cast<int>(end);
        } catch (const DbError &) {
            refused = true;
        }
    }
    if (refused) {
        report = AutoReport{};
        const std::vector<AutoEmployee> some(employees.begin(), employees.begin() + static_cast<std::ptrdiff_t>(end));
        // Each unit, as the whole before it, gives up behind a colleague holding the movements.
        inUnits(company, some, r.batchSize, annulOne, [&] { lockMovementRows(company); });
    }
    if (failure)
        std::rethrow_exception(failure);
    return report;
}

AutoReport deleteManualMovements(Database &company, const QDate &date)
{
    AutoReport report;
    zz::Transaction tx(company);
    // Under the movements' lock: a receipt run's batch paying some of them is waited for, so
    // that no movement it processes loses its day rows or clock records here.
    lockMovements(company);
    report.deleted = deleteManualMovementRows(company, date, company.dialect().tableExists(company, kClockRecordTable));
    tx.commit();
    return report;
}

} // namespace zz::payroll
