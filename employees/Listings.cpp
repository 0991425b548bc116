/*
 * Reads from the database what the employee listings print and gathers it in one ListingRows. The
 * employees are read first, by the ranges and filters of the selection; their keys then filter the
 * detail rows, which are queried by the ranges alone. The listing kind decides which details
 * follow: base salaries, fixed transactions, plans, training or look-up tables. Details are joined
 * to an employee through an EmployeeKey made from ESTABEL and CODIGO, and codes become texts
 * through ListingLookups, whose tables have to be read before they are asked.
 */
#include "employees/Listings.h"

#include "data/BulkSql.h"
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

// The shorter kinds share these columns; the cost centre listing appends its own, so the text must
// stay a plain column list without a trailing comma.
const QString kSelect = QStringLiteral(
    "ESTABEL, CODIGO, NOME, TIPOFUNC, ACTIVIDADE, CATEGORIA, NOMEFOTO");

// The complete listing takes every column of FUNC, for the training list as well, since that is a
// variant of the same kind.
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
    // Tables outside this set are read with the SQSSALSTANDARD prefix, so a company table left out
    // would be looked for in the wrong database. The names compare exactly, upper case included.
    static const QSet<QString> company{QStringLiteral("CCUSTO"),    QStringLiteral("BANCOS"),
                                       QStringLiteral("TURNOSMAS"), QStringLiteral("SECTORES"),
                                       QStringLiteral("DEPART"),    QStringLiteral("ESTABEL")};
    return company.contains(table);
}

// The rows of a query read straight from the engine (one whole result on PostgreSQL, no
// per-row round trip of Qt's driver), values of the kinds Qt's driver gives. `fields` names
// the columns (the query's own names when empty); with `listed`, only the rows whose first
// two columns (ESTABEL, CODIGO) are a listed employee's are kept.
VectorRowSource readRows(Database &company, const QString &sql, const QVariantList &values,
                         const QSet<EmployeeKey> *listed = nullptr, QStringList fields = {})
{
    NativeQuery q(company, sql, values);
    const int n = q.columnCount();
    if (fields.isEmpty())
        for (int i = 0; i < n; ++i)
            fields << q.columnName(i);
    VectorRowSource into(std::move(fields));
    while (q.next()) {
        // The range conditions also match employees that the listing's filters left out, for
        // example by situation. Their rows are dropped here, before the values are copied. A query
        // passed with a key set must therefore select ESTABEL and CODIGO first.
        if (listed && !listed->contains(employeeKey(q.intValue(0), q.intValue(1))))
            continue;
        QVariantList row;
        row.reserve(n);
        for (int i = 0; i < n; ++i)
            row.append(q.value(i));
        into.addRow(std::move(row));
    }
    return into;
}

} // namespace

// Movements starts with every establishment and the whole range of employee codes up to 999999999;
// the other kinds keep the defaults of ListingSelection.
ListingSelection defaultListingSelection(Database &company, ListingKind kind)
{
    ListingSelection s;
    if (kind == ListingKind::Movements) {
        QSqlQuery q = company.query(QStringLiteral("SELECT min(CODIGO), max(CODIGO) FROM ESTABEL"));
        // An aggregate query returns one row even for an empty table. Its NULLs then become 0 in
        // both bounds.
        if (q.next()) {
            s.estabel1 = q.value(0).toInt();
            s.estabel2 = q.value(1).toInt();
        }
        s.codigo2 = 999999999;
        s.situation.clear();
    }
    return s;
}

// Any other value, the empty one included, reads as everybody.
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

// Equal bounds are in order. Comparing the QStrings directly would go by UTF-16 units, which puts
// characters beyond U+FFFF before those from U+E000 to U+FFFF.
bool costCentreBoundsInOrder(const QString &from, const QString &to)
{
    // Unicode code points compare as the bytes of UTF-8 do, the order the query uses.
    return !(to.toUcs4() < from.toUcs4());
}

// The row must carry both key columns, so a query whose rows come through here has to select them.
EmployeeKey employeeKey(const Row &row)
{
    return employeeKey(row.value(QStringLiteral("ESTABEL")).toInt(), row.value(QStringLiteral("CODIGO")).toInt());
}

// Brings a code to the one form used both for storing and for searching. Numeric codes lose blanks
// and leading zeros: " 0042" becomes "42", while 0 and text that is no number give an empty key,
// meaning no code. Text codes stay as they are, so "0042" and "42" remain different there.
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

// Gives an empty text for a field that was not read, for an empty code and for an unknown one. A
// designation that is itself empty looks the same; has() tells that case apart.
QString ListingLookups::find(const QString &field, const QVariant &code) const
{
    const auto t = m_tables.constFind(field);
    if (t == m_tables.cend())
        return QString();
    // The numeric flag stored by read() makes the search key match the stored keys.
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

// Loads the code table of one field, as its FieldRule describes it. Reading a field again replaces
// its rows. A field without a rule or a table throws, as there is nothing to query.
void ListingLookups::read(Database &company, const QString &field, const QString &year)
{
    const FieldRule *rule = ruleFor(field);
    if (!rule || rule->table.isEmpty())
        throw Error(QStringLiteral("Campo sem tabela de códigos: ") + field);
    const QString table = companyTable(rule->table) ? rule->table : QStringLiteral("SQSSALSTANDARD.") + rule->table;
    QString sql = QStringLiteral("SELECT CODIGO, %1 FROM %2").arg(rule->designation, table);
    QVariantList values;
    // Cost centres are kept per year, so the year narrows this table alone and has no effect on
    // the others.
    if (rule->table == QLatin1String("CCUSTO")) {
        sql += QStringLiteral(" WHERE ANO = ?");
        values << year;
    }
    QHash<QString, QString> &rows = m_tables[field];
    rows.clear();
    m_numeric.insert(field, rule->numericCode);
    NativeQuery q(company, sql, values);
    while (q.next()) {
        const QString k = keyOf(q.value(0), rule->numericCode);
        // Rows without a usable code are skipped, as no search could reach them. If two rows share
        // a key, the later one wins.
        if (!k.isEmpty())
            rows.insert(k, q.value(1).toString());
    }
}

// readListingRows() reads one look-up for each name here, so each must have a field rule with a
// table.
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

// The pointer goes into baseSalary and holds until that hash changes; null means the employee has
// no base salary row.
const BaseSalary *ListingRows::salaryOf(const Row &employee) const
{
    const auto it = baseSalary.constFind(employeeKey(employee));
    return it == baseSalary.cend() ? nullptr : &*it;
}

// Gives the row number in plans, or -1 for an employee without a plan.
int ListingRows::planOf(const Row &employee) const
{
    return planRow.value(employeeKey(employee), -1);
}

// Builds one statement from the parts the kind needs. Values are appended in the order of their
// question marks, first the four range bounds, then the cost centre bounds, then the situation, so
// a new condition must add its text and its value at the same place.
VectorRowSource readListingEmployees(Database &company, ListingKind kind, const ListingSelection &sel)
{
    QString sql = QStringLiteral("SELECT %1 FROM FUNC WHERE ESTABEL BETWEEN ? AND ? AND CODIGO BETWEEN ? AND ?")
                      .arg(employeeColumns(kind));
    QVariantList values{sel.estabel1, sel.estabel2, sel.codigo1, sel.codigo2};
    // The same expression filters and sorts, so bounds and order follow one byte comparison. A
    // NULL cost centre counts as the empty text and is found when the lower bound is empty.
    const QString centre = company.dialect().byteOrdered(QStringLiteral("COALESCE(CCUSTO, '')"));
    if (kind == ListingKind::CostCentre) {
        sql += QStringLiteral(" AND ") + centre + QStringLiteral(" BETWEEN ? AND ?");
        // An empty bound is the empty text, never NULL (which nothing lies between).
        for (const QString &b : {sel.ccusto1, sel.ccusto2})
            values << (b.isNull() ? QStringLiteral("") : b);
    }
    if (kind == ListingKind::Movements) {
        // Movements ignores the chosen situation and leaves out "D". The COALESCE keeps employees
        // whose ACTUAL is NULL, because a plain comparison with NULL is not true and would drop
        // them.
        sql += QStringLiteral(" AND COALESCE(ACTUAL, '') <> ?");
        values << QStringLiteral("D");
    } else if (!sel.situation.isEmpty()) {
        sql += QStringLiteral(" AND ACTUAL = ?");
        values << sel.situation;
    }
    sql += QStringLiteral(" ORDER BY ");
    if (kind == ListingKind::CostCentre)
        sql += centre + QStringLiteral(", ");
    // CODIGO and ESTABEL close the order, so employees with the same name come in the same order
    // each time.
    sql += sel.byName ? QStringLiteral("NOME, CODIGO, ESTABEL") : QStringLiteral("CODIGO, ESTABEL");
    return readRows(company, sql, values);
}

// Collects the salary of each employee from the rows whose transaction belongs to family "VB";
// other rows are passed over, and an employee without such a row gets no entry. For rows of 1000
// and then 250, shown is 250, the last one, and total is 1250. The order of the source therefore
// decides what is shown.
QHash<EmployeeKey, BaseSalary> baseSalaries(const RowSource &fixed, const QHash<int, QString> &familyByTrans)
{
    QHash<EmployeeKey, BaseSalary> out;
    // The columns are found by name once, before the loop, so the source may hold them in any
    // position.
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
        // The first row of an employee creates the entry; later rows add to it.
        BaseSalary &b = out[employeeKey(fixed.value(r, est).toInt(), fixed.value(r, cod).toInt())];
        const double v = fixed.value(r, val).toDouble();
        b.shown = v;
        b.total += v;
    }
    return out;
}

// The employees have to be read before anything else, as the set of listed keys comes from them.
// The later blocks fill the parts their kind needs and leave the others empty.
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
    // The training list is a complete listing that skips the fixed transactions, plans and
    // look-ups, and reads the training rows instead.
    const bool training = kind == ListingKind::Complete && sel.list == CompleteList::Training;

    if (kind == ListingKind::Category || kind == ListingKind::CostCentre) {
        // Only the rows of a base-salary transaction: the rest is neither printed nor counted.
        // The family's transactions are read first and named in the query, so the plan is
        // the key's range scan whatever the tables' statistics say.
        const QString vb = QStringLiteral("VB");
        QHash<int, QString> family;
        // Starts with the four bounds, and each code found adds a value and a mark. Codes 5 and 8
        // give "?, ?" and six values, with 5 and 8 in the last two places.
        QVariantList values = ranges;
        QStringList marks;
        NativeQuery t(company, QStringLiteral("SELECT CODIGO FROM SQSSALSTANDARD.TRANS WHERE AGRUPATRANS = ?"), {vb});
        while (t.next()) {
            if (t.isNull(0))
                continue;
            family.insert(t.intValue(0), vb);
            values << t.intValue(0);
            marks << QStringLiteral("?");
        }
        const QStringList fields{QStringLiteral("ESTABEL"), QStringLiteral("CODIGO"), QStringLiteral("TRSNRO"),
                                 QStringLiteral("VALOR")};
        // Made with its field names even when no query follows, since an empty IN list is not
        // valid SQL and baseSalaries() still asks for the four columns.
        VectorRowSource salary(fields);
        if (!marks.isEmpty())
            salary = readRows(company,
                              QStringLiteral("SELECT ESTABEL, CODIGO, TRSNRO, VALOR FROM FUNCFIXAS "
                                             "WHERE ESTABEL BETWEEN ? AND ? AND CODIGO BETWEEN ? AND ? "
                                             "AND TRSNRO IN (%1) ORDER BY ESTABEL, CODIGO, TRSNRO")
                                  .arg(marks.join(QStringLiteral(", "))),
                              values, &listed, fields);
        // Has to come before the move below, which takes the rows away from salary.
        rows.baseSalary = baseSalaries(salary, family);
        rows.fixed = std::move(salary);
    } else if (!training) {
        const QStringList fields{QStringLiteral("ESTABEL"), QStringLiteral("CODIGO"), QStringLiteral("TRSNRO"),
                                 QStringLiteral("DESCRED"), QStringLiteral("TIPO"),   QStringLiteral("HORAS"),
                                 QStringLiteral("DIAS"),    QStringLiteral("PERC"),   QStringLiteral("QTD"),
                                 QStringLiteral("VALOR")};
        VectorRowSource fixed =
            readRows(company,
                     QStringLiteral("SELECT %1 FROM FUNCFIXAS WHERE ESTABEL BETWEEN ? AND ? AND CODIGO BETWEEN ? "
                                    "AND ? ORDER BY ESTABEL, CODIGO, TRSNRO")
                         .arg(fields.join(QStringLiteral(", "))),
                     ranges, &listed, fields);
        if (kind == ListingKind::Movements) {
            // One empty line under an employee without fixed transactions.
            QSet<EmployeeKey> withRows;
            // ESTABEL and CODIGO are read by position, so they must stay the first two names in
            // fields.
            for (int r = 0; r < fixed.rowCount(); ++r)
                withRows.insert(employeeKey(fixed.value(r, 0).toInt(), fixed.value(r, 1).toInt()));
            // The added lines go to the end, after the sorted rows of the query, and hold the two
            // key values alone.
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
        // Adds P1_DATAPROC to P6_NATDUODECIM, 24 columns, which makes 26 with the two keys.
        for (int n = 1; n <= 6; ++n)
            for (const char *c : {"P%1_DATAPROC", "P%1_DUODECIM", "P%1_NATDATAPROC", "P%1_NATDUODECIM"})
                names << QString::fromLatin1(c).arg(n);
        VectorRowSource plans =
            readRows(company,
                     QStringLiteral("SELECT %1 FROM FUNCSUBSID WHERE ESTABEL BETWEEN ? AND ? AND CODIGO BETWEEN ? "
                                    "AND ? ORDER BY ESTABEL, CODIGO, DETAIL")
                         .arg(names.join(QStringLiteral(", "))),
                     ranges, &listed, names);
        // The sheet prints the first row of each plan.
        QList<int> firstRows;
        // The starting value is never compared, because the test below looks first at whether a
        // row has been taken.
        EmployeeKey last = 0;
        for (int r = 0; r < plans.rowCount(); ++r) {
            const EmployeeKey k = employeeKey(plans.value(r, 0).toInt(), plans.value(r, 1).toInt());
            // Works because the query sorts by ESTABEL and CODIGO, which puts the rows of one
            // employee together. For employees A, A, B the rows taken are 0 and 2, and planRow
            // maps A to 0 and B to 1.
            if (!firstRows.isEmpty() && k == last)
                continue;
            last = k;
            rows.planRow.insert(k, static_cast<int>(firstRows.size()));
            firstRows << r;
        }
        // Equal counts mean one row per employee, so the numbers in planRow already fit and the
        // rows are moved without copying. Otherwise the first rows are copied in the same order,
        // which makes the numbers fit the shorter source.
        if (firstRows.size() == plans.rowCount()) {
            rows.plans = std::move(plans);
        } else {
            VectorRowSource first(names);
            for (const int r : firstRows) {
                QVariantList v;
                for (int f = 0; f < names.size(); ++f)
                    v << plans.value(r, f);
                first.addRow(std::move(v));
            }
            rows.plans = std::move(first);
        }
        for (const QString &f : sheetLookupFields())
            rows.lookups.read(company, f, year);
    }

    // These kinds print few coded fields, so the full set of look-up tables is not read for them.
    if (kind == ListingKind::Category || kind == ListingKind::CostCentre || kind == ListingKind::Movements)
        rows.lookups.read(company, QStringLiteral("CATEGORIA"), year);
    if (kind == ListingKind::CostCentre)
        rows.lookups.read(company, QStringLiteral("CCUSTO"), year);

    if (training) {
        const QStringList fields{QStringLiteral("ESTABEL"),   QStringLiteral("CODIGO"),   QStringLiteral("NOMEACCAO"),
                                 QStringLiteral("TEMPO"),     QStringLiteral("ENTIDADE_FORM"), QStringLiteral("MES"),
                                 QStringLiteral("ANO"),       QStringLiteral("CLASSIF"),  QStringLiteral("OBSERV")};
        // The order by year, month and SEQUENCIAL within an employee is fixed by the query.
        rows.training =
            readRows(company,
                     QStringLiteral("SELECT %1 FROM FUNCFORMACAO WHERE ESTABEL BETWEEN ? AND ? AND CODIGO BETWEEN ? "
                                    "AND ? ORDER BY ESTABEL, CODIGO, ANO, MES, SEQUENCIAL")
                         .arg(fields.join(QStringLiteral(", "))),
                     ranges, &listed, fields);
    }
    return rows;
}

} // namespace zz::employees
