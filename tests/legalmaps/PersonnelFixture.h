/*
 * Fills a payroll company's database with what the personnel tables, the map and the single report
 * read. The constructor stores the month parameters and code tables once; a test then adds an
 * establishment, its workers, their receipts and the lines of each receipt. The number addReceipt
 * returns ties lines to their receipt. Nothing here checks that the rows refer to existing ones,
 * so a test can insert a receipt for an unknown employee on purpose. All inserts go through the
 * inherited company, and the receipt counter is the one piece of state kept here.
 */
#pragma once

// A company with closed October receipts of 2024 for the personnel tables: 22 working days in
// October, transactions with their personnel columns, the code tables of the file and map.

#include "tests/payroll/PayrollCompany.h"

#include <QDate>

namespace zz::test {

class PersonnelCompany : public PayrollCompany
{
public:
    PersonnelCompany()
    {
        Database &db = *company;
        // The 22 working days lead to the monthly hours the tests expect: 40 weekly hours / 5 days
        // * 22 = 176.
        db.exec(QStringLiteral("UPDATE PARGER SET DIASUTEIS10 = 22, PATHQUAPESSOAL = 'C:\\Qarn\\QP_2024.Txt' "
                               "WHERE ANO = ?"),
                {kYear});
        // 1 base pay (VB), 2 a second base pay line, 20 a subsidy, 30 overtime (EX), 40 an unjustified
        // absence (FI), 41 a justified one (FJ), 50 and 60 the single report's columns, 70 statistics,
        // 80 calculation 23.
        addTransaction(2, "A", 7, "VB");
        addTransaction(41, "D", 10, "FJ");
        addTransaction(50, "A", 4, "SR");
        addTransaction(60, "A", 4, "ST");
        addTransaction(70, "E", 4, "OU");
        // Pairs of transaction and column. Absences 40 and 41 share column 1 with base pay, so
        // 1000 of pay and 100 of absence end as 900 there. Columns 5 and 6 are filled only when a
        // rebuild asks for six columns.
        const std::pair<int, int> columns[] = {{1, 1},  {2, 1},  {20, 2}, {30, 3}, {40, 1},
                                               {41, 1}, {50, 5}, {60, 6}, {70, 4}, {80, 4}};
        for (const auto &[trans, column] : columns)
            db.exec(QStringLiteral("UPDATE SQSSALSTANDARD.TRANS SET COLQUAPES = ? WHERE CODIGO = ?"), {column, trans});
        // Activity decides the row: with 'D' the employee gets none, with 'N' a row of zeros.
        db.exec(QStringLiteral("INSERT INTO SQSSALSTANDARD.SITEMPR (CODIGO, DESIGNACAO, ACTIVIDADE) VALUES "
                               "(1, 'Activo', 'A'), (2, 'Demitido', 'D'), (3, 'Baixa', 'N')"));
        db.exec(QStringLiteral("INSERT INTO SQSSALSTANDARD.CATEGORIAS (CODIGO, DESIGNACAO, CATPROF) VALUES "
                               "(1, 'Oficial', '123'), (2, 'Chefe', '45678')"));
        db.exec(QStringLiteral("INSERT INTO SQSSALSTANDARD.PROFISSOES (CODIGO, DESIGNACAO, CODPROFISS) VALUES "
                               "(1, 'Serralheiro', '7212')"));
        db.exec(QStringLiteral("INSERT INTO SQSSALSTANDARD.HABILITACOES (CODIGO, DESIGNACAO, SIGLA) VALUES "
                               "(1, 'Secundário', '12')"));
        db.exec(QStringLiteral("INSERT INTO SQSSALSTANDARD.NACIONAL (CODIGO, DESIGNACAO, QUAPESSOAL) VALUES "
                               "(1, 'Portuguesa', '1')"));
        db.exec(QStringLiteral("INSERT INTO SQSSALSTANDARD.SITPROFISSAO (CODIGO, DESIGNACAO, SIGLA) VALUES "
                               "(1, 'Por conta de outrem', '3')"));
        db.exec(QStringLiteral("INSERT INTO SQSSALSTANDARD.CODPOSTAL (CODIGO, DESIGNACAO) VALUES "
                               "('4000-001', 'Porto'), ('1000-100', 'Lisboa')"));
    }

    // ENTIDADE stays unset, so the establishment is not declared in the single report until a test
    // gives it one.
    void addEstablishment(int codigo, const QString &postal = QStringLiteral("4000-001"))
    {
        company->exec(QStringLiteral("INSERT INTO ESTABEL (CODIGO, NOME, MORADA1, MORADA2, CODPOSTAL, TELCODZONA, "
                                     "TELEFONE1, FAX, EMAIL, ANEXO1, BENEFICIARIO, CAE, NROPESSOAS, IREGTRABNRO, "
                                     "CODCRSS, DATAIRT, DATAINICIOIRT) VALUES (?, ?, 'Rua Direita 1', 'Centro', ?, "
                                     "'22', '1234567', '7654321', 'loja@exemplo.pt', '131201', '20012345678', "
                                     "'25110', 12, 345, 13, ?, ?)"),
                      {codigo, QStringLiteral("Estabelecimento %1").arg(codigo), postal,
                       QDateTime(QDate(2001, 3, 5), QTime(0, 0)), QDateTime(QDate(2001, 4, 1), QTime(0, 0))});
    }

    // An employee of the personnel tables with every code the file reads.
    void addWorker(int estabel, int codigo, const QString &name = QString(), double weeklyHours = 40, int situation = 1,
                   const QVariant &category = 1)
    {
        // The fixed 1s point at code rows the constructor inserted. A worker is known by
        // establishment and code together, so the same code in two establishments makes two
        // people. The start of contract and the qualification level stay unset, and annex A needs
        // both.
        company->exec(
            QStringLiteral("INSERT INTO FUNC (ESTABEL, CODIGO, NOME, HORASSEMANA, SITEMPRESA, CATEGORIA, "
                           "PROFISSAO, HABILLITER, NACIONALIDADE, SITPROFISSAO, LEI2098, TIPOCONTRACTO, "
                           "REGDURTRAB, SEXO, BENEFICIARIO, DATANASC, DATADMISSAO, TIPOFUNC) "
                           "VALUES (?, ?, ?, ?, ?, ?, 1, 1, 1, 1, 1, '1', '2', 'F', '11122233344', ?, ?, 'E')"),
            {estabel, codigo, name.isEmpty() ? QStringLiteral("Funcionário %1").arg(codigo) : name, weeklyHours,
             situation, category, QDateTime(QDate(1970, 3, 5), QTime(0, 0)),
             QDateTime(QDate(2010, 9, 1), QTime(0, 0))});
    }

    // A closed receipt; returns its number.
    int addReceipt(int estabel, int funcnro, int day = 31, int month = 10, const char *type = "E")
    {
        // Numbers start at 1 for each fixture object; the test of a stopped rebuild relies on its
        // first receipt being number 1.
        const int recnro = ++m_lastReceipt;
        company->exec(
            QStringLiteral("INSERT INTO RECIBOMAS (RECNRO, DATA, ESTNRO, FUNCNRO, MES, ANO, FECHADO, TIPOFUNC) "
                           "VALUES (?, ?, ?, ?, ?, ?, 'S', ?)"),
            {recnro, QDateTime(QDate(2024, month, day), QTime(0, 0)), estabel, funcnro, month, kYear,
             QString::fromLatin1(type)});
        return recnro;
    }

    // Both amounts are given as positive numbers; the rebuild subtracts desconto. The unit decides
    // how qtd counts: for a worker of 40 weekly hours, 2 "Dias" of absence take off 16 hours and 3
    // "Hrs" take off 3.
    void addLine(int recnro, int trsnro, double abono, double desconto, double qtd = 0, const char *unit = "")
    {
        company->exec(QStringLiteral("INSERT INTO RECIBODET (RECNRO, TRSNRO, ABONO, DESCONTO, QTD, UNIDADE) "
                                     "VALUES (?, ?, ?, ?, ?, ?)"),
                      {recnro, trsnro, abono, desconto, qtd, QString::fromLatin1(unit)});
    }

private:
    int m_lastReceipt = 0;
};

} // namespace zz::test
