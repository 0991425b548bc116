// Annex A of the single report for a generated company (establishments 11 and 12, 1,000 and
// 10,000 workers with an October receipt of four lines), the work rows already built, on SQLite
// and, when ZZ_PG_HOST names a server, on PostgreSQL. Reported: documents per second, the peak
// memory, and the ratio to the raw floor (RawFloor: the work rows, the employees and the
// overtime sums read, the same bytes built and each copy replaced durably), run and floor
// alternated three times and the medians kept. Goal: within 2x on SQLite, 3x on PostgreSQL, under 200 MB.
#include "BenchSupport.h"
#include "legalmaps/jobs/SingleReportAnnexA.h"
#include "legalmaps/jobs/SingleReportAnnexZero.h"
#include "legalmaps/jobs/SingleReportPublish.h"
#include "platform/Error.h"

#include <QDir>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <unordered_map>

#include <fcntl.h>
#include <unistd.h>

namespace {

using zz::bench::cpuSeconds;
using zz::bench::peakMegabytes;
using zz::bench::resetPeak;

// Together with kYear this is the key of the work rows: the rebuild, the annex and the floor's
// first query all select on the pair, so they must agree. The year is also written out in the
// receipt dates, in the October parameters and in the published name RU_ANEXO_A_2024, which have
// to change with it.
const QString kUser = QStringLiteral("BENCH");
const QString kYear = QStringLiteral("2024");

// The constructor does all the work: the generated rows go in within one transaction, and the work
// tables are rebuilt from them after the commit. A rebuild that is not complete throws, so a
// Company that exists has its work rows for kUser and kYear.
class Company : public zz::bench::InstalledCompany
{
public:
    Company(bool postgres, int employees) : InstalledCompany(postgres, QDate(2024, 10, 31))
    {
        zz::Database &db = *company;
        db.begin();
        zz::bench::Generator g(db);
        g.replace(QStringLiteral("SQSSALSTANDARD.SITEMPR"), QStringLiteral("CODIGO = 1"),
                  QStringLiteral("CODIGO, DESIGNACAO, ACTIVIDADE"), QStringLiteral("(1, 'Activo', 'A')"));
        auto codes = zz::bench::kPersonnelCodes;
        // The sixth code table of floorRun, added to a copy of the shared list. The floor looks
        // the employees' NIVELQUALIF up with at(), which throws if the code has no row.
        codes.push_back({"NIVQUALIF", "QUADPESSOAL", "4"});
        g.officialCodes(codes);
        g.remove(QStringLiteral("EMPRESAQP"));
        g.insert(QStringLiteral("EMPRESAQP"),
                 QStringLiteral("REGISTO, ENTIDADE, NIF, NOME, MORADA, LOCALIDADE, CODPOSTAL, NROPESSOAS, CAE, ANEXO3"),
                 QStringLiteral("(1, 'E000000001', '500000000', 'Empresa Gerada & Filhos, Lda', 'Rua Nova', 'Lisboa', "
                                "'1100148', ?, '62010', '12')"),
                 {employees});
        g.replace(QStringLiteral("SQSSALSTANDARD.CODPOSTAL"), QStringLiteral("CODIGO = '1100-148'"),
                  QStringLiteral("CODIGO, DESIGNACAO"), QStringLiteral("('1100-148', 'Lisboa')"));
        // Transaction 103 alone belongs to group 'EX', which the floor's overtime query selects
        // on. That query also asks for the unit 'Hrs', set on the matching receipt line below.
        g.insert(QStringLiteral("SQSSALSTANDARD.TRANS"),
                 QStringLiteral("CODIGO, DESIGNACAO, DESCRED, TIPO, CALCULO, AGRUPATRANS, COLQUAPES"),
                 QStringLiteral(
                     "(101, 'Vencimento', 'Venc.', 'A', 7, 'VB', 1), "
                     "(103, 'Horas Extra', 'H.Extra', 'A', 16, 'EX', 3), (104, 'Prémio', 'Prémio', 'A', 1, 'PR', 2), "
                     "(106, 'Sub. Alimentação', 'Sub.Alim.', 'A', 5, 'SA', 5)"));
        g.insert(QStringLiteral("PARGER"), QStringLiteral("ANO, REGISTO, ULTMES, VENCBASE, VENCBASELIB, DIASUTEIS10"),
                 QStringLiteral("(?, 1, 10, 101, 101, 23)"), {kYear});
        // Each establishment declares half the workers, which fits the odd and even split below:
        // 10,000 employees give 5,000 each. The entity is padded to nine digits, so 11 becomes
        // E000000011.
        for (int est : {11, 12})
            g.insert(QStringLiteral("ESTABEL"),
                     QStringLiteral("CODIGO, ENTIDADE, NOME, MORADA1, CODPOSTAL, NROPESSOAS, CAE"),
                     QStringLiteral("(?, ?, ?, 'Rua Nova', '1100-148', ?, '62010')"),
                     {est, QStringLiteral("E%1").arg(est, 9, 10, QLatin1Char('0')),
                      QStringLiteral("Estabelecimento %1").arg(est), employees / 2});
        zz::bench::Rows receipt(db, QStringLiteral("RECIBOMAS"),
                                QStringLiteral("RECNRO, DATA, ESTNRO, FUNCNRO, MES, ANO, FECHADO, TIPOFUNC"),
                                QStringLiteral("?, ?, ?, ?, 10, ?, 'S', 'E'"));
        zz::bench::Rows line(db, QStringLiteral("RECIBODET"),
                             QStringLiteral("RECNRO, TRSNRO, ABONO, DESCONTO, QTD, UNIDADE"));
        const QDate date(2024, 10, 31);
        // Odd employee numbers go to 11, even ones to 12. The receipts use the same function, so a
        // receipt and its employee always carry the same establishment, as the floor's lookups
        // need.
        const auto establishment = [](int e) { return e % 2 ? 11 : 12; };
        g.employees({.count = employees,
                     .establishment = establishment,
                     .name = QStringLiteral("Funcionário Gerado Conceição %1"),
                     .columns = QStringLiteral(
                         "HORASSEMANA, SITEMPRESA, CATEGORIA, PROFISSAO, HABILLITER, NACIONALIDADE, "
                         "SITPROFISSAO, NIVELQUALIF, LEI2098, TIPOCONTRACTO, REGDURTRAB, SEXO, BENEFICIARIO, "
                         "DATANASC, DATINICONTRACTO, DATULTPROMOCAO, TIPOFUNC"),
                     .values = QStringLiteral("?, 1, 1, 1, 1, 1, 1, 1, 1, '10', '1', ?, ?, ?, ?, ?, 'E'"),
                     .row =
                         [](int e) {
                             // The values follow from the employee number alone, so each run
                             // generates the same company. Employee 5 starts on 2005-06-01.
                             const QDate start(2000 + e % 24, 1 + e % 12, 1);
                             // These six values fill the six placeholders of the values text
                             // above, in its order: weekly hours, sex, beneficiary number, birth,
                             // start and promotion. Days of birth stop at 28 so that the date
                             // exists in every month. Every fifth employee is promoted two years
                             // after the start; for the others both dates are equal, which the
                             // floor writes as an empty promotion element.
                             return QVariantList{e % 4 ? 40.0 : 37.5,
                                                 e % 3 ? QStringLiteral("F") : QStringLiteral("M"),
                                                 QStringLiteral("1%1").arg(e, 10, 10, QLatin1Char('0')),
                                                 QDate(1960 + e % 40, 1 + e % 12, 1 + e % 28),
                                                 start,
                                                 e % 5 ? start : start.addYears(2)};
                         }},
                    [&](int e) {
                        // The receipt number is the employee number, so there is one receipt per
                        // employee and the lines below join to it by e.
                        receipt.add({e, date, establishment(e), e, kYear});
                        line.add({e, 101, zz::bench::baseSalary(e), 0, 0, QString()});
                        // The added half hour makes the quantity fractional for every employee,
                        // which exercises the rounding of the overtime hours. Employee 4 gets 30.0
                        // for 4.5 hours, and employee 9 gets 0 for 0.5 hours.
                        line.add({e, 103, 7.5 * (e % 9), 0, (e % 9) + 0.5, QStringLiteral("Hrs")});
                        line.add({e, 104, 50.0 + e % 7, 0, 0, QString()});
                        line.add({e, 106, zz::bench::kMealAllowance, 0, 21, QStringLiteral("Dias")});
                    });
        db.commit();
        zz::bench::dumpGenerated(db, QStringLiteral("generated-%1").arg(employees));
        const auto tables = zz::legalmaps::rebuildSingleReportTables(db, kUser, kYear);
        if (!tables.complete())
            throw zz::Error(tables.failure);
        // Sorted as the floor reads the work rows, so dumps of the two databases can be compared
        // line by line.
        zz::bench::dumpRows(db, QStringLiteral("work-rows-%1").arg(employees),
                            QStringLiteral("SELECT * FROM QUADPESSOALDET WHERE UTIL = ? AND ANO = ? "
                                           "ORDER BY ESTABEL, DETAIL"),
                            {kUser, kYear});
    }
};

// The raw floor's own bytes: plain appends into a buffer of the document's size.
class Bytes
{
public:
    explicit Bytes(qsizetype reserve) { m_b.reserve(reserve); }
    void put(const char *s, qsizetype n)
    {
        // The old size is kept as the place to copy to, because resize moves the end. The source
        // must not lie inside m_b, since growing beyond the reserved size can move the buffer.
        const qsizetype at = m_b.size();
        m_b.resize(at + n);
        std::memcpy(m_b.data() + at, s, static_cast<std::size_t>(n));
    }
    void put(QByteArrayView v) { put(v.data(), v.size()); }
    // Escaped for XML text and attributes (the texts here carry no control characters).
    void escaped(QByteArrayView v)
    {
        // Going byte by byte is enough for UTF-8: the bytes of a multi-byte letter are all above
        // 0x7F, so none can match a case and they pass unchanged. Apostrophes are also left as
        // they are.
        for (const char c : v) {
            switch (c) {
            case '&':
                put("&amp;", 5);
                break;
            case '<':
                put("&lt;", 4);
                break;
            case '>':
                put("&gt;", 4);
                break;
            case '"':
                put("&quot;", 6);
                break;
            default:
                put(&c, 1);
            }
        }
    }
    // A reference rather than a copy, so that floorRun can move the finished document out of the
    // buffer.
    QByteArray &bytes() { return m_b; }

private:
    QByteArray m_b;
};

using zz::bench::Cell;

QByteArray textOf(const Cell &c)
{
    // Integer cells become decimal digits, so a code held as a number can be written as element
    // text or compared like one.
    if (c.kind == Cell::Int)
        return QByteArray::number(c.i);
    return c.text;
}

double numberOf(const Cell &c)
{
    return c.kind == Cell::Int ? static_cast<double>(c.i) : c.kind == Cell::Real ? c.d : c.text.toDouble();
}

// "&" as "e", "<" and ">" left out.
QByteArray cleanedCode(const QByteArray &in)
{
    // For example "A&B<C" becomes "AeBC". The ampersand is gone before escaped sees the text, so
    // it never turns into an entity.
    QByteArray out;
    for (const char c : in)
        if (c != '<' && c != '>')
            out += c == '&' ? 'e' : c;
    return out;
}

// The name's accented letters without their accents (UTF-8 pairs C3 xx), ">" left out.
void putName(Bytes &out, const QByteArray &name)
{
    // "Conceição" becomes "Conceicao": C3 A7 gives c and C3 A3 gives a. An ampersand or "<" in the
    // name stays here and is escaped at the end.
    QByteArray plain;
    plain.reserve(name.size());
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char c = name[i];
        // The cast matters where char is signed: there the byte 0xC3 would be negative and never
        // equal the constant. The bound keeps a lead byte at the very end from reading past the
        // name.
        if (static_cast<unsigned char>(c) == 0xC3 && i + 1 < name.size()) {
            char letter = 0;
            switch (static_cast<unsigned char>(name[i + 1])) {
            case 0xA7:
                letter = 'c';
                break;
            case 0x87:
                letter = 'C';
                break;
            case 0xB5:
            case 0xB3:
                letter = 'o';
                break;
            case 0x95:
            case 0x93:
                letter = 'O';
                break;
            case 0xA3:
            case 0xA1:
            case 0xA0:
                letter = 'a';
                break;
            case 0x83:
            case 0x81:
            case 0x80:
                letter = 'A';
                break;
            case 0xA9:
                letter = 'e';
                break;
            case 0x89:
                letter = 'E';
                break;
            case 0xAD:
                letter = 'i';
                break;
            case 0x8D:
                letter = 'I';
                break;
            default:
                break;
            }
            // A mapped pair is consumed whole, the second byte by the extra step. For a pair not
            // listed, such as C3 BC, letter stays 0 and both bytes are copied in turn, so the
            // letter survives unchanged.
            if (letter) {
                plain += letter;
                ++i;
                continue;
            }
        }
        if (c != '>')
            plain += c;
    }
    out.escaped(plain);
}

// A published file replaced as the run must replace it (no old file lost to a failure): the
// bytes written plainly into a temporary file beside it, synced, then renamed over it.
void replaceDurably(const QString &path, const QByteArray &bytes)
{
    const QByteArray target = QFile::encodeName(path);
    // Being in the same directory, the temporary file is on the same file system as the target,
    // which rename needs to replace the old file in one step.
    const QByteArray temp = target + ".new";
    const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    bool ok = fd >= 0;
    // One write may take only part of the bytes, so the loop goes on from where it stopped. A
    // result of zero or less ends it as a failure. Empty content skips the loop and still replaces
    // the target with an empty file.
    for (qsizetype at = 0; ok && at < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.constData() + at, static_cast<std::size_t>(bytes.size() - at));
        ok = n > 0;
        at += ok ? n : 0;
    }
    // The data must be on disk before the rename; otherwise a crash could leave the published name
    // pointing at incomplete content.
    ok = ok && ::fdatasync(fd) == 0;
    // The close stands before the test of ok so that an opened descriptor is closed even after a
    // failed write or sync, and a failing close counts as a failure too.
    ok = fd >= 0 && ::close(fd) == 0 && ok;
    // On a failure before the rename the old target is untouched. The temporary file may remain,
    // and the next call truncates it.
    if (!ok || ::rename(temp.constData(), target.constData()) != 0)
        throw zz::Error(QStringLiteral("the floor's file was not written"));
}

// The raw floor: the reads the annex needs (work rows, employees, overtime sums and the six
// code tables), the same document built from them by plain appends (numbers by to_chars, texts
// cleaned and escaped) between the fixed parts around each establishment's workers, and its two
// copies each written into a temporary file, synced and renamed over the old one (as the run
// must replace them). Answers the document built.
zz::bench::Timing floorRun(zz::Database &db, const std::vector<QByteArray> &around, const QString &path,
                           QByteArray &built)
{
    // Everything inside is timed: the queries, the lookup tables, the building of the document and
    // both durable writes.
    return zz::bench::timed([&] {
        zz::bench::RawFloor f(db);
        // The columns are used by position below: w[2] to w[7] are VALORCOL1 to VALORCOL6, w[8]
        // and w[9] the hours. The order by establishment is required, since a change of
        // establishment is what brings in the next fixed part.
        const auto work = f.rows(QStringLiteral("SELECT ESTABEL, FUNCNRO, VALORCOL1, VALORCOL2, VALORCOL3, VALORCOL4, "
                                                "VALORCOL5, VALORCOL6, HORAS1, HORAS2 FROM QUADPESSOALDET "
                                                "WHERE UTIL = ? AND ANO = ? ORDER BY ESTABEL, DETAIL"),
                                 {kUser, kYear});
        // Also read by position. The last six columns, e[16] to e[21], must stay in the order of
        // the six code tables below.
        const auto func = f.rows(QStringLiteral(
            "SELECT ESTABEL, CODIGO, NOME, LEI2098, BENEFICIARIO, SEXO, DATANASC, DATINICONTRACTO, DATULTPROMOCAO, "
            "TIPOCONTRACTO, IRCT, APLIC_IRCT, REGDURTRAB, HORASSEMANA, DURTRAB, ORGTMPTRAB, NACIONALIDADE, HABILLITER, "
            "SITPROFISSAO, PROFISSAO, CATEGORIA, NIVELQUALIF FROM FUNC"));
        // Only the year is filtered, which is enough while every generated receipt is of October;
        // receipts of other months would be added into the same sum.
        const auto extra = f.rows(QStringLiteral("SELECT M.ESTNRO, M.FUNCNRO, SUM(D.QTD) FROM RECIBODET D "
                                                 "JOIN RECIBOMAS M ON M.RECNRO = D.RECNRO "
                                                 "JOIN SQSSALSTANDARD.TRANS T ON T.CODIGO = D.TRSNRO "
                                                 "WHERE M.ANO = ? AND T.AGRUPATRANS = 'EX' AND D.UNIDADE = 'Hrs' "
                                                 "GROUP BY M.ESTNRO, M.FUNCNRO"),
                                  {kYear});
        std::unordered_map<qint64, QByteArray> codes[6];
        // The index t ties three things together: this table, codes[t] and the employee column
        // e[16 + t]. Entry 3 is PROFISSOES, matched by PROFISSAO in e[19]. The first four tables
        // have their codes cleaned, the last two are taken as they are.
        const char *const tables[6][2] = {{"NACIONAL", "QUAPESSOAL"}, {"HABILITACOES", "SIGLA"},
                                          {"SITPROFISSAO", "SIGLA"},  {"PROFISSOES", "CODPROFISS"},
                                          {"CATEGORIAS", "CATPROF"},  {"NIVQUALIF", "QUADPESSOAL"}};
        for (int t = 0; t < 6; ++t)
            for (const auto &row : f.rows(QStringLiteral("SELECT CODIGO, %1 FROM SQSSALSTANDARD.%2")
                                              .arg(QLatin1String(tables[t][1]), QLatin1String(tables[t][0]))))
                codes[t][row[0].i] = t < 4 ? cleanedCode(textOf(row[1])) : textOf(row[1]);
        // Packs both numbers into one key, the establishment in the upper 32 bits. Employee 6 of
        // establishment 12 gives 12 * 4294967296 + 6 = 51539607558. The employee number must not
        // be negative and must fit in 32 bits, or keys would mix.
        const auto key = [](const Cell &est, const Cell &code) { return est.i << 32 | code.i; };
        // Holds pointers into func, which therefore must stay alive and unchanged until the last
        // worker is written.
        std::unordered_map<qint64, const std::vector<Cell> *> employees;
        for (const auto &row : func)
            employees[key(row[0], row[1])] = &row;
        std::unordered_map<qint64, double> overtime;
        for (const auto &row : extra)
            overtime[key(row[0], row[1])] = numberOf(row[2]);

        // About 2,600 bytes a worker plus 64 KiB, so 10,000 workers reserve 26,065,536 bytes. It
        // is only a reservation that avoids repeated growth; a longer document still fits.
        Bytes out(static_cast<qsizetype>(work.size()) * 2600 + (1 << 16));
        const char *const indent = "\r\n                                "; // 32 spaces
        // Leaves the tag without its ">" so that the caller can end it either as an opening tag or
        // as an empty element. The 34 is the line break's two bytes plus 32 spaces; such literal
        // lengths must change with their texts.
        const auto open = [&](const char *name, const char *tbl) {
            out.put(indent, 34);
            out.put("<", 1);
            out.put(name, static_cast<qsizetype>(std::strlen(name)));
            if (tbl) {
                out.put(" tbl=\"", 6);
                out.put(tbl, static_cast<qsizetype>(std::strlen(tbl)));
                out.put("\"", 1);
            }
        };
        const auto close = [&](const char *name) {
            out.put("</", 2);
            out.put(name, static_cast<qsizetype>(std::strlen(name)));
            out.put(">", 1);
        };
        // Empty content gives a self-closing tag that keeps its table attribute, such as <irct
        // tbl="RU_IRCT"/>.
        const auto element = [&](const char *name, const QByteArray &content, const char *tbl = nullptr) {
            open(name, tbl);
            if (content.isEmpty()) {
                out.put("/>", 2);
                return;
            }
            out.put(">", 1);
            out.escaped(content);
            close(name);
        };
        const auto number = [&](const char *name, double v) {
            char text[40];
            // Whole values below 1e15 are written as integers, so 400.0 gives "400"; others get up
            // to 15 significant digits, so 52.5 gives "52.5". to_chars adds no terminating zero,
            // which is why the length is taken from the end pointer.
            const auto end = std::fabs(v) < 1e15 && v == std::trunc(v)
                                 ? std::to_chars(text, text + sizeof text, static_cast<long long>(v)).ptr
                                 : std::to_chars(text, text + sizeof text, v, std::chars_format::general, 15).ptr;
            open(name, nullptr);
            out.put(">", 1);
            out.put(text, end - text);
            close(name);
        };
        const auto month = [](const QByteArray &date) {
            // "2005-06-01" gives "2005-06". A text shorter than seven characters or a year before
            // 1900 gives nothing, which element then writes as an empty tag.
            return date.size() >= 7 && date.left(4).toInt() >= 1900 ? date.left(7) : QByteArray();
        };
        std::size_t piece = 0;
        qint64 establishment = -1;
        for (const auto &w : work) {
            // The fixed part goes out before an establishment's first worker: around[0] for 11,
            // around[1] for 12. The starting -1 means none yet, so the first change does not
            // advance the index.
            if (w[0].i != establishment) {
                if (establishment >= 0)
                    ++piece;
                out.put(around[piece]);
                establishment = w[0].i;
            }
            const auto found = employees.find(key(w[0], w[1]));
            if (found == employees.end())
                throw zz::Error(QStringLiteral("the floor found no employee"));
            const std::vector<Cell> &e = *found->second;
            out.put("\r\n                            <trabalhador>", 43);
            open("nome", nullptr);
            out.put(">", 1);
            putName(out, textOf(e[2]));
            close("nome");
            element("ident_reg_apli", textOf(e[3]), "RU_REREAP");
            element("niss", textOf(e[4]));
            // Trimmed first, so a value padded with spaces still matches. Anything other than "M"
            // is written as 2.
            element("sexo", textOf(e[5]).trimmed() == "M" ? QByteArray("1") : QByteArray("2"), "RU_SX");
            element("data_nasc", month(textOf(e[6])));
            element("data_entr_emp", month(textOf(e[7])));
            const QByteArray start = textOf(e[7]), promoted = textOf(e[8]);
            // Only the first ten characters, the date without a time, are compared. Employee 5
            // started on 2005-06-01 and was promoted on 2007-06-01, which gives "2007-06"; equal
            // dates give an empty element.
            element("data_ult_prom", promoted.left(10) != start.left(10) ? month(promoted) : QByteArray());
            element("tipo_contr", cleanedCode(textOf(e[9])), "RU_TIPCON");
            // at() throws for a code without a row, so a gap in the code tables stops the floor
            // instead of changing the document.
            const auto code = [&](int t) { return codes[t].at(e[static_cast<std::size_t>(16 + t)].i); };
            element("nacionalidade", code(0), "RU_CODPAIS");
            element("habil_lit", code(1), "RU_HABLIT");
            element("sit_prof", code(2), "RU_SITPROF");
            element("profissao", code(3), "RU_CPP");
            element("irct", textOf(e[10]), "RU_IRCT");
            element("aplic_irct", textOf(e[11]), "RU_APLICIRCT");
            element("cat_prof", code(4), "RU_CATPROF");
            element("rdt", cleanedCode(textOf(e[12])), "RU_RG_DU_TRB");
            // Weekly hours in tenths: 37.5 is written as 375 and 40 as 400.
            number("pnt", numberOf(e[13]) * 10);
            element("dur_temp_trab", cleanedCode(textOf(e[14])), "RU_DU_TMP_TRB");
            element("nivel_qual", code(5), "RU_NVLQLF");
            element("org_temp_trab", cleanedCode(textOf(e[15])), "RU_ORG_TMP_TRB");
            const double pay = numberOf(w[2]);
            for (const char *name : {"rem_devida_Out", "rem_paga_Out"}) {
                // The pay is tested in whole cents: 0.004 rounds to 0 cents and is written as the
                // fixed text "0.0", where number would have given "0.004". The same amount goes
                // into both elements.
                if (std::llround(pay * 100) > 0)
                    number(name, pay);
                else
                    element(name, QByteArray("0.0"));
            }
            // The elements follow the document's order, not that of the columns, so the indexes
            // jump: r_supl_Out, for instance, takes w[4], which is VALORCOL3.
            number("horas_remun_Out", numberOf(w[8]));
            number("sub_ref_Out", numberOf(w[6]));
            number("sub_turn_Out", numberOf(w[7]));
            number("out_sub_Out", numberOf(w[3]));
            number("prest_ir_Out", numberOf(w[5]));
            number("r_supl_Out", numberOf(w[4]));
            number("horas_supl_Out", numberOf(w[9]));
            const auto hours = overtime.find(key(w[0], w[1]));
            // Halves round away from zero, so the 4.5 hours of employee 4 become 5. A worker
            // without an overtime row gets 0.
            number("t_horas_1art227", std::round(hours == overtime.end() ? 0.0 : hours->second));
            number("t_horas_2art227", 0);
            out.put("\r\n                            </trabalhador>", 44);
        }
        out.put(around.back());
        // Moved before the files are written, so the caller can compare the same bytes with the
        // annex afterwards.
        built = std::move(out.bytes());
        for (const char *extension : {".txt", ".XML"})
            replaceDurably(path + QLatin1String(extension), built);
    });
}

// The document's fixed parts around each establishment's workers, for the floor.
std::vector<QByteArray> aroundWorkers(const QByteArray &doc)
{
    const QByteArray open = "<trabalhadores>";
    // The line break and indentation belong to the part that follows the workers, because floorRun
    // ends each worker without a line break.
    const QByteArray close = "\r\n" + QByteArray(24, ' ') + "</trabalhadores>";
    std::vector<QByteArray> parts;
    qsizetype from = 0;
    // Each part runs up to and including an opening tag, and the next starts at the matching
    // close, so the workers between them are dropped. Two establishments give three parts; a
    // document without the tag comes back whole as one.
    for (qsizetype at = doc.indexOf(open); at >= 0; at = doc.indexOf(open, from)) {
        at += open.size();
        parts.push_back(doc.mid(from, at - from));
        from = doc.indexOf(close, at);
    }
    parts.push_back(doc.mid(from));
    return parts;
}

void BM_SingleReportAnnexA(benchmark::State &state, bool postgres)
{
    if (postgres && qEnvironmentVariableIsEmpty("ZZ_PG_HOST")) {
        state.SkipWithError("ZZ_PG_HOST is not set");
        return;
    }
    const int employees = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        Company c(postgres, employees);
        const QString folder = c.folder() + QStringLiteral("/xml");
        QDir().mkpath(folder);
        const zz::legalmaps::SingleReportSettings settings = zz::legalmaps::singleReportSettings();
        // Reset once the company is generated, so the reported peak does not include the memory
        // peak of building it.
        resetPeak();
        state.ResumeTiming();

        QElapsedTimer t;
        t.start();
        const double cpu = cpuSeconds();
        const auto doc = zz::legalmaps::buildAnnexA(*c.company, kUser, kYear, settings);
        // Taken between building and publishing, so cold_build_s covers the document alone while
        // cold_annex_s also includes writing it.
        const double built = t.nsecsElapsed() / 1e9;
        // An empty text means success. A document that is not complete is not published, and its
        // own failure is reported instead.
        const QString problem =
            doc.complete() ? zz::legalmaps::publishSingleReport(folder, QStringLiteral("RU_ANEXO_A_2024"), doc.bytes)
                           : doc.failure;
        const double seconds = t.nsecsElapsed() / 1e9;
        const double cpuUsed = cpuSeconds() - cpu;
        state.PauseTiming();
        // Read before the dumps, the repeated runs and the floor, whose memory would otherwise
        // count as the annex's.
        const double peak = peakMegabytes();
        if (!problem.isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(problem));
            state.SkipWithError("the annex stopped");
            break;
        }
        if (!qEnvironmentVariableIsEmpty("ZZ_BENCH_DUMP")) {
            QFile dump(qEnvironmentVariable("ZZ_BENCH_DUMP")
                       + QStringLiteral("-annex-a-%1.xml").arg(postgres ? "pg" : "sqlite"));
            if (dump.open(QIODevice::WriteOnly | QIODevice::Truncate))
                dump.write(doc.bytes);
            // The cover sheet of the same year, written by the same frame.
            const auto zero = zz::legalmaps::buildAnnexZero(*c.company, kYear, settings);
            QFile zeroDump(qEnvironmentVariable("ZZ_BENCH_DUMP")
                           + QStringLiteral("-annex-zero-%1.xml").arg(postgres ? "pg" : "sqlite"));
            if (zeroDump.open(QIODevice::WriteOnly | QIODevice::Truncate))
                zeroDump.write(zero.complete() ? zero.bytes : zero.failure.toUtf8());
        }
        // The fixed parts come from the annex just built, so the floor only has to produce the
        // workers itself.
        const std::vector<QByteArray> around = aroundWorkers(doc.bytes);
        QByteArray floorBytes;
        // Each later run publishes into a folder of its own, as a first run does.
        int later = 0;
        const zz::bench::Compared times = zz::bench::alternated(
            [&] {
                const QString again = folder + QStringLiteral("/again%1").arg(++later);
                QDir().mkpath(again);
                return zz::bench::timed([&] {
                    const auto d = zz::legalmaps::buildAnnexA(*c.company, kUser, kYear, settings);
                    if (!d.complete()
                        || !zz::legalmaps::publishSingleReport(again, QStringLiteral("RU_ANEXO_A_2024"), d.bytes)
                                .isEmpty())
                        throw zz::Error(QStringLiteral("a later annex stopped"));
                });
            },
            [&] { return floorRun(*c.company, around, folder + QStringLiteral("/floor"), floorBytes); });
        // The floor built every byte of the document itself.
        state.counters["floor_same_bytes"] = floorBytes == doc.bytes ? 1 : 0;
        state.counters["cold_build_s"] = built;
        state.counters["cold_annex_s"] = seconds;
        state.counters["cold_annex_cpu_s"] = cpuUsed;
        // Uses the kept median of the repeated runs; the cold_ counters above describe the first
        // run on the fresh company.
        state.counters["workers/s"] = employees / times.run.seconds;
        state.counters["bytes_MB"] = doc.bytes.size() / 1048576.0;
        zz::bench::reportFloor(state, times.run, times.floor, peak);
        state.ResumeTiming();
    }
}

// One iteration, because each one generates a whole new company and already repeats run and floor
// itself.
BENCHMARK_CAPTURE(BM_SingleReportAnnexA, sqlite, false)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SingleReportAnnexA, postgres, true)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) { return zz::bench::runBenchmarks(argc, argv); }
