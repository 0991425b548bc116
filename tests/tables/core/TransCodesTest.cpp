// The transaction's coded fields: their checks and the words the listing prints for them.
#include "tables/core/TransCodes.h"

#include <QVariant>

#include <gtest/gtest.h>

using namespace zz::tables;

// checkTransField picks the rule by column name and returns an empty text when the value passes. A
// column without a rule, such as PERC here, accepts whatever is typed.
TEST(TransactionCodes, FieldChecks)
{
    struct Case
    {
        const char *field;
        const char *text;
        // Matters to CALCULO alone in these cases: 23 passes with type D but is refused with A or
        // with no type yet, under a message of its own, while 24 passes with both A and E.
        const char *tipo;
        QString message;
    };
    // The limits are tried from both sides: COLMAPSEGURO takes 0 to 2 and COLMAPAABONDESC goes up
    // to 5, and both refuse -1. Empty is fine for COLMAPSEGURO and NATREM but not for TIPO,
    // AGRUPATRANS, CALCULO or DETDIAS.
    const Case cases[] = {
        {"TIPO", "A", "", {}},
        {"TIPO", "E", "", {}},
        {"TIPO", "", "", kMsgTipo},
        {"TIPO", "X", "", kMsgTipo},
        {"AGRUPATRANS", "IH", "", {}},
        {"AGRUPATRANS", "", "", kMsgFamilia},
        {"AGRUPATRANS", "ZZ", "", kMsgFamilia},
        {"CALCULO", "1", "A", {}},
        {"CALCULO", "", "A", kMsgCalculo},
        {"CALCULO", "25", "A", kMsgCalculo},
        {"CALCULO", "0", "A", kMsgCalculo},
        {"CALCULO", "23", "A", kMsgCalculo23},
        {"CALCULO", "23", "", kMsgCalculo23},
        {"CALCULO", "23", "D", {}},
        {"CALCULO", "24", "A", {}},
        {"CALCULO", "24", "E", {}},
        {"COLMAPSEGURO", "", "", {}},
        {"COLMAPSEGURO", "0", "", {}},
        {"COLMAPSEGURO", "2", "", {}},
        {"COLMAPSEGURO", "3", "", kMsgColuna},
        {"COLMAPSEGURO", "-1", "", kMsgColuna},
        {"COLMAPAABONDESC", "5", "", {}},
        {"COLMAPAABONDESC", "6", "", kMsgColuna},
        {"COLMAPAABONDESC", "-1", "", kMsgColuna},
        {"NATREM", "", "", {}},
        {"NATREM", "P", "", {}},
        {"NATREM", "6", "", {}},
        {"NATREM", "Z", "", kMsgNatRem},
        {"DETDIAS", "S", "", {}},
        {"DETDIAS", "", "", kMsgSimNao},
        {"PROCNATAL", "X", "", kMsgSimNaoProc},
        {"PERC", "anything", "", {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(
            checkTransField(QString::fromLatin1(c.field), QString::fromLatin1(c.text), QString::fromLatin1(c.tipo)),
            c.message)
            << c.field << " " << c.text << " " << c.tipo;
}

TEST(TransactionCodes, ListingWordsKeepTheirOwnWording)
{
    // PR and calculation 24 print as blanks, just like the unknown code 99, so an empty listing
    // text does not prove that a code is invalid.
    EXPECT_EQ(listingText(transactionFamilies(), QStringLiteral("PR")), QString());
    EXPECT_EQ(listingText(transactionFamilies(), QStringLiteral("CP")), QStringLiteral("Complemento"));
    EXPECT_EQ(listingText(transactionFamilies(), QStringLiteral("SF")), QStringLiteral("Subsídio de Férias"));
    EXPECT_EQ(listingText(calculationTypes(), 24), QString());
    EXPECT_EQ(listingText(calculationTypes(), 13), QStringLiteral("Percentagem / (Ordenado - Faltas)"));
    EXPECT_EQ(listingText(calculationTypes(), 99), QString());
    EXPECT_EQ(listingText(transactionTypes(), QStringLiteral("E")), QStringLiteral("Estatística"));
    EXPECT_EQ(yesNoWords(QStringLiteral("S")), QStringLiteral("Sim"));
    // Only a capital S reads as yes; a null and a small s both print as no.
    EXPECT_EQ(yesNoWords(QVariant()), QStringLiteral("Não"));
    EXPECT_EQ(yesNoWords(QStringLiteral("s")), QStringLiteral("Não"));
}
