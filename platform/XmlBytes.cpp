/*
 * Writes an indented XML document straight into a byte buffer, as UTF-8. A start tag is left open
 * after its name so that attributes can follow, and the next element, text or end closes it
 * through finishStart. The stack of open tags gives the indent depth and the closing names, while
 * m_wroteSomething keeps tags that follow text on the same line, so no white space is added to
 * mixed content. Characters XML cannot hold are left out and set m_error, and writing goes on.
 */
#include "platform/XmlBytes.h"

#include <QString>

#include <algorithm>

namespace zz {

namespace {

// A character copied as it is: ASCII that is neither a control character nor escaped.
bool plainAscii(char16_t c) { return c < 0x80 && c > 0x1f && c != u'<' && c != u'>' && c != u'&' && c != u'"'; }

} // namespace

XmlBytes::XmlBytes(LineEnd lineEnd, qsizetype reserve) : m_crlf(lineEnd == LineEnd::CrLf)
{
    if (reserve > 0)
        m_bytes.reserve(reserve);
}

// Between calls m_bytes is longer than the document: its size is the room available, and m_size is
// the true length. Capacity at least doubles, so many small writes cost few copies: with 100 bytes
// used, 50 wanted and a capacity of 120, it asks for 240.
void XmlBytes::makeRoom(qsizetype n)
{
    // Cut to the bytes in use first, so that growing copies just those and not the unused tail.
    m_bytes.resize(m_size);
    const qsizetype need = m_size + n;
    if (need > m_bytes.capacity())
        m_bytes.reserve(std::max(need, 2 * m_bytes.capacity()));
    m_bytes.resize(m_bytes.capacity()); // within the capacity: nothing copied or cleared
    // Growing may have moved the bytes, so a pointer taken from m_data before this call is no
    // longer valid.
    m_data = m_bytes.data();
    m_room = m_bytes.size();
}

void XmlBytes::newline()
{
    if (m_crlf)
        put("\r\n", 2);
    else
        put('\n');
}

void XmlBytes::indent(size_t level)
{
    // The line end and the indent in one copy, for the depths files have.
    static constexpr char kLf[] = "\n                                                                ";
    // Needs as many spaces as kLf: kDeepest is worked out from kLf alone and is used for both.
    static constexpr char kCrLf[] = "\r\n                                                                ";
    constexpr size_t kDeepest = (sizeof(kLf) - 2) / 4;
    // One copy takes the line end and four spaces a level: level 2 with CRLF is 2 + 8 = 10 bytes.
    // Levels beyond the constant's length are added by the loop below.
    const size_t direct = std::min(level, kDeepest);
    if (m_crlf)
        put(kCrLf, static_cast<qsizetype>(2 + 4 * direct));
    else
        put(kLf, static_cast<qsizetype>(1 + 4 * direct));
    for (size_t i = direct; i < level; ++i)
        put("    ", 4);
}

// Closes a start tag still open; answers whether text was written since the last tag.
bool XmlBytes::finishStart(bool contents)
{
    const bool hadSomething = m_wroteSomething;
    // The old value is answered and the new one stored in a single call, so each caller learns
    // what came before it while recording what it is about to write.
    m_wroteSomething = contents;
    if (!m_inStart)
        return hadSomething;
    if (m_inEmpty) {
        put("/>", 2);
        // An empty element's name was pushed by open() like any other. It leaves the stack here,
        // when the next thing is written, and not at once, so that it can still take attributes.
        m_tags.pop_back();
        m_lastWasStart = false;
    } else {
        put('>');
    }
    m_inStart = m_inEmpty = false;
    return hadSomething;
}

void XmlBytes::open(std::string_view n)
{
    // finishStart has to run before the stack is measured, since it may remove a pending empty
    // element; the new tag would otherwise be indented one level too deep.
    if (!finishStart(false))
        indent(m_tags.size());
    put('<');
    name(n);
    m_tags.push_back(n);
    m_inStart = m_lastWasStart = true;
}

void XmlBytes::start(std::string_view n) { open(n); }

void XmlBytes::empty(std::string_view n)
{
    open(n);
    m_inEmpty = true;
}

void XmlBytes::attribute(std::string_view n, QStringView value)
{
    // Once the start tag has been closed there is nowhere to put an attribute, so the call is
    // ignored.
    if (!m_inStart)
        return;
    put(' ');
    name(n);
    put("=\"", 2);
    escaped(value, true);
    put('"');
}

void XmlBytes::attribute(std::string_view n, std::string_view asciiValue)
{
    if (!m_inStart)
        return;
    put(' ');
    name(n);
    put("=\"", 2);
    escapedAscii(asciiValue, true);
    put('"');
}

void XmlBytes::namespaceDeclaration(std::string_view prefix, QStringView uri)
{
    if (!m_inStart)
        return;
    put(" xmlns", 6);
    // An empty prefix declares the default namespace, written as xmlns="..." with no colon.
    if (!prefix.empty()) {
        put(':');
        name(prefix);
    }
    put("=\"", 2);
    const QByteArray u = uri.toUtf8();
    put(u.constData(), u.size());
    put('"');
}

void XmlBytes::characters(QStringView text)
{
    // Done even for an empty text: the start tag is closed with '>', so the element ends as
    // <a></a> and not as <a/>.
    finishStart(true);
    escaped(text, false);
}

void XmlBytes::asciiCharacters(std::string_view text)
{
    finishStart(true);
    escapedAscii(text, false);
}

void XmlBytes::end()
{
    if (m_tags.empty())
        return;
    // Nothing written inside: closed as an empty element.
    if (m_inStart && !m_inEmpty) {
        // The start tag is still open, so "/>" finishes it and no closing name is needed.
        put("/>", 2);
        m_lastWasStart = m_inStart = false;
        m_tags.pop_back();
        return;
    }
    if (!finishStart(false) && !m_lastWasStart)
        indent(m_tags.size() - 1);
    if (m_tags.empty())
        return;
    m_lastWasStart = false;
    put("</", 2);
    name(m_tags.back());
    m_tags.pop_back();
    put('>');
}

void XmlBytes::endDocument()
{
    while (!m_tags.empty())
        end();
    newline();
}

// Alternates between three cases until the text ends: runs of plain ASCII, runs from U+0080 up,
// and single characters that need escaping or are refused. `attribute` changes how tabs and line
// ends are written.
void XmlBytes::escaped(QStringView s, bool attribute)
{
    const char16_t *p = s.utf16();
    const char16_t *const stop = p + s.size();
    while (p < stop) {
        // A run of plain ASCII copied as it is.
        const char16_t *run = p;
        while (p < stop && plainAscii(*p))
            ++p;
        if (p > run) {
            const qsizetype n = p - run;
            // Room is checked once for the run, so the loop below can write without testing each
            // character.
            if (n > m_room - m_size)
                makeRoom(n);
            char *to = m_data + m_size;
            for (const char16_t *c = run; c < p; ++c)
                *to++ = static_cast<char>(*c);
            m_size += n;
        }
        if (p == stop)
            break;
        const char16_t c = *p;
        if (c >= 0x80) {
            // Other characters in runs through the UTF-8 encoder; U+FFFE and U+FFFF are not XML.
            run = p;
            while (p < stop && *p >= 0x80) {
                if (*p >= 0xfffe) {
                    m_error = true;
                    break;
                }
                ++p;
            }
            // The run may be empty, when its first character was already U+FFFE or U+FFFF. That
            // character is then stepped over, without which the outer loop would never advance.
            utf8(run, p);
            if (p < stop && *p >= 0xfffe)
                ++p;
            continue;
        }
        ++p;
        if (!escapeOne(c, attribute))
            m_error = true;
    }
}

void XmlBytes::escapedAscii(std::string_view s, bool attribute)
{
    std::size_t at = 0;
    while (at < s.size()) {
        std::size_t run = at;
        while (run < s.size() && plainAscii(static_cast<unsigned char>(s[run])))
            ++run;
        put(s.data() + at, static_cast<qsizetype>(run - at));
        if (run == s.size())
            break;
        const auto c = static_cast<unsigned char>(s[run]);
        // Not ASCII after all: the byte as the Latin-1 letter it would be.
        if (c >= 0x80) {
            // Two UTF-8 bytes: 0xE9 gives 0xC3 and 0xA9.
            put(static_cast<char>(0xc0 | (c >> 6)));
            put(static_cast<char>(0x80 | (c & 0x3f)));
        } else if (!escapeOne(c, attribute))
            m_error = true;
        at = run + 1;
    }
}

bool XmlBytes::escapeOne(char16_t c, bool attribute)
{
    switch (c) {
    case u'<':
        put("&lt;", 4);
        return true;
    case u'>':
        put("&gt;", 4);
        return true;
    case u'&':
        put("&amp;", 5);
        return true;
    case u'"':
        put("&quot;", 6);
        return true;
    case u'\t':
        // An XML reader turns a raw tab or line end inside an attribute into a space, so there
        // they are written as character references. In text they stay as they are.
        if (attribute)
            put("&#9;", 4);
        else
            put('\t');
        return true;
    case u'\n':
        if (attribute)
            put("&#10;", 5);
        else
            newline();
        // newline() above writes the document's own line end, so a single line feed in the text
        // becomes CR LF in a CRLF document.
        return true;
    case u'\r':
        if (attribute)
            put("&#13;", 5);
        else
            put('\r');
        return true;
    default:
        // The remaining control characters: nothing is written, and the callers set m_error.
        return false;
    }
}

// Characters from U+0080 as UTF-8. A surrogate without its other half stands for no
// character: left out, and the document marked in error, as the stream writer does.
void XmlBytes::utf8(const char16_t *from, const char16_t *to)
{
    // Three bytes a unit is the most any branch needs, so this one check covers the whole loop.
    // U+20AC, for instance, takes E2 82 AC.
    const qsizetype most = 3 * (to - from);
    if (most > m_room - m_size)
        makeRoom(most);
    char *out = m_data + m_size;
    for (const char16_t *c = from; c < to; ++c) {
        const char32_t u = *c;
        if (u < 0x800) {
            *out++ = static_cast<char>(0xc0 | (u >> 6));
        } else if (u < 0xd800 || u > 0xdfff) {
            *out++ = static_cast<char>(0xe0 | (u >> 12));
            *out++ = static_cast<char>(0x80 | ((u >> 6) & 0x3f));
        } else if (u < 0xdc00 && c + 1 < to && c[1] >= 0xdc00 && c[1] <= 0xdfff) {
            // A pair: four bytes for the two halves' six.
            const char32_t p = 0x10000 + ((u - 0xd800) << 10) + (c[1] - 0xdc00);
            // Steps over the second half, already used: D83D DE00 makes 0x1F600, written F0 9F 98
            // 80.
            ++c;
            *out++ = static_cast<char>(0xf0 | (p >> 18));
            *out++ = static_cast<char>(0x80 | ((p >> 12) & 0x3f));
            *out++ = static_cast<char>(0x80 | ((p >> 6) & 0x3f));
            *out++ = static_cast<char>(0x80 | (p & 0x3f));
            // All four bytes are out, so the last-byte line shared by the two shorter forms has to
            // be skipped.
            continue;
        } else {
            m_error = true;
            continue;
        }
        *out++ = static_cast<char>(0x80 | (u & 0x3f));
    }
    m_size = out - m_data;
}

} // namespace zz
