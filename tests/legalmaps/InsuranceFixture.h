/*
 * Fills a payroll company with the master rows that the insurance map and the insurer file look
 * up, and lets a test build its month on top of them. The constructor writes the establishment,
 * regimes, situations and transaction settings. A test then calls addInsured, addReceipt and
 * addLine, passing the receipt number that addReceipt returns on to addLine. None of these helpers
 * checks that the employee or the transaction exists, and the tests rely on this to build months
 * with missing records.
 */
#pragma once

// A company with closed receipts of March 2024 for the insurance map and the insurer file:
// establishment 1 (insurer 12, policy 55), regimes 1 and 2, an active and an inactive
// situation, a category, a profession and the transactions the lines need.

#include "tests/payroll/PayrollCompany.h"

#include <QDateTime>

namespace zz::test {

class InsuranceCompany : public PayrollCompany
{
public:
    // Transactions besides the payroll company's 1 (base salary), 40 (absence, FI) and 80 (code 23).
    static constexpr int kCommission = 50; // column 2
    static constexpr int kStatistic = 60;  // type "E"
    static constexpr int kNotOnMap = 70;   // MAPSEGURO "N"
    static constexpr int kBonus = 51;      // column 1 earning of nature "B"

    InsuranceCompany()
    {
        Database &db = *company;
        db.exec(
            QStringLiteral("INSERT INTO ESTABEL (CODIGO, NOME, MORADA1, CODPOSTAL, NIF, BENEFICIARIO, SEGURADORA, "
                           "COD_SEGURADORA, APOLICE) VALUES (1, 'Sede', 'Rua do Exemplo, 1', '1100-148', '500000000', "
                           "'20000000000', 'Seguradora Exemplo', '12', '55')"));
        db.exec(
            QStringLiteral("INSERT INTO SQSSALSTANDARD.CODPOSTAL (CODIGO, DESIGNACAO) VALUES ('1100-148', 'Lisboa')"));
        // The two rates add up to the 8.50 % that the insurer file shows for this regime as TAXA
        // "0850".
        db.exec(QStringLiteral("INSERT INTO SQSSALSTANDARD.CAIXAPREV (CODIGO, DESIGNACAO, PRCDESCEMPR, PRCDESCFUNC) "
                               "VALUES (2, 'Regime dois', 5.5, 3)"));
        db.exec(QStringLiteral("INSERT INTO SQSSALSTANDARD.SITEMPR (CODIGO, DESIGNACAO, ACTIVIDADE) VALUES "
                               "(1, 'Activo', 'S'), (2, 'Baixa prolongada', 'N')"));
        db.exec(
            QStringLiteral("INSERT INTO SQSSALSTANDARD.CATEGORIAS (CODIGO, DESIGNACAO) VALUES (1, 'Escriturário')"));
        // The R2 records carry CODPROFISS and not CODIGO: '411' comes out as "00411".
        db.exec(QStringLiteral("INSERT INTO SQSSALSTANDARD.PROFISSOES (CODIGO, DESIGNACAO, CODPROFISS) "
                               "VALUES (1, 'Administrativo', '411')"));
        addTransaction(kCommission, "A", 1, "CM");
        addTransaction(kBonus, "A", 1, "PR");
        addTransaction(kStatistic, "E", 1, "OU");
        addTransaction(kNotOnMap, "A", 1, "OU");
        // This has no WHERE and sets every transaction, the payroll company's included, so it must
        // run before the three exceptions below or it would overwrite them. A transaction that a
        // test adds later misses it and needs its own MAPSEGURO and NATREM.
        db.exec(QStringLiteral("UPDATE SQSSALSTANDARD.TRANS SET MAPSEGURO = 'S', COLMAPSEGURO = 1, NATREM = 'P'"));
        db.exec(QStringLiteral("UPDATE SQSSALSTANDARD.TRANS SET COLMAPSEGURO = 2, NATREM = 'C' WHERE CODIGO = ?"),
                {kCommission});
        db.exec(QStringLiteral("UPDATE SQSSALSTANDARD.TRANS SET NATREM = 'B' WHERE CODIGO = ?"), {kBonus});
        db.exec(QStringLiteral("UPDATE SQSSALSTANDARD.TRANS SET MAPSEGURO = 'N' WHERE CODIGO = ?"), {kNotOnMap});
    }

    // An employee of establishment 1: 40 h over 5 days, active, category and profession 1.
    void addInsured(int codigo, const QString &name = QString(), int regime = 1,
                    const QString &niss = QStringLiteral("12345678901"))
    {
        // An empty name becomes "Funcionário" and the code. A null niss is stored as NULL, while
        // an empty one that is not null is stored as text.
        company->exec(
            QStringLiteral("INSERT INTO FUNC (ESTABEL, CODIGO, NOME, TIPOFUNC, HORASSEMANA, DIASSEMANA, SITEMPRESA, "
                           "CATEGORIA, PROFISSAO, CXAPREV, BENEFICIARIO, DATANASC) "
                           "VALUES (1, ?, ?, 'E', 40, 5, 1, 1, 1, ?, ?, ?)"),
            {codigo, name.isEmpty() ? QStringLiteral("Funcionário %1").arg(codigo) : name, regime,
             niss.isNull() ? QVariant() : QVariant(niss), QDateTime(QDate(1980, 7, 4), QTime(0, 0))});
    }

    // Adds a receipt of establishment 1 and returns its number. The defaults give one that both
    // jobs read: closed, type "E", on day 28 of the open month.
    int addReceipt(int funcnro, int month = kOpenMonth, const char *closed = "S", const char *type = "E", int day = 28)
    {
        // Numbers run from 1 in the order of the calls, whatever the dates, so a test can number
        // receipts out of the month's order.
        const int recnro = ++m_lastReceipt;
        company->exec(
            QStringLiteral("INSERT INTO RECIBOMAS (RECNRO, DATA, ESTNRO, FUNCNRO, MES, ANO, FECHADO, TIPOFUNC) "
                           "VALUES (?, ?, 1, ?, ?, ?, ?, ?)"),
            {recnro, QDateTime(QDate(2024, month, day), QTime(0, 0)), funcnro, month, kYear,
             QString::fromLatin1(closed), QString::fromLatin1(type)});
        return recnro;
    }

    // A line with the receipt's own copies of type, family and unit, as the run writes them.
    void addLine(int recnro, int trsnro, double amount, double qtd = 0, const char *unit = "", int caixaDays = 0)
    {
        // The type and family are read when the line is added, so a later change to TRANS does not
        // reach lines already there.
        const QString tipo =
            company->scalar(QStringLiteral("SELECT TIPO FROM SQSSALSTANDARD.TRANS WHERE CODIGO = ?"), {trsnro})
                .toString();
        const QString family =
            company->scalar(QStringLiteral("SELECT AGRUPATRANS FROM SQSSALSTANDARD.TRANS WHERE CODIGO = ?"), {trsnro})
                .toString();
        // Every type but "D" puts its amount in ABONO, the statistical "E" included; the other
        // column gets 0.
        const bool earning = tipo != QLatin1String("D");
        company->exec(QStringLiteral("INSERT INTO RECIBODET (RECNRO, TRSNRO, TIPO, AGRUPATRANS, ABONO, DESCONTO, QTD, "
                                     "UNIDADE, MAPCXADIAS) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                      {recnro, trsnro, tipo, family, earning ? amount : 0.0, earning ? 0.0 : amount, qtd,
                       QString::fromLatin1(unit), caixaDays});
    }

private:
    int m_lastReceipt = 0;
};

} // namespace zz::test
