#pragma once

// The session of the month closing and the year opening: the chapter "Proc. Periodicos"
// with both of its programs allowed.

#include "tests/support/ChapterSession.h"

#include <QRegularExpression>

namespace zz::test {

class ClosingSession : public ChapterSession
{
public:
    ClosingSession() : ChapterSession(QStringLiteral("Proc. Periodicos"))
    {
        const QString all = QStringLiteral("S");
        for (const char *program : {"Fecho Mes", "Fecho Ano"})
            rights.insert(QString::fromUtf8(program),
                          {{QStringLiteral("ACEDER"), all}, {QStringLiteral("INSERIR"), all}});
    }

    int openMonth(const QString &year = QStringLiteral("2024"))
    {
        return db().scalar(QStringLiteral("SELECT ULTMES FROM PARGER WHERE ANO = ? AND REGISTO = 1"), {year}).toInt();
    }

    // Makes the database refuse the rows of `table` that match `condition` (written with the
    // row's own column names), on insert and on update; allow() lifts it.
    void refuse(const QString &table, const QString &condition)
    {
        if (db().dialect().isPostgres()) {
            db().exec(
                QStringLiteral("ALTER TABLE %1 ADD CONSTRAINT ZZ_TEST_REFUSE CHECK (NOT (%2))").arg(table, condition));
            return;
        }
        QString c = condition;
        for (const char *col : {"ANO", "CODIGO", "MES", "ESTABEL", "REGISTO"})
            c.replace(QRegularExpression(QStringLiteral("\\b%1\\b").arg(QString::fromLatin1(col))),
                      QStringLiteral("NEW.%1").arg(QString::fromLatin1(col)));
        for (const char *when : {"INSERT", "UPDATE"})
            db().exec(QStringLiteral("CREATE TRIGGER ZZ_TEST_REFUSE_%1 BEFORE %1 ON %2 WHEN %3 "
                                     "BEGIN SELECT RAISE(ABORT, 'recusado pelo teste'); END")
                          .arg(QString::fromLatin1(when), table, c));
    }
    void allow(const QString &table)
    {
        if (db().dialect().isPostgres()) {
            db().exec(QStringLiteral("ALTER TABLE %1 DROP CONSTRAINT ZZ_TEST_REFUSE").arg(table));
            return;
        }
        for (const char *when : {"INSERT", "UPDATE"})
            db().exec(QStringLiteral("DROP TRIGGER ZZ_TEST_REFUSE_%1").arg(QString::fromLatin1(when)));
    }
};

} // namespace zz::test
