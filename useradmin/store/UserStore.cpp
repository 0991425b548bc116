/*
 * Reads and deletes users directly through SQL, and prepares the datasets that the windows open
 * later. The setup functions only give a dataset its connection, its query and, for the editable
 * users list, its update statements; opening it is left to the caller. Deletion works inside one
 * transaction and uses the last-supervisor check under a table lock.
 */
#include "useradmin/store/UserStore.h"

#include "data/Dataset.h"

namespace zz::useradmin {

namespace {
const QString kSalarios = QStringLiteral("SALARIOS");
} // namespace

QString payrollVersion(Database &payroll, int empNro)
{
    // Without the table there is nothing to query, and the empty result stands for "none recorded"
    // in versionRefusal(). Otherwise the company's own row sorts as 0 before the others as 1, so
    // another company's row serves only when it has none.
    if (!payroll.dialect().tableExists(payroll, QStringLiteral("ACTUAL_VERSAO")))
        return QString();
    // The company's own row first, as the version upgrade reads it.
    return payroll
        .scalar(QStringLiteral("SELECT VERSAO FROM ACTUAL_VERSAO WHERE PROGRAMA = ? "
                               "ORDER BY CASE WHEN EMPRESA = ? THEN 0 ELSE 1 END")
                    + payroll.dialect().limit(1),
                {kSalarios, empNro})
        .toString()
        .left(6);
}

UserLoginRow readUserLogin(Database &payroll, const QString &user)
{
    UserLoginRow out;
    QSqlQuery q = payroll.query(QStringLiteral("SELECT PASSWOR, SUPUTIL FROM UTILIZADORES WHERE NRO = ?"), {user});
    if (!q.next())
        return out;
    out.found = true;
    out.passwordHash = q.value(0).toString();
    // Exactly "S" counts; a null or any other value gives an ordinary user.
    out.supervisor = q.value(1).toString() == QLatin1String("S");
    return out;
}

void setupUsersDataset(Dataset &users, Database &payroll)
{
    users.setDatabase(&payroll);
    // NOVAPASS is not a stored column: it is NULL in each row read, so a value in it means that a
    // password was typed.
    users.setSql(
        QStringLiteral("SELECT U.*, CAST(NULL AS varchar(128)) AS NOVAPASS FROM UTILIZADORES U ORDER BY U.NRO"));
    users.setFieldType(kNewPasswordField, FieldType::String);
    QStringList sets, cols, params;
    for (const QString &c : userColumns()) {
        cols << c;
        if (c == QLatin1String("PASSWOR")) {
            // A null NOVAPASS keeps the hash stored at the time of the update, not the one this
            // dataset read earlier.
            sets << QStringLiteral("PASSWOR = COALESCE(:NOVAPASS, PASSWOR)");
            // An insert has no earlier hash to keep, so it takes NOVAPASS as it is.
            params << QStringLiteral(":NOVAPASS");
        } else {
            sets << QStringLiteral("%1 = :%1").arg(c);
            params << QLatin1Char(':') + c;
        }
    }
    // The old code finds the row even when NRO itself was edited.
    users.setUpdateSql(
        UpdateKind::Modify,
        QStringLiteral("UPDATE UTILIZADORES SET %1 WHERE NRO = :OLD_NRO").arg(sets.join(QStringLiteral(", "))));
    users.setUpdateSql(UpdateKind::Insert,
                       QStringLiteral("INSERT INTO UTILIZADORES (%1) VALUES (%2)")
                           .arg(cols.join(QStringLiteral(", ")), params.join(QStringLiteral(", "))));
    users.setUpdateSql(UpdateKind::Delete, QStringLiteral("DELETE FROM UTILIZADORES WHERE NRO = :OLD_NRO"));
}

void setupUsersByNameDataset(Dataset &users, Database &payroll)
{
    users.setDatabase(&payroll);
    // Users without a name sort as if it were empty, whatever the database's own order for nulls;
    // the code settles equal names.
    users.setSql(QStringLiteral("SELECT NRO, NOM, SUPUTIL FROM UTILIZADORES ORDER BY COALESCE(NOM, ''), NRO"));
}

void setupUserCodesDataset(Dataset &users, Database &payroll)
{
    users.setDatabase(&payroll);
    users.setSql(QStringLiteral("SELECT NRO, NOM FROM UTILIZADORES ORDER BY NRO"));
}

void setupCompaniesDataset(Dataset &companies, Database &general)
{
    companies.setDatabase(&general);
    companies.setSql(QStringLiteral("SELECT * FROM EMPRESAS ORDER BY EMPNRO"));
}

bool isLastSupervisor(Database &payroll, const QString &nro)
{
    // The first sum counts the user among the supervisors, the second the others. With A as sole
    // supervisor, A gives 1 and 0: true. With A and B, A gives 1 and 1: false. With no supervisors
    // both sums are null, read as 0: false.
    QSqlQuery q = payroll.query(QStringLiteral("SELECT SUM(CASE WHEN NRO = ? THEN 1 ELSE 0 END), "
                                               "SUM(CASE WHEN NRO <> ? THEN 1 ELSE 0 END) "
                                               "FROM UTILIZADORES WHERE SUPUTIL = 'S'"),
                                {nro, nro});
    return q.next() && q.value(0).toInt() > 0 && q.value(1).toInt() == 0;
}

DeleteResult deleteUser(Database &payroll, const QString &nro)
{
    Transaction t(payroll, Transaction::ForWrite);
    // Two supervisors deleting each other at once must not leave none.
    payroll.exec(payroll.dialect().lockForWrite(QStringLiteral("UTILIZADORES")));
    // Checked after the lock, so the count still holds when the delete runs. Nothing has been
    // deleted yet if this returns.
    if (isLastSupervisor(payroll, nro))
        return DeleteResult::LastSupervisor;
    // The user first, the order a write of his rights takes (fillMissingRights): one that held him
    // commits before this goes on and its rows go below; one after finds him gone.
    payroll.exec(QStringLiteral("DELETE FROM UTILIZADORES WHERE NRO = ?"), {nro});
    payroll.exec(QStringLiteral("DELETE FROM APLICACAODET WHERE UTIL = ?"), {nro});
    t.commit();
    return DeleteResult::Deleted;
}

} // namespace zz::useradmin
