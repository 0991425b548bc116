#pragma once

#include <QString>

namespace zz {

class Database;

inline const QString kOperationElsewhere = QStringLiteral("Este processamento está a ser feito noutro posto");

// One workstation at a time runs a company's operation (automatic movements, the monthly
// declaration, the year opening). Taken before the operation reads anything and held until
// it is destroyed, across the operation's transactions; a second workstation is refused at
// once with kOperationElsewhere. On PostgreSQL it is a session lock of the company's schema
// and the operation's name; on SQLite a lock of a file beside the database, named by the
// operation (the database's own write lock covers one transaction only, and a run that read
// before the first one wrote would trip over its rows).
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
    int m_file = -1;
};

} // namespace zz
