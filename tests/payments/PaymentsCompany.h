/*
 * Prepares the inherited payroll database for payment lists, then lets a test add employees and
 * receipts one at a time. The constructor clears the establishments, banks and postal codes before
 * inserting its own, so a test can rely on establishments and banks 1 and 2. An employee and a
 * receipt are tied only by the establishment and employee number passed to both calls.
 */
#pragma once

// The payroll tests' company with what the pay lists read: establishments with their
// postal code, paying banks, employees with their payment method and account, and closed
// receipts as the receipt run leaves them.

#include "platform/Nib.h"
#include "tests/payroll/PayrollCompany.h"

namespace zz::test {

class PaymentsCompany : public PayrollCompany
{
public:
    PaymentsCompany()
    {
        Database &db = *company;
        db.exec(QStringLiteral("DELETE FROM ESTABEL"));
        db.exec(QStringLiteral("DELETE FROM BANCOS"));
        db.exec(QStringLiteral("DELETE FROM SQSSALSTANDARD.CODPOSTAL"));
        db.exec(
            QStringLiteral("INSERT INTO SQSSALSTANDARD.CODPOSTAL (CODIGO, DESIGNACAO) VALUES ('4000-001', 'Porto')"));
        // Filial's postal code has no row in CODPOSTAL, so a lookup of it finds nothing.
        db.exec(QStringLiteral("INSERT INTO ESTABEL (CODIGO, NOME, CODPOSTAL) VALUES (1, 'Sede', '4000-001'), "
                               "(2, 'Filial', '9999-999')"));
        db.exec(QStringLiteral("INSERT INTO BANCOS (CODIGO, NOME, AGENCIA, NIB) VALUES "
                               "(1, 'Banco Um', 'Baixa', '000100000000000000001'), (2, 'Banco Dois', 'Foz', '')"));
    }

    // A valid account number that differs by employee.
    static QString nib(int seed)
    {
        // Seed 7 gives 0033 followed by 000000000000007, 19 digits; the two check digits computed
        // over them complete the 21.
        const QString first = QStringLiteral("0033%1").arg(seed, 15, 10, QLatin1Char('0'));
        return first + QStringLiteral("%1").arg(Nib::checkDigits(first), 2, 10, QLatin1Char('0'));
    }

    void employee(int estabel, int codigo, const QString &nome, const char *formaPag, QString conta = QString())
    {
        // Only a null string gets the generated account; an empty but non-null one is stored as
        // passed.
        if (conta.isNull())
            conta = nib(codigo);
        company->exec(QStringLiteral("INSERT INTO FUNC (ESTABEL, CODIGO, NOME, TIPOFUNC, FORMAPAG, BANCOCONTA, BANCO2) "
                                     "VALUES (?, ?, ?, 'E', ?, ?, 1)"),
                      {estabel, codigo, nome, QString::fromLatin1(formaPag), conta});
    }

    // Month and year come from date, so a receipt for another period needs another date. Returns
    // the new receipt number, counted from 1 in each object.
    int receipt(int estabel, int funcNro, double net, const char *formaPag, const QDate &date = kDate, int banco = 1,
                const char *fechado = "S")
    {
        const int rec = ++m_lastRec;
        company->exec(
            QStringLiteral("INSERT INTO RECIBOMAS (RECNRO, DATA, ESTNRO, FUNCNRO, VALLIQUIDO, MES, ANO, FECHADO, "
                           "BANCO, CHEQUENRO, CHEQIMPR, FORMAPAG, TIPOFUNC) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 'N', ?, 'E')"),
            {rec, date, estabel, funcNro, net, date.month(), QString::number(date.year()), QString::fromLatin1(fechado),
             banco, QString::fromLatin1(formaPag)});
        return rec;
    }

private:
    int m_lastRec = 0;
};

} // namespace zz::test
