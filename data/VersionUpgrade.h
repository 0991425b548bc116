#pragma once

// The database version upgrade of the session start: the version check and the two
// cascades, as plain routines. The windows StandardDataUpgradeWindow and CompanyDataUpgradeWindow
// (VersionUpgradeWindow.h) show them; tests call them directly.
#include "data/VersionSteps.h"

#include <QDateTime>
#include <QString>

namespace zz {

class Database;

// The versions the program needs.
inline const QString kVersaoStandard = QStringLiteral("01.011"); // VersaoStandard
inline const QString kVersaoPrograma = QStringLiteral("01.039"); // VersaoPrograma

// Told the progress of a cascade; the version windows show it.
class VersionProgress
{
public:
    virtual ~VersionProgress() = default;
    // A step starts: version is the one it reaches ("01.nnn").
    virtual void stepStarted(const QString &version) = 0;
    // The target was reached and recorded.
    virtual void upgradeFinished(const QString &version) = 0;
};

enum class UpgradeResult {
    UpToDate,   // the stored version is the target: nothing to do
    Upgraded,   // every missing step ran and the target is recorded
    NoNextStep, // the stored version has no next step (above the program's): nothing done
    Failed,     // a statement failed: the error was shown, nothing is kept
};

class VersionUpgrade
{
public:
    // general, standard and company: the three connections of the session;
    // empNroActual and dataProc: the company and working date of the session.
    VersionUpgrade(Database &general, Database &standard, Database &company, int empNroActual,
                   const QDateTime &dataProc);

    // TESTACTUAL_VERSAOSTA: creates ACTUAL_VERSAO in the general database when missing,
    // adds the row (9999, 'SALSTA', '01.000') when missing, and returns that row's
    // version (first 6 characters). Throws DbError.
    QString testActualVersaoSta();

    // TESTACTUAL_VERSAO and TESTACTUAL_VERSAOSAL: the company's seed row in the general
    // database ('01.000' when new), the company database's own row (a copy of the seed
    // when missing); returns the company database's version. Throws DbError.
    QString testActualVersao();

    // ActualizaVersao of each window: from versaoActual (stepped as the steps run) up to
    // the target, then ActVersao records the target with the working date. A failing
    // statement is shown through Messages::error; the cascade is then rolled back
    // whole, so the stored version and the tables stay as they were.
    UpgradeResult actualizaVersaoStandard(QString &versaoActual, VersionProgress *progress = nullptr);
    UpgradeResult actualizaVersaoEmpresa(QString &versaoActual, VersionProgress *progress = nullptr);

    // Runs the statements of one step, on their databases, outside any cascade (tests
    // and benchmarks). Throws DbError.
    void runStep(Cascade cascade, int number);

private:
    UpgradeResult actualizaVersao(Cascade cascade, QString &versaoActual, VersionProgress *progress);
    Database &connectionFor(Cascade cascade, StepTarget target);

    Database &m_general;
    Database &m_standard;
    Database &m_company;
    int m_empNro;
    QDateTime m_dataProc;
};

} // namespace zz
