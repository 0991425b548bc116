/*
 * Counts one company's log rows with a parameterised query; the program name is fixed in the SQL
 * text.
 */
#include "shell/store/ChangeLogStore.h"

#include "data/Database.h"

namespace zz {

int changeLogCount(Database &general, int empNro, const QString &historico)
{
    static const QString count =
        QStringLiteral("SELECT count(*) FROM LOGGERAL WHERE EMPNRO = ? AND APLICACAO = 'Salários' AND HISTORICO = ?");
    return general.scalar(count, {empNro, historico}).toInt();
}

} // namespace zz
