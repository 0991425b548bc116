#include "tables/store/SectorImportStore.h"

#include "data/Database.h"
#include "platform/Error.h"

#include <QSet>

#include <vector>

namespace zz::tables {

ImportResult importAccountingCodes(Database &accounting, Database &payroll, AccountingImport which, const QString &year,
                                   const std::function<void(int percent)> &progress)
{
    if (which == AccountingImport::None)
        throw Error(QStringLiteral("Esta tabela não se importa da contabilidade."));
    const bool sectors = which == AccountingImport::Sectores;
    // Table and column names are fixed here; only the year comes from outside, bound.
    const QString table = sectors ? QStringLiteral("SECTORES") : QStringLiteral("DEPART");
    const QString code = sectors ? QStringLiteral("SECTOR") : QStringLiteral("DEPART");

    struct Source
    {
        QVariant code;
        QString design;
    };
    std::vector<Source> rows;
    {
        QSqlQuery q = accounting.query(
            QStringLiteral("SELECT %1, DESIGN FROM %2 WHERE ANO = ? ORDER BY ANO, %1").arg(code, table), {year});
        while (q.next())
            rows.push_back({q.value(0), q.value(1).toString()});
    }
    for (const Source &r : rows) {
        bool ok = false;
        const qlonglong n = r.code.toLongLong(&ok);
        if (r.code.isNull() || !ok || n < -32768 || n > 32767)
            throw Error(QStringLiteral("O código %1 da contabilidade não cabe no código da tabela (até 32767): "
                                       "nada foi importado.")
                            .arg(r.code.isNull() ? QStringLiteral("(vazio)") : r.code.toString()));
    }

    ImportResult result;
    result.read = static_cast<int>(rows.size());
    Transaction t(payroll);
    QSet<qlonglong> present;
    {
        QSqlQuery q = payroll.query(QStringLiteral("SELECT CODIGO FROM %1").arg(table));
        while (q.next())
            present.insert(q.value(0).toLongLong());
    }
    QSqlQuery insert = payroll.prepare(QStringLiteral("INSERT INTO %1 (CODIGO, DESIGNACAO) VALUES (?, ?)").arg(table));
    int done = 0;
    for (const Source &r : rows) {
        const qlonglong n = r.code.toLongLong();
        if (!present.contains(n)) {
            payroll.run(insert, {n, r.design.left(25)});
            present.insert(n);
            ++result.added;
        }
        ++done;
        if (progress)
            progress(static_cast<int>(static_cast<qint64>(done) * 100 / result.read));
    }
    t.commit();
    return result;
}

} // namespace zz::tables
