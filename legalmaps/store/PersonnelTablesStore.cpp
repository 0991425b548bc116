#include "legalmaps/store/PersonnelTablesStore.h"

#include "data/BulkSql.h"
#include "data/Database.h"
#include "data/UserWorkRows.h"
#include "platform/Error.h"
#include "platform/FixedWidthFile.h"
#include "platform/Format.h"
#include "platform/Money.h"
#include "platform/OfficialPaths.h"
#include "platform/Paths.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

namespace zz::legalmaps {

namespace {

const QString kMas = QStringLiteral("QUADPESSOALMAS");
const QString kDet = QStringLiteral("QUADPESSOALDET");
constexpr int kOctober = 10;

struct TransCode
{
    bool earning = false;   // type "A"
    bool deduction = false; // type "D"
    bool exempt = false;    // type "E": counted in no column
    bool overtime = false;  // family "EX"
    bool absence = false;   // family "FJ" or "FI"
    bool basePay = false;   // family "VB"
    int calculation = 0;
    int column = 0;
};

struct Employee
{
    QString name;
    double weeklyHours = 0;
    std::optional<int> situation;
    std::optional<int> category;
};

enum class Unit : quint8 { Other, Hours, Days };

struct Line
{
    int trans = 0;
    double abono = 0;
    double desconto = 0;
    double qtd = 0;
    Unit unit = Unit::Other;
};

struct Receipt
{
    int recnro = 0;
    int establishment = 0;
    int employee = 0;
};

// One row being summed: amounts in cents and hours whole, so that no float drifts.
struct Sum
{
    int detail = 0;
    QString name;
    double weeklyHours = 0;
    std::array<qint64, 6> cents{};
    qint64 paid = 0;
    qint64 overtime = 0;
};

using Key = std::pair<int, int>; // (ESTABEL, FUNCNRO)

QString firstChar(const QString &v) { return v.trimmed().left(1).toUpper(); }

// A stored text trimmed, read as bytes: ASCII (codes, units) trimmed as they stand, anything
// else through QString so that every kind of blank is trimmed alike.
QString trimmedText(QByteArrayView bytes)
{
    for (const char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80)
            return QString::fromUtf8(bytes).trimmed();
    return QString::fromLatin1(bytes.trimmed());
}

Unit unitOf(QByteArrayView bytes)
{
    const QString unit = trimmedText(bytes);
    return unit == QLatin1String("Hrs") ? Unit::Hours : unit == QLatin1String("Dias") ? Unit::Days : Unit::Other;
}

std::optional<int> optionalInt(const NativeQuery &q, int col)
{
    return q.isNull(col) ? std::nullopt : std::optional<int>(q.intValue(col));
}

} // namespace

namespace {

// The user key alone: what the file needs of an older database.
void ensurePersonnelUserKey(Database &company)
{
    ensureUserKey(company, kMas, {QStringLiteral("ANO"), QStringLiteral("ESTABEL")});
    ensureUserKey(company, kDet, {QStringLiteral("ANO"), QStringLiteral("ESTABEL"), QStringLiteral("FUNCNRO")});
}

} // namespace

void ensurePersonnelTables(Database &company)
{
    ensurePersonnelUserKey(company);
    // The file rewrites the paid hours of every row the rebuild wrote.
    keepUpdateRoom(company, kDet);
    // Two October runs of a large company pass 32,767 receipts: DETAIL is a full integer.
    const QString widen = company.dialect().alterColumnType(kDet, QStringLiteral("DETAIL"), QStringLiteral("int"));
    if (!widen.isEmpty()) {
        for (const auto &c : company.dialect().columns(company, kDet)) {
            if (c.name.compare(QStringLiteral("DETAIL"), Qt::CaseInsensitive) == 0
                && c.type.contains(QStringLiteral("small")))
                company.exec(widen);
        }
    }
}

PersonnelTables rebuildPersonnelTables(Database &company, const PersonnelRequest &rq, const PersonnelProgress &progress)
{
    ensurePersonnelTables(company);
    PersonnelTables out;
    const int columns = rq.columns >= 6 ? 6 : 4;

    const QVariant days =
        company.scalar(QStringLiteral("SELECT DIASUTEIS10 FROM PARGER WHERE ANO = ? AND REGISTO = 1"), {rq.year});
    if (!days.isValid())
        throw Error(QStringLiteral("Parâmetros Gerais Inexistentes"));
    const double workingDays = days.toDouble();

    QHash<int, TransCode> transactions;
    {
        NativeQuery q(company,
                      QStringLiteral("SELECT CODIGO, TIPO, AGRUPATRANS, CALCULO, COLQUAPES FROM SQSSALSTANDARD.TRANS"));
        while (q.next()) {
            const QString type = trimmedText(q.utf8(1));
            const QString family = trimmedText(q.utf8(2));
            TransCode t;
            t.earning = type == QLatin1String("A");
            t.deduction = type == QLatin1String("D");
            t.exempt = type == QLatin1String("E");
            t.overtime = family == QLatin1String("EX");
            t.absence = family == QLatin1String("FJ") || family == QLatin1String("FI");
            t.basePay = family == QLatin1String("VB");
            t.calculation = q.intValue(3);
            t.column = q.intValue(4);
            transactions.insert(q.intValue(0), t);
        }
    }
    QHash<int, QString> activities;
    {
        NativeQuery q(company, QStringLiteral("SELECT CODIGO, ACTIVIDADE FROM SQSSALSTANDARD.SITEMPR"));
        while (q.next())
            activities.insert(q.intValue(0), firstChar(q.text(1)));
    }
    QSet<int> categories;
    {
        NativeQuery q(company, QStringLiteral("SELECT CODIGO FROM SQSSALSTANDARD.CATEGORIAS"));
        while (q.next())
            categories.insert(q.intValue(0));
    }
    std::map<Key, Employee> employees;
    {
        NativeQuery q(company,
                      QStringLiteral("SELECT ESTABEL, CODIGO, NOME, HORASSEMANA, SITEMPRESA, CATEGORIA FROM FUNC"));
        while (q.next())
            employees.emplace(Key{q.intValue(0), q.intValue(1)},
                              Employee{q.text(2), q.doubleValue(3), optionalInt(q, 4), optionalInt(q, 5)});
    }

    // October's closed receipts and their lines: one query each.
    const QString where = QStringLiteral("M.ANO = ? AND M.MES = ? AND M.TIPOFUNC <> 'L' AND M.FECHADO = 'S'");
    const QVariantList whereValues{rq.year, kOctober};
    std::vector<Receipt> receipts;
    {
        NativeQuery q(company,
                      QStringLiteral("SELECT M.RECNRO, M.ESTNRO, M.FUNCNRO FROM RECIBOMAS M WHERE %1 ORDER BY M.DATA, "
                                     "M.ESTNRO, M.FUNCNRO")
                          .arg(where),
                      whereValues);
        while (q.next())
            receipts.push_back({q.intValue(0), q.intValue(1), q.intValue(2)});
    }
    // Every line in receipt order, and where each receipt's lines begin and end.
    std::vector<Line> lines;
    QHash<int, std::pair<std::size_t, std::size_t>> linesOf;
    {
        NativeQuery q(
            company,
            QStringLiteral("SELECT D.RECNRO, D.TRSNRO, D.ABONO, D.DESCONTO, D.QTD, D.UNIDADE FROM RECIBODET D "
                           "JOIN RECIBOMAS M ON M.RECNRO = D.RECNRO WHERE %1 ORDER BY D.RECNRO, D.TRSNRO")
                .arg(where),
            whereValues);
        lines.reserve(receipts.size() * 8);
        linesOf.reserve(static_cast<qsizetype>(receipts.size()));
        int recnro = 0;
        std::pair<std::size_t, std::size_t> *range = nullptr;
        QByteArray lastUnit;
        Unit unit = Unit::Other;
        while (q.next()) {
            if (!range || q.intValue(0) != recnro) {
                recnro = q.intValue(0);
                range = &linesOf[recnro];
                *range = {lines.size(), lines.size()};
            }
            const QByteArrayView unitBytes = q.utf8(5);
            if (unitBytes != lastUnit || unitBytes.isNull() != lastUnit.isNull()) {
                lastUnit = unitBytes.isNull() ? QByteArray() : unitBytes.toByteArray();
                unit = unitOf(unitBytes);
            }
            lines.push_back({q.intValue(1), q.doubleValue(2), q.doubleValue(3), q.doubleValue(4), unit});
            range->second = lines.size();
        }
    }

    // Every selected receipt gives its establishment a row, whatever the employee's situation.
    QSet<int> establishments;
    for (const Receipt &r : receipts)
        establishments.insert(r.establishment);

    std::map<Key, Sum> sums;
    auto sumOf = [&sums](const Key &key, int detail, const Employee &e) -> Sum & {
        auto it = sums.find(key);
        if (it == sums.end())
            it = sums.emplace(key, Sum{detail, e.name, e.weeklyHours, {}, 0, 0}).first;
        return it->second;
    };

    const int total = static_cast<int>(receipts.size());
    int order = 0;
    int lastPercent = -1;
    for (int i = 0; i < total; ++i) {
        const Receipt &r = receipts[static_cast<size_t>(i)];
        const Key key{r.establishment, r.employee};
        const auto emp = employees.find(key);
        if (emp == employees.end()) {
            out.failure = QStringLiteral("Funcionário Inexistente %1").arg(r.employee);
            return out;
        }
        const Employee &e = emp->second;
        const auto activity = e.situation ? activities.constFind(*e.situation) : activities.cend();
        if (activity == activities.cend()) {
            out.failure = QStringLiteral("Situação na Empresa Invalida, Func.Nº %1").arg(r.employee);
            return out;
        }
        if (*activity != QLatin1String("D")) {
            ++order;
            if (*activity == QLatin1String("N")) {
                sumOf(key, order, e);
            } else {
                const double perDay = e.weeklyHours / 5.0;
                const auto own = linesOf.constFind(r.recnro);
                const std::size_t from = own == linesOf.cend() ? 0 : own->first;
                const std::size_t to = own == linesOf.cend() ? 0 : own->second;
                for (std::size_t n = from; n < to; ++n) {
                    const Line &l = lines[n];
                    const auto t = transactions.constFind(l.trans);
                    if (t == transactions.cend()) {
                        out.failure = QStringLiteral("Transacção Inexistente %1").arg(l.trans);
                        return out;
                    }
                    if (!e.category || !categories.contains(*e.category)) {
                        out.failure = QStringLiteral("Categoria Inexistente do Funcionário : %1").arg(r.employee);
                        return out;
                    }
                    if (t->calculation == 23)
                        continue;
                    Sum &s = sumOf(key, order, e);
                    if (t->exempt)
                        continue;
                    double paid = 0;
                    double overtime = 0;
                    if (t->earning && t->overtime && l.unit == Unit::Hours)
                        overtime = l.qtd;
                    if (t->deduction && t->absence) {
                        if (l.unit == Unit::Hours)
                            paid = -l.qtd;
                        else if (l.unit == Unit::Days)
                            paid = -(perDay * l.qtd);
                    }
                    if (t->basePay && (t->earning || t->deduction))
                        paid = perDay * workingDays;
                    s.paid += static_cast<qint64>(Money::round(paid, 0));
                    s.overtime += static_cast<qint64>(Money::round(overtime, 0));
                    if (t->column >= 1 && t->column <= columns) {
                        const qint64 value = t->earning ? Money::toUnits(l.abono) : -Money::toUnits(l.desconto);
                        s.cents[static_cast<size_t>(t->column - 1)] += value;
                    }
                }
            }
        }
        if (progress && total > 0) {
            const int percent = (i + 1) * 100 / total;
            if (percent != lastPercent)
                progress(lastPercent = percent);
        }
    }

    out.establishments.assign(establishments.cbegin(), establishments.cend());
    std::sort(out.establishments.begin(), out.establishments.end());
    out.rows.reserve(sums.size());
    for (const auto &[key, s] : sums) {
        PersonnelRow row;
        row.establishment = key.first;
        row.employee = key.second;
        row.detail = s.detail;
        row.name = s.name;
        for (size_t c = 0; c < 6; ++c)
            row.values[c] = static_cast<double>(s.cents[c]) / 100.0;
        row.paidHours = static_cast<double>(s.paid);
        row.overtimeHours = static_cast<double>(s.overtime);
        row.weeklyHours = s.weeklyHours;
        out.rows.push_back(std::move(row));
    }
    std::stable_sort(out.rows.begin(), out.rows.end(), [](const PersonnelRow &a, const PersonnelRow &b) {
        return a.establishment != b.establishment ? a.establishment < b.establishment : a.detail < b.detail;
    });

    WorkRows mas{kMas, {QStringLiteral("ANO"), QStringLiteral("ESTABEL")}, {}};
    for (int est : out.establishments)
        mas.rows.push_back({rq.year, est});
    WorkRows det{kDet,
                 {QStringLiteral("ANO"), QStringLiteral("ESTABEL"), QStringLiteral("DETAIL"), QStringLiteral("FUNCNRO"),
                  QStringLiteral("FUNCNOME"), QStringLiteral("VALORCOL1"), QStringLiteral("VALORCOL2"),
                  QStringLiteral("VALORCOL3"), QStringLiteral("VALORCOL4"), QStringLiteral("VALORCOL5"),
                  QStringLiteral("VALORCOL6"), QStringLiteral("HORAS1"), QStringLiteral("HORAS2"),
                  QStringLiteral("HORASSEM")},
                 {}};
    // Typed values, no QVariant a cell; with four columns 5 and 6 stay null.
    det.values.reserve(out.rows.size() * static_cast<std::size_t>(det.columns.size()));
    for (const PersonnelRow &r : out.rows) {
        const auto add = [&det](auto &&...values) {
            (det.values.emplace_back(std::forward<decltype(values)>(values)), ...);
        };
        add(rq.year, r.establishment, r.detail, r.employee, r.name, r.values[0], r.values[1], r.values[2], r.values[3],
            columns == 6 ? WorkValue(r.values[4]) : WorkValue(), columns == 6 ? WorkValue(r.values[5]) : WorkValue(),
            r.paidHours, r.overtimeHours, r.weeklyHours);
    }
    // Moved into the list: a braced list would copy every value.
    std::vector<WorkRows> tables;
    tables.reserve(2);
    tables.push_back(std::move(mas));
    tables.push_back(std::move(det));
    replaceUserRows(company, rq.user, tables);
    return out;
}

// ---------------------------------------------------------------- the file

QString personnelProducer() { return QStringLiteral("QarnSoftware"); }
QString personnelApplication() { return QStringLiteral("Qarn Pessoal,  Lumarvia"); }
QString personnelApplicationVersion() { return QStringLiteral("Versão 3.0"); }

namespace {

// A telephone or fax of the contact page: digits, 0 when empty; nullopt when not a number.
std::optional<qint64> phoneNumber(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return 0;
    bool ok = false;
    const qint64 v = t.toLongLong(&ok);
    if (!ok || v < 0)
        return std::nullopt;
    return v;
}

QString notANumber(const QString &text)
{
    return QStringLiteral("'%1' não é um número inteiro válido").arg(text.trimmed());
}

QDate dateOf(const QVariant &v) { return v.isNull() ? QDate() : Format::toDateTime(v).date(); }

// An amount of kind C: its cents when above zero, else 0.
double positive(double value) { return Money::toUnits(value) > 0 ? value : 0.0; }

// A date that may be empty: zeros then.
FixedRecord &optionalYearMonth(FixedRecord &r, const char *field, const QDate &d)
{
    return d.isValid() ? r.yearMonth(field, d) : r.constant(QStringLiteral("000000"));
}

FixedRecord &optionalYearMonthDay(FixedRecord &r, const char *field, const QDate &d)
{
    return d.isValid() ? r.yearMonthDay(field, d) : r.constant(QStringLiteral("00000000"));
}

// A whole number stored as float (a percentage, a count); fractions are refused by the writer.
double wholeOrZero(const QVariant &v) { return v.isNull() ? 0.0 : v.toDouble(); }

struct EstablishmentData
{
    int code = 0;
    int position = 0;
    QString name, morada1, morada2, postal, zone, phone, fax, email, anexo1, beneficiario, cae;
    QVariant people, agreement, crss;
    QDate agreementDate, agreementStart;
};

} // namespace

QString personnelContactProblem(const PersonnelContact &c)
{
    if (c.contact.trimmed().isEmpty() || c.phone1.trimmed().isEmpty())
        return QStringLiteral("O Campo Contacto e Telefone(1) são Obrigatórios");
    for (const QString *t : {&c.phone1, &c.phone2, &c.fax}) {
        if (!phoneNumber(*t))
            return notANumber(*t);
    }
    if (*phoneNumber(c.phone1) == 0)
        return QStringLiteral("O Campo Telefone(1) é Obrigatório");
    return QString();
}

QString personnelTablesFilePath(Database &company, const QString &year)
{
    const QString stored =
        company.scalar(QStringLiteral("SELECT PATHQUAPESSOAL FROM PARGER WHERE ANO = ? AND REGISTO = 1"), {year})
            .toString()
            .trimmed();
    if (stored.isEmpty())
        throw Error(QStringLiteral("Caminho do Ficheiro do Quadro de Pessoal não definido nos Parâmetros Gerais"));
    return officialFilePath(stored, QStringLiteral("PATHQUAPESSOAL"));
}

PersonnelFileRun writePersonnelTablesFile(Database &company, const QString &user, const QString &year,
                                          const PersonnelContact &contact, const QString &path)
{
    // The rebuild that wrote the rows widened DETAIL and left room for the update below; the
    // file reads DETAIL of any width and only needs the user key.
    ensurePersonnelUserKey(company);
    PersonnelFileRun run;
    QStringList &problems = run.problems;
    auto problem = [&problems](const QString &text) {
        if (!problems.contains(text))
            problems << text;
    };
    const QString contactProblem = personnelContactProblem(contact);
    if (!contactProblem.isEmpty()) {
        problems << contactProblem;
        return run;
    }

    // Rows and employees are kept small (fresh memory costs more than the reads): their texts
    // live in one buffer, their codes are the code tables' own strings.
    QString texts;
    struct Text
    {
        qsizetype at = 0;
        qsizetype size = 0;
    };
    auto keep = [&texts](QStringView v) {
        const Text t{texts.size(), v.size()};
        texts.append(v);
        return t;
    };
    // Valid once every text is kept: the buffer does not move any more.
    auto textOf = [&texts](Text t) { return QString::fromRawData(texts.constData() + t.at, t.size); };
    // An employee's part of a record, looked up in the code tables.
    struct FileEmployee
    {
        QDate birth, admission, promotion;
        // CATPROF, CODPROFISS, HABILITACOES, NACIONALIDADE, SITPROFISSAO; null from the first missing on
        std::array<const QString *, 5> codes{};
        qsizetype codeProblem = -1; // the first code without its table row: its message in codeProblems
        Text law, contract, regime, beneficiario;
        bool male = false;
    };
    std::vector<FileEmployee> employees; // reserved before it is filled: rows point into it
    QStringList codeProblems;
    struct WorkerRow
    {
        int establishment = 0;
        int detail = 0;
        int employee = 0;
        Text name;
        std::array<double, 4> values{};
        double paid = 0;
        double overtime = 0;
        double weekly = 0;
        const FileEmployee *found = nullptr; // the employee; null when not found
    };
    // Paid hours as the file declares them: 160 with base pay, 0 without (in cents, not a float
    // compare). Then the rows, put in the file's order here rather than by the engine.
    std::vector<WorkerRow> workerRows;
    {
        const QString setPaid = QStringLiteral(
            "UPDATE QUADPESSOALDET SET HORAS1 = CASE WHEN VALORCOL1 IS NULL OR VALORCOL1 < 0.005 THEN 0 ELSE 160 END "
            "WHERE UTIL = ? AND ANO = ?");
        const QString columns = QStringLiteral(
            "ESTABEL, DETAIL, FUNCNRO, FUNCNOME, VALORCOL1, VALORCOL2, VALORCOL3, VALORCOL4, HORAS1, HORAS2, HORASSEM");
        auto readRows = [&workerRows, &keep](NativeQuery &q) {
            while (q.next()) {
                WorkerRow &w = workerRows.emplace_back();
                w.establishment = q.intValue(0);
                w.detail = q.intValue(1);
                w.employee = q.intValue(2);
                w.name = keep(q.text(3));
                for (int c = 0; c < 4; ++c)
                    w.values[static_cast<size_t>(c)] = q.doubleValue(4 + c);
                w.paid = q.doubleValue(8);
                w.overtime = q.doubleValue(9);
                w.weekly = q.doubleValue(10);
            }
        };
        Transaction tx(company);
        if (company.dialect().updateReturningIsCheap()) {
            // The updated rows come back from the update itself: one pass over them.
            NativeQuery q(company, setPaid + QStringLiteral(" RETURNING ") + columns, {user, year});
            readRows(q);
            tx.commit();
        } else {
            company.exec(setPaid, {user, year});
            tx.commit();
            NativeQuery q(company,
                          QStringLiteral("SELECT %1 FROM QUADPESSOALDET WHERE UTIL = ? AND ANO = ?").arg(columns),
                          {user, year});
            readRows(q);
        }
    }
    // The file's order; the employee number only breaks a tie the rebuild never makes.
    std::sort(workerRows.begin(), workerRows.end(), [](const WorkerRow &a, const WorkerRow &b) {
        if (a.establishment != b.establishment)
            return a.establishment < b.establishment;
        return a.detail != b.detail ? a.detail < b.detail : a.employee < b.employee;
    });

    // Every record is checked as it is built and goes to a temporary file beside the target,
    // which takes the target's place only when the whole file passed: any problem leaves the
    // previous file. Records are not kept: a file of many thousand workers stays small in memory.
    std::optional<FixedWidthFile> file;
    std::optional<Error> cannotCreate; // reported only when the records have no problem
    try {
        file.emplace(path);
    } catch (const Error &e) {
        cannotCreate = e;
    }
    auto build = [&](auto &&make) {
        std::optional<FixedRecord> r;
        try {
            r.emplace(make());
        } catch (const Error &e) {
            problem(e.message());
            return;
        }
        // A failed write is no problem of the data: it throws.
        if (file && problems.isEmpty())
            file->write(*r);
    };

    build([&] {
        return FixedRecord(QStringLiteral("00"), 309, QStringLiteral("Contacto"))
            .constant(QStringLiteral("00"))
            .text("Contacto", contact.contact.trimmed(), 100)
            .number("Telefone(1)", *phoneNumber(contact.phone1), 9)
            .number("Telefone(2)", *phoneNumber(contact.phone2), 9)
            .number("Fax", *phoneNumber(contact.fax), 9)
            .text("Email", contact.email.trimmed(), 60)
            .text("Empresa Produtora", personnelProducer(), 60)
            .text("Aplicacional", personnelApplication(), 40)
            .text("Versão", personnelApplicationVersion(), 20);
    });

    // Without closed October receipts there is no company record and no worker: the file
    // still carries the contact and the establishments.
    if (workerRows.empty())
        run.notices << QStringLiteral("Não foram encontrados movimentos");
    else {
        QSqlQuery q = company.query(QStringLiteral(
            "SELECT NIF, NOME, MORADA, LOCALIDADE, CODPOSTAL, CODPOSTALDESCRI, TELEFONE, FAX, EMAIL, ANEXO1, ANEXO2A, "
            "ANEXI2B, ANEXO2C, CAE, ANEXO3, CONSTITUICAO, NROPESSOAS, CAPITALSOCIAL, PRCPRIVADONAC, PRCESTRANGEIRO, "
            "PRCPUBLICO, VOLUMENEGOCIOS FROM EMPRESAQP WHERE REGISTO = 1"));
        if (!q.next()) {
            problem(QStringLiteral("Dados da Empresa Inexistente ... "));
        } else {
            build([&] {
                auto s = [&q](int i) { return q.value(i).toString().trimmed(); };
                return FixedRecord(QStringLiteral("10"), 307, QStringLiteral("Empresa"))
                    .constant(QStringLiteral("10"))
                    .text("NIF", s(0), 9)
                    .text("Ano", year, 4)
                    .text("NOME", s(1), 60)
                    .text("MORADA", s(2), 40)
                    .text("LOCALIDADE", s(3), 20)
                    .text("CODPOSTAL", s(4), 7)
                    .text("CODPOSTALDESCRI", s(5), 20)
                    .text("TELEFONE", s(6), 9)
                    .text("FAX", s(7), 9)
                    .text("EMAIL", s(8), 60)
                    .text("ANEXO1", s(9), 6)
                    .text("ANEXO2A", s(10), 3)
                    .text("ANEXI2B", s(11), 3)
                    .text("ANEXO2C", s(12), 3)
                    .text("CAE", s(13), 5)
                    .text("ANEXO3", s(14), 2)
                    .text("CONSTITUICAO", s(15), 4)
                    .number("NROPESSOAS", wholeOrZero(q.value(16)), 5)
                    .cents("CAPITALSOCIAL", positive(q.value(17).toDouble()), 12)
                    .number("PRCPRIVADONAC", wholeOrZero(q.value(18)), 4)
                    .number("PRCESTRANGEIRO", wholeOrZero(q.value(19)), 4)
                    .number("PRCPUBLICO", wholeOrZero(q.value(20)), 4)
                    .cents("VOLUMENEGOCIOS", positive(q.value(21).toDouble()), 12);
            });
        }
    }

    // Establishments in code order; the position numbers records 20, 30 and 40 alike.
    QHash<QString, QString> localities;
    {
        QSqlQuery q = company.query(QStringLiteral("SELECT CODIGO, DESIGNACAO FROM SQSSALSTANDARD.CODPOSTAL"));
        while (q.next())
            localities.insert(q.value(0).toString().trimmed(), q.value(1).toString().trimmed());
    }
    std::vector<EstablishmentData> ests;
    QHash<int, int> estIndex;
    {
        QSqlQuery q = company.query(QStringLiteral(
            "SELECT CODIGO, NOME, MORADA1, MORADA2, CODPOSTAL, TELCODZONA, TELEFONE1, FAX, EMAIL, ANEXO1, "
            "BENEFICIARIO, "
            "CAE, NROPESSOAS, IREGTRABNRO, CODCRSS, DATAIRT, DATAINICIOIRT FROM ESTABEL ORDER BY CODIGO"));
        while (q.next()) {
            auto s = [&q](int i) { return q.value(i).toString().trimmed(); };
            EstablishmentData e;
            e.code = q.value(0).toInt();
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
            e.people = q.value(12);
            e.agreement = q.value(13);
            e.crss = q.value(14);
            e.agreementDate = dateOf(q.value(15));
            e.agreementStart = dateOf(q.value(16));
            estIndex.insert(e.code, e.position);
            ests.push_back(std::move(e));
        }
    }
    static const QRegularExpression postalShape(QStringLiteral("^\\d{4}-\\d{3}$"));
    for (const EstablishmentData &e : ests) {
        const QString where = QStringLiteral("Estabel. %1").arg(e.code);
        if (!localities.contains(e.postal)) {
            problem(QStringLiteral("Código Postal Inexistente... %1").arg(e.postal));
            continue;
        }
        if (!postalShape.match(e.postal).hasMatch()) {
            problem(QStringLiteral("Registo 20, %1: código postal %2 não tem a forma NNNN-NNN").arg(where, e.postal));
            continue;
        }
        build([&] {
            return FixedRecord(QStringLiteral("20"), 258, where)
                .constant(QStringLiteral("20"))
                .number("Nº Ordem", qint64(e.position), 4)
                .text("NOME", e.name, 60)
                .text("MORADA1", e.morada1, 40)
                .text("MORADA2", e.morada2, 20)
                .constant(e.postal.left(4) + e.postal.mid(5))
                .text("Localidade", localities.value(e.postal), 20)
                .text("TELEFONE1", e.zone + e.phone, 9)
                .text("FAX", e.zone + e.fax, 9)
                .text("EMAIL", e.email, 60)
                .text("ANEXO1", e.anexo1, 6)
                .text("BENEFICIARIO", e.beneficiario, 11)
                .text("CAE", e.cae, 5)
                .number("NROPESSOAS", wholeOrZero(e.people), 5);
        });
    }
    for (const EstablishmentData &e : ests) {
        build([&] {
            FixedRecord r(QStringLiteral("30"), 32, QStringLiteral("Estabel. %1").arg(e.code));
            r.constant(QStringLiteral("30"))
                .number("Nº Ordem", qint64(e.position), 4)
                .number("IREGTRABNRO", wholeOrZero(e.agreement), 5)
                .number("CODCRSS", wholeOrZero(e.crss), 2);
            optionalYearMonthDay(r, "DATAIRT", e.agreementDate);
            optionalYearMonth(r, "DATAINICIOIRT", e.agreementStart);
            r.number("NROPESSOAS", wholeOrZero(e.people), 5);
            return r;
        });
    }

    // Workers: the code tables and the employees read once.
    auto codes = [&company](const QString &sql) {
        QHash<int, QString> map;
        QSqlQuery q = company.query(sql);
        while (q.next())
            map.insert(q.value(0).toInt(), q.value(1).toString().trimmed());
        return map;
    };
    const QHash<int, QString> catprof = codes(QStringLiteral("SELECT CODIGO, CATPROF FROM SQSSALSTANDARD.CATEGORIAS"));
    const QHash<int, QString> profession =
        codes(QStringLiteral("SELECT CODIGO, CODPROFISS FROM SQSSALSTANDARD.PROFISSOES"));
    const QHash<int, QString> qualification =
        codes(QStringLiteral("SELECT CODIGO, SIGLA FROM SQSSALSTANDARD.HABILITACOES"));
    const QHash<int, QString> nationality =
        codes(QStringLiteral("SELECT CODIGO, QUAPESSOAL FROM SQSSALSTANDARD.NACIONAL"));
    const QHash<int, QString> situation =
        codes(QStringLiteral("SELECT CODIGO, SIGLA FROM SQSSALSTANDARD.SITPROFISSAO"));
    auto find = [](const QHash<int, QString> &table, const NativeQuery &q, int col) -> const QString * {
        if (q.isNull(col))
            return nullptr;
        const auto it = table.constFind(q.intValue(col));
        return it == table.cend() ? nullptr : &it.value();
    };
    auto codeOf = [](const NativeQuery &q, int col) { return q.isNull(col) ? QString() : q.text(col).trimmed(); };

    // The employees of the rows: the few columns the file takes, read by one plain pass and matched
    // in memory, in place of a look-up into the wide employee rows per row.
    {
        QMultiHash<qint64, WorkerRow *> byKey;
        byKey.reserve(static_cast<qsizetype>(workerRows.size()));
        employees.reserve(workerRows.size());
        for (WorkerRow &w : workerRows)
            byKey.insert((qint64(w.establishment) << 32) | quint32(w.employee), &w);
        NativeQuery q(company,
                      QStringLiteral("SELECT ESTABEL, CODIGO, DATANASC, DATADMISSAO, DATULTPROMOCAO, CATEGORIA, "
                                     "PROFISSAO, HABILLITER, NACIONALIDADE, LEI2098, SITPROFISSAO, TIPOCONTRACTO, "
                                     "REGDURTRAB, SEXO, BENEFICIARIO FROM FUNC"));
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
        const std::array<CodeCheck, 5> checks = {{
            {&catprof, cCategory, "Categoria Profissional Inválida : %1"},
            {&profession, cProfession, "Profissão Inválida : %1"},
            {&qualification, cQualification, "Habilitação Literária Inválida : %1"},
            {&nationality, cNationality, "Nacionalidade Inválida : %1"},
            {&situation, cSituation, "Situação na Profissão Inválida : %1"},
        }};
        while (q.next()) {
            if (q.isNull(cEst) || q.isNull(cCode))
                continue;
            const qint64 key = (qint64(q.intValue(cEst)) << 32) | quint32(q.intValue(cCode));
            auto it = byKey.constFind(key);
            if (it == byKey.cend())
                continue;
            FileEmployee &w = employees.emplace_back();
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
                    w.codeProblem = codeProblems.size();
                    codeProblems << QString::fromUtf8(c.message).arg(codeOf(q, c.col));
                    break;
                }
            }
            w.law = keep(codeOf(q, cLaw));
            w.contract = keep(q.text(cContract).trimmed());
            w.regime = keep(q.text(cRegime).trimmed());
            w.male = q.text(cSex).trimmed().toUpper() == QLatin1String("M");
            w.beneficiario = keep(q.text(cBeneficiario).trimmed());
        }
    }

    int previousEst = 0;
    int orderNumber = 0;
    bool first = true;
    for (const WorkerRow &w : workerRows) {
        const int estCode = w.establishment;
        const int funcnro = w.employee;
        orderNumber = (first || estCode != previousEst || orderNumber >= 99) ? 1 : orderNumber + 1;
        first = false;
        previousEst = estCode;
        if (!w.found) {
            problem(QStringLiteral("Funcionário Inexistente %1").arg(funcnro));
            continue;
        }
        const auto est = estIndex.constFind(estCode);
        if (est == estIndex.cend()) {
            problem(QStringLiteral("Estabelecimento Invalido : %1").arg(estCode));
            continue;
        }
        const FileEmployee &f = *w.found;
        if (f.codeProblem >= 0) {
            problem(codeProblems.at(f.codeProblem));
            continue;
        }
        const EstablishmentData &e = ests[static_cast<size_t>(*est)];
        const double base = w.values[0];
        const bool basePay = Money::toUnits(base) > 0;
        build([&] {
            FixedRecord r(QStringLiteral("40"), 146, [estCode, funcnro] {
                return QStringLiteral("Estabel. %1, Func. %2").arg(estCode).arg(funcnro);
            });
            r.constant(QStringLiteral("40"))
                .number("Nº Estabel.", qint64(e.position), 4)
                .number("IREGTRABNRO", wholeOrZero(e.agreement), 5)
                .number("Nº Ordem", qint64(orderNumber), 2)
                .text("FUNCNOME", textOf(w.name), 40)
                .yearMonth("DATANASC", f.birth)
                .yearMonth("DATADMISSAO", f.admission);
            optionalYearMonth(r, "DATULTPROMOCAO", f.promotion)
                .cents("VALORCOL1", positive(base), 8)
                .cents("VALORCOL2", positive(w.values[1]), 8)
                .cents("VALORCOL3", positive(w.values[2]), 8)
                .cents("VALORCOL4", positive(w.values[3]), 8)
                .number("HORAS1", w.paid, 3)
                .number("HORAS2", w.overtime, 3)
                .tenths("HORASSEM", w.weekly, 3)
                .constant(basePay && w.paid > 0 ? QStringLiteral("0") : QStringLiteral("2"))
                .digits("CATPROF", *f.codes[0], 5)
                .digits("CODPROFISS", *f.codes[1], 6)
                .digits("HABILITACOES", *f.codes[2], 3)
                .digits("NACIONALIDADE", *f.codes[3], 3)
                .verbatim("LEI2098", textOf(f.law), 1)
                .verbatim("SITPROFISSAO", *f.codes[4], 1)
                .verbatim("TIPOCONTRACTO", textOf(f.contract), 1)
                .verbatim("REGDURTRAB", textOf(f.regime), 1)
                .constant(f.male ? QStringLiteral("1") : QStringLiteral("2"))
                .text("BENEFICIARIO", textOf(f.beneficiario), 11);
            return r;
        });
    }

    if (!problems.isEmpty())
        return run;
    if (cannotCreate)
        throw *cannotCreate;
    file->commit();
    rememberWrittenFile(path);
    run.records = file->records();
    return run;
}

} // namespace zz::legalmaps
