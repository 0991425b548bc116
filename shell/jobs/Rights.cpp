#include "shell/jobs/Rights.h"

#include "data/Database.h"
#include "data/RightsCatalogue.h"
#include "data/Session.h"
#include "shell/core/CommandRegistry.h"
#include "shell/core/MenuDefinition.h"

namespace zz {

namespace {
RightsLookup &sessionLookup()
{
    static RightsLookup lookup;
    return lookup;
}
} // namespace

void setSessionRightsLookup(RightsLookup lookup) { sessionLookup() = std::move(lookup); }
const RightsLookup &sessionRightsLookup() { return sessionLookup(); }

RightsFlags ReadAcessosUtil(const RightsLookup &lookup, const QString &chapter, const QString &program,
                            const QStringList &flags)
{
    Session &s = session();
    s.CapituloActual = chapter;
    RightsFlags row;
    const bool found = lookup && lookup(s.AplicacaoActual, chapter, program, s.UtilActual, &row);
    RightsFlags out;
    for (const QString &f : flags)
        out.insert(f, found ? row.value(f) : QStringLiteral("N"));
    return out;
}

RightsFlags ReadAcessosUtil(const QString &chapter, const QString &program, const QStringList &flags)
{
    return ReadAcessosUtil(sessionLookup(), chapter, program, flags);
}

bool accessAllowed(const RightsLookup &lookup, const QString &chapter, const QString &program)
{
    const RightsFlags f = ReadAcessosUtil(lookup, chapter, program, {QStringLiteral("ACEDER")});
    return f.value(QStringLiteral("ACEDER")) != QLatin1String("N");
}

bool transactionsFormAllowed()
{
    return CommandRegistry::instance().has(QStringLiteral("TAB019"))
           && accessAllowed(sessionRightsLookup(), QStringLiteral("Tabelas"), QStringLiteral("Transaccoes"));
}

QHash<QString, bool> readMainWindowRights(const RightsLookup &lookup)
{
    QHash<QString, bool> allowed;
    for (const RightsReader &reader : rightsReaders()) {
        for (const ReaderStep &step : reader.steps) {
            const bool ok = accessAllowed(lookup, step.chapter, step.program);
            for (const QString &command : step.commands)
                allowed.insert(command, ok);
        }
    }
    return allowed;
}

void registerLateCatalogue(Database &company)
{
    static const char *const chapters[] = {"Banco de Horas", "Log", "Seguranca"};
    static const char *const programs[][2] = {
        {"Funcionarios", "Registo Cadastro Disciplinar"},
        {"Banco de Horas", "Registo de Horas"},
        {"Banco de Horas", "Consulta de Movimentos"},
        {"Banco de Horas", "Recibos"},
        {"Mapas Legais", "Mapa da Sobretaxa Extraordinária"},
        {"Mapas Legais", "Anexos Relatorio Unico"},
        {"Mapas Legais", "Declaracao Mensal Rendimentos"},
        {"Log", "Aprovacao Alteracoes"},
        {"Seguranca", "Transferencias Bancarias - SAP"},
        {"Relatorios", "Analise Faltas p/Funcionario"},
    };
    Transaction t(company);
    // CR_APLICACAOCAP
    for (const char *c : chapters) {
        const QString chapter = QString::fromUtf8(c);
        if (company.scalar(QStringLiteral("SELECT count(*) FROM APLICACAOCAP WHERE APLICACAO = ? AND CAPITULO = ?"),
                           {kAplicacao, chapter})
                .toInt()
            == 0)
            company.exec(QStringLiteral("INSERT INTO APLICACAOCAP (APLICACAO, CAPITULO) VALUES (?, ?)"), {kAplicacao, chapter});
    }
    // CR_APLICACAOMST
    for (const auto &p : programs) {
        const QString chapter = QString::fromUtf8(p[0]);
        const QString program = QString::fromUtf8(p[1]);
        if (company.scalar(QStringLiteral("SELECT count(*) FROM APLICACAOMST WHERE APLICACAO = ? AND CAPITULO = ? "
                                          "AND PROGRAMA = ?"),
                           {kAplicacao, chapter, program})
                .toInt()
            == 0)
            company.exec(QStringLiteral("INSERT INTO APLICACAOMST (APLICACAO, CAPITULO, PROGRAMA) VALUES (?, ?, ?)"),
                         {kAplicacao, chapter, program});
    }
    t.commit();
}

} // namespace zz
