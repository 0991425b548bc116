/*
 * Reads a year's report data: company and establishments, code tables, employees, the user's
 * stored personnel rows, and absence and overtime sums taken from the receipts. Everything only
 * reads except clearUnpaidHours, which must run before readWorkRows if the rows are to show the
 * cleared hours. readCodeTables comes before readEmployees, which resolves each employee's codes
 * against those tables by position. Likewise readPostalPlaces works on establishments that
 * readFrame has loaded. Absences are picked by receipt date, overtime by the receipt's year
 * column.
 */
#include "legalmaps/store/SingleReportStore.h"

#include "data/BulkSql.h"
#include "data/Database.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QSqlRecord>

#include <memory>

namespace zz::legalmaps::singlereport {

namespace {

const QString kDet = QStringLiteral("QUADPESSOALDET");

// Maps upper-cased column names to positions, so lookups do not depend on the case in which a
// driver reports them. The map is shared, so that all rows of a query use one copy.
std::shared_ptr<const Columns> columnsOf(const QSqlQuery &q)
{
    auto columns = std::make_shared<Columns>();
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i)
        columns->emplace(rec.fieldName(i).toUpper().toStdString(), i);
    return columns;
}

// The query must already stand on a row. Values are stored in column order, because the positions
// in the shared map index straight into them.
Row rowOf(const QSqlQuery &q, const std::shared_ptr<const Columns> &columns)
{
    Row r{columns, {}};
    r.values.reserve(columns->size());
    for (int i = 0; i < static_cast<int>(columns->size()); ++i)
        r.values.push_back(q.value(i));
    return r;
}

// A half-open range: 2024 gives 2024-01-01 00:00 up to, but not including, 2025-01-01 00:00.
// Receipts with a time on 31 December are therefore still in.
QVariantList yearRange(const QString &year)
{
    const int y = year.toInt();
    return {QDateTime(QDate(y, 1, 1), QTime(0, 0)), QDateTime(QDate(y + 1, 1, 1), QTime(0, 0))};
}

// Lines of the year's receipts with their transaction and employee, for the absence figures.
const char *const kAbsenceFrom = "FROM RECIBODET D JOIN RECIBOMAS M ON M.RECNRO = D.RECNRO "
                                 "JOIN SQSSALSTANDARD.TRANS T ON T.CODIGO = D.TRSNRO "
                                 "JOIN FUNC F ON F.ESTABEL = M.ESTNRO AND F.CODIGO = M.FUNCNRO "
                                 "WHERE M.DATA >= ? AND M.DATA < ? AND T.RU_FALTAS IS NOT NULL AND T.RU_FALTAS <> '' ";

// The value and condition are pasted in as SQL text, while the two dates and the unit are bound,
// in that order. The condition is joined with AND on both sides, so one containing OR would need
// its own brackets.
void addSums(Database &db, Sums &sums, const QString &year, const char *value, const char *condition,
             const QString &unit)
{
    QVariantList values = yearRange(year);
    values << unit;
    QSqlQuery q = db.query(
        QStringLiteral("SELECT T.RU_FALTAS, F.SEXO, SUM(%1) %2 AND %3 AND D.UNIDADE = ? "
                       "GROUP BY T.RU_FALTAS, F.SEXO")
            .arg(QString::fromLatin1(value), QString::fromLatin1(kAbsenceFrom), QString::fromLatin1(condition)),
        values);
    // Adds instead of assigning: the caller runs this once per unit on the same sums, and trimming
    // can also bring two groups under one key.
    while (q.next())
        sums[{q.value(0).toString().trimmed(), q.value(1).toString().trimmed()}] += q.value(2).toDouble();
}

// The stored date of a column read as text; no date for null, an unreadable text or the
// system's empty date.
QDate dateOf(const NativeQuery &q, int col)
{
    const QDate d = q.date(col);
    return d.isValid() && d.year() >= 1900 ? d : QDate(); // 30/12/1899: the system's empty date
}

// A code table's texts, cleaned when `cleaned` (category and level are written as held).
QHash<int, Texts::Ref> codeTable(Database &db, Texts &texts, const char *table, const char *column, bool cleaned)
{
    QHash<int, Texts::Ref> out;
    // Table and column names cannot be bound as parameters, so they are put into the text; the
    // callers pass fixed names.
    NativeQuery q(db, QStringLiteral("SELECT CODIGO, %1 FROM SQSSALSTANDARD.%2")
                          .arg(QString::fromLatin1(column), QString::fromLatin1(table)));
    while (q.next())
        out.insert(q.intValue(0), cleaned ? texts.code(q.utf8(1)) : texts.plain(q.utf8(1)));
    return out;
}

} // namespace

Frame readFrame(Database &db, const QString &year, const SingleReportSettings &settings)
{
    Frame frame{year, settings, {}, {}};
    QSqlQuery c = db.query(QStringLiteral(
        "SELECT ENTIDADE, NIF, NISS, NOME, MORADA, LOCALIDADE, CODPOSTAL, CODPOSTALDESCRI, ANEXO1, ANEXO2A, CAE, "
        "ANEXO3, TELEFONE, EMAIL, NROPESSOAS, VOLUMENEGOCIOS, CAPITALSOCIAL, PRCPRIVADONAC, PRCESTRANGEIRO, "
        "PRCPUBLICO FROM EMPRESAQP ORDER BY REGISTO"));
    // Only the lowest REGISTO is used. Without any company row, frame.company stays as it was
    // initialised.
    if (c.next())
        frame.company = rowOf(c, columnsOf(c));
    QSqlQuery e =
        db.query(QStringLiteral("SELECT CODIGO, ENTIDADE, NIF, NOME, MORADA1, MORADA2, CODPOSTAL, ANEXO1, CAE, "
                                "TELEFONE1, EMAIL, NROPESSOAS FROM ESTABEL ORDER BY CODIGO"));
    // Built once before the loop, so all the establishments share one column map.
    const auto columns = columnsOf(e);
    while (e.next())
        frame.establishments.push_back({e.value(0).toInt(), rowOf(e, columns)});
    return frame;
}

// On success, names has one place per establishment, in the order given, so the two lists can be
// read side by side. The first unknown code ends the search: if the second of three is missing,
// names holds one entry and missingCode the second's code.
PostalPlaces readPostalPlaces(Database &db, const std::vector<const Establishment *> &establishments)
{
    PostalPlaces places;
    for (const Establishment *e : establishments) {
        const QString code = e->row.value("CODPOSTAL").toString();
        QSqlQuery q =
            db.query(QStringLiteral("SELECT DESIGNACAO FROM SQSSALSTANDARD.CODPOSTAL WHERE CODIGO = ?"), {code});
        if (!q.next()) {
            places.missingCode = code;
            return places;
        }
        places.names.push_back(q.value(0).toString());
    }
    return places;
}

// Lists reasons whatever the unit of their lines, while readAbsenceHours counts only hours and
// days. A reason listed here may thus have no entry in the sums.
QStringList readAbsenceReasons(Database &company, const QString &year)
{
    QStringList reasons;
    QVariantList values = yearRange(year);
    QSqlQuery q = company.query(
        QStringLiteral("SELECT DISTINCT T.RU_FALTAS FROM RECIBODET D JOIN RECIBOMAS M ON M.RECNRO = D.RECNRO "
                       "JOIN SQSSALSTANDARD.TRANS T ON T.CODIGO = D.TRSNRO "
                       "WHERE M.DATA >= ? AND M.DATA < ? AND T.RU_FALTAS IS NOT NULL AND T.RU_FALTAS <> '' "
                       "AND T.TIPO IN ('D', 'E') AND T.AGRUPATRANS IN ('FI', 'FJ') ORDER BY T.RU_FALTAS"),
        values);
    while (q.next()) {
        const QString r = q.value(0).toString().trimmed();
        // DISTINCT compares the stored texts, so two that differ only in padding both come back
        // and become equal once trimmed.
        if (!reasons.contains(r))
            reasons << r;
    }
    return reasons;
}

Sums readAbsenceHours(Database &company, const QString &year, bool paid)
{
    Sums sums;
    const char *paidWhere = "T.TIPO = 'E' AND T.AGRUPATRANS = 'FJ'";
    const char *unpaidWhere = "T.TIPO = 'D' AND T.AGRUPATRANS IN ('FI', 'FJ')";
    const char *where = paid ? paidWhere : unpaidWhere;
    addSums(company, sums, year, "D.QTD", where, QStringLiteral("Hrs"));
    // Days become hours through a fifth of the employee's weekly hours: 2 days on a 40-hour week
    // add 2 * 40 / 5 = 16. The product is taken line by line inside the SUM, since employees in
    // one group may have different weeks. The result lands on the same keys as the hours above.
    addSums(company, sums, year, "D.QTD * F.HORASSEMANA / 5", where, QStringLiteral("Dias"));
    return sums;
}

double readYearOvertime(Database &company, const QString &year)
{
    return company
        .scalar(QStringLiteral("SELECT SUM(D.QTD) FROM RECIBODET D JOIN RECIBOMAS M ON M.RECNRO = D.RECNRO "
                               "JOIN SQSSALSTANDARD.TRANS T ON T.CODIGO = D.TRSNRO "
                               "WHERE M.ANO = ? AND T.AGRUPATRANS = 'EX'"),
                {year})
        .toDouble();
}

// Matches base pay that is zero to the cent. A negative amount such as -10 keeps its hours, and so
// does a null, for which neither comparison holds.
void clearUnpaidHours(Database &company, const QString &user, const QString &year)
{
    company.exec(QStringLiteral("UPDATE QUADPESSOALDET SET HORAS1 = 0 WHERE UTIL = ? AND ANO = ? "
                                "AND VALORCOL1 > -0.005 AND VALORCOL1 < 0.005"),
                 {user, year});
}

WorkRows readWorkRows(Database &company, const QString &user, const QString &year)
{
    WorkRows work;
    NativeQuery q(
        company,
        QStringLiteral("SELECT ESTABEL, FUNCNRO, VALORCOL1, VALORCOL2, VALORCOL3, VALORCOL4, VALORCOL5, VALORCOL6, "
                       "HORAS1, HORAS2 FROM %1 WHERE UTIL = ? AND ANO = ? ORDER BY ESTABEL, DETAIL")
            .arg(kDet),
        {user, year});
    // The current establishment's list, looked up again only when the establishment changes. The
    // null test covers the first row, even for establishment 0. ORDER BY keeps an establishment's
    // rows together and its list in DETAIL order.
    std::vector<WorkRow> *rows = nullptr;
    int establishment = 0;
    while (q.next()) {
        WorkRow r;
        r.employee = q.intValue(1);
        for (int c = 0; c < 6; ++c)
            r.values[static_cast<size_t>(c)] = Money::amountOf(q.doubleValue(2 + c));
        r.paidHours = q.doubleValue(8);
        r.overtimeHours = q.doubleValue(9);
        if (!rows || q.intValue(0) != establishment) {
            establishment = q.intValue(0);
            rows = &work[establishment];
        }
        rows->push_back(r);
    }
    return work;
}

// The order is fixed by readEmployees, which pairs table i with column 16 + i: nationality,
// literary qualification, professional situation, profession, category and level. A table moved
// here without its column would resolve codes against the wrong list.
CodeTables readCodeTables(Database &company, Texts &texts)
{
    return {
        codeTable(company, texts, "NACIONAL", "QUAPESSOAL", true),
        codeTable(company, texts, "HABILITACOES", "SIGLA", true),
        codeTable(company, texts, "SITPROFISSAO", "SIGLA", true),
        codeTable(company, texts, "PROFISSOES", "CODPROFISS", true),
        codeTable(company, texts, "CATEGORIAS", "CATPROF", false),
        codeTable(company, texts, "NIVQUALIF", "QUADPESSOAL", false),
    };
}

Employees readEmployees(Database &company, Texts &texts, const CodeTables &tables)
{
    Employees employees;
    NativeQuery q(company,
                  QStringLiteral("SELECT ESTABEL, CODIGO, NOME, LEI2098, BENEFICIARIO, SEXO, DATANASC, "
                                 "DATINICONTRACTO, DATULTPROMOCAO, TIPOCONTRACTO, IRCT, APLIC_IRCT, REGDURTRAB, "
                                 "HORASSEMANA, DURTRAB, ORGTMPTRAB, NACIONALIDADE, HABILLITER, SITPROFISSAO, "
                                 "PROFISSAO, CATEGORIA, NIVELQUALIF FROM FUNC"));
    while (q.next()) {
        Employee f;
        f.name = texts.name(q.utf8(2));
        f.regime = texts.plain(q.utf8(3));
        f.niss = texts.plain(q.utf8(4));
        f.male = isMale(q.utf8(5));
        f.birth = dateOf(q, 6);
        f.start = dateOf(q, 7);
        f.promotion = dateOf(q, 8);
        f.contract = texts.code(q.utf8(9));
        f.irct = texts.plain(q.utf8(10));
        f.irctApplication = texts.plain(q.utf8(11));
        f.workRegime = texts.code(q.utf8(12));
        f.weeklyHours = q.doubleValue(13);
        f.duration = texts.code(q.utf8(14));
        f.organisation = texts.code(q.utf8(15));
        // All six codes are tried even after one fails, but only the first failure is recorded. If
        // columns 17 and 19 are unknown, missing is 1, missingCode holds the text of column 17,
        // and the other four codes are still filled.
        for (int i = 0; i < 6; ++i) {
            const int col = 16 + i;
            const auto &table = tables[static_cast<size_t>(i)];
            // A null column is sent straight to the end iterator, so it counts as missing just
            // like an unknown code.
            const auto it = q.isNull(col) ? table.cend() : table.constFind(q.intValue(col));
            if (it != table.cend()) {
                f.codes[static_cast<size_t>(i)] = *it;
            } else if (f.missing < 0) {
                f.missing = i;
                f.missingCode = q.text(col);
            }
        }
        employees.emplace(std::pair{q.intValue(0), q.intValue(1)}, std::move(f));
    }
    return employees;
}

// Only lines in hours are summed, and the key is the same establishment and number pair as in
// readEmployees. An employee without such lines has no entry, which a reader must take as no
// overtime.
WorkerHours readWorkerOvertime(Database &company, const QString &year)
{
    WorkerHours overtime;
    NativeQuery q(company,
                  QStringLiteral("SELECT M.ESTNRO, M.FUNCNRO, SUM(D.QTD) FROM RECIBODET D "
                                 "JOIN RECIBOMAS M ON M.RECNRO = D.RECNRO "
                                 "JOIN SQSSALSTANDARD.TRANS T ON T.CODIGO = D.TRSNRO "
                                 "WHERE M.ANO = ? AND T.AGRUPATRANS = 'EX' AND D.UNIDADE = 'Hrs' "
                                 "GROUP BY M.ESTNRO, M.FUNCNRO"),
                  {year});
    while (q.next())
        overtime[{q.intValue(0), q.intValue(1)}] = q.doubleValue(2);
    return overtime;
}

} // namespace zz::legalmaps::singlereport
