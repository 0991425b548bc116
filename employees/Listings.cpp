#include "employees/Listings.h"

#include "data/Database.h"
#include "data/SqlDialect.h"
#include "employees/FieldChecks.h"
#include "platform/Error.h"

#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>

namespace zz::employees {

using report::Row;
using report::RowSource;
using report::VectorRowSource;

namespace {

const QString kSelect = QStringLiteral(
    "ESTABEL, CODIGO, NOME, SIGLA, TIPOFUNC, ACTIVIDADE, CATEGORIA, NOMEFOTO, ACTUAL");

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

// Rows of a query kept only for the listed employees (the query runs over the ranges).
void readForEmployees(Database &company, const QString &sql, const QVariantList &values,
                      const QSet<EmployeeKey> &listed, VectorRowSource &into, QStringList *fieldNames = nullptr)
{
    QSqlQuery q = company.query(sql, values);
    const QSqlRecord rec = q.record();
    const int n = rec.count();
    if (fieldNames)
        for (int i = 0; i < n; ++i)
            *fieldNames << rec.fieldName(i).toUpper();
    while (q.next()) {
        if (!listed.contains(employeeKey(q.value(0).toInt(), q.value(1).toInt())))
            continue;
        QVariantList values;
        values.reserve(n);
        for (int i = 0; i < n; ++i)
            values << q.value(i);
        into.addRow(std::move(values));
    }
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

QString situationCaption(const QString &situation)
{
    if (situation == QLatin1String("S"))
        return QStringLiteral("Só os Activos");
    if (situation == QLatin1String("N"))
        return QStringLiteral("Só os Inactivos");
    if (situation == QLatin1String("D"))
        return QStringLiteral("Só os Demitidos");
    return QStringLiteral("Todos");
}

bool costCentreBoundsInOrder(const QString &from, const QString &to)
{
    // Unicode code points compare as the bytes of UTF-8 do, the order the query uses.
    return !(to.toUcs4() < from.toUcs4());
}

EmployeeKey employeeKey(const Row &row)
{
    return employeeKey(row.value(QStringLiteral("ESTABEL")).toInt(), row.value(QStringLiteral("CODIGO")).toInt());
}

QString ListingLookups::keyOf(const QVariant &code, bool numeric)
{
    if (code.isNull() || !code.isValid())
        return QString();
    if (numeric) {
        bool ok = false;
        const qlonglong n = code.toString().trimmed().toLongLong(&ok);
        return ok && n != 0 ? QString::number(n) : QString();
    }
    return code.toString();
}

QString ListingLookups::find(const QString &field, const QVariant &code) const
{
    const auto t = m_tables.constFind(field);
    if (t == m_tables.cend())
        return QString();
    const QString k = keyOf(code, m_numeric.value(field));
    return k.isEmpty() ? QString() : t->value(k);
}

bool ListingLookups::has(const QString &field, const QVariant &code) const
{
    const auto t = m_tables.constFind(field);
    if (t == m_tables.cend())
        return false;
    const QString k = keyOf(code, m_numeric.value(field));
    return !k.isEmpty() && t->contains(k);
}

void ListingLookups::read(Database &company, const QString &field, const QString &year)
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
    QHash<QString, QString> &rows = m_tables[field];
    rows.clear();
    m_numeric.insert(field, rule->numericCode);
    QSqlQuery q = company.query(sql, values);
    while (q.next()) {
        const QString k = keyOf(q.value(0), rule->numericCode);
        if (!k.isEmpty())
            rows.insert(k, q.value(1).toString());
    }
}

const QStringList &sheetLookupFields()
{
    static const QStringList fields{
        QStringLiteral("CODPOSTAL"),    QStringLiteral("CODIRS"),     QStringLiteral("CXAPREV"),
        QStringLiteral("SINDICATO"),    QStringLiteral("CODFISCAL"),  QStringLiteral("HABILLITER"),
        QStringLiteral("PROFISSAO"),    QStringLiteral("SITEMPRESA"), QStringLiteral("SITPROFISSAO"),
        QStringLiteral("NIVELQUALIF"),  QStringLiteral("CATEGORIA"),  QStringLiteral("DEPART"),
        QStringLiteral("SECTOR"),       QStringLiteral("BANCO"),      QStringLiteral("CCUSTO"),
        QStringLiteral("TURNO"),        QStringLiteral("NACIONALIDADE")};
    return fields;
}

const BaseSalary *ListingRows::salaryOf(const Row &employee) const
{
    const auto it = baseSalary.constFind(employeeKey(employee));
    return it == baseSalary.cend() ? nullptr : &*it;
}

int ListingRows::planOf(const Row &employee) const
{
    return planRow.value(employeeKey(employee), -1);
}

report::SqlRowSource readListingEmployees(Database &company, ListingKind kind, const ListingSelection &sel)
{
    QString sql = QStringLiteral("SELECT %1 FROM FUNC WHERE ESTABEL BETWEEN ? AND ? AND CODIGO BETWEEN ? AND ?")
                      .arg(employeeColumns(kind));
    QVariantList values{sel.estabel1, sel.estabel2, sel.codigo1, sel.codigo2};
    const QString centre = company.dialect().byteOrdered(QStringLiteral("COALESCE(CCUSTO, '')"));
    if (kind == ListingKind::CostCentre) {
        sql += QStringLiteral(" AND ") + centre + QStringLiteral(" BETWEEN ? AND ?");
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
    sql += QStringLiteral(" ORDER BY ");
    if (kind == ListingKind::CostCentre)
        sql += centre + QStringLiteral(", ");
    sql += sel.byName ? QStringLiteral("NOME, CODIGO, ESTABEL") : QStringLiteral("CODIGO, ESTABEL");
    return report::SqlRowSource(company.query(sql, values));
}

QHash<EmployeeKey, BaseSalary> baseSalaries(const RowSource &fixed, const QHash<int, QString> &familyByTrans)
{
    QHash<EmployeeKey, BaseSalary> out;
    const int est = fixed.requireField(QStringLiteral("ESTABEL"));
    const int cod = fixed.requireField(QStringLiteral("CODIGO"));
    const int trs = fixed.requireField(QStringLiteral("TRSNRO"));
    const int val = fixed.requireField(QStringLiteral("VALOR"));
    for (int r = 0; r < fixed.rowCount(); ++r) {
        const QVariant t = fixed.value(r, trs);
        if (t.isNull())
            continue;
        const auto f = familyByTrans.constFind(t.toInt());
        if (f == familyByTrans.cend() || *f != QLatin1String("VB"))
            continue;
        BaseSalary &b = out[employeeKey(fixed.value(r, est).toInt(), fixed.value(r, cod).toInt())];
        const double v = fixed.value(r, val).toDouble();
        b.shown = v;
        b.total += v;
    }
    return out;
}

ListingRows readListingRows(Database &company, ListingKind kind, const ListingSelection &sel, const QString &year,
                            const QString &pathFoto)
{
    ListingRows rows;
    rows.kind = kind;
    rows.selection = sel;
    rows.pathFoto = pathFoto;
    rows.employees = readListingEmployees(company, kind, sel);

    QSet<EmployeeKey> listed;
    listed.reserve(rows.employees.rowCount());
    for (int r = 0; r < rows.employees.rowCount(); ++r)
        listed.insert(employeeKey(Row(&rows.employees, r)));
    const QVariantList ranges{sel.estabel1, sel.estabel2, sel.codigo1, sel.codigo2};
    const bool training = kind == ListingKind::Complete && sel.list == CompleteList::Training;

    if (kind == ListingKind::Category || kind == ListingKind::CostCentre) {
        // Only the rows of a base-salary transaction: the rest is neither printed nor counted.
        const QString vb = QStringLiteral("VB");
        VectorRowSource salary({QStringLiteral("ESTABEL"), QStringLiteral("CODIGO"), QStringLiteral("TRSNRO"),
                                QStringLiteral("VALOR")});
        readForEmployees(company,
                         QStringLiteral("SELECT X.ESTABEL, X.CODIGO, X.TRSNRO, X.VALOR FROM FUNCFIXAS X "
                                        "INNER JOIN SQSSALSTANDARD.TRANS T ON T.CODIGO = X.TRSNRO "
                                        "WHERE X.ESTABEL BETWEEN ? AND ? AND X.CODIGO BETWEEN ? AND ? "
                                        "AND T.AGRUPATRANS = ? ORDER BY X.ESTABEL, X.CODIGO, X.TRSNRO"),
                         ranges + QVariantList{vb}, listed, salary);
        QHash<int, QString> family;
        QSqlQuery t = company.query(QStringLiteral("SELECT CODIGO FROM SQSSALSTANDARD.TRANS WHERE AGRUPATRANS = ?"), {vb});
        while (t.next())
            family.insert(t.value(0).toInt(), vb);
        rows.baseSalary = baseSalaries(salary, family);
        rows.fixed = std::move(salary);
    } else if (!training) {
        const QStringList fields{QStringLiteral("ESTABEL"), QStringLiteral("CODIGO"), QStringLiteral("TRSNRO"),
                                 QStringLiteral("DESCRED"), QStringLiteral("TIPO"),   QStringLiteral("HORAS"),
                                 QStringLiteral("DIAS"),    QStringLiteral("PERC"),   QStringLiteral("QTD"),
                                 QStringLiteral("VALOR")};
        VectorRowSource fixed(fields);
        readForEmployees(company,
                         QStringLiteral("SELECT %1 FROM FUNCFIXAS WHERE ESTABEL BETWEEN ? AND ? AND CODIGO BETWEEN ? "
                                        "AND ? ORDER BY ESTABEL, CODIGO, TRSNRO")
                             .arg(fields.join(QStringLiteral(", "))),
                         ranges, listed, fixed);
        if (kind == ListingKind::Movements) {
            // One empty line under an employee without fixed transactions.
            QSet<EmployeeKey> withRows;
            for (int r = 0; r < fixed.rowCount(); ++r)
                withRows.insert(employeeKey(fixed.value(r, 0).toInt(), fixed.value(r, 1).toInt()));
            for (int r = 0; r < rows.employees.rowCount(); ++r) {
                const Row e(&rows.employees, r);
                if (!withRows.contains(employeeKey(e)))
                    fixed.addRow({e.value(QStringLiteral("ESTABEL")), e.value(QStringLiteral("CODIGO"))});
            }
        }
        rows.fixed = std::move(fixed);
    }

    if (kind == ListingKind::Complete && !training) {
        // ESTABEL and CODIGO first, so the rows are matched by position; then what the sheet prints.
        QStringList names{QStringLiteral("ESTABEL"), QStringLiteral("CODIGO")};
        for (int n = 1; n <= 6; ++n)
            for (const char *c : {"P%1_DATAPROC", "P%1_DUODECIM", "P%1_NATDATAPROC", "P%1_NATDUODECIM"})
                names << QString::fromLatin1(c).arg(n);
        VectorRowSource plans(names);
        readForEmployees(company,
                         QStringLiteral("SELECT %1 FROM FUNCSUBSID WHERE ESTABEL BETWEEN ? AND ? AND CODIGO BETWEEN ? "
                                        "AND ? ORDER BY ESTABEL, CODIGO, DETAIL")
                             .arg(names.join(QStringLiteral(", "))),
                         ranges, listed, plans);
        // The sheet prints the first row of each plan.
        VectorRowSource first(names);
        EmployeeKey last = 0;
        bool any = false;
        for (int r = 0; r < plans.rowCount(); ++r) {
            const EmployeeKey k = employeeKey(plans.value(r, 0).toInt(), plans.value(r, 1).toInt());
            if (any && k == last)
                continue;
            any = true;
            last = k;
            QVariantList v;
            for (int f = 0; f < names.size(); ++f)
                v << plans.value(r, f);
            rows.planRow.insert(k, first.rowCount());
            first.addRow(std::move(v));
        }
        rows.plans = std::move(first);
        for (const QString &f : sheetLookupFields())
            rows.lookups.read(company, f, year);
    }

    if (kind == ListingKind::Category || kind == ListingKind::CostCentre || kind == ListingKind::Movements)
        rows.lookups.read(company, QStringLiteral("CATEGORIA"), year);
    if (kind == ListingKind::CostCentre)
        rows.lookups.read(company, QStringLiteral("CCUSTO"), year);

    if (training) {
        const QStringList fields{QStringLiteral("ESTABEL"),   QStringLiteral("CODIGO"),   QStringLiteral("NOMEACCAO"),
                                 QStringLiteral("TEMPO"),     QStringLiteral("ENTIDADE_FORM"), QStringLiteral("MES"),
                                 QStringLiteral("ANO"),       QStringLiteral("CLASSIF"),  QStringLiteral("OBSERV")};
        VectorRowSource actions(fields);
        readForEmployees(company,
                         QStringLiteral("SELECT %1 FROM FUNCFORMACAO WHERE ESTABEL BETWEEN ? AND ? AND CODIGO BETWEEN ? "
                                        "AND ? ORDER BY ESTABEL, CODIGO, ANO, MES, SEQUENCIAL")
                             .arg(fields.join(QStringLiteral(", "))),
                         ranges, listed, actions);
        rows.training = std::move(actions);
    }
    return rows;
}

} // namespace zz::employees
