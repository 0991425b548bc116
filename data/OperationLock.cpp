#include "data/OperationLock.h"

#include "data/Database.h"
#include "platform/Error.h"

namespace zz {

OperationLock::OperationLock(Database &db, const QString &operation) : m_db(db), m_operation(operation)
{
    if (!db.dialect().isPostgres())
        return;
    const bool got =
        db.scalar(QStringLiteral("SELECT pg_try_advisory_lock(hashtext(current_schema() || ':' || ?))"), {operation})
            .toBool();
    if (!got)
        throw Error(kOperationElsewhere);
    m_held = true;
}

OperationLock::~OperationLock()
{
    if (!m_held)
        return;
    try {
        m_db.scalar(QStringLiteral("SELECT pg_advisory_unlock(hashtext(current_schema() || ':' || ?))"), {m_operation});
    } catch (...) {
        // The lock goes with the connection in any case.
    }
}

} // namespace zz
