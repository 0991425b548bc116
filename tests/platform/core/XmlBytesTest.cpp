// The byte writer against QXmlStreamWriter with auto-formatting: the same calls give the same
// bytes, texts with every character that is escaped, re-encoded or refused included.

#include "platform/XmlBytes.h"

#include <QBuffer>
#include <QXmlStreamWriter>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Sends each call to both writers, so a test describes the document once and then compares the two
// outputs. Calls whose arguments differ between the writers, such as namespace declarations, are
// made on the members directly.
struct Both
{
    zz::XmlBytes bytes;
    QBuffer buffer;
    // Declared after the buffer because members are built in declaration order and the stream
    // takes the buffer's address.
    QXmlStreamWriter stream{&buffer};

    Both()
    {
        // The device has to be open before the stream writer puts out its first element.
        buffer.open(QIODevice::WriteOnly);
        stream.setAutoFormatting(true);
    }
    void start(const char *n)
    {
        bytes.start(n);
        stream.writeStartElement(QLatin1String(n));
    }
    void empty(const char *n)
    {
        bytes.empty(n);
        stream.writeEmptyElement(QLatin1String(n));
    }
    void attribute(const char *n, const QString &v)
    {
        bytes.attribute(n, v);
        stream.writeAttribute(QLatin1String(n), v);
    }
    void characters(const QString &v)
    {
        bytes.characters(v);
        stream.writeCharacters(v);
    }
    void end()
    {
        bytes.end();
        stream.writeEndElement();
    }
    void finish()
    {
        bytes.endDocument();
        stream.writeEndDocument();
    }
};

// Characters of one to four UTF-8 bytes stand at the start, middle and end of runs, next to a null
// string and a lone space, so a copy made in blocks is tested at its edges.
const QString kTexts[] = {
    QStringLiteral("plain"),
    QStringLiteral("Conceição & Filhos <Lda> \"quoted\" 'single'"),
    QStringLiteral("tab\there, line\nbreak, return\rhere"),
    QStringLiteral("2º Esq, ª, €, \U0001F600 and 日本"),
    QStringLiteral("ção\U0001F600ção€"),
    QString(),
    QStringLiteral(" "),
};

TEST(XmlBytes, LaysOutAndEscapesAsTheStreamWriter)
{
    for (const QString &text : kTexts) {
        Both w;
        w.start("root");
        // The byte writer takes the prefix first and an empty prefix for the default namespace;
        // the stream writer has a separate call for the default and takes the prefix last.
        w.bytes.namespaceDeclaration("", QStringLiteral("urn:a&b"));
        w.stream.writeDefaultNamespace(QStringLiteral("urn:a&b"));
        w.bytes.namespaceDeclaration("xsi", QStringLiteral("http://www.w3.org/2001/XMLSchema-instance"));
        w.stream.writeNamespace(QStringLiteral("http://www.w3.org/2001/XMLSchema-instance"), QStringLiteral("xsi"));
        w.attribute("version", text);
        // An element started and ended with nothing inside, and one declared empty, reach the same
        // layout question by two different calls.
        w.start("closedEmpty");
        w.end();
        w.empty("declaredEmpty");
        w.attribute("a", text);
        w.start("outer");
        w.start("inner");
        w.characters(text);
        w.end();
        w.empty("after");
        w.start("deep");
        w.start("deeper");
        w.characters(text);
        w.end();
        w.end();
        w.end();
        // Text before and after a child element tests mixed content, where indentation would alter
        // the text itself.
        w.start("mixed");
        w.characters(text);
        w.start("child");
        w.end();
        w.characters(text);
        w.end();
        // "left" and "open" are not ended, so finishing the document has to close both, and the
        // root as well.
        w.start("left");
        w.start("open");
        w.empty("last");
        w.finish();
        EXPECT_EQ(w.bytes.bytes(), w.buffer.data()) << qPrintable(text);
        EXPECT_FALSE(w.bytes.hasError());
    }
}

TEST(XmlBytes, RefusesWhatXmlCannotCarry)
{
    // Control characters, the two noncharacters and surrogates that are alone or in the wrong
    // order. Some follow an accented letter, so the error must also be caught after a non-ASCII
    // character.
    const QString bad[] = {QStringLiteral("a\x01z"),
                           QStringLiteral("a\vz"),
                           QStringLiteral("a\fz"),
                           QStringView(u"a\uFFFEz").toString(),
                           QStringView(u"a\uFFFFz").toString(),
                           QStringView(u"é\xD800z").toString(),
                           QStringView(u"a\xDC00\xD800").toString(),
                           QStringView(u"ç\xD800").toString()};
    for (const QString &text : bad) {
        for (bool attribute : {false, true}) {
            Both w;
            w.start("root");
            if (attribute)
                w.attribute("a", text);
            else
                w.characters(text);
            w.finish();
            // The reference writer must refuse the text too, which shows that the case is a real
            // refusal and not a stricter rule of the byte writer.
            EXPECT_TRUE(w.stream.hasError());
            EXPECT_TRUE(w.bytes.hasError()) << text.size() << attribute;
        }
    }
}

TEST(XmlBytes, CrLfLineEndsEverywhereALineEnds)
{
    for (const QString &text : kTexts) {
        zz::XmlBytes lf, crlf(zz::XmlBytes::LineEnd::CrLf);
        for (zz::XmlBytes *x : {&lf, &crlf}) {
            x->start("a");
            x->element("b", text);
            x->element("c", QString());
            x->endDocument();
        }
        // The expected bytes come from the LF document, so raw newlines inside the texts must
        // become CR LF just like those of the layout.
        EXPECT_EQ(crlf.bytes(), QByteArray(lf.bytes()).replace("\n", "\r\n"));
    }
}

} // namespace

// The narrow-text calls must match the QString ones in bytes and in the error flag. The last text
// holds a control character, so both forms have to report it.
TEST(XmlBytes, AsciiTextsWriteAsTheirUnicodeForm)
{
    const char *const texts[] = {"1234.5", "a&b <c> \"d\" 'e'", "tab\there, line\nbreak, return\rhere", "", "bad\x01"};
    for (const char *text : texts) {
        zz::XmlBytes ascii(zz::XmlBytes::LineEnd::CrLf), unicode(zz::XmlBytes::LineEnd::CrLf);
        ascii.start("root");
        unicode.start("root");
        ascii.attribute("a", std::string_view(text));
        unicode.attribute("a", QString::fromLatin1(text));
        ascii.asciiElement("n", text);
        unicode.element("n", QString::fromLatin1(text));
        ascii.endDocument();
        unicode.endDocument();
        EXPECT_EQ(ascii.bytes(), unicode.bytes()) << text;
        EXPECT_EQ(ascii.hasError(), unicode.hasError()) << text;
    }
}
