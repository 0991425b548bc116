/*
 * Reads what the PS2 transfer file is built from: its path, the paying bank and the transfer rows
 * already stored in PAGAMMAS, so the pay list must be written before readPs2Rows can return
 * anything.
 */
#include "payments/store/Ps2FileStore.h"

#include "data/BulkSql.h"
#include "data/Database.h"
#include "payments/core/PayListRules.h"
#include "platform/OfficialPaths.h"

#include <QSqlQuery>

namespace zz::payments {

QString ps2Path(Database &db, const QString &year)
{
    const QString stored =
        db.scalar(QStringLiteral("SELECT FICHBANCO FROM PARGER WHERE ANO = ? AND REGISTO = 1"), {year})
            .toString()
            .trimmed();
    // An unset path returns early and is never mapped, so the caller can test for empty.
    return stored.isEmpty() ? QString() : officialFilePath(stored, QStringLiteral("FICHBANCO"));
}

std::optional<Ps2Bank> readPs2Bank(Database &db, int banco)
{
    QSqlQuery b = db.query(QStringLiteral("SELECT NOME, NIB FROM BANCOS WHERE CODIGO = ?"), {banco});
    if (!b.next())
        return std::nullopt;
    // Only the right side of the NIB is trimmed; leading blanks stay as part of the value.
    return Ps2Bank{b.value(0).toString().trimmed(), rightTrimmed(b.value(1).toString())};
}

std::vector<Ps2Row> readPs2Rows(Database &db, const QString &year, int month, int estabel)
{
    std::vector<Ps2Row> rows;
    NativeQuery q(db,
                  QStringLiteral("SELECT M.FUNCNRO, F.CODIGO, F.BANCOCONTA, M.VALOR FROM PAGAMMAS M "
                                 "LEFT JOIN FUNC F ON F.ESTABEL = M.ESTABEL AND F.CODIGO = M.FUNCNRO "
                                 "WHERE M.ANO = ? AND M.MES = ? AND M.ESTABEL = ? AND M.TIPOPAG = 'T' "
                                 "ORDER BY M.FUNCNRO"),
                  {year, month, estabel});
    while (q.next())
        rows.push_back({q.intValue(0), !q.isNull(1), rightTrimmed(q.text(2)), q.doubleValue(3)});
    return rows;
}

} // namespace zz::payments
