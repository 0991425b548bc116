// The tables of a new installation, as they stand before the first version step.
#include "data/Schema.h"

namespace zz {

namespace {
// Builds one column entry for the lists below, so a table can be read as name and type pairs. Both
// texts go through fromLatin1, so they must stay within Latin-1. The third member is false for
// each column made here; a column that needs another value there has to be written as a full
// ColumnDef instead.
ColumnDef c(const char *name, const char *type) { return ColumnDef{QString::fromLatin1(name), QString::fromLatin1(type), false}; }
} // namespace

// Each entry gives a table's name, the database it belongs to, its columns and a last list of
// column names. The names in that last list must also stand in the column list, spelled the same;
// for APLICACAODET it holds five of the fourteen columns, and for ACTUAL_VERSAO it is empty. A
// column that a version step brings stays out of here, as the notes on LOGGERAL and UTILIZADORES
// say, since this list is the state those steps start from.
const std::vector<TableDef> &baseTables()
{
    // Built on the first call and kept until the program ends. The language makes this first
    // initialisation happen once even when several threads call together, and later calls cost no
    // more than a check. The General tables come first, then the Company ones, but it is the
    // DbKind in each entry that tells them apart, not its place.
    static const std::vector<TableDef> tables = {
        // General database.
        {QStringLiteral("PARAMUTIL"), DbKind::General,
         {c("COMP_NAME", "varchar(30)"), c("UTIL", "varchar(10)"), c("EMPNRO", "int"), c("APLICACAO", "varchar(40)"),
          c("ANO", "varchar(4)"), c("DATA", "datetime"), c("PASSWOR", "varchar(15)")},
         {QStringLiteral("COMP_NAME"), QStringLiteral("APLICACAO")}},
        {QStringLiteral("EMPRESAS"), DbKind::General,
         {c("EMPNRO", "int"), c("NOME", "varchar(40)"), c("MORADA1", "varchar(30)"), c("MORADA2", "varchar(30)"),
          c("CODPOSTAL", "varchar(8)"), c("LOCALIDADE", "varchar(30)"), c("NIF", "varchar(9)"),
          c("PATHARQUIVO", "varchar(70)"), c("BDSALARIOS", "varchar(30)"), c("BDCONTAB", "varchar(30)")},
         {QStringLiteral("EMPNRO")}},
        {QStringLiteral("UTILPASSWORD"), DbKind::General,
         {c("UTIL", "varchar(15)"), c("EMPRESA", "int"), c("BDUSERNAME", "varchar(25)"), c("BDPASSWORD", "varchar(25)")},
         {QStringLiteral("UTIL"), QStringLiteral("EMPRESA")}},
        // ESTABEL is added by a version step.
        {QStringLiteral("LOGGERAL"), DbKind::General,
         {c("EMPNRO", "int"), c("UTIL", "varchar(15)"), c("APLICACAO", "varchar(20)"), c("PROGRAMA", "varchar(25)"),
          c("DATAHORA", "datetime"), c("DETAIL", "int"), c("TIPODC", "varchar(1)"), c("DOCNRO", "int"),
          c("ENTIDADE", "int"), c("ASSUNTO_SIGLA", "varchar(15)"), c("ASSUNTO", "varchar(105)"),
          c("VISTO_UTIL", "varchar(15)"), c("VISTO_DATAHORA", "datetime"), c("HISTORICO", "varchar(1)")},
         {QStringLiteral("EMPNRO"), QStringLiteral("UTIL"), QStringLiteral("APLICACAO"), QStringLiteral("PROGRAMA"),
          QStringLiteral("DETAIL")}},
        {QStringLiteral("ACTUAL_VERSAO"), DbKind::General,
         {c("EMPRESA", "int"), c("PROGRAMA", "varchar(10)"), c("VERSAO", "varchar(6)"), c("DATULTACT", "datetime")},
         {}},

        // Company payroll database. PASSWOR holds a password hash, hence its width;
        // the mail columns, TIPOEMAIL and UPGRADE_LICENSE come with a version step.
        {QStringLiteral("UTILIZADORES"), DbKind::Company,
         {c("NRO", "varchar(15)"), c("PASSWOR", "varchar(128)"), c("SUPUTIL", "varchar(1)"), c("LOGGERAL", "varchar(1)"),
          c("CONSULTALOG", "varchar(1)"), c("QUADROTOTAIS", "varchar(1)")},
         {QStringLiteral("NRO")}},
        {QStringLiteral("APLICACAOCAP"), DbKind::Company,
         {c("APLICACAO", "varchar(20)"), c("CAPITULO", "varchar(30)")},
         {QStringLiteral("APLICACAO"), QStringLiteral("CAPITULO")}},
        {QStringLiteral("APLICACAOMST"), DbKind::Company,
         {c("APLICACAO", "varchar(20)"), c("CAPITULO", "varchar(30)"), c("PROGRAMA", "varchar(40)")},
         {QStringLiteral("APLICACAO"), QStringLiteral("CAPITULO"), QStringLiteral("PROGRAMA")}},
        {QStringLiteral("APLICACAODET"), DbKind::Company,
         {c("APLICACAO", "varchar(20)"), c("CAPITULO", "varchar(30)"), c("PROGRAMA", "varchar(40)"), c("EMPNRO", "int"),
          c("UTIL", "varchar(15)"), c("ACEDER", "varchar(1)"), c("INSERIR", "varchar(1)"), c("ALTERAR", "varchar(1)"),
          c("ELIMINAR", "varchar(1)"), c("IMPORTAR", "varchar(1)"), c("IMPRIMIR", "varchar(1)"),
          c("ARQUIVAR", "varchar(1)"), c("MAIL", "varchar(1)"), c("SCANNER", "varchar(1)")},
         {QStringLiteral("APLICACAO"), QStringLiteral("CAPITULO"), QStringLiteral("PROGRAMA"), QStringLiteral("EMPNRO"),
          QStringLiteral("UTIL")}},
        {QStringLiteral("PARAMTMP"), DbKind::Company,
         {c("UTIL", "varchar(15)"), c("APLICACAO", "varchar(30)"), c("EMPNRO", "int"), c("EMPNOM", "varchar(40)"),
          c("DATA", "datetime"), c("HORA", "datetime"), c("ANO", "varchar(4)"), c("MES", "varchar(2)"),
          c("DIA", "varchar(2)"), c("WORKANO", "varchar(4)"), c("TABNRO", "smallint")},
         {QStringLiteral("UTIL"), QStringLiteral("APLICACAO")}},
    };
    // Callers get a reference to the one shared list, not a copy, so pointers to its entries stay
    // good for the whole run.
    return tables;
}

} // namespace zz
