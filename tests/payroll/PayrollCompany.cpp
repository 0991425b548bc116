/*
 * Builds the database that payroll tests start from and adds rows to it on request. The
 * constructor upgrades the standard database and then the company one, and only after that inserts
 * the parameters, the reference tables and five transactions. The helpers write through the same
 * connection with plain SQL. A movement takes its flags from its transaction's row, so the
 * transaction has to be added first.
 */
#include "tests/payroll/PayrollCompany.h"

#include "data/VersionUpgrade.h"
#include "platform/Error.h"
#include "platform/Messages.h"

#include <QSqlQuery>

namespace zz::test {

// The company connection comes from inst, which the class declares first, so it is built before
// the connection and destroyed after it.
PayrollCompany::PayrollCompany() : company(inst.company())
{
    {
        // Collects what the upgrades show, so that a failure can be thrown with that text. The
        // inner block ends the recorder, the two other connections and the upgrade object before
        // any row is inserted.
        MessageRecorder messages;
        auto general = inst.general();
        auto standard = inst.standard();
        VersionUpgrade up(*general, *standard, *company, kDemoCompany, QDateTime(kDate, QTime(0, 0)));
        QString v = up.testActualVersaoSta();
        if (up.actualizaVersaoStandard(v) == UpgradeResult::Failed)
            throw Error(messages.shown.join(QLatin1Char('\n')));
        v = up.testActualVersao();
        if (up.actualizaVersaoEmpresa(v) == UpgradeResult::Failed)
            throw Error(messages.shown.join(QLatin1Char('\n')));
    }
    Database &db = *company;
    db.exec(QStringLiteral("INSERT INTO PARGER (ANO, REGISTO, ULTMES, VENCBASE, ESTAGIO, VENCESTRG, VENCBASELIB, "
                           "SALARIO_MINIMO, DIASUTEIS1, DIASUTEIS2, DIASUTEIS3, DIASUTEIS4) "
                           "VALUES (?, 1, ?, 1, 2, 3, 4, 820, 22, 21, 21, 20)"),
            {kYear, kOpenMonth});
    db.exec(
        QStringLiteral("INSERT INTO SQSSALSTANDARD.CAIXAPREV (CODIGO, DESIGNACAO, PRCDESCEMPR, PRCDESCFUNC, LIMMAX) "
                       "VALUES (1, 'Regime geral', 23.75, 11, 4888.92)"));
    db.exec(QStringLiteral("INSERT INTO SQSSALSTANDARD.IRSMAS (CODIGO, DESIGNACAO) VALUES (1, 'Não casado'), "
                           "(2, 'Casado único titular')"));
    // Code 1 has two rows that meet at 760: zero rates up to it, then 10 falling to 5 across PERC0
    // to PERC5. Code 2 has a single row, from 5 down to 0.
    db.exec(QStringLiteral("INSERT INTO SQSSALSTANDARD.IRSDET (CODIGO, DETAIL, VALOR1, VALOR2, PERC0, PERC1, PERC2, "
                           "PERC3, PERC4, PERC5) VALUES (1, 1, 0, 760, 0, 0, 0, 0, 0, 0), "
                           "(1, 2, 760, 100000, 10, 9, 8, 7, 6, 5), (2, 1, 0, 100000, 5, 4, 3, 2, 1, 0)"));
    db.exec(QStringLiteral("INSERT INTO SQSSALSTANDARD.SINDICATOS (CODIGO, DESIGNACAO, TIPOQUOTA, ESC1VAL1, ESC1VAL2, "
                           "ESC1PERC) VALUES (1, 'Sindicato', '2', 0, 100000, 1)"));
    addTransaction(1, "A", 7, "VB");
    addTransaction(20, "A", 4, "SA", 4.27, 4.27);
    addTransaction(30, "A", 16, "EX");
    addTransaction(40, "D", 10, "FI");
    addTransaction(80, "D", 23, "OU");
}

// Calculation 23 turns off the social security, union and IRS flags, while SEGURO_SN stays 'S'.
// The exempt amounts are bound in the order of the columns, social security before IRS, which is
// the reverse of the parameters.
void PayrollCompany::addTransaction(int codigo, const char *tipo, int calculo, const char *family, double irsExempt,
                                    double ssExempt)
{
    company->exec(
        QStringLiteral("INSERT INTO SQSSALSTANDARD.TRANS (CODIGO, DESIGNACAO, DESCRED, TIPO, CALCULO, "
                       "AGRUPATRANS, MAPCXA_SN, MAPCXA_VAL, SINDICATO_SN, SINDICATO_VAL, IRS_SN, IRS_VAL, "
                       "SEGURO_SN, IRS_EXTRA, RETENSAO) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?, 'S', 'N', 'N')"),
        {codigo, QStringLiteral("Transacção %1").arg(codigo), QStringLiteral("Trs %1").arg(codigo),
         QString::fromLatin1(tipo), calculo, QString::fromLatin1(family),
         QString::fromLatin1(calculo == 23 ? "N" : "S"), ssExempt, QString::fromLatin1(calculo == 23 ? "N" : "S"),
         QString::fromLatin1(calculo == 23 ? "N" : "S"), irsExempt});
}

void PayrollCompany::addEmployee(int estabel, int codigo, double salary, double fixedIrsRate, int regime,
                                 const char *tipoFunc, int unionCode)
{
    company->exec(
        QStringLiteral("INSERT INTO FUNC (ESTABEL, CODIGO, NOME, TIPOFUNC, ESTADOCIVIL, DEFICIENTE, "
                       "DEPENDENTES, TITULARES, HORASSEMANA, CXAPREV, SINDICATO, BANCO, FORMAPAG, TAXFIXIRS, "
                       "TAXAIVA, ACTUAL, APROVADO) VALUES (?, ?, ?, ?, 'S', 'N', 0, 1, 40, ?, ?, 3, 'T', ?, 0, "
                       "'S', 'S')"),
        {estabel, codigo, QStringLiteral("Funcionário %1").arg(codigo), QString::fromLatin1(tipoFunc), regime,
         unionCode, fixedIrsRate});
    // The salary is stored as a fixed value of transaction 1. With 0 the employee exists but has
    // no FUNCFIXAS row.
    if (salary > 0)
        company->exec(QStringLiteral("INSERT INTO FUNCFIXAS (ESTABEL, CODIGO, TRSNRO, DESCRED, TIPO, VALOR) "
                                     "VALUES (?, ?, 1, 'Venc.Base', 'A', ?)"),
                      {estabel, codigo, salary});
}

// INSERT ... SELECT writes one row for each TRANS match, so an unknown trsnro inserts nothing and
// raises no SQL error. The movement starts unprocessed, with receipt number 0, in the open month,
// and TIPOFUNC is 'E' whatever type the employee has.
void PayrollCompany::addMovement(int estabel, int codigo, int trsnro, double horas, double dias, double valor,
                                 double perc)
{
    // The entry copies the transaction's description, type, code and flags.
    company->exec(
        QStringLiteral(
            "INSERT INTO RECMOVIM (DATAPROC, ESTABEL, CODIGO, TRSNRO, DESCRED, TIPO, CALCULO, CAIXA, SEGURO, "
            "IRS, SINDICATO, HORAS, DIAS, VALOR, PERC, QTD, MES, PROCESSADO, RECNRO, TIPMOV, TIPOFUNC, "
            "IRS_EXTRA, VALEQUIP, ANO) "
            "SELECT ?, ?, ?, CODIGO, DESCRED, TIPO, CALCULO, MAPCXA_SN, SEGURO_SN, IRS_SN, SINDICATO_SN, ?, ?, "
            "?, ?, 0, ?, 'N', 0, 'M', 'E', IRS_EXTRA, 0, ? FROM SQSSALSTANDARD.TRANS WHERE CODIGO = ?"),
        {kDate, estabel, codigo, horas, dias, valor, perc, kOpenMonth, kYear, trsnro});
}

// The query must yield a single value; a null or non-numeric one becomes 0.
int PayrollCompany::count(const QString &sql, const QVariantList &values)
{
    return company->scalar(sql, values).toInt();
}

} // namespace zz::test
