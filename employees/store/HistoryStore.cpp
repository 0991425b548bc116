/*
 * Maintains two tables about an employee's past: FUNCHISTORICO, derived in bulk from RECMOVIM and
 * FUNC, and FUNCFORMACAO, edited one action at a time. Each writing function opens its own
 * Transaction and commits as its last database step, so an error before that leaves the tables as
 * they were. For a new training action, nextTrainingSequence supplies the number that
 * saveTrainingAction then stores as part of the key.
 */
#include "employees/store/HistoryStore.h"

#include "data/Database.h"
#include "data/StoredRow.h"
#include "employees/store/EmployeeRegisterStore.h"
#include "platform/Error.h"

namespace zz::employees {

QString historySelect()
{
    // ESTABEL, CODIGO and TRSNRO are fixed by the WHERE, so in practice the rows come out by year.
    return QStringLiteral("SELECT FH.ANO, FH.ESTABEL, FH.CODIGO, FH.TRSNRO, TRS.DESIGNACAO AS TRSDESIGN, FH.CATEGORIA, "
                          "CAT.DESIGNACAO AS CATDESIGN, FH.VALOR FROM FUNCHISTORICO FH "
                          "JOIN SQSSALSTANDARD.CATEGORIAS CAT ON CAT.CODIGO = FH.CATEGORIA "
                          "JOIN SQSSALSTANDARD.TRANS TRS ON TRS.CODIGO = FH.TRSNRO "
                          "WHERE FH.ESTABEL = :WEstabel AND FH.CODIGO = :WCodigo AND FH.TRSNRO = :WTrsNro "
                          "ORDER BY FH.ESTABEL, FH.CODIGO, FH.ANO, FH.TRSNRO");
}

int rebuildHistory(Database &company, int year, int month)
{
    // Checked before the DELETE, which with a year of 0 would empty the whole table.
    if (year <= 2000)
        return -1;
    const SqlDialect &d = company.dialect();
    const QString ano = d.yearOf(QStringLiteral("REC.DATAPROC"));
    Transaction tx(company);
    // The DELETE and the INSERT below must cover the same years. With year 2022 and month 12, rows
    // of 2022 and later go and are made again from December movements, while 2021 and earlier stay
    // untouched.
    company.exec(QStringLiteral("DELETE FROM FUNCHISTORICO WHERE ANO >= ?"), {year});
    // Two processing dates in a month give one value: the month's sum.
    const int n = company.exec(
        QStringLiteral("INSERT INTO FUNCHISTORICO (ANO, ESTABEL, CODIGO, TRSNRO, CATEGORIA, VALOR) "
                       "SELECT %1, REC.ESTABEL, REC.CODIGO, REC.TRSNRO, F.CATEGORIA, SUM(REC.VALOR) FROM RECMOVIM REC "
                       "JOIN FUNC F ON F.ESTABEL = REC.ESTABEL AND F.CODIGO = REC.CODIGO "
                       "WHERE %2 = ? AND %1 >= ? GROUP BY %1, REC.ESTABEL, REC.CODIGO, REC.TRSNRO, F.CATEGORIA")
            .arg(ano, d.monthOf(QStringLiteral("REC.DATAPROC"))),
        {month, year});
    tx.commit();
    return n;
}

void changeHistoryCategory(Database &company, int estabel, int codigo, int fromYear, int categoria)
{
    Transaction tx(company);
    // A later rebuildHistory takes the category from FUNC again, so this change lasts only for
    // years before the rebuilt ones.
    company.exec(QStringLiteral("UPDATE FUNCHISTORICO SET CATEGORIA = ? WHERE ESTABEL = ? AND CODIGO = ? AND ANO >= ?"),
                 {categoria, estabel, codigo, fromYear});
    tx.commit();
}

int nextTrainingSequence(Database &company, int estabel, int codigo)
{
    // MAX over no rows is NULL, which toInt turns into 0. Numbers 1, 2 and 5 give 6; the number is
    // only computed here, not reserved.
    return company
               .scalar(QStringLiteral("SELECT MAX(SEQUENCIAL) FROM FUNCFORMACAO WHERE ESTABEL = ? AND CODIGO = ?"),
                       {estabel, codigo})
               .toInt()
           + 1;
}

void saveTrainingAction(Database &company, const TrainingAction &a, bool inserting)
{
    // Blank texts are stored as NULL, so queries need not tell an empty string from a missing
    // value.
    const auto nullIfEmpty = [](const QString &s) { return s.isEmpty() ? QVariant() : QVariant(s); };
    Transaction tx(company);
    if (inserting) {
        holdEmployee(company, a.estabel, a.codigo);
        company.exec(
            QStringLiteral("INSERT INTO FUNCFORMACAO (ESTABEL, CODIGO, SEQUENCIAL, NOMEACCAO, TEMPO, ENTIDADE_FORM, "
                           "MES, ANO, CLASSIF, OBSERV) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {a.estabel, a.codigo, a.sequencial, nullIfEmpty(a.nome), a.tempo, nullIfEmpty(a.entidade), a.mes,
             nullIfEmpty(a.ano), a.classif, nullIfEmpty(a.observ)});
    } else {
        execChanging(
            company,
            QStringLiteral("UPDATE FUNCFORMACAO SET NOMEACCAO = ?, TEMPO = ?, ENTIDADE_FORM = ?, MES = ?, ANO = ?, "
                           "CLASSIF = ?, OBSERV = ? WHERE ESTABEL = ? AND CODIGO = ? AND SEQUENCIAL = ?"),
            {nullIfEmpty(a.nome), a.tempo, nullIfEmpty(a.entidade), a.mes, nullIfEmpty(a.ano), a.classif,
             nullIfEmpty(a.observ), a.estabel, a.codigo, a.sequencial},
            QStringLiteral("O registo da acção de formação %1 do funcionário %2 (estabelecimento %3)")
                .arg(a.sequencial)
                .arg(a.codigo)
                .arg(a.estabel));
    }
    tx.commit();
}

bool deleteTrainingAction(Database &company, int estabel, int codigo, int sequencial)
{
    Transaction tx(company);
    const int n =
        company.exec(QStringLiteral("DELETE FROM FUNCFORMACAO WHERE ESTABEL = ? AND CODIGO = ? AND SEQUENCIAL = ?"),
                     {estabel, codigo, sequencial});
    tx.commit();
    return n > 0;
}

} // namespace zz::employees
