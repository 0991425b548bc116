#pragma once

// A company with closed receipts of March 2024 for the union map: establishment 1, unions 5
// and 6, category 1, and the transactions the lines need.

#include "tests/payroll/PayrollCompany.h"

#include <QDateTime>

namespace zz::test {

class UnionCompany : public PayrollCompany
{
public:
    UnionCompany()
    {
        Database &db = *company;
        db.exec(QStringLiteral("INSERT INTO ESTABEL (CODIGO, NOME) VALUES (1, 'Sede')"));
        db.exec(QStringLiteral("INSERT INTO SQSSALSTANDARD.SINDICATOS (CODIGO, DESIGNACAO, TIPOQUOTA) "
                               "VALUES (5, 'Sindicato do Comércio', '1'), (6, 'Sindicato da Indústria', '1')"));
        db.exec(
            QStringLiteral("INSERT INTO SQSSALSTANDARD.CATEGORIAS (CODIGO, DESIGNACAO) VALUES (1, 'Escriturário')"));
        // A statistic line, an earning not subject to dues and one whose flag is empty.
        addTransaction(60, "E", 1, "OU");
        addTransaction(61, "A", 1, "OU");
        addTransaction(62, "A", 1, "OU");
        db.exec(QStringLiteral("UPDATE SQSSALSTANDARD.TRANS SET SINDICATO_SN = 'N' WHERE CODIGO = 61"));
        db.exec(QStringLiteral("UPDATE SQSSALSTANDARD.TRANS SET SINDICATO_SN = NULL WHERE CODIGO = 62"));
        // Transaction 80 (code 23) is not subject to dues by its flag either: make it count by
        // the flag so only its code leaves it out.
        db.exec(QStringLiteral("UPDATE SQSSALSTANDARD.TRANS SET SINDICATO_SN = 'S' WHERE CODIGO = 80"));
    }

    // A member: establishment, number, union (0: none), category.
    void addMember(int codigo, int unionCode, int category = 1, const QString &memberNumber = QString())
    {
        company->exec(
            QStringLiteral("INSERT INTO FUNC (ESTABEL, CODIGO, NOME, SINDICATO, CATEGORIA, CODSINDICATO, TIPOFUNC) "
                           "VALUES (1, ?, ?, ?, ?, ?, 'E')"),
            {codigo, QStringLiteral("Funcionário %1").arg(codigo), unionCode ? QVariant(unionCode) : QVariant(),
             category, memberNumber.isEmpty() ? QStringLiteral("S%1").arg(codigo) : memberNumber});
    }

    // A receipt with its union dues; returns its number.
    int addReceipt(int funcnro, double dues, int day = 31, const char *closed = "S", const char *type = "E",
                   int month = kOpenMonth, int estabel = 1)
    {
        const int recnro = ++m_lastReceipt;
        company->exec(
            QStringLiteral("INSERT INTO RECIBOMAS (RECNRO, DATA, ESTNRO, FUNCNRO, MES, ANO, FECHADO, TIPOFUNC, "
                           "SINDICATO) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {recnro, QDateTime(QDate(2024, month, day), QTime(0, 0)), estabel, funcnro, month, kYear,
             QString::fromLatin1(closed), QString::fromLatin1(type), dues});
        return recnro;
    }

    void addLine(int recnro, int trsnro, double abono, double desconto = 0)
    {
        company->exec(QStringLiteral("INSERT INTO RECIBODET (RECNRO, TRSNRO, ABONO, DESCONTO) VALUES (?, ?, ?, ?)"),
                      {recnro, trsnro, abono, desconto});
    }

private:
    int m_lastReceipt = 0;
};

} // namespace zz::test
