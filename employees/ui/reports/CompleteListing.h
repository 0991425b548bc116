// TSALFPR032: the complete listing, one identification sheet per employee; TSALFPR032A the
// training actions of the employees that have any.
#pragma once

#include "employees/ui/reports/ListingPage.h"

namespace zz::employees {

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
