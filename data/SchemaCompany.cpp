// The tables of a company's payroll database, as the latest schema version has them.
// Columns that a version step adds are listed here too; the base tables of a new
// installation leave them out (Schema.cpp). Employee and establishment numbers are
// int everywhere, as FUNC.CODIGO is.
#include "data/SchemaParts.h"

namespace zz {

namespace {
// Builds the definition of one company table from plain literals, so that an entry in the list
// below states just what differs from table to table. Leave out the key for a table whose rows may
// repeat, as WORKFALTAS does; a table with indexes but no key still has to fill the key argument,
// because the indexes come after it. Braces are shorthand for families of columns and reach
// makeTable as written: TEMPO{UTIL,INT,TOT}{DIA,SEM,MES,ANO} names 3 x 4 = 12 columns, from
// TEMPOUTILDIA to TEMPOTOTANO, and the type after the braces applies to the whole family.
TableDef T(const char *name, const char *columns, const char *key = "", std::vector<IndexDef> indexes = {})
{
    // The kind is fixed to Company because a name alone does not identify a table: ACTUAL_VERSAO
    // is also a general table, IRSMAS a standard one, and CCUSTO, SECTORES and DEPART accounting
    // ones, with other columns. The compiler joins adjacent literals before they get here, so a
    // piece that ends between two columns must end in a comma and a space; without the comma,
    // "HORA datetime" and "ANO varchar(4)" would arrive as one column definition. A piece may also
    // end between a name and its type, where the space alone is needed. The index list is a
    // by-value parameter, so it can be moved on without another copy.
    return makeTable(QString::fromUtf8(name), DbKind::Company, QString::fromUtf8(columns), QString::fromUtf8(key),
                     std::move(indexes));
}
// Describes one index; it belongs to the table whose T call lists it, so no table name is given.
// The flag decides uniqueness, not the prefix of the name: IX_CHEQIMPR is unique and PK_TRANSFBNC
// is not. A unique index adds a rule that the key cannot give. RECIBOMAS has RECNRO as its key, so
// receipts 100 and 101 could both be for employee 25 of establishment 1 on the same date; the
// unique index on DATA, ESTNRO, FUNCNRO makes the database refuse the second, and code that
// inserts receipts must be ready for that refusal.
IndexDef I(const char *name, const char *columns, bool unique = false)
{
    // The order of the columns in the string matters, since an index helps searches on its leading
    // columns. "UTIL, CODTAXA" serves a search for one user's rows as well as one for a user and a
    // rate code, but hardly one for a rate code alone. The names must match columns of the same
    // table after its braces are expanded; nothing here compares the two strings, so a column
    // renamed in a table has to be renamed in its key and indexes too.
    return makeIndex(QString::fromUtf8(name), QString::fromUtf8(columns), unique);
}
} // namespace

// Employees are identified by establishment and number together: FUNC has the key ESTABEL, CODIGO,
// so (1, 25) and (2, 25) are two people, and a join on the number alone would mix them. The number
// is called CODIGO in the FUNC tables and FUNCNRO in receipts and maps, where the establishment
// may be ESTNRO. Work tables put UTIL first in their key, so that a run can delete and rebuild one
// user's rows and leave the others. Types also vary between tables: ANO is varchar(4) in most but
// int in FUNCHISTORICO, and ESTABEL is varchar(4) in the MAPASEGR tables, so comparisons across
// them need a conversion.
std::vector<TableDef> companyTables()
{
    // The entries keep this order in the vector. No column string declares a foreign key, so the
    // database does not tie RECIBODET to RECIBOMAS: code that deletes a receipt must delete its
    // lines by RECNRO itself. Amounts are mostly float, but the MAPA_DMRAT tables hold whole
    // cents. An int ends at 2147483647 cents, or 21474836.47, which is room enough for one
    // worker's line in MAPA_DMRAT3 but not for the sums in the other two. Number families keep
    // their zero padding: LOGODES{1..8} starts at LOGODES1 and LOGOB{01..08} at LOGOB01, so code
    // that builds a column name from a counter must pad to match.
    std::vector<TableDef> t = {
        // --- Session, users, rights, versions --------------------------------------------
        T("PARAMTMP",
          "UTIL varchar(15), APLICACAO varchar(30), EMPNRO int, EMPNOM varchar(40), DATA datetime, HORA datetime, "
          "ANO varchar(4), MES varchar(2), DIA varchar(2), WORKANO varchar(4), TABNRO smallint",
          "UTIL, APLICACAO"),
        // PASSWOR holds a password hash, hence its width.
        T("UTILIZADORES",
          "NRO varchar(15), PASSWOR varchar(128), NOM varchar(30), TITULO varchar(10), MORADA varchar(30), "
          "MORADA1 varchar(30), LOCALIDADE varchar(30), SUPUTIL varchar(1), TELEFONE varchar(18), TELFAX varchar(18), "
          "EMAIL varchar(30), DATABERT datetime, LOJA smallint, STKPRDDOCNRO int, STKMTPDOCNRO int, GTSCLIDOCNRO int, "
          "GTSFORNDOCNRO int, FCPREVIEW varchar(1), GRPREVIEW varchar(1), GTPREVIEW varchar(1), LOGGERAL varchar(1), "
          "CONSULTALOG varchar(1), QUADROTOTAIS varchar(1), SMTPSERVER varchar(50), EMAILSENDER varchar(80), "
          "EMAILSUPERUTIL varchar(80), TIPOEMAIL smallint, UPGRADE_LICENSE varchar(1)",
          "NRO"),
        T("APLICACAOCAP", "APLICACAO varchar(20), CAPITULO varchar(30)", "APLICACAO, CAPITULO"),
        T("APLICACAOMST", "APLICACAO varchar(20), CAPITULO varchar(30), PROGRAMA varchar(40)",
          "APLICACAO, CAPITULO, PROGRAMA"),
        T("APLICACAODET",
          "APLICACAO varchar(20), CAPITULO varchar(30), PROGRAMA varchar(40), EMPNRO int, UTIL varchar(15), "
          "{ACEDER,INSERIR,ALTERAR,ELIMINAR,IMPORTAR,IMPRIMIR,ARQUIVAR,MAIL,SCANNER} varchar(1)",
          "APLICACAO, CAPITULO, PROGRAMA, EMPNRO, UTIL"),
        T("ACTUAL_VERSAO", "EMPRESA int, PROGRAMA varchar(10), VERSAO varchar(6), DATULTACT datetime"),
        T("CALENDARIO", "DATA datetime, ANO varchar(4), DIASEM varchar(3), TIPODIA varchar(2), SEMANA int", "DATA"),

        // --- Reference tables of the company ---------------------------------------------
        T("SECTORES", "CODIGO smallint, DESIGNACAO varchar(25)", "CODIGO"),
        T("DEPART", "CODIGO smallint, DESIGNACAO varchar(25)", "CODIGO"),
        T("PARGER",
          "ANO varchar(4), REGISTO smallint, "
          // Documents
          "MODRECIBO varchar(1), RECIBOVIA{1..8} varchar(15), TRFBANCVIA{1..8} varchar(15), LEFTMARG float, "
          "TOPMARG float, LOCEMICHQ varchar(20), CONTAB varchar(1), CONTA_{IRS,SIND,TRIB} varchar(20), "
          "DIARIO varchar(3), SALARIO_MINIMO float, "
          // File folders
          "FICHBANCO varchar(20), PATHCXAPREV varchar(30), PATHQUAPESSOAL varchar(30), PATHINFFUNC varchar(50), "
          "PATHFOTO varchar(50), "
          // Working days
          "DIASUTEIS{1..12} smallint, ULTMES smallint, "
          // Holiday and Christmas subsidies, base transactions
          "P{1..6}_DATAPROC datetime, P{1..6}_DUODECIM smallint, P{1..6}_NATDATAPROC datetime, "
          "P{1..6}_NATDUODECIM smallint, VENCBASE smallint, VENCBASELIB int, ESTAGIO smallint, VENCESTRG smallint, "
          "SUBALIM smallint, SUBFERIAS smallint, SUBNATAL smallint, TRSBANCOHORAS_DEB int, TRSBANCOHORAS_CRE int, "
          // Client time clock
          "REL_CLIENTE smallint, RELP_DATA{01..12}{1..2} datetime, T_ESP_SUBSALIM smallint, T_PREM_PROD smallint, "
          "T_PREM_PRODQUALID smallint, T_ATRASOS smallint, "
          // Not on the window
          "MAPCXAVIA{1..8} varchar(15), CUSTOMIZE{1..5} varchar(15), P{1..5}_DATA1 datetime, P{1..5}_DATA2 datetime, "
          "P{1..5}_DIASUTEIS smallint, VALORCOL7 float, VALORCOL8 float",
          "ANO, REGISTO"),
        T("PARGEROBS",
          "ANO varchar(4), LOGODES{1..8} varchar(60), LOGOFONT{1..8} varchar(15), LOGOTAM{1..8} int, "
          "LOGOCOR{1..8} varchar(15), LOGOB{01..08} varchar(1), LOGOS{01..08} varchar(1)",
          "ANO"),
        T("EMPRESAQP",
          "REGISTO int, NOME varchar(60), MORADA varchar(40), LOCALIDADE varchar(20), CODPOSTAL varchar(7), "
          "CODPOSTALDESCRI varchar(20), TELEFONE varchar(9), FAX varchar(9), EMAIL varchar(61), NIF varchar(9), "
          "NIF_REPLEGAL varchar(9), NIF_TOC varchar(9), REP_FINANCAS varchar(4), NISS varchar(35), "
          "ENTIDADE varchar(10), ANEXO1 varchar(6), ANEXO2A varchar(3), ANEXI2B varchar(3), ANEXO2C varchar(3), "
          "CAE varchar(5), ANEXO3 varchar(2), CONSTITUICAO varchar(4), NROPESSOAS int, CAPITALSOCIAL float, "
          "PRCPRIVADONAC float, PRCESTRANGEIRO float, PRCPUBLICO float, VOLUMENEGOCIOS float",
          "REGISTO"),
        T("PARRELPONTO", "REGISTO smallint, EXTRA{1..7} int, LOCRELPONTO varchar(40), FORNRELPONTO varchar(1)",
          "REGISTO"),
        T("CCUSTO",
          "ANO varchar(4), CODIGO varchar(10), DESIGN varchar(40), TIPO varchar(1), GRAU smallint, "
          "INTEGRA varchar(10), SECTOR smallint, DEPART smallint, INTERFACE varchar(10), SECATSU varchar(17)",
          "ANO, CODIGO"),
        T("BANCOS",
          "CODIGO int, NOME varchar(40), AGENCIA varchar(30), MORADA1 varchar(30), MORADA2 varchar(30), "
          "CODPOSTAL varchar(8), TELCODZONA varchar(5), TELEFONE1 varchar(20), TELEFONE2 varchar(20), FAX varchar(20), "
          "EMAIL varchar(30), GESTORCONTA varchar(30), NIB varchar(25), IBAN varchar(30), BBAN varchar(30), "
          "BIC varchar(21)",
          "CODIGO"),
        T("ESTABEL",
          "CODIGO int, NOME varchar(40), RAZSOC varchar(66), MORADA1 varchar(30), MORADA2 varchar(30), "
          "CODPOSTAL varchar(8), TELCODZONA varchar(5), TELEFONE1 varchar(20), FAX varchar(20), EMAIL varchar(30), "
          "NIF varchar(12), BENEFICIARIO varchar(15), CODCRSS int, NROPESSOAS int, ACTPRINCIPAL varchar(35), "
          "CAE varchar(5), ANEXO1 varchar(6), IREGTRABNRO int, DATAIRT datetime, DATAINICIOIRT datetime, "
          "ULTTABSAL datetime, SEGURADORA varchar(35), COD_SEGURADORA varchar(4), APOLICE varchar(20), "
          "ENTIDADE varchar(10), FREGUESIA varchar(30), CONCELHO varchar(30), DISTRITO varchar(30), "
          "IREGTRAB varchar(30), CXAPREV varchar(35)",
          "CODIGO"),
        // Times of day are datetime columns of which only the time is used.
        T("TURNOSMAS",
          "CODIGO smallint, DESIGNACAO varchar(30), DESCRED varchar(4), TEMPO{UTIL,INT,TOT}{DIA,SEM,MES,ANO} datetime",
          "CODIGO"),
        T("TURNOSDET",
          "CODIGO smallint, DETAIL smallint, DIASEM varchar(3), DIASNUTEIS varchar(1), "
          "P{1..3}_{HORINI,HORFIM,INTINI,INTFIM} datetime",
          "CODIGO, DETAIL"),

        // --- Employees ------------------------------------------------------------------
        T("FUNC",
          "ESTABEL int, CODIGO int, NOME varchar(40), SIGLA varchar(15), MORADA1 varchar(30), MORADA2 varchar(30), "
          "CODPOSTAL varchar(8), INDICATIVO varchar(5), TELEFONE varchar(10), EMAIL varchar(25), BINRO varchar(15), "
          "BIDATEMI datetime, BIEMIPOR varchar(3), DATANASC datetime, ESTADOCIVIL varchar(1), REFORMADO varchar(1), "
          "SEXO varchar(1), MAIORIDADE varchar(1), DEFICIENTE varchar(1), PRCDEFICIENTE float, TITULARES smallint, "
          "DEPENDENTES smallint, DEF60PRC smallint, CODIRS smallint, TAXFIXIRS float, CONTRIB varchar(12), "
          "CODFISCAL int, BENEFICIARIO varchar(12), DATINICONTRACTO datetime, DATFIMCONTRACTO datetime, "
          "ENTREFECTIVO datetime, PRIMEMPREGO varchar(1), DATFIMPRIMEMPR datetime, COMISSIONISTA varchar(1), "
          "DIASSEMANA smallint, DATULTPROMOCAO datetime, DIASFERIAS smallint, HABILLITER int, PROFISSAO int, "
          "SITPROFISSAO int, NIVELQUALIF int, CATEGORIA int, DEPART smallint, SITEMPRESA int, SECTOR smallint, "
          "NACIONALIDADE smallint, CXAPREV int, SINDICATO int, BANCO int, BANCOCONTA varchar(25), CCUSTO varchar(10), "
          "TURNO smallint, CONTABILIDADE varchar(20), HORASSEMANA float, NOMEFOTO varchar(20), FORMAPAG varchar(1), "
          "TIPOCONTRACTO varchar(3), REGDURTRAB varchar(1), LEI2098 smallint, DATADMISSAO datetime, "
          "TIPOFUNC varchar(1), TAXAIVA float, ACTIVIDADE varchar(1), CODSINDICATO varchar(10), ACTUAL varchar(1), "
          "CARTAONRO int, TIPO_IDENT varchar(1), DURTRAB varchar(4), ORGTMPTRAB varchar(4), IRCT varchar(6), "
          "APLIC_IRCT varchar(6), APROVADO varchar(1), ESTAGIO varchar(1), BANCO2 int, MAPASEGURO varchar(1)",
          "ESTABEL, CODIGO"),
        T("FUNCSITEMPR",
          "ESTABEL int, CODIGO int, ANO varchar(4), MES smallint, SITEMPR int not null, ACTUAL varchar(1)",
          "ESTABEL, CODIGO, ANO, MES"),
        T("FUNCFIXAS",
          "ESTABEL int, CODIGO int, TRSNRO smallint, DESCRED varchar(15), TIPO varchar(1), CAIXA varchar(1), "
          "SEGURO varchar(1), QUAPESS varchar(1), HORAS float, DIAS float, PERC float, QTD float, VALOR float, "
          "VALEQUIP float, IRS varchar(1), SINDICATO varchar(1), DATINI datetime, DATFIM datetime",
          "ESTABEL, CODIGO, TRSNRO"),
        T("FUNCSUBSID",
          "ESTABEL int, CODIGO int, DETAIL smallint, "
          "P1_DATA1 datetime, P1_DATA2 datetime, P1_DUODECIM smallint, P1_DATAPROC datetime, P1_DIASUTEIS smallint, "
          "P2_DATA1 datetime, P2_DATA2 datetime, P2_DUODECIM smallint, P2_DATAPROC datetime, P2_DIASUTEIS smallint, "
          "P3_DATA1 datetime, P3_DATA2 datetime, P3_DUODECIM smallint, P3_DATAPROC datetime, P3_DIASUTEIS smallint, "
          "P4_DATA1 datetime, P4_DATA2 datetime, P4_DUODECIM smallint, P4_DATAPROC datetime, P4_DIASUTEIS smallint, "
          "P5_DATA1 datetime, P5_DATA2 datetime, P5_DUODECIM smallint, P5_DATAPROC datetime, P5_DIASUTEIS smallint, "
          "P1_NATDATAPROC datetime, P1_NATDUODECIM smallint, "
          "P2_NATDATAPROC datetime, P2_NATDUODECIM smallint, "
          "P3_NATDATAPROC datetime, P3_NATDUODECIM smallint, "
          "P4_NATDATAPROC datetime, P4_NATDUODECIM smallint, "
          "P5_NATDATAPROC datetime, P5_NATDUODECIM smallint, "
          "P6_DUODECIM smallint, P6_DATAPROC datetime, P6_NATDUODECIM smallint, P6_NATDATAPROC datetime",
          "ESTABEL, CODIGO, DETAIL"),
        T("FUNCHISTORICO", "ANO int, ESTABEL int, CODIGO int, TRSNRO int, CATEGORIA int, VALOR float",
          "ANO, ESTABEL, CODIGO, TRSNRO"),
        T("FUNCFORMACAO",
          "ESTABEL int, CODIGO int, SEQUENCIAL int, NOMEACCAO varchar(30), TEMPO smallint, ENTIDADE_FORM varchar(30), "
          "MES smallint, ANO varchar(4), CLASSIF int, OBSERV varchar(30)",
          "ESTABEL, CODIGO, SEQUENCIAL"),
        // The bulk salary change's simulation: each clerk's own rows.
        T("SIMULAFUNC", "UTIL varchar(15), ESTABEL int, CODIGO int, NOME varchar(40), TIPOFUNC varchar(1), VALOR float",
          "UTIL, ESTABEL, CODIGO"),
        T("FUNCPDISCIPLINAR",
          "ESTABEL int not null, CODIGO int not null, PROCNRO varchar(20) not null, FASE smallint not null, "
          "DATA datetime not null, MEMO image",
          "", {I("IX_FUNCPDISCIPLINAR", "ESTABEL, CODIGO, PROCNRO, FASE, DATA")}),
        T("FUNCPDISCIPLINAR_DOCS",
          "ESTABEL int not null, CODIGO int not null, PROCNRO varchar(20) not null, FASE smallint not null, "
          "DATA datetime not null, PAGINA smallint not null, PATH varchar(100)",
          "", {I("IX_FUNCPDISCIPLINAR_DOCS", "ESTABEL, CODIGO, PROCNRO, FASE, DATA, PAGINA")}),
        T("FUNCESTAT",
          "UTIL varchar(15), ANO varchar(4), MES smallint, ESTABEL int, FUNCNRO int, HRSTRAB float, HRSFALTAJREM "
          "float, "
          "HRSFALTAJNREM float, HRSFALTAIJREM float, HRSFALTAIJNREM float, HRSFALTATOT float, HRSEXTRAS float, "
          "VALEXTRAS float, VALABONOS float, VALDESCONTOS float, VALCAIXA float, VALIRS float, VALSINDICATO float, "
          "VALLIQUIDO float, VALOUTDEDUZ float",
          "UTIL, ANO, MES, ESTABEL, FUNCNRO"),
        T("SALDOS", "UTIL varchar(15), PROGRAMA varchar(7), SEQUENCIA smallint, LEGENDA varchar(9), VALOR float",
          "UTIL, PROGRAMA, SEQUENCIA"),
        T("SALDOS1", "UTIL varchar(15), PROGRAMA varchar(7), SEQUENCIA smallint, LEGENDA varchar(9), VALOR float",
          "UTIL, PROGRAMA, SEQUENCIA"),
        T("SALDOS2", "UTIL varchar(15), PROGRAMA varchar(7), SEQUENCIA smallint, LEGENDA varchar(9), VALOR float",
          "UTIL, PROGRAMA, SEQUENCIA"),
        T("FUNCBANCOHORAS",
          "ESTABEL int, CODIGO int, DATA datetime, TRSNRO int, DESIGNACAO varchar(30), TIPO varchar(1), NHORAS float, "
          "NHORAS_REAL float, NHORAS_SALDO float",
          "ESTABEL, CODIGO, DATA, TRSNRO"),
        T("RECMAS_BNCHORAS",
          "RECNRO int, DATA datetime, ESTNRO int, FUNCNRO int, ABONOS float, DESCONTOS float, SALDO float, "
          "PRINTE varchar(1)",
          "RECNRO",
          // One receipt per employee and month end, whichever workstation generates it.
          {I("UX_RECMAS_BNCHORAS_DATA_FUNC", "DATA, ESTNRO, FUNCNRO", true)}),
        // A day may hold a debit and a credit: both are lines of the receipt.
        T("RECDET_BNCHORAS",
          "RECNRO int, DATA datetime, TIPO varchar(1), DESIGNACAO varchar(30), NHORAS float, NHORAS_REAL float",
          "RECNRO, DATA, TIPO"),
        T("BNCHORAS_IMPR", "DOCNRO int not null, UTIL varchar(15) not null, VIA varchar(15) not null"),

        // --- Movements and receipts -----------------------------------------------------
        T("RECMOVIM",
          "DATAPROC datetime, ESTABEL int, CODIGO int, TRSNRO smallint, DESCRED varchar(15), TIPO varchar(1), "
          "CALCULO smallint, CAIXA varchar(1), SEGURO varchar(1), IRS varchar(1), SINDICATO varchar(1), HORAS float, "
          "DIAS float, VALOR float, PERC float, QTD float, MES smallint, PROCESSADO varchar(1), RECNRO int, "
          "TIPMOV varchar(1), MAPCXADIAS int, MAPCXAOBSERV varchar(30), TIPOFUNC varchar(1), SUBALIM int, "
          "DIASUTEIS int, IRS_EXTRA varchar(1), VALEQUIP float, ANO varchar(4)",
          "DATAPROC, ESTABEL, CODIGO, TRSNRO"),
        T("RECMOVIMDET",
          "DATAPROC datetime, ESTABEL int, CODIGO int, DIA smallint, TRSNRO int, DESCRED varchar(15), HORAS float, "
          "DIAS float, PERC float, QTD float, VALOR float",
          "DATAPROC, ESTABEL, CODIGO, DIA, TRSNRO"),
        T("RECIBOMAS",
          "RECNRO int, DATA datetime, ESTNRO int, FUNCNRO int, CAIXA float, IRS float, SINDICATO float, SEGURO float, "
          "ABONOS float, DESCONTOS float, ESTATISTICAS float, VALBRUTO float, VALLIQUIDO float, MES smallint, "
          "ANO varchar(4), VALFALTAS float, FECHADO varchar(1), CAIXAINCID float, BANCO int, CHEQUENRO int, "
          "CHEQIMPR varchar(1), FORMAPAG varchar(1), DATACHEQUE datetime, TIPOFUNC varchar(1), VALIVA float, "
          "DIASUTEIS int, VALOUTDEDUZ float, IRS_EXTRA float",
          "RECNRO",
          // One receipt per employee and date: two workstations cannot both number one.
          {I("UX_RECIBOMAS_DATA_FUNC", "DATA, ESTNRO, FUNCNRO", true)}),
        T("RECIBODET",
          "RECNRO int, TRSNRO smallint, TIPO varchar(1), ABONO float, DESCONTO float, CAIXA varchar(1), IRS "
          "varchar(1), "
          "SINDICATO varchar(1), SEGURO varchar(1), DESCRED varchar(15), DESIGNACAO varchar(30), VALORBRUTO float, "
          "CALCULO smallint, AGRUPATRANS varchar(2), QTD float, UNIDADE varchar(4), MAPCXADIAS int, "
          "MAPCXAOBSERV varchar(30), VALOR_LIQUIDO float, VALEQUIP float, IRS_EXTRA varchar(1), ANO varchar(4), "
          "VALNSUJEITO float",
          "RECNRO, TRSNRO"),
        T("WORKRECMOVIM",
          "UTIL varchar(15), ESTABEL int, FUNCNRO int, TRSNRO smallint, MAPCXADIAS int, HORAS float, DIAS float, "
          "VALOR float",
          "UTIL, ESTABEL, FUNCNRO, TRSNRO"),
        // One row per receipt and copy to print; two copies may share a caption.
        T("RECIBOIMPR", "DOCNRO int, UTIL varchar(15), VIA varchar(15)"),
        T("SALRELOGIO",
          "EMPRESA int, CODIGO int, TRSNRO int, DEPARTAMENTO smallint, EXTRAS float, PERC float, "
          "JUSTIFICADO_NORMAL float, AJUSTIFICAR_NORMAL float, JUSTIFICADO_NOCTURNO float, DESC_SUBS int",
          "EMPRESA, CODIGO, TRSNRO"),

        // --- Legal maps -----------------------------------------------------------------
        // The social security map's rows belong to the user who ran it.
        T("MAPACAIXAR1",
          "UTIL varchar(15), TIPREG varchar(2), NUMCONT varchar(11), RAZSOC varchar(66), ANOREM varchar(4), "
          "MESREM varchar(2), LOCACT varchar(2), ESTABEL int, CAIXAPREV int, TAXA float, NROREG int, VALREM float, "
          "VALPAGAR float, NIF varchar(9)",
          "UTIL, NUMCONT, CAIXAPREV"),
        T("MAPACAIXAR2",
          "UTIL varchar(15), TIPREG varchar(2), ESTABEL int, FUNCNRO int, NUMCONT varchar(11), TIPBEN varchar(2), "
          "NUMBEN varchar(11), "
          "NOMEBEN varchar(60), ANONASC varchar(4), MESNASC varchar(2), DIANASC varchar(2), ANOREM varchar(4), "
          "MESREM varchar(2), DIASTRAB float, SINDIA varchar(1), NATREM varchar(2), VALREM float, SINREM varchar(1), "
          "CAIXAPREV int",
          "UTIL, ESTABEL, FUNCNRO, NATREM"),
        T("MAPACAIXAR3",
          "UTIL varchar(15), TIPREG varchar(2), NUMCONT varchar(11), CAIXAPREV int, TOTREM float, SINREM varchar(1), "
          "TOTCON float, SINCOM varchar(1), TAXA float, TOTREGS int",
          "UTIL, NUMCONT, CAIXAPREV"),
        // The union map's rows belong to the user who ran it.
        T("SINDICATODET",
          "UTIL varchar(15), ESTABEL int not null, SINDICATO int not null, FUNCNRO int, FUNCNOME varchar(40), "
          "CATEGORIA varchar(30), VALINCID float, VALOR float",
          "UTIL, ESTABEL, SINDICATO, FUNCNRO"),
        // Whole cents; the totals of a large company pass 2^31 cents, hence bigint.
        // Kept per user (UTIL), so two clerks preparing the declaration keep their own rows.
        T("MAPA_DMRAT1", "UTIL varchar(15), TIPOREG varchar(3), {RS,RI}_{VALOR,IRS,CAIXA,SIND,SIRS} bigint",
          "UTIL, TIPOREG"),
        T("MAPA_DMRAT2", "UTIL varchar(15), TIPOREG varchar(3), {RNS,TOTAL}_{VALOR,IRS,CAIXA,SIND,SIRS} bigint",
          "UTIL, TIPOREG"),
        T("MAPA_DMRAT3",
          "UTIL varchar(15), TIPOREG varchar(3), LINHA int, NIF varchar(9), ANOANT_VALOR int, ANOANT_ANO varchar(4), "
          "VALOR_ANO int, TIPO varchar(3), LOCAL varchar(2), IRS int, CAIXA_VALOR int, CAIXA_ENT{1..3} varchar(9), "
          "SINDICATO int, SIRS int",
          "UTIL, TIPOREG, LINHA"),
        // The personnel tables' rows belong to the user who rebuilt them; DETAIL counts receipts.
        T("QUADPESSOALMAS", "UTIL varchar(15), ANO varchar(4), ESTABEL int", "UTIL, ANO, ESTABEL"),
        T("QUADPESSOALDET",
          "UTIL varchar(15), ANO varchar(4), ESTABEL int, DETAIL int, FUNCNRO int, FUNCNOME varchar(40), "
          "VALORCOL{1..4} float, HORAS1 float, HORAS2 float, HORASSEM float, VALORCOL5 float, VALORCOL6 float",
          "UTIL, ANO, ESTABEL, FUNCNRO"),
        // The insurance map and the insurer file belong to the user who built them.
        T("SEGUROMAS",
          "UTIL varchar(15), ANO varchar(4), MES smallint, ESTABEL int, APOLICE varchar(20), SEGUROVALOR float",
          "UTIL, ANO, MES, ESTABEL, APOLICE"),
        T("SEGURODET",
          "UTIL varchar(15), ANO varchar(4), MES smallint, ESTABEL int, APOLICE varchar(20), DETAIL smallint, FUNCNRO "
          "int, "
          "FUNCNOME varchar(40), FUNCDATANASC datetime, CATEGORIA varchar(30), TOTALDIAS smallint, VALORCOL1 float, "
          "VALORCOL2 float, OBSERV varchar(30)",
          "UTIL, ANO, MES, ESTABEL, APOLICE, DETAIL"),
        T("SEGUROIMPR",
          "ANO varchar(4), MES smallint, ESTABEL int, APOLICE varchar(20), UTIL varchar(15), VIA varchar(15)",
          "ANO, MES, ESTABEL, APOLICE, UTIL, VIA"),
        T("MAPASEGR1",
          "UTIL varchar(15), TIPREG varchar(2) not null, NISSEE varchar(11) not null, ESTABEL varchar(4) not null, "
          "TAXA float not null, CODTAXA int not null, NIF varchar(9), RAZSOCIAL varchar(66), ANOREM varchar(4), "
          "MESREM varchar(2), APOLICE varchar(20), COD_SEG varchar(4)",
          "", {I("IX_MAPASEGR1_UTIL", "UTIL, CODTAXA")}),
        T("MAPASEGR2",
          "UTIL varchar(15), TIPREG varchar(2) not null, NISSEE varchar(11) not null, ESTABEL varchar(4) not null, "
          "NISSPS varchar(11) not null, TAXA float not null, CODTAXA int not null, NOMEBEN varchar(60), "
          "ANONASC varchar(4), MESNASC varchar(2), DIANASC varchar(2), ANOREM varchar(4), MESREM varchar(2), "
          "DIASTRAB float, SINDIA varchar(1), NATREM varchar(2), VALREM float, SINREM varchar(1), PROFISS varchar(5)",
          // Only the user's key: tens of thousands of rows are stored at each file, and a key
          // over the worker number costs more to keep than storing them; nothing reads them in order.
          "", {I("IX_MAPASEGR2_UTIL", "UTIL")}),
        T("MAPASEGR3",
          "UTIL varchar(15), TIPREG varchar(2) not null, NISSEE varchar(11) not null, ESTABEL varchar(4) not null, "
          "TAXA float not null, CODTAXA int not null, TOTREM float, SINREM varchar(1), TOTCON float, SINCOM "
          "varchar(1), "
          "TOTREGS int",
          "", {I("IX_MAPASEGR3_UTIL", "UTIL, CODTAXA")}),
        // The annual IRS map (not the standard database's withholding tables) and the yearly
        // income totals, each user's own.
        T("IRSMAS",
          "UTIL varchar(15), ANO varchar(4), ESTABEL int, FUNCNRO int, FUNCNOME varchar(40), IRSMES{1..12} float, "
          "IRSTOT float, "
          "IRSINCID{1..12} float, IRSINCIDTOT float, IRSEXTRAMES{1..12} float, IRSEXTRATOT float, "
          "IRSEXTRAINCID{1..12} float, IRSEXTRAINCIDTOT float",
          "UTIL, ANO, ESTABEL, FUNCNRO"),
        T("DECLREND",
          "UTIL varchar(15), ANO varchar(4), ESTABEL int, FUNCNRO int, IRSINCID float, IRSVAL float, CAIXAVAL float, "
          "SINDICATOVAL float, IRS_EXTRA float",
          "UTIL, ANO, ESTABEL, FUNCNRO"),

        // --- Payments -------------------------------------------------------------------
        T("PAGAMMAS", "ANO varchar(4), MES smallint, ESTABEL int, TIPOPAG varchar(1), FUNCNRO int, VALOR float",
          "ANO, MES, ESTABEL, TIPOPAG, FUNCNRO"),
        T("PAGAMDET",
          "ANO varchar(4), MES smallint, ESTABEL int, TIPOPAG varchar(1), FUNCNRO int, DETAIL smallint, NIB "
          "varchar(21), "
          "FUNCNOME varchar(40), VALOR float, CHEQUENRO varchar(21), RECNRO int",
          "ANO, MES, ESTABEL, TIPOPAG, FUNCNRO, DETAIL"),
        T("PAGAMIMPR",
          "ANO varchar(4), MES smallint, ESTABEL int, TIPOPAG varchar(1), UTIL varchar(15), VIA varchar(15)"),
        T("TRANSFBNC",
          "BANCO int not null, DOCNRO int identity, DATDOC datetime not null, UTILIZADOR varchar(15) not null", "",
          {I("PK_TRANSFBNC", "BANCO, DOCNRO")}),
        // Created by the transfer form when missing; no step touches it.
        T("TRANSF_HASH",
          "DOCNRO bigint identity, FICHEIRO varchar(100), DATA_PAGTO datetime, HASH_VALUE text, "
          "CONFER varchar(50) not null default 'N', UTIL_CONFER varchar(15), DATE_CONFER datetime, HASH_CONFER text"),
        T("CHEQIMPR", "UTIL varchar(15), CHQNRO varchar(15), PAGNRO smallint, AVISO1 int, AVISO2 int, AVISO3 int", "",
          {I("IX_CHEQIMPR", "UTIL, CHQNRO, PAGNRO", true)}),

        // --- Management reports ---------------------------------------------------------
        // The cost-centre distribution's rows belong to the user who ran it. CCUSTODET and
        // FOLHAFERDET number the social security of regimes above 10 past every transaction,
        // hence TRSNRO int.
        T("CCUSTOMAS",
          "UTIL varchar(15), ANO varchar(4), MES smallint, ESTABEL int, CCUSTO varchar(10), CCUSTODESIGN varchar(40), "
          "ABONOS float, DESCONTOS float, OUTDEDUZ float",
          "UTIL, ANO, MES, ESTABEL, CCUSTO"),
        T("CCUSTODET",
          "UTIL varchar(15), ANO varchar(4), MES smallint, ESTABEL int, CCUSTO varchar(10), TRSNRO int, "
          "TRSDES varchar(40), TIPO varchar(1), VALOR float, PERC float, CAIXAINCID float",
          "UTIL, ANO, MES, ESTABEL, CCUSTO, TRSNRO"),
        // The earnings and deductions maps' rows belong to the user who ran them.
        T("MAPAMAS", "UTIL varchar(15), ANO varchar(4), MES smallint, ESTABEL int", "UTIL, ANO, MES, ESTABEL"),
        T("MAPADET",
          "UTIL varchar(15), ANO varchar(4), MES smallint, ESTABEL int, DETAIL smallint, FUNCNRO int, "
          "FUNCNOME varchar(40), CATEGORIA varchar(30), TOTALDIAS smallint, VALORCOL{1..5} float, VALORCOL5A float, "
          "VALORCAIXA float, VALORIRS float, IRS_EXTRA float, VALORSINDICATO float, OBSERV varchar(30)",
          "UTIL, ANO, MES, ESTABEL, DETAIL"),
        T("MAPAIMPR", "ANO varchar(4), MES smallint, ESTABEL int, UTIL varchar(15), VIA varchar(15)"),
        T("FOLHAFERMAS",
          "UTIL varchar(15), ANO varchar(4), MES smallint, ESTABEL int, FUNCNRO int, FUNCNOME varchar(40), "
          "ABONOS float, DESCONTOS float",
          "UTIL, ANO, MES, ESTABEL, FUNCNRO"),
        T("FOLHAFERDET",
          "UTIL varchar(15), ANO varchar(4), MES smallint, ESTABEL int, FUNCNRO int, TRSNRO int, "
          "TRSDES varchar(30), ABONO float, DESCONTO float",
          "UTIL, ANO, MES, ESTABEL, FUNCNRO, TRSNRO"),
        T("FUNCCALC",
          "UTIL varchar(15), ESTABEL int, CODIGO int, NOME varchar(40), "
          "VALOR_{VB,FI,FJ,SA,SF,SN,EX,CP,OU} float, HORAS_{VB,FI,FJ,SA,SF,SN,EX,CP,OU} float",
          "UTIL, ESTABEL, CODIGO"),
        T("FUNCCALCDET",
          "UTIL varchar(15), ESTABEL int, CODIGO int, FAMILIA varchar(40), NOME varchar(40) not null, "
          "QTD_HORAS float, VALOR float",
          "UTIL, ESTABEL, CODIGO, FAMILIA"),
        // The absenteeism analysis's rows belong to the user who ran it.
        T("ABSENTMAS",
          "UTIL varchar(15), ANO varchar(4), MES smallint, ESTABEL int, CCUSTO varchar(10), CCUSTODESIGN varchar(40)",
          "UTIL, ANO, MES, ESTABEL, CCUSTO"),
        T("ABSENTDET",
          "UTIL varchar(15), ANO varchar(4), MES smallint, ESTABEL int, CCUSTO varchar(10), TRSNRO smallint, "
          "TRSDES varchar(30), VALOR float, HRSTRAB float, HRSFALTA{JREM,JNREM,IJREM,IJNREM} float, HRSEXTRAS float, "
          "DIASFALTA{JREM,JNREM,IJREM,IJNREM} float, DIASEXTRAS float",
          "UTIL, ANO, MES, ESTABEL, CCUSTO, TRSNRO"),
        T("WORKFALTASMES",
          "UTIL varchar(15), ESTABEL int, FUNCNRO int, MES smallint, TIPO varchar(1), TOTALHORAS float"),
        T("WORKFALTAS", "UTIL varchar(15), ESTABEL int, FUNCNRO int, HORAS{1..12} float, TOTHRS float"),
    };
    // The local vector is handed over by move or built in place, so returning it does not copy the
    // definitions. The caller owns the result: each call builds a new list, and changes made to
    // one, such as taking out columns for the base tables, do not show up in the next. That also
    // makes a call fairly costly, with a large number of strings converted and definitions built,
    // so a caller that looks up tables repeatedly does better to keep the list than to ask for it
    // again.
    return t;
}

} // namespace zz
