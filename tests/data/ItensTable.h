#pragma once

#include "data/Database.h"

#include <QDateTime>

namespace zz::test {

// ITENS of the company database, rows 1 to 5: NOME "Item n", VALOR n * 10.5, DATA
// 2024-03-0n, ESTADO "S" for odd n. VALOR may not be negative, so a row can be made
// to fail at will.
inline void createItens(Database &db)
{
    db.exec(QStringLiteral("CREATE TABLE ITENS (CODIGO integer NOT NULL PRIMARY KEY, NOME varchar(30), "
                           "VALOR %1 CHECK (VALOR >= 0), DATA %2, ESTADO varchar(1))")
                .arg(db.dialect().columnType(QStringLiteral("float")),
                     db.dialect().columnType(QStringLiteral("datetime"))));
    for (int i = 1; i <= 5; ++i)
        db.exec(QStringLiteral("INSERT INTO ITENS (CODIGO, NOME, VALOR, DATA, ESTADO) VALUES (?, ?, ?, ?, ?)"),
                {i, QStringLiteral("Item %1").arg(i), i * 10.5, QDateTime(QDate(2024, 3, i), QTime(0, 0)),
                 i % 2 ? QStringLiteral("S") : QStringLiteral("N")});
}

} // namespace zz::test
