/*
 * Loads what the yearly personnel tables are built from, stores the result per user, and later
 * reads it back for the official file. For the rebuild, the working days, code tables, employees
 * and October receipts are read into memory, and replaceRows writes the finished rows. For the
 * file, setPaidHoursAndReadRows settles the stored hours and returns the rows, which
 * readFileEmployees then links to employees and to the texts from readCodeTables. Those links are
 * plain pointers into containers the caller owns, so the containers must outlive them and must not
 * grow afterwards. Company, locality and establishment reads depend on nothing else here.
 */
#include "legalmaps/store/PersonnelTablesStore.h"

#include "data/BulkSql.h"
#include "data/Database.h"
#include "data/UserWorkRows.h"
#include "platform/Error.h"
#include "platform/Format.h"
#include "platform/OfficialPaths.h"

#include <QSqlQuery>

#include <array>

namespace zz::legalmaps {

namespace {

const QString kMas = QStringLiteral("QUADPESSOALMAS");
const QString kDet = QStringLiteral("QUADPESSOALDET");
constexpr int kOctober = 10;

// Null stays apart from code 0, so an employee without a situation or category is not taken for
// one whose code is 0.
std::optional<int> optionalInt(const NativeQuery &q, int col)
{
    return q.isNull(col) ? std::nullopt : std::optional<int>(q.intValue(col));
}

// A null gives an invalid QDate without going through the conversion.
QDate dateOf(const QVariant &v) { return v.isNull() ? QDate() : Format::toDateTime(v).date(); }

} // namespace

// The columns listed are what identifies a row beside the user: year and establishment, plus the
// employee number in the detail table. DETAIL is left out because it only numbers the rows.
void ensurePersonnelUserKey(Database &company)
{
    ensureUserKey(company, kMas, {QStringLiteral("ANO"), QStringLiteral("ESTABEL")});
    ensureUserKey(company, kDet, {QStringLiteral("ANO"), QStringLiteral("ESTABEL"), QStringLiteral("FUNCNRO")});
}

// The key comes first, so that the later steps act on the tables as that step leaves them.
void ensurePersonnelTables(Database &company)
{
    ensurePersonnelUserKey(company);
    // The file rewrites the paid hours of every row the rebuild wrote.
    keepUpdateRoom(company, kDet);
    // Two October runs of a large company pass 32,767 receipts: DETAIL is a full integer.
    const QString widen = company.dialect().alterColumnType(kDet, QStringLiteral("DETAIL"), QStringLiteral("int"));
    // An empty statement means the dialect has no such change to make, and the columns are then
    // not even looked at.
    if (!widen.isEmpty()) {
        // The column is altered only while its type still names a small integer, so later calls
        // find it widened and run nothing.
        for (const auto &c : company.dialect().columns(company, kDet)) {
            if (c.name.compare(QStringLiteral("DETAIL"), Qt::CaseInsensitive) == 0
                && c.type.contains(QStringLiteral("small")))
                company.exec(widen);
        }
    }
}

QString personnelTablesFilePath(Database &company, const QString &year)
{
    // A missing parameter row, a null path and a path of blanks all end here as an empty string,
    // so one check covers the three.
    const QString stored =
        company.scalar(QStringLiteral("SELECT PATHQUAPESSOAL FROM PARGER WHERE ANO = ? AND REGISTO = 1"), {year})
            .toString()
            .trimmed();
    if (stored.isEmpty())
        throw Error(QStringLiteral("Caminho do Ficheiro do Quadro de Pessoal não definido nos Parâmetros Gerais"));
    return officialFilePath(stored, QStringLiteral("PATHQUAPESSOAL"));
}

namespace personnel {

// ---------------------------------------------------------------- the rebuild

double readWorkingDays(Database &company, const QString &year)
{
    const QVariant days =
        company.scalar(QStringLiteral("SELECT DIASUTEIS10 FROM PARGER WHERE ANO = ? AND REGISTO = 1"), {year});
    // Only an invalid variant is refused. A null that arrives as a valid QVariant passes and comes
    // back as 0.0, so a caller that divides by the days has to allow for zero.
    if (!days.isValid())
        throw Error(QStringLiteral("Parâmetros Gerais Inexistentes"));
    return days.toDouble();
}

QHash<int, TransCode> readTransactions(Database &company)
{
    // Type and group are trimmed before transCodeOf sees them, so blank padding in the columns
    // cannot affect the result. If a code came twice, insert would keep the later row.
    QHash<int, TransCode> transactions;
    NativeQuery q(company,
                  QStringLiteral("SELECT CODIGO, TIPO, AGRUPATRANS, CALCULO, COLQUAPES FROM SQSSALSTANDARD.TRANS"));
    while (q.next())
        transactions.insert(q.intValue(0),
                            transCodeOf(trimmedText(q.utf8(1)), trimmedText(q.utf8(2)), q.intValue(3), q.intValue(4)));
    return transactions;
}

QHash<int, QString> readActivities(Database &company)
{
    QHash<int, QString> activities;
    NativeQuery q(company, QStringLiteral("SELECT CODIGO, ACTIVIDADE FROM SQSSALSTANDARD.SITEMPR"));
    while (q.next())
        activities.insert(q.intValue(0), firstChar(q.text(1)));
    return activities;
}

QSet<int> readCategories(Database &company)
{
    QSet<int> categories;
    NativeQuery q(company, QStringLiteral("SELECT CODIGO FROM SQSSALSTANDARD.CATEGORIAS"));
    while (q.next())
        categories.insert(q.intValue(0));
    return categories;
}

std::map<Key, Employee> readEmployees(Database &company)
{
    // Unlike insert on the hashes above, emplace keeps the first row when a key comes twice.
    std::map<Key, Employee> employees;
    NativeQuery q(company,
                  QStringLiteral("SELECT ESTABEL, CODIGO, NOME, HORASSEMANA, SITEMPRESA, CATEGORIA FROM FUNC"));
    while (q.next())
        employees.emplace(Key{q.intValue(0), q.intValue(1)},
                          Employee{q.text(2), q.doubleValue(3), optionalInt(q, 4), optionalInt(q, 5)});
    return employees;
}

// Two queries replace one query per receipt. Both use the same condition and values, so the lines
// read belong to the receipts selected. The lines go into one flat vector, and linesOf gives each
// receipt number its slice of it. A receipt without lines has no entry in linesOf, so look it up
// with a check.
October readOctober(Database &company, const QString &year)
{
    October month;
    // October's closed receipts and their lines: one query each.
    const QString where = QStringLiteral("M.ANO = ? AND M.MES = ? AND M.TIPOFUNC <> 'L' AND M.FECHADO = 'S'");
    const QVariantList whereValues{year, kOctober};
    {
        NativeQuery q(company,
                      QStringLiteral("SELECT M.RECNRO, M.ESTNRO, M.FUNCNRO FROM RECIBOMAS M WHERE %1 ORDER BY M.DATA, "
                                     "M.ESTNRO, M.FUNCNRO")
                          .arg(where),
                      whereValues);
        while (q.next())
            month.receipts.push_back({q.intValue(0), q.intValue(1), q.intValue(2)});
    }
    // Every line in receipt order, and where each receipt's lines begin and end.
    std::vector<Line> &lines = month.lines;
    QHash<int, std::pair<std::size_t, std::size_t>> &linesOf = month.linesOf;
    {
        NativeQuery q(
            company,
            QStringLiteral("SELECT D.RECNRO, D.TRSNRO, D.ABONO, D.DESCONTO, D.QTD, D.UNIDADE FROM RECIBODET D "
                           "JOIN RECIBOMAS M ON M.RECNRO = D.RECNRO WHERE %1 ORDER BY D.RECNRO, D.TRSNRO")
                .arg(where),
            whereValues);
        // Eight lines a receipt is only an estimate to save regrowth: 1,000 receipts reserve room
        // for 8,000 lines, and the vector still grows past that if needed.
        lines.reserve(month.receipts.size() * 8);
        linesOf.reserve(static_cast<qsizetype>(month.receipts.size()));
        int recnro = 0;
        // Points into linesOf, where an insertion may move the entries. That is harmless here
        // because the pointer is taken anew at each insertion and used only until the next one.
        std::pair<std::size_t, std::size_t> *range = nullptr;
        QByteArray lastUnit;
        Unit unit = Unit::Other;
        while (q.next()) {
            // The test for a null range opens the first slice even if the first receipt is number
            // 0, the starting value of recnro. The rest relies on ORDER BY D.RECNRO: if a
            // receipt's lines were not together, its slice would be restarted and its earlier
            // lines lost.
            if (!range || q.intValue(0) != recnro) {
                recnro = q.intValue(0);
                // A new slice starts empty at the current end of the vector. With three lines for
                // receipt 7 and then two for receipt 9, the slices become {0, 3} and {3, 5}, the
                // end being one past the last line.
                range = &linesOf[recnro];
                *range = {lines.size(), lines.size()};
            }
            const QByteArrayView unitBytes = q.utf8(5);
            // The unit is worked out again only when its text changes from one line to the next.
            // Null and empty compare equal as bytes, hence the second test. A null on the very
            // first line matches the initial lastUnit and keeps Unit::Other.
            if (unitBytes != lastUnit || unitBytes.isNull() != lastUnit.isNull()) {
                // Copied into an owned array, since unitBytes is only a view of the current row's
                // data.
                lastUnit = unitBytes.isNull() ? QByteArray() : unitBytes.toByteArray();
                unit = unitOf(unitBytes);
            }
            lines.push_back({q.intValue(1), q.doubleValue(2), q.doubleValue(3), q.doubleValue(4), unit});
            range->second = lines.size();
        }
    }
    return month;
}

// Builds both tables in memory and hands them over in a single call. The user is passed beside the
// rows and is not one of the listed columns.
void replaceRows(Database &company, const QString &user, const QString &year, const std::vector<int> &establishments,
                 const std::vector<PersonnelRow> &rows, int columns)
{
    WorkRows mas{kMas, {QStringLiteral("ANO"), QStringLiteral("ESTABEL")}, {}};
    for (int est : establishments)
        mas.rows.push_back({year, est});
    // The cells have no names of their own, so this order must match the order of the arguments to
    // add below.
    WorkRows det{kDet,
                 {QStringLiteral("ANO"), QStringLiteral("ESTABEL"), QStringLiteral("DETAIL"), QStringLiteral("FUNCNRO"),
                  QStringLiteral("FUNCNOME"), QStringLiteral("VALORCOL1"), QStringLiteral("VALORCOL2"),
                  QStringLiteral("VALORCOL3"), QStringLiteral("VALORCOL4"), QStringLiteral("VALORCOL5"),
                  QStringLiteral("VALORCOL6"), QStringLiteral("HORAS1"), QStringLiteral("HORAS2"),
                  QStringLiteral("HORASSEM")},
                 {}};
    // Typed values, no QVariant a cell; with four columns 5 and 6 stay null.
    det.values.reserve(rows.size() * static_cast<std::size_t>(det.columns.size()));
    // Each row appends exactly 14 cells to one flat list, one for each column above; 100 rows make
    // 1,400 cells. Nothing marks where a row ends, so one cell too many or too few would shift all
    // the rows after it. That is why columns 5 and 6 get an empty WorkValue instead of being
    // skipped.
    for (const PersonnelRow &r : rows) {
        const auto add = [&det](auto &&...values) {
            (det.values.emplace_back(std::forward<decltype(values)>(values)), ...);
        };
        add(year, r.establishment, r.detail, r.employee, r.name, r.values[0], r.values[1], r.values[2], r.values[3],
            columns == 6 ? WorkValue(r.values[4]) : WorkValue(), columns == 6 ? WorkValue(r.values[5]) : WorkValue(),
            r.paidHours, r.overtimeHours, r.weeklyHours);
    }
    // Moved into the list: a braced list would copy every value.
    std::vector<WorkRows> tables;
    tables.reserve(2);
    // From here on mas and det are moved from and must not be read again.
    tables.push_back(std::move(mas));
    tables.push_back(std::move(det));
    replaceUserRows(company, user, tables);
}

// ---------------------------------------------------------------- the file

std::vector<FileRow> setPaidHoursAndReadRows(Database &company, const QString &user, const QString &year,
                                             TextPool &texts)
{
    // Paid hours as the file declares them: 160 with base pay, 0 without (in cents, not a float
    // compare). Then the rows, put in the file's order by the caller rather than by the engine.
    std::vector<FileRow> workerRows;
    // Null, negative and sub-cent base pay all give 0 hours: 0.004 gives 0, while 0.005 already
    // gives 160. The user and the year limit the update, so other users' rows and other years keep
    // their hours.
    const QString setPaid = QStringLiteral(
        "UPDATE QUADPESSOALDET SET HORAS1 = CASE WHEN VALORCOL1 IS NULL OR VALORCOL1 < 0.005 THEN 0 ELSE 160 END "
        "WHERE UTIL = ? AND ANO = ?");
    // Shared by the RETURNING clause and the SELECT, so both branches deliver the columns at the
    // positions readRows expects. Adding a column in the middle means renumbering the reads below.
    const QString columns = QStringLiteral(
        "ESTABEL, DETAIL, FUNCNRO, FUNCNOME, VALORCOL1, VALORCOL2, VALORCOL3, VALORCOL4, HORAS1, HORAS2, HORASSEM");
    auto readRows = [&workerRows, &texts](NativeQuery &q) {
        while (q.next()) {
            FileRow &w = workerRows.emplace_back();
            w.establishment = q.intValue(0);
            w.detail = q.intValue(1);
            w.employee = q.intValue(2);
            w.name = texts.keep(q.text(3));
            for (int c = 0; c < 4; ++c)
                w.values[static_cast<size_t>(c)] = q.doubleValue(4 + c);
            w.paid = q.doubleValue(8);
            w.overtime = q.doubleValue(9);
            w.weekly = q.doubleValue(10);
        }
    };
    Transaction tx(company);
    // Both branches return the same rows, in no promised order. They differ in when the rows are
    // read relative to the commit.
    if (company.dialect().updateReturningIsCheap()) {
        // The updated rows come back from the update itself: one pass over them.
        NativeQuery q(company, setPaid + QStringLiteral(" RETURNING ") + columns, {user, year});
        // The rows are the output of the update itself, so they are all fetched before the commit.
        readRows(q);
        tx.commit();
    } else {
        // The update is committed first, and the separate SELECT then sees the new hours.
        company.exec(setPaid, {user, year});
        tx.commit();
        NativeQuery q(company, QStringLiteral("SELECT %1 FROM QUADPESSOALDET WHERE UTIL = ? AND ANO = ?").arg(columns),
                      {user, year});
        readRows(q);
    }
    return workerRows;
}

std::optional<QVariantList> readCompanyValues(Database &company)
{
    QSqlQuery q = company.query(QStringLiteral(
        "SELECT NIF, NOME, MORADA, LOCALIDADE, CODPOSTAL, CODPOSTALDESCRI, TELEFONE, FAX, EMAIL, ANEXO1, ANEXO2A, "
        "ANEXI2B, ANEXO2C, CAE, ANEXO3, CONSTITUICAO, NROPESSOAS, CAPITALSOCIAL, PRCPRIVADONAC, PRCESTRANGEIRO, "
        "PRCPUBLICO, VOLUMENEGOCIOS FROM EMPRESAQP WHERE REGISTO = 1"));
    // No row with REGISTO 1 is reported as nullopt, which the caller can tell from a record whose
    // fields are all null.
    if (!q.next())
        return std::nullopt;
    QVariantList values;
    // Must equal the number of columns selected, 22, because the caller finds each value by its
    // position. Values stay as QVariant, so a null is still visible as one.
    for (int i = 0; i < 22; ++i)
        values << q.value(i);
    return values;
}

QHash<QString, QString> readLocalities(Database &company)
{
    // The keys are trimmed, so a code has to be trimmed as well before it is looked up.
    QHash<QString, QString> localities;
    QSqlQuery q = company.query(QStringLiteral("SELECT CODIGO, DESIGNACAO FROM SQSSALSTANDARD.CODPOSTAL"));
    while (q.next())
        localities.insert(q.value(0).toString().trimmed(), q.value(1).toString().trimmed());
    return localities;
}

std::vector<EstablishmentData> readEstablishments(Database &company)
{
    std::vector<EstablishmentData> ests;
    QSqlQuery q = company.query(
        QStringLiteral("SELECT CODIGO, NOME, MORADA1, MORADA2, CODPOSTAL, TELCODZONA, TELEFONE1, FAX, EMAIL, ANEXO1, "
                       "BENEFICIARIO, "
                       "CAE, NROPESSOAS, IREGTRABNRO, CODCRSS, DATAIRT, DATAINICIOIRT FROM ESTABEL ORDER BY CODIGO"));
    while (q.next()) {
        // Text columns are trimmed, and a null becomes an empty string.
        auto s = [&q](int i) { return q.value(i).toString().trimmed(); };
        EstablishmentData e;
        e.code = q.value(0).toInt();
        // Taken before the push, so the positions run from 0 in code order and equal the index in
        // the returned vector.
        e.position = static_cast<int>(ests.size());
        e.name = s(1);
        e.morada1 = s(2);
        e.morada2 = s(3);
        e.postal = s(4);
        e.zone = s(5);
        e.phone = s(6);
        e.fax = s(7);
        e.email = s(8);
        e.anexo1 = s(9);
        e.beneficiario = s(10);
        e.cae = s(11);
        // These three keep the QVariant, so a null can still be told from 0.
        e.people = q.value(12);
        e.agreement = q.value(13);
        e.crss = q.value(14);
        e.agreementDate = dateOf(q.value(15));
        e.agreementStart = dateOf(q.value(16));
        ests.push_back(std::move(e));
    }
    return ests;
}

CodeTables readCodeTables(Database &company)
{
    // A code whose text is null or blank still gets an entry, with an empty string. In
    // readFileEmployees it therefore counts as found, and only a code absent from the table is a
    // problem.
    auto codes = [&company](const QString &sql) {
        QHash<int, QString> map;
        QSqlQuery q = company.query(sql);
        while (q.next())
            map.insert(q.value(0).toInt(), q.value(1).toString().trimmed());
        return map;
    };
    CodeTables t;
    t.catprof = codes(QStringLiteral("SELECT CODIGO, CATPROF FROM SQSSALSTANDARD.CATEGORIAS"));
    t.profession = codes(QStringLiteral("SELECT CODIGO, CODPROFISS FROM SQSSALSTANDARD.PROFISSOES"));
    t.qualification = codes(QStringLiteral("SELECT CODIGO, SIGLA FROM SQSSALSTANDARD.HABILITACOES"));
    t.nationality = codes(QStringLiteral("SELECT CODIGO, QUAPESSOAL FROM SQSSALSTANDARD.NACIONAL"));
    t.situation = codes(QStringLiteral("SELECT CODIGO, SIGLA FROM SQSSALSTANDARD.SITPROFISSAO"));
    return t;
}

// Indexes the rows by employee, then walks FUNC once and picks out the employees that have rows.
// The employees vector is expected to come in empty, because its reserve counts only these rows. A
// row whose employee is not in FUNC keeps its found pointer untouched.
void readFileEmployees(Database &company, std::vector<FileRow> &workerRows, const CodeTables &tables, TextPool &texts,
                       std::vector<FileEmployee> &employees, QStringList &codeProblems)
{
    // Returns a pointer to the table's own string, not a copy, so the tables must live unchanged
    // as long as the employees do. A null column and an unknown code both give nullptr.
    auto find = [](const QHash<int, QString> &table, const NativeQuery &q, int col) -> const QString * {
        if (q.isNull(col))
            return nullptr;
        const auto it = table.constFind(q.intValue(col));
        return it == table.cend() ? nullptr : &it.value();
    };
    auto codeOf = [](const NativeQuery &q, int col) { return q.isNull(col) ? QString() : q.text(col).trimmed(); };
    auto keep = [&texts](QStringView v) { return texts.keep(v); };

    // A multi-hash, because several rows may carry the same establishment and employee; all of
    // them must get the pointer.
    QMultiHash<qint64, FileRow *> byKey;
    byKey.reserve(static_cast<qsizetype>(workerRows.size()));
    // Reserved before it is filled: rows point into it.
    employees.reserve(workerRows.size());
    // The establishment fills the upper 32 bits and the employee the lower: 2 and 5 give
    // 8589934597. The cast to quint32 keeps a negative number from spreading its sign bits over
    // the establishment.
    for (FileRow &w : workerRows)
        byKey.insert((qint64(w.establishment) << 32) | quint32(w.employee), &w);
    NativeQuery q(company, QStringLiteral("SELECT ESTABEL, CODIGO, DATANASC, DATADMISSAO, DATULTPROMOCAO, CATEGORIA, "
                                          "PROFISSAO, HABILLITER, NACIONALIDADE, LEI2098, SITPROFISSAO, TIPOCONTRACTO, "
                                          "REGDURTRAB, SEXO, BENEFICIARIO FROM FUNC"));
    // Follows the order of the SELECT above; the two must change together.
    enum Col {
        cEst,
        cCode,
        cBirth,
        cAdmission,
        cPromotion,
        cCategory,
        cProfession,
        cQualification,
        cNationality,
        cLaw,
        cSituation,
        cContract,
        cRegime,
        cSex,
        cBeneficiario
    };
    struct CodeCheck
    {
        const QHash<int, QString> *table;
        int col;
        const char *message;
    };
    // The position in this list is also the index in the employee's codes, so reordering it
    // changes both which problem is reported first and where each text is stored.
    const std::array<CodeCheck, 5> checks = {{
        {&tables.catprof, cCategory, "Categoria Profissional Inválida : %1"},
        {&tables.profession, cProfession, "Profissão Inválida : %1"},
        {&tables.qualification, cQualification, "Habilitação Literária Inválida : %1"},
        {&tables.nationality, cNationality, "Nacionalidade Inválida : %1"},
        {&tables.situation, cSituation, "Situação na Profissão Inválida : %1"},
    }};
    while (q.next()) {
        if (q.isNull(cEst) || q.isNull(cCode))
            continue;
        const qint64 key = (qint64(q.intValue(cEst)) << 32) | quint32(q.intValue(cCode));
        auto it = byKey.constFind(key);
        // Employees without a row are dropped before any other column is read.
        if (it == byKey.cend())
            continue;
        FileEmployee &w = employees.emplace_back();
        // Entries with equal keys lie next to each other in a QMultiHash, so the walk can stop at
        // the first different key.
        for (; it != byKey.cend() && it.key() == key; ++it)
            (*it)->found = &w;
        w.birth = q.date(cBirth);
        w.admission = q.date(cAdmission);
        w.promotion = q.date(cPromotion);
        // The codes in the order they are checked: the first one missing is the row's problem.
        for (size_t i = 0; i < checks.size(); ++i) {
            const CodeCheck &c = checks[i];
            w.codes[i] = find(*c.table, q, c.col);
            if (!w.codes[i]) {
                // The size before the append is the index the new message will have. If the
                // profession is unknown, codes[0] is set, the problem points at the profession's
                // message, and the three later codes are not looked up.
                w.codeProblem = codeProblems.size();
                codeProblems << QString::fromUtf8(c.message).arg(codeOf(q, c.col));
                break;
            }
        }
        w.law = keep(codeOf(q, cLaw));
        w.contract = keep(q.text(cContract).trimmed());
        w.regime = keep(q.text(cRegime).trimmed());
        // Anything other than M in either case, a null included, counts as not male.
        w.male = q.text(cSex).trimmed().toUpper() == QLatin1String("M");
        w.beneficiario = keep(q.text(cBeneficiario).trimmed());
    }
}

} // namespace personnel
} // namespace zz::legalmaps
