// The general parameters' coded fields: receipt layout, accounting flag, clock client type.
#include "tables/core/ParGerRules.h"

#include <gtest/gtest.h>

using namespace zz::tables;

// An accepted code gives an empty text, a refused one its field's message. Layout and accounting
// flag must be filled in; the clock client type may stay empty.
TEST(GeneralParameters, CodedFieldChecks)
{
    struct Case
    {
        // A plain function pointer lets one table drive the three checks, so they must keep this
        // signature.
        QString (*check)(const QString &);
        const char *text;
        QString message;
    };
    const Case cases[] = {
        {checkModRecibo, "1", {}},
        {checkModRecibo, "3", {}},
        {checkModRecibo, "", kMsgModRecibo},
        {checkModRecibo, "4", kMsgModRecibo},
        {checkContab, "S", {}},
        {checkContab, "N", {}},
        {checkContab, "", kMsgContab},
        {checkContab, "X", kMsgContab},
        {checkRelCliente, "", {}},
        {checkRelCliente, "0", {}},
        {checkRelCliente, "1", {}},
        {checkRelCliente, "2", kMsgRelCliente},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.check(QString::fromLatin1(c.text)), c.message) << c.text;
}
