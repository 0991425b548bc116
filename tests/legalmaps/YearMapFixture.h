#pragma once

// A company with receipts of 2024 for the yearly maps: receipts of any month, kind and
// state, and lines with the columns the maps read.

#include "tests/payroll/PayrollCompany.h"

#include <QDate>

namespace zz::test {

class YearMapCompany : public PayrollCompany
{
public:
    struct Amounts
    {
        double irs = 0;
        QVariant surtax = 0.0;
        double caixa = 0;
        double sindicato = 0;
    };

    // An employee of the maps with a taxpayer number and a postal code.
    void addWorker(int estabel, int codigo, const char *type = "E", const QString &postal = QStringLiteral("4000-001"))
    {
        company->exec(QStringLiteral("INSERT INTO FUNC (ESTABEL, CODIGO, NOME, TIPOFUNC, CONTRIB, MORADA1, MORADA2, "
                                     "CODPOSTAL) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                      {estabel, codigo, QStringLiteral("Funcionário %1").arg(codigo), QString::fromLatin1(type),
                       QStringLiteral("2%1").arg(codigo, 8, 10, QLatin1Char('0')), QStringLiteral("Rua %1").arg(codigo),
                       QStringLiteral("Andar %1").arg(codigo), postal});
    }

    // A receipt of 2024; returns its number.
    int addReceipt(int estabel, int funcnro, int month, int day, const Amounts &a, const char *type = "E",
                   bool closed = true)
    {
        const int recnro = ++m_lastReceipt;
        company->exec(
            QStringLiteral("INSERT INTO RECIBOMAS (RECNRO, DATA, ESTNRO, FUNCNRO, MES, ANO, FECHADO, TIPOFUNC, "
                           "IRS, IRS_EXTRA, CAIXA, SINDICATO) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {recnro, QDateTime(QDate(2024, month, day), QTime(0, 0)), estabel, funcnro, month, kYear,
             QString::fromLatin1(closed ? "S" : "N"), QString::fromLatin1(type), a.irs, a.surtax, a.caixa,
             a.sindicato});
        return recnro;
    }

    // A line; its IRS flag defaults to the transaction's.
    void addLine(int recnro, int trsnro, const char *tipo, double abono, double desconto, double exempt = 0,
                 double net = 0, const char *irsFlag = "S")
    {
        company->exec(
            QStringLiteral("INSERT INTO RECIBODET (RECNRO, TRSNRO, TIPO, ABONO, DESCONTO, VALNSUJEITO, "
                           "VALOR_LIQUIDO, IRS) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
            {recnro, trsnro, QString::fromLatin1(tipo), abono, desconto, exempt, net, QString::fromLatin1(irsFlag)});
    }

    void setTransaction(int codigo, const char *irsSn, const char *irsExtra)
    {
        company->exec(QStringLiteral("UPDATE SQSSALSTANDARD.TRANS SET IRS_SN = ?, IRS_EXTRA = ? WHERE CODIGO = ?"),
                      {QString::fromLatin1(irsSn), QString::fromLatin1(irsExtra), codigo});
    }

    double value(const QString &sql, const QVariantList &values = {})
    {
        return company->scalar(sql, values).toDouble();
    }

private:
    int m_lastReceipt = 0;
};

} // namespace zz::test
