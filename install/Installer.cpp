#include "install/Installer.h"
#include "install/NewsDocument.h"

#include "data/Database.h"
#include "data/RightsCatalogue.h"
#include "data/Schema.h"
#include "data/SqlDialect.h"
#include "data/VersionUpgrade.h"
#include "payroll/AutomaticMovements.h"
#include "payroll/ReceiptRun.h"
#include "platform/Aliases.h"
#include "platform/Credentials.h"
#include "platform/Error.h"
#include "platform/FileModes.h"
#include "platform/PasswordHash.h"
#include "platform/Paths.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#include <tuple>
#include <utility>

namespace zz {

namespace {

QMap<QString, QString> parseOptions(const QString &text)
{
    QMap<QString, QString> out;
    for (const QString &item : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const int eq = item.indexOf(QLatin1Char('='));
        if (eq <= 0)
            throw Error(QStringLiteral("Opções de ligação mal formadas: %1").arg(item));
        out.insert(item.left(eq).trimmed().toLower(), item.mid(eq + 1).trimmed());
    }
    return out;
}

AliasTarget makeTarget(const InstallOptions &o, const QString &alias)
{
    AliasTarget t;
    t.alias = alias;
    if (o.postgres.isEmpty()) {
        t.backend = AliasTarget::Backend::SQLite;
        t.sqliteFile = QDir(o.root).filePath(QStringLiteral("Dados/%1.db").arg(alias));
    } else {
        t.backend = AliasTarget::Backend::Postgres;
        t.pg = parseOptions(o.postgres);
        t.pg.remove(QStringLiteral("password"));
        t.pg.remove(QStringLiteral("schema"));
        t.schema = alias.toLower();
    }
    return t;
}

// A PostgreSQL connection to the installation's database without a schema of its own.
std::unique_ptr<Database> openServer(const InstallOptions &o)
{
    AliasTarget t = makeTarget(o, QStringLiteral("PUBLIC"));
    t.schema = QStringLiteral("public");
    return Database::open(t, {}, o.dbUser, o.dbPassword);
}

// What an installation has created so far, undone when it fails: a failed
// installation leaves the root and the server as they were, so it can simply be
// run again once the cause is removed.
class Undo
{
public:
    explicit Undo(const InstallOptions &o) : m_options(o) {}

    void folders(const QStringList &created) { m_folders += created; }
    void file(const QString &path) { m_files << path; }
    void schema(const QString &name) { m_schemas << name; }

    // Runs after every connection of the installation is closed; never throws.
    void run() noexcept
    {
        for (auto f = m_files.crbegin(); f != m_files.crend(); ++f) {
            for (const char *suffix : {"", "-wal", "-shm", "-journal"})
                QFile::remove(*f + QLatin1String(suffix));
        }
        for (auto d = m_folders.crbegin(); d != m_folders.crend(); ++d)
            QDir(*d).removeRecursively();
        if (m_schemas.isEmpty())
            return;
        try {
            auto server = openServer(m_options);
            for (auto s = m_schemas.crbegin(); s != m_schemas.crend(); ++s)
                server->exec(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(Database::checkedIdentifier(*s)));
        } catch (...) {
            // The server is gone too: the schemas stay, and the next try names them.
        }
    }

private:
    InstallOptions m_options;
    QStringList m_folders;
    QStringList m_files;
    QStringList m_schemas;
};

void writeTextFile(const QString &path, const QByteArray &text, const FileAccess &access, Undo &undo)
{
    undo.folders(makeFolder(QFileInfo(path).absolutePath(), access));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        throw Error(QStringLiteral("Não foi possível criar %1: %2").arg(path, f.errorString()));
    undo.file(path);
    restrictFile(path, access);
    if (f.write(text) != text.size() || !f.flush())
        throw Error(QStringLiteral("Não foi possível escrever %1: %2").arg(path, f.errorString()));
}

void checkNothingThere(const InstallOptions &o, const QStringList &aliases)
{
    const QDir root(o.root);
    if (root.exists() && !root.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
        throw Error(QStringLiteral("Já existe uma instalação (ou outros ficheiros) em %1; nada foi alterado.").arg(o.root));
    if (o.postgres.isEmpty())
        return;
    auto server = openServer(o);
    for (const QString &a : aliases) {
        const QVariant n = server->scalar(QStringLiteral("SELECT count(*) FROM information_schema.schemata WHERE schema_name = ?"),
                                          {a.toLower()});
        if (n.toInt() > 0)
            throw Error(QStringLiteral("A base de dados PostgreSQL já tem o esquema %1; nada foi alterado.").arg(a.toLower()));
    }
}

std::unique_ptr<Database> createDatabase(const InstallOptions &o, const AliasTarget &t, const FileAccess &access,
                                         Undo &undo)
{
    if (t.backend == AliasTarget::Backend::SQLite) {
        undo.folders(makeFolder(QFileInfo(t.sqliteFile).absolutePath(), access));
        QFile f(t.sqliteFile);
        if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            throw Error(QStringLiteral("Não foi possível criar %1: %2").arg(t.sqliteFile, f.errorString()));
        undo.file(t.sqliteFile);
        f.close();
        // SQLite gives its -wal and -shm files the database's own mode.
        restrictFile(t.sqliteFile, access);
    } else {
        auto server = openServer(o);
        server->exec(QStringLiteral("CREATE SCHEMA %1").arg(Database::checkedIdentifier(t.schema)));
        undo.schema(t.schema);
    }
    return Database::open(t, {}, o.dbUser, o.dbPassword, Database::NewFile);
}

void addDemoCompany(const InstallOptions &o, Database &general, Database &company, const QString &computer)
{
    const QDate today = QDate::currentDate();
    Transaction tg(general);
    general.exec(QStringLiteral("INSERT INTO EMPRESAS (EMPNRO, NOME, MORADA1, MORADA2, CODPOSTAL, LOCALIDADE, NIF, "
                                "PATHARQUIVO, BDSALARIOS, BDCONTAB) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                 {kDemoCompany, QStringLiteral("Empresa de Demonstração, Lda"), QStringLiteral("Rua do Exemplo, 1"),
                  QString(), QStringLiteral("1000-001"), QStringLiteral("Lisboa"), QStringLiteral("500000000"),
                  QString(), kDemoCompanyAlias, QString()});
    general.exec(QStringLiteral("INSERT INTO PARAMUTIL (COMP_NAME, UTIL, EMPNRO, APLICACAO, ANO, DATA, PASSWOR) "
                                "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                 {computer, o.demoUser, kDemoCompany, QStringLiteral("SALARIOS"), QString::number(today.year()),
                  today, o.demoPassword});
    const QString bdUser = o.postgres.isEmpty() ? o.demoUser.toLower() : o.dbUser;
    const QString bdPass = o.postgres.isEmpty() ? QString() : o.dbPassword;
    general.exec(QStringLiteral("INSERT INTO UTILPASSWORD (UTIL, EMPRESA, BDUSERNAME, BDPASSWORD) VALUES (?, ?, ?, ?)"),
                 {o.demoUser, kDemoCompany, bdUser, bdPass});
    tg.commit();

    Transaction tc(company);
    company.exec(QStringLiteral("INSERT INTO UTILIZADORES (NRO, PASSWOR, SUPUTIL, LOGGERAL, CONSULTALOG, QUADROTOTAIS) "
                                "VALUES (?, ?, ?, ?, ?, ?)"),
                 {o.demoUser, hashPassword(o.demoPassword), QStringLiteral("S"), QStringLiteral("S"), QStringLiteral("S"),
                  QStringLiteral("N")});
    for (const QString &chapter : rightsChapters())
        company.exec(QStringLiteral("INSERT INTO APLICACAOCAP (APLICACAO, CAPITULO) VALUES (?, ?)"), {kAplicacao, chapter});
    const QString yes = QStringLiteral("S");
    for (const CatalogueEntry &e : rightsCatalogue()) {
        company.exec(QStringLiteral("INSERT INTO APLICACAOMST (APLICACAO, CAPITULO, PROGRAMA) VALUES (?, ?, ?)"),
                     {kAplicacao, e.chapter, e.program});
        company.exec(QStringLiteral("INSERT INTO APLICACAODET (APLICACAO, CAPITULO, PROGRAMA, EMPNRO, UTIL, ACEDER, INSERIR, "
                                    "ALTERAR, ELIMINAR, IMPORTAR, IMPRIMIR, ARQUIVAR, MAIL, SCANNER) "
                                    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                     {kAplicacao, e.chapter, e.program, kDemoCompany, o.demoUser, yes, yes, yes, yes, yes, yes, yes, yes, yes});
    }
    // One shift: weekdays 09:00-18:00 with a lunch break, weekends off. Times are stored on
    // 30/12/1899; a week's or a year's time runs past its first day.
    const QDateTime zero(QDate(1899, 12, 30), QTime(0, 0));
    auto hours = [&zero](double h) { return zero.addSecs(static_cast<qint64>(h * 3600)); };
    company.exec(QStringLiteral("INSERT INTO TURNOSMAS (CODIGO, DESIGNACAO, DESCRED, TEMPOUTILDIA, TEMPOUTILSEM, TEMPOUTILMES, "
                                "TEMPOUTILANO, TEMPOINTDIA, TEMPOINTSEM, TEMPOINTMES, TEMPOINTANO, TEMPOTOTDIA, TEMPOTOTSEM, "
                                "TEMPOTOTMES, TEMPOTOTANO) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                 {1, QStringLiteral("Horário normal"), QStringLiteral("NORM"), hours(8), hours(40), hours(176), hours(1760),
                  hours(1), hours(5), hours(22), hours(220), hours(9), hours(45), hours(198), hours(1980)});
    static const char *const days[] = {"SEG", "TER", "QUA", "QUI", "SEX", "SAB", "DOM"};
    for (int d = 1; d <= 7; ++d) {
        const bool work = d <= 5;
        company.exec(QStringLiteral("INSERT INTO TURNOSDET (CODIGO, DETAIL, DIASEM, DIASNUTEIS, P1_HORINI, P1_HORFIM, "
                                    "P1_INTINI, P1_INTFIM, P2_HORINI, P2_HORFIM, P2_INTINI, P2_INTFIM, P3_HORINI, P3_HORFIM, "
                                    "P3_INTINI, P3_INTFIM) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                     {1, d, QString::fromLatin1(days[d - 1]), QStringLiteral("N"), hours(work ? 9 : 0), hours(work ? 18 : 0),
                      hours(work ? 13 : 0), hours(work ? 14 : 0), zero, zero, zero, zero, zero, zero, zero, zero});
    }
    tc.commit();
}

// An establishment, a bank and a few cost centres of the working year, with the postal
// code they use.
void addDemoAddressTables(Database &standard, Database &company)
{
    const QString year = QString::number(QDate::currentDate().year());
    Transaction ts(standard);
    standard.exec(QStringLiteral("INSERT INTO CODPOSTAL (CODIGO, DESIGNACAO, INDICATIVO) VALUES (?, ?, ?)"),
                  {QStringLiteral("1100-148"), QStringLiteral("Lisboa"), QStringLiteral("21")});
    ts.commit();
    Transaction tc(company);
    company.exec(QStringLiteral("INSERT INTO ESTABEL (CODIGO, NOME, RAZSOC, MORADA1, CODPOSTAL, TELCODZONA, TELEFONE1, NIF, "
                                "BENEFICIARIO, NROPESSOAS, CAE) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                 {1, QStringLiteral("Sede"), QStringLiteral("Empresa de Demonstração, Lda"), QStringLiteral("Rua do Exemplo, 1"),
                  QStringLiteral("1100-148"), QStringLiteral("21"), QStringLiteral("210000000"), QStringLiteral("500000000"),
                  QStringLiteral("20000000000"), 10, QStringLiteral("62010")});
    company.exec(QStringLiteral("INSERT INTO BANCOS (CODIGO, NOME, AGENCIA, MORADA1, CODPOSTAL, TELCODZONA, NIB) "
                                "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                 {1, QStringLiteral("Banco de Demonstração"), QStringLiteral("Lisboa - Baixa"), QStringLiteral("Rua Augusta, 10"),
                  QStringLiteral("1100-148"), QStringLiteral("21"), QStringLiteral("000201231234567890154")});
    struct Centre
    {
        const char *code, *name, *type;
        int level;
        const char *parent;
    };
    const Centre centres[] = {{"10", "Administração", "I", 1, ""},
                              {"1010", "Serviços Administrativos", "I", 2, "10"},
                              {"101010", "Contabilidade", "L", 3, "1010"},
                              {"20", "Produção", "I", 1, ""},
                              {"2010", "Fabrico", "I", 2, "20"},
                              {"201010", "Linha de Montagem", "L", 3, "2010"}};
    for (const Centre &c : centres)
        company.exec(QStringLiteral("INSERT INTO CCUSTO (ANO, CODIGO, DESIGN, TIPO, GRAU, INTEGRA, SECTOR, DEPART) "
                                    "VALUES (?, ?, ?, ?, ?, ?, 0, 0)"),
                     {year, QString::fromLatin1(c.code), QString::fromUtf8(c.name), QString::fromLatin1(c.type), c.level,
                      QString::fromLatin1(c.parent)});
    tc.commit();
}

// Working days (Monday to Friday) of each month of a year, at most 23.
int workingDays(int year, int month)
{
    const QDate first(year, month, 1);
    int n = 0;
    for (QDate d = first; d.month() == month; d = d.addDays(1))
        if (d.dayOfWeek() <= 5)
            ++n;
    return std::min(n, 23);
}

// The sample rows of the columns and tables the version steps add.
void addDemoLaterRows(Database &standard, Database &company)
{
    const QString year = QString::number(QDate::currentDate().year());
    Transaction tc(company);
    // The demo employees' month situations of the year, and their activity.
    company.exec(QStringLiteral("INSERT INTO FUNCSITEMPR (ESTABEL, CODIGO, ANO, MES, SITEMPR, ACTUAL) "
                                "SELECT F.ESTABEL, F.CODIGO, ?, M.MES, 1, 'S' FROM FUNC F CROSS JOIN "
                                "(SELECT 1 AS MES UNION ALL SELECT 2 UNION ALL SELECT 3 UNION ALL SELECT 4 "
                                "UNION ALL SELECT 5 UNION ALL SELECT 6 UNION ALL SELECT 7 UNION ALL SELECT 8 "
                                "UNION ALL SELECT 9 UNION ALL SELECT 10 UNION ALL SELECT 11 UNION ALL SELECT 12) M "
                                "WHERE F.ESTABEL = 1 AND NOT EXISTS (SELECT 1 FROM FUNCSITEMPR S WHERE S.ESTABEL = F.ESTABEL "
                                "AND S.CODIGO = F.CODIGO AND S.ANO = ? AND S.MES = M.MES)"),
                 {year, year});
    company.exec(QStringLiteral("UPDATE FUNC SET ACTUAL = 'S' WHERE ESTABEL = 1"));
    // The fixed transactions' copies of their transactions' flags, as the register's page
    // writes them.
    QSqlQuery t = standard.query(QStringLiteral("SELECT CODIGO, MAPCXA_SN, SEGURO_SN, IRS_SN, SINDICATO_SN FROM TRANS"));
    while (t.next())
        company.exec(QStringLiteral("UPDATE FUNCFIXAS SET QUAPESS = 'N', CAIXA = ?, SEGURO = ?, IRS = ?, SINDICATO = ? "
                                    "WHERE TRSNRO = ? AND QUAPESS IS NULL"),
                     {t.value(1), t.value(2), t.value(3), t.value(4), t.value(0)});
    // A transfer is made from one of the company's banks, whose international identifiers
    // the SEPA payroll message asks for.
    company.exec(QStringLiteral("UPDATE FUNC SET BANCO2 = 1 WHERE ESTABEL = 1 AND FORMAPAG = 'T' AND BANCO2 IS NULL"));
    company.exec(QStringLiteral("UPDATE BANCOS SET IBAN = ?, BBAN = NIB, BIC = ? WHERE CODIGO = 1 AND IBAN IS NULL"),
                 {QStringLiteral("PT50000201231234567890154"), QStringLiteral("DEMOPTPL")});
    // The SAP posting file: the accounting system's code of each posting cost centre and
    // the accounts of the transactions.
    company.exec(QStringLiteral("UPDATE CCUSTO SET INTERFACE = 'PT02' || CODIGO WHERE ANO = ? AND TIPO = 'L' "
                                "AND INTERFACE IS NULL"),
                 {year});
    // The single report's entity identifiers of the company and its establishment.
    company.exec(QStringLiteral("UPDATE EMPRESAQP SET ENTIDADE = '1000001' WHERE REGISTO = 1 AND ENTIDADE IS NULL"));
    company.exec(QStringLiteral("UPDATE ESTABEL SET ENTIDADE = '1000001' WHERE CODIGO = 1 AND ENTIDADE IS NULL"));
    // The bank of hours: its two transactions in the year's parameters and a few movements
    // of the month with their running balance, so the register, consult and receipts open.
    company.exec(QStringLiteral("UPDATE PARGER SET TRSBANCOHORAS_DEB = 70, TRSBANCOHORAS_CRE = 71 "
                                "WHERE ANO = ? AND REGISTO = 1 AND TRSBANCOHORAS_DEB IS NULL"),
                 {year});
    if (company.scalar(QStringLiteral("SELECT COUNT(*) FROM FUNCBANCOHORAS")).toInt() == 0) {
        const QDate today = QDate::currentDate();
        struct Hours
        {
            int codigo, day;
            const char *tipo;
            double hours, balance;
        };
        for (const Hours &h : {Hours{1, 2, "C", 4, 4}, Hours{1, 3, "C", 2, 6}, Hours{1, 3, "D", 1.5, 4.5},
                               Hours{2, 2, "D", 3, -3}, Hours{2, 4, "C", 1, -2}}) {
            const bool debit = QLatin1String(h.tipo) == QLatin1String("D");
            company.exec(QStringLiteral("INSERT INTO FUNCBANCOHORAS (ESTABEL, CODIGO, DATA, TRSNRO, DESIGNACAO, TIPO, "
                                        "NHORAS, NHORAS_REAL, NHORAS_SALDO) SELECT 1, CODIGO, ?, ?, ?, ?, ?, ?, ? "
                                        "FROM FUNC WHERE ESTABEL = 1 AND CODIGO = ?"),
                         {QDateTime(QDate(today.year(), today.month(), h.day), QTime(0, 0)), debit ? 70 : 71,
                          debit ? QStringLiteral("Débito Banco de Horas") : QStringLiteral("Crédito Banco de Horas"),
                          QString::fromLatin1(h.tipo), h.hours, debit ? -h.hours : h.hours, h.balance, h.codigo});
        }
    }
    // A training action of Ana's, for the complete employee listing's training list.
    company.exec(QStringLiteral("INSERT INTO FUNCFORMACAO (ESTABEL, CODIGO, SEQUENCIAL, NOMEACCAO, TEMPO, ENTIDADE_FORM, "
                                "MES, ANO, CLASSIF, OBSERV) SELECT 1, 1, 1, ?, 16, ?, 3, ?, 85, ? "
                                "WHERE EXISTS (SELECT 1 FROM FUNC WHERE ESTABEL = 1 AND CODIGO = 1) "
                                "AND NOT EXISTS (SELECT 1 FROM FUNCFORMACAO WHERE ESTABEL = 1 AND CODIGO = 1)"),
                 {QStringLiteral("Segurança no Trabalho"), QStringLiteral("Centro de Formação"), year,
                  QStringLiteral("Aproveitamento")});
    tc.commit();
    standard.exec(QStringLiteral("UPDATE NIVQUALIF SET QUADPESSOAL = '51' WHERE CODIGO = 1 AND QUADPESSOAL IS NULL"));
    for (const auto &[codigo, tipo, nome] : {std::tuple{70, "D", "Débito Banco de Horas"},
                                            std::tuple{71, "A", "Crédito Banco de Horas"}})
        if (standard.scalar(QStringLiteral("SELECT COUNT(*) FROM TRANS WHERE CODIGO = ?"), {codigo}).toInt() == 0)
            standard.exec(QStringLiteral("INSERT INTO TRANS (CODIGO, DESIGNACAO, DESCRED, TIPO, CALCULO, AGRUPATRANS, "
                                         "RECIBO, MAPAS) VALUES (?, ?, ?, ?, 0, 'OU', 'N', 'N')"),
                          {codigo, QString::fromUtf8(nome), QString::fromUtf8(nome).left(15), QString::fromLatin1(tipo)});
    for (const auto &[codigo, conta] : {std::pair{1, "62210000"}, {2, "62320000"}, {3, "62220000"}, {4, "62230000"}})
        standard.exec(QStringLiteral("UPDATE TRANS SET CONTABCRE = ? WHERE CODIGO = ? AND CONTABCRE IS NULL"),
                      {QString::fromLatin1(conta), codigo});
}

// The insurance map's policy and insurer on the demo establishment. Values another part of
// the demo already set are left as they are.
void addDemoInsuranceData(Database &company)
{
    Transaction tc(company);
    company.exec(QStringLiteral("UPDATE ESTABEL SET SEGURADORA = ?, COD_SEGURADORA = '12', APOLICE = '55' "
                                "WHERE CODIGO = 1 AND APOLICE IS NULL"),
                 {QStringLiteral("Seguradora de Demonstração")});
    tc.commit();
}

// The months of the year before the open one have been paid: each is processed as the
// clerk would have done it in its time (automatic movements, then the receipts, on its last
// day with its working days), which closes the demo employees' receipts; the open month is
// then put back.
void addDemoPastReceipts(Database &company)
{
    const QDate today = QDate::currentDate();
    const QString year = QString::number(today.year());
    if (company.scalar(QStringLiteral("SELECT count(*) FROM RECIBOMAS WHERE ANO = ?"), {year}).toInt() > 0)
        return;
    const payroll::Bounds employees = payroll::employeeBounds(company, 1, 1);
    if (!employees.found)
        return;
    for (int month = 1; month < today.month(); ++month) {
        company.exec(QStringLiteral("UPDATE PARGER SET ULTMES = ? WHERE ANO = ?"), {month, year});
        const std::optional<payroll::YearParameters> p = payroll::readYearParameters(company, year);
        payroll::RunRequest rq;
        rq.date = QDate(today.year(), month, 1).addMonths(1).addDays(-1);
        rq.workingDays = p ? payroll::workingDaysOf(*p, rq.date) : 0;
        rq.estabelFrom = rq.estabelTo = 1;
        rq.codigoFrom = employees.first;
        rq.codigoTo = employees.last;
        rq.workingYear = year;
        rq.workingDate = rq.date;
        payroll::AutoRequest ar;
        ar.date = rq.date;
        ar.workingDays = rq.workingDays;
        ar.estabelFrom = ar.estabelTo = 1;
        ar.codigoFrom = rq.codigoFrom;
        ar.codigoTo = rq.codigoTo;
        ar.workingYear = year;
        ar.workingDate = rq.date;
        const payroll::AutoReport movements = payroll::runAutomaticMovements(company, ar);
        if (movements.stopped)
            throw Error(movements.messages.join(QLatin1Char(' ')));
        payroll::runReceipts(company, rq);
    }
    company.exec(QStringLiteral("UPDATE PARGER SET ULTMES = ? WHERE ANO = ?"), {today.month(), year});
}

// The sample rows are written on the base tables; the demo is then raised to the program's
// version, as its first start would, so that the rows of later columns can follow.
void raiseDemoToProgramVersion(const InstallOptions &o, const QList<AliasTarget> &targets)
{
    // The program's own connections: each sees the other two databases under their names.
    const auto open = [&](int i) {
        QList<AliasTarget> attach;
        for (int k : {0, 1})
            if (k != i)
                attach << targets.at(k);
        return Database::open(targets.at(i), attach, o.dbUser, o.dbPassword);
    };
    auto general = open(0);
    auto standard = open(1);
    auto company = open(2);
    VersionUpgrade up(*general, *standard, *company, kDemoCompany, QDateTime::currentDateTime());
    QString v = up.testActualVersaoSta();
    if (up.actualizaVersaoStandard(v) == UpgradeResult::Failed)
        throw Error(QStringLiteral("A actualização da base de dados standard de demonstração falhou."));
    v = up.testActualVersao();
    if (up.actualizaVersaoEmpresa(v) == UpgradeResult::Failed)
        throw Error(QStringLiteral("A actualização da base de dados da empresa de demonstração falhou."));
    addDemoLaterRows(*standard, *company);
    addDemoInsuranceData(*company);
    addDemoPastReceipts(*company);
}

// The demo company's year: its general parameters, letterhead and identification, and the
// shared transactions the parameters name. Only the columns of the base tables: the program
// raises the databases on its first start.
void addDemoData(Database &standard, Database &company, int year)
{
    struct Trans
    {
        int codigo;
        const char *designacao, *descred, *tipo;
        int calculo;
        double perc, valfixo;
        const char *familia, *natrem;
        int colMapa;
        const char *subalim;
        double exempt;
    };
    const Trans trans[] = {
        {1, "Vencimento Base", "Venc.Base", "A", 7, 0, 0, "VB", "P", 1, "N", 0},
        {2, "Subsídio de Alimentação", "Sub.Alimentação", "A", 5, 0, 6.0, "SA", "R", 2, "N", 6.0},
        {3, "Subsídio de Férias", "Sub.Férias", "A", 1, 0, 0, "SF", "F", 4, "N", 0},
        {4, "Subsídio de Natal", "Sub.Natal", "A", 1, 0, 0, "SN", "N", 4, "N", 0},
    };
    Transaction ts(standard);
    for (const Trans &t : trans)
        standard.exec(QStringLiteral("INSERT INTO TRANS (CODIGO, DESIGNACAO, DESCRED, TIPO, CALCULO, PERC, VALFIXO, "
                                     "AGRUPATRANS, NATREM, RECIBO, CHEQUE, MAPAS, COLMAPAABONDESC, MAPSEGURO, "
                                     "COLMAPSEGURO, MAPCXA_SN, MAPCXA_VAL, SINDICATO_SN, SINDICATO_VAL, IRS_SN, IRS_VAL, "
                                     "SEGURO_SN, SEGURO_VAL, SUBALIM) "
                                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 'S', 'S', 'S', ?, 'S', ?, 'S', ?, 'S', 0, 'S', ?, "
                                     "'S', 0, ?)"),
                      {t.codigo, QString::fromUtf8(t.designacao), QString::fromUtf8(t.descred),
                       QString::fromLatin1(t.tipo), t.calculo, t.perc, t.valfixo, QString::fromLatin1(t.familia),
                       QString::fromLatin1(t.natrem), t.colMapa, t.codigo == 1 ? 1 : 2, t.exempt, t.exempt,
                       QString::fromLatin1(t.subalim)});
    ts.commit();

    const QString ano = QString::number(year);
    QStringList cols{QStringLiteral("ANO"),        QStringLiteral("REGISTO"),    QStringLiteral("MODRECIBO"),
                     QStringLiteral("RECIBOVIA1"), QStringLiteral("RECIBOVIA2"), QStringLiteral("TRFBANCVIA1"),
                     QStringLiteral("LOCEMICHQ"),  QStringLiteral("ULTMES"),     QStringLiteral("VENCBASE"),
                     QStringLiteral("VENCBASELIB"), QStringLiteral("SUBALIM"),   QStringLiteral("SUBFERIAS"),
                     QStringLiteral("SUBNATAL")};
    QVariantList values{ano, 1, QStringLiteral("1"), QStringLiteral("Original"), QStringLiteral("Duplicado"),
                        QStringLiteral("Original"), QStringLiteral("Lisboa"), QDate::currentDate().month(), 1, 1, 2, 3, 4};
    for (int m = 1; m <= 12; ++m) {
        cols << QStringLiteral("DIASUTEIS%1").arg(m);
        values << workingDays(year, m);
    }
    QStringList marks;
    for (int i = 0; i < cols.size(); ++i)
        marks << QStringLiteral("?");
    Transaction tc(company);
    company.exec(QStringLiteral("INSERT INTO PARGER (%1) VALUES (%2)").arg(cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                 values);
    company.exec(QStringLiteral("INSERT INTO PARGEROBS (ANO, LOGODES1, LOGOFONT1, LOGOTAM1, LOGOCOR1, LOGOB01, LOGOS01, "
                                "LOGODES2, LOGOFONT2, LOGOTAM2, LOGOCOR2, LOGOB02, LOGOS02, "
                                "LOGODES3, LOGOFONT3, LOGOTAM3, LOGOCOR3, LOGOB03, LOGOS03) "
                                "VALUES (?, ?, 'Arial', 14, 'Azul Escuro', 'S', 'N', ?, 'Arial', 9, 'Preto', 'N', 'N', "
                                "?, 'Arial', 9, 'Preto', 'N', 'S')"),
                 {ano, QStringLiteral("Empresa de Demonstração, Lda"), QStringLiteral("Rua do Exemplo, 1 - 1000-001 Lisboa"),
                  QStringLiteral("NIF 500000000")});
    company.exec(QStringLiteral("INSERT INTO EMPRESAQP (REGISTO, NOME, MORADA, LOCALIDADE, CODPOSTAL, CODPOSTALDESCRI, NIF) "
                                "VALUES (1, ?, ?, ?, ?, ?, ?)"),
                 {QStringLiteral("Empresa de Demonstração, Lda"), QStringLiteral("Rua do Exemplo, 1"), QStringLiteral("Lisboa"),
                  QStringLiteral("1000001"), QStringLiteral("Lisboa"), QStringLiteral("500000000")});
    tc.commit();
}

// What movement entry needs to be tried: the year's parameters open on this month, an active
// situation, a few transactions (a percentage one, a fixed-value one) and two employees with their salary.
// Rows another part of the demo already wrote are left as they are.
void addDemoMovementData(Database &standard, Database &company)
{
    // Only the columns of the base tables: the program adds the later ones when it raises
    // the databases (so a transaction kept day by day is marked in the transactions window).
    const QDate today = QDate::currentDate();
    const QString year = QString::number(today.year());
    auto missing = [](Database &db, const QString &sql, const QVariantList &key) { return db.scalar(sql, key).toInt() == 0; };
    Transaction ts(standard);
    if (missing(standard, QStringLiteral("SELECT count(*) FROM SITEMPR WHERE CODIGO = ?"), {1}))
        standard.exec(QStringLiteral("INSERT INTO SITEMPR (CODIGO, DESIGNACAO, ACTIVIDADE) VALUES (1, 'Activo', 'S')"));
    struct Trans
    {
        int codigo;
        const char *designacao;
        const char *tipo;
        int calculo;
        const char *family;
        double perc;
        double valFixo;
    };
    for (const Trans &t : {Trans{1, "Vencimento Base", "A", 7, "VB", 0, 0},
                           Trans{30, "Horas Extra a 150%", "A", 16, "EX", 150, 0},
                           Trans{40, "Faltas Injustificadas", "D", 10, "FI", 0, 0},
                           Trans{50, "Prémio de Assiduidade", "A", 1, "PR", 0, 50}}) {
        if (!missing(standard, QStringLiteral("SELECT count(*) FROM TRANS WHERE CODIGO = ?"), {t.codigo}))
            continue;
        const QString name = QString::fromUtf8(t.designacao);
        standard.exec(QStringLiteral("INSERT INTO TRANS (CODIGO, DESIGNACAO, DESCRED, TIPO, CALCULO, PERC, VALFIXO, "
                                     "AGRUPATRANS, NATREM, MAPCXA_SN, SINDICATO_SN, IRS_SN, SEGURO_SN, SUBALIM) "
                                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?, 'P', 'S', 'S', 'S', 'S', 'N')"),
                      {t.codigo, name, name.left(15), QString::fromLatin1(t.tipo), t.calculo, t.perc, t.valFixo,
                       QString::fromLatin1(t.family)});
    }
    ts.commit();

    Transaction tc(company);
    if (missing(company, QStringLiteral("SELECT count(*) FROM PARGER WHERE ANO = ? AND REGISTO = 1"), {year}))
        company.exec(QStringLiteral("INSERT INTO PARGER (ANO, REGISTO, ULTMES, VENCBASE, VENCBASELIB, DIASUTEIS1, DIASUTEIS2, "
                                    "DIASUTEIS3, DIASUTEIS4, DIASUTEIS5, DIASUTEIS6, DIASUTEIS7, DIASUTEIS8, DIASUTEIS9, "
                                    "DIASUTEIS10, DIASUTEIS11, DIASUTEIS12) "
                                    "VALUES (?, 1, ?, 1, 1, 22, 20, 21, 21, 22, 20, 23, 21, 22, 22, 20, 21)"),
                     {year, today.month()});
    // The year's subsidy plan: the holiday subsidy with June's pay, the Christmas one with November's.
    company.exec(QStringLiteral("UPDATE PARGER SET P1_DATAPROC = ?, P1_DUODECIM = 12, P1_NATDATAPROC = ?, P1_NATDUODECIM = 12 "
                                "WHERE ANO = ? AND REGISTO = 1 AND P1_DATAPROC IS NULL"),
                 {QDateTime(QDate(today.year(), 6, 30), QTime(0, 0)), QDateTime(QDate(today.year(), 11, 30), QTime(0, 0)), year});
    // Where the demo's cheques are issued, and the cheque printer's margins.
    company.exec(QStringLiteral("UPDATE PARGER SET LOCEMICHQ = 'Lisboa', LEFTMARG = 16, TOPMARG = 0 "
                                "WHERE ANO = ? AND REGISTO = 1 AND LOCEMICHQ IS NULL"),
                 {year});
    // Where the demo's PS2 bank file goes.
    company.exec(QStringLiteral("UPDATE PARGER SET FICHBANCO = ? WHERE ANO = ? AND REGISTO = 1 AND FICHBANCO IS NULL"),
                 {QStringLiteral("C:\\Qarn\\PS2.TXT"), year});
    for (int codigo : {1, 2}) {
        if (!missing(company, QStringLiteral("SELECT count(*) FROM FUNC WHERE ESTABEL = 1 AND CODIGO = ?"), {codigo}))
            continue;
        company.exec(QStringLiteral("INSERT INTO FUNC (ESTABEL, CODIGO, NOME, TIPOFUNC, SITEMPRESA, HORASSEMANA, DIASSEMANA, "
                                    "ESTADOCIVIL, DEPENDENTES, TITULARES, FORMAPAG) "
                                    "VALUES (1, ?, ?, 'E', 1, 40, 5, 'S', 0, 1, 'T')"),
                     {codigo, codigo == 1 ? QStringLiteral("Ana Demonstração") : QStringLiteral("Bruno Exemplo")});
        // Ana is paid by transfer through the demo bank, Bruno by cheque: both pay lists have a row.
        company.exec(QStringLiteral("UPDATE FUNC SET BANCO = 1, FORMAPAG = ?, BANCOCONTA = ? WHERE ESTABEL = 1 AND CODIGO = ?"),
                     {codigo == 1 ? QStringLiteral("T") : QStringLiteral("C"),
                      codigo == 1 ? QStringLiteral("003300001234567890142") : QString(), codigo});
        company.exec(QStringLiteral("INSERT INTO FUNCFIXAS (ESTABEL, CODIGO, TRSNRO, DESCRED, TIPO, VALOR) "
                                    "VALUES (1, ?, 1, 'Vencimento Base', 'A', ?)"),
                     {codigo, codigo == 1 ? 1000.0 : 1250.0});
        // The month situations and a fixed prize, for the automatic movements.
        company.exec(QStringLiteral("INSERT INTO FUNCFIXAS (ESTABEL, CODIGO, TRSNRO, DESCRED, TIPO, VALOR) "
                                    "VALUES (1, ?, 50, 'Prémio de Assid', 'A', 0)"),
                     {codigo});
    }
    // The folder of the employees' photos.
    company.exec(QStringLiteral("UPDATE PARGER SET PATHFOTO = ? WHERE ANO = ? AND REGISTO = 1 AND PATHFOTO IS NULL"),
                 {QStringLiteral("C:\\Velquarisen\\Fotos"), year});
    // Where the disciplinary register keeps its attached documents.
    company.exec(QStringLiteral("UPDATE PARGER SET PATHINFFUNC = ? WHERE ANO = ? AND REGISTO = 1 AND PATHINFFUNC IS NULL"),
                 {QStringLiteral("C:\\Velquarisen\\DocFunc"), year});
    tc.commit();
}

// One change of the change log waiting to be seen, so the main window's "Log" lights and
// its window lists something: the demo user raised Bruno's base salary. He may approve, so
// Bruno stays approved.
void addDemoChangeLog(const InstallOptions &o, Database &general)
{
    const QDate today = QDate::currentDate();
    if (general.scalar(QStringLiteral("SELECT count(*) FROM LOGGERAL WHERE EMPNRO = ? AND UTIL = ?"), {kDemoCompany, o.demoUser})
            .toInt()
        > 0)
        return;
    general.exec(QStringLiteral("INSERT INTO LOGGERAL (EMPNRO, UTIL, APLICACAO, PROGRAMA, DATAHORA, DETAIL, TIPODC, DOCNRO, "
                                "ENTIDADE, ASSUNTO_SIGLA, ASSUNTO, VISTO_UTIL, HISTORICO, ESTABEL) "
                                "VALUES (?, ?, ?, ?, ?, 1, '', 0, 2, ?, ?, '', 'N', 1)"),
                 {kDemoCompany, o.demoUser, QStringLiteral("Salários"), QStringLiteral("Funcionários"),
                  QDateTime(QDate(today.year(), today.month(), 1), QTime(9, 0)), QStringLiteral("Alter. Valores"),
                  QStringLiteral("Alter.Valores Func.: Bruno Exemplo, Trs.Nº : 1, Antes : 1200, Depois : 1250")});
}

// The time clock of the demo: the text-export clock, its file with two lines of overtime.
void addDemoClockData(const InstallOptions &o, Database &company, const FileAccess &access, Undo &undo)
{
    if (company.scalar(QStringLiteral("SELECT count(*) FROM PARRELPONTO WHERE REGISTO = 1")).toInt() == 0)
        company.exec(QStringLiteral("INSERT INTO PARRELPONTO (REGISTO, EXTRA1, EXTRA2, EXTRA3, EXTRA4, EXTRA5, EXTRA6, "
                                    "EXTRA7, LOCRELPONTO, FORNRELPONTO) VALUES (1, 30, 0, 0, 0, 0, 0, 0, ?, 'M')"),
                     {QStringLiteral("C:\\Velquarisen\\Dados\\Relogio.txt")});
    writeTextFile(QDir(o.root).filePath(QStringLiteral("Dados/Relogio.txt")),
                  "000000010101000 X03000002,0\r\n000000020101000 X03000001,5\r\n", access, undo);
}

// What the social security map needs: the general regime, the file's path in the year's
// parameters, and the employees' social security numbers, birth dates and regime.
void addDemoSocialSecurityData(Database &standard, Database &company)
{
    const QString year = QString::number(QDate::currentDate().year());
    if (standard.scalar(QStringLiteral("SELECT count(*) FROM CAIXAPREV WHERE CODIGO = 1")).toInt() == 0)
        standard.exec(QStringLiteral("INSERT INTO CAIXAPREV (CODIGO, DESIGNACAO, PRCDESCEMPR, PRCDESCFUNC, TIPOCAIXA) "
                                     "VALUES (1, 'Regime Geral', 23.75, 11, 'S')"));
    Transaction tc(company);
    company.exec(QStringLiteral("UPDATE PARGER SET PATHCXAPREV = ? WHERE ANO = ? AND PATHCXAPREV IS NULL"),
                 {QStringLiteral("C:\\Velquarisen\\SegSocial.Txt"), year});
    company.exec(QStringLiteral("UPDATE FUNC SET CXAPREV = 1, BENEFICIARIO = ?, DATANASC = ? WHERE ESTABEL = 1 AND CODIGO = 1 "
                                "AND BENEFICIARIO IS NULL"),
                 {QStringLiteral("11111111119"), QDateTime(QDate(1985, 4, 12), QTime(0, 0))});
    company.exec(QStringLiteral("UPDATE FUNC SET CXAPREV = 1, BENEFICIARIO = ?, DATANASC = ? WHERE ESTABEL = 1 AND CODIGO = 2 "
                                "AND BENEFICIARIO IS NULL"),
                 {QStringLiteral("22222222228"), QDateTime(QDate(1979, 11, 3), QTime(0, 0))});
    tc.commit();
}

// What the monthly remuneration declaration needs: the demo employees' taxpayer numbers and
// the declarations folder, which the program does not make.
void addDemoDeclarationData(const InstallOptions &o, Database &company, const FileAccess &access, Undo &undo)
{
    Transaction tc(company);
    company.exec(QStringLiteral("UPDATE FUNC SET CONTRIB = '123456789' WHERE ESTABEL = 1 AND CODIGO = 1 AND CONTRIB IS NULL"));
    company.exec(QStringLiteral("UPDATE FUNC SET CONTRIB = '234567899' WHERE ESTABEL = 1 AND CODIGO = 2 AND CONTRIB IS NULL"));
    tc.commit();
    undo.folders(makeFolder(QDir(o.root).filePath(QStringLiteral("M10")), access));
}

// The union map's union, with dues of 1% of the pay subject to them, and the two demo
// employees as its members. Rows another part of the demo already wrote are left as they are.
void addDemoUnionData(Database &standard, Database &company)
{
    if (standard.scalar(QStringLiteral("SELECT count(*) FROM SINDICATOS WHERE CODIGO = 1")).toInt() == 0)
        standard.exec(QStringLiteral("INSERT INTO SINDICATOS (CODIGO, DESIGNACAO, TIPOQUOTA, ESC1VAL1, ESC1VAL2, ESC1PERC) "
                                     "VALUES (1, ?, '2', 0, 999999, 1)"),
                      {QStringLiteral("Sindicato dos Escritórios")});
    Transaction tc(company);
    company.exec(QStringLiteral("UPDATE FUNC SET SINDICATO = 1, CODSINDICATO = ? WHERE ESTABEL = 1 AND CODIGO = 1 "
                                "AND SINDICATO IS NULL"),
                 {QStringLiteral("S-0101")});
    company.exec(QStringLiteral("UPDATE FUNC SET SINDICATO = 1, CODSINDICATO = ? WHERE ESTABEL = 1 AND CODIGO = 2 "
                                "AND SINDICATO IS NULL"),
                 {QStringLiteral("S-0102")});
    tc.commit();
}


// The codes the employee register's record asks for, one of each, and the demo employees
// placed under them, so a new employee can be created without adding codes first.
// Rows another part of the demo already wrote are left as they are.
void addDemoRegisterCodes(Database &standard, Database &company)
{
    struct Code
    {
        const char *table, *name;
    };
    auto addMissing = [](Database &db, const Code &c) {
        const QString table = QString::fromLatin1(c.table);
        if (db.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE CODIGO = 1").arg(table)).toInt() == 0)
            db.exec(QStringLiteral("INSERT INTO %1 (CODIGO, DESIGNACAO) VALUES (1, ?)").arg(table), {QString::fromUtf8(c.name)});
    };
    Transaction ts(standard);
    for (const Code &c : {Code{"NACIONAL", "Portuguesa"}, Code{"HABILITACOES", "Ensino Secundário"},
                          Code{"PROFISSOES", "Empregado Administrativo"}, Code{"SITPROFISSAO", "Trabalhador por Conta Outrem"},
                          Code{"NIVQUALIF", "Profissionais Qualificados"}, Code{"CATEGORIAS", "Escriturário"}})
        addMissing(standard, c);
    ts.commit();
    Transaction tc(company);
    for (const Code &c : {Code{"SECTORES", "Serviços Gerais"}, Code{"DEPART", "Administrativo"}})
        addMissing(company, c);
    const QString ccusto = company.scalar(QStringLiteral("SELECT min(CODIGO) FROM CCUSTO WHERE ANO = ? AND TIPO = 'L'"),
                                          {QString::number(QDate::currentDate().year())})
                               .toString();
    company.exec(QStringLiteral("UPDATE FUNC SET NACIONALIDADE = 1, HABILLITER = 1, PROFISSAO = 1, SITPROFISSAO = 1, "
                                "NIVELQUALIF = 1, CATEGORIA = 1, SECTOR = 1, DEPART = 1, TURNO = 1, CCUSTO = ? "
                                "WHERE ESTABEL = 1 AND NACIONALIDADE IS NULL"),
                 {ccusto.isEmpty() ? QVariant() : QVariant(ccusto)});
    tc.commit();
}

// What the personnel tables file asks for: its path, the columns of the transactions, the
// official codes of the code tables and of the employees, and the company's figures.
// Values another part of the demo already set are left as they are.
void addDemoPersonnelData(Database &standard, Database &company)
{
    const QString year = QString::number(QDate::currentDate().year());
    Transaction ts(standard);
    for (const auto &[trans, column] : {std::pair{1, 1}, std::pair{30, 3}, std::pair{40, 1}, std::pair{50, 2}})
        standard.exec(QStringLiteral("UPDATE TRANS SET COLQUAPES = ? WHERE CODIGO = ? AND COLQUAPES IS NULL"), {column, trans});
    struct Code
    {
        const char *table, *column, *value;
    };
    for (const Code &c : {Code{"CATEGORIAS", "CATPROF", "411"}, Code{"PROFISSOES", "CODPROFISS", "4110"},
                          Code{"HABILITACOES", "SIGLA", "12"}, Code{"NACIONAL", "QUAPESSOAL", "1"},
                          Code{"SITPROFISSAO", "SIGLA", "3"}})
        standard.exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE CODIGO = 1 AND %2 IS NULL")
                          .arg(QString::fromLatin1(c.table), QString::fromLatin1(c.column)),
                      {QString::fromLatin1(c.value)});
    ts.commit();
    Transaction tc(company);
    company.exec(QStringLiteral("UPDATE PARGER SET PATHQUAPESSOAL = ? WHERE ANO = ? AND PATHQUAPESSOAL IS NULL"),
                 {QStringLiteral("C:\\Velquarisen\\QPessoal.Txt"), year});
    company.exec(QStringLiteral("UPDATE FUNC SET LEI2098 = 1, TIPOCONTRACTO = '1', REGDURTRAB = '1', SEXO = ?, "
                                "DATADMISSAO = ? WHERE ESTABEL = 1 AND CODIGO = ? AND DATADMISSAO IS NULL"),
                 {QStringLiteral("F"), QDateTime(QDate(2015, 2, 1), QTime(0, 0)), 1});
    company.exec(QStringLiteral("UPDATE FUNC SET LEI2098 = 1, TIPOCONTRACTO = '1', REGDURTRAB = '1', SEXO = ?, "
                                "DATADMISSAO = ? WHERE ESTABEL = 1 AND CODIGO = ? AND DATADMISSAO IS NULL"),
                 {QStringLiteral("M"), QDateTime(QDate(2019, 9, 16), QTime(0, 0)), 2});
    // The file's telephone is the zone and the number in nine digits.
    company.exec(QStringLiteral("UPDATE ESTABEL SET TELEFONE1 = '1234567', ANEXO1 = '110654', IREGTRABNRO = 1, "
                                "CODCRSS = 11 WHERE CODIGO = 1 AND TELCODZONA = '21' AND TELEFONE1 = '210000000'"));
    company.exec(QStringLiteral("UPDATE EMPRESAQP SET TELEFONE = '211234567', ANEXO1 = '110654', CAE = '62010', "
                                "ANEXO3 = '12', CONSTITUICAO = '2010', NROPESSOAS = 2, CAPITALSOCIAL = 5000, "
                                "PRCPRIVADONAC = 100, PRCESTRANGEIRO = 0, PRCPUBLICO = 0, VOLUMENEGOCIOS = 250000 "
                                "WHERE REGISTO = 1 AND NROPESSOAS IS NULL"));
    tc.commit();
}

// What the single report asks for: the demo employees' contract start and the folder of its
// files, which the program does not make. (The entity identifiers come with a later schema
// version than the base tables.) Values another part of the demo already set are left as they are.
void addDemoSingleReportData(const InstallOptions &o, Database &company, const FileAccess &access, Undo &undo)
{
    Transaction tc(company);
    company.exec(QStringLiteral("UPDATE FUNC SET DATINICONTRACTO = DATADMISSAO WHERE ESTABEL = 1 AND DATINICONTRACTO IS NULL"));
    tc.commit();
    undo.folders(makeFolder(QDir(o.root).filePath(QStringLiteral("xml")), access));
}

void build(const InstallOptions &o, const QStringList &aliases, const QString &computer, const FileAccess &access,
           Undo &undo)
{
    undo.folders(makeFolder(o.root, access));
    undo.folders(makeFolder(QDir(o.root).filePath(QStringLiteral("Dados")), access));
    // The programs' folder is the owner's alone to change, whatever the group may do elsewhere;
    // its mail folder is written by every clerk's program.
    const FileAccess programs = access.readOnlyForGroup();
    undo.folders(makeFolder(QDir(o.root).filePath(QStringLiteral("Programas")), programs));
    if (access.shared())
        undo.folders(makeFolder(QDir(o.root).filePath(QStringLiteral("Programas/EMail")), access));

    // Aliases file.
    QByteArray aliasesText = "# Velquarisen database aliases: ALIAS = sqlite:<file> | postgres:<options>;schema=<name>\n[aliases]\n";
    QList<AliasTarget> targets;
    for (const QString &a : aliases) {
        targets << makeTarget(o, a);
        aliasesText += AliasesFile::lineFor(targets.last(), o.root).toUtf8() + '\n';
    }
    if (!o.credentialsLibrary.isEmpty())
        aliasesText += "[credentials]\nlibrary = " + QFileInfo(o.credentialsLibrary).absoluteFilePath().toUtf8() + '\n';
    writeTextFile(QDir(o.root).filePath(QStringLiteral("Programas/Aliases.ini")), aliasesText, programs, undo);

    // Computer files: the last line counts.
    writeTextFile(QDir(o.root).filePath(QStringLiteral("Programas/Computador/Computador.txt")),
                  computer.toUtf8() + "\r\n", programs, undo);
    writeTextFile(QDir(o.root).filePath(QStringLiteral("Programas/Computador/TipoComputador.txt")),
                  o.computerType.left(1).toUtf8() + "\r\n", programs, undo);

    const QString credentials = credentialsFilePath(o.root);
    undo.folders(makeFolder(QFileInfo(credentials).absolutePath(), programs));
    undo.file(credentials);
    writeCredentialsFile(o.root, o.dbUser, o.dbPassword);
    restrictFile(credentials, programs);

    // Databases and base tables.
    auto general = createDatabase(o, targets.at(0), access, undo);
    createBaseTables(*general, DbKind::General);
    auto standard = createDatabase(o, targets.at(1), access, undo);
    createBaseTables(*standard, DbKind::Standard);
    if (o.demo) {
        auto company = createDatabase(o, targets.at(2), access, undo);
        createBaseTables(*company, DbKind::Company);
        addDemoCompany(o, *general, *company, computer);
        const QString news = QDir(o.root).filePath(QStringLiteral("Programas/Pdf/Zazizezi.pdf"));
        undo.folders(makeFolder(QFileInfo(news).absolutePath(), programs));
        undo.file(news);
        writeDemoNewsDocument(news);
        restrictFile(news, programs);
        if (o.sampleData) {
            // The company's identification in the SEPA payroll message is a site setting.
            writeTextFile(QDir(o.root).filePath(QStringLiteral("Programas/Definicoes.ini")),
                          "[General]\r\nSepaIdentificacao = 50000000000\r\n", programs, undo);
            // The year first: the movement sample leaves the rows it finds as they are.
            addDemoData(*standard, *company, QDate::currentDate().year());
            addDemoAddressTables(*standard, *company);
            addDemoMovementData(*standard, *company);
            addDemoClockData(o, *company, access, undo);
            undo.folders(makeFolder(QDir(o.root).filePath(QStringLiteral("DocFunc")), access));
            addDemoSocialSecurityData(*standard, *company);
            addDemoRegisterCodes(*standard, *company);
            addDemoDeclarationData(o, *company, access, undo);
            addDemoPersonnelData(*standard, *company);
            addDemoSingleReportData(o, *company, access, undo);
            addDemoUnionData(*standard, *company);
            raiseDemoToProgramVersion(o, targets);
            // The log's establishment column comes with a version step.
            addDemoChangeLog(o, *general);
        }
    }
}

} // namespace

QString defaultComputerName()
{
    QString name = QSysInfo::machineHostName();
    if (name.isEmpty())
        name = QStringLiteral("COMPUTADOR");
    return name.left(30);
}

void createInstallation(const InstallOptions &in)
{
    InstallOptions o = in;
    if (o.root.isEmpty())
        throw Error(QStringLiteral("Falta a pasta da instalação."));
    o.root = QDir::cleanPath(QDir(o.root).absolutePath());
    if (!o.postgres.isEmpty() && o.dbUser.isEmpty())
        o.dbUser = parseOptions(o.postgres).value(QStringLiteral("user"));
    if (o.dbUser.isEmpty())
        o.dbUser = QStringLiteral("velquarisen");
    const QString computer = (o.computerName.isEmpty() ? defaultComputerName() : o.computerName).left(30);

    QStringList aliases{kGeneralAlias, kStandardAlias};
    if (o.demo)
        aliases << kDemoCompanyAlias;
    checkNothingThere(o, aliases);

    const FileAccess access = o.group.isEmpty() ? FileAccess() : FileAccess::forGroup(o.group);
    Undo undo(o);
    try {
        build(o, aliases, computer, access, undo);
    } catch (const std::exception &e) {
        // The connections of the installation are closed by now.
        undo.run();
        const QString cause = dynamic_cast<const Error *>(&e) ? static_cast<const Error &>(e).message()
                                                              : QString::fromLocal8Bit(e.what());
        throw Error(QStringLiteral("%1\nA instalação não foi concluída e o que tinha criado foi removido; "
                                   "corrija a causa e repita-a.")
                        .arg(cause));
    }
}

} // namespace zz
