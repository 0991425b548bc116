#pragma once

// The two version windows of the session start and the version check that shows them.
#include "data/VersionUpgrade.h"

#include <QDialog>

class QLabel;

namespace zz {

// The window of one cascade: shows the previous version, runs the cascade when it is
// first shown, shows each version as its step runs, and at the end shows the new
// version and closes. When a statement fails the error is shown and the window stays
// open until the user closes it.
class VersionWindow : public QDialog, public VersionProgress
{
    Q_OBJECT
public:
    UpgradeResult result() const { return m_result; }
    const QString &versaoActual() const { return m_versaoActual; }

protected:
    VersionWindow(VersionUpgrade &upgrade, Cascade cascade, const QString &versaoActual, const QString &caption,
                  QWidget *parent);
    void showEvent(QShowEvent *event) override;

    void stepStarted(const QString &version) override;
    void upgradeFinished(const QString &version) override;

private:
    void formActivate();
    void showEndLabels(bool visible);

    VersionUpgrade &m_upgrade;
    Cascade m_cascade;
    QString m_versaoActual;
    UpgradeResult m_result = UpgradeResult::Failed;
    bool m_started = false;

    QLabel *m_labelAnterior;
    QLabel *m_labelActVersao;
    QLabel *m_labelFinalizada;
    QLabel *m_labelSucesso;
    QLabel *m_labelNovaVersao;
    QLabel *m_labelVersao;
};

// The standard-data cascade ("01.011").
class TGERFVERSAO1 : public VersionWindow
{
    Q_OBJECT
public:
    TGERFVERSAO1(VersionUpgrade &upgrade, const QString &versaoActual, QWidget *parent = nullptr);
};

// The company payroll cascade ("01.039").
class TGERFVERSAO : public VersionWindow
{
    Q_OBJECT
public:
    TGERFVERSAO(VersionUpgrade &upgrade, const QString &versaoActual, QWidget *parent = nullptr);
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
