/*
 * Binds the reference datasets to one of two databases, payroll or standard, each with its SELECT,
 * key columns and dialog flag. The constructor does all the binding: plain code tables go through
 * codeTable, while tables with another key, a year filter or a master are declared one by one.
 * datasets() then hands the same members out as one list.
 */
#include "data/UnitDtTabelas.h"

#include "data/DataModules.h"
#include "data/UnitDtDatabase.h"

namespace zz {

namespace {
const QStringList kCodigo{QStringLiteral("CODIGO")};

// All rows of a table ordered by its CODIGO key, written keyed by CODIGO.
void codeTable(Dataset &ds, Database *db, bool dialog)
{
    // The dataset's name doubles as the table name, so BANCOS yields "SELECT * FROM BANCOS ORDER
    // BY CODIGO"; renaming a dataset in the header changes the table it reads.
    declareDataset(ds, db, ds.name(), QStringLiteral("SELECT * FROM %1 ORDER BY CODIGO").arg(ds.name()), kCodigo,
                   dialog);
}
} // namespace

TDTTABELAS::TDTTABELAS(TDTDATABASE &dbs)
{
    Database *pay = dbs.SALARIOS.get();
    Database *standard = dbs.SALSTANDARD.get();

    declareDataset(PARGER, pay, QStringLiteral("PARGER"), QStringLiteral("SELECT * FROM PARGER ORDER BY REGISTO"),
                   {QStringLiteral("ANO"), QStringLiteral("REGISTO")}, true);
    declareDataset(PARGEROBS, pay, QStringLiteral("PARGEROBS"), QStringLiteral("SELECT * FROM PARGEROBS ORDER BY ANO"),
                   {QStringLiteral("ANO")}, true);
    declareDataset(EMPRESAQP, pay, QStringLiteral("EMPRESAQP"),
                   QStringLiteral("SELECT * FROM EMPRESAQP ORDER BY REGISTO"), {QStringLiteral("REGISTO")}, false);
    declareDataset(PARRELPONTO, pay, QStringLiteral("PARRELPONTO"),
                   QStringLiteral("SELECT * FROM PARRELPONTO ORDER BY REGISTO"), {QStringLiteral("REGISTO")}, true);
    // Holds one year at a time: WAno needs a value before the dataset is opened.
    declareDataset(CCUSTO, pay, QStringLiteral("CCUSTO"),
                   QStringLiteral("SELECT * FROM CCUSTO WHERE ANO = :WAno ORDER BY ANO, CODIGO"),
                   {QStringLiteral("ANO"), QStringLiteral("CODIGO")}, true);
    codeTable(BANCOS, pay, false);
    codeTable(ESTABEL, pay, true);
    codeTable(TURNOSMAS, pay, true);
    declareDataset(TURNOSDET, pay, QStringLiteral("TURNOSDET"),
                   QStringLiteral("SELECT * FROM TURNOSDET WHERE CODIGO = :CODIGO ORDER BY CODIGO, DETAIL"),
                   {QStringLiteral("CODIGO"), QStringLiteral("DIASEM")}, true);
    // The link is a pointer to a sibling member, which a copied object would still aim at the
    // original's TURNOSMAS.
    TURNOSDET.setMaster(&TURNOSMAS);
    codeTable(SECTORES, pay, true);
    codeTable(DEPART, pay, true);

    codeTable(TRANS, standard, true);
    codeTable(IRSMAS, standard, false);
    declareDataset(IRSDET, standard, QStringLiteral("IRSDET"),
                   QStringLiteral("SELECT * FROM IRSDET WHERE CODIGO = :CODIGO ORDER BY CODIGO, DETAIL"),
                   {QStringLiteral("CODIGO"), QStringLiteral("DETAIL")}, false);
    IRSDET.setMaster(&IRSMAS);
    for (Dataset *ds : {&CODPOSTAL, &CODFISCAL, &NIVQUALIF, &PROFISSOES, &SITEMPR, &CATEGORIAS, &HABILITACOES,
                        &NACIONAL, &CAIXAPREV, &SINDICATOS})
        codeTable(*ds, standard, true);
    codeTable(SITPROFISSAO, standard, false);
}

std::vector<Dataset *> TDTTABELAS::datasets()
{
    // Kept by hand: a dataset added to the class must be added here too. The pointers are valid
    // only while this object lives.
    return {&PARGER,    &PARGEROBS, &EMPRESAQP,  &PARRELPONTO, &CCUSTO,  &BANCOS,     &ESTABEL,
            &TURNOSMAS, &TURNOSDET, &SECTORES,   &DEPART,      &TRANS,   &IRSMAS,     &IRSDET,
            &CODPOSTAL, &CODFISCAL, &NIVQUALIF,  &PROFISSOES,  &SITEMPR, &CATEGORIAS, &HABILITACOES,
            &NACIONAL,  &CAIXAPREV, &SINDICATOS, &SITPROFISSAO};
}

} // namespace zz
