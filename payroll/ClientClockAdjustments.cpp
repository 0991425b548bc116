/*
 * Brings the justifications of a client company's time clock into the movements of establishment 1
 * for one processing date. load reads the window's justifications and the state of their employees
 * into memory, initialTest looks for codes that cannot be used, and adjust then takes one employee
 * at a time: hours first, then the cuts in allowances and premiums that follow from the totals.
 * Later steps decide by the movements held in memory, so those change together with the table. A
 * row in the record table marks a number as done for the date and keeps its hours from being added
 * twice.
 */
#include "payroll/ClientClockAdjustments.h"

#include "data/Database.h"
#include "payroll/Movements.h"
#include "platform/Format.h"
#include "platform/Money.h"

#include <QSqlQuery>

#include <cmath>

namespace zz::payroll {

namespace {

// Justifications that produce movements but are no absences for the allowances.
bool leftOutOfTotals(int code) { return code == 306 || code == 309 || code == 316 || code == 322; }
// Code 322 makes the difference: it stays out of the hour totals, but its days still count against
// the day-based allowances.
bool leftOutOfDays(int code) { return code == 306 || code == 309 || code == 316; }

// Spaces around the number are accepted, so " 306 " gives 306. Empty text, letters, decimals and
// numbers too large for an int give nullopt.
std::optional<int> wholeCode(const QString &text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

QDate dateOf(const QVariant &v) { return v.isNull() ? QDate() : Format::toDateTime(v).date(); }

QString conversionMessage(const QString &code)
{
    return QStringLiteral("'%1' não é um número inteiro válido").arg(code.trimmed());
}

} // namespace

std::optional<ClockParameters> readClockParameters(Database &company, const QString &workingYear, const QDate &date)
{
    // Each month has its own pair of window columns: March reads RELP_DATA031 and RELP_DATA032. An
    // invalid date falls back to month 01 so that the statement can still be built.
    const QString mm = QStringLiteral("%1").arg(date.isValid() ? date.month() : 1, 2, 10, QLatin1Char('0'));
    const QString first = QStringLiteral("RELP_DATA") + mm + QLatin1Char('1');
    const QString last = QStringLiteral("RELP_DATA") + mm + QLatin1Char('2');
    QSqlQuery q = company.query(QStringLiteral("SELECT REL_CLIENTE, ") + first + QStringLiteral(", ") + last +
                                    QStringLiteral(", T_ESP_SUBSALIM, T_PREM_PROD, T_PREM_PRODQUALID FROM PARGER "
                                                   "WHERE ANO = ? AND REGISTO = 1"),
                                {workingYear});
    if (!q.next())
        return std::nullopt;
    ClockParameters p;
    p.relCliente = q.value(0).toInt();
    // A NULL column gives an invalid date, with which readJustifications returns no rows.
    p.windowFirst = dateOf(q.value(1));
    p.windowLast = dateOf(q.value(2));
    p.tEspSubsAlim = q.value(3).toInt();
    p.tPremProd = q.value(4).toInt();
    p.tPremProdQualid = q.value(5).toInt();
    return p;
}

// A relCliente of 0 or less needs no window and passes without a message.
QString checkCollectionWindow(const ClockParameters &p)
{
    return p.relCliente > 0 && !p.windowValid() ? kMsgJanelaRelogio : QString();
}

bool clockReachable(Database &company)
{
    return company.dialect().tableExists(company, QStringLiteral("JUSTIFICACOES"), kClockAlias);
}

// Rounds up to the next half hour after taking hundredths of an hour: 70 minutes are 1.17 and give
// 1.5, 100 minutes are 1.67 and give 2, and 90 minutes stay 1.5.
double justifiedHours(double minutes)
{
    const qint64 cents = Money::toUnits(Money::round(minutes / 60.0));
    // Negative time keeps its hundredths; the half-hour steps below are meant for a remainder of 0
    // or more.
    if (cents < 0)
        return static_cast<double>(cents) / 100.0;
    const qint64 whole = cents / 100, fraction = cents % 100;
    if (fraction == 0 || fraction == 50)
        return static_cast<double>(cents) / 100.0;
    return fraction < 50 ? static_cast<double>(whole) + 0.5 : static_cast<double>(whole + 1);
}

// An invalid window or a clock that cannot be reached gives an empty list and no error, so a
// caller that needs to tell the user has to check both beforehand.
QList<JustificationRow> readJustifications(Database &company, int codigoFrom, int codigoTo, const QDate &first,
                                           const QDate &last)
{
    QList<JustificationRow> out;
    if (!first.isValid() || !last.isValid() || !clockReachable(company))
        return out;
    const SqlDialect &dl = company.dialect();
    // Joined on establishment 1 too: a number used in two establishments must not double
    // the clock's rows. The day is compared to the day after the window so that a time of
    // day on its last day still counts.
    QSqlQuery q = company.query(
        QStringLiteral("SELECT J.FUNCIONARIO, F.SIGLA, J.JUSTIFICACAO, J.DIA, J.%1, J.%2 FROM %3.JUSTIFICACOES J "
                       "LEFT JOIN FUNC F ON F.ESTABEL = 1 AND F.CODIGO = J.FUNCIONARIO "
                       "WHERE J.FUNCIONARIO BETWEEN ? AND ? AND J.DIA >= ? AND J.DIA < ? "
                       "ORDER BY J.FUNCIONARIO, J.DIA, J.JUSTIFICACAO")
            .arg(dl.quotedIdentifier(QStringLiteral("TEMPO JUSTIFICADO")),
                 dl.quotedIdentifier(QStringLiteral("TEMPO JUSTIFICADO NOTURNO")), kClockAlias),
        {codigoFrom, codigoTo, QDateTime(first, QTime(0, 0)), QDateTime(last.addDays(1), QTime(0, 0))});
    while (q.next()) {
        JustificationRow r;
        r.funcionario = q.value(0).toInt();
        // Empty for a number without an employee in establishment 1, whose justifications the left
        // join keeps.
        r.sigla = q.value(1).toString().trimmed();
        r.justificacao = q.value(2).toString().trimmed();
        r.dia = dateOf(q.value(3));
        r.minutes = q.value(4).toDouble();
        r.horas = r.minutes / 60.0;
        // Night time is cut to whole hours, 119 minutes giving 1, while horas keeps its fraction.
        r.horasNocturnas = static_cast<int>(std::floor(q.value(5).toDouble() / 60.0));
        out << r;
    }
    return out;
}

// Does nothing when the table exists. The primary key admits one record per date, establishment
// and number, so a second insert for the same employee and date fails.
void ensureClockRecordTable(Database &company)
{
    const SqlDialect &dl = company.dialect();
    if (dl.tableExists(company, kClockRecordTable))
        return;
    company.exec(QStringLiteral("CREATE TABLE %1 (DATAPROC %2 NOT NULL, ESTABEL %3 NOT NULL, CODIGO %3 NOT NULL, "
                                "PRIMARY KEY (DATAPROC, ESTABEL, CODIGO))")
                     .arg(kClockRecordTable, dl.columnType(QStringLiteral("datetime")), dl.columnType(QStringLiteral("int"))));
}

// ---- The run -------------------------------------------------------------------------

struct ClientClockRun::Impl
{
    Database &company;
    ClockParameters p;
    QDate date;
    int codigoFrom = 0;
    int codigoTo = 0;
    // A reference to the caller's map, which has to outlive the run.
    const std::unordered_map<int, TransInfo> &transactions;

    struct Employee
    {
        // Stays false for a number that the clock has but FUNC lacks in establishment 1; step 1
        // then gives a message instead of inserting.
        bool exists = false;      // FUNC (1, number)
        QString tipoFunc;
        // Without a row for the month it stays empty, and that keeps the employee's justifications
        // out of step 1.
        std::optional<QString> situation;   // FUNCSITEMPR.ACTUAL of the month
        // Mirrors the table: inserts and removals in adjust change both, and the guards of remove
        // and lessValue look only here.
        std::map<int, int> movements;       // date movements: transaction -> calculation code
        bool locked = false;
        // The clock has already been applied to this number on the date.
        bool recorded = false;
        std::vector<JustificationRow> rows;
    };
    std::map<int, Employee> employees;

    MovementInserter inserter{company};
    std::optional<QSqlQuery> insertHours, updateValue, deleteMovement, deleteDays, reduceDays, record;

    Impl(Database &c, const ClockParameters &params, const QDate &d, int from, int to,
         const std::unordered_map<int, TransInfo> &t)
        : company(c), p(params), date(d), codigoFrom(from), codigoTo(to), transactions(t)
    {
    }

    // Null when the code is no transaction. The pointer leads into the caller's map, so that map
    // must not change while it is in use.
    const TransInfo *transaction(int code) const
    {
        const auto it = transactions.find(code);
        return it == transactions.end() ? nullptr : &it->second;
    }

    // The rows step 1 turns into movements: a situation of the month that is not "D", a
    // number, a code above 0.
    bool reachesStepOne(const Employee &e, const JustificationRow &r) const
    {
        return e.situation && *e.situation != QLatin1String("D") && r.funcionario != 0;
    }

    // Runs at the first adjust. insertHours alone shows whether all six statements are ready, as
    // they are set in one go. The last one needs the record table, which load has created by then.
    void prepare()
    {
        if (insertHours)
            return;
        const QString key = QStringLiteral("DATAPROC = ? AND ESTABEL = 1 AND CODIGO = ? AND TRSNRO = ?");
        // Adds to the hours of a movement that exists; new movements go through the inserter.
        insertHours = company.prepare(QStringLiteral("UPDATE RECMOVIM SET HORAS = HORAS + ? WHERE ") + key);
        updateValue = company.prepare(QStringLiteral("UPDATE RECMOVIM SET VALOR = VALOR - ? WHERE ") + key);
        deleteDays = company.prepare(QStringLiteral("DELETE FROM RECMOVIMDET WHERE ") + key);
        deleteMovement = company.prepare(QStringLiteral("DELETE FROM RECMOVIM WHERE ") + key);
        // Days are held at 0: a negative allowance is no allowance.
        reduceDays = company.prepare(QStringLiteral("UPDATE RECMOVIM SET DIAS = CASE WHEN DIAS - ? < 0 THEN 0 ELSE DIAS - ? END "
                                                    "WHERE ") + key);
        record = company.prepare(QStringLiteral("INSERT INTO %1 (DATAPROC, ESTABEL, CODIGO) VALUES (?, 1, ?)")
                                     .arg(kClockRecordTable));
    }

    // A parameter of 0 or less, or a transaction the employee does not have on the date, is passed
    // over, so callers need not test first. Day rows go before their movement, and the entry in
    // memory goes too, so that later steps no longer see it.
    void remove(Employee &e, int codigo, int trsnro, ClientResult &out)
    {
        if (trsnro <= 0 || !e.movements.count(trsnro))
            return;
        company.run(*deleteDays, {date, codigo, trsnro});
        company.run(*deleteMovement, {date, codigo, trsnro});
        e.movements.erase(trsnro);
        ++out.deleted;
    }

    // Has the same guards as remove, so a premium removed earlier is not touched or counted again.
    void lessValue(Employee &e, int codigo, int trsnro, double amount, ClientResult &out)
    {
        if (trsnro <= 0 || !e.movements.count(trsnro))
            return;
        company.run(*updateValue, {amount, date, codigo, trsnro});
        ++out.updated;
    }

    // Returns a list of its own because step 6 calls remove for each code, which erases from the
    // map being read here.
    std::vector<int> codeFour(const Employee &e) const
    {
        std::vector<int> out;
        for (const auto &[trs, calculo] : e.movements)
            if (calculo == 4)
                out.push_back(trs);
        return out;
    }
};

ClientClockRun::ClientClockRun(Database &company, const ClockParameters &p, const QDate &date, int codigoFrom,
                               int codigoTo, const std::unordered_map<int, TransInfo> &transactions)
    : d(std::make_unique<Impl>(company, p, date, codigoFrom, codigoTo, transactions))
{
}

// Defined here, where Impl is complete; the unique_ptr could not delete it from the header.
ClientClockRun::~ClientClockRun() = default;

// Has to run before the other methods. Only numbers with a justification in the window get an
// entry; the queries that follow fill in those entries and add none.
void ClientClockRun::load()
{
    Database &db = d->company;
    ensureClockRecordTable(db);
    for (const JustificationRow &r : readJustifications(db, d->codigoFrom, d->codigoTo, d->p.windowFirst, d->p.windowLast))
        d->employees[r.funcionario].rows.push_back(r);
    // Without justifications nothing more is read, but the record table has been created by now.
    if (d->employees.empty())
        return;
    // Rows of employees without justifications are dropped here, as the queries cover the whole
    // range of numbers.
    auto known = [&](int codigo) -> Impl::Employee * {
        const auto it = d->employees.find(codigo);
        return it == d->employees.end() ? nullptr : &it->second;
    };
    // Each statement read to its end before the next one runs (PostgreSQL streams the rows).
    const auto each = [&](const QString &sql, const QVariantList &values, const auto &row) {
        QSqlQuery q = db.query(sql, values);
        while (q.next())
            if (Impl::Employee *e = known(q.value(0).toInt()))
                row(*e, q);
    };
    const QVariantList range{d->codigoFrom, d->codigoTo};
    each(QStringLiteral("SELECT CODIGO, TIPOFUNC FROM FUNC WHERE ESTABEL = 1 AND CODIGO BETWEEN ? AND ?"), range,
         [](Impl::Employee &e, const QSqlQuery &q) {
             e.exists = true;
             e.tipoFunc = q.value(1).toString().trimmed();
         });
    each(QStringLiteral("SELECT CODIGO, ACTUAL FROM FUNCSITEMPR WHERE ESTABEL = 1 AND ANO = ? AND MES = ? "
                        "AND CODIGO BETWEEN ? AND ?"),
         {QString::number(d->date.year()), d->date.month(), d->codigoFrom, d->codigoTo},
         [](Impl::Employee &e, const QSqlQuery &q) { e.situation = q.value(1).toString().trimmed(); });
    each(QStringLiteral("SELECT CODIGO, TRSNRO, CALCULO, PROCESSADO, RECNRO FROM RECMOVIM WHERE DATAPROC = ? "
                        "AND ESTABEL = 1 AND CODIGO BETWEEN ? AND ?"),
         {d->date, d->codigoFrom, d->codigoTo}, [](Impl::Employee &e, const QSqlQuery &q) {
             e.movements[q.value(1).toInt()] = q.value(2).toInt();
             // The same rule as for the fixed transactions: one processed row or one with a
             // receipt locks the number for the date.
             if (q.value(3).toString().trimmed() == QLatin1String("S") || q.value(4).toInt() >= 1)
                 e.locked = true;
         });
    each(QStringLiteral("SELECT CODIGO FROM %1 WHERE DATAPROC = ? AND ESTABEL = 1 AND CODIGO BETWEEN ? AND ?")
             .arg(kClockRecordTable),
         {d->date, d->codigoFrom, d->codigoTo}, [](Impl::Employee &e, const QSqlQuery &) { e.recorded = true; });
}

// Lets the caller refuse the run before movements are written. Locked and recorded numbers are
// left out because adjust does not touch them, so a bad code of theirs stops nobody.
QString ClientClockRun::initialTest() const
{
    for (const auto &[codigo, e] : d->employees) {
        if (e.locked || e.recorded)
            continue;
        for (const JustificationRow &r : e.rows) {
            if (!d->reachesStepOne(e, r))
                continue;
            const std::optional<int> code = wholeCode(r.justificacao);
            if (!code)
                return conversionMessage(r.justificacao);
            // A code of 0 or less gets no message, since step 1 skips it.
            if (*code > 0 && !d->transaction(*code))
                return QStringLiteral("Transacção Inexistente Func.Nº: %1Trans Nº : %2").arg(codigo).arg(*code);
        }
    }
    return QString();
}

// Recorded numbers are left out, while locked ones stay in so that the caller can report them.
std::vector<int> ClientClockRun::employees() const
{
    std::vector<int> out;
    for (const auto &[codigo, e] : d->employees)
        if (!e.recorded)
            out.push_back(codigo);
    return out;
}

// False too for a number without justifications in the window.
bool ClientClockRun::locked(int codigo) const
{
    const auto it = d->employees.find(codigo);
    return it != d->employees.end() && it->second.locked;
}

void ClientClockRun::noteWritten(int codigo, int trsnro, int calculo)
{
    const auto it = d->employees.find(codigo);
    if (it != d->employees.end())
        it->second.movements[trsnro] = calculo;
}

// Applies the six steps in order and returns counts and messages. It opens no transaction itself:
// the caller's savepoint has to hold the changes and the record together.
ClientResult ClientClockRun::adjust(int codigo, bool inFuncProc)
{
    ClientResult out;
    const auto it = d->employees.find(codigo);
    // An unknown, recorded or locked number gives an empty result, without an error.
    if (it == d->employees.end() || it->second.recorded || it->second.locked)
        return out;
    Impl::Employee &e = it->second;
    d->prepare();
    Database &db = d->company;
    const ClockParameters &p = d->p;

    // 1. Each justification becomes hours of a movement of its transaction.
    for (const JustificationRow &r : e.rows) {
        if (!d->reachesStepOne(e, r))
            continue;
        const std::optional<int> code = wholeCode(r.justificacao);
        if (!code || *code <= 0)
            continue;
        const TransInfo *t = d->transaction(*code);
        if (!t)
            continue;   // the initial test refused the run before
        // Rounded row by row: two justifications of 70 minutes give 1.5 + 1.5 = 3 hours, where 140
        // minutes taken together would give 2.5.
        const double hours = justifiedHours(r.minutes);
        if (e.movements.count(*code)) {
            db.run(*d->insertHours, {hours, d->date, codigo, *code});
            ++out.updated;
            continue;
        }
        // Only the insert is given up; the row's minutes still count in the totals below.
        if (!e.exists) {
            out.messages << QStringLiteral("Funcionário Inexistente : %1").arg(codigo);
            continue;
        }
        MovementRow m = newMovement(MovementKey{d->date, 1, codigo, *code}, *t, e.tipoFunc, QString(), QStringLiteral("A"));
        m.horas = hours;
        d->inserter.insert(m);
        // Lets a further justification with the same code add its hours to this movement instead
        // of inserting a second one.
        e.movements[*code] = t->calculo;
        ++out.inserted;
    }

    // The summaries count only codes that are transactions.
    qint64 totalMinutes = 0;
    // Tells having no counted justification apart from a total of 0 minutes; the second case still
    // reaches step 2.
    bool anyTotal = false;
    std::map<QString, double> familyMinutes;
    // A set, so several justifications on one day take off a single day.
    std::set<QDate> days;
    bool monthLong = false;
    for (const JustificationRow &r : e.rows) {
        const std::optional<int> code = wholeCode(r.justificacao);
        const TransInfo *t = code ? d->transaction(*code) : nullptr;
        if (!t)
            continue;
        if (!leftOutOfTotals(*code)) {
            anyTotal = true;
            totalMinutes += static_cast<qint64>(std::llround(r.minutes));
            familyMinutes[t->agrupaTrans.trimmed()] += r.minutes;
        }
        if (!leftOutOfDays(*code) && r.dia.isValid())
            days.insert(r.dia);
        // Calculation code 14 marks a month-long absence, except under code 306.
        if (*code != 306 && t->calculo == 14)
            monthLong = true;
    }
    // The totals add the minutes, then take whole hours.
    const auto wholeHours = [](double minutes) { return static_cast<qint64>(std::floor(minutes / 60.0)); };

    // 2. Special meal allowance.
    if (anyTotal) {
        // The limit is on whole hours: 179 minutes count as 2 and take 5 off the value, while 180
        // minutes count as 3 and remove the movement.
        if (wholeHours(static_cast<double>(totalMinutes)) <= 2)
            d->lessValue(e, codigo, p.tEspSubsAlim, 5, out);
        else
            d->remove(e, codigo, p.tEspSubsAlim, out);
    }

    // 3 and 4. The production premiums by the absences of each family.
    for (const auto &[family, minutes] : familyMinutes) {
        const qint64 h = wholeHours(minutes);
        // Any FI absence removes both premiums, however short. FJ removes them from 17 whole
        // hours: 1019 minutes are still 16, 1020 are 17. FI sorts before FJ in the map, so with
        // both families the cuts for FJ find no premium left.
        if (family == QLatin1String("FI") || (family == QLatin1String("FJ") && h > 16)) {
            d->remove(e, codigo, p.tPremProd, out);
            d->remove(e, codigo, p.tPremProdQualid, out);
        } else if (family == QLatin1String("FJ")) {
            // Up to 8 whole hours, that is 539 minutes, the lower amounts apply; from 9 to 16
            // hours they double.
            d->lessValue(e, codigo, p.tPremProd, h <= 8 ? 2.5 : 5, out);
            d->lessValue(e, codigo, p.tPremProdQualid, h <= 8 ? 6.25 : 12.5, out);
        }
    }

    // 5. Days with justifications come off the day-based allowances of the run's employees.
    if (inFuncProc && !days.empty()) {
        const int n = static_cast<int>(days.size());
        for (int trs : d->codeFour(e)) {
            // The count is bound twice, once for the comparison and once for the subtraction. With
            // 3 days, 19 become 16 and 2 become 0.
            db.run(*d->reduceDays, {n, n, d->date, codigo, trs});
            ++out.updated;
        }
    }

    // 6. A month-long absence removes the allowance, both premiums and the day-based ones.
    if (monthLong) {
        d->remove(e, codigo, p.tEspSubsAlim, out);
        d->remove(e, codigo, p.tPremProd, out);
        d->remove(e, codigo, p.tPremProdQualid, out);
        for (int trs : d->codeFour(e))
            d->remove(e, codigo, trs, out);
    }

    // Written even when no movement changed, so the number counts as done and a later run for the
    // date leaves it out.
    db.run(*d->record, {d->date, codigo});
    e.recorded = true;
    return out;
}

} // namespace zz::payroll
