#include "employees/store/ListingsStore.h"

#include "data/BulkSql.h"
#include "data/Database.h"
#include "data/SqlDialect.h"
#include "employees/core/FieldChecks.h"
#include "platform/Amount.h"
#include "platform/Error.h"

#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <array>
#include <deque>
#include <vector>

namespace zz::employees {

using report::VectorRowSource;

namespace {

const QString kSelect = QStringLiteral("ESTABEL, CODIGO, NOME, TIPOFUNC, ACTIVIDADE, ACTUAL, CATEGORIA, NOMEFOTO");

QString employeeColumns(ListingKind kind)
{
    switch (kind) {
    case ListingKind::Movements:
    case ListingKind::Category:
        return kSelect;
    case ListingKind::CostCentre:
        return kSelect + QStringLiteral(", CCUSTO, SEXO, DATADMISSAO, DATFIMCONTRACTO");
    case ListingKind::Complete:
        break;
    }
    return QStringLiteral("*");
}

// The tables of the company database among the look-ups; the others are standard tables.
bool companyTable(const QString &table)
{
    static const QSet<QString> company{QStringLiteral("CCUSTO"),    QStringLiteral("BANCOS"),
                                       QStringLiteral("TURNOSMAS"), QStringLiteral("SECTORES"),
                                       QStringLiteral("DEPART"),    QStringLiteral("ESTABEL")};
    return company.contains(table);
}

// The rows of a query read straight from the engine (one whole result on PostgreSQL, no
// per-row round trip of Qt's driver), values of the kinds Qt's driver gives. `fields` names
// the columns (the query's own names when empty); with `listed`, only the rows whose first
// two columns (ESTABEL, CODIGO) are a listed employee's are kept. With `keyOrder`, the rows
// are put in the order of their first three columns, whole numbers that are a unique key,
// here rather than by the engine, whose sort of them costs several times more.
VectorRowSource readRows(Database &company, const QString &sql, const QVariantList &values,
                         const QSet<EmployeeKey> *listed = nullptr, QStringList fields = {}, bool keyOrder = false)
{
    NativeQuery q(company, sql, values);
    const int n = q.columnCount();
    if (fields.isEmpty())
        for (int i = 0; i < n; ++i)
            fields << q.columnName(i);
    struct Key
    {
        std::array<int, 3> key;
        std::size_t read;
    };
    std::vector<Key> keys;
    std::deque<QVariantList> rows; // in blocks: no copies as it grows
    while (q.next()) {
        const int est = q.intValue(0), cod = q.intValue(1);
        if (listed && !listed->contains(employeeKey(est, cod)))
            continue;
        QVariantList row;
        row.reserve(n);
        for (int i = 0; i < n; ++i)
            row.append(q.value(i));
        if (keyOrder)
            keys.push_back({{est, cod, q.intValue(2)}, rows.size()});
        rows.push_back(std::move(row));
    }
    VectorRowSource into(std::move(fields));
    into.reserve(rows.size());
    if (keyOrder) {
        std::sort(keys.begin(), keys.end(), [](const Key &a, const Key &b) { return a.key < b.key; });
        for (const Key &k : keys)
            into.addRow(std::move(rows[k.read]));
    } else {
        for (QVariantList &r : rows)
            into.addRow(std::move(r));
    }
    return into;
}

} // namespace

ListingSelection defaultListingSelection(Database &company, ListingKind kind)
{
    ListingSelection s;
    if (kind == ListingKind::Movements) {
        QSqlQuery q = company.query(QStringLiteral("SELECT min(CODIGO), max(CODIGO) FROM ESTABEL"));
        if (q.next()) {
            s.estabel1 = q.value(0).toInt();
            s.estabel2 = q.value(1).toInt();
        }
        s.codigo2 = 999999999;
        s.situation.clear();
    }
    return s;
}

void readListingLookup(Database &company, ListingLookups &lookups, const QString &field, const QString &year)
{
    const FieldRule *rule = ruleFor(field);
    if (!rule || rule->table.isEmpty())
        throw Error(QStringLiteral("Campo sem tabela de códigos: ") + field);
    const QString table = companyTable(rule->table) ? rule->table : QStringLiteral("SQSSALSTANDARD.") + rule->table;
    QString sql = QStringLiteral("SELECT CODIGO, %1 FROM %2").arg(rule->designation, table);
    QVariantList values;
    if (rule->table == QLatin1String("CCUSTO")) {
        sql += QStringLiteral(" WHERE ANO = ?");
        values << year;
    }
    QHash<QString, QString> &rows = lookups.freshTable(field, rule->numericCode);
    NativeQuery q(company, sql, values);
    while (q.next()) {
        const QString k = ListingLookups::keyOf(q.value(0), rule->numericCode);
        if (!k.isEmpty())
            rows.insert(k, q.value(1).toString());
    }
}

namespace {

// The ranges of a read of employees' rows. "+ESTABEL" keeps the key's index out: the rows
// are put in order here, and a read of most of a table in the index's order seeks into the
// table once per row, several times the cost of reading the table through.
const QString kRanges = QStringLiteral("+ESTABEL BETWEEN ? AND ? AND CODIGO BETWEEN ? AND ?");

} // namespace

VectorRowSource readListingEmployees(Database &company, ListingKind kind, const ListingSelection &sel,
                                     QSet<EmployeeKey> *listed)
{
    QString sql = QStringLiteral("SELECT %1 FROM FUNC WHERE %2").arg(employeeColumns(kind), kRanges);
    QVariantList values{sel.estabel1, sel.estabel2, sel.codigo1, sel.codigo2};
    const bool centres = kind == ListingKind::CostCentre;
    if (centres) {
        sql += QStringLiteral(" AND ") + company.dialect().byteOrdered(QStringLiteral("COALESCE(CCUSTO, '')"))
               + QStringLiteral(" BETWEEN ? AND ?");
        // An empty bound is the empty text, never NULL (which nothing lies between).
        for (const QString &b : {sel.ccusto1, sel.ccusto2})
            values << (b.isNull() ? QStringLiteral("") : b);
    }
    if (kind == ListingKind::Movements) {
        sql += QStringLiteral(" AND COALESCE(ACTUAL, '') <> ?");
        values << QStringLiteral("D");
    } else if (!sel.situation.isEmpty()) {
        sql += QStringLiteral(" AND ACTUAL = ?");
        values << sel.situation;
    }
    // The numeric order (CODIGO, ESTABEL) and the grouping by centre (the centre's bytes, as
    // the bounds compare) are put in here: the engines sort these wide rows several times
    // slower than their keys sort in memory. Names keep the database's order.
    if (sel.byName)
        sql += QStringLiteral(" ORDER BY NOME, CODIGO, ESTABEL");

    NativeQuery q(company, sql, values);
    const int n = q.columnCount();
    QStringList fields;
    int est = -1, cod = -1, centre = -1;
    for (int i = 0; i < n; ++i) {
        fields << q.columnName(i);
        if (fields.last().compare(QLatin1String("ESTABEL"), Qt::CaseInsensitive) == 0)
            est = i;
        else if (fields.last().compare(QLatin1String("CODIGO"), Qt::CaseInsensitive) == 0)
            cod = i;
        else if (centres && fields.last().compare(QLatin1String("CCUSTO"), Qt::CaseInsensitive) == 0)
            centre = i;
    }
    // Each centre read once: its bytes and its value, shared by its employees' rows.
    struct Centre
    {
        QByteArray bytes; // NULL as empty
        QVariant value;
        int rank = 0; // in the centres' byte order; NULL and empty alike
    };
    std::vector<Centre> centreList;
    QHash<QByteArray, int> centreOf; // by the bytes; NULL apart from empty
    int nullCentre = -1;
    // Held in blocks until their number is known: a growing array would copy itself and
    // take fresh memory each time, which costs as much as the rows.
    struct Read
    {
        QVariantList row;
        int centre;
        int codigo;
        int estabel;
    };
    std::deque<Read> read;
    while (q.next()) {
        QVariantList row;
        row.reserve(n);
        int c = -1;
        for (int i = 0; i < n; ++i) {
            if (i != centre) {
                row.append(q.value(i));
                continue;
            }
            const QByteArrayView b = q.utf8(i);
            int id = nullCentre;
            if (!b.isNull()) {
                const auto at = centreOf.constFind(QByteArray::fromRawData(b.data(), b.size()));
                id = at == centreOf.cend() ? -1 : *at;
            }
            if (id < 0) {
                id = static_cast<int>(centreList.size());
                centreList.push_back({b.toByteArray(), q.value(i)});
                if (b.isNull())
                    nullCentre = id;
                else
                    centreOf.insert(centreList.back().bytes, id);
            }
            c = id;
            row.append(centreList[static_cast<std::size_t>(id)].value);
        }
        read.push_back({std::move(row), c, q.intValue(cod), q.intValue(est)});
    }
    {
        std::vector<int> byBytes(centreList.size());
        for (std::size_t i = 0; i < byBytes.size(); ++i)
            byBytes[i] = static_cast<int>(i);
        std::sort(byBytes.begin(), byBytes.end(),
                  [&](int a, int b) { return centreList[a].bytes < centreList[b].bytes; });
        int rank = 0;
        for (std::size_t i = 0; i < byBytes.size(); ++i) {
            if (i > 0 && centreList[byBytes[i]].bytes != centreList[byBytes[i - 1]].bytes)
                ++rank;
            centreList[byBytes[i]].rank = rank;
        }
    }
    // Centre, then the query's order (names) or CODIGO, ESTABEL; the last is the row read.
    std::vector<std::array<int, 4>> order(read.size());
    for (std::size_t r = 0; r < read.size(); ++r) {
        const Read &e = read[r];
        const int rank = e.centre < 0 ? 0 : centreList[static_cast<std::size_t>(e.centre)].rank;
        const int i = static_cast<int>(r);
        order[r] = sel.byName ? std::array<int, 4>{rank, i, 0, i} : std::array<int, 4>{rank, e.codigo, e.estabel, i};
    }
    std::sort(order.begin(), order.end());
    VectorRowSource into(std::move(fields));
    into.reserve(read.size());
    if (listed)
        listed->reserve(static_cast<qsizetype>(read.size()));
    for (const std::array<int, 4> &o : order) {
        Read &r = read[static_cast<std::size_t>(o[3])];
        into.addRow(std::move(r.row));
        if (listed)
            listed->insert(employeeKey(r.estabel, r.codigo));
    }
    return into;
}

namespace {

QVariantList rangeValues(const ListingSelection &sel) { return {sel.estabel1, sel.estabel2, sel.codigo1, sel.codigo2}; }

} // namespace

std::vector<int> baseSalaryTransactions(Database &company)
{
    std::vector<int> codes;
    NativeQuery t(company, QStringLiteral("SELECT CODIGO FROM SQSSALSTANDARD.TRANS WHERE AGRUPATRANS = ?"),
                  {QStringLiteral("VB")});
    while (t.next()) {
        if (t.isNull(0))
            continue;
        codes.push_back(t.intValue(0));
    }
    return codes;
}

std::vector<SalaryRow> readSalaryRows(Database &company, const ListingSelection &sel,
                                      const std::vector<int> &transactions, const QSet<EmployeeKey> &listed)
{
    std::vector<SalaryRow> salary;
    if (transactions.empty())
        return salary;
    salary.reserve(static_cast<std::size_t>(listed.size())); // mostly one each
    QVariantList values = rangeValues(sel);
    QStringList marks;
    for (const int t : transactions) {
        values << t;
        marks << QStringLiteral("?");
    }
    NativeQuery q(company,
                  QStringLiteral("SELECT ESTABEL, CODIGO, TRSNRO, VALOR FROM FUNCFIXAS WHERE %1 AND TRSNRO IN (%2)")
                      .arg(kRanges, marks.join(QStringLiteral(", "))),
                  values);
    while (q.next()) {
        const int est = q.intValue(0), cod = q.intValue(1);
        if (listed.contains(employeeKey(est, cod)))
            salary.push_back({est, cod, q.intValue(2), Money::amountOf(q.value(3).toDouble())});
    }
    return salary;
}

VectorRowSource readFixedRows(Database &company, const ListingSelection &sel, const QSet<EmployeeKey> &listed)
{
    const QStringList fields{QStringLiteral("ESTABEL"), QStringLiteral("CODIGO"), QStringLiteral("TRSNRO"),
                             QStringLiteral("DESCRED"), QStringLiteral("TIPO"),   QStringLiteral("HORAS"),
                             QStringLiteral("DIAS"),    QStringLiteral("PERC"),   QStringLiteral("QTD"),
                             QStringLiteral("VALOR")};
    return readRows(company,
                    QStringLiteral("SELECT %1 FROM FUNCFIXAS WHERE %2").arg(fields.join(QStringLiteral(", ")), kRanges),
                    rangeValues(sel), &listed, fields, true);
}

VectorRowSource readPlanRows(Database &company, const ListingSelection &sel, const QSet<EmployeeKey> &listed)
{
    // ESTABEL and CODIGO first, so the rows are matched by position; then what the sheet prints.
    QStringList names{QStringLiteral("ESTABEL"), QStringLiteral("CODIGO")};
    for (int n = 1; n <= 6; ++n)
        for (const char *c : {"P%1_DATAPROC", "P%1_DUODECIM", "P%1_NATDATAPROC", "P%1_NATDUODECIM"})
            names << QString::fromLatin1(c).arg(n);
    return readRows(company,
                    QStringLiteral("SELECT %1 FROM FUNCSUBSID WHERE ESTABEL BETWEEN ? AND ? AND CODIGO BETWEEN ? "
                                   "AND ? ORDER BY ESTABEL, CODIGO, DETAIL")
                        .arg(names.join(QStringLiteral(", "))),
                    rangeValues(sel), &listed, names);
}

VectorRowSource readTrainingRows(Database &company, const ListingSelection &sel, const QSet<EmployeeKey> &listed)
{
    const QStringList fields{QStringLiteral("ESTABEL"), QStringLiteral("CODIGO"),        QStringLiteral("NOMEACCAO"),
                             QStringLiteral("TEMPO"),   QStringLiteral("ENTIDADE_FORM"), QStringLiteral("MES"),
                             QStringLiteral("ANO"),     QStringLiteral("CLASSIF"),       QStringLiteral("OBSERV")};
    return readRows(company,
                    QStringLiteral("SELECT %1 FROM FUNCFORMACAO WHERE ESTABEL BETWEEN ? AND ? AND CODIGO BETWEEN ? "
                                   "AND ? ORDER BY ESTABEL, CODIGO, ANO, MES, SEQUENCIAL")
                        .arg(fields.join(QStringLiteral(", "))),
                    rangeValues(sel), &listed, fields);
}

} // namespace zz::employees
