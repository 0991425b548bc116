/*
 * Finds the place of a new cost centre among those of the year and checks a typed code and type.
 * The functions work on their arguments alone and hand back results or message texts, which the
 * caller must show and apply.
 */
#include "tables/core/CostCentreRules.h"

#include <QHash>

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
    // The map points into `centres` and copies nothing; if a code appears twice, the later one
    // counts.
    for (const CostCentre &c : centres)
        byCode.insert(c.code, &c);
    // For "1234" it tries "123", then "12": if "123" is "L" and "12" is "I" at level 1, the parent
    // is "12", the level 2 and the type "I".
    for (qsizetype length = code.size() - 1; length >= 2; --length) {
        const CostCentre *c = byCode.value(code.left(length));
        if (!c || c->type != QLatin1String("I"))
            continue;
        p.parent = c->code;
        // A parent with a null level counts as 0, so its child gets level 1 and type "L".
        const int level = c->level.toInt() + 1;
        p.level = level;
        p.type = level == 2 ? QStringLiteral("I") : QStringLiteral("L");
        return p;
    }
    return p;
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
    // Tested first, since "L" is otherwise a valid type; the caller's type is not changed here,
    // only the result says so.
    if (type == QLatin1String("L") && code.size() <= 2) {
        c.result = TypeCheck::MadeIntermediate;
        c.message = kMsgCentroIntermedio;
    } else if (type != QLatin1String("I") && type != QLatin1String("L")) {
        c.result = TypeCheck::Invalid;
        c.message = kMsgCentroTipo;
    }
    return c;
}

} // namespace zz::tables
