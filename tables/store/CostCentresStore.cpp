#include "tables/store/CostCentresStore.h"

#include "data/Database.h"
#include "data/Dataset.h"
#include "platform/Error.h"

#include <QHash>
#include <QSet>

namespace zz::tables {

Placement CalcGrau(const QString &code, const std::vector<CostCentre> &centres)
{
    Placement p;
    if (code.size() < 2)
        return p;
    if (code.size() == 2) {
        p.level = 1;
        p.type = QStringLiteral("I");
        return p;
    }
    QHash<QString, const CostCentre *> byCode;
    for (const CostCentre &c : centres)
        byCode.insert(c.code, &c);
    for (qsizetype length = code.size() - 1; length >= 2; --length) {
        const CostCentre *c = byCode.value(code.left(length));
        if (!c || c->type != QLatin1String("I"))
            continue;
        p.parent = c->code;
        const int level = c->level.toInt() + 1;
        p.level = level;
        p.type = level == 2 ? QStringLiteral("I") : QStringLiteral("L");
        return p;
    }
    return p;
}

std::vector<CostCentre> centresOf(const Dataset &ccusto, int skipRow)
{
    std::vector<CostCentre> out;
    const int fc = ccusto.fieldIndex(QStringLiteral("CODIGO"));
    const int ft = ccusto.fieldIndex(QStringLiteral("TIPO"));
    const int fg = ccusto.fieldIndex(QStringLiteral("GRAU"));
    if (fc < 0 || ft < 0 || fg < 0)
        return out;
    out.reserve(static_cast<size_t>(ccusto.recordCount()));
    for (int r = 0; r < ccusto.recordCount(); ++r) {
        if (r == skipRow)
            continue;
        out.push_back({ccusto.value(r, fc).toString(), ccusto.value(r, ft).toString(), ccusto.value(r, fg)});
    }
    return out;
}

QString centreCodeProblem(const QString &code)
{
    if (code.isEmpty())
        return kMsgCentroEspacos;
    if (code.size() == 1)
        return kMsgCentroMenos2;
    return QString();
}

TypeCheck checkCentreType(const QString &code, const QString &type)
{
    TypeCheck c;
    if (type == QLatin1String("L") && code.size() <= 2) {
        c.result = TypeCheck::MadeIntermediate;
        c.message = kMsgCentroIntermedio;
    } else if (type != QLatin1String("I") && type != QLatin1String("L")) {
        c.result = TypeCheck::Invalid;
        c.message = kMsgCentroTipo;
    }
    return c;
}

ImportResult importAccountingCentres(Database &accounting, Database &payroll, const QString &year,
                                     const std::function<void(int percent)> &progress)
{
    struct Source
    {
        QVariant code, design, type, sector, depart, level, parent;
    };
    std::vector<Source> rows;
    {
        QSqlQuery q = accounting.query(QStringLiteral("SELECT CODIGO, DESIGN, TIPO, SECTOR, DEPART, GRAU, INTEGRA "
                                                      "FROM CCUSTO WHERE ANO = ? ORDER BY ANO, CODIGO"),
                                       {year});
        while (q.next())
            rows.push_back({q.value(0), q.value(1), q.value(2), q.value(3), q.value(4), q.value(5), q.value(6)});
    }
    // Every value must fit before anything is written.
    for (const Source &r : rows) {
        if (r.code.toString().trimmed().isEmpty())
            throw Error(QStringLiteral("Há um centro de custo da contabilidade sem código: nada foi importado."));
        const std::pair<const char *, QVariant> numbers[] = {
            {"Sector", r.sector}, {"Departamento", r.depart}, {"Grau", r.level}};
        for (const auto &[what, value] : numbers) {
            if (value.isNull())
                continue;
            bool ok = false;
            const qlonglong n = value.toLongLong(&ok);
            if (!ok || n < -32768 || n > 32767)
                throw Error(QStringLiteral("Centro de custo %1: %2 %3 não cabe na tabela (até 32767): nada foi importado.")
                                .arg(r.code.toString(), QString::fromUtf8(what), value.toString()));
        }
    }

    ImportResult result;
    result.read = static_cast<int>(rows.size());
    Transaction t(payroll);
    QSet<QString> present;
    {
        QSqlQuery q = payroll.query(QStringLiteral("SELECT CODIGO FROM CCUSTO WHERE ANO = ?"), {year});
        while (q.next())
            present.insert(q.value(0).toString());
    }
    QSqlQuery insert = payroll.prepare(QStringLiteral("INSERT INTO CCUSTO (ANO, CODIGO, DESIGN, TIPO, SECTOR, DEPART, GRAU, "
                                                      "INTEGRA) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
    auto small = [](const QVariant &v) { return v.isNull() ? QVariant() : QVariant(v.toInt()); };
    int done = 0;
    for (const Source &r : rows) {
        const QString code = r.code.toString();
        if (!present.contains(code)) {
            payroll.run(insert, {year, code, r.design, r.type, small(r.sector), small(r.depart), small(r.level), r.parent});
            present.insert(code);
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
