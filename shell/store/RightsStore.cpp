/*
 * Adds missing chapter and program rows to the rights catalogue from two fixed lists. Chapters are
 * handled before the programs that refer to them, and both loops share one transaction. Each row
 * is counted before it is inserted, so a repeated call adds nothing.
 */
#include "shell/store/RightsStore.h"

#include "data/Database.h"
#include "data/RightsCatalogue.h"

namespace zz {

void registerLateCatalogue(Database &company)
{
    static const char *const chapters[] = {"Banco de Horas", "Log", "Seguranca"};
    // Each pair is chapter, then program. Some chapters used here, such as "Mapas Legais", are not
    // in the list above, so this method does not add them.
    static const char *const programs[][2] = {
        {"Funcionarios", "Registo Cadastro Disciplinar"},     {"Banco de Horas", "Registo de Horas"},
        {"Banco de Horas", "Consulta de Movimentos"},         {"Banco de Horas", "Recibos"},
        {"Mapas Legais", "Mapa da Sobretaxa Extraordinária"}, {"Mapas Legais", "Anexos Relatorio Unico"},
        {"Mapas Legais", "Declaracao Mensal Rendimentos"},    {"Log", "Aprovacao Alteracoes"},
        {"Seguranca", "Transferencias Bancarias - SAP"},      {"Relatorios", "Analise Faltas p/Funcionario"},
    };
    Transaction t(company);
    // CR_APLICACAOCAP
    for (const char *c : chapters) {
        const QString chapter = QString::fromUtf8(c);
        if (company
                .scalar(QStringLiteral("SELECT count(*) FROM APLICACAOCAP WHERE APLICACAO = ? AND CAPITULO = ?"),
                        {kAplicacao, chapter})
                .toInt()
            == 0)
            company.exec(QStringLiteral("INSERT INTO APLICACAOCAP (APLICACAO, CAPITULO) VALUES (?, ?)"),
                         {kAplicacao, chapter});
    }
    // CR_APLICACAOMST
    for (const auto &p : programs) {
        // The literals hold accented letters, as in "Extraordinária", so they must be read as
        // UTF-8 to match the stored names.
        const QString chapter = QString::fromUtf8(p[0]);
        const QString program = QString::fromUtf8(p[1]);
        if (company
                .scalar(QStringLiteral("SELECT count(*) FROM APLICACAOMST WHERE APLICACAO = ? AND CAPITULO = ? "
                                       "AND PROGRAMA = ?"),
                        {kAplicacao, chapter, program})
                .toInt()
            == 0)
            company.exec(QStringLiteral("INSERT INTO APLICACAOMST (APLICACAO, CAPITULO, PROGRAMA) VALUES (?, ?, ?)"),
                         {kAplicacao, chapter, program});
    }
    // The commit comes after both loops, so chapters and their programs are stored together.
    t.commit();
}

} // namespace zz
