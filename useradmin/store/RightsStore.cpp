#include "useradmin/store/RightsStore.h"

#include "data/Dataset.h"

namespace zz::useradmin {

const QStringList &rightsFlags()
{
    static const QStringList flags{QStringLiteral("ACEDER"),   QStringLiteral("INSERIR"),  QStringLiteral("ALTERAR"),
                                   QStringLiteral("ELIMINAR"), QStringLiteral("IMPORTAR"), QStringLiteral("IMPRIMIR"),
                                   QStringLiteral("ARQUIVAR"), QStringLiteral("MAIL"),     QStringLiteral("SCANNER")};
    return flags;
}

QStringList defaultRights(bool supervisor)
{
    // An ordinary user may open, insert and print; a supervisor may do everything.
    static const QStringList ordinary{QStringLiteral("ACEDER"), QStringLiteral("INSERIR"), QStringLiteral("IMPRIMIR")};
    QStringList out;
    for (const QString &flag : rightsFlags())
        out << (supervisor || ordinary.contains(flag) ? QStringLiteral("S") : QStringLiteral("N"));
    return out;
}

int CreateAplicacaoDet(Database &payroll, const QString &aplicacao, int empNro, const QString &util)
{
    Transaction t(payroll);
    // Two supervisors filling the same user at once must not both insert.
    payroll.exec(payroll.dialect().lockForWrite(QStringLiteral("APLICACAODET")));
    const bool supervisor =
        payroll.scalar(QStringLiteral("SELECT SUPUTIL FROM UTILIZADORES WHERE NRO = ?"), {util}).toString().trimmed()
        == QLatin1String("S");
    QStringList flags;
    for (const QString &value : defaultRights(supervisor))
        flags << QStringLiteral("'%1'").arg(value);
    const int written = payroll.exec(
        QStringLiteral("INSERT INTO APLICACAODET (APLICACAO, CAPITULO, PROGRAMA, EMPNRO, UTIL, %1) "
                       "SELECT M.APLICACAO, M.CAPITULO, M.PROGRAMA, CAST(? AS integer), CAST(? AS varchar(15)), %2 "
                       "FROM APLICACAOMST M WHERE M.APLICACAO = ? AND NOT EXISTS (SELECT 1 FROM APLICACAODET D "
                       "WHERE D.APLICACAO = M.APLICACAO AND D.CAPITULO = M.CAPITULO AND D.PROGRAMA = M.PROGRAMA "
                       "AND D.EMPNRO = ? AND D.UTIL = ?)")
            .arg(rightsFlags().join(QStringLiteral(", ")), flags.join(QStringLiteral(", "))),
        {empNro, util, aplicacao, empNro, util});
    t.commit();
    return written;
}

void setupWorkDet(Dataset &workDet, Database &payroll)
{
    workDet.setDatabase(&payroll);
    workDet.setSql(QStringLiteral("SELECT * FROM APLICACAODET WHERE APLICACAO = :WAplicacao AND CAPITULO = :WCapitulo "
                                  "AND EMPNRO = :WEmpNro AND UTIL = :WUtil ORDER BY PROGRAMA"));
    workDet.setTable(QStringLiteral("APLICACAODET"),
                     {QStringLiteral("APLICACAO"), QStringLiteral("CAPITULO"), QStringLiteral("PROGRAMA"),
                      QStringLiteral("EMPNRO"), QStringLiteral("UTIL")});
}

} // namespace zz::useradmin
