// The steps of the standard-data cascade, up to "01.011". Statements run on the
// standard-data database, except those of step 9, which run on the general database.
#include "data/VersionSteps.h"

namespace zz {

namespace {
// Counterpart for tables of the general database, used only by step 9. The key has no default
// here, so a table without one cannot be declared by oversight, and there is no parameter for
// indexes.
TableDef G(const char *name, const char *columns, const char *key)
{
    // DbKind::General only marks the definition. The statement that creates the table is directed
    // separately, through the step target, and the two have to agree.
    return makeTable(QString::fromUtf8(name), DbKind::General, QString::fromUtf8(columns), QString::fromUtf8(key));
}
} // namespace

// Returns the list without running anything. Columns come before the UPDATE that fills them: step
// 3 adds CONTA_{REM_D,TSU_D,REM_C,TSU_C} and CODDES_{REM,RET,NCONT}, 4 + 3 = 7 columns, and its
// second statement sets those seven by their full names. The UPDATEs on TRANS and CAIXAPREV have
// no WHERE clause, so step 4 gives every CAIXAPREV row the same LIMMAX, and running it again would
// overwrite limits changed since.
std::vector<VersionStep> standardVersionSteps()
{
    // Passed as the last argument to both statements of step 9. Any statement added there for SOD
    // or LOGGERAL tables needs it too, since without it the statement would go to the
    // standard-data database.
    const StepTarget general = StepTarget::General;
    // Step 9 creates SOD_ACTIONS, which step 29 of the company cascade fills, so its column widths
    // and the casts there must be changed together. In SOD_UTILDET the braces yield nine flag
    // columns that default to 'N', so a new user row grants nothing unless told to. The closing
    // UPDATE sets ESTABEL to 1 only for LOGGERAL rows whose APLICACAO is Salários; other rows keep
    // null in the new column. Step 5 is empty and only holds its number.
    return {
        {1,
         {statement("TABELAS_VERSAOSTA_001", {addColumns("TRANS", "DETDIAS varchar(1)")}),
          statement("UP_VERSAOSTA_001", {execSql("UPDATE TRANS SET DETDIAS = 'N'")})}},
        {2,
         {statement("TABELAS_VERSAOSTA_002", {addColumns("TRANS", "PROCNATAL varchar(1), PROCFERIAS varchar(1)")}),
          statement("UP_VERSAOSTA_002", {execSql("UPDATE TRANS SET PROCNATAL = 'N', PROCFERIAS = 'N'")})}},
        {3,
         {statement(
              "TABELAS_VERSAOSTA_003",
              {addColumns("CAIXAPREV", "CONTA_{REM_D,TSU_D,REM_C,TSU_C} varchar(20), CODDES_{REM,RET,NCONT} int")}),
          statement("UP_VERSAOSTA_003",
                    {execSql("UPDATE CAIXAPREV SET CONTA_REM_D = '', CONTA_TSU_D = '', CONTA_REM_C = '', "
                             "CONTA_TSU_C = '', CODDES_REM = 0, CODDES_RET = 0, CODDES_NCONT = 0")})}},
        {4,
         {statement("TABELAS_VERSAOSTA_004", {addColumns("CAIXAPREV", "LIMMAX float")}),
          statement("UP_VERSAOSTA_004", {execSql("UPDATE CAIXAPREV SET LIMMAX = 4888.92")})}},
        {5, {}},
        {6,
         {statement("TABELAS_VERSAOSTA_006", {addColumns("TRANS", "IRS_EXTRA varchar(1)")}),
          statement("UP_VERSAOSTA_006", {execSql("UPDATE TRANS SET IRS_EXTRA = 'N'")})}},
        {7, {statement("TABELAS_VERSAOSTA_007", {addColumns("NIVQUALIF", "QUADPESSOAL varchar(3)")})}},
        {8,
         {statement("TABELAS_VERSAOSTA_008", {addColumns("TRANS", "RU_FALTAS varchar(3)"),
                                              alterColumnTypes("CATEGORIAS", "CATPROF varchar(6)")})}},
        {9,
         {statement(
              "TABELAS_VERSAOSTA_009",
              {createTableIfMissing(
                   G("SOD_ACTIONS",
                     "ACTION_REF nvarchar(50), FUNCTION_REF nvarchar(8), ACTION_NAME nchar(100) not null, "
                     "ACTION_DESC nvarchar(1000), COUNTRY nchar(2), LEITURA bit not null default 0, "
                     "CAPITULO varchar(30), PROGRAMA varchar(40), APLICACAO varchar(20)",
                     "ACTION_REF, FUNCTION_REF")),
               createTableIfMissing(G("SOD_SCOPES",
                                      "SCOPEID nvarchar(255), EMPNRO int not null, SPECIFIC bit not null default 0, "
                                      "ALIAS nvarchar(255), CONETOR varchar(50)",
                                      "SCOPEID")),
               createTableIfMissing(G("SOD_UTILDET",
                                      "USERNAME nvarchar(50), EMPRESA int, SCOPE_ID nvarchar(255) not null, "
                                      "{CONTABILIDADE,FATURACAO,CCORRENTES,IMOBILIZADO,STOCKS_COMPRAS,SALARIOS,"
                                      "CORTANTES,DISPLAYS,ENCOMENDAS} varchar(1) not null default 'N'",
                                      "USERNAME, EMPRESA")),
               createTableIfMissing(
                   G("SOD_UTILMAS",
                     "USERNAME nvarchar(50), FIRSTNAME nvarchar(50) not null, "
                     "LASTNAME nvarchar(50) not null, "
                     "{GENERIC_ACCOUNT,PROCESS_ACCOUNT,USED_BY_TMQ,ADMIN_ACCOUNT} bit not null default 0, "
                     "EMAIL nvarchar(250), DEPARTMENT nvarchar(50), USER_GROUP nvarchar(50), "
                     "{MANUT_BD,BACKUP_BD,RESTORE_BD} varchar(1) not null default 'N', "
                     "VELQUARISEN_ACT varchar(1) not null, GESTAO_UTIL varchar(1) not null default 'N'",
                     "USERNAME")),
               addColumns("LOGGERAL", "ESTABEL int")},
              general),
          statement("UP_VERSAOSTA_009",
                    {execSql("UPDATE LOGGERAL SET ESTABEL = 1 WHERE APLICACAO = ?", {QStringLiteral("Salários")})},
                    general)}},
        {10, {statement("TABELAS_VERSAOSTA_010", {addColumns("TRANS", "RETENSAO varchar(1)")})}},
        {11, {statement("TABELAS_VERSAOSTA_011", {addColumns("TRANS", "DMR_TMOV varchar(3)")})}},
    };
}

} // namespace zz
