#pragma once

// The rules of the monthly declaration's worker lines, in euros.
namespace zz::legalmaps {

// Share of a receipt's amount by part over base, to the cent (halves away from zero); a part
// or a base of 0 gives 0.
double declarationShare(double amount, double part, double base);
// The subject part of an earning line (ABONO, VALNSUJEITO) of the working year and of an
// earlier year, and its not-subject part.
double subjectWorkingYear(double abono, double exempt);
double subjectEarlierYear(double abono, double exempt);
double notSubject(double abono, double exempt);

} // namespace zz::legalmaps
