#include "reports/WorkRows.h"

#include "data/Database.h"
#include "data/Schema.h"
#include "data/SqlDialect.h"
#include "platform/Error.h"

#include <optional>

namespace zz::reports {

void ensureUserTables(Database &db, std::initializer_list<QString> tables)
{
    const SqlDialect &d = db.dialect();
    std::optional<Transaction> own;
    for (const QString &t : tables) {
        if (d.columnExists(db, t, QStringLiteral("UTIL")))
            continue;
        const TableDef *def = findFullTable(t, DbKind::Company);
        if (!def)
            throw Error(QStringLiteral("Tabela %1 sem definição").arg(t));
        if (!own && !db.inTransaction())
            own.emplace(db);
        if (d.tableExists(db, t))
            db.exec(QStringLiteral("DROP TABLE %1").arg(Database::checkedIdentifier(t)));
        createTable(db, *def);
    }
    if (own)
        own->commit();
}

} // namespace zz::reports
