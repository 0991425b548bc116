// The single report's text cleanings and names, and the personnel table's kept texts, which
// clean stored bytes without decoding them when they can.
#include "legalmaps/core/SingleReportRules.h"
#include "platform/XmlBytes.h"

#include <gtest/gtest.h>

using namespace zz::legalmaps;

TEST(SingleReportTexts, CleaningsMonthsAndNames)
{
    struct Case
    {
        const char *in, *name, *code;
    };
    const Case cases[] = {
        {"JOÃO CONCEIÇÃO", "JOAO CONCEICAO", "JOÃO CONCEIÇÃO"},
        {"Álvaro Sá", "Alvaro Sa", "Álvaro Sá"},
        {"À-é-í-ó-õ-ç", "A-e-i-o-o-c", "À-é-í-ó-õ-ç"},
        {"Âê ú", "Âê ú", "Âê ú"}, // letters not listed stay
        {"A&B <x>", "A&B <x", "AeB x"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(cleanName(QString::fromUtf8(c.in)), QString::fromUtf8(c.name)) << c.in;
        EXPECT_EQ(cleanCode(QString::fromUtf8(c.in)), QString::fromUtf8(c.code)) << c.in;
    }
    EXPECT_EQ(monthText(QDate(1970, 5, 3)), QStringLiteral("1970-05"));
    EXPECT_EQ(monthText(QDate(2024, 12, 1)), QStringLiteral("2024-12"));
    EXPECT_EQ(singleReportName(SingleReportAnnex::Zero, QStringLiteral("2013")), QStringLiteral("RU_ANEXO_ZERO_2013"));
    EXPECT_EQ(singleReportName(SingleReportAnnex::A, QStringLiteral("2013")), QStringLiteral("RU_ANEXO_A_2013"));
}

// Whatever road a stored text takes (its bytes cleaned as they stand, or decoded and cleaned),
// the element written is the one the cleaning of the decoded text gives.
TEST(SingleReportTexts, KeptTextsWriteWhatTheCleaningsGive)
{
    const auto element = [](const auto &write) {
        zz::XmlBytes w;
        w.start("t");
        write(w);
        w.end();
        w.endDocument();
        return w.take();
    };
    const char *const stored[] = {
        "",
        "PLAIN ASCII & <more>",
        "JOÃO CONCEIÇÃO",
        "çÇõóÕÓãáàÃÁÀéÉíÍ", // every letter the name cleaning unaccents
        "Íris Ó'Neil > Õ",
        "Âê ú",            // two-byte letters the name cleaning leaves
        "Ana\xC3",         // a lead byte at the end
        "Ana\xC3\x28 Sá",  // a lead byte before an ASCII byte
        "Zoë — 日本",      // three-byte characters
        "bad \xFF byte é", // not UTF-8 at all
    };
    singlereport::Texts texts;
    for (const char *s : stored) {
        const QByteArrayView bytes(s);
        const QString decoded = QString::fromUtf8(bytes);
        const auto name = texts.name(bytes);
        const auto code = texts.code(bytes);
        const auto plain = texts.plain(bytes);
        EXPECT_EQ(element([&](zz::XmlBytes &w) { texts.write(w, name); }),
                  element([&](zz::XmlBytes &w) { w.characters(cleanName(decoded)); }))
            << s;
        EXPECT_EQ(element([&](zz::XmlBytes &w) { texts.write(w, code); }),
                  element([&](zz::XmlBytes &w) { w.characters(cleanCode(decoded)); }))
            << s;
        EXPECT_EQ(element([&](zz::XmlBytes &w) { texts.write(w, plain); }),
                  element([&](zz::XmlBytes &w) { w.characters(decoded); }))
            << s;
        EXPECT_EQ(texts.isEmpty(name), cleanName(decoded).isEmpty()) << s;
    }
}

TEST(SingleReportTexts, SexIsMaleOnlyForATrimmedM)
{
    struct Case
    {
        const char *stored;
        bool male;
    };
    for (const Case &c : {Case{"M", true}, Case{" M ", true}, Case{"M\xC2\xA0", true}, Case{"F", false},
                          Case{"m", false}, Case{"", false}, Case{"MM", false}, Case{"\xC2\xA0", false}})
        EXPECT_EQ(singlereport::isMale(QByteArrayView(c.stored)), c.male) << c.stored;
}
