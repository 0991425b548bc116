/*
 * Seeds a payroll database with reference data on construction, then lets a test build its own
 * case from employees, receipts and receipt lines. The rows are tied together by plain numbers:
 * the establishment and employee numbers given to addWorker are repeated in addReceipt, whose
 * return value is the receipt number that addLine takes. The helpers insert directly through the
 * inherited company handle, and the only state added here is the receipt counter.
 */
#pragma once

// A company with closed receipts of March 2024 for the social security map: establishment 3,
// regime 1 at 23.75 + 11, transactions with their natures of remuneration.

#include "tests/payroll/PayrollCompany.h"

#include <QDate>

namespace zz::test {

class SocialSecurityCompany : public PayrollCompany
{
public:
    SocialSecurityCompany()
    {
        Database &db = *company;
        addEstablishment(3, QStringLiteral("12345678901"), QStringLiteral("500000000"));
        // Situation 1 is the default that addWorker stores in SITEMPRESA.
        db.exec(QStringLiteral("INSERT INTO SQSSALSTANDARD.SITEMPR (CODIGO, DESIGNACAO) VALUES (1, 'Activo')"));
        // Base salary and absence of nature "P", a subsidy of nature "R", a tax-only deduction.
        db.exec(QStringLiteral("UPDATE SQSSALSTANDARD.TRANS SET NATREM = 'P' WHERE CODIGO IN (1, 40)"));
        // Must come before the next update, which would otherwise match no row and leave
        // transaction 50 without its nature.
        addTransaction(50, "A", 5, "SR");
        db.exec(QStringLiteral("UPDATE SQSSALSTANDARD.TRANS SET NATREM = 'R' WHERE CODIGO = 50"));
        db.exec(QStringLiteral("UPDATE SQSSALSTANDARD.TRANS SET NATREM = 'F' WHERE CODIGO = 30"));
        // A second regime with zero rates, for workers added with regime 2 instead of the default
        // 1.
        db.exec(QStringLiteral("INSERT INTO SQSSALSTANDARD.CAIXAPREV (CODIGO, DESIGNACAO, PRCDESCEMPR, PRCDESCFUNC) "
                               "VALUES (2, 'Outro regime', 0, 0)"));
    }

    void addEstablishment(int codigo, const QString &employer, const QString &nif)
    {
        company->exec(QStringLiteral("INSERT INTO ESTABEL (CODIGO, NOME, RAZSOC, BENEFICIARIO, NIF, CODPOSTAL) "
                                     "VALUES (?, ?, ?, ?, ?, '4000-001')"),
                      {codigo, QStringLiteral("Estabelecimento %1").arg(codigo), QStringLiteral("Empresa Exemplo, Lda"),
                       employer, nif});
    }

    // An employee of the map: number, name, social security number, birth date, regime, type.
    void addWorker(int estabel, int codigo, const QString &name, const QString &number = QStringLiteral("11122233344"),
                   const QDate &birth = QDate(1980, 7, 4), int regime = 1, const char *type = "E", int situation = 1)
    {
        // An invalid birth date is bound as a null QVariant, so passing QDate() stores an employee
        // with no DATANASC.
        company->exec(
            QStringLiteral("INSERT INTO FUNC (ESTABEL, CODIGO, NOME, BENEFICIARIO, DATANASC, CXAPREV, TIPOFUNC, "
                           "SITEMPRESA) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
            {estabel, codigo, name, number, birth.isValid() ? QVariant(QDateTime(birth, QTime(0, 0))) : QVariant(),
             regime, QString::fromLatin1(type), situation});
    }

    // A closed receipt of the month; returns its number.
    int addReceipt(int estabel, int funcnro, const char *type = "E", int month = kOpenMonth, int day = 28)
    {
        // Incremented before use, so the first receipt is 1 and numbers never repeat across
        // establishments or months within one fixture.
        const int recnro = ++m_lastReceipt;
        // DATA uses the literal year 2024 while ANO uses kYear, so the two must stay equal. The
        // default day 28 exists in every month; day 31 with month 4 would give an invalid date.
        company->exec(
            QStringLiteral("INSERT INTO RECIBOMAS (RECNRO, DATA, ESTNRO, FUNCNRO, MES, ANO, FECHADO, TIPOFUNC) "
                           "VALUES (?, ?, ?, ?, ?, ?, 'S', ?)"),
            {recnro, QDateTime(QDate(2024, month, day), QTime(0, 0)), estabel, funcnro, month, kYear,
             QString::fromLatin1(type)});
        return recnro;
    }

    void addLine(int recnro, int trsnro, double abono, double desconto, int mapDays = 0, double exempt = 0,
                 const char *caixa = "S")
    {
        // The values follow the column order, not the parameter order: caixa is the last argument
        // but is bound before mapDays and exempt.
        company->exec(QStringLiteral("INSERT INTO RECIBODET (RECNRO, TRSNRO, ABONO, DESCONTO, CAIXA, MAPCXADIAS, "
                                     "VALNSUJEITO) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                      {recnro, trsnro, abono, desconto, QString::fromLatin1(caixa), mapDays, exempt});
    }

private:
    int m_lastReceipt = 0;
};

} // namespace zz::test
