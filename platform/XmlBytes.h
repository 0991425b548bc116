#pragma once

// An XML document written straight into UTF-8 bytes, laid out as QXmlStreamWriter lays out a
// document with auto-formatting (four-space indent, a line per element, "<a/>" for an element
// with nothing in it) and escaped as it escapes. The official files are tens of megabytes: the
// stream writer hands every tag and value apart through its device and encoder, this appends.
//
// Element and attribute names are ASCII and must outlive the writer (literals); values are
// escaped. A character XML cannot carry (a control character, U+FFFE, U+FFFF, a lone
// surrogate) is left out and marks the document in error, as the stream writer does.

#include <QByteArray>
#include <QStringView>

#include <cstring>
#include <string_view>
#include <vector>

namespace zz {

class XmlBytes
{
public:
    enum class LineEnd { Lf, CrLf };

    explicit XmlBytes(LineEnd lineEnd = LineEnd::Lf, qsizetype reserve = 0);

    // Raw bytes as they stand (a declaration of the caller's own).
    void raw(std::string_view bytes) { put(bytes.data(), static_cast<qsizetype>(bytes.size())); }

    void start(std::string_view name);
    void empty(std::string_view name);
    void attribute(std::string_view name, QStringView value);
    void attribute(std::string_view name, std::string_view asciiValue);
    // A namespace declaration on the element just started, its URI as given.
    void namespaceDeclaration(std::string_view prefix, QStringView uri);
    void characters(QStringView text);
    // Text already in ASCII (numbers, codes): escaped byte by byte, no UTF-16 on the way.
    void asciiCharacters(std::string_view text);
    void end();
    // Closes every open element and ends the last line.
    void endDocument();

    // start, characters, end; an empty text as an empty element.
    void element(std::string_view name, QStringView text)
    {
        if (text.isEmpty()) {
            empty(name);
            return;
        }
        start(name);
        characters(text);
        end();
    }

    void asciiElement(std::string_view name, std::string_view text)
    {
        if (text.empty()) {
            empty(name);
            return;
        }
        start(name);
        asciiCharacters(text);
        end();
    }

    bool hasError() const { return m_error; }
    qsizetype size() const { return m_size; }
    const QByteArray &bytes() const
    {
        fit();
        return m_bytes;
    }
    QByteArray take()
    {
        fit();
        m_room = m_size = 0;
        m_data = nullptr;
        return std::move(m_bytes);
    }
    // Forgets the bytes written so far, keeping the room (a caller writing a block at a time).
    void dropWritten()
    {
        fit(); // a copy of the bytes taken meanwhile stays as it was
        m_size = m_room = 0;
    }

private:
    // Every byte goes through here: a copy into room already made. Past the written size the
    // array holds room (scratch), cut off whenever the bytes are asked for.
    void put(const char *from, qsizetype n)
    {
        if (n > m_room - m_size)
            makeRoom(n);
        std::memcpy(m_data + m_size, from, static_cast<size_t>(n));
        m_size += n;
    }
    void put(char c)
    {
        if (m_size == m_room)
            makeRoom(1);
        m_data[m_size++] = c;
    }
    void makeRoom(qsizetype n);
    void fit() const
    {
        m_bytes.resize(m_size);
        m_room = m_size;
    }

    void open(std::string_view name);
    bool finishStart(bool contents);
    void indent(size_t level);
    void newline();
    void escaped(QStringView s, bool attribute);
    void escapedAscii(std::string_view s, bool attribute);
    // The escape of one ASCII character outside the plain run; false for one XML cannot carry.
    bool escapeOne(char16_t c, bool attribute);
    void name(std::string_view n) { put(n.data(), static_cast<qsizetype>(n.size())); }
    void utf8(const char16_t *from, const char16_t *to);

    mutable QByteArray m_bytes;
    mutable qsizetype m_room = 0; // bytes of m_bytes that may be written
    qsizetype m_size = 0;         // bytes written
    char *m_data = nullptr;
    std::vector<std::string_view> m_tags;
    bool m_crlf;
    bool m_inStart = false;
    bool m_inEmpty = false;
    bool m_lastWasStart = false;
    bool m_wroteSomething = false;
    bool m_error = false;
};

} // namespace zz
