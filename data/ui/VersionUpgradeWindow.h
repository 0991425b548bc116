// GERFVERSAO1 "Actualização de Versão ... Sqssalstandard" and GERFVERSAO "Actualização de Versão ...":
// the two version windows of the session start and the version check that shows them.
#pragma once

#include "data/VersionUpgrade.h"

#include <QDialog>

class QLabel;

namespace zz {

// The window of one cascade: shows the previous version, runs the cascade when it is
// first shown, shows each version as its step runs, and at the end shows the new
// version and closes. When a statement fails the error is shown and the window stays
// open until the user closes it.
class VersionUpgradeWindow : public QDialog, public VersionProgress
{
    Q_OBJECT
public:
    UpgradeResult result() const { return m_result; }
    const QString &previousVersion() const { return m_previousVersion; }

protected:
    VersionUpgradeWindow(VersionUpgrade &upgrade, Cascade cascade, const QString &previousVersion,
                         const QString &formCode, const QString &caption, QWidget *parent);
    void showEvent(QShowEvent *event) override;

    void stepStarted(const QString &version) override;
    void upgradeFinished(const QString &version) override;

private:
    void runCascade();
    void showEndLabels(bool visible);

    VersionUpgrade &m_upgrade;
    Cascade m_cascade;
    QString m_previousVersion;
    UpgradeResult m_result = UpgradeResult::Failed;
    bool m_started = false;

    QLabel *m_previousCaption;
    QLabel *m_currentVersion; // the previous version, then each version as its step runs
    QLabel *m_finishedCaption;
    QLabel *m_successCaption;
    QLabel *m_newVersionCaption;
    QLabel *m_newVersion;
};

// GERFVERSAO1: the standard-data cascade ("01.011").
class StandardDataUpgradeWindow : public VersionUpgradeWindow
{
    Q_OBJECT
public:
    StandardDataUpgradeWindow(VersionUpgrade &upgrade, const QString &previousVersion, QWidget *parent = nullptr);
};

// GERFVERSAO: the company payroll cascade ("01.039").
class CompanyDataUpgradeWindow : public VersionUpgradeWindow
{
    Q_OBJECT
public:
    CompanyDataUpgradeWindow(VersionUpgrade &upgrade, const QString &previousVersion, QWidget *parent = nullptr);
};

struct VersionCheckResult
{
    QString standardVersion; // stored before the check ran
    QString companyVersion;
    bool standardWindowShown = false;
    bool companyWindowShown = false;
    UpgradeResult standardResult = UpgradeResult::UpToDate;
    UpgradeResult companyResult = UpgradeResult::UpToDate;
};

// The version check of the session start: the standard data, then the company's payroll
// data, each raised in its window (shown modally) when its stored version is not the
// program's. Errors are shown and the check goes on; it never throws a database error.
VersionCheckResult runVersionCheck(Database &general, Database &standard, Database &company, int empNroActual,
                                   const QDateTime &dataProc, QWidget *parent = nullptr);

} // namespace zz
