/*
 * Gives a test a session whose database holds the 2024 row of PARGER as soon as it is built, with
 * helpers that insert further rows through db(). A test adds its transactions first and then names
 * their codes in setParameters, which stores the codes without checking them against TRANS.
 */
#pragma once

// The session of the time-clock windows and imports: the chapter "Relogio de Ponto" and
// the year's parameters.

#include "data/UnitDtTabelas.h"
#include "tests/support/ChapterSession.h"

namespace zz::test {

class ClockSession : public ChapterSession
{
public:
    ClockSession() : ChapterSession(QStringLiteral("Relogio de Ponto"))
    {
        // The import tests process March 2024 with open month 3, in step with ANO '2024' and
        // ULTMES 3 here.
        db().exec(QStringLiteral("INSERT INTO PARGER (ANO, REGISTO, ULTMES, DIASUTEIS3, SUBALIM) "
                                 "VALUES ('2024', 1, 3, 21, 20)"));
    }

    // TRANS: number, type, calculation code, family, percentage, meal-deducting.
    void addTransaction(int codigo, const char *tipo, int calculo, const char *family, double perc = 0,
                        const char *subAlim = "N")
    {
        // The designation carries the code, so a test can tell from a label which transaction was
        // looked up: 31 reads "Transacção 31".
        db().exec(QStringLiteral("INSERT INTO SQSSALSTANDARD.TRANS (CODIGO, DESIGNACAO, DESCRED, TIPO, CALCULO, "
                                 "AGRUPATRANS, PERC, MAPCXA_SN, SINDICATO_SN, IRS_SN, SEGURO_SN, IRS_EXTRA, SUBALIM) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, 'S', 'N', 'S', 'S', 'S', ?)"),
                  {codigo, QStringLiteral("Transacção %1").arg(codigo), QStringLiteral("Trs %1").arg(codigo),
                   QString::fromLatin1(tipo), calculo, QString::fromLatin1(family), perc,
                   QString::fromLatin1(subAlim)});
    }
    void addEmployee(int estabel, int codigo, const char *tipoFunc = "E")
    {
        db().exec(QStringLiteral("INSERT INTO FUNC (ESTABEL, CODIGO, NOME, TIPOFUNC, ACTUAL, APROVADO) "
                                 "VALUES (?, ?, ?, ?, 'S', 'S')"),
                  {estabel, codigo, QStringLiteral("Funcionário %1").arg(codigo), QString::fromLatin1(tipoFunc)});
    }
    void setParameters(const QString &supplier, const QString &path, const QList<int> &extras = {})
    {
        // Deleting first lets a test call this again and still have one row, with REGISTO 1.
        db().exec(QStringLiteral("DELETE FROM PARRELPONTO"));
        QVariantList v{supplier, path};
        // Missing codes become 0 and an eighth or later one is ignored: {30} gives EXTRA1 = 30 and
        // EXTRA2 to EXTRA7 = 0.
        for (int i = 0; i < 7; ++i)
            v << extras.value(i, 0);
        db().exec(QStringLiteral("INSERT INTO PARRELPONTO (REGISTO, FORNRELPONTO, LOCRELPONTO, EXTRA1, EXTRA2, EXTRA3, "
                                 "EXTRA4, EXTRA5, EXTRA6, EXTRA7) VALUES (1, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                  v);
    }
};

} // namespace zz::test
