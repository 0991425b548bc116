#include "employees/store/SubsidyPlanStore.h"

#include "data/BulkSql.h"
#include "data/Database.h"
#include "employees/store/EmployeeRegisterStore.h"
#include "platform/Error.h"
#include "platform/Format.h"

#include <QDateTime>
#include <QSqlRecord>

#include <optional>
#include <unordered_map>
#include <vector>

namespace zz::employees {

namespace {

bool isDateColumn(const QString &column) { return column.contains(QLatin1String("DATA")); }

// The plan's columns that hold a value in the parameters, with the values to write.
QList<std::pair<QString, QVariant>> planValues(const QHash<QString, QVariant> &parger)
{
    QList<std::pair<QString, QVariant>> out;
    static const QDate emptyDate(1899, 12, 30);
    for (const QString &c : subsidyPlanColumns()) {
        const QVariant v = parger.value(c);
        if (v.isNull())
            continue;
        if (isDateColumn(c)) {
            const QDateTime d = Format::toDateTime(v);
            if (d.isValid() && d.date() > emptyDate)
                out.append({c, d});
        } else if (v.toInt() != 0) {
            out.append({c, v.toInt()});
        }
    }
    return out;
}

QHash<QString, QVariant> readParGer(Database &company, const QString &ano)
{
    QSqlQuery q = company.query(QStringLiteral("SELECT * FROM PARGER WHERE ANO = ? AND REGISTO = 1"), {ano});
    if (!q.next())
        throw Error(QStringLiteral("Parâmetros Gerais Inexistentes"));
    QHash<QString, QVariant> out;
    const QSqlRecord r = q.record();
    for (int i = 0; i < r.count(); ++i)
        out.insert(r.fieldName(i).toUpper(), q.value(i));
    return out;
}

// Writes the plan's columns that hold a value over every plan row the filter picks.
void copyPlan(Database &company, const QHash<QString, QVariant> &parger, const QString &where, const QVariantList &key)
{
    const auto values = planValues(parger);
    if (values.isEmpty())
        return;
    QStringList sets;
    QVariantList binds;
    for (const auto &[column, value] : values) {
        sets << column + QStringLiteral(" = ?");
        binds << value;
    }
    binds << key;
    company.exec(
        QStringLiteral("UPDATE FUNCSUBSID SET %1 WHERE DETAIL = 1 AND %2").arg(sets.join(QStringLiteral(", ")), where),
        binds);
}

// A subsidy transaction as the writer copies it.
struct SubsidyTrans
{
    int codigo = 0;
    bool known = false;
    QString descred, tipo, caixa, seguro, irs, sindicato; // null: NULL
    int calculo = 0;
    bool procNatal = false;
    bool daily() const { return calculo == 9 || calculo == 10; }
};

SubsidyTrans readTrans(Database &company, int codigo)
{
    SubsidyTrans t;
    t.codigo = codigo;
    if (codigo <= 0)
        return t;
    QSqlQuery q =
        company.query(QStringLiteral("SELECT DESCRED, TIPO, MAPCXA_SN, SEGURO_SN, IRS_SN, SINDICATO_SN, CALCULO, "
                                     "PROCNATAL FROM SQSSALSTANDARD.TRANS WHERE CODIGO = ?"),
                      {codigo});
    if (!q.next())
        return t;
    t.known = true;
    t.descred = q.value(0).toString();
    t.tipo = q.value(1).toString();
    t.caixa = q.value(2).toString();
    t.seguro = q.value(3).toString();
    t.irs = q.value(4).toString();
    t.sindicato = q.value(5).toString();
    t.calculo = q.value(6).toInt();
    t.procNatal = q.value(7).toString() == QLatin1String("S");
    return t;
}

// Writes the rows of one subsidy fixed transaction, many at once: each row's hours, percent,
// quantity and equivalent value stay, a missing row is added. A daily transaction
// (calculation 9 or 10) holds the amount / 30 beside 30 days, so that days x value pays the
// amount once. One writer per transaction, so that a key comes once.
class SubsidyWriter
{
public:
    SubsidyWriter(Database &company, const QString &ano, const SubsidyTrans &t)
        : m_trans(t)
        , m_start(QDate(ano.toInt(), 1, 1), QTime(0, 0))
        , m_end(QDate(ano.toInt(), 12, 31), QTime(0, 0))
        , m_rows(company, QStringLiteral("FUNCFIXAS"),
                 {QStringLiteral("DESCRED"), QStringLiteral("TIPO"), QStringLiteral("CAIXA"), QStringLiteral("SEGURO"),
                  QStringLiteral("IRS"), QStringLiteral("SINDICATO"), QStringLiteral("QUAPESS"),
                  QStringLiteral("VALOR"), QStringLiteral("DIAS"), QStringLiteral("DATINI"), QStringLiteral("DATFIM")},
                 {QStringLiteral("ESTABEL"), QStringLiteral("CODIGO"), QStringLiteral("TRSNRO")},
                 KeyedUpdate::Missing::Insert)
    {
    }

    void write(int estabel, int codigo, double amount)
    {
        const SubsidyTrans &t = m_trans;
        const double valor = t.daily() ? amount / 30 : amount;
        const double dias = t.daily() ? 30 : 0;
        m_rows.add(t.descred).add(t.tipo).add(t.caixa).add(t.seguro).add(t.irs).add(t.sindicato).add(m_quapess);
        m_rows.add(valor).add(dias).add(m_start).add(m_end).add(estabel).add(codigo).add(t.codigo);
        m_rows.endRow();
    }
    void finish() { m_rows.finish(); }

private:
    const SubsidyTrans &m_trans;
    QDateTime m_start, m_end;
    const QString m_quapess = QStringLiteral("N");
    KeyedUpdate m_rows;
};

QString ordenadoInvalido(int codigo, double base, int vencBase)
{
    return kMsgOrdenadoInvalido + QString::number(codigo) + QStringLiteral(" Ordenado : ") + Format::plain(base)
           + QStringLiteral(" Trs Nº ") + QString::number(vencBase);
}

quint64 keyOf(int estabel, int codigo) { return (quint64(quint32(estabel)) << 32) | quint32(codigo); }

} // namespace

const QStringList &subsidyPlanColumns()
{
    static const QStringList c = [] {
        QStringList out;
        for (int i = 1; i <= 5; ++i)
            for (const char *f : {"P%1_DATA1", "P%1_DATA2", "P%1_DIASUTEIS"})
                out << QString::fromLatin1(f).arg(i);
        for (int i = 1; i <= 6; ++i)
            for (const char *f : {"P%1_DATAPROC", "P%1_DUODECIM", "P%1_NATDATAPROC", "P%1_NATDUODECIM"})
                out << QString::fromLatin1(f).arg(i);
        return out;
    }();
    return c;
}

void MoveFieldsFeriasNatal(const QHash<QString, QVariant> &parger, QHash<QString, QVariant> &row)
{
    for (const auto &[column, value] : planValues(parger))
        row.insert(column, value);
}

std::optional<double> ReadOrdenado(const QList<FixedRowForBase> &rowsByTrsNro)
{
    for (const FixedRowForBase &r : rowsByTrsNro)
        if (r.transKnown && r.agrupaTrans.trimmed() == QLatin1String("VB"))
            return r.valor;
    return std::nullopt;
}

std::optional<double> CalculaOrdenado(const QHash<int, double> &valueByTrsNro, int vencBase)
{
    const auto it = valueByTrsNro.constFind(vencBase);
    if (it == valueByTrsNro.cend())
        return std::nullopt;
    return *it;
}

double Calcula16(double base, double weeklyHours, double hours, double perc)
{
    if (base < 1)
        return 0;
    const double yearHours = weeklyHours * 52;
    const double rate = yearHours > 0 ? base * 12 / yearHours : 0;
    return hours * rate * perc / 100;
}

SubsidyImportResult importSubsidyPlan(Database &company, const QString &ano, int estabel, int codigo)
{
    SubsidyImportResult result;
    const QHash<QString, QVariant> parger = readParGer(company, ano);
    const SubsidyTrans ferias = readTrans(company, parger.value(QStringLiteral("SUBFERIAS")).toInt());
    const SubsidyTrans natal = readTrans(company, parger.value(QStringLiteral("SUBNATAL")).toInt());

    Transaction tx(company);
    CreateFeriasNatal(company, estabel, codigo);
    copyPlan(company, parger, QStringLiteral("ESTABEL = ? AND CODIGO = ?"), {estabel, codigo});
    result.plans = 1;

    QList<FixedRowForBase> rows;
    QSqlQuery q = company.query(QStringLiteral("SELECT F.TRSNRO, F.VALOR, T.CODIGO, T.AGRUPATRANS FROM FUNCFIXAS F "
                                               "LEFT JOIN SQSSALSTANDARD.TRANS T ON T.CODIGO = F.TRSNRO "
                                               "WHERE F.ESTABEL = ? AND F.CODIGO = ? ORDER BY F.TRSNRO"),
                                {estabel, codigo});
    while (q.next()) {
        FixedRowForBase r;
        r.trsnro = q.value(0).toInt();
        r.valor = q.value(1).toDouble();
        r.transKnown = !q.value(2).isNull();
        r.agrupaTrans = q.value(3).toString();
        rows << r;
    }
    const std::optional<double> base = ReadOrdenado(rows);
    if (base && *base >= 1) {
        for (const SubsidyTrans *t : {&ferias, &natal}) {
            if (!t->known)
                continue;
            SubsidyWriter writer(company, ano, *t);
            writer.write(estabel, codigo, *base);
            writer.finish();
            ++result.subsidyRows;
        }
    }
    tx.commit();
    return result;
}

SubsidyImportResult importSubsidyPlans(Database &company, const QString &ano,
                                       const std::function<void(const QString &)> &progress)
{
    SubsidyImportResult result;
    const auto say = [&progress](const QString &text) {
        if (progress)
            progress(text);
    };
    const QHash<QString, QVariant> parger = readParGer(company, ano);
    const int vencBase = parger.value(QStringLiteral("VENCBASE")).toInt();
    const SubsidyTrans ferias = readTrans(company, parger.value(QStringLiteral("SUBFERIAS")).toInt());
    const SubsidyTrans natal = readTrans(company, parger.value(QStringLiteral("SUBNATAL")).toInt());

    // What the run needs of each employee, read in one pass over his fixed transactions.
    struct Employee
    {
        int estabel = 0;
        int codigo = 0;
        double weeklyHours = 0;
        std::optional<double> base; // first "VB" row
        QHash<int, double> values;  // by transaction
        double procNatal = 0;       // rows counting for the Christmas subsidy
    };
    struct NightRow
    {
        quint64 key;
        int estabel, codigo;
        double hours, perc;
    };

    Transaction tx(company);
    company.exec(
        QStringLiteral("INSERT INTO FUNCSUBSID (ESTABEL, CODIGO, DETAIL) SELECT F.ESTABEL, F.CODIGO, 1 FROM FUNC F "
                       "WHERE NOT EXISTS (SELECT 1 FROM FUNCSUBSID S WHERE S.ESTABEL = F.ESTABEL "
                       "AND S.CODIGO = F.CODIGO AND S.DETAIL = 1)"));
    copyPlan(company, parger,
             QStringLiteral("EXISTS (SELECT 1 FROM FUNC F WHERE F.ESTABEL = FUNCSUBSID.ESTABEL "
                            "AND F.CODIGO = FUNCSUBSID.CODIGO)"),
             {});

    std::vector<Employee> staff;
    std::unordered_map<quint64, size_t> index;
    {
        NativeQuery f(company,
                      QStringLiteral("SELECT ESTABEL, CODIGO, HORASSEMANA FROM FUNC ORDER BY ESTABEL, CODIGO"));
        while (f.next()) {
            Employee e;
            e.estabel = f.intValue(0);
            e.codigo = f.intValue(1);
            e.weeklyHours = f.doubleValue(2);
            index.emplace(keyOf(e.estabel, e.codigo), staff.size());
            staff.push_back(std::move(e));
        }
    }
    result.plans = static_cast<int>(staff.size());

    std::vector<NightRow> night;
    // Fixed rows whose employee is gone still give a night-work row its base salary.
    std::unordered_map<quint64, QHash<int, double>> orphans;
    {
        NativeQuery q(company, QStringLiteral("SELECT F.ESTABEL, F.CODIGO, F.TRSNRO, F.VALOR, F.HORAS, T.CODIGO, "
                                              "T.AGRUPATRANS, T.PROCNATAL, T.CALCULO, T.PERC FROM FUNCFIXAS F "
                                              "LEFT JOIN SQSSALSTANDARD.TRANS T ON T.CODIGO = F.TRSNRO "
                                              "ORDER BY F.ESTABEL, F.CODIGO, F.TRSNRO"));
        while (q.next()) {
            const int estabel = q.intValue(0);
            const int codigo = q.intValue(1);
            const quint64 key = keyOf(estabel, codigo);
            const bool known = !q.isNull(5);
            const bool procNatal = known && q.utf8(7) == QByteArrayView("S");
            if (procNatal && q.intValue(8) == 16)
                night.push_back({key, estabel, codigo, q.doubleValue(4), q.doubleValue(9)});
            const int trsnro = q.intValue(2);
            const double valor = q.doubleValue(3);
            const auto it = index.find(key);
            if (it == index.end()) {
                orphans[key].insert(trsnro, valor);
                continue;
            }
            Employee &e = staff[it->second];
            e.values.insert(trsnro, valor);
            if (!e.base && known && q.utf8(6).trimmed() == QByteArrayView("VB"))
                e.base = valor;
            // The subsidy rows count with the value this run gives them (below).
            if (procNatal && trsnro != ferias.codigo && trsnro != natal.codigo)
                e.procNatal += valor;
        }
    }

    // The Christmas amount of each employee whose subsidy rows this run writes.
    std::unordered_map<quint64, double> christmas;
    std::optional<SubsidyWriter> holiday;
    if (ferias.known)
        holiday.emplace(company, ano, ferias);
    for (const Employee &e : staff) {
        say(kMsgFuncionarioNro + QString::number(e.codigo));
        if (!e.base || *e.base < 1)
            continue;
        const double base = *e.base;
        if (holiday) {
            holiday->write(e.estabel, e.codigo, base);
            ++result.subsidyRows;
        }
        if (natal.known) {
            double amount = base;
            if (ferias.procNatal && ferias.known)
                amount += base;
            if (natal.procNatal)
                amount += base;
            christmas.emplace(keyOf(e.estabel, e.codigo), amount + e.procNatal);
        }
    }

    if (holiday)
        holiday->finish();

    if (natal.known) {
        say(kMsgFixasNatal);
        say(kMsgCalculo16Natal);
        for (const NightRow &r : night) {
            const auto it = index.find(r.key);
            const Employee *e = it == index.end() ? nullptr : &staff[it->second];
            const std::optional<double> base = CalculaOrdenado(e ? e->values : orphans[r.key], vencBase);
            if (!base)
                result.messages << kMsgVencBaseInexistente;
            if (!base || *base < 1) {
                result.messages << ordenadoInvalido(r.codigo, base.value_or(0), vencBase);
                continue;
            }
            if (!e) {
                result.messages << kMsgFuncionarioInexistente + QString::number(r.codigo);
                continue;
            }
            const auto c = christmas.find(r.key);
            if (c == christmas.end())
                continue;
            const double amount = Calcula16(*base, e->weeklyHours, r.hours, r.perc);
            if (amount >= 1)
                c->second += amount;
        }
        SubsidyWriter writer(company, ano, natal);
        for (const Employee &e : staff) {
            const auto c = christmas.find(keyOf(e.estabel, e.codigo));
            if (c == christmas.end())
                continue;
            writer.write(e.estabel, e.codigo, c->second);
            ++result.subsidyRows;
        }
        writer.finish();
    }
    tx.commit();
    say(QString());
    return result;
}

QSqlQuery subsidyPlanColumns(Database &company, int estabel, int codigo, const QStringList &columns)
{
    return company.query(QStringLiteral("SELECT %1 FROM FUNCSUBSID WHERE ESTABEL = ? AND CODIGO = ? AND DETAIL = 1")
                             .arg(columns.join(QStringLiteral(", "))),
                         {estabel, codigo});
}

void writeSubsidyPlanColumn(Database &company, int estabel, int codigo, const QString &column, const QVariant &value)
{
    company.exec(
        QStringLiteral("UPDATE FUNCSUBSID SET %1 = ? WHERE ESTABEL = ? AND CODIGO = ? AND DETAIL = 1").arg(column),
        {value, estabel, codigo});
}

} // namespace zz::employees
