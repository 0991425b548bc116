/*
 * Supplies the transaction-family run with its input and keeps and rereads its results. The
 * lookups come first as hashes held in memory, then the receipt lines are streamed one at a time
 * to a callback, which can end the reading early. The results go into tables keyed by UTIL, and
 * each write replaces what that user had there. The list and the two exports read the same
 * FUNCCALC and FUNCCALCDET rows back, so they show what was last written for the user and need the
 * run to have been written first.
 */
#include "reports/store/FamilyReportStore.h"

#include "data/BulkSql.h"
#include "data/Database.h"
#include "data/UserWorkRows.h"
#include "platform/Money.h"
#include "reports/core/ReceiptSelectionRules.h"

namespace zz::reports {

namespace {

const QString kCalc = QStringLiteral("FUNCCALC");
const QString kCalcDet = QStringLiteral("FUNCCALCDET");
const QString kMovim = QStringLiteral("WORKRECMOVIM");
const QString kProgram = QStringLiteral("SALP069");

// Turns the column's bytes into one of three static strings, so no QString is built per row and
// the address stays good after the query has moved on. The match is exact: "Hrs" gives hrs, while
// "HRS", a null or any other unit gives the empty string.
const QString &unitText(QByteArrayView u)
{
    static const QString hrs = QStringLiteral("Hrs"), dias = QStringLiteral("Dias"), none;
    if (u == "Hrs")
        return hrs;
    if (u == "Dias")
        return dias;
    return none;
}

} // namespace

void clearFamilyRows(Database &db, const QString &user)
{
    // Each table comes with empty lists, so nothing is inserted after the user's old rows go.
    replaceUserRows(db, user, {{kCalc, {}, {}}, {kCalcDet, {}, {}}, {kMovim, {}, {}}});
}

FamilyInput readFamilyLookups(Database &db, const FamilyRun &run)
{
    using Employee = FamilyInput::Employee;
    using Trans = FamilyInput::Trans;
    FamilyInput in;
    QHash<quint64, Employee> &employees = in.employees;
    {
        // Establishment and number make up the key together, since CODIGO is only looked up within
        // its ESTABEL. There is no filter on the run, so an employee of any establishment can be
        // found when a line names one.
        NativeQuery q(db, QStringLiteral("SELECT ESTABEL, CODIGO, NOME, HORASSEMANA, DIASSEMANA FROM FUNC"));
        while (q.next())
            employees.insert(employeeKey(q.intValue(0), q.intValue(1)),
                             Employee{q.text(2), q.doubleValue(3), q.intValue(4)});
    }
    QHash<int, Trans> &transactions = in.transactions;
    {
        NativeQuery q(db, QStringLiteral("SELECT CODIGO, TIPO, AGRUPATRANS, CALCULO FROM SQSSALSTANDARD.TRANS"));
        while (q.next()) {
            // The index is worked out here once per transaction, so that handling a receipt line
            // needs no search by family name.
            Trans t{q.text(1), q.text(2), q.intValue(3), -1};
            t.familyIndex = familyIndex(t.family);
            transactions.insert(q.intValue(0), t);
        }
    }
    const QVariantList range{run.year, run.firstMonth, run.lastMonth};
    // Counts receipts, not lines, under the same year, month and FECHADO tests as readFamilyLines.
    // A receipt without lines, or with nothing but code 24 lines, is counted here yet never
    // reaches the callback there.
    in.receipts = db.scalar(QStringLiteral("SELECT COUNT(*) FROM RECIBOMAS M WHERE M.ANO = ? AND M.MES >= ? "
                                           "AND M.MES <= ? AND M.FECHADO = 'S'"),
                            range)
                      .toInt();
    return in;
}

void readFamilyLines(Database &db, const FamilyRun &run, const std::function<bool(const FamilyLine &)> &each)
{
    const QVariantList range{run.year, run.firstMonth, run.lastMonth};
    // COALESCE keeps the lines whose CALCULO is null, as a bare null <> 24 is not true in SQL and
    // would drop them. RECNRO in the order keeps the lines of one receipt together even when an
    // employee has two receipts on the same date.
    NativeQuery q(db,
                  QStringLiteral("SELECT M.RECNRO, M.ESTNRO, M.FUNCNRO, M.DIASUTEIS, D.TRSNRO, D.ABONO, D.DESCONTO, "
                                 "D.QTD, D.UNIDADE FROM RECIBOMAS M JOIN RECIBODET D ON D.RECNRO = M.RECNRO "
                                 "WHERE M.ANO = ? AND M.MES >= ? AND M.MES <= ? AND M.FECHADO = 'S' "
                                 "AND COALESCE(D.CALCULO, 0) <> 24 "
                                 "ORDER BY M.DATA, M.ESTNRO, M.FUNCNRO, M.RECNRO, D.TRSNRO"),
                  range);
    // One object serves all the rows and is overwritten by each, so a callback that wants a line
    // later must copy it. The unit pointer may be kept, as it points at a static string.
    FamilyLine line;
    while (q.next()) {
        line.recnro = q.intValue(0);
        line.estabel = q.intValue(1);
        line.codigo = q.intValue(2);
        line.diasUteis = q.intValue(3);
        line.trsnro = q.intValue(4);
        line.abono = q.doubleValue(5);
        line.desconto = q.doubleValue(6);
        line.qtd = q.doubleValue(7);
        line.unit = &unitText(q.utf8(8));
        if (!each(line))
            return;
    }
}

void writeFamilyRows(Database &db, const QString &user, const std::vector<WorkRows> &tables)
{
    replaceUserRows(db, user, tables);
}

void writeFamilySaldos(Database &db, const QString &user, const FamilyTotals &totals)
{
    // The position gives SEQUENCIA: Venc.Base is stored as 1 and Outros as 9. Moving an entry
    // renumbers the rows after it.
    static const std::array<std::pair<const char *, Family>, 9> rows{{{"Venc.Base", Family::VB},
                                                                      {"Flt.Injus", Family::FI},
                                                                      {"Flt.Just", Family::FJ},
                                                                      {"Extras", Family::EX},
                                                                      {"Subs.Alim", Family::SA},
                                                                      {"Subs.Féri", Family::SF},
                                                                      {"Súbs.Nata", Family::SN},
                                                                      {"Complem.", Family::CP},
                                                                      {"Outros", Family::OU}}};
    // The lock is taken before the delete, and one transaction covers the delete and the inserts,
    // so the old rows are not given up until the new ones are all in place.
    Transaction t(db);
    lockUserRows(db, user);
    // Narrowed by PROGRAMA as well as user: SALDOS rows the user has under other programs stay.
    db.exec(QStringLiteral("DELETE FROM SALDOS WHERE UTIL = ? AND PROGRAMA = ?"), {user, kProgram});
    QSqlQuery insert = db.prepare(
        QStringLiteral("INSERT INTO SALDOS (UTIL, PROGRAMA, SEQUENCIA, LEGENDA, VALOR) VALUES (?, ?, ?, ?, ?)"));
    int seq = 0;
    for (const auto &[legenda, fam] : rows)
        db.run(insert, {user, kProgram, ++seq, QString::fromUtf8(legenda), Money::round(totals.chartValue(fam), 2)});
    t.commit();
}

QString familyListSql(bool byName)
{
    // Establishment and number settle the order of employees with the same name. In the second
    // form UTIL is constant because of the WHERE, so the rows really follow ESTABEL and CODIGO.
    return byName ? QStringLiteral("SELECT * FROM FUNCCALC WHERE UTIL = :WUtil ORDER BY NOME, ESTABEL, CODIGO")
                  : QStringLiteral("SELECT * FROM FUNCCALC WHERE UTIL = :WUtil ORDER BY UTIL, ESTABEL, CODIGO");
}

// Gives one row per FUNCCALC employee and turns up to six FUNCCALCDET rows into columns beside it,
// by joining that table once for each family in `extra`. The column list built afterwards uses the
// same names as the SELECT.
FamilyExport familyExport(Database &db, const QString &user)
{
    using K = spreadsheet::ExportColumn::Kind;
    // The families without a FUNCCALC column, under the names the export gives them.
    const std::array<std::pair<const char *, Family>, 6> extra{{{"FG", Family::FG},
                                                                {"PR", Family::PR},
                                                                {"HN", Family::HN},
                                                                {"CM", Family::CM},
                                                                {"RT", Family::RT},
                                                                {"IHT", Family::IH}}};
    QString select =
        QStringLiteral("SELECT C.ESTABEL, C.CODIGO, C.NOME, C.VALOR_VB, C.VALOR_FI, C.HORAS_FI, C.VALOR_FJ, "
                       "C.HORAS_FJ, C.VALOR_EX, C.HORAS_EX, C.VALOR_SA, C.VALOR_SN, C.VALOR_SF, C.VALOR_CP, "
                       "C.VALOR_OU");
    QString joins;
    QVariantList values;
    int n = 0;
    for (const auto &[name, fam] : extra) {
        // The aliases run from F1 to F6: FG is read through F1 as VALOR_FG and HORAS_FG, and IHT
        // through F6 as VALOR_IHT and HORAS_IHT. COALESCE gives 0 where the employee has no row
        // for the family.
        const QString a = QStringLiteral("F%1").arg(++n);
        select += QStringLiteral(", COALESCE(%1.VALOR, 0) AS VALOR_%2, COALESCE(%1.QTD_HORAS, 0) AS HORAS_%2")
                      .arg(a, QLatin1String(name));
        // The family test belongs in the ON clause. In the WHERE it would remove every employee
        // who lacks a row for one of the six families.
        joins += QStringLiteral(" LEFT JOIN FUNCCALCDET %1 ON %1.UTIL = C.UTIL AND %1.ESTABEL = C.ESTABEL "
                                "AND %1.CODIGO = C.CODIGO AND %1.FAMILIA = ?")
                     .arg(a);
        values << QString::fromUtf8(familyInfo(fam).name);
    }
    // Placeholders are filled in the order they stand in the text: the six FAMILIA values of the
    // joins come first, so the user of the WHERE must be added last.
    values << user;
    FamilyExport e;
    e.header = QStringLiteral("Funcionários p/ Família de Transacções");
    e.rows = std::make_unique<report::SqlRowSource>(
        db.query(select + QStringLiteral(" FROM FUNCCALC C") + joins
                     + QStringLiteral(" WHERE C.UTIL = ? ORDER BY C.ESTABEL, C.CODIGO"),
                 values));
    const QStringList fields{QStringLiteral("ESTABEL"),  QStringLiteral("CODIGO"),   QStringLiteral("NOME"),
                             QStringLiteral("VALOR_VB"), QStringLiteral("VALOR_FI"), QStringLiteral("HORAS_FI"),
                             QStringLiteral("VALOR_FJ"), QStringLiteral("HORAS_FJ"), QStringLiteral("VALOR_EX"),
                             QStringLiteral("HORAS_EX"), QStringLiteral("VALOR_SA"), QStringLiteral("VALOR_SN"),
                             QStringLiteral("VALOR_SF"), QStringLiteral("VALOR_CP"), QStringLiteral("VALOR_OU")};
    for (const QString &f : fields) {
        QString title = f;
        if (f == QLatin1String("VALOR_VB"))
            title = QStringLiteral("VENC.BASE");
        else if (f == QLatin1String("VALOR_FI"))
            title = QStringLiteral("FALTAS INJ.");
        // ESTABEL and CODIGO match no prefix and fall through to Number.
        const K kind = f == QLatin1String("NOME")              ? K::Text
                       : f.startsWith(QLatin1String("VALOR_")) ? K::Money
                       : f.startsWith(QLatin1String("HORAS_")) ? K::Number
                                                               : K::Number;
        e.columns << spreadsheet::ExportColumn{f, title, kind};
    }
    // Walks the same array that built the SELECT, so a family added to it appears in both the
    // query and the columns.
    for (const auto &[name, fam] : extra) {
        (void)fam;
        e.columns << spreadsheet::ExportColumn{QStringLiteral("VALOR_") + QLatin1String(name),
                                               QStringLiteral("VALOR_") + QLatin1String(name), K::Money};
        e.columns << spreadsheet::ExportColumn{QStringLiteral("HORAS_") + QLatin1String(name),
                                               QStringLiteral("HORAS_") + QLatin1String(name), K::Number};
    }
    return e;
}

FamilyExport overtimeExport(Database &db, const QString &user)
{
    using K = spreadsheet::ExportColumn::Kind;
    FamilyExport e;
    e.header = QStringLiteral("Horas Extra");
    // The filter goes by hours alone: an employee with a VALOR_EX but zero or null HORAS_EX is
    // left out, and one with negative hours is listed.
    e.rows = std::make_unique<report::SqlRowSource>(
        db.query(QStringLiteral("SELECT ESTABEL, CODIGO, NOME, HORAS_EX, VALOR_EX FROM FUNCCALC "
                                "WHERE UTIL = ? AND HORAS_EX <> 0 ORDER BY ESTABEL, CODIGO"),
                 {user}));
    e.columns = {{QStringLiteral("ESTABEL"), QStringLiteral("Estabelecimento"), K::Number},
                 {QStringLiteral("CODIGO"), QStringLiteral("Funcionário"), K::Number},
                 {QStringLiteral("NOME"), QStringLiteral("Nome"), K::Text},
                 {QStringLiteral("HORAS_EX"), QStringLiteral("Total_HorasExtra"), K::Number},
                 {QStringLiteral("VALOR_EX"), QStringLiteral("Valor_HorasExtra"), K::Money}};
    return e;
}

} // namespace zz::reports
