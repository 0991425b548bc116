#include "payroll/store/ClientClockAdjustmentsStore.h"

#include "data/Database.h"
#include "payroll/store/MovementsStore.h"
#include "platform/Format.h"
#include "platform/Money.h"

#include <QSqlQuery>

#include <algorithm>
#include <cmath>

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

std::optional<ClockParameters> readClockParameters(Database &company, const QString &workingYear, const QDate &date)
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
    ClockParameters p;
    p.relCliente = q.value(0).toInt();
    p.windowFirst = dateOf(q.value(1));
    p.windowLast = dateOf(q.value(2));
    p.tEspSubsAlim = q.value(3).toInt();
    p.tPremProd = q.value(4).toInt();
    p.tPremProdQualid = q.value(5).toInt();
    return p;
}

QString checkCollectionWindow(const ClockParameters &p)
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
        r.sigla = q.value(1).toString().trimmed();
        r.justificacao = q.value(2).toString().trimmed();
        r.dia = dateOf(q.value(3));
        r.minutes = q.value(4).toDouble();
        r.horas = r.minutes / 60.0;
        r.horasNocturnas = static_cast<int>(std::floor(q.value(5).toDouble() / 60.0));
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

// What the steps look at and change in one movement.
struct Figures
{
    int calculo = 0;
    double horas = 0;
    double valor = 0;
    double dias = 0;
};

bool near(double a, double b) { return std::fabs(a - b) < 0.005; }
bool sameFigures(const Figures &a, const Figures &b)
{
    return near(a.horas, b.horas) && near(a.valor, b.valor) && near(a.dias, b.dias);
}

// What an earlier run did to one movement, and the figures it left it with.
struct Recorded
{
    bool created = false;
    double horas = 0; // added
    double valor = 0; // taken off
    double dias = 0;  // taken off
    Figures left;
};

} // namespace

struct ClientClockRun::Impl
{
    Database &company;
    ClockParameters p;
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
    };
    std::map<int, Employee> employees;

    MovementInserter inserter{company};
    std::optional<QSqlQuery> readFigures, readRecords, setFigures, deleteDays, deleteMovement, forget, record;

    Impl(Database &c, const ClockParameters &params, const QDate &d, int from, int to,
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

    void prepare()
    {
        if (readFigures)
            return;
        const QString employee = QStringLiteral("DATAPROC = ? AND ESTABEL = 1 AND CODIGO = ?");
        const QString key = employee + QStringLiteral(" AND TRSNRO = ?");
        readFigures = company.prepare(QStringLiteral("SELECT TRSNRO, CALCULO, HORAS, VALOR, DIAS FROM RECMOVIM WHERE ")
                                      + employee);
        readRecords =
            company.prepare(QStringLiteral("SELECT TRSNRO, CRIADO, HORAS, VALOR, DIAS, HORASFIM, VALORFIM, DIASFIM "
                                           "FROM %1 WHERE ")
                                .arg(kClockRecordTable)
                            + employee);
        setFigures = company.prepare(QStringLiteral("UPDATE RECMOVIM SET HORAS = ?, VALOR = ?, DIAS = ? WHERE ") + key);
        deleteDays = company.prepare(QStringLiteral("DELETE FROM RECMOVIMDET WHERE ") + key);
        deleteMovement = company.prepare(QStringLiteral("DELETE FROM RECMOVIM WHERE ") + key);
        forget = company.prepare(QStringLiteral("DELETE FROM %1 WHERE ").arg(kClockRecordTable) + employee);
        record = company.prepare(
            QStringLiteral("INSERT INTO %1 (DATAPROC, ESTABEL, CODIGO, TRSNRO, CRIADO, HORAS, VALOR, DIAS, "
                           "HORASFIM, VALORFIM, DIASFIM) VALUES (?, 1, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                .arg(kClockRecordTable));
    }

    std::map<int, Figures> movementsOf(int codigo)
    {
        std::map<int, Figures> out;
        company.run(*readFigures, {date, codigo});
        while (readFigures->next())
            out[readFigures->value(0).toInt()] =
                Figures{readFigures->value(1).toInt(), readFigures->value(2).toDouble(),
                        readFigures->value(3).toDouble(), readFigures->value(4).toDouble()};
        readFigures->finish();
        return out;
    }

    std::map<int, Recorded> recordsOf(int codigo)
    {
        std::map<int, Recorded> out;
        QSqlQuery &q = *readRecords;
        company.run(q, {date, codigo});
        while (q.next())
            out[q.value(0).toInt()] = Recorded{
                q.value(1).toString().trimmed() == QLatin1String("S"), q.value(2).toDouble(), q.value(3).toDouble(),
                q.value(4).toDouble(), Figures{0, q.value(5).toDouble(), q.value(6).toDouble(), q.value(7).toDouble()}};
        q.finish();
        return out;
    }
};

ClientClockRun::ClientClockRun(Database &company, const ClockParameters &p, const QDate &date, int codigoFrom,
                               int codigoTo, const std::unordered_map<int, TransInfo> &transactions)
    : d(std::make_unique<Impl>(company, p, date, codigoFrom, codigoTo, transactions))
{
}

ClientClockRun::~ClientClockRun() = default;

void ClientClockRun::load()
{
    Database &db = d->company;
    ensureClockRecordTable(db);
    for (const JustificationRow &r :
         readJustifications(db, d->codigoFrom, d->codigoTo, d->p.windowFirst, d->p.windowLast))
        d->employees[r.funcionario].rows.push_back(r);
    // An employee adjusted before whose justifications are gone has his adjustments undone.
    {
        QSqlQuery q = db.query(QStringLiteral("SELECT DISTINCT CODIGO FROM %1 WHERE DATAPROC = ? AND ESTABEL = 1 "
                                              "AND CODIGO BETWEEN ? AND ?")
                                   .arg(kClockRecordTable),
                               {d->date, d->codigoFrom, d->codigoTo});
        while (q.next())
            d->employees[q.value(0).toInt()];
    }
    if (d->employees.empty())
        return;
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
    each(QStringLiteral("SELECT CODIGO, PROCESSADO, RECNRO FROM RECMOVIM WHERE DATAPROC = ? "
                        "AND ESTABEL = 1 AND CODIGO BETWEEN ? AND ?"),
         {d->date, d->codigoFrom, d->codigoTo}, [](Impl::Employee &e, const QSqlQuery &q) {
             if (q.value(1).toString().trimmed() == QLatin1String("S") || q.value(2).toInt() >= 1)
                 e.locked = true;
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

ClientResult ClientClockRun::adjust(int codigo, bool inFuncProc)
{
    ClientResult out;
    const auto it = d->employees.find(codigo);
    if (it == d->employees.end() || it->second.locked)
        return out;
    Impl::Employee &e = it->second;
    d->prepare();
    Database &db = d->company;
    const ClockParameters &p = d->p;

    // The movements as the fixed transactions and the clerk left them: what an earlier run
    // did is taken back from each movement that still holds the figures that run left.
    // A movement deleted and written again, or changed by hand since, is taken as it is.
    const std::map<int, Figures> current = d->movementsOf(codigo);
    std::map<int, Figures> base = current;
    for (const auto &[trs, rec] : d->recordsOf(codigo)) {
        const auto m = base.find(trs);
        if (m == base.end() || !sameFigures(m->second, rec.left))
            continue;
        if (rec.created) {
            base.erase(m);
            continue;
        }
        m->second.horas = Money::round(m->second.horas - rec.horas);
        m->second.valor = Money::round(m->second.valor + rec.valor);
        m->second.dias = Money::round(m->second.dias + rec.dias);
    }

    // The six steps, on the movements as they were given.
    std::map<int, Figures> target = base;
    const auto remove = [&](int trsnro) {
        if (trsnro > 0)
            target.erase(trsnro);
    };
    const auto lessValue = [&](int trsnro, double amount) {
        const auto m = target.find(trsnro);
        if (trsnro > 0 && m != target.end())
            m->second.valor = Money::round(m->second.valor - amount);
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
    db.run(*d->forget, {d->date, codigo});
    for (const auto &[trs, now] : current) {
        const auto t = target.find(trs);
        if (t == target.end()) {
            db.run(*d->deleteDays, {d->date, codigo, trs});
            db.run(*d->deleteMovement, {d->date, codigo, trs});
            ++out.deleted;
        } else if (!sameFigures(now, t->second)) {
            db.run(*d->setFigures, {t->second.horas, t->second.valor, t->second.dias, d->date, codigo, trs});
            ++out.updated;
        }
    }
    for (const auto &[trs, f] : target) {
        if (current.count(trs))
            continue;
        MovementRow m = newMovement(MovementKey{d->date, 1, codigo, trs}, *d->transaction(trs), e.tipoFunc, QString(),
                                    QStringLiteral("A"));
        m.horas = f.horas;
        d->inserter.insert(m);
        ++out.inserted;
    }
    // What this run did to each movement it leaves, so that the next one can take it back.
    for (const auto &[trs, f] : target) {
        const auto b = base.find(trs);
        const bool created = b == base.end();
        if (!created && sameFigures(b->second, f))
            continue;
        const Figures given = created ? Figures{} : b->second;
        db.run(*d->record, {d->date, codigo, trs, created ? QStringLiteral("S") : QStringLiteral("N"),
                            Money::round(f.horas - given.horas), Money::round(given.valor - f.valor),
                            Money::round(given.dias - f.dias), f.horas, f.valor, f.dias});
    }
    return out;
}

} // namespace zz::payroll
