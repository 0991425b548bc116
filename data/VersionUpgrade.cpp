/*
 * Checks the version recorded in ACTUAL_VERSAO and raises a database to the version the program
 * needs by running numbered steps in order. The two test methods make sure the table and its row
 * exist and return the stored version, which is then handed to the matching actualizaVersao
 * method. The cascade behind those methods works out the next step from that text, runs steps
 * until the target is reached and records the target. connectionFor picks the connection for each
 * statement, and an Error thrown inside the cascade ends as UpgradeResult::Failed.
 */
#include "data/VersionUpgrade.h"

#include "data/Database.h"
#include "platform/Error.h"
#include "platform/Messages.h"

#include <vector>

namespace zz {

namespace {

const int kStandardCompany = 9999;
const QString kProgramaStandard = QStringLiteral("SALSTA");
const QString kProgramaSalarios = QStringLiteral("SALARIOS");

// kind must be one for which findFullTable knows ACTUAL_VERSAO, since its result is dereferenced
// directly.
void createVersionTableWhenMissing(Database &db, DbKind kind)
{
    if (!db.dialect().tableExists(db, QStringLiteral("ACTUAL_VERSAO")))
        createTable(db, *findFullTable(QStringLiteral("ACTUAL_VERSAO"), kind));
}

// A version row at "01.000" unless the database has one for that company and program.
void insertSeedWhenMissing(Database &db, int empresa, const QString &programa)
{
    // Company and program together identify a row, so the 9999 'SALSTA' row does not stop a
    // company's 'SALARIOS' row from being added.
    const QVariant n = db.scalar(
        QStringLiteral("SELECT count(*) FROM ACTUAL_VERSAO WHERE EMPRESA = ? AND PROGRAMA = ?"), {empresa, programa});
    // DATULTACT is left out of the seed; the UPDATE that ends a cascade sets it on the row being
    // raised.
    if (n.toInt() == 0)
        db.exec(QStringLiteral("INSERT INTO ACTUAL_VERSAO (EMPRESA, PROGRAMA, VERSAO) VALUES (?, ?, ?)"),
                {empresa, programa, QStringLiteral("01.000")});
}

// The stored version as the cascade reads it: its first 6 characters.
QString versionText(const QVariant &v) { return v.toString().left(6); }

} // namespace

// The three databases are held by reference and must outlive this object. Nothing is read or
// written until a method is called.
VersionUpgrade::VersionUpgrade(Database &general, Database &standard, Database &company, int empNroActual,
                               const QDateTime &dataProc)
    : m_general(general)
    , m_standard(standard)
    , m_company(company)
    , m_empNro(empNroActual)
    , m_dataProc(dataProc)
{
}

QString VersionUpgrade::testActualVersaoSta()
{
    // The order matters: the count needs the table and the SELECT needs the row, so a new database
    // answers "01.000".
    createVersionTableWhenMissing(m_general, DbKind::General);
    insertSeedWhenMissing(m_general, kStandardCompany, kProgramaStandard);
    return versionText(
        m_general.scalar(QStringLiteral("SELECT VERSAO FROM ACTUAL_VERSAO WHERE EMPRESA = ? AND PROGRAMA = ?"),
                         {kStandardCompany, kProgramaStandard}));
}

QString VersionUpgrade::testActualVersao()
{
    // TESTACTUAL_VERSAO: the company's seed row in the general database.
    createVersionTableWhenMissing(m_general, DbKind::General);
    // This must come before the company INSERT below, which copies this row and would find nothing
    // to copy for a new company.
    insertSeedWhenMissing(m_general, m_empNro, kProgramaSalarios);

    // TESTACTUAL_VERSAOSAL: the company database's own row, a copy of the seed when new.
    createVersionTableWhenMissing(m_company, DbKind::Company);
    // Runs on the company connection but reads QARNGERAL, so that connection must be able to reach
    // the general table. NOT EXISTS keeps later starts from adding the row a second time.
    m_company.exec(QStringLiteral("INSERT INTO ACTUAL_VERSAO (EMPRESA, PROGRAMA, VERSAO, DATULTACT) "
                                  "SELECT G.EMPRESA, G.PROGRAMA, G.VERSAO, G.DATULTACT FROM QARNGERAL.ACTUAL_VERSAO G "
                                  "WHERE G.EMPRESA = ? AND G.PROGRAMA = ? AND NOT EXISTS "
                                  "(SELECT 1 FROM ACTUAL_VERSAO A WHERE A.EMPRESA = ? AND A.PROGRAMA = ?)"),
                   {m_empNro, kProgramaSalarios, m_empNro, kProgramaSalarios});

    // The first 'SALARIOS' row; the company's own row first, as that is the row raised.
    return versionText(m_company.scalar(QStringLiteral("SELECT VERSAO FROM ACTUAL_VERSAO WHERE PROGRAMA = ? "
                                                       "ORDER BY CASE WHEN EMPRESA = ? THEN 0 ELSE 1 END")
                                            + m_company.dialect().limit(1),
                                        {kProgramaSalarios, m_empNro}));
}

UpgradeResult VersionUpgrade::actualizaVersaoStandard(QString &versaoActual, VersionProgress *progress)
{
    return actualizaVersao(Cascade::Standard, versaoActual, progress);
}

UpgradeResult VersionUpgrade::actualizaVersaoEmpresa(QString &versaoActual, VersionProgress *progress)
{
    return actualizaVersao(Cascade::Company, versaoActual, progress);
}

// A General statement goes to the general database in both cascades; any other goes to the
// database being upgraded.
Database &VersionUpgrade::connectionFor(Cascade cascade, StepTarget target)
{
    if (target == StepTarget::General)
        return m_general;
    return cascade == Cascade::Standard ? m_standard : m_company;
}

// No transaction is opened and no version is recorded here. An unknown number throws before any
// statement runs.
void VersionUpgrade::runStep(Cascade cascade, int number)
{
    const VersionStep *step = findVersionStep(cascade, number);
    if (!step)
        throw Error(QStringLiteral("Não existe o passo de versão %1").arg(number));
    const StepContext ctx{m_empNro, m_dataProc};
    for (const StepStatement &s : step->statements)
        runStepStatement(s, connectionFor(cascade, s.target), ctx);
}

UpgradeResult VersionUpgrade::actualizaVersao(Cascade cascade, QString &versaoActual, VersionProgress *progress)
{
    const QString target = cascade == Cascade::Standard ? kVersaoStandard : kVersaoPrograma;
    // Compared as text before any parsing, so a database already at the target opens no
    // transaction.
    if (versaoActual == target)
        return UpgradeResult::UpToDate;

    // The step number: characters 4 to 6 of the version, digit by digit.
    const QString digits = versaoActual.mid(3, 3);
    // toInt alone would also accept text such as "+12", hence the test of each character. An empty
    // or short version fails on the size.
    bool allDigits = digits.size() == 3;
    for (const QChar ch : digits)
        allDigits = allDigits && ch >= QLatin1Char('0') && ch <= QLatin1Char('9');
    if (!allDigits) {
        Messages::error(QStringLiteral("'%1' não é um número de versão válido").arg(versaoActual));
        return UpgradeResult::Failed;
    }
    const int stored = digits.toInt();
    // For example "01.010" gives "010", so stored is 10 and step 11 must exist; that step reaches
    // "01.011", the standard target.
    if (!findVersionStep(cascade, stored + 1))
        return UpgradeResult::NoNextStep;

    // The whole cascade is one transaction on each database it changes: a failure
    // leaves every table as it was, as the stored version is, so that the next start
    // can run the same steps again.
    std::vector<Database *> touched{&connectionFor(cascade, StepTarget::Own)};
    // The standard cascade's version row is in the general database, so that one needs a
    // transaction too. The company cascade records its version in the company database itself.
    if (cascade == Cascade::Standard)
        touched.push_back(&m_general);
    // Holds the connections whose begin succeeded and whose commit has not been tried yet; the
    // catch block rolls back exactly these.
    std::vector<Database *> open;
    const StepContext ctx{m_empNro, m_dataProc};
    try {
        for (Database *db : touched) {
            db->begin();
            open.push_back(db);
        }
        for (int k = stored + 1;; ++k) {
            const VersionStep *step = findVersionStep(cascade, k);
            if (!step)
                throw Error(QStringLiteral("Não existe o passo de versão %1").arg(k));
            // Padded to three digits, so k = 7 gives "01.007". It is set before the statements
            // run, so after a failing statement versaoActual names the step that was running, not
            // the stored version.
            versaoActual = QStringLiteral("01.%1").arg(k, 3, 10, QLatin1Char('0'));
            if (progress)
                progress->stepStarted(versaoActual);
            for (const StepStatement &s : step->statements)
                runStepStatement(s, connectionFor(cascade, s.target), ctx);
            // Tested after the statements, so the step that reaches the target runs too. If the
            // steps ended before the target, the next lookup would throw and lead to the rollback.
            if (versaoActual == target)
                break;
        }

        // ActVersao: the reached version with the working date.
        if (cascade == Cascade::Standard) {
            // Recorded while the transactions are still open, so a step that fails earlier leaves
            // the old version. Only the date of m_dataProc goes in here, while the company row
            // below gets date and time.
            m_general.exec(QStringLiteral("UPDATE ACTUAL_VERSAO SET VERSAO = ?, DATULTACT = ? "
                                          "WHERE EMPRESA = ? AND PROGRAMA = ?"),
                           {target, m_dataProc.date(), kStandardCompany, kProgramaStandard});
        } else {
            m_company.exec(QStringLiteral("UPDATE ACTUAL_VERSAO SET VERSAO = ?, DATULTACT = ? "
                                          "WHERE EMPRESA = ? AND PROGRAMA = ?"),
                           {target, m_dataProc, m_empNro, kProgramaSalarios});
        }
        // Commits follow the order of touched: the standard database first, then the general one
        // with the version row. Each connection leaves open before its commit is tried.
        while (!open.empty()) {
            Database *db = open.front();
            open.erase(open.begin());
            db->commit();
        }
    } catch (const Error &e) {
        // A failing rollback is swallowed so that the other connections still get theirs and the
        // message shown is the error that stopped the cascade.
        for (Database *db : open) {
            try {
                db->rollback();
            } catch (const Error &) {
            }
        }
        Messages::error(e.message());
        return UpgradeResult::Failed;
    }
    // Reached only once every commit has gone through.
    if (progress)
        progress->upgradeFinished(target);
    return UpgradeResult::Upgraded;
}

} // namespace zz
