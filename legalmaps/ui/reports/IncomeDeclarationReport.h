#pragma once

#include "platform/report/PageModel.h"

#include <QDate>
#include <QString>

class QWidget;

namespace zz {
class Database;
} // namespace zz

namespace zz::legalmaps {

struct DeclarationContext
{
    QString user;
    QString year;
    int companyNumber = 0;  // EMPRESAS.EMPNRO of the session
    QDate letterDate;       // the date the letters carry
    bool letterhead = true; // print the year's company letterhead
    QString companyName;    // PARAMTMP.EMPNOM of the user's session row
    QString footerText;     // the session's report footer text
};

// TSALFPR055: one declaration letter a page for each of the user's DECLREND rows of the
// year, in establishment and employee order. A row whose employee is missing gets no
// letter; one whose postal code is missing prints the code alone. Each such case is
// listed once in one message after the layout.
class IncomeDeclarationReport
{
public:
    static report::PageModel layout(Database &company, const DeclarationContext &context);
    static void preview(Database &company, const DeclarationContext &context, QWidget *parent);
};

// TSALFPR055A: the map of the same rows, one line each, with the totals of employees
// ("E", "N", "T"), of liberal professionals ("L") and of the company (every row found).
class IncomeDeclarationSummary
{
public:
    static report::PageModel layout(Database &company, const DeclarationContext &context);
    static void preview(Database &company, const DeclarationContext &context, QWidget *parent);
};

} // namespace zz::legalmaps
