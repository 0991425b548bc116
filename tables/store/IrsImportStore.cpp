#include "tables/store/IrsImportStore.h"

#include "data/Database.h"

#include <map>

namespace zz::tables {

IrsLoadResult loadIrsFile(Database &standard, const IrsFile &file)
{
    // One designation per table: its last record's.
    std::map<int, QString> tables;
    for (const IrsFileRecord &r : file.records)
        tables[r.codigo] = r.designacao;

    IrsLoadResult result;
    Transaction tx(standard);
    standard.exec(QStringLiteral("DELETE FROM IRSMAS WHERE CODIGO < ?"), {kFirstUserTable});
    standard.exec(QStringLiteral("DELETE FROM IRSDET WHERE CODIGO < ?"), {kFirstUserTable});
    // A user table in the file replaces the stored one whole: its header first, the order a
    // write of its brackets takes (writeDetailValues holds it), so a window's save commits before
    // and its rows go here, or finds the table gone.
    for (const auto &[code, name] : tables) {
        if (code < kFirstUserTable)
            continue;
        standard.exec(QStringLiteral("DELETE FROM IRSMAS WHERE CODIGO = ?"), {code});
        standard.exec(QStringLiteral("DELETE FROM IRSDET WHERE CODIGO = ?"), {code});
    }
    QSqlQuery mas = standard.prepare(QStringLiteral("INSERT INTO IRSMAS (CODIGO, DESIGNACAO) VALUES (?, ?)"));
    for (const auto &[code, name] : tables) {
        standard.run(mas, {code, name});
        ++result.tables;
    }
    QSqlQuery det = standard.prepare(
        QStringLiteral("INSERT INTO IRSDET (CODIGO, DETAIL, VALOR1, VALOR2, PERC0, PERC1, PERC2, PERC3, PERC4, PERC5) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    int counter = 0;
    std::map<int, int> userCounter;
    for (const IrsFileRecord &r : file.records) {
        ++counter;
        const int detail = r.codigo < kFirstUserTable ? counter : ++userCounter[r.codigo];
        QVariantList values{r.codigo, detail, r.valor1, r.valor2};
        for (double p : r.perc)
            values << p;
        standard.run(det, values);
        ++result.brackets;
    }
    tx.commit();
    return result;
}

} // namespace zz::tables
