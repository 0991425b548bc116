#include "platform/XmlBytes.h"

#include <QString>

namespace zz {

XmlBytes::XmlBytes(LineEnd lineEnd, qsizetype reserve) : m_crlf(lineEnd == LineEnd::CrLf)
{
    if (reserve > 0)
        m_bytes.reserve(reserve);
}

void XmlBytes::newline()
{
    if (m_crlf)
        m_bytes.append("\r\n", 2);
    else
        m_bytes.append('\n');
}

void XmlBytes::indent(size_t level)
{
    newline();
    for (size_t i = 0; i < level; ++i)
        m_bytes.append("    ", 4);
}

// Closes a start tag still open; answers whether text was written since the last tag.
bool XmlBytes::finishStart(bool contents)
{
    const bool hadSomething = m_wroteSomething;
    m_wroteSomething = contents;
    if (!m_inStart)
        return hadSomething;
    if (m_inEmpty) {
        m_bytes.append("/>", 2);
        m_tags.pop_back();
        m_lastWasStart = false;
    } else {
        m_bytes.append('>');
    }
    m_inStart = m_inEmpty = false;
    return hadSomething;
}

void XmlBytes::open(std::string_view n)
{
    if (!finishStart(false))
        indent(m_tags.size());
    m_bytes.append('<');
    name(n);
    m_tags.push_back(n);
    m_inStart = m_lastWasStart = true;
}

void XmlBytes::start(std::string_view n)
{
    open(n);
}

void XmlBytes::empty(std::string_view n)
{
    open(n);
    m_inEmpty = true;
}

void XmlBytes::attribute(std::string_view n, QStringView value)
{
    if (!m_inStart)
        return;
    m_bytes.append(' ');
    name(n);
    m_bytes.append("=\"", 2);
    escaped(value, true);
    m_bytes.append('"');
}

void XmlBytes::attribute(std::string_view n, std::string_view asciiValue)
{
    attribute(n, QString::fromLatin1(asciiValue.data(), static_cast<qsizetype>(asciiValue.size())));
}

void XmlBytes::namespaceDeclaration(std::string_view prefix, QStringView uri)
{
    if (!m_inStart)
        return;
    m_bytes.append(" xmlns", 6);
    if (!prefix.empty()) {
        m_bytes.append(':');
        name(prefix);
    }
    m_bytes.append("=\"", 2);
    m_bytes.append(uri.toUtf8());
    m_bytes.append('"');
}

void XmlBytes::characters(QStringView text)
{
    finishStart(true);
    escaped(text, false);
}

void XmlBytes::end()
{
    if (m_tags.empty())
        return;
    // Nothing written inside: closed as an empty element.
    if (m_inStart && !m_inEmpty) {
        m_bytes.append("/>", 2);
        m_lastWasStart = m_inStart = false;
        m_tags.pop_back();
        return;
    }
    if (!finishStart(false) && !m_lastWasStart)
        indent(m_tags.size() - 1);
    if (m_tags.empty())
        return;
    m_lastWasStart = false;
    m_bytes.append("</", 2);
    name(m_tags.back());
    m_tags.pop_back();
    m_bytes.append('>');
}

void XmlBytes::endDocument()
{
    while (!m_tags.empty())
        end();
    newline();
}

void XmlBytes::escaped(QStringView s, bool attribute)
{
    const char16_t *p = s.utf16();
    const char16_t *const stop = p + s.size();
    while (p < stop) {
        // A run of plain ASCII in one append.
        const char16_t *run = p;
        while (p < stop && *p < 0x80 && *p > 0x1f && *p != u'<' && *p != u'>' && *p != u'&' && *p != u'"')
            ++p;
        if (p > run) {
            const qsizetype at = m_bytes.size();
            m_bytes.resize(at + (p - run));
            char *to = m_bytes.data() + at;
            for (const char16_t *c = run; c < p; ++c)
                *to++ = static_cast<char>(*c);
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
            m_bytes.append(QStringView(run, p).toUtf8());
            if (p < stop && *p >= 0xfffe)
                ++p;
            continue;
        }
        ++p;
        switch (c) {
        case u'<': m_bytes.append("&lt;", 4); break;
        case u'>': m_bytes.append("&gt;", 4); break;
        case u'&': m_bytes.append("&amp;", 5); break;
        case u'"': m_bytes.append("&quot;", 6); break;
        case u'\t':
            if (attribute)
                m_bytes.append("&#9;", 4);
            else
                m_bytes.append('\t');
            break;
        case u'\n':
            if (attribute)
                m_bytes.append("&#10;", 5);
            else
                newline();
            break;
        case u'\r':
            if (attribute)
                m_bytes.append("&#13;", 5);
            else
                m_bytes.append('\r');
            break;
        default: m_error = true; break;
        }
    }
}

} // namespace zz
