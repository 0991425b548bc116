/*
 * Holds the main menu, the access-rights table and two shortcut lists as fixed data, with two
 * look-ups over them. The command name, such as TAB001, ties them together: findCommand finds its
 * menu row, rightsKeyOf turns it into the chapter and program of its right, and the shortcuts
 * refer to it. Nothing here checks the names against one another, so a renamed command has to be
 * changed in each table that uses it and where it is registered. The tables are built on first use
 * and handed out by const reference.
 */
#include "shell/core/MenuDefinition.h"

namespace zz {

namespace {
// Opens a top-level menu. It has no closing row: a group runs until the next group or the end of
// the list.
MenuRow group(const char *caption) { return {MenuRow::Group, QString(), QString::fromUtf8(caption), {}, {}}; }
// Opens a nested menu inside the current group. The rows after it belong to it up to the matching
// endSub, so the two must come in pairs.
MenuRow sub(const char *caption) { return {MenuRow::SubMenu, QString(), QString::fromUtf8(caption), {}, {}}; }
MenuRow endSub() { return {MenuRow::EndSubMenu, QString(), QString(), {}, {}}; }
MenuRow sep() { return {MenuRow::Separator, QString(), QString(), {}, {}}; }
// A caption that holds one space, not an empty text. Unlike sep, its kind is Caption, so it is
// treated like the heading rows made by caption().
MenuRow blank() { return {MenuRow::Caption, QString(), QStringLiteral(" "), {}, {}}; }
MenuRow caption(const char *text) { return {MenuRow::Caption, QString(), QString::fromUtf8(text), {}, {}}; }
// Names are plain ASCII and read as Latin-1; captions hold accents and need UTF-8. The form is
// given by name only: the function registered for the command creates it, as CAL000 does with
// TCALF001, so the two have to be kept alike by hand.
MenuRow item(const char *name, const char *caption, QStringList reports, const char *form)
{
    return {MenuRow::Item, QString::fromLatin1(name), QString::fromUtf8(caption), std::move(reports),
            QString::fromLatin1(form)};
}
using L = QStringList;
} // namespace

// The rows are a static local, built at the first call and kept until the program ends, so
// references and pointers to them stay valid.
const std::vector<MenuRow> &mainMenu()
{
    // The order of the rows is the structure of the menu. After the sub Quadros do Pessoal, TAB007
    // to TAB022 are nested until endSub, and the sub Impostos that follows is back on the group's
    // level; a misplaced endSub would move items into another menu. The last two arguments of an
    // item name its reports and its form: RELAT006 has report TSALFPR069 and form TSALF069, while
    // Sair1 has neither.
    static const std::vector<MenuRow> rows = {
        group("&Geral"),
        item("CAL000", "&A - Registo de Calendário", {}, "TCALF001"),
        item("CAL001", "&B - Manutenção ao Calendário", {}, "TCALF002"),
        sep(),
        item("AEmpresaeData1", "&C - Empresa e Data", {}, "TGERF002"),
        item("EInformaosltimasalteraes1", "&E -Informação s/ últimas alterações", {}, ""),
        sep(),
        item("Sair1", "&F - Sair", {}, ""),

        group("&A - Tabelas"),
        item("TAB000", "&A - Parâmetros Gerais", {}, "TSALF000"),
        item("TAB001", "B - Códigos Postais", L{"TSALFPR001"}, "TSALF001"),
        item("TAB002", "&C - Códigos Fiscais", L{"TSALFPR002"}, "TSALF002"),
        item("TAB003", "&D - Níveis de Qualificação", L{"TSALFPR003"}, "TSALF003"),
        item("TAB005", "&E - Sectores", L{"TSALFPR005"}, "TSALF005"),
        item("TAB006", "&F - Departamentos", L{"TSALFPR006"}, "TSALF006"),
        sep(),
        sub("&G - Quadros do Pessoal"),
        item("TAB007", "&A - Situação na Empresa", L{"TSALFPR007"}, "TSALF007"),
        item("TAB004", "&B - Profissões", L{"TSALFPR004"}, "TSALF004"),
        item("TAB008", "&C - Categorias Profissionais", L{"TSALFPR008"}, "TSALF008"),
        item("TAB009", "&D - Habilitações Literárias", L{"TSALFPR009"}, "TSALF009"),
        item("TAB010", "&E - Situação na Profissão", L{"TSALFPR010"}, "TSALF010"),
        item("TAB022", "&F - Nacionalidades", L{"TSALFPR022"}, "TSALF022"),
        endSub(),
        sub("&H - Impostos"),
        item("TAB011", "&A - Caixas de Previdência", L{"TSALFPR011"}, "TSALF011"),
        item("TAB012", "&B - Sindicatos", L{"TSALFPR012"}, "TSALF012"),
        item("TAB013", "&C - IRS", L{"TSALFPR013"}, "TSALF013"),
        endSub(),
        sep(),
        item("TAB015", "&I - Centros de Custo", L{"TSALFPR015"}, "TSALF015"),
        item("TAB016", "&J - Turnos", L{"TSALFPR016"}, "TSALF016"),
        item("TAB019", "&K - Transações", L{"TSALFPR019"}, "TSALF019"),
        item("TAB020", "&L - Bancos", L{"TSALFPR020", "TSALFPR020A"}, "TSALF020"),
        item("TAB021", "&M - Estabelecimentos", L{"TSALFPR021", "TSALFPR021A"}, "TSALF021"),

        group("&B - Funcionários"),
        item("FUNC000", "&A - Abertura de Funcionários", {}, "TSALF030"),
        item("FUNC007", "&B - Registo de Cadastro Disciplinar", L{"TSALFPR037"}, "TSALF037"),
        blank(),
        sub(" &C - Banco de Horas"),
        item("FUNC008", "&A - Registo de Horas", {}, "TSALF038"),
        item("FUNC009", "&B - Consulta de Funcionários", L{"TSALFPR039"}, "TSALF039"),
        item("FUNC010", "&C - Emissão de Recibos", L{"TSALFPR039B"}, "TSALF039A"),
        endSub(),
        blank(),
        item("FUNC001", "&D - Consulta Movimentos Automáticos", L{"TSALFPR031"}, "TSALF031"),
        item("FUNC002", "&E - Listagem de Funcionários (Completa)", L{"TSALFPR032", "TSALFPR032A"}, "TSALF032"),
        item("FUNC003", "&F - Listagem de Funcionários P/Categoria", L{"TSALFPR033"}, "TSALF033"),
        item("FUNC005", "&G - Listagem de Funcionários P/ C.Custo", L{"TSALFPR035"}, "TSALF035"),
        item("FUNC004", "&H - Consulta de Funcionários", L{"TSALFPR034"}, "TSALF034"),
        item("FUNC006", "&I - Alteração de Remunerações", {}, "TSALF036"),

        group("&C - Relógio Ponto"),
        item("PROC002B", "&A - Parametros do Relógio", {}, "TSALF045A"),
        sep(),
        item("PROC002", "&B - Importação do Relógio - Tavrilo", {}, "TSALF045"),
        item("PROC008", "&C - Importação do Relógio - Quendrax", {}, "TSALF045B"),

        group("&D - Processamento"),
        item("PROC001", "&A - Recolha de Movimentos", {}, "TSALF040"),
        item("PROC007", "&B - Process. Movimentos Automáticos", {}, "TSALF040A"),
        item("PROC003", "&C - Consulta de Movimentos", L{"TSALFPR041"}, "TSALF041"),
        sep(),
        item("PROC004", "&D - Processamento de Recibos", {}, "TSALF042"),
        item("PROC005", "&E - Consulta/Emissão de Recibos", L{"TSALFPR043", "TSALFPR043A", "TSALFPR043B"}, "TSALF043"),
        item("PROC006", "&E - Consulta e Listagem de Recibos", L{"TSALFPR044"}, "TSALF044"),

        group("E - Mapas Legais"),
        item("MAPLEG001", "&A - Mapa da Segurança Social", L{"TSALFPR051", "TSALFPR051A"}, "TSALF051"),
        item("MAPLEG002", "&B - Mapa do I.R.S.", L{"TSALFPR052"}, "TSALF052"),
        item("MAPLEG008", "&C - Mapa da Sobretaxa Extraordinária", L{"TSALFPR057"}, "TSALF057"),
        item("MAPLEG003", "&D - Mapa do Seguro", L{"TSALFPR053"}, "TSALF053"),
        sep(),
        item("MAPLEG009", "&E - Relatório Único ", {}, "TSALF058"),
        item("MAPLEG004", "&F - Mapa dos Quadros do Pessoal", L{"TSALFPR054"}, "TSALF054"),
        item("MAPLEG005", "&G - Declaração de Rendimentos", L{"TSALFPR055A", "TSALFPR055"}, "TSALF055"),
        item("MAPLEG007", "&H - Mapa do Sindicato", L{"TSALFPR070"}, "TSALF070"),
        sep(),
        item("MAPLEG010", "&H - Declaração Mensal de Rendimentos - Modelo 10", {}, "TSALF059A"),

        group("&F - Relatórios/Consultas"),
        item("RELAT001", "&A - Mapa de Abonos e Descontos", L{"TSALFPR061"}, "TSALF061"),
        item("RELAT005", "&B - Mapa  Abonos e Descontos por C.Custo", L{"TSALFPR068"}, "TSALF068"),
        item("RELAT008", "&C - Movimentos por Funcionário", L{"TSALFPR066"}, "TSALF066"),
        item("RELAT004", "&D - Mapa Integração c/ Contabilidade", L{"TSALFPR067"}, "TSALF067"),
        item("RELAT004A", "&E - Integração c/ Contabilidade SAP", {}, "TSALF067A"),
        caption("      F o r m a s   d e   P a g a m e n t o"),
        item("RELAT002A", "&F - Relação de Cheques", L{"TSALFPR062", "TSALFPR062CHQ"}, "TSALF062"),
        item("RELAT002B", "&G - Relação em Dinheiro", L{"TSALFPR063"}, "TSALF063"),
        item("RELAT002C", "&H - Transferência Bancária", L{"TSALFPR064"}, "TSALF064"),
        caption("                A b s e n t i s m o"),
        item("RELAT003A", "&I - Análise por Centro de Custo", L{"TSALFPR065"}, "TSALF065"),
        item("RELAT003B", "&J - Analise de Faltas por Funcionario", L{"TSALFPR090"}, "TSALF090"),
        item("RELAT006", "&K - Funcionários (P/Família de Transação)", L{"TSALFPR069"}, "TSALF069"),
        item("RELAT007", "&L - Mapa de Horas Trabalhadas por Funcionário", L{"TSALFPR091"}, "TSALF091"),

        group("&G - Proc.Periód."),
        item("PROCP001", "&A - Fecho Mês", {}, "TSALF801"),
        sep(),
        item("PROCP002", "&B - Fecho Ano", {}, "TSALF802"),

        group("&I -Segurança"),
        item("SEG001", "&A - Transferências bancárias - SAP", {}, "TSALF900"),
    };
    return rows;
}

// Returns a pointer into the static menu, which the caller must not delete, or nullptr for a name
// that is not there. The match is exact and case-sensitive: TAB001 is found, tab001 is not.
const MenuRow *findCommand(const QString &name)
{
    // The kind is tested as well because groups, separators and captions have empty names; without
    // that test an empty name would return the first group row.
    for (const MenuRow &r : mainMenu())
        if (r.kind == MenuRow::Item && r.name == name)
            return &r;
    return nullptr;
}

// A reader groups steps, and a step ties a chapter and program text to the commands it governs.
// The grouping differs from the menu: the three Banco de Horas commands have their own reader,
// although the menu shows them under Funcionários.
const std::vector<RightsReader> &rightsReaders()
{
    // Filled by a lambda called at once, so the finished vector can be const and is built a single
    // time, even when several threads ask for it first.
    static const std::vector<RightsReader> readers = [] {
        // Chapter and program are stored exactly as written and are not the menu captions: TAB019
        // is Transaccoes here and Transações in the menu. Respelling one changes the key that
        // rightsKeyOf gives.
        const auto step = [](const char *chapter, const char *program, QStringList commands) {
            return ReaderStep{QString::fromUtf8(chapter), QString::fromUtf8(program), std::move(commands)};
        };
        using L = QStringList;
        std::vector<RightsReader> r;
        // These steps follow the command numbers, not the menu, which shows TAB004 in a submenu
        // after TAB006. They cover the twenty TAB commands of the menu, so a new table needs a
        // step here to get a key of its own.
        r.push_back({QStringLiteral("ReadTabelas"),
                     {step("Tabelas", "Parametros Gerais", L{"TAB000"}),
                      step("Tabelas", "Codigos Postais", L{"TAB001"}),
                      step("Tabelas", "Codigos Fiscais", L{"TAB002"}),
                      step("Tabelas", "Niveis de Qualificacao", L{"TAB003"}),
                      step("Tabelas", "Profissoes", L{"TAB004"}),
                      step("Tabelas", "Sectores", L{"TAB005"}),
                      step("Tabelas", "Departamentos", L{"TAB006"}),
                      step("Tabelas", "Situacao na Empresa", L{"TAB007"}),
                      step("Tabelas", "Categorias Profissionais", L{"TAB008"}),
                      step("Tabelas", "Habilitacoes Literarias", L{"TAB009"}),
                      step("Tabelas", "Situacao na Profissao", L{"TAB010"}),
                      step("Tabelas", "Caixas de Previdencia", L{"TAB011"}),
                      step("Tabelas", "Sindicatos", L{"TAB012"}),
                      step("Tabelas", "IRS", L{"TAB013"}),
                      step("Tabelas", "Centros de Custo", L{"TAB015"}),
                      step("Tabelas", "Turnos", L{"TAB016"}),
                      step("Tabelas", "Transaccoes", L{"TAB019"}),
                      step("Tabelas", "Bancos", L{"TAB020"}),
                      step("Tabelas", "Estabelecimentos", L{"TAB021"}),
                      step("Tabelas", "Nacionalidades", L{"TAB022"})}});
        r.push_back({QStringLiteral("ReadFuncionarios"),
                     {step("Funcionarios", "Ficha dos Funcionarios", L{"FUNC000"}),
                      step("Funcionarios", "Consulta de Movimentos Automaticos", L{"FUNC001"}),
                      step("Funcionarios", "Listagem de Funcionarios (Completa)", L{"FUNC002"}),
                      step("Funcionarios", "Listagem de Funcionarios P/Categoria", L{"FUNC003"}),
                      step("Funcionarios", "Consulta de Funcionarios", L{"FUNC004"}),
                      step("Funcionarios", "Listagem de Funcionarios P/ C.Custo", L{"FUNC005"}),
                      step("Funcionarios", "Alteracao de Remuneracoes", L{"FUNC006"}),
                      step("Funcionarios", "Registo Cadastro Disciplinar", L{"FUNC007"})}});
        r.push_back({QStringLiteral("ReadBancoHoras"),
                     {step("Banco de Horas", "Registo de Horas", L{"FUNC008"}),
                      step("Banco de Horas", "Consulta de Movimentos", L{"FUNC009"}),
                      step("Banco de Horas", "Recibos", L{"FUNC010"})}});
        // The clock commands PROC002, PROC002B and PROC008 share the prefix but belong to the next
        // reader, under another chapter.
        r.push_back({QStringLiteral("ReadProcessamentos"),
                     {step("Processamentos", "Recolha de Movimentos", L{"PROC001"}),
                      step("Processamentos", "Processamento de Movimentos", L{"PROC007"}),
                      step("Processamentos", "Consulta de Movimentos", L{"PROC003"}),
                      step("Processamentos", "Processamento de Recibos", L{"PROC004"}),
                      step("Processamentos", "Consulta/Emissao de Recibos", L{"PROC005"}),
                      step("Processamentos", "Consulta e Listagem de Recibos", L{"PROC006"})}});
        // One step can govern several commands: both clock imports, PROC002 and PROC008, are
        // listed under Importacao do Relogio and so get the same key.
        r.push_back({QStringLiteral("ReadRelogio"),
                     {step("Relogio de Ponto", "Parametros do Relogio", L{"PROC002B"}),
                      step("Relogio de Ponto", "Importacao do Relogio", L{"PROC002", "PROC008"})}});
        r.push_back({QStringLiteral("ReadProcPeriodicos"),
                     {step("Proc. Periodicos", "Fecho Mes", L{"PROCP001"}),
                      step("Proc. Periodicos", "Fecho Ano", L{"PROCP002"})}});
        r.push_back({QStringLiteral("ReadMapasLegais"),
                     {step("Mapas Legais", "Mapa da Seguranca Social", L{"MAPLEG001"}),
                      step("Mapas Legais", "Mapa do I.R.S.", L{"MAPLEG002"}),
                      step("Mapas Legais", "Mapa do Seguro", L{"MAPLEG003"}),
                      step("Mapas Legais", "Mapa Quadro de Pessoal", L{"MAPLEG004"}),
                      step("Mapas Legais", "Declaracao de Rendimentos", L{"MAPLEG005"}),
                      step("Mapas Legais", "Mapa do Sindicato", L{"MAPLEG007"}),
                      step("Mapas Legais", "Mapa da Sobretaxa Extraordinária", L{"MAPLEG008"})}});
        // The chapter belongs to the step, not to the reader: the last step puts SEG001 under
        // Seguranca while its neighbours are under Relatorios.
        r.push_back({QStringLiteral("ReadRelatorios"),
                     {step("Relatorios", "Mapa de Abonos e Descontos", L{"RELAT001"}),
                      step("Relatorios", "Pagamentos por Cheque", L{"RELAT002A"}),
                      step("Relatorios", "Pagamentos em Dinheiro", L{"RELAT002B"}),
                      step("Relatorios", "Transferencias Bancarias", L{"RELAT002C"}),
                      step("Relatorios", "Analise Absentismo P/C.Custo", L{"RELAT003A"}),
                      step("Relatorios", "Analise Faltas p/Funcionario", L{"RELAT003B"}),
                      step("Relatorios", "Mapa Integracao c/ Contabilidade", L{"RELAT004"}),
                      step("Relatorios", "Folha de Ferias por Transaccao", L{"RELAT005"}),
                      step("Relatorios", "Movimentos por Funcionario", L{"RELAT008"}),
                      step("Relatorios", "Folha de Ferias por Transaccao", L{"RELAT006"}),
                      step("Seguranca", "Transferencias Bancarias - SAP", L{"SEG001"})}});
        return r;
    }();
    return readers;
}

// Searches the steps in order, and the first one that lists the command gives the key. PROC008
// yields Relogio de Ponto with Importacao do Relogio; SEG001 yields Seguranca with Transferencias
// Bancarias - SAP.
RightsKey rightsKeyOf(const QString &command)
{
    for (const RightsReader &r : rightsReaders())
        for (const ReaderStep &s : r.steps)
            if (s.commands.contains(command))
                return RightsKey{s.chapter, s.program};
    // Reached by a command without a step, such as CAL000 or Sair1. The default key is the only
    // sign of this, so a caller has to tell it from a real one.
    return RightsKey{};
}

// Has one entry for each of the twenty TAB commands of the menu, spread over three pages. The
// pages differ from the submenus: TAB003 is on Quadros Pessoal here but stands directly under
// Tabelas in the menu. The page text is repeated in each entry, so a different spelling would name
// a different page.
const std::vector<NotebookShortcut> &notebookShortcuts()
{
    static const std::vector<NotebookShortcut> list = [] {
        // Page and label may hold accents and go through UTF-8; command and suffix are ASCII. The
        // dots are part of the label and fill it up after the name, so IRS has more of them than
        // Parâmetros Gerais.
        const auto s = [](const char *cmd, const char *page, const char *suffix, const char *label) {
            return NotebookShortcut{QString::fromLatin1(cmd), QString::fromUtf8(page), QString::fromLatin1(suffix),
                                    QString::fromUtf8(label)};
        };
        return std::vector<NotebookShortcut>{
            s("TAB000", "Tabelas Gerais", "ParGer", "Parâmetros Gerais ......................"),
            s("TAB001", "Tabelas Gerais", "CodPostais", "Códigos Postais ........................"),
            s("TAB002", "Tabelas Gerais", "CodFiscais", "Códigos Fiscais ........................"),
            s("TAB005", "Tabelas Gerais", "Sectores", "Sectores ..................................."),
            s("TAB015", "Tabelas Gerais", "CCusto", "Centros de Custo ......................"),
            s("TAB016", "Tabelas Gerais", "Turnos", "Turnos ......................................"),
            s("TAB019", "Tabelas Gerais", "Trans", "Transações ..............................."),
            s("TAB006", "Tabelas Gerais", "Depart", "Departamentos ........................."),
            s("TAB020", "Tabelas Gerais", "Bancos", "Bancos ......................................"),
            s("TAB021", "Tabelas Gerais", "Estabel", "Estabelecimentos ......................"),
            s("TAB011", "Impostos", "CxaPrev", "Caixas de Previdência ................"),
            s("TAB012", "Impostos", "Sindicatos", "Sindicatos ................................"),
            s("TAB013", "Impostos", "IRS", "IRS ..........................................."),
            s("TAB007", "Quadros Pessoal", "SitEmpr", "Situação na Empresa ..................."),
            s("TAB004", "Quadros Pessoal", "Profiss", "Profissões ................................"),
            s("TAB008", "Quadros Pessoal", "CatProf", "Categorias Profissionais ............"),
            s("TAB009", "Quadros Pessoal", "HabLit", "Habilitações Literárias ..............."),
            s("TAB010", "Quadros Pessoal", "SitProf", "Situação na Profissão ................."),
            s("TAB022", "Quadros Pessoal", "Nacional", "Nacionalidades ........................."),
            s("TAB003", "Quadros Pessoal", "NivQualif", "Níveis de Qualificação ................"),
        };
    }();
    return list;
}

// Five entries, with a name, a short caption and the command each stands for. The commands are
// names of menu items, so findCommand and rightsKeyOf accept them: BotRecibos stands for PROC005,
// whose right is Consulta/Emissao de Recibos.
const std::vector<WindowShortcut> &windowShortcuts()
{
    static const std::vector<WindowShortcut> list = {
        {QStringLiteral("BotFuncionarios"), QStringLiteral("Func."), QStringLiteral("FUNC000")},
        {QStringLiteral("BotRecMov"), QStringLiteral("Movim"), QStringLiteral("PROC001")},
        {QStringLiteral("BotMovAuto"), QStringLiteral("Mov.Auto"), QStringLiteral("PROC007")},
        {QStringLiteral("BotProcRec"), QStringLiteral("Process"), QStringLiteral("PROC004")},
        {QStringLiteral("BotRecibos"), QStringLiteral("Recibos"), QStringLiteral("PROC005")},
    };
    return list;
}

} // namespace zz
