#pragma once

#include <QString>

namespace zz {

class Database;

inline const QString kOperationElsewhere = QStringLiteral("Este processamento está a ser feito noutro posto");

// One workstation at a time runs a company's operation (automatic movements, the monthly
// declaration). Taken before the operation reads anything and held until it is destroyed,
// across the operation's transactions. On PostgreSQL it is a session lock of the company's
// schema and the operation's name, and a second workstation is refused at once with
// kOperationElsewhere; on SQLite the database's own write lock already runs one writer
// at a time, so it takes nothing.
class OperationLock
{
public:
    OperationLock(Database &db, const QString &operation);
    ~OperationLock();
    OperationLock(const OperationLock &) = delete;
    OperationLock &operator=(const OperationLock &) = delete;

private:
    Database &m_db;
    QString m_operation;
    bool m_held = false;
};

} // namespace zz
