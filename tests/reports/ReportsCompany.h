/*
 * Builds a small payroll database for the report tests by writing rows straight into the tables.
 * The constructor lays down the master data, then a test adds people with employee() and their pay
 * with receipt(). The two are tied only by the employee's number, so receipts without an employee
 * are possible. Receipt numbers come from one counter in the object, and the lines refer to their
 * receipt by that number.
 */
#pragma once

// The payroll tests' company with what the cost-centre distribution reads: situations,
// the year's cost centres, regimes, transactions of every kind, employees with their cost
// centre, and closed receipts written as the receipt run leaves them.

#include "tests/payroll/PayrollCompany.h"

#include <QDate>

#include <vector>

namespace zz::test {

class ReportsCompany : public PayrollCompany
{
public:
    struct Line
    {
        int trsnro;
        double abono;
        double desconto;
    };
    // The amounts stored on the receipt itself, not as lines; Taxes{} gives a receipt with all of
    // them 0.
    struct Taxes
    {
        double caixa = 0;
        double incidence = 0;
        double irs = 0;
        double irsExtra = 0;
        double unionDues = 0;
    };

    ReportsCompany()
    {
        Database &db = *company;
        db.exec(QStringLiteral("DELETE FROM SQSSALSTANDARD.SITEMPR"));
        db.exec(QStringLiteral("DELETE FROM CCUSTO"));
        // Only regimes 3 and 7 are replaced, the two inserted again below; other regimes stay as
        // they were.
        db.exec(QStringLiteral("DELETE FROM SQSSALSTANDARD.CAIXAPREV WHERE CODIGO IN (3, 7)"));
        db.exec(QStringLiteral(
            "INSERT INTO SQSSALSTANDARD.SITEMPR (CODIGO, DESIGNACAO, ACTIVIDADE) VALUES (1, 'Activo', 'S')"));
        db.exec(QStringLiteral("INSERT INTO CCUSTO (ANO, CODIGO, DESIGN, TIPO) VALUES ('2024', 'CC1', 'Fábrica', 'L'), "
                               "('2024', 'CC2', 'Escritório', 'L')"));
        db.exec(
            QStringLiteral("INSERT INTO SQSSALSTANDARD.CAIXAPREV (CODIGO, DESIGNACAO, PRCDESCEMPR, PRCDESCFUNC) VALUES "
                           "(3, 'Regime três', 23.75, 11), (7, 'Regime sete', 0, 11)"));
        db.exec(QStringLiteral("DELETE FROM ESTABEL"));
        db.exec(QStringLiteral("INSERT INTO ESTABEL (CODIGO, NOME) VALUES (1, 'Sede'), (2, 'Filial')"));
        addTransaction(2, "A", 7, "VB");   // trainees' base
        addTransaction(41, "D", 1, "OU");  // an ordinary deduction
        addTransaction(90, "E", 2, "OU");  // a statistic
        addTransaction(95, "A", 24, "OU"); // an IRS adjustment
    }

    // The defaults name rows the constructor inserts: regime 3, establishment 1 and situation 1.
    // The name is made from the number, "Funcionário 5" for 5, so tests can expect it.
    void employee(int codigo, const char *centre, int regime = 3, const char *tipo = "E", int estabel = 1,
                  int situation = 1)
    {
        company->exec(QStringLiteral("INSERT INTO FUNC (ESTABEL, CODIGO, NOME, TIPOFUNC, CCUSTO, SITEMPRESA, CXAPREV) "
                                     "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                      {estabel, codigo, QStringLiteral("Funcionário %1").arg(codigo), QString::fromLatin1(tipo),
                       QString::fromLatin1(centre), situation, regime});
    }

    // Year and month are taken from the date, so they cannot disagree with it. The lines get no
    // quantity, unit or calculation; a test that needs those writes its own.
    int receipt(int funcNro, const std::vector<Line> &lines, const Taxes &t, const char *tipo = "E",
                const QDate &date = QDate(2024, 3, 31), const char *fechado = "S", int estabel = 1)
    {
        // Raised before use, so the first receipt is number 1 and no number comes twice from one
        // object.
        const int rec = ++m_lastRec;
        company->exec(
            QStringLiteral("INSERT INTO RECIBOMAS (RECNRO, DATA, ESTNRO, FUNCNRO, ANO, MES, FECHADO, TIPOFUNC, "
                           "CAIXA, CAIXAINCID, IRS, IRS_EXTRA, SINDICATO, VALLIQUIDO) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0)"),
            {rec, QDateTime(date, QTime(0, 0)), estabel, funcNro, QString::number(date.year()), date.month(),
             QString::fromLatin1(fechado), QString::fromLatin1(tipo), t.caixa, t.incidence, t.irs, t.irsExtra,
             t.unionDues});
        for (const Line &l : lines)
            company->exec(QStringLiteral("INSERT INTO RECIBODET (RECNRO, TRSNRO, ABONO, DESCONTO) VALUES (?, ?, ?, ?)"),
                          {rec, l.trsnro, l.abono, l.desconto});
        return rec;
    }

private:
    int m_lastRec = 0;
};

} // namespace zz::test
