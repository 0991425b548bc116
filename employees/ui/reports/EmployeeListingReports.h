// The employee listings' reports, laid out from rows read beforehand (Listings.h):
// TSALFPR031 automatic movements per employee, TSALFPR033 by category, TSALFPR035 by cost
// centre, CompleteListing the identification sheet, TrainingListing the training actions. When
// exporting (ListagemExcel) each leaves out its page furniture so a saved file holds little
// more than the data rows.
#pragma once

#include "employees/store/ListingsStore.h"
#include "platform/report/PageModel.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace zz::employees {

struct ListingPrint
{
    QString companyName;
    QString footerText;
    bool exporting = false; // ListagemExcel
    QDateTime printedAt;    // invalid: now
    // Filled with the messages of the listing (cost centres missing from the year's table).
    QStringList *messages = nullptr;
};

class MovementsListing
{
public:
    static report::PageModel layout(const ListingRows &rows, const ListingPrint &print);
};

class CategoryListing
{
public:
    static report::PageModel layout(const ListingRows &rows, const ListingPrint &print);
};

class CostCentreListing
{
public:
    static report::PageModel layout(const ListingRows &rows, const ListingPrint &print);
};

class CompleteListing
{
public:
    static report::PageModel layout(const ListingRows &rows, const ListingPrint &print);
};

class TrainingListing
{
public:
    static report::PageModel layout(const ListingRows &rows, const ListingPrint &print);
};

// The report of the rows' kind (and, for the complete listing, of its list).
report::PageModel layoutListing(const ListingRows &rows, const ListingPrint &print);

// "#,##0.00;(#,##0.00)": a negative value between brackets; nothing for no value.
QString bracketNumber(const QVariant &value);

// The text of the coded fields of the identification sheet.
QString yesNoText(const QVariant &code);   // "Sim" for "S", otherwise "Não"
QString sexText(const QVariant &code);     // "Masculino" for "M", otherwise "Feminino"
QString maritalText(const QVariant &code); // "Solteiro" ...; empty for another code
QString paymentText(const QVariant &code); // "Cheque", "Dinheiro", "Transferência"; empty otherwise
// The identity document's captions: "C" the citizen card's, any other the identity card's.
QString identityNumberCaption(const QVariant &tipoIdent);
QString identityDateCaption(const QVariant &tipoIdent);

} // namespace zz::employees
