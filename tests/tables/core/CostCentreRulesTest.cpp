// The cost-centre rules on codes alone: the parent and level of a new code, the code and type checks.
#include "tables/core/CostCentreRules.h"

#include <QVariant>

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

using namespace zz::tables;

TEST(CostCentres, CalcGrauFindsTheNearestIntermediatePrefix)
{
    const std::vector<CostCentre> year{{"AB", "I", 1}, {"ABC", "I", 2}};
    const std::vector<CostCentre> posting{{"AB", "I", 1}, {"ABC", "L", 2}};
    struct Case
    {
        const char *code;
        const std::vector<CostCentre> *centres;
        const char *parent;
        QVariant level;
        const char *type;
    };
    const Case cases[] = {
        {"ABCD", &year, "ABC", 3, "L"},
        {"ABD", &year, "AB", 2, "I"},
        {"XYZ", &year, "", QVariant(), ""},
        {"ABCD", &posting, "AB", 2, "I"}, // a posting prefix is passed over
        {"XY", &year, "", 1, "I"},        // a top centre
        {"ABCDEFGHIJ", &year, "ABC", 3, "L"},
    };
    for (const Case &c : cases) {
        const Placement p = CalcGrau(QString::fromLatin1(c.code), *c.centres);
        EXPECT_EQ(p.parent, QString::fromLatin1(c.parent)) << c.code;
        EXPECT_EQ(p.level, c.level) << c.code;
        EXPECT_EQ(p.type, QString::fromLatin1(c.type)) << c.code;
    }
    // Only prefixes count: no shorter code of another branch.
    EXPECT_TRUE(CalcGrau(QStringLiteral("BAC"), year).parent.isEmpty());

    EXPECT_EQ(centreCodeProblem(QString()), kMsgCentroEspacos);
    EXPECT_EQ(centreCodeProblem(QStringLiteral("A")), kMsgCentroMenos2);
    EXPECT_TRUE(centreCodeProblem(QStringLiteral("AB")).isEmpty());

    const std::tuple<const char *, const char *, TypeCheck::Result> types[] = {
        {"AB", "L", TypeCheck::MadeIntermediate}, {"AB", "I", TypeCheck::Ok},      {"ABC", "L", TypeCheck::Ok},
        {"ABC", "X", TypeCheck::Invalid},         {"ABC", "", TypeCheck::Invalid},
    };
    for (const auto &[code, type, result] : types)
        EXPECT_EQ(checkCentreType(QString::fromLatin1(code), QString::fromLatin1(type)).result, result) << code << type;
}
