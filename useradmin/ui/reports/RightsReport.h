// SALFPRUTIL "Acessos por Utilizador": the rights report's layout.
#pragma once

#include "platform/report/PageModel.h"

#include <QDateTime>
#include <QObject>

class QWidget;

namespace zz {
class Database;
} // namespace zz

namespace zz::useradmin {

// "Acessos por Utilizador": per user of the company (one page each, in code order), the
// programs the user may open with the insert, delete and print rights, by application,
// chapter and program; the application and the chapter print only where they change.
// util empty: every user who may open at least one program.
report::PageModel layoutRightsReport(Database &payroll, int empNro, const QString &aplicacao, const QString &util,
                                     const QString &companyName, const QDateTime &printedAt = QDateTime());

// The report form of the rights report: the chosen company's rows, previewed for one
// user or all.
class RightsReport : public QObject
{
    Q_OBJECT
public:
    RightsReport(Database &payroll, int empNro, const QString &aplicacao, const QString &companyName,
                 QObject *parent = nullptr);

    report::PageModel layout(const QString &util) const;
    // Shows the preview; false when there is nothing to print (then nothing is shown).
    bool preview(const QString &util, QWidget *parent) const;

private:
    Database &m_payroll;
    int m_empNro;
    QString m_aplicacao;
    QString m_companyName;
};

} // namespace zz::useradmin
