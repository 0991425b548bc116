// The steps of a company payroll database's cascade, up to "01.039". Every statement
// runs on the company database; step 29 also fills QARNGERAL.SOD_ACTIONS through it.
// Employee and establishment numbers of the tables created here are int, as
// FUNC.CODIGO is.
#include "data/VersionSteps.h"

#include "data/Database.h"

namespace zz {

namespace {

// Builds a table definition bound to DbKind::Company, so no entry in the step list has to name the
// database kind itself. The key is optional: CHEQIMPR and FUNCPDISCIPLINAR pass an empty one and
// give their lookup columns as an index instead. Key and index can also go together:
// RECMAS_BNCHORAS is keyed on RECNRO and has a unique index on DATA, ESTNRO, FUNCNRO, which
// refuses a second document for the same employee and the same DATA value.
TableDef C(const char *name, const char *columns, const char *key = "", std::vector<IndexDef> indexes = {})
{
    // The index list was taken by value, so it can be moved on to makeTable; it is spent after
    // this line and must not be read again. An empty list is the usual case and simply means that
    // the definition names no index.
    return makeTable(QString::fromUtf8(name), DbKind::Company, QString::fromUtf8(columns), QString::fromUtf8(key),
                     std::move(indexes));
}

// Builds an index definition that is not unique unless the caller says so. CHEQIMPR passes true,
// so a second row with the same UTIL, CHQNRO and PAGNRO is refused by the database. The MAPASEGR
// tables leave the default, because one UTIL value may own many rows there. Adding true to an
// existing entry therefore changes which rows a table accepts, not just how fast it is searched.
IndexDef I(const char *name, const char *columns, bool unique = false)
{
    // The columns stay one comma-separated text, and their order matters: an index on UTIL,
    // CODTAXA helps a search by UTIL alone, but is of little use to a search by CODTAXA alone.
    // Keep the column that is always searched for in front.
    return makeIndex(QString::fromUtf8(name), QString::fromUtf8(columns), unique);
}

// The segregation-of-duties actions registered by step 29. A null name or description
// stands for the program name itself.
struct SodAction
{
    // First half of the pair that identifies an action. It is not unique by itself: SAL-SALP030
    // appears once for HR040102 and once for HR040104, and both rows are registered. It is bound
    // twice, once as the value to insert and once in the test for an existing row. The statement
    // casts it to 50 characters, the width of ACTION_REF.
    const char *actionRef;
    // Second half of the pair. The codes in the list are exactly eight characters long, which
    // fills both the varchar(8) cast in the INSERT and the FUNCTION_REF column. A longer code
    // would not fit either of them, so both would have to be widened first.
    const char *functionRef;
    // Compared with APLICACAOMST.CAPITULO and never inserted directly: the new row takes the
    // catalogue's own value. It must be spelled as the catalogue spells it, or the action finds no
    // source row.
    const char *chapter;
    // Compared with APLICACAOMST.PROGRAMA under the same rule as the chapter. The list writes it
    // without accents even where the display name has them: Profissoes is the search text,
    // Profissões the name that gets stored. Correcting the spelling here would change the lookup,
    // not the label.
    const char *program;
    // Text for ACTION_NAME, at most 100 characters because of the cast. Null is allowed although
    // that column is declared not null, since the SELECT then supplies M.PROGRAMA in its place. An
    // empty string is not null and would be stored as an empty name.
    const char *name;
    // Text for ACTION_DESC, at most 1000 characters. It is tested separately from the name, so one
    // may be null without the other: SAL-SALP001 takes its name from the catalogue but brings its
    // own description, while SAL-SALP000 takes both from the catalogue.
    const char *description;
};

// Each entry becomes at most one INSERT, and no entry depends on another, so their order is free.
// What must stay distinct is the pair of action and function: SAL-SALP040A is listed for HR040202
// and again for HR040203, with the same texts. If a pair were listed twice, the second entry would
// find the first one's row and add nothing, so its differing texts would be lost without notice.
// The accented texts need this source file to stay in UTF-8, since they are decoded with fromUtf8.
const SodAction kSodActions[] = {
    {"SAL-SALP000", "AM090401", "Tabelas", "Parametros Gerais", nullptr, nullptr},
    {"SAL-SALP001", "AM090401", "Tabelas", "Codigos Postais", nullptr, "Tabela de Codigos Postais"},
    {"SAL-SALP002", "AM090401", "Tabelas", "Codigos Fiscais", nullptr, "Tabela de Codigos Fiscais"},
    {"SAL-SALP003", "HR040101", "Tabelas", "Niveis de Qualificacao", "Niveis de Qualificação",
     "Tabela de Niveis de Qualificação"},
    {"SAL-SALP004", "HR040101", "Tabelas", "Profissoes", "Profissões", "Tabela de Profissões"},
    {"SAL-SALP005", "AM090401", "Tabelas", "Sectores", "Sectores", "Tabela de Sectores"},
    {"SAL-SALP006", "AM090401", "Tabelas", "Departamentos", "Departamentos", "Tabela de Departamentos"},
    {"SAL-SALP007", "AM090401", "Tabelas", "Situacao na Empresa", "Situação na Empresa",
     "Tabela de Tipos de Situação na Empresa"},
    {"SAL-SALP008", "HR040101", "Tabelas", "Categorias Profissionais", "Categorias Profissionais",
     "Tabela de Categorias Profissionais"},
    {"SAL-SALP009", "AM090401", "Tabelas", "Habilitacoes Literarias", "Habilitações Literarias",
     "Tabela de Habilitações Literarias"},
    {"SAL-SALP010", "AM090401", "Tabelas", "Situacao na Profissao", "Situação na Profissão",
     "Tabela de Situação na Profissão"},
    {"SAL-SALP011", "AM090401", "Tabelas", "Caixas de Previdencia", "Caixas de Previdencia",
     "Tabela de Caixas de Previdencia"},
    {"SAL-SALP012", "AM090401", "Tabelas", "Sindicatos", "Sindicatos", "Tabela de Sindicatos"},
    {"SAL-SALP013", "AM090401", "Tabelas", "IRS", "IRS", "Tabela de IRS"},
    {"SAL-SALP015", "AM090401", "Tabelas", "Centros de Custo", "Centros de Custo", "Tabela de Centros de Custo"},
    {"SAL-SALP016", "AM090401", "Tabelas", "Turnos", "Turnos", "Tabela de Turnos"},
    {"SAL-SALP019", "AM090401", "Tabelas", "Transaccoes", "Transações",
     "Tabela de Transações - Parametrização de tipos de movimento de funcionários"},
    {"SAL-SALP020", "AM090401", "Tabelas", "Bancos", "Bancos", "Tabela de Bancos"},
    {"SAL-SALP021", "AM090401", "Tabelas", "Estabelecimentos", "Estabelecimentos",
     "Tabela de Estabelecimentos da Empresa"},
    {"SAL-SALP022", "AM090401", "Tabelas", "Nacionalidades", "Nacionalidades", "Tabela de Nacionalidades"},
    {"SAL-SALP030", "HR040102", "Funcionarios", "Ficha dos Funcionarios", "Ficha dos Funcionarios",
     "Abertura de ficha de funcionário - identificação, periodos de férias e Natal e atribuição de remunerações fixas"},
    {"SAL-SALP030", "HR040104", "Funcionarios", "Ficha dos Funcionarios", "Ficha dos Funcionarios",
     "Abertura de ficha de funcionário - identificação, periodos de férias e Natal e atribuição de remunerações fixas"},
    {"SAL-SALP036", "HR040104", "Funcionarios", "Alteracao de Remuneracoes", "Alteração de Remunerações",
     "Alteração de Remunerações fixas do funcionário"},
    {"SAL-SALP037", "HR040105", "Funcionarios", "Registo Cadastro Disciplinar", nullptr, nullptr},
    {"SAL-SALP038", "HR040104", "Banco de Horas", "Registo de Horas", "Registo de Horas",
     "Banco de horas - Registo de Horas"},
    {"SAL-SALP039A", "HR040104", "Banco de Horas", "Recibos", "Recibos",
     "Banco de horas - Documento com o total de horas do funcionário"},
    {"SAL-SALP040", "HR040104", "Processamentos", "Recolha de Movimentos", "Recolha de Movimentos",
     "Recolha de Movimentos variáveis do funcionário - prémios, faltas, horas extra ..."},
    {"SAL-SALP040A", "HR040202", "Processamentos", "Processamento de Movimentos", "Processamento de Movimentos",
     "Processamento de Movimentos - Aprovação de remunerações fixas e variáveis para posterior processamento de "
     "recibo"},
    {"SAL-SALP040A", "HR040203", "Processamentos", "Processamento de Movimentos", "Processamento de Movimentos",
     "Processamento de Movimentos - Aprovação de remunerações fixas e variáveis para posterior processamento de "
     "recibo"},
    {"SAL-SALP042", "HR040204", "Processamentos", "Processamento de Recibos", "Processamento de Recibos",
     "Processamento de Recibos"},
    {"SAL-SALP045A", "AM090401", "Relogio de Ponto", "Parametros do Relogio", "Relogio de Ponto",
     "Parametrização de interface com Relógio de Ponto"},
    {"SAL-SALP045", "HR040104", "Relogio de Ponto", "Importacao do Relogio", "Relogio de Ponto - Importação",
     "Importação de movimentos do relógio de Ponto para cálculo de remunerações variáveis"},
    {"SAL-SALP064", "HR040401", "Relatorios", "Transferencias Bancarias", "Transferencias Bancarias",
     "Geração de ficheiro para o banco com os valores de salarios para pagamento"},
    {"SAL-SALPLOG", "HR040103", "Log", "Aprovacao Alteracoes", "Aprovação de alterações",
     "Aprovação de alteração de ficha de funcionário e de valores fixos de remunerações"},
    {"SAL-SALPLOG", "HR040105", "Log", "Aprovacao Alteracoes", "Aprovação de alterações",
     "Aprovação de alteração de ficha de funcionário e de valores fixos de remunerações"},
};

// One row per action, taken from the company's catalogue row of the program, when
// the general database has no row of that action and function yet.
void insertSodActions(Database &db, const StepContext &)
{
    // The statement text is rebuilt for each action because the number of placeholders depends on
    // which texts are null. With name and description given there are nine, with only the
    // description eight, and with neither seven. The steps below must keep the text and the value
    // list in agreement for all of these shapes.
    for (const SodAction &a : kSodActions) {
        // Either a placeholder or a column of the catalogue row, never the text itself, so quotes
        // or accents in a name need no escaping. The cast gives the parameter a definite type: it
        // stands alone in a select list, where no comparison with a column would tell the database
        // what type to expect.
        const QString name = a.name ? QStringLiteral("CAST(? AS varchar(100))") : QStringLiteral("M.PROGRAMA");
        // Same choice as for the name, with the wider type of ACTION_DESC. The fallback is again
        // the program name and not the action's own name, so an entry with a name and a null
        // description would show two different texts.
        const QString desc = a.description ? QStringLiteral("CAST(? AS varchar(1000))") : QStringLiteral("M.PROGRAMA");
        // The values are positional and must follow the question marks from left to right through
        // the finished statement. These two feed the first two casts in the SELECT list.
        QVariantList values{QString::fromUtf8(a.actionRef), QString::fromUtf8(a.functionRef)};
        // Must use the same condition as the choice of the name fragment above. If a value were
        // added while the text says M.PROGRAMA, every later value would move one place: the name
        // would be compared with APLICACAO and the lookup would fail.
        if (a.name)
            values << QString::fromUtf8(a.name);
        // Comes after the name because %2 follows %1 in the statement. When the name is null and
        // the description is not, this becomes the third value, matching the only optional
        // placeholder left in the text.
        if (a.description)
            values << QString::fromUtf8(a.description);
        // The last five values serve the WHERE clause: application, chapter and program select the
        // catalogue row, then action and function are bound a second time for the NOT EXISTS test.
        // Positional placeholders cannot be reused, so the repetition is needed. For SAL-SALP000
        // the full list is two values plus these five, seven in all.
        values << QStringLiteral("LUMARVIA") << QString::fromUtf8(a.chapter) << QString::fromUtf8(a.program)
               << QString::fromUtf8(a.actionRef) << QString::fromUtf8(a.functionRef);
        // Selecting from the catalogue instead of inserting plain values means that a program
        // missing from APLICACAOMST gives zero rows and no error, so its action is simply not
        // registered. NOT EXISTS makes a repeated run harmless to rows already there: they are
        // neither duplicated nor updated, so a changed text in the list does not reach them.
        // APLICACAOMST is unqualified and read from the company database, while SOD_ACTIONS is
        // reached by its qualified name. That table is created by step 9 of the standard-data
        // cascade and must exist before this runs.
        db.exec(QStringLiteral("INSERT INTO QARNGERAL.SOD_ACTIONS (ACTION_REF, FUNCTION_REF, ACTION_NAME, ACTION_DESC, "
                               "COUNTRY, LEITURA, CAPITULO, APLICACAO, PROGRAMA) "
                               "SELECT CAST(? AS varchar(50)), CAST(? AS varchar(8)), %1, %2, 'PT', 0, M.CAPITULO, "
                               "M.APLICACAO, M.PROGRAMA FROM APLICACAOMST M "
                               "WHERE M.APLICACAO = ? AND M.CAPITULO = ? AND M.PROGRAMA = ? "
                               "AND NOT EXISTS (SELECT 1 FROM QARNGERAL.SOD_ACTIONS A "
                               "WHERE A.ACTION_REF = ? AND A.FUNCTION_REF = ?)")
                    .arg(name, desc),
                values);
    }
}

// Fixed transactions valid from five years before to ten years after today.
void setFixedTransactionDates(Database &db, const StepContext &)
{
    // The SQL for the current day and for adding days is taken from the connection's own dialect,
    // so this function holds no date syntax of one particular database. This is also why the step
    // is a custom operation and not a fixed execSql text.
    const SqlDialect &d = db.dialect();
    // Both offsets count 365-day years: 5 x 365 = 1825 and 10 x 365 = 3650. Leap days are not
    // added, so if the past five years held two of them, DATINI falls two days after the exact
    // anniversary, and DATFIM likewise lands slightly before the tenth one. There is no WHERE
    // clause: every row gets the same period, and running this again later would overwrite any
    // period entered in the meantime. DATINI and DATFIM must already exist, which the first
    // statement of step 8 sees to.
    db.exec(QStringLiteral("UPDATE FUNCFIXAS SET DATINI = %1, DATFIM = %2")
                .arg(d.addDays(d.today(), QStringLiteral("-1825")), d.addDays(d.today(), QStringLiteral("3650"))));
}

} // namespace

// Only describes the work: no Database is passed in, and the custom operations are handed over as
// functions to be called later. Steps are listed in ascending order and later ones build on
// earlier ones, as when step 5 fills the FUNCESTAT column VALOUTDEDUZ that step 3 added. Within a
// step, the statement adding columns precedes the one that fills them. Many of the UPDATEs have no
// WHERE clause, so a second run would reset settings such as CONTAB or SMTPSERVER; steps 3 and 5
// touch only nulls. Steps without statements, such as 16 and 17, keep the numbering unbroken.
std::vector<VersionStep> companyVersionSteps()
{
    // Braces in a column list stand for several columns: RELP_DATA{01..12}{1..2} gives 12 x 2 =
    // 24, from RELP_DATA011 to RELP_DATA122, and HORAS_{VB,...,OU} gives nine. In step 2 the CROSS
    // JOIN with twelve month numbers turns each FUNC row into twelve FUNCSITEMPR rows for '2005',
    // all with the employee's present SITEMPRESA; ten employees give 120 rows. The DELETE before
    // it prevents key clashes with rows already present. The join to SITEMPR is an inner one, so
    // an employee whose SITEMPRESA has no match there gets no rows.
    return {
        {1, {}},
        {2,
         {statement(
              "TABELAS_VERSAO_001",
              {recreateTable(C("CALENDARIO",
                               "DATA datetime, ANO varchar(4), DIASEM varchar(3), TIPODIA varchar(2), SEMANA int",
                               "DATA")),
               createTableIfMissing(C("RECMOVIMDET",
                                      "DATAPROC datetime, ESTABEL int, CODIGO int, DIA smallint, TRSNRO int, "
                                      "DESCRED varchar(15), HORAS float, DIAS float, PERC float, QTD float, "
                                      "VALOR float",
                                      "DATAPROC, ESTABEL, CODIGO, DIA, TRSNRO")),
               createTableIfMissing(C("FUNCSITEMPR",
                                      "ESTABEL int, CODIGO int, ANO varchar(4), MES smallint, SITEMPR int not null, "
                                      "ACTUAL varchar(1)",
                                      "ESTABEL, CODIGO, ANO, MES"))}),
          statement("TABELAS_VERSAO_001A",
                    {addColumns("FUNC", "ACTUAL varchar(1)"), execSql("DELETE FROM FUNCSITEMPR"),
                     execSql("INSERT INTO FUNCSITEMPR (ESTABEL, CODIGO, ANO, MES, SITEMPR, ACTUAL) "
                             "SELECT F.ESTABEL, F.CODIGO, '2005', M.MES, F.SITEMPRESA, S.ACTIVIDADE "
                             "FROM FUNC F JOIN SQSSALSTANDARD.SITEMPR S ON S.CODIGO = F.SITEMPRESA CROSS JOIN "
                             "(SELECT 1 AS MES UNION ALL SELECT 2 UNION ALL SELECT 3 UNION ALL SELECT 4 "
                             "UNION ALL SELECT 5 UNION ALL SELECT 6 UNION ALL SELECT 7 UNION ALL SELECT 8 "
                             "UNION ALL SELECT 9 UNION ALL SELECT 10 UNION ALL SELECT 11 UNION ALL SELECT 12) M")})}},
        {3,
         {statement("TABELAS_VERSAO_002",
                    {addColumns("RECIBOMAS", "VALOUTDEDUZ float"), addColumns("FUNCESTAT", "VALOUTDEDUZ float")}),
          statement("UP_VERSAO_002", {execSql("UPDATE RECIBOMAS SET VALOUTDEDUZ = 0 WHERE VALOUTDEDUZ IS NULL")})}},
        {4,
         {statement("TABELAS_VERSAO_003", {addColumns("FUNC", "CARTAONRO int")}),
          statement("TABELAS_VERSAO_004",
                    {createTableIfMissing(C("FUNCFORMACAO",
                                            "ESTABEL int, CODIGO int, SEQUENCIAL int, NOMEACCAO varchar(30), "
                                            "TEMPO smallint, ENTIDADE_FORM varchar(30), MES smallint, ANO varchar(4), "
                                            "CLASSIF int, OBSERV varchar(30)",
                                            "ESTABEL, CODIGO, SEQUENCIAL")),
                     // The previous step has already added VALOUTDEDUZ to this table, so
                     // it belongs to the base tables.
                     createTableIfMissing(C("FUNCESTAT",
                                            "UTIL varchar(15), ANO varchar(4), MES smallint, ESTABEL int, FUNCNRO int, "
                                            "HRSTRAB float, HRSFALTAJREM float, HRSFALTAJNREM float, "
                                            "HRSFALTAIJREM float, HRSFALTAIJNREM float, HRSFALTATOT float, "
                                            "HRSEXTRAS float, VALEXTRAS float, VALABONOS float, VALDESCONTOS float, "
                                            "VALCAIXA float, VALIRS float, VALSINDICATO float, VALLIQUIDO float, "
                                            "VALOUTDEDUZ float",
                                            "UTIL, ANO, MES, ESTABEL, FUNCNRO"),
                                          true)})}},
        {5,
         {statement("TABELAS_VERSAO_005", {addColumns("MAPADET", "VALORCOL5A float")}),
          statement("UP_VERSAO_005", {execSql("UPDATE FUNCESTAT SET VALOUTDEDUZ = 0 WHERE VALOUTDEDUZ IS NULL")})}},
        {6,
         {statement("TABELAS_VERSAO_006",
                    {createTableIfMissing(C("WORKRECMOVIM",
                                            "UTIL varchar(15), ESTABEL int, FUNCNRO int, TRSNRO smallint, "
                                            "MAPCXADIAS int, HORAS float, DIAS float, VALOR float",
                                            "UTIL, ESTABEL, FUNCNRO, TRSNRO"))})}},
        {7, {statement("TABELAS_VERSAO_007", {addColumns("CCUSTOMAS", "OUTDEDUZ float")})}},
        {8,
         {statement("TABELAS_VERSAO_008", {addColumns("FUNCFIXAS", "DATINI datetime, DATFIM datetime")}),
          statement("UP_VERSAO_008", {customOp(setFixedTransactionDates)})}},
        {9,
         {statement("TABELAS_VERSAO_009",
                    {addColumns("PARGER", "T_ESP_SUBSALIM smallint, T_PREM_PROD smallint, T_PREM_PRODQUALID smallint, "
                                          "T_ATRASOS smallint, REL_CLIENTE smallint")}),
          statement("UP_VERSAO_009",
                    {execSql("UPDATE PARGER SET T_ESP_SUBSALIM = 0, T_PREM_PROD = 0, T_PREM_PRODQUALID = 0, "
                             "T_ATRASOS = 0, REL_CLIENTE = 0")})}},
        {10, {statement("TABELAS_VERSAO_010", {addColumns("PARGER", "RELP_DATA{01..12}{1..2} datetime")})}},
        {11,
         {statement("TABELAS_VERSAO_011",
                    {addColumns("PARGER", "CONTAB varchar(1), CONTA_SIND varchar(20), CONTA_IRS varchar(20), "
                                          "CONTA_TRIB varchar(20), DIARIO varchar(3)")}),
          statement("UP_VERSAO_011",
                    {execSql("UPDATE PARGER SET CONTAB = 'N', CONTA_SIND = '', CONTA_IRS = '', CONTA_TRIB = '', "
                             "DIARIO = ''")})}},
        {12,
         {statement("TABELAS_VERSAO_012",
                    // The union map's rows are the user's: a database made before that gets
                    // UTIL when the map first runs (ensureUnionMapTable).
                    {createTableIfMissing(C("SINDICATODET",
                                            "UTIL varchar(15), ESTABEL int not null, SINDICATO int not null, "
                                            "FUNCNRO int, FUNCNOME varchar(40), CATEGORIA varchar(30), "
                                            "VALINCID float, VALOR float",
                                            "UTIL, ESTABEL, SINDICATO, FUNCNRO")),
                     // The user code is as wide as UTILIZADORES.NRO.
                     createTableIfMissing(C("CHEQIMPR",
                                            "UTIL varchar(15), CHQNRO varchar(15), PAGNRO smallint, AVISO1 int, "
                                            "AVISO2 int, AVISO3 int",
                                            "", {I("IX_CHEQIMPR", "UTIL, CHQNRO, PAGNRO", true)}))})}},
        {13,
         {statement("TABELAS_VERSAO_013",
                    {addColumns("UTILIZADORES",
                                "SMTPSERVER varchar(50), EMAILSENDER varchar(80), EMAILSUPERUTIL varchar(80)")}),
          statement("UP_VERSAO_013",
                    {execSql("UPDATE UTILIZADORES SET SMTPSERVER = '', EMAILSENDER = '', EMAILSUPERUTIL = ''")})}},
        {14,
         {statement("TABELAS_VERSAO_014", {addColumns("UTILIZADORES", "TIPOEMAIL smallint")}),
          statement("UP_VERSAO_014", {execSql("UPDATE UTILIZADORES SET TIPOEMAIL = 0")})}},
        {15,
         {statement("TABELAS_VERSAO_015", {addColumns("UTILIZADORES", "UPGRADE_LICENSE varchar(1)")}),
          statement("UP_VERSAO_015", {execSql("UPDATE UTILIZADORES SET UPGRADE_LICENSE = 'N'")})}},
        {16, {}},
        {17, {}},
        {18,
         {statement("TABELAS_VERSAO_018",
                    {createTableIfMissing(C("FUNCPDISCIPLINAR",
                                            "ESTABEL int not null, CODIGO int not null, PROCNRO varchar(20) not null, "
                                            "FASE smallint not null, DATA datetime not null, MEMO image",
                                            "", {I("IX_FUNCPDISCIPLINAR", "ESTABEL, CODIGO, PROCNRO, FASE, DATA")})),
                     createTableIfMissing(C(
                         "FUNCPDISCIPLINAR_DOCS",
                         "ESTABEL int not null, CODIGO int not null, PROCNRO varchar(20) not null, "
                         "FASE smallint not null, DATA datetime not null, PAGINA smallint not null, PATH varchar(100)",
                         "", {I("IX_FUNCPDISCIPLINAR_DOCS", "ESTABEL, CODIGO, PROCNRO, FASE, DATA, PAGINA")}))})}},
        {19, {}},
        {20,
         {statement(
             "TABELAS_VERSAO_020",
             {createTableIfMissing(C("FUNCBANCOHORAS",
                                     "ESTABEL int, CODIGO int, DATA datetime, TRSNRO int, DESIGNACAO varchar(30), "
                                     "TIPO varchar(1), NHORAS float, NHORAS_REAL float, NHORAS_SALDO float",
                                     "ESTABEL, CODIGO, DATA, TRSNRO")),
              addColumns("PARGER", "TRSBANCOHORAS_DEB int, TRSBANCOHORAS_CRE int")})}},
        {21,
         {statement(
             "TABELAS_VERSAO_021",
             {createTableIfMissing(C("RECDET_BNCHORAS",
                                     "RECNRO int, DATA datetime, TIPO varchar(1), DESIGNACAO varchar(30), "
                                     "NHORAS float, NHORAS_REAL float",
                                     "RECNRO, DATA, TIPO")),
              createTableIfMissing(C("RECMAS_BNCHORAS",
                                     "RECNRO int, DATA datetime, ESTNRO int, FUNCNRO int, ABONOS float, "
                                     "DESCONTOS float, SALDO float, PRINTE varchar(1)",
                                     "RECNRO", {I("UX_RECMAS_BNCHORAS_DATA_FUNC", "DATA, ESTNRO, FUNCNRO", true)})),
              createTableIfMissing(
                  C("BNCHORAS_IMPR", "DOCNRO int not null, UTIL varchar(15) not null, VIA varchar(15) not null"))})}},
        {22,
         {statement("TABELAS_VERSAO_022",
                    {createTableIfMissing(C("FUNCHISTORICO",
                                            "ANO int, ESTABEL int, CODIGO int, TRSNRO int, CATEGORIA int, VALOR float",
                                            "ANO, ESTABEL, CODIGO, TRSNRO"))})}},
        {23,
         {statement("TABELAS_VERSAO_023",
                    {addColumns("FUNC", "TIPO_IDENT varchar(1)"), alterColumnTypes("FUNC", "BINRO varchar(15)")}),
          statement("UP_VERSAO_023", {execSql("UPDATE FUNC SET TIPO_IDENT = 'B'")})}},
        {24, {statement("TABELAS_VERSAO_024", {addColumns("FUNCCALC", "HORAS_{VB,FI,FJ,SA,SF,SN,EX,CP,OU} float")})}},
        {25,
         {statement("TABELAS_VERSAO_025",
                    {createTableIfMissing(C("FUNCCALCDET",
                                            "UTIL varchar(15), ESTABEL int, CODIGO int, FAMILIA varchar(40), "
                                            "NOME varchar(40) not null, QTD_HORAS float, VALOR float",
                                            "UTIL, ESTABEL, CODIGO, FAMILIA"))})}},
        {26,
         {statement("TABELAS_VERSAO_026",
                    {addColumns("RECIBODET", "VALOR_LIQUIDO float, VALEQUIP float, IRS_EXTRA varchar(1)"),
                     addColumns("RECIBOMAS", "IRS_EXTRA float"),
                     addColumns("RECMOVIM", "IRS_EXTRA varchar(1), VALEQUIP float"),
                     addColumns("PARGER", "SALARIO_MINIMO float"),
                     addColumns("IRSMAS", "IRSEXTRAMES{1..12} float, IRSEXTRATOT float, IRSEXTRAINCID{1..12} float, "
                                          "IRSEXTRAINCIDTOT float"),
                     addColumns("DECLREND", "IRS_EXTRA float"), addColumns("MAPADET", "IRS_EXTRA float")}),
          statement("UP_VERSAO_026", {execSql("UPDATE RECMOVIM SET IRS_EXTRA = 'N'"),
                                      execSql("UPDATE RECIBODET SET IRS_EXTRA = 'N'")})}},
        {27,
         {statement("TABELAS_VERSAO_027",
                    {addColumns("FUNCSUBSID", "P6_DUODECIM smallint, P6_DATAPROC datetime, P6_NATDUODECIM smallint, "
                                              "P6_NATDATAPROC datetime"),
                     addColumns("QUADPESSOALDET", "VALORCOL5 float, VALORCOL6 float"),
                     addColumns("FUNC", "DURTRAB varchar(4), ORGTMPTRAB varchar(4)")}),
          statement("UP_VERSAO_027", {execSql("UPDATE FUNC SET DURTRAB = '10', ORGTMPTRAB = '1'")})}},
        {28,
         {statement("TABELAS_VERSAO_028", {alterColumnTypes("FUNC", "TIPOCONTRACTO varchar(3)"),
                                           addColumns("FUNC", "IRCT varchar(6), APLIC_IRCT varchar(6)")})}},
        {29,
         {statement("TABELAS_VERSAO_029", {addColumnsIfMissing("FUNC", "APROVADO varchar(1)")}),
          statement("TABELAS_VERSAO_029A", {execSql("UPDATE FUNC SET APROVADO = 'S'")}),
          statement("UP_VERSAO_029", {customOp(insertSodActions)})}},
        {30,
         {statement(
             "TABELAS_VERSAO_030",
             {addColumns("PARGER", "P6_NATDATAPROC datetime, P6_NATDUODECIM smallint, P6_DATAPROC datetime, "
                                   "P6_DUODECIM smallint"),
              addColumns("RECIBODET", "ANO varchar(4), VALNSUJEITO float"), addColumns("RECMOVIM", "ANO varchar(4)"),
              addColumns("EMPRESAQP", "NIF_REPLEGAL varchar(9), NIF_TOC varchar(9), REP_FINANCAS varchar(4)")})}},
        {31,
         {statement(
             "TABELAS_VERSAO_031",
             {// Whole cents: the totals of a large company pass 2^31 cents, hence bigint. The rows
              // are kept per user (UTIL).
              createTableIfMissing(C("MAPA_DMRAT1",
                                     "UTIL varchar(15), TIPOREG varchar(3), {RS,RI}_{VALOR,IRS,CAIXA,SIND,SIRS} bigint",
                                     "UTIL, TIPOREG")),
              createTableIfMissing(C("MAPA_DMRAT2",
                                     "UTIL varchar(15), TIPOREG varchar(3), {RNS,TOTAL}_{VALOR,IRS,CAIXA,SIND,SIRS} "
                                     "bigint",
                                     "UTIL, TIPOREG")),
              createTableIfMissing(C("MAPA_DMRAT3",
                                     "UTIL varchar(15), TIPOREG varchar(3), LINHA int, NIF varchar(9), "
                                     "ANOANT_VALOR int, ANOANT_ANO varchar(4), VALOR_ANO int, TIPO varchar(3), "
                                     "LOCAL varchar(2), IRS int, CAIXA_VALOR int, CAIXA_ENT{1..3} varchar(9), "
                                     "SINDICATO int, SIRS int",
                                     "UTIL, TIPOREG, LINHA"))})}},
        {32,
         {statement("TABELAS_VERSAO_032", {addColumns("EMPRESAQP", "NISS varchar(35), ENTIDADE varchar(10)"),
                                           addColumns("ESTABEL", "ENTIDADE varchar(10)")})}},
        {33,
         {statement("TABELAS_VERSAO_033",
                    {addColumns("FUNC", "ESTAGIO varchar(1)"), addColumns("PARGER", "ESTAGIO smallint"),
                     addColumns("BANCOS", "BIC varchar(21), IBAN varchar(30), BBAN varchar(30)"),
                     addColumns("CCUSTO", "INTERFACE varchar(10), SECATSU varchar(17)"),
                     createTableIfMissing(C("TRANSFBNC",
                                            "BANCO int not null, DOCNRO int identity, DATDOC datetime not null, "
                                            "UTILIZADOR varchar(15) not null",
                                            "", {I("PK_TRANSFBNC", "BANCO, DOCNRO")}))})}},
        {34, {statement("TABELAS_VERSAO_034", {addColumns("FUNC", "BANCO2 int")})}},
        {35, {statement("TABELAS_VERSAO_035", {addColumns("PARGER", "VENCESTRG smallint")})}},
        {36, {statement("TABELAS_VERSAO_036", {addColumns("PARGER", "VALORCOL7 float, VALORCOL8 float")})}},
        {37, {}},
        {38,
         {statement(
             "TABELAS_VERSAO_038",
             {addColumns("ESTABEL", "COD_SEGURADORA varchar(4)"), alterColumnTypes("ESTABEL", "APOLICE varchar(20)"),
              alterColumnTypes("SEGUROMAS", "APOLICE varchar(20)"),
              alterColumnTypes("SEGURODET", "APOLICE varchar(20)"),
              alterColumnTypes("SEGUROIMPR", "APOLICE varchar(20)"), addColumns("FUNC", "MAPASEGURO varchar(1)"),
              createTableIfMissing(C("MAPASEGR1",
                                     "UTIL varchar(15), TIPREG varchar(2) not null, NISSEE varchar(11) not null, "
                                     "ESTABEL varchar(4) not null, TAXA float not null, CODTAXA int not null, "
                                     "NIF varchar(9), RAZSOCIAL varchar(66), ANOREM varchar(4), MESREM varchar(2), "
                                     "APOLICE varchar(20), COD_SEG varchar(4)",
                                     "", {I("IX_MAPASEGR1_UTIL", "UTIL, CODTAXA")})),
              createTableIfMissing(
                  C("MAPASEGR2",
                    "UTIL varchar(15), TIPREG varchar(2) not null, NISSEE varchar(11) not null, "
                    "ESTABEL varchar(4) not null, NISSPS varchar(11) not null, TAXA float not null, "
                    "CODTAXA int not null, NOMEBEN varchar(60), ANONASC varchar(4), MESNASC varchar(2), "
                    "DIANASC varchar(2), ANOREM varchar(4), MESREM varchar(2), DIASTRAB float, "
                    "SINDIA varchar(1), NATREM varchar(2), VALREM float, SINREM varchar(1), "
                    "PROFISS varchar(5)",
                    "", {I("IX_MAPASEGR2_UTIL", "UTIL")})),
              createTableIfMissing(C("MAPASEGR3",
                                     "UTIL varchar(15), TIPREG varchar(2) not null, NISSEE varchar(11) not null, "
                                     "ESTABEL varchar(4) not null, TAXA float not null, CODTAXA int not null, "
                                     "TOTREM float, SINREM varchar(1), TOTCON float, SINCOM varchar(1), "
                                     "TOTREGS int",
                                     "", {I("IX_MAPASEGR3_UTIL", "UTIL, CODTAXA")}))})}},
        {39, {}},
    };
}

} // namespace zz
