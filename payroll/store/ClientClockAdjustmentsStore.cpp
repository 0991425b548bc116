#include "payroll/store/ClientClockAdjustmentsStore.h"

#include "data/BulkSql.h"
#include "data/Database.h"
#include "payroll/store/MovementsStore.h"
#include "platform/Format.h"
#include "platform/Amount.h"
#include "platform/Money.h"

#include <QSqlQuery>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace zz::payroll {

namespace {

// Justifications that produce movements but are no absences for the allowances.
bool leftOutOfTotals(int code) { return code == 306 || code == 309 || code == 316 || code == 322; }
bool leftOutOfDays(int code) { return code == 306 || code == 309 || code == 316; }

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

std::optional<ClientClockParameters> readClockParameters(Database &company, const QString &workingYear, const QDate &date)
{
    const QString mm = QStringLiteral("%1").arg(date.isValid() ? date.month() : 1, 2, 10, QLatin1Char('0'));
    const QString first = QStringLiteral("RELP_DATA") + mm + QLatin1Char('1');
    const QString last = QStringLiteral("RELP_DATA") + mm + QLatin1Char('2');
    QSqlQuery q = company.query(QStringLiteral("SELECT REL_CLIENTE, ") + first + QStringLiteral(", ") + last
                                    + QStringLiteral(", T_ESP_SUBSALIM, T_PREM_PROD, T_PREM_PRODQUALID FROM PARGER "
                                                     "WHERE ANO = ? AND REGISTO = 1"),
                                {workingYear});
    if (!q.next())
        return std::nullopt;
    ClientClockParameters p;
    p.relCliente = q.value(0).toInt();
    p.windowFirst = dateOf(q.value(1));
    p.windowLast = dateOf(q.value(2));
    p.tEspSubsAlim = q.value(3).toInt();
    p.tPremProd = q.value(4).toInt();
    p.tPremProdQualid = q.value(5).toInt();
    return p;
}

QString checkCollectionWindow(const ClientClockParameters &p)
{
    return p.relCliente > 0 && !p.windowValid() ? kMsgJanelaRelogio : QString();
}

bool clockReachable(Database &company)
{
    return company.dialect().tableExists(company, QStringLiteral("JUSTIFICACOES"), kClockAlias);
}

double justifiedHours(double minutes)
{
    const qint64 cents = Money::toUnits(Money::round(minutes / 60.0));
    if (cents < 0)
        return static_cast<double>(cents) / 100.0;
    const qint64 whole = cents / 100, fraction = cents % 100;
    if (fraction == 0 || fraction == 50)
        return static_cast<double>(cents) / 100.0;
    return fraction < 50 ? static_cast<double>(whole) + 0.5 : static_cast<double>(whole + 1);
}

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
    NativeQuery q(
        company,
        QStringLiteral("SELECT J.FUNCIONARIO, F.SIGLA, J.JUSTIFICACAO, J.DIA, J.%1, J.%2 FROM %3.JUSTIFICACOES J "
                       "LEFT JOIN FUNC F ON F.ESTABEL = 1 AND F.CODIGO = J.FUNCIONARIO "
                       "WHERE J.FUNCIONARIO BETWEEN ? AND ? AND J.DIA >= ? AND J.DIA < ? "
                       "ORDER BY J.FUNCIONARIO, J.DIA, J.JUSTIFICACAO")
            .arg(dl.quotedIdentifier(QStringLiteral("TEMPO JUSTIFICADO")),
                 dl.quotedIdentifier(QStringLiteral("TEMPO JUSTIFICADO NOTURNO")), kClockAlias),
        {codigoFrom, codigoTo, QDateTime(first, QTime(0, 0)), QDateTime(last.addDays(1), QTime(0, 0))});
    while (q.next()) {
        JustificationRow r;
        r.funcionario = q.intValue(0);
        r.sigla = q.text(1).trimmed();
        r.justificacao = q.text(2).trimmed();
        r.dia = q.date(3);
        r.minutes = q.doubleValue(4);
        r.horas = r.minutes / 60.0;
        r.horasNocturnas = static_cast<int>(std::floor(q.doubleValue(5) / 60.0));
        out << r;
    }
    return out;
}

void ensureClockRecordTable(Database &company)
{
    const SqlDialect &dl = company.dialect();
    if (dl.tableExists(company, kClockRecordTable)) {
        if (dl.columnExists(company, kClockRecordTable, QStringLiteral("TRSNRO")))
            return;
        // The older record only named the employee, not what was done to which movement,
        // so it cannot be undone: it goes.
        company.exec(QStringLiteral("DROP TABLE %1").arg(kClockRecordTable));
    }
    const QString number = dl.columnType(QStringLiteral("float"));
    company.exec(QStringLiteral("CREATE TABLE %1 (DATAPROC %2 NOT NULL, ESTABEL %3 NOT NULL, CODIGO %3 NOT NULL, "
                                "TRSNRO %3 NOT NULL, CRIADO varchar(1), HORAS %4, VALOR %4, DIAS %4, HORASFIM %4, "
                                "VALORFIM %4, DIASFIM %4, PRIMARY KEY (DATAPROC, ESTABEL, CODIGO, TRSNRO))")
                     .arg(kClockRecordTable, dl.columnType(QStringLiteral("datetime")),
                          dl.columnType(QStringLiteral("int")), number));
}

QString forgetClockAdjustmentsSql(const QString &movementCondition)
{
    return QStringLiteral("DELETE FROM %1 WHERE EXISTS (SELECT 1 FROM RECMOVIM M WHERE M.DATAPROC = %1.DATAPROC AND "
                          "M.ESTABEL = %1.ESTABEL AND M.CODIGO = %1.CODIGO AND M.TRSNRO = %1.TRSNRO AND %2)")
        .arg(kClockRecordTable, movementCondition);
}

// ---- The run -------------------------------------------------------------------------

namespace {

using Money::Amount;

// What the steps look at and change in one movement: the value in money, hours and days
// as quantities.
struct Figures
{
    int calculo = 0;
    double horas = 0;
    Amount valor = 0;
    double dias = 0;
};

bool near(double a, double b) { return std::fabs(a - b) < 0.005; }
bool near(Amount a, Amount b) { return std::llabs(a - b) < Money::kCent / 2; }
bool sameFigures(const Figures &a, const Figures &b)
{
    return near(a.horas, b.horas) && near(a.valor, b.valor) && near(a.dias, b.dias);
}

// What an earlier run did to one movement, and the figures it left it with.
struct Recorded
{
    bool created = false;
    double horas = 0; // added
    Amount valor = 0; // taken off
    double dias = 0;  // taken off
    Figures left;
};

// A movement's figures as stored or as given to the run.
Figures figuresOf(int calculo, double horas, double valor, double dias)
{
    return Figures{calculo, horas, Money::amountOf(valor), dias};
}

} // namespace

struct ClientClockRun::Impl
{
    Database &company;
    ClientClockParameters p;
    QDate date;
    int codigoFrom = 0;
    int codigoTo = 0;
    const std::unordered_map<int, TransInfo> &transactions;

    struct Employee
    {
        bool exists = false; // FUNC (1, number)
        QString tipoFunc;
        std::optional<QString> situation; // FUNCSITEMPR.ACTUAL of the month
        bool locked = false;
        std::vector<JustificationRow> rows;
        std::map<int, Figures> movements; // his movements of the date, as stored
        std::map<int, Recorded> records;  // what earlier runs did to them
    };
    std::map<int, Employee> employees;

    Impl(Database &c, const ClientClockParameters &params, const QDate &d, int from, int to,
         const std::unordered_map<int, TransInfo> &t)
        : company(c)
        , p(params)
        , date(d)
        , codigoFrom(from)
        , codigoTo(to)
        , transactions(t)
    {
    }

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
};

ClientClockRun::ClientClockRun(Database &company, const ClientClockParameters &p, const QDate &date, int codigoFrom,
                               int codigoTo, const std::unordered_map<int, TransInfo> &transactions)
    : d(std::make_unique<Impl>(company, p, date, codigoFrom, codigoTo, transactions))
{
}

ClientClockRun::~ClientClockRun() = default;

void ClientClockRun::load()
{
    Database &db = d->company;
    ensureClockRecordTable(db);
    QList<JustificationRow> justifications =
        readJustifications(db, d->codigoFrom, d->codigoTo, d->p.windowFirst, d->p.windowLast);
    for (JustificationRow &r : justifications)
        d->employees[r.funcionario].rows.push_back(std::move(r));
    // An employee adjusted before whose justifications are gone has his adjustments undone.
    {
        NativeQuery q(db,
                      QStringLiteral("SELECT CODIGO, TRSNRO, CRIADO, HORAS, VALOR, DIAS, HORASFIM, VALORFIM, DIASFIM "
                                     "FROM %1 WHERE DATAPROC = ? AND ESTABEL = 1 AND CODIGO BETWEEN ? AND ?")
                          .arg(kClockRecordTable),
                      {d->date, d->codigoFrom, d->codigoTo});
        while (q.next())
            d->employees[q.intValue(0)].records[q.intValue(1)] =
                Recorded{q.utf8(2).trimmed() == "S", q.doubleValue(3), Money::amountOf(q.doubleValue(4)),
                         q.doubleValue(5), figuresOf(0, q.doubleValue(6), q.doubleValue(7), q.doubleValue(8))};
    }
    if (d->employees.empty())
        return;
    auto known = [&](int codigo) -> Impl::Employee * {
        const auto it = d->employees.find(codigo);
        return it == d->employees.end() ? nullptr : &it->second;
    };
    // Each statement read to its end before the next one runs, all before anything is written.
    const auto each = [&](const QString &sql, const QVariantList &values, const auto &row) {
        NativeQuery q(db, sql, values);
        while (q.next())
            if (Impl::Employee *e = known(q.intValue(0)))
                row(*e, q);
    };
    SharedTexts codes(true);
    const QVariantList range{d->codigoFrom, d->codigoTo};
    each(QStringLiteral("SELECT CODIGO, TIPOFUNC FROM FUNC WHERE ESTABEL = 1 AND CODIGO BETWEEN ? AND ?"), range,
         [&](Impl::Employee &e, const NativeQuery &q) {
             e.exists = true;
             e.tipoFunc = codes(q.utf8(1));
         });
    each(QStringLiteral("SELECT CODIGO, ACTUAL FROM FUNCSITEMPR WHERE ESTABEL = 1 AND ANO = ? AND MES = ? "
                        "AND CODIGO BETWEEN ? AND ?"),
         {QString::number(d->date.year()), d->date.month(), d->codigoFrom, d->codigoTo},
         [&](Impl::Employee &e, const NativeQuery &q) { e.situation = codes(q.utf8(1)); });
    each(QStringLiteral("SELECT CODIGO, PROCESSADO, RECNRO, TRSNRO, CALCULO, HORAS, VALOR, DIAS FROM RECMOVIM "
                        "WHERE DATAPROC = ? AND ESTABEL = 1 AND CODIGO BETWEEN ? AND ?"),
         {d->date, d->codigoFrom, d->codigoTo}, [](Impl::Employee &e, const NativeQuery &q) {
             if (q.utf8(1).trimmed() == "S" || q.intValue(2) >= 1)
                 e.locked = true;
             e.movements[q.intValue(3)] =
                 figuresOf(q.intValue(4), q.doubleValue(5), q.doubleValue(6), q.doubleValue(7));
         });
}

QString ClientClockRun::initialTest() const
{
    for (const auto &[codigo, e] : d->employees) {
        if (e.locked)
            continue;
        for (const JustificationRow &r : e.rows) {
            if (!d->reachesStepOne(e, r))
                continue;
            const std::optional<int> code = wholeCode(r.justificacao);
            if (!code)
                return conversionMessage(r.justificacao);
            if (*code > 0 && !d->transaction(*code))
                return QStringLiteral("Transacção Inexistente Func.Nº: %1Trans Nº : %2").arg(codigo).arg(*code);
        }
    }
    return QString();
}

std::vector<int> ClientClockRun::employees() const
{
    std::vector<int> out;
    for (const auto &[codigo, e] : d->employees)
        out.push_back(codigo);
    return out;
}

bool ClientClockRun::locked(int codigo) const
{
    const auto it = d->employees.find(codigo);
    return it != d->employees.end() && it->second.locked;
}

ClientResult ClientClockRun::adjust(int codigo, bool inFuncProc, std::vector<MovementRow> &rows, std::size_t from,
                                    ClockWrites &writes)
{
    ClientResult out;
    const auto it = d->employees.find(codigo);
    if (it == d->employees.end() || it->second.locked)
        return out;
    Impl::Employee &e = it->second;
    const ClientClockParameters &p = d->p;
    writes.codigo = codigo;

    // The movements as the fixed transactions and the clerk left them: what an earlier run
    // did is taken back from each movement that still holds the figures that run left.
    // A movement deleted and written again, or changed by hand since, is taken as it is.
    // The new fixed ones are not stored yet: their rows are changed in place instead.
    std::map<int, Figures> current = e.movements;
    std::map<int, std::size_t> fresh; // transaction -> its row
    for (std::size_t i = from; i < rows.size(); ++i) {
        const MovementRow &m = rows[i];
        current[m.key.trsnro] = figuresOf(m.calculo, m.horas, m.valor, m.dias);
        fresh[m.key.trsnro] = i;
    }
    std::map<int, Figures> base = current;
    for (const auto &[trs, rec] : e.records) {
        const auto m = base.find(trs);
        if (m == base.end() || !sameFigures(m->second, rec.left))
            continue;
        if (rec.created) {
            base.erase(m);
            continue;
        }
        m->second.horas = Money::round(m->second.horas - rec.horas);
        m->second.valor = Money::roundCents(m->second.valor + rec.valor);
        m->second.dias = Money::round(m->second.dias + rec.dias);
    }

    // The six steps, on the movements as they were given.
    std::map<int, Figures> target = base;
    const auto remove = [&](int trsnro) {
        if (trsnro > 0)
            target.erase(trsnro);
    };
    const auto lessValue = [&](int trsnro, double euros) {
        const auto m = target.find(trsnro);
        if (trsnro > 0 && m != target.end())
            m->second.valor = Money::roundCents(m->second.valor - Money::toAmount(euros));
    };
    const auto codeFour = [&] {
        std::vector<int> four;
        for (const auto &[trs, f] : target)
            if (f.calculo == 4)
                four.push_back(trs);
        return four;
    };

    // 1. Each justification becomes hours of a movement of its transaction.
    for (const JustificationRow &r : e.rows) {
        if (!d->reachesStepOne(e, r))
            continue;
        const std::optional<int> code = wholeCode(r.justificacao);
        if (!code || *code <= 0)
            continue;
        const TransInfo *t = d->transaction(*code);
        if (!t)
            continue; // the initial test refused the run before
        const double hours = justifiedHours(r.minutes);
        if (const auto m = target.find(*code); m != target.end()) {
            m->second.horas = Money::round(m->second.horas + hours);
            continue;
        }
        if (!e.exists) {
            out.messages << QStringLiteral("Funcionário Inexistente : %1").arg(codigo);
            continue;
        }
        target[*code] = Figures{t->calculo, hours, 0, 0};
    }

    // The summaries count only codes that are transactions.
    qint64 totalMinutes = 0;
    bool anyTotal = false;
    std::map<QString, double> familyMinutes;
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
        if (*code != 306 && t->calculo == 14)
            monthLong = true;
    }
    // The totals add the minutes, then take whole hours.
    const auto wholeHours = [](double minutes) { return static_cast<qint64>(std::floor(minutes / 60.0)); };

    // 2. Special meal allowance.
    if (anyTotal) {
        if (wholeHours(static_cast<double>(totalMinutes)) <= 2)
            lessValue(p.tEspSubsAlim, 5);
        else
            remove(p.tEspSubsAlim);
    }

    // 3 and 4. The production premiums by the absences of each family.
    for (const auto &[family, minutes] : familyMinutes) {
        const qint64 h = wholeHours(minutes);
        if (family == QLatin1String("FI") || (family == QLatin1String("FJ") && h > 16)) {
            remove(p.tPremProd);
            remove(p.tPremProdQualid);
        } else if (family == QLatin1String("FJ")) {
            lessValue(p.tPremProd, h <= 8 ? 2.5 : 5);
            lessValue(p.tPremProdQualid, h <= 8 ? 6.25 : 12.5);
        }
    }

    // 5. Days with justifications come off the day-based allowances of the run's employees,
    // held at 0: a negative allowance is no allowance.
    if (inFuncProc && !days.empty()) {
        const double n = static_cast<double>(days.size());
        for (int trs : codeFour())
            target[trs].dias = std::max(0.0, target[trs].dias - n);
    }

    // 6. A month-long absence removes the allowance, both premiums and the day-based ones.
    if (monthLong) {
        remove(p.tEspSubsAlim);
        remove(p.tPremProd);
        remove(p.tPremProdQualid);
        for (int trs : codeFour())
            remove(trs);
    }

    // Only what differs from the movements as they stand is written.
    writes.forget = !e.records.empty();
    std::vector<std::size_t> dropped;
    for (const auto &[trs, now] : current) {
        const auto t = target.find(trs);
        const auto f = fresh.find(trs);
        if (t == target.end()) {
            if (f == fresh.end()) {
                writes.deleted.push_back(trs);
            } else {
                writes.daysOnly.push_back(trs);
                dropped.push_back(f->second);
            }
            ++out.deleted;
        } else if (!sameFigures(now, t->second)) {
            if (f == fresh.end()) {
                writes.changed.push_back({trs, t->second.horas, Money::toDouble(t->second.valor), t->second.dias});
            } else {
                MovementRow &m = rows[f->second];
                m.horas = t->second.horas;
                m.valor = Money::toDouble(t->second.valor);
                m.dias = t->second.dias;
            }
            ++out.updated;
        }
    }
    // Dropped rows go from the last, so the earlier positions hold.
    std::sort(dropped.begin(), dropped.end());
    for (auto at = dropped.rbegin(); at != dropped.rend(); ++at)
        rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(*at));
    for (const auto &[trs, f] : target) {
        if (current.count(trs))
            continue;
        MovementRow m = newMovement(MovementKey{d->date, 1, codigo, trs}, *d->transaction(trs), e.tipoFunc, QString(),
                                    QStringLiteral("A"));
        m.horas = f.horas;
        rows.push_back(std::move(m));
        ++out.inserted;
    }
    // What this run did to each movement it leaves, so that the next one can take it back.
    for (const auto &[trs, f] : target) {
        const auto b = base.find(trs);
        const bool created = b == base.end();
        if (!created && sameFigures(b->second, f))
            continue;
        const Figures given = created ? Figures{} : b->second;
        writes.records.push_back({trs, created, Money::round(f.horas - given.horas),
                                  Money::stored(given.valor - f.valor), Money::round(given.dias - f.dias), f.horas,
                                  Money::toDouble(f.valor), f.dias});
    }
    return out;
}

void ClientClockRun::write(const std::vector<ClockWrites> &writes)
{
    Database &db = d->company;
    const QVariantList date{d->date};
    // One statement of each kind for the batch, not one per employee or movement.
    QStringList forgotten;
    for (const ClockWrites &w : writes)
        if (w.forget)
            forgotten << QString::number(w.codigo);
    if (!forgotten.isEmpty())
        execDirect(db,
                   QStringLiteral("DELETE FROM %1 WHERE DATAPROC = ? AND ESTABEL = 1 AND CODIGO IN (%2)")
                       .arg(kClockRecordTable, forgotten.join(QStringLiteral(", "))),
                   date);
    // "(codigo, trsnro), ..." of the movements that go (numbers only), with the dropped new
    // ones when asked.
    const auto keys = [&](bool dropped) {
        QStringList out;
        for (const ClockWrites &w : writes) {
            for (int trs : w.deleted)
                out << QStringLiteral("(%1, %2)").arg(w.codigo).arg(trs);
            if (dropped)
                for (int trs : w.daysOnly)
                    out << QStringLiteral("(%1, %2)").arg(w.codigo).arg(trs);
        }
        return out.join(QStringLiteral(", "));
    };
    if (const QString days = keys(true); !days.isEmpty())
        execDirect(db,
                   QStringLiteral("DELETE FROM RECMOVIMDET WHERE DATAPROC = ? AND ESTABEL = 1 AND (CODIGO, TRSNRO) "
                                  "IN (VALUES %1)")
                       .arg(days),
                   date);
    if (const QString gone = keys(false); !gone.isEmpty())
        execDirect(db,
                   QStringLiteral("DELETE FROM RECMOVIM WHERE DATAPROC = ? AND ESTABEL = 1 AND (CODIGO, TRSNRO) "
                                  "IN (VALUES %1)")
                       .arg(gone),
                   date);

    const QDateTime when(d->date, QTime(0, 0));
    bool anyChange = false, anyRecord = false;
    for (const ClockWrites &w : writes) {
        anyChange = anyChange || !w.changed.empty();
        anyRecord = anyRecord || !w.records.empty();
    }
    if (anyChange) {
        KeyedUpdate set(db, QStringLiteral("RECMOVIM"),
                        {QStringLiteral("HORAS"), QStringLiteral("VALOR"), QStringLiteral("DIAS")},
                        {QStringLiteral("DATAPROC"), QStringLiteral("ESTABEL"), QStringLiteral("CODIGO"),
                         QStringLiteral("TRSNRO")});
        for (const ClockWrites &w : writes)
            for (const ClockWrites::Change &c : w.changed) {
                set.add(c.horas).add(c.valor).add(c.dias).add(when).add(1).add(w.codigo).add(c.trsnro);
                set.endRow();
            }
        set.finish();
    }
    if (!anyRecord)
        return;
    const QString columns =
        QStringLiteral("DATAPROC, ESTABEL, CODIGO, TRSNRO, CRIADO, HORAS, VALOR, DIAS, HORASFIM, VALORFIM, DIASFIM");
    const QString criado[] = {QStringLiteral("N"), QStringLiteral("S")};
    if (sqlite3 *h = sqliteHandle(db)) {
        SqliteStatement st(h, QStringLiteral("INSERT INTO %1 (%2) VALUES (?, 1, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                                  .arg(kClockRecordTable, columns));
        const QString day = db.dialect().toDb(d->date).toString();
        for (const ClockWrites &w : writes)
            for (const ClockWrites::Record &r : w.records) {
                int i = 0;
                st.bind(++i, day);
                st.bind(++i, w.codigo);
                st.bind(++i, r.trsnro);
                st.bind(++i, criado[r.created ? 1 : 0]);
                for (double v : {r.horas, r.valor, r.dias, r.horasFim, r.valorFim, r.diasFim})
                    st.bind(++i, v);
                st.exec();
            }
    } else {
        PgCopy copy(pgHandle(db), QStringLiteral("COPY %1 (%2) FROM STDIN").arg(kClockRecordTable, columns));
        const QString day = d->date.toString(QStringLiteral("yyyy-MM-dd 00:00:00"));
        for (const ClockWrites &w : writes)
            for (const ClockWrites::Record &r : w.records) {
                copy.add(day).add(1).add(w.codigo).add(r.trsnro).add(criado[r.created ? 1 : 0]);
                for (double v : {r.horas, r.valor, r.dias, r.horasFim, r.valorFim, r.diasFim})
                    copy.add(v);
                copy.endRow();
            }
        copy.finish();
    }
}

} // namespace zz::payroll
