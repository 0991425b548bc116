/*
 * Holds the fixed table of chapter and program names and derives the chapter list from it. The
 * rows are the single source: rightsChapters walks rightsCatalogue and keeps no list of its own,
 * so a row under a new chapter name shows up in both results. The order of the rows is the order
 * callers get.
 */
#include "data/RightsCatalogue.h"

namespace zz {

const std::vector<CatalogueEntry> &rightsCatalogue()
{
    // Filled on the first call and kept until the program ends, so the returned reference stays
    // valid. The language runs this initialisation once even when several threads arrive together.
    static const std::vector<CatalogueEntry> entries = [] {
        // Chapter first, then program. A program name is not unique by itself: "Consulta de
        // Movimentos" stands under both "Banco de Horas" and "Processamentos", so a look-up needs
        // the pair.
        const char *const rows[][2] = {
            {"Tabelas", "Parametros Gerais"},
            {"Tabelas", "Codigos Postais"},
            {"Tabelas", "Codigos Fiscais"},
            {"Tabelas", "Niveis de Qualificacao"},
            {"Tabelas", "Profissoes"},
            {"Tabelas", "Sectores"},
            {"Tabelas", "Departamentos"},
            {"Tabelas", "Situacao na Empresa"},
            {"Tabelas", "Categorias Profissionais"},
            {"Tabelas", "Habilitacoes Literarias"},
            {"Tabelas", "Situacao na Profissao"},
            {"Tabelas", "Caixas de Previdencia"},
            {"Tabelas", "Sindicatos"},
            {"Tabelas", "IRS"},
            {"Tabelas", "Centros de Custo"},
            {"Tabelas", "Turnos"},
            {"Tabelas", "Transaccoes"},
            {"Tabelas", "Bancos"},
            {"Tabelas", "Estabelecimentos"},
            {"Tabelas", "Nacionalidades"},
            {"Funcionarios", "Ficha dos Funcionarios"},
            {"Funcionarios", "Consulta de Movimentos Automaticos"},
            {"Funcionarios", "Listagem de Funcionarios (Completa)"},
            {"Funcionarios", "Listagem de Funcionarios P/Categoria"},
            {"Funcionarios", "Consulta de Funcionarios"},
            {"Funcionarios", "Listagem de Funcionarios P/ C.Custo"},
            {"Funcionarios", "Alteracao de Remuneracoes"},
            {"Funcionarios", "Registo Cadastro Disciplinar"},
            {"Banco de Horas", "Registo de Horas"},
            {"Banco de Horas", "Consulta de Movimentos"},
            {"Banco de Horas", "Recibos"},
            {"Processamentos", "Recolha de Movimentos"},
            {"Processamentos", "Processamento de Movimentos"},
            {"Processamentos", "Consulta de Movimentos"},
            {"Processamentos", "Processamento de Recibos"},
            {"Processamentos", "Consulta/Emissao de Recibos"},
            {"Processamentos", "Consulta e Listagem de Recibos"},
            {"Relogio de Ponto", "Parametros do Relogio"},
            {"Relogio de Ponto", "Importacao do Relogio"},
            {"Proc. Periodicos", "Fecho Mes"},
            {"Proc. Periodicos", "Fecho Ano"},
            {"Mapas Legais", "Mapa da Seguranca Social"},
            {"Mapas Legais", "Mapa do I.R.S."},
            {"Mapas Legais", "Mapa do Seguro"},
            {"Mapas Legais", "Mapa Quadro de Pessoal"},
            {"Mapas Legais", "Declaracao de Rendimentos"},
            {"Mapas Legais", "Mapa do Sindicato"},
            {"Mapas Legais", "Mapa da Sobretaxa Extraordinária"},
            {"Mapas Legais", "Anexos Relatorio Unico"},
            {"Mapas Legais", "Declaracao Mensal Rendimentos"},
            {"Relatorios", "Mapa de Abonos e Descontos"},
            {"Relatorios", "Pagamentos por Cheque"},
            {"Relatorios", "Pagamentos em Dinheiro"},
            {"Relatorios", "Transferencias Bancarias"},
            {"Relatorios", "Analise Absentismo P/C.Custo"},
            {"Relatorios", "Analise Faltas p/Funcionario"},
            {"Relatorios", "Mapa Integracao c/ Contabilidade"},
            {"Relatorios", "Folha de Ferias por Transaccao"},
            {"Relatorios", "Movimentos por Funcionario"},
            {"Seguranca", "Transferencias Bancarias - SAP"},
            {"Log", "Aprovacao Alteracoes"},
        };
        std::vector<CatalogueEntry> out;
        // The UTF-8 conversion matters for accented text such as "Extraordinária"; read as
        // Latin-1, its accented letter would become two characters.
        for (const auto &r : rows)
            out.push_back({QString::fromUtf8(r[0]), QString::fromUtf8(r[1])});
        return out;
    }();
    return entries;
}

std::vector<QString> rightsChapters()
{
    std::vector<QString> out;
    // The linear search keeps the order of first appearance, which a sorted set would lose: the
    // twenty "Tabelas" rows give one entry, then comes "Funcionarios". The comparison is exact, so
    // a chapter spelt two ways would be listed twice.
    for (const CatalogueEntry &e : rightsCatalogue())
        if (std::find(out.begin(), out.end(), e.chapter) == out.end())
            out.push_back(e.chapter);
    return out;
}

} // namespace zz
