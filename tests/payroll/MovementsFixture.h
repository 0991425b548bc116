/*
 * Gives the movement tests a company database, a recorder for the messages shown, and short
 * builders for the store's keys, values and run requests. The employee and transaction helpers
 * insert through the company's own helper and then update the columns movements depend on.
 * Everything is dated kDate, so a movement stored with key() falls within runRequest(), and
 * lineValue() can read its result after the run.
 */
#pragma once

// The receipt tests' company with what movement entry asks of an employee: an active
// situation, five days a week, no change waiting for approval.

#include "payroll/jobs/ReceiptRun.h"
#include "payroll/store/MovementsStore.h"
#include "platform/Messages.h"
#include "tests/payroll/PayrollCompany.h"

#include <gtest/gtest.h>

namespace zz::test {

class MovementsFixture : public ::testing::Test
{
protected:
    PayrollCompany c;
    // Bound to the company inside c, so c must stay declared above it: members are initialised in
    // the order of declaration.
    Database &db = *c.company;
    MessageRecorder messages;
    static inline const QString kYear = PayrollCompany::kYear;
    static inline const QDate kDate = PayrollCompany::kDate;

    MovementsFixture()
    {
        db.exec(QStringLiteral(
            "INSERT INTO SQSSALSTANDARD.SITEMPR (CODIGO, DESIGNACAO, ACTIVIDADE) VALUES (1, 'Activo', 'S')"));
    }

    // Relies on situation 1, which the constructor inserts.
    void addEmployee(int estabel, int codigo, double salary, const char *tipoFunc = "E")
    {
        c.addEmployee(estabel, codigo, salary, 0, 1, tipoFunc);
        db.exec(QStringLiteral("UPDATE FUNC SET SITEMPRESA = 1, DIASSEMANA = 5 WHERE ESTABEL = ? AND CODIGO = ?"),
                {estabel, codigo});
    }
    // A transaction with a percentage (and a fixed value).
    void addTransaction(int codigo, const char *tipo, int calculo, const char *family, double perc = 0,
                        double valFixo = 0)
    {
        c.addTransaction(codigo, tipo, calculo, family);
        db.exec(QStringLiteral("UPDATE SQSSALSTANDARD.TRANS SET PERC = ?, VALFIXO = ? WHERE CODIGO = ?"),
                {perc, valFixo, codigo});
    }
    // The arguments are in another order than the key's fields: key(3, 31) is employee 3,
    // transaction 31, in establishment 1.
    static payroll::MovementKey key(int codigo, int trsnro, int estabel = 1)
    {
        return payroll::MovementKey{kDate, estabel, codigo, trsnro};
    }
    static payroll::EntryValues values(double horas, double dias, double perc)
    {
        payroll::EntryValues v;
        v.horas = horas;
        v.dias = dias;
        v.perc = perc;
        return v;
    }
    // The limits are wide enough to take in the employees the tests add.
    static payroll::RunRequest runRequest()
    {
        payroll::RunRequest r;
        r.date = kDate;
        r.workingDays = 22;
        r.estabelFrom = 1;
        r.estabelTo = 9;
        r.codigoFrom = 1;
        r.codigoTo = 9999;
        r.workingYear = kYear;
        r.workingDate = kDate;
        return r;
    }
    // The computed value of the receipt line of an employee's transaction.
    double lineValue(int codigo, int trsnro)
    {
        // Filters by employee and transaction only, not by establishment or date, so it suits a
        // test with a single run and no repeated codes.
        return db
            .scalar(QStringLiteral("SELECT D.VALORBRUTO FROM RECIBODET D JOIN RECIBOMAS M ON M.RECNRO = D.RECNRO "
                                   "WHERE M.FUNCNRO = ? AND D.TRSNRO = ?"),
                    {codigo, trsnro})
            .toDouble();
    }
};

} // namespace zz::test
