/*
 * Reads an IRS withholding file from a Paradox table into memory, refusing it whole at the first
 * fault. The file is checked as a table first, then its columns are located, then each record is
 * converted and checked, and last the set of official tables is verified. Nothing is stored here:
 * the caller gets either a complete IrsFile or an exception.
 */
#include "tables/jobs/IrsImport.h"

#include "platform/Error.h"
#include "platform/PlatformLog.h"
#include "platform/paradox/ParadoxTable.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QStringList>

namespace zz::tables {

namespace {
constexpr int kMaxSmallint = 32767;
constexpr int kDesignationLength = 30;

// Always throws, so code after a call can rely on the tested condition being false.
[[noreturn]] void refuse(const QString &path, const QString &why)
{
    throw Error(QStringLiteral("O ficheiro %1 não foi importado: %2").arg(path, why));
}
} // namespace

IrsFile readIrsFile(const QString &path)
{
    // Only an existing regular file is checked beforehand; any other path goes straight to the
    // read below. A non-empty cause is logged as well as thrown.
    if (QFileInfo(path).isFile()) {
        const QString cause = ParadoxTable::check(path);
        if (!cause.isEmpty()) {
            const QString text = QStringLiteral("O ficheiro %1 não é uma tabela de IRS válida: %2").arg(path, cause);
            qCWarning(zzPlatform).noquote() << text;
            throw Error(text);
        }
    }
    const ParadoxTable t = ParadoxTable::read(path);
    // The order matters: the loops below reach the bounds as 2 + b and the rates as 4 + p, and
    // `names` and `col` share the same index. A column added in the middle would shift both.
    static const char *const names[] = {"CODIGO", "DESIGNACAO", "VALOR1", "VALOR2", "PERC1",
                                        "PERC2",  "PERC3",      "PERC4",  "PERC5",  "PERC6"};
    int col[10];
    for (int i = 0; i < 10; ++i) {
        col[i] = t.columnIndex(QString::fromLatin1(names[i]));
        if (col[i] < 0)
            refuse(path, QStringLiteral("falta a coluna %1").arg(QString::fromLatin1(names[i])));
    }
    // Brackets are counted per table within these rows, so capping the total also keeps every
    // bracket number within a smallint.
    if (t.rowCount() > kMaxSmallint)
        refuse(path, QStringLiteral("tem %1 registos, mais do que os %2 escalões possíveis")
                         .arg(t.rowCount())
                         .arg(kMaxSmallint));

    IrsFile file;
    file.path = path;
    QSet<int> codes;
    // Counting per code gives the right bracket number even when the records of different tables
    // are interleaved.
    QHash<int, int> brackets; // records of each table so far
    for (int r = 0; r < t.rowCount(); ++r) {
        const QVariant code = t.value(r, col[0]);
        // Messages count records from 1, while `r` starts at 0.
        if (code.isNull())
            refuse(path, QStringLiteral("o registo %1 não tem CODIGO").arg(r + 1));
        IrsFileRecord rec;
        rec.codigo = code.toInt();
        if (rec.codigo < 1 || rec.codigo > kMaxSmallint)
            refuse(path, QStringLiteral("o registo %1 tem o código %2, fora de 1 a %3")
                             .arg(r + 1)
                             .arg(rec.codigo)
                             .arg(kMaxSmallint));
        rec.designacao = t.value(r, col[1]).toString();
        // Exactly 30 characters pass; a longer designation is refused, not cut.
        if (rec.designacao.size() > kDesignationLength)
            refuse(path, QStringLiteral("o registo %1 tem uma designação com mais de %2 caracteres")
                             .arg(r + 1)
                             .arg(kDesignationLength));
        // Every number is checked before anything is loaded: a rate past 100 or a negative
        // bound would be withheld from every receipt without a word.
        const int bracket = ++brackets[rec.codigo];
        // Names the table, bracket, record and column of a bad value. It does not return, because
        // refuse throws; `number` relies on that to reach its conversion only with a numeric
        // value.
        const auto refuseValue = [&](int column, const QString &why) {
            refuse(path, QStringLiteral("tabela %1, escalão %2 (registo %3), coluna %4: %5")
                             .arg(rec.codigo)
                             .arg(bracket)
                             .arg(r + 1)
                             .arg(QString::fromLatin1(names[column]), why));
        };
        // A number column's value (an empty field is 0); a text, a date or a flag would read
        // as 0 without a word.
        const auto number = [&](int column, const char *what) {
            const QVariant v = t.value(r, col[column]);
            if (v.isNull())
                return 0.0;
            if (v.typeId() != QMetaType::Int && v.typeId() != QMetaType::Double)
                refuseValue(column,
                            QStringLiteral("%1 é \"%2\", não um número").arg(QLatin1String(what), v.toString()));
            return v.toDouble();
        };
        // Pointers into `rec`, so one loop fills both bounds in place.
        double *bounds[] = {&rec.valor1, &rec.valor2};
        for (int b = 0; b < 2; ++b) {
            *bounds[b] = number(2 + b, "o limite");
            // The check takes the bound by reference and may lower it: one above irsMaxBound()
            // comes back as that amount, and that is what the record keeps.
            if (const QString why = irsBoundProblem(*bounds[b]); !why.isEmpty())
                refuseValue(2 + b, why);
        }
        for (int p = 0; p < 6; ++p) {
            const double rate = number(4 + p, "a taxa");
            // Rates are not adjusted: 100 passes, 100.5 refuses the file.
            if (const QString why = irsRateProblem(rate); !why.isEmpty())
                refuseValue(4 + p, why);
            rec.perc[static_cast<size_t>(p)] = rate;
        }
        codes.insert(rec.codigo);
        file.records.push_back(rec);
    }
    QStringList absent;
    // Runs over codes 1 to 6 and gathers every missing one before refusing: a file with only 1, 2,
    // 3 and 5 is told "4, 6". Codes from 7 up are neither required nor refused here.
    for (int c = 1; c < kFirstUserTable; ++c) {
        if (!codes.contains(c))
            absent << QString::number(c);
    }
    if (!absent.isEmpty())
        refuse(path, QStringLiteral("faltam as tabelas oficiais %1").arg(absent.join(QStringLiteral(", "))));
    return file;
}

} // namespace zz::tables
