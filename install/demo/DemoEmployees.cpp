// The company's staff: permanent and fixed-term employees, a trainee, a non-resident and
// a liberal professional with VAT, in two establishments and several cost centres, with
// their fixed transactions, month situations and subsidy plan.
#include "install/demo/DemoSupport.h"

#include "data/Database.h"
#include "employees/jobs/FixedTransactions.h"
#include "employees/jobs/SubsidyPlan.h"
#include "employees/store/EmployeeRegisterStore.h"
#include "platform/Error.h"

#include <QStringList>

namespace zz::demo {

// Built on the first call and shared by reference afterwards. The establishment and cost-centre
// codes must be among those that writeIdentification inserts, and the head counts there are taken
// from this list. The order matters as well: writeEmployees derives birth dates, telephones, tax
// numbers and other values from an employee's position, so a new entry is best added at the end;
// one in the middle changes the data of those after it.
const std::vector<DemoEmployee> &demoEmployees()
{
    // estabel, codigo, name, type, marital state, holders, dependants, disabled, salary, payment,
    // union, contract, sex, category, cost centre, postal code, address, nationality
    static const std::vector<DemoEmployee> staff{
        {1, 1, "Ana Demonstração", "E", "S", 1, 0, "N", 1000, "T", 1, "1", "F", 1, "101010", "1050-094",
         "Rua Braamcamp, 12 - 3º Esq.", 1},
        {1, 2, "Bruno Exemplo", "E", "C", 2, 1, "N", 1250, "C", 1, "1", "M", 2, "101010", "1250-096",
         "Rua Castilho, 45 - 2º", 1},
        {1, 3, "Carla Sofia Magalhães Vasconcelos Brito", "E", "C", 1, 2, "N", 1480, "T", 0, "1", "F", 2, "101010",
         "1600-209", "Avenida do Brasil, 120 - 7º", 1},
        {1, 4, "Duarte Gonçalves", "E", "S", 1, 0, "N", 890, "T", 0, "2", "M", 1, "101020", "2700-567",
         "Rua Elias Garcia, 77", 1},
        {1, 5, "Érica Conceição", "E", "V", 1, 1, "N", 1120, "T", 1, "1", "F", 5, "101020", "1495-131",
         "Rua Direita de Algés, 5", 1},
        {1, 6, "Fábio Araújo", "E", "D", 1, 0, "S", 1050, "T", 0, "1", "M", 1, "101010", "2795-242",
         "Avenida Tomás Ribeiro, 30", 1},
        {1, 7, "Graça Antunes", "E", "C", 1, 3, "S", 1320, "T", 0, "1", "F", 5, "101020", "2750-340",
         "Avenida Marginal, 8", 1},
        {1, 8, "Hélder Brandão", "E", "C", 2, 0, "S", 1600, "T", 0, "1", "M", 2, "101010", "1100-148",
         "Rua dos Fanqueiros, 101", 1},
        {1, 9, "Inês Patrício", "T", "S", 1, 0, "N", 900, "T", 0, "2", "F", 6, "101010", "1050-094",
         "Rua Rodrigues Sampaio, 9", 1},
        {1, 10, "João Pedro Sá", "N", "S", 1, 0, "N", 1700, "T", 0, "2", "M", 5, "101020", "1250-096",
         "Rua Rodrigo da Fonseca, 3", 2},
        {1, 11, "Luísa Martins Ribeiro", "L", "C", 2, 1, "N", 1500, "T", 0, "1", "F", 2, "101010", "1600-209",
         "Rua de Entrecampos, 28", 1},
        {1, 12, "Manuel Ferreira", "E", "C", 2, 2, "N", 980, "D", 0, "1", "M", 1, "101010", "2700-567",
         "Rua Cândido dos Reis, 14", 1},
        {1, 13, "Nuno Sequeira", "E", "S", 1, 0, "N", 870, "T", 0, "2", "M", 5, "101020", "1495-131",
         "Rua Damião de Góis, 2", 1},
        {1, 14, "Olívia Castanheira", "E", "C", 1, 1, "N", 1150, "T", 1, "1", "F", 1, "101010", "2795-242",
         "Rua Luís de Camões, 61", 1},
        {1, 15, "Paulo Rodrigues", "E", "C", 2, 1, "N", 2900, "T", 0, "1", "M", 4, "101030", "2750-340",
         "Rua Frederico Arouca, 90", 1},
        {1, 16, "Quitéria Simões", "E", "S", 1, 0, "N", 850, "C", 0, "1", "F", 1, "101010", "1100-148",
         "Rua da Prata, 180", 1},
        {2, 101, "Rui Conceição Magalhães", "E", "C", 2, 2, "N", 1050, "T", 2, "1", "M", 3, "201010", "4000-322",
         "Rua de Santa Catarina, 300", 1},
        {2, 102, "Sílvia Teixeira", "E", "S", 1, 0, "N", 920, "T", 2, "1", "F", 3, "201010", "4050-262",
         "Rua de Cedofeita, 52", 1},
        {2, 103, "Tiago Vieira", "E", "C", 1, 2, "N", 1010, "T", 2, "2", "M", 3, "201010", "4400-129",
         "Avenida da República, 1500", 1},
        {2, 104, "Úrsula Nogueira", "E", "D", 1, 1, "N", 960, "T", 0, "1", "F", 3, "201020", "4450-208",
         "Rua Brito Capelo, 210", 3},
        {2, 105, "Vasco Pinto", "E", "C", 2, 3, "N", 1380, "T", 2, "1", "M", 4, "201020", "4470-157",
         "Rua Simão Bolívar, 15", 1},
        {2, 106, "Xavier Lopes", "E", "S", 1, 0, "N", 880, "D", 0, "2", "M", 3, "201010", "4000-322",
         "Rua do Bonjardim, 700", 1},
        {2, 107, "Zélia Carvalho", "E", "V", 1, 0, "N", 990, "T", 2, "1", "F", 3, "201010", "4050-262",
         "Rua de Miguel Bombarda, 88", 1},
        {2, 108, "Bárbara Quintas", "E", "C", 2, 0, "N", 1090, "T", 0, "1", "F", 1, "201020", "4400-129",
         "Rua Cândido dos Reis, 400", 1},
        {2, 109, "Sérgio Abreu", "E", "C", 1, 1, "N", 1230, "C", 0, "1", "M", 3, "201020", "4470-157",
         "Av. Visconde de Barreiros, 33", 1},
    };
    return staff;
}

namespace {

// The liberal professional's fees have their own transaction; everyone else's pay is the
// base salary.
int baseTransaction(const QString &tipoFunc) { return tipoFunc == QLatin1String("L") ? 7 : 1; }

// A social security number of eleven digits and a bank account's first nineteen, one of
// each employee.
QString socialSecurityNumber(const DemoEmployee &e, int n)
{
    // Two fixed digits, one of the establishment, three of the code and five from the position
    // make eleven. For employee 1 of establishment 1, with n = 1, the parts 12, 1, 001 and 03571
    // give 12100103571. The widths are minimums, so a code above 999 would make the number too
    // long.
    return QStringLiteral("12%1%2%3")
        .arg(e.estabel)
        .arg(e.codigo, 3, 10, QLatin1Char('0'))
        .arg(n * 3571 % 100000, 5, 10, QLatin1Char('0'));
}

QString accountDigits(const DemoEmployee &e, int n)
{
    // Four digits of the bank, four from the position, one of the establishment and ten of the
    // code make nineteen: 0033, 1037, 1 and 0000000001 for the first employee. The result is the
    // input of bankAccount.
    return QStringLiteral("%1%2%3%4")
        .arg(e.estabel == 2 ? QStringLiteral("0035") : QStringLiteral("0033"))
        .arg(1000 + n * 37, 4, 10, QLatin1Char('0'))
        .arg(e.estabel)
        .arg(e.codigo, 10, 10, QLatin1Char('0'));
}

} // namespace

// Writes the staff in three stages: the employee rows with their month situations in one
// transaction, then the fixed transactions, then the subsidy plans. Each stage works on what the
// one before has stored, so the order must stay. The year is that of the context's date, and the
// bank, sector and department codes are those of writeIdentification.
void writeEmployees(DemoContext &c)
{
    Database &db = c.company;
    const int y = c.today.year();
    const QString year = c.year();
    // The date columns are given date-times, so a plain date is bound as its midnight.
    const auto at = [](const QDate &d) { return QDateTime(d, QTime(0, 0)); };
    Transaction t(db);
    // The position in the staff list, from 1 and running on through both establishments. It keeps
    // the derived values different between employees and the same from one run to the next.
    int n = 0;
    for (const DemoEmployee &e : demoEmployees()) {
        ++n;
        const QString type = QString::fromLatin1(e.tipoFunc);
        // Contract "1" has no end date. The other contracts start between September and November
        // of last year and end on 31 August of next year.
        const bool permanent = QLatin1String(e.contract) == QLatin1String("1");
        const bool liberal = type == QLatin1String("L");
        const bool transfer = QLatin1String(e.formaPag) == QLatin1String("T");
        // These are the codes of the two rows in BANCOS. The bank is stored for everyone, but the
        // second bank field and the account number only for those paid by transfer.
        const int bank = e.estabel == 2 ? 2 : 1;
        // Permanent staff came over the years; fixed-term staff and the trainee last autumn.
        const QDate admitted = permanent ? QDate(2008 + n % 15, 1 + n % 12, 1) : QDate(y - 1, 9 + n % 3, 1);
        // The remainders spread the dates while keeping them valid: the day never passes 28, so it
        // exists in every month. For n = 1 the result is 12 June 1969.
        const QDate born(1962 + (n * 7) % 38, 1 + (n * 5) % 12, 1 + (n * 11) % 28);
        // The row starts from the register's own values for a new employee, so columns not named
        // below keep what a new record gets.
        QHash<QString, QVariant> row = employees::newEmployeeValues(e.estabel, e.codigo, QStringLiteral("S"));
        const QString name = QString::fromUtf8(e.nome);
        // The demo's own values. An empty QVariant is bound as null, which is how the contract's
        // end, the union and the transfer account are left blank for those who have none. The flat
        // tax rate of 25 goes to the non-resident and the liberal professional, and the VAT rate
        // to the latter alone.
        const QHash<QString, QVariant> more{
            {QStringLiteral("NOME"), name},
            {QStringLiteral("SIGLA"), name.section(QLatin1Char(' '), 0, 0).left(15)},
            {QStringLiteral("MORADA1"), QString::fromUtf8(e.morada)},
            {QStringLiteral("CODPOSTAL"), QString::fromLatin1(e.postal)},
            {QStringLiteral("INDICATIVO"), e.estabel == 2 ? QStringLiteral("22") : QStringLiteral("21")},
            {QStringLiteral("TELEFONE"), QStringLiteral("91%1").arg(1000000 + n * 7919)},
            {QStringLiteral("EMAIL"), QStringLiteral("func%1@demonstracao.pt").arg(n)},
            {QStringLiteral("BINRO"), QStringLiteral("%1").arg(10000000 + n * 98765)},
            {QStringLiteral("TIPO_IDENT"), QStringLiteral("B")},
            {QStringLiteral("DATANASC"), at(born)},
            {QStringLiteral("ESTADOCIVIL"), QString::fromLatin1(e.estadoCivil)},
            {QStringLiteral("SEXO"), QString::fromLatin1(e.sexo)},
            {QStringLiteral("DEFICIENTE"), QString::fromLatin1(e.deficiente)},
            {QStringLiteral("PRCDEFICIENTE"), QLatin1String(e.deficiente) == QLatin1String("S") ? 60.0 : 0.0},
            {QStringLiteral("TITULARES"), e.titulares},
            {QStringLiteral("DEPENDENTES"), e.dependentes},
            {QStringLiteral("TAXFIXIRS"), type == QLatin1String("N") || liberal ? 25.0 : 0.0},
            {QStringLiteral("TAXAIVA"), liberal ? 23.0 : 0.0},
            {QStringLiteral("CONTRIB"),
             taxNumber(QStringLiteral("2%1").arg(1234000 + n * 1373, 7, 10, QLatin1Char('0')))},
            {QStringLiteral("CODFISCAL"), e.estabel == 2 ? 3417 : 3085},
            {QStringLiteral("BENEFICIARIO"), socialSecurityNumber(e, n)},
            {QStringLiteral("DATADMISSAO"), at(admitted)},
            {QStringLiteral("DATINICONTRACTO"), at(admitted)},
            {QStringLiteral("DATFIMCONTRACTO"), permanent ? QVariant() : QVariant(at(QDate(y + 1, 8, 31)))},
            {QStringLiteral("TIPOCONTRACTO"), QString::fromLatin1(e.contract)},
            {QStringLiteral("REGDURTRAB"), QStringLiteral("1")},
            {QStringLiteral("LEI2098"), 1},
            {QStringLiteral("DURTRAB"), QStringLiteral("10")},
            {QStringLiteral("ORGTMPTRAB"), QStringLiteral("1")},
            {QStringLiteral("DIASSEMANA"), 5},
            {QStringLiteral("HORASSEMANA"), 40.0},
            {QStringLiteral("DIASFERIAS"), 22},
            {QStringLiteral("HABILLITER"), e.categoria == 2 || e.categoria == 4 ? 2
                                           : e.categoria == 3                   ? 3
                                                                                : 1},
            {QStringLiteral("PROFISSAO"), e.categoria == 6 ? 1 : e.categoria},
            {QStringLiteral("SITPROFISSAO"), liberal ? 2 : 1},
            {QStringLiteral("NIVELQUALIF"), e.categoria == 4             ? 2
                                            : type == QLatin1String("T") ? 3
                                                                         : 1},
            {QStringLiteral("CATEGORIA"), e.categoria},
            {QStringLiteral("SECTOR"), e.estabel == 2     ? 2
                                       : e.categoria == 5 ? 3
                                                          : 1},
            {QStringLiteral("DEPART"), e.estabel == 2     ? 2
                                       : e.categoria == 5 ? 3
                                                          : 1},
            {QStringLiteral("SITEMPRESA"), 1},
            {QStringLiteral("NACIONALIDADE"), e.nacional},
            {QStringLiteral("CXAPREV"), liberal            ? 3
                                        : e.categoria == 4 ? 2
                                                           : 1},
            {QStringLiteral("SINDICATO"), e.sindicato > 0 ? QVariant(e.sindicato) : QVariant()},
            {QStringLiteral("CODSINDICATO"),
             e.sindicato > 0 ? QVariant(QStringLiteral("S%1-%2").arg(e.sindicato).arg(n, 4, 10, QLatin1Char('0')))
                             : QVariant()},
            {QStringLiteral("BANCO"), bank},
            {QStringLiteral("BANCO2"), transfer ? QVariant(bank) : QVariant()},
            {QStringLiteral("BANCOCONTA"), transfer ? QVariant(bankAccount(accountDigits(e, n))) : QVariant()},
            {QStringLiteral("CCUSTO"), QString::fromLatin1(e.ccusto)},
            {QStringLiteral("TURNO"), 1},
            {QStringLiteral("FORMAPAG"), QString::fromLatin1(e.formaPag)},
            {QStringLiteral("TIPOFUNC"), type},
            {QStringLiteral("ESTAGIO"), type == QLatin1String("T") ? QStringLiteral("S") : QStringLiteral("N")},
            {QStringLiteral("MAPASEGURO"), liberal ? QStringLiteral("N") : QStringLiteral("S")},
            {QStringLiteral("CARTAONRO"), n},
            {QStringLiteral("PRIMEMPREGO"), QStringLiteral("N")},
            {QStringLiteral("COMISSIONISTA"), QStringLiteral("N")},
        };
        // Inserting under a key that is already there replaces its value, so the demo's values win
        // over the defaults and no column is named twice.
        for (auto it = more.cbegin(); it != more.cend(); ++it)
            row.insert(it.key(), it.value());
        QStringList columns, marks;
        QVariantList values;
        // A QHash has no fixed order, so names, marks and values are gathered in a single pass;
        // that is what keeps each value under its own column.
        for (auto it = row.cbegin(); it != row.cend(); ++it) {
            columns << it.key();
            marks << QStringLiteral("?");
            values << it.value();
        }
        // Column names can't be bound as parameters, so they are joined into the statement; the
        // values are bound.
        db.exec(QStringLiteral("INSERT INTO FUNC (%1) VALUES (%2)")
                    .arg(columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                values);
        // All twelve months get situation 1, those after the open month included.
        for (int m = 1; m <= 12; ++m)
            db.exec(
                QStringLiteral(
                    "INSERT INTO FUNCSITEMPR (ESTABEL, CODIGO, ANO, MES, SITEMPR, ACTUAL) VALUES (?, ?, ?, ?, 1, 'S')"),
                {e.estabel, e.codigo, year, m});
        // Called once the employee's row is in, on the same connection and before the commit, so
        // it can find that row.
        employees::CreateFeriasNatal(db, e.estabel, e.codigo);
    }
    // What follows is outside this transaction: an error further down leaves the staff rows
    // committed.
    t.commit();

    // Their fixed transactions, saved as the record's page saves them: the base salary, the
    // meal allowance of those on the payroll and a prize for a few.
    const QDate from(y, 1, 1);
    // Five calendar years in all: with y = 2025 the transactions run from 1 January 2025 to 31
    // December 2029.
    const QDate to(y + 4, 12, 31);
    for (const DemoEmployee &e : demoEmployees()) {
        const QString type = QString::fromLatin1(e.tipoFunc);
        // Captures the employee of the current turn and the shared dates; fields not set here keep
        // the defaults of FixedTransaction.
        auto save = [&](int trsnro, double valor) {
            employees::FixedTransaction f;
            f.estabel = e.estabel;
            f.codigo = e.codigo;
            f.trsnro = trsnro;
            f.valor = valor;
            f.datIni = from;
            f.datFim = to;
            employees::saveFixedTransaction(db, f, true);
        };
        // The numbers used here must agree with the general parameters written by
        // writeIdentification: 1 is VENCBASE, 2 is SUBALIM and 7 is VENCBASELIB. Employee 11, the
        // liberal professional, thus gets 1500 under transaction 7 and no meal allowance.
        save(baseTransaction(type), e.salary);
        if (type != QLatin1String("L"))
            save(2, 6.0);
        // Codes divisible by three: 3, 6, 9, 12 and 15 in the first establishment, 102, 105 and
        // 108 in the second. The prize is stored with a value of 0, unlike the two before it.
        if (e.codigo % 3 == 0)
            save(50, 0);
    }
    // Runs last, when the employees and their fixed transactions are stored. Only a result without
    // a single plan stops the installation; messages that come with at least one plan are not
    // reported.
    const employees::SubsidyImportResult plans = employees::importSubsidyPlans(db, year);
    if (plans.plans == 0)
        throw Error(
            QStringLiteral("O plano de subsídios de demonstração não foi gerado: %1").arg(plans.messages.join(u' ')));
}

} // namespace zz::demo
