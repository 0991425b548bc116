#pragma once

// A colleague's write put between two reads of a run: on a second connection to the same
// company, once, just before the first read whose statement holds `marker`.

#include "data/Database.h"
#include "data/ReadSnapshot.h"
#include "tests/support/TestEnv.h"

#include <functional>
#include <memory>

namespace zz::test {

class ColleagueWrite
{
public:
    ColleagueWrite(const Installation &inst, const QString &marker, std::function<void(Database &)> write)
        : m_other(inst.company())
    {
        setBeforeRead([this, marker, write = std::move(write)](const QString &statement) {
            if (m_done || !statement.contains(marker))
                return;
            m_done = true;
            Transaction t(*m_other);
            write(*m_other);
            t.commit();
        });
    }
    ~ColleagueWrite() { setBeforeRead({}); }
    ColleagueWrite(const ColleagueWrite &) = delete;
    ColleagueWrite &operator=(const ColleagueWrite &) = delete;

    bool done() const { return m_done; }

private:
    std::unique_ptr<Database> m_other;
    bool m_done = false;
};

// A colleague processes a receipt again: the same receipt and lines under a new number.
inline void renumberReceipt(Database &db, int from, int to)
{
    db.exec(QStringLiteral("UPDATE RECIBOMAS SET RECNRO = ? WHERE RECNRO = ?"), {to, from});
    db.exec(QStringLiteral("UPDATE RECIBODET SET RECNRO = ? WHERE RECNRO = ?"), {to, from});
}

// A colleague deletes an employee as the employee register does: his fixed items, his subsidy
// plan and his record.
inline void deleteEmployee(Database &db, int estabel, int codigo)
{
    for (const char *table : {"FUNCFIXAS", "FUNCSUBSID", "FUNC"})
        db.exec(QStringLiteral("DELETE FROM %1 WHERE ESTABEL = ? AND CODIGO = ?").arg(QString::fromLatin1(table)),
                {estabel, codigo});
}

} // namespace zz::test
