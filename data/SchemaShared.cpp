// The tables of the general, standard-data and accounting databases, as the latest
// schema version has them. Columns that a version step adds are listed here too; the
// base tables of a new installation leave them out (Schema.cpp).
#include "data/SchemaParts.h"

namespace zz {

namespace {
TableDef T(const char *name, DbKind db, const char *columns, const char *key = "")
{
    return makeTable(QString::fromUtf8(name), db, QString::fromUtf8(columns), QString::fromUtf8(key));
}
} // namespace

std::vector<TableDef> generalTables()
{
    const DbKind G = DbKind::General;
    return {
        // The session row of each computer and application, written outside the system.
        T("PARAMUTIL", G,
          "COMP_NAME varchar(30), UTIL varchar(10), EMPNRO int, APLICACAO varchar(40), ANO varchar(4), DATA datetime, "
          "PASSWOR varchar(15)",
          "COMP_NAME, APLICACAO"),
        // The company register, kept outside the system.
        T("EMPRESAS", G,
          "EMPNRO int, NOME varchar(40), MORADA1 varchar(30), MORADA2 varchar(30), CODPOSTAL varchar(8), "
          "LOCALIDADE varchar(30), NIF varchar(9), PATHARQUIVO varchar(70), BDSALARIOS varchar(30), BDCONTAB "
          "varchar(30)",
          "EMPNRO"),
        // The company database credentials of each user, kept outside the system.
        T("UTILPASSWORD", G, "UTIL varchar(15), EMPRESA int, BDUSERNAME varchar(25), BDPASSWORD varchar(25)",
          "UTIL, EMPRESA"),
        // The log of critical changes of employees.
        T("LOGGERAL", G,
          "EMPNRO int, UTIL varchar(15), APLICACAO varchar(20), PROGRAMA varchar(25), DATAHORA datetime, DETAIL int, "
          "TIPODC varchar(1), DOCNRO int, ENTIDADE int, ASSUNTO_SIGLA varchar(15), ASSUNTO varchar(105), "
          "VISTO_UTIL varchar(15), VISTO_DATAHORA datetime, HISTORICO varchar(1), ESTABEL int",
          "EMPNRO, UTIL, APLICACAO, PROGRAMA, DETAIL"),
        // Schema versions: (9999, 'SALSTA') for the standard data, (company, 'SALARIOS') seeds.
        T("ACTUAL_VERSAO", G, "EMPRESA int, PROGRAMA varchar(10), VERSAO varchar(6), DATULTACT datetime"),
        // The segregation-of-duties tables of the outside system.
        T("SOD_ACTIONS", G,
          "ACTION_REF nvarchar(50), FUNCTION_REF nvarchar(8), ACTION_NAME nchar(100) not null, "
          "ACTION_DESC nvarchar(1000), COUNTRY nchar(2), LEITURA bit not null default 0, CAPITULO varchar(30), "
          "PROGRAMA varchar(40), APLICACAO varchar(20)",
          "ACTION_REF, FUNCTION_REF"),
        T("SOD_SCOPES", G,
          "SCOPEID nvarchar(255), EMPNRO int not null, SPECIFIC bit not null default 0, ALIAS nvarchar(255), "
          "CONETOR varchar(50)",
          "SCOPEID"),
        T("SOD_UTILDET", G,
          "USERNAME nvarchar(50), EMPRESA int, SCOPE_ID nvarchar(255) not null, "
          "{CONTABILIDADE,FATURACAO,CCORRENTES,IMOBILIZADO,STOCKS_COMPRAS,SALARIOS,CORTANTES,DISPLAYS,ENCOMENDAS} "
          "varchar(1) not null default 'N'",
          "USERNAME, EMPRESA"),
        T("SOD_UTILMAS", G,
          "USERNAME nvarchar(50), {FIRSTNAME,LASTNAME} nvarchar(50) not null, "
          "{GENERIC_ACCOUNT,PROCESS_ACCOUNT,USED_BY_TMQ,ADMIN_ACCOUNT} bit not null default 0, EMAIL nvarchar(250), "
          "{DEPARTMENT,USER_GROUP} nvarchar(50), {MANUT_BD,BACKUP_BD,RESTORE_BD} varchar(1) not null default 'N', "
          "VELQUARISEN_ACT varchar(1) not null, GESTAO_UTIL varchar(1) not null default 'N'",
          "USERNAME"),
        // Kept by the users utility for the segregation-of-duties system.
        T("SOD_APLICACAODET", G,
          "EMPNRO int not null, UTIL varchar(15) not null, APLICACAO varchar(20) not null, "
          "CAPITULO varchar(30) not null, PROGRAMA varchar(40) not null",
          "EMPNRO, UTIL, APLICACAO, CAPITULO, PROGRAMA"),
    };
}

std::vector<TableDef> standardTables()
{
    const DbKind S = DbKind::Standard;
    return {
        T("CODPOSTAL", S, "CODIGO varchar(8), DESIGNACAO varchar(30), INDICATIVO varchar(5)", "CODIGO"),
        T("CODFISCAL", S, "CODIGO int, DESIGNACAO varchar(25)", "CODIGO"),
        T("NIVQUALIF", S, "CODIGO int, DESIGNACAO varchar(30), QUADPESSOAL varchar(3)", "CODIGO"),
        T("PROFISSOES", S, "CODIGO int, DESIGNACAO varchar(30), CODPROFISS varchar(6)", "CODIGO"),
        T("SITEMPR", S, "CODIGO int, DESIGNACAO varchar(25), ACTIVIDADE varchar(1)", "CODIGO"),
        T("CATEGORIAS", S, "CODIGO int, DESIGNACAO varchar(30), CATPROF varchar(6), CATEGORIA varchar(1)", "CODIGO"),
        T("HABILITACOES", S, "CODIGO int, DESIGNACAO varchar(30), SIGLA varchar(4)", "CODIGO"),
        T("SITPROFISSAO", S, "CODIGO int, DESIGNACAO varchar(30), SIGLA varchar(4)", "CODIGO"),
        T("CAIXAPREV", S,
          "CODIGO int, DESIGNACAO varchar(35), PRCDESCEMPR float, PRCDESCFUNC float, CODTAXA varchar(3), "
          "LIMMAX float, TIPOCAIXA varchar(1), BENEFICIARIO varchar(15), "
          "CONTA_{REM_D,TSU_D,REM_C,TSU_C} varchar(20), CODDES_{REM,RET,NCONT} int",
          "CODIGO"),
        T("SINDICATOS", S,
          "CODIGO int, DESIGNACAO varchar(30), TIPOQUOTA varchar(1), ESC{1..5}{VAL1,VAL2,PERC,VALOR} float", "CODIGO"),
        T("NACIONAL", S, "CODIGO smallint, DESIGNACAO varchar(30), QUAPESSOAL varchar(3)", "CODIGO"),
        T("TRANS", S,
          "CODIGO smallint, DESIGNACAO varchar(30), DESCRED varchar(15), TIPO varchar(1), CALCULO smallint, "
          "PERC float, VALFIXO float, AGRUPATRANS varchar(2), NATREM varchar(2), COLQUAPES smallint, "
          "RECIBO varchar(1), CHEQUE varchar(1), MAPAS varchar(1), COLMAPAABONDESC smallint, MAPSEGURO varchar(1), "
          "COLMAPSEGURO smallint, MAPCXA_SN varchar(1), MAPCXA_VAL float, SINDICATO_SN varchar(1), "
          "SINDICATO_VAL float, IRS_SN varchar(1), IRS_VAL float, SEGURO_SN varchar(1), SEGURO_VAL float, "
          "SUBALIM varchar(1), DETDIAS varchar(1), PROCFERIAS varchar(1), PROCNATAL varchar(1), IRS_EXTRA varchar(1), "
          "RETENSAO varchar(1), DMR_TMOV varchar(3), RU_FALTAS varchar(3), CONTABDEB varchar(20), "
          "CONTABCRE varchar(20), ANLREM smallint, COLMAPCXA smallint, TIPFALTA int, DIUR_NOTUR varchar(1)",
          "CODIGO"),
        // The official IRS withholding tables (the company database has its own IRSMAS).
        T("IRSMAS", S, "CODIGO smallint, DESIGNACAO varchar(30)", "CODIGO"),
        T("IRSDET", S, "CODIGO smallint, DETAIL smallint, VALOR1 float, VALOR2 float, PERC{0..9} float",
          "CODIGO, DETAIL"),
    };
}

std::vector<TableDef> accountingTables()
{
    // The accounting database is kept by the accounting program; these are the tables
    // the payroll program reads from it.
    const DbKind A = DbKind::Accounting;
    return {
        T("CCUSTO", A,
          "ANO varchar(4), CODIGO varchar(8), DESIGN varchar(40), TIPO varchar(1), SECTOR int, DEPART int, GRAU int, "
          "INTEGRA varchar(8)"),
        T("SECTORES", A, "ANO varchar(4), SECTOR int, DESIGN varchar(30)"),
        T("DEPART", A, "ANO varchar(4), DEPART int, DESIGN varchar(30)"),
    };
}

} // namespace zz
