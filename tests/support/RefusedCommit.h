#pragma once

// Makes every later commit that inserted a row into `table` fail, and only the commit: a
// deferred check, as a run killed between its writes and its commit would leave things.

#include "data/Database.h"
#include "tests/support/TestEnv.h"

namespace zz::test {

inline void refuseCommitsInserting(Database &db, const QString &table)
{
    if (usePostgres()) {
        db.exec(QStringLiteral("CREATE FUNCTION ZZ_RECUSA() RETURNS trigger LANGUAGE plpgsql AS "
                               "$$ BEGIN RAISE EXCEPTION 'recusado'; END $$"));
        db.exec(QStringLiteral("CREATE CONSTRAINT TRIGGER ZZ_RECUSA AFTER INSERT ON %1 DEFERRABLE INITIALLY "
                               "DEFERRED FOR EACH ROW EXECUTE FUNCTION ZZ_RECUSA()")
                    .arg(table));
    } else {
        db.exec(QStringLiteral("PRAGMA foreign_keys = ON"));
        db.exec(QStringLiteral("CREATE TABLE ZZ_PAI (ID integer PRIMARY KEY)"));
        db.exec(
            QStringLiteral("CREATE TABLE ZZ_FILHO (ID integer REFERENCES ZZ_PAI (ID) DEFERRABLE INITIALLY DEFERRED)"));
        db.exec(QStringLiteral("CREATE TRIGGER ZZ_RECUSA AFTER INSERT ON %1 BEGIN "
                               "INSERT INTO ZZ_FILHO VALUES (1); END")
                    .arg(table));
    }
}

} // namespace zz::test
