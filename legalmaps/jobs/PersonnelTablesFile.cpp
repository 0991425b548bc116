#include "legalmaps/jobs/PersonnelTablesFile.h"

#include "legalmaps/store/PersonnelTablesStore.h"
#include "platform/Error.h"
#include "platform/FixedWidthFile.h"
#include "platform/Money.h"
#include "platform/OfficialPaths.h"

#include <QRegularExpression>

#include <optional>

namespace zz::legalmaps {

namespace {

using namespace personnel;

// Every record is checked as it is built and goes to a temporary file beside the target,
// which takes the target's place only when the whole file passed: any problem leaves the
// previous file. Records are not kept: a file of many thousand workers stays small in memory.
class Records
{
public:
    Records(const QString &path, QStringList &problems) : m_path(path), m_problems(problems)
    {
        try {
            m_file.emplace(path);
        } catch (const Error &e) {
            m_cannotCreate = e;
        }
    }

    // Each problem once.
    void problem(const QString &text)
    {
        if (!m_problems.contains(text))
            m_problems << text;
    }

    template <typename Make>
    void build(Make &&make)
    {
        std::optional<FixedRecord> r;
        try {
            r.emplace(make());
        } catch (const Error &e) {
            problem(e.message());
            return;
        }
        // A failed write is no problem of the data: it throws.
        if (m_file && m_problems.isEmpty())
            m_file->write(*r);
    }

    // The file in the target's place, when no record had a problem; its number of records.
    int commit()
    {
        if (m_cannotCreate)
            throw *m_cannotCreate;
        m_file->commit();
        rememberWrittenFile(m_path);
        return m_file->records();
    }

private:
    const QString m_path;
    QStringList &m_problems;
    std::optional<FixedWidthFile> m_file;
    std::optional<Error> m_cannotCreate; // reported only when the records have no problem
};

// Record 00.
void writeContact(Records &out, const PersonnelContact &contact)
{
    out.build([&] {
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
}

// Record 10.
void writeCompany(Records &out, Database &company, const QString &year)
{
    const std::optional<QVariantList> values = readCompanyValues(company);
    if (!values) {
        out.problem(QStringLiteral("Dados da Empresa Inexistente ... "));
        return;
    }
    out.build([&] {
        const QVariantList &v = *values;
        auto s = [&v](int i) { return v.at(i).toString().trimmed(); };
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
            .number("NROPESSOAS", wholeOrZero(v.at(16)), 5)
            .cents("CAPITALSOCIAL", positive(v.at(17).toDouble()), 12)
            .number("PRCPRIVADONAC", wholeOrZero(v.at(18)), 4)
            .number("PRCESTRANGEIRO", wholeOrZero(v.at(19)), 4)
            .number("PRCPUBLICO", wholeOrZero(v.at(20)), 4)
            .cents("VOLUMENEGOCIOS", positive(v.at(21).toDouble()), 12);
    });
}

struct Establishments
{
    std::vector<EstablishmentData> list; // in code order
    QHash<int, int> indexOf;             // code -> position
};

// Records 20 and 30, establishments in code order; the position numbers records 20, 30 and
// 40 alike.
Establishments writeEstablishments(Records &out, Database &company)
{
    const QHash<QString, QString> localities = readLocalities(company);
    Establishments ests;
    ests.list = readEstablishments(company);
    for (const EstablishmentData &e : ests.list)
        ests.indexOf.insert(e.code, e.position);
    static const QRegularExpression postalShape(QStringLiteral("^\\d{4}-\\d{3}$"));
    for (const EstablishmentData &e : ests.list) {
        const QString where = QStringLiteral("Estabel. %1").arg(e.code);
        if (!localities.contains(e.postal)) {
            out.problem(QStringLiteral("Código Postal Inexistente... %1").arg(e.postal));
            continue;
        }
        if (!postalShape.match(e.postal).hasMatch()) {
            out.problem(
                QStringLiteral("Registo 20, %1: código postal %2 não tem a forma NNNN-NNN").arg(where, e.postal));
            continue;
        }
        out.build([&] {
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
    for (const EstablishmentData &e : ests.list) {
        out.build([&] {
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
    return ests;
}

// Records 40, one for every row; the order number runs within the establishment up to 99.
void writeWorkers(Records &out, Database &company, std::vector<FileRow> &workerRows, TextPool &texts,
                  const Establishments &ests)
{
    // The code tables and the employees read once; the rows' employees kept in `employees`.
    const CodeTables tables = readCodeTables(company);
    std::vector<FileEmployee> employees;
    QStringList codeProblems;
    readFileEmployees(company, workerRows, tables, texts, employees, codeProblems);

    int previousEst = 0;
    int orderNumber = 0;
    bool first = true;
    for (const FileRow &w : workerRows) {
        const int estCode = w.establishment;
        const int funcnro = w.employee;
        orderNumber = (first || estCode != previousEst || orderNumber >= 99) ? 1 : orderNumber + 1;
        first = false;
        previousEst = estCode;
        if (!w.found) {
            out.problem(QStringLiteral("Funcionário Inexistente %1").arg(funcnro));
            continue;
        }
        const auto est = ests.indexOf.constFind(estCode);
        if (est == ests.indexOf.cend()) {
            out.problem(QStringLiteral("Estabelecimento Invalido : %1").arg(estCode));
            continue;
        }
        const FileEmployee &f = *w.found;
        if (f.codeProblem >= 0) {
            out.problem(codeProblems.at(f.codeProblem));
            continue;
        }
        const EstablishmentData &e = ests.list[static_cast<size_t>(*est)];
        const double base = w.values[0];
        const bool basePay = Money::toUnits(base) > 0;
        out.build([&] {
            FixedRecord r(QStringLiteral("40"), 146, [estCode, funcnro] {
                return QStringLiteral("Estabel. %1, Func. %2").arg(estCode).arg(funcnro);
            });
            r.constant(QStringLiteral("40"))
                .number("Nº Estabel.", qint64(e.position), 4)
                .number("IREGTRABNRO", wholeOrZero(e.agreement), 5)
                .number("Nº Ordem", qint64(orderNumber), 2)
                .text("FUNCNOME", texts.textOf(w.name), 40)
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
                .verbatim("LEI2098", texts.textOf(f.law), 1)
                .verbatim("SITPROFISSAO", *f.codes[4], 1)
                .verbatim("TIPOCONTRACTO", texts.textOf(f.contract), 1)
                .verbatim("REGDURTRAB", texts.textOf(f.regime), 1)
                .constant(f.male ? QStringLiteral("1") : QStringLiteral("2"))
                .text("BENEFICIARIO", texts.textOf(f.beneficiario), 11);
            return r;
        });
    }
}

} // namespace

PersonnelFileRun writePersonnelTablesFile(Database &company, const QString &user, const QString &year,
                                          const PersonnelContact &contact, const QString &path)
{
    // The rebuild that wrote the rows widened DETAIL and left room for the update below; the
    // file reads DETAIL of any width and only needs the user key.
    ensurePersonnelUserKey(company);
    PersonnelFileRun run;
    const QString contactProblem = personnelContactProblem(contact);
    if (!contactProblem.isEmpty()) {
        run.problems << contactProblem;
        return run;
    }

    // Rows and employees are kept small (fresh memory costs more than the reads): their texts
    // live in one buffer, their codes are the code tables' own strings.
    TextPool texts;
    std::vector<FileRow> workerRows = setPaidHoursAndReadRows(company, user, year, texts);
    // Put in the file's order here rather than by the engine.
    sortForFile(workerRows);

    Records out(path, run.problems);
    writeContact(out, contact);
    // Without closed October receipts there is no company record and no worker: the file
    // still carries the contact and the establishments.
    if (workerRows.empty())
        run.notices << QStringLiteral("Não foram encontrados movimentos");
    else
        writeCompany(out, company, year);
    const Establishments ests = writeEstablishments(out, company);
    writeWorkers(out, company, workerRows, texts, ests);

    if (!run.problems.isEmpty())
        return run;
    run.records = out.commit();
    return run;
}

} // namespace zz::legalmaps
