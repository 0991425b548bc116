#pragma once

// The receipts consult's values: its selection, a closed receipt as listed, and the
// listing's totals for employees and for liberal professionals.

#include "platform/Amount.h"

#include <QDate>
#include <QList>
#include <QString>

namespace zz::payroll {

struct ReceiptSelection
{
    QString ano; // the working year
    int mes1 = 1;
    int mes2 = 12;
    int estabel1 = 1;
    int estabel2 = 1;
    int codigo1 = 1;
    int codigo2 = 99999999;
};

// A closed receipt as the consult shows and lists it.
struct ReceiptListLine
{
    int recnro = 0;
    QDate data;
    int estnro = 0;
    int funcnro = 0;
    QString tipoFunc;
    QString nome; // from the register; empty when the employee is gone
    Money::Amount abonos = 0;
    Money::Amount descontos = 0;
    Money::Amount valFaltas = 0;
    Money::Amount valOutDeduz = 0;
    Money::Amount valIva = 0;
    Money::Amount valLiquido = 0;
    Money::Amount caixa = 0;
    Money::Amount irs = 0;
    Money::Amount sindicato = 0;
    Money::Amount caixaIncid = 0;
    int mes = 0;

    bool liberal() const { return tipoFunc == QLatin1String("L"); }
};

// The listing's fourteen totals: those of the employees (every remuneration type but
// "L") and those of the liberal professionals.
struct ReceiptTotals
{
    struct Employees
    {
        Money::Amount abonos = 0, descontos = 0, valFaltas = 0, valOutDeduz = 0, valLiquido = 0, caixa = 0, irs = 0,
                      sindicato = 0;
    } employees;
    struct Liberal
    {
        Money::Amount abonos = 0, descontos = 0, valFaltas = 0, valLiquido = 0, valIva = 0, irs = 0;
    } liberal;

    void add(const ReceiptListLine &line);
};
ReceiptTotals receiptTotals(const QList<ReceiptListLine> &lines);

} // namespace zz::payroll
