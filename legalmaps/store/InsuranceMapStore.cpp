/*
 * Checks the establishment, loads the month's receipts with their lines and the reference tables,
 * and writes the finished map to the user's work tables. Receipts and lines come from two queries
 * sharing one filter and are joined in memory by receipt number. The reference rows are loaded
 * into hashes by code, so later lookups need no further queries. Writing takes rows already
 * computed and turns cents into decimal amounts.
 */
#include "legalmaps/store/InsuranceMapStore.h"

#include "data/BulkSql.h"
#include "data/Database.h"
#include "data/UserWorkRows.h"
#include "platform/Error.h"
#include "platform/Format.h"
#include "platform/Money.h"

#include <QSet>

namespace zz::legalmaps {

namespace {

// These four columns lead both the table keys and the rows written. The values in `selection` in
// replaceInsuranceMapRows follow this order, so a change here must be made there too.
const QStringList kSelectionKey{QStringLiteral("ANO"), QStringLiteral("MES"), QStringLiteral("ESTABEL"),
                                QStringLiteral("APOLICE")};

QString text(const QVariant &v) { return v.toString().trimmed(); }

// Keeps a null code apart from code 0: InsuranceReferences::find returns end() for a null instead
// of looking up 0.
QVariant code(const NativeQuery &q, int col) { return q.isNull(col) ? QVariant() : QVariant(q.intValue(col)); }

} // namespace

// Stops at the first failing check and touches `out` on success alone, so a caller must not read
// it after a message. A null `out` is accepted when just the check is wanted.
QString checkInsuranceEstablishment(Database &company, const QString &typed, InsuranceEstablishment *out)
{
    const QString t = typed.trimmed();
    bool ok = false;
    // Typing " 007 " gives code 7 while `typed` keeps "007"; "12a" fails the conversion and is
    // reported as invalid.
    const int code = t.toInt(&ok);
    if (t.isEmpty() || !ok)
        return QStringLiteral("Estabelecimento Inválido !!!");
    QSqlQuery q = company.query(QStringLiteral("SELECT E.NOME, E.MORADA1, E.CODPOSTAL, E.SEGURADORA, E.COD_SEGURADORA, "
                                               "E.APOLICE, E.NIF, E.BENEFICIARIO FROM ESTABEL E WHERE E.CODIGO = ?"),
                                {code});
    if (!q.next())
        return QStringLiteral("Estabelecimento Inexistente !!!");
    InsuranceEstablishment e;
    e.code = code;
    e.typed = t;
    e.name = q.value(0).toString();
    e.address = q.value(1).toString();
    e.postalCode = q.value(2).toString();
    e.insurer = q.value(3).toString();
    e.insurerCode = text(q.value(4));
    // The cut comes before the trim, so leading spaces in the column count towards the 20
    // characters. A policy of blanks ends up empty and is refused below.
    e.policy = q.value(5).toString().left(20).trimmed();
    e.nif = text(q.value(6));
    e.employerNumber = text(q.value(7));
    if (e.policy.isEmpty())
        return QStringLiteral("Preencha o nº de apólice do estabelecimento");
    if (e.nif.isEmpty())
        return QStringLiteral("Preencha o NIF do estabelecimento");
    // The postal code is optional: without one the establishment still passes and postalName stays
    // empty.
    if (!e.postalCode.isEmpty())
        e.postalName = company
                           .scalar(QStringLiteral("SELECT DESIGNACAO FROM SQSSALSTANDARD.CODPOSTAL WHERE CODIGO = ?"),
                                   {e.postalCode})
                           .toString();
    if (out)
        *out = e;
    return {};
}

namespace {

// Written for a RECIBOMAS aliased M, with three placeholders that receiptsValues fills in the same
// order. In SQL a null TIPOFUNC does not satisfy <> 'L', so such receipts are left out as well.
const QString kReceiptsWhere =
    QStringLiteral("M.ANO = ? AND M.MES = ? AND M.ESTNRO = ? AND M.TIPOFUNC <> 'L' AND M.FECHADO = 'S'");

QVariantList receiptsValues(const InsuranceRequest &rq) { return {rq.year, rq.month, rq.establishment}; }

} // namespace

// The order by date and then employee is the order in which callers get the receipts; the
// establishment is already fixed by the filter. Lines are left empty here.
std::vector<InsuranceReceipt> readInsuranceReceiptHeads(Database &company, const InsuranceRequest &rq)
{
    std::vector<InsuranceReceipt> receipts;
    NativeQuery q(
        company,
        QStringLiteral("SELECT M.RECNRO, M.FUNCNRO FROM RECIBOMAS M WHERE %1 ORDER BY M.DATA, M.ESTNRO, M.FUNCNRO")
            .arg(kReceiptsWhere),
        receiptsValues(rq));
    while (q.next())
        receipts.push_back({q.intValue(0), q.intValue(1), {}});
    return receipts;
}

// InsuranceLineReader reads these columns by position, with the receipt number at 0 and the line's
// fields from 1 to 8, so the two must change together. Ordering by receipt number brings the lines
// of one receipt one after another.
InsuranceLinesQuery insuranceLinesQuery(const InsuranceRequest &rq)
{
    return {QStringLiteral("SELECT D.RECNRO, D.TRSNRO, D.TIPO, D.AGRUPATRANS, D.UNIDADE, D.QTD, D.ABONO, D.DESCONTO, "
                           "D.MAPCXADIAS FROM RECIBODET D JOIN RECIBOMAS M ON M.RECNRO = D.RECNRO WHERE %1 "
                           "ORDER BY D.RECNRO, D.TRSNRO")
                .arg(kReceiptsWhere),
            receiptsValues(rq)};
}

std::vector<InsuranceReceipt> readInsuranceReceipts(Database &company, const InsuranceRequest &rq)
{
    std::vector<InsuranceReceipt> receipts = readInsuranceReceiptHeads(company, rq);
    // Maps a receipt number to its position in the vector. The positions hold because nothing is
    // added to or removed from `receipts` afterwards.
    QHash<int, size_t> indexOf;
    indexOf.reserve(static_cast<qsizetype>(receipts.size()));
    for (size_t i = 0; i < receipts.size(); ++i)
        indexOf.insert(receipts[i].number, i);
    const InsuranceLinesQuery lines = insuranceLinesQuery(rq);
    NativeQuery q(company, lines.sql, lines.values);
    InsuranceLineReader read;
    EntryOfRow<InsuranceReceipt> receiptOf(indexOf, receipts);
    while (q.next()) {
        InsuranceReceipt *receipt = receiptOf(q.intValue(0));
        // The two queries run one after the other, so a line may belong to a receipt that the
        // first did not return; it is passed over. A receipt without lines stays in the result
        // with an empty list.
        if (!receipt)
            continue;
        // Room for eight lines is set aside at a receipt's first line, which spares the early
        // regrowth and allocates nothing for receipts without lines.
        if (receipt->lines.empty())
            receipt->lines.reserve(8);
        receipt->lines.push_back(read(q));
    }
    return receipts;
}

// Employees are limited to the establishment, while the other four tables are read whole. The
// hashes are keyed by CODIGO alone, which suits employees because a single establishment is
// loaded. Each block closes its query before the next one starts.
InsuranceReferences InsuranceReferences::read(Database &company, int establishment)
{
    InsuranceReferences r;
    {
        NativeQuery q(
            company,
            QStringLiteral("SELECT CODIGO, NOME, DATANASC, CATEGORIA, SITEMPRESA, PROFISSAO, HORASSEMANA, "
                           "DIASSEMANA, TIPOFUNC, MAPASEGURO, BENEFICIARIO, CXAPREV FROM FUNC WHERE ESTABEL = ?"),
            {establishment});
        SharedTexts tipoFunc(true), mapaSeguro(true);
        while (q.next()) {
            InsuranceEmployee e;
            e.name = q.text(1);
            e.birth = q.date(2);
            // Category, situation and profession keep their nulls, whereas null hours, days or
            // regime have no separate mark in their plain number fields.
            e.category = code(q, 3);
            e.situation = code(q, 4);
            e.profession = code(q, 5);
            e.weeklyHours = q.doubleValue(6);
            e.weeklyDays = q.intValue(7);
            e.tipoFunc = tipoFunc(q.utf8(8));
            e.mapaSeguro = mapaSeguro(q.utf8(9));
            e.socialSecurity = q.text(10).trimmed();
            e.regime = q.intValue(11);
            r.employees.insert(q.intValue(0), std::move(e));
        }
    }
    {
        QSqlQuery q =
            company.query(QStringLiteral("SELECT CODIGO, DESIGNACAO, ACTIVIDADE FROM SQSSALSTANDARD.SITEMPR"));
        // A null or blank ACTIVIDADE counts as active, since just "N", after trimming, makes the
        // situation inactive.
        while (q.next())
            r.situations.insert(q.value(0).toInt(), {q.value(1).toString(), text(q.value(2)) != QLatin1String("N")});
    }
    {
        QSqlQuery q = company.query(QStringLiteral("SELECT CODIGO, DESIGNACAO FROM SQSSALSTANDARD.CATEGORIAS"));
        while (q.next())
            r.categories.insert(q.value(0).toInt(), q.value(1).toString());
    }
    {
        QSqlQuery q = company.query(QStringLiteral("SELECT CODIGO, CODPROFISS FROM SQSSALSTANDARD.PROFISSOES"));
        while (q.next())
            r.professions.insert(q.value(0).toInt(), text(q.value(1)));
    }
    {
        QSqlQuery q = company.query(
            QStringLiteral("SELECT CODIGO, TIPO, CALCULO, MAPSEGURO, COLMAPSEGURO, NATREM FROM SQSSALSTANDARD.TRANS"));
        // The type and MAPSEGURO are trimmed for comparison, while NATREM is kept as stored.
        while (q.next())
            r.transactions.insert(q.value(0).toInt(), {text(q.value(1)), q.value(2).toInt(), text(q.value(3)),
                                                       q.value(4).toInt(), q.value(5).toString()});
    }
    return r;
}

// The key columns tell what may repeat for a user: SEGUROMAS holds one row per selection, and
// SEGURODET adds DETAIL to number the rows within it. MAPASEGR2 names no columns beyond the user.
void ensureInsuranceTables(Database &company)
{
    ensureUserKey(company, QStringLiteral("SEGUROMAS"), kSelectionKey);
    ensureUserKey(company, QStringLiteral("SEGURODET"), kSelectionKey + QStringList{QStringLiteral("DETAIL")});
    ensureUserKey(company, QStringLiteral("MAPASEGR1"), {QStringLiteral("CODTAXA")});
    ensureUserKey(company, QStringLiteral("MAPASEGR2"), {});
    ensureUserKey(company, QStringLiteral("MAPASEGR3"), {QStringLiteral("CODTAXA")});
}

// Returns the captions in column order, or an empty list when the year has no PARGER row.
QStringList readInsuranceCopies(Database &company, const QString &year)
{
    QStringList copies;
    QSqlQuery q = company.query(QStringLiteral("SELECT TRFBANCVIA1, TRFBANCVIA2, TRFBANCVIA3, TRFBANCVIA4, "
                                               "TRFBANCVIA5, TRFBANCVIA6, TRFBANCVIA7, TRFBANCVIA8 FROM PARGER "
                                               "WHERE ANO = ? AND REGISTO = 1"),
                                {year});
    if (q.next()) {
        for (int i = 0; i < 8; ++i) {
            // The cut to 15 characters comes before the duplicate test, so two captions that
            // differ from the 16th character on count as one. The comparison is exact: "Original"
            // and "Original " both stay.
            const QString caption = q.value(i).toString().left(15);
            if (!caption.trimmed().isEmpty() && !copies.contains(caption))
                copies << caption;
        }
    }
    return copies;
}

// Builds the three row sets in memory and hands them over in one call. The column lists leave out
// the user, which is passed separately, and the values of each row must follow the order of its
// column list.
void replaceInsuranceMapRows(Database &company, const QString &user, const InsuranceRequest &rq, const QString &policy,
                             qint64 totalCents, const std::vector<InsuranceMapRow> &rows, const QStringList &copies)
{
    const QVariantList selection{rq.year, rq.month, rq.establishment, policy};
    // The map's total goes in a single row: 123456 cents are stored as 1234.56.
    WorkRows mas{QStringLiteral("SEGUROMAS"), kSelectionKey + QStringList{QStringLiteral("SEGUROVALOR")}, {}};
    mas.rows.push_back(selection + QVariantList{static_cast<double>(totalCents) / 100.0});
    WorkRows det{QStringLiteral("SEGURODET"),
                 kSelectionKey
                     + QStringList{QStringLiteral("DETAIL"), QStringLiteral("FUNCNRO"), QStringLiteral("FUNCNOME"),
                                   QStringLiteral("FUNCDATANASC"), QStringLiteral("CATEGORIA"),
                                   QStringLiteral("TOTALDIAS"), QStringLiteral("VALORCOL1"),
                                   QStringLiteral("VALORCOL2"), QStringLiteral("OBSERV")},
                 {}};
    // A birth date of 7 May 1980 is written as "1980-05-07 00:00:00", and an invalid date as null.
    det.rows.reserve(rows.size());
    // The birth date as the text SQLite keeps and PostgreSQL reads as the timestamp: a date
    // value would take every row off the engines' bulk path.
    for (const InsuranceMapRow &row : rows)
        det.rows.push_back(selection
                           + QVariantList{row.detail, row.employee, row.name,
                                          row.birth.isValid()
                                              ? QVariant(row.birth.toString(Qt::ISODate) + QStringLiteral(" 00:00:00"))
                                              : QVariant(),
                                          row.category, row.days, static_cast<double>(row.column1Cents) / 100.0,
                                          static_cast<double>(row.column2Cents) / 100.0, row.observation});
    // One row per caption, so an empty `copies` gives no print rows.
    WorkRows impr{QStringLiteral("SEGUROIMPR"), kSelectionKey + QStringList{QStringLiteral("VIA")}, {}};
    for (const QString &caption : copies)
        impr.rows.push_back(selection + QVariantList{caption});
    replaceUserRows(company, user, {mas, det, impr});
}

} // namespace zz::legalmaps
