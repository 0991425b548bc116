/*
 * Gives each shared payroll dataset its select statement and, for some, its key columns, through
 * one local lambda that takes the table name from the dataset itself. Most statements carry named
 * parameters, which need their values before the dataset is opened. Three datasets also get a
 * master, whose current row decides which detail rows they show. Tables of the same shape share a
 * statement template, so a change to a template reaches each table built from it.
 */
#include "data/UnitDtFiles.h"

#include "data/DataModules.h"
#include "data/UnitDtDatabase.h"

namespace zz {

namespace {
// Keeps the order of the names, which is the order in which the key columns are declared.
QStringList cols(std::initializer_list<const char *> names)
{
    QStringList out;
    for (const char *n : names)
        out << QString::fromLatin1(n);
    return out;
}
} // namespace

TDTFILES::TDTFILES(TDTDATABASE &dbs)
{
    Database *pay = dbs.SALARIOS.get();
    // The names can be read here because the members are built before the constructor body runs. A
    // call without a key list declares an empty one. The connection is borrowed from dbs, which
    // goes on owning it.
    auto d = [&](Dataset &ds, const QString &select, const QStringList &key = {}) {
        declareDataset(ds, pay, ds.name(), select, key, false);
    };

    // Sorted by CODIGO alone, so rows of different ESTABEL values are interleaved, although the
    // key needs both columns.
    d(FUNC, QStringLiteral("SELECT * FROM FUNC ORDER BY CODIGO"), cols({"ESTABEL", "CODIGO"}));
    // The parameters are spelled like FUNC's key columns, so the current FUNC row can supply them;
    // renaming one would break that match.
    d(FUNCFIXAS,
      QStringLiteral(
          "SELECT * FROM FUNCFIXAS WHERE ESTABEL = :ESTABEL AND CODIGO = :CODIGO ORDER BY ESTABEL, CODIGO, TRSNRO"),
      cols({"ESTABEL", "CODIGO", "TRSNRO"}));
    FUNCFIXAS.setMaster(&FUNC);
    d(FUNCSUBSID,
      QStringLiteral(
          "SELECT * FROM FUNCSUBSID WHERE ESTABEL = :ESTABEL AND CODIGO = :CODIGO ORDER BY ESTABEL, CODIGO, DETAIL"),
      cols({"ESTABEL", "CODIGO", "DETAIL"}));
    FUNCSUBSID.setMaster(&FUNC);
    d(RECMOVIM, QStringLiteral("SELECT * FROM RECMOVIM ORDER BY DATAPROC, ESTABEL, CODIGO"),
      cols({"DATAPROC", "ESTABEL", "CODIGO", "TRSNRO"}));
    // Rows whose situation is not in the standard table are not listed (inner join).
    d(FUNCSITEMPR, QStringLiteral("SELECT F.*, S.DESIGNACAO AS SITEMPRDES FROM FUNCSITEMPR F, SQSSALSTANDARD.SITEMPR S "
                                  "WHERE S.CODIGO = F.SITEMPR AND F.ANO = :WANO AND F.ESTABEL = :WESTABEL "
                                  "AND F.CODIGO = :WCODIGO ORDER BY F.ESTABEL, F.CODIGO, F.ANO, F.MES"));
    d(FUNCPDISCIPLINAR,
      QStringLiteral("SELECT * FROM FUNCPDISCIPLINAR WHERE ESTABEL = :ESTABEL AND CODIGO = :CODIGO "
                     "ORDER BY ESTABEL, CODIGO, PROCNRO, FASE, DATA"),
      cols({"ESTABEL", "CODIGO", "PROCNRO", "FASE", "DATA"}));
    // Goes one level below FUNCPDISCIPLINAR: its five key columns are the parameters here, and
    // PAGINA tells apart the rows under one of them.
    d(FUNCPDISCIPLINAR_DOCS,
      QStringLiteral("SELECT * FROM FUNCPDISCIPLINAR_DOCS WHERE ESTABEL = :ESTABEL AND CODIGO = :CODIGO "
                     "AND PROCNRO = :PROCNRO AND FASE = :FASE AND DATA = :DATA "
                     "ORDER BY ESTABEL, CODIGO, PROCNRO, FASE, DATA, PAGINA"),
      cols({"ESTABEL", "CODIGO", "PROCNRO", "FASE", "DATA", "PAGINA"}));
    d(FUNCESTAT, QStringLiteral("SELECT * FROM FUNCESTAT WHERE UTIL = :WUtil AND ANO = :ANO AND ESTABEL = :ESTABEL "
                                "AND FUNCNRO = :FUNCNRO ORDER BY ANO, MES, ESTABEL, FUNCNRO"));
    // Three tables of one shape, each filtered by user and program, so that rows of other users or
    // programs stay out of the result.
    for (Dataset *ds : {&SALDOS, &SALDOS1, &SALDOS2})
        d(*ds, QStringLiteral("SELECT * FROM %1 WHERE UTIL = :WUtil AND PROGRAMA = :WPrograma "
                              "ORDER BY UTIL, PROGRAMA, SEQUENCIA")
                   .arg(ds->name()));
    // In this and the later templates, %1 is the table and %2 an optional last sort column.
    // SEGUROMAS passes an empty text and its order ends at APOLICE; SEGURODET passes ", DETAIL"
    // and its order ends "APOLICE, DETAIL".
    const QString seguro = QStringLiteral("SELECT * FROM %1 WHERE ANO = :ANO AND MES = :MES AND ESTABEL = :ESTABEL "
                                          "AND APOLICE = :APOLICE ORDER BY ANO, MES, ESTABEL, APOLICE%2");
    d(SEGUROMAS, seguro.arg(QStringLiteral("SEGUROMAS"), QString()));
    d(SEGURODET, seguro.arg(QStringLiteral("SEGURODET"), QStringLiteral(", DETAIL")));
    const QString mapa = QStringLiteral("SELECT * FROM %1 WHERE UTIL = :WUtil AND ANO = :WAno AND MES = :MesProc "
                                        "AND ESTABEL = :WEstabel ORDER BY ANO, MES, ESTABEL%2");
    d(MAPAMAS, mapa.arg(QStringLiteral("MAPAMAS"), QString()));
    d(MAPADET, mapa.arg(QStringLiteral("MAPADET"), QStringLiteral(", DETAIL")));
    // FUNCNRO is in the order but not in the condition, so one opening returns the rows of every
    // FUNCNRO for that month, ESTABEL and TIPOPAG.
    const QString pagam = QStringLiteral("SELECT * FROM %1 WHERE ANO = :ANO AND MES = :MES AND ESTABEL = :ESTABEL "
                                         "AND TIPOPAG = :TIPOPAG ORDER BY ANO, MES, ESTABEL, TIPOPAG, FUNCNRO%2");
    d(PAGAMMAS, pagam.arg(QStringLiteral("PAGAMMAS"), QString()));
    d(PAGAMDET, pagam.arg(QStringLiteral("PAGAMDET"), QStringLiteral(", DETAIL")));
    // Has no UTIL condition, unlike the next template: the ABSENT tables built from it return the
    // same rows whoever the user is.
    const QString porCusto = QStringLiteral("SELECT * FROM %1 WHERE ANO = :ANO AND MES = :MES AND ESTABEL = :ESTABEL "
                                            "ORDER BY ANO, MES, ESTABEL, CCUSTO%2");
    // The distribution's rows of the session's user.
    const QString porUtil = QStringLiteral("SELECT * FROM %1 WHERE UTIL = :UTIL AND ANO = :ANO AND MES = :MES "
                                           "AND ESTABEL = :ESTABEL ORDER BY ANO, MES, ESTABEL, CCUSTO%2");
    d(CCUSTOMAS, porUtil.arg(QStringLiteral("CCUSTOMAS"), QString()));
    d(CCUSTODET, porUtil.arg(QStringLiteral("CCUSTODET"), QStringLiteral(", TRSNRO")));
    d(ABSENTMAS, porCusto.arg(QStringLiteral("ABSENTMAS"), QString()));
    d(ABSENTDET, porCusto.arg(QStringLiteral("ABSENTDET"), QStringLiteral(", TRSNRO")));
    // BETWEEN includes both ends: equal bounds select a single ESTABEL, and a first bound above
    // the second selects nothing.
    const QString folha = QStringLiteral("SELECT * FROM %1 WHERE UTIL = :WUtil AND ANO = :ANO AND MES = :MES "
                                         "AND ESTABEL BETWEEN :WEstabel1 AND :WEstabel2 "
                                         "ORDER BY ANO, MES, ESTABEL, FUNCNRO%2");
    d(FOLHAFERMAS, folha.arg(QStringLiteral("FOLHAFERMAS"), QString()));
    d(FOLHAFERDET, folha.arg(QStringLiteral("FOLHAFERDET"), QStringLiteral(", TRSNRO")));
    // The user's personnel rows of the year.
    d(QUADPESSOALMAS, QStringLiteral("SELECT * FROM QUADPESSOALMAS WHERE UTIL = :WUtil AND ANO = :WAno "
                                     "ORDER BY ANO, ESTABEL"));
    // Uses :UTIL and :ANO, the master's column names, where the master itself uses :WUtil and
    // :WAno. ESTABEL is not a condition, so the detail holds the rows of every ESTABEL for that
    // user and year.
    d(QUADPESSOALDET, QStringLiteral("SELECT * FROM QUADPESSOALDET WHERE UTIL = :UTIL AND ANO = :ANO "
                                     "ORDER BY ANO, ESTABEL, DETAIL"));
    QUADPESSOALDET.setMaster(&QUADPESSOALMAS);
    d(DECLREND, QStringLiteral("SELECT * FROM DECLREND WHERE ANO = :WAno ORDER BY ANO, ESTABEL, FUNCNRO"));
    d(SINDICATODET, QStringLiteral("SELECT * FROM SINDICATODET WHERE UTIL = :WUtil ORDER BY ESTABEL, FUNCNRO"));
}

std::vector<Dataset *> TDTFILES::datasets()
{
    // The pointers lead to members of this object and are valid only as long as it lives. The list
    // is written by hand, so a dataset added to the class must be added here too, or callers that
    // walk the list will miss it.
    return {&FUNC,
            &FUNCFIXAS,
            &FUNCSUBSID,
            &RECMOVIM,
            &FUNCSITEMPR,
            &FUNCPDISCIPLINAR,
            &FUNCPDISCIPLINAR_DOCS,
            &FUNCESTAT,
            &SALDOS,
            &SALDOS1,
            &SALDOS2,
            &SEGUROMAS,
            &SEGURODET,
            &MAPAMAS,
            &MAPADET,
            &PAGAMMAS,
            &PAGAMDET,
            &CCUSTOMAS,
            &CCUSTODET,
            &ABSENTMAS,
            &ABSENTDET,
            &FOLHAFERMAS,
            &FOLHAFERDET,
            &QUADPESSOALMAS,
            &QUADPESSOALDET,
            &DECLREND,
            &SINDICATODET};
}

} // namespace zz
