/*
 * Splits XML read piecemeal from a ByteSource into opening, closing, empty and text tokens,
 * without ever holding the whole document. next() works on a buffer and a position in it: more()
 * drops the bytes already passed and reads further ones, so a token's views hold until the next
 * call. Comments, processing instructions and permitted declarations are passed over without a
 * token. The strict mode also checks names, nesting, attributes and references and keeps line and
 * column for errors, which are thrown as Malformed or LimitExceeded. Attribute values and text
 * come out undecoded; attributes() finds the values and appendDecoded() resolves their references.
 */
#include "sheet/XmlScanner.h"

#include <array>
#include <cstring>

namespace sheet::xml {

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Bytes from 0x80 up are parts of multi-byte UTF-8 characters and are let through undecoded, so a
// name in any script passes, and the check is exact for ASCII alone.
bool isNameStart(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' || c >= 0x80;
}
bool isNameChar(unsigned char c) { return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }

// Stands for an element's name on the stack m_open: the name itself is a view into the buffer and
// would not outlive the next read, and a number spares a string for each open element.
uint64_t digest(std::string_view name)
{
    uint64_t h = 1469598103934665603ull;
    for (const char c : name)
        h = (h ^ uint8_t(c)) * 1099511628211ull;
    return h ^ name.size();
}

int hexDigit(char c)
{
    return c >= '0' && c <= '9'   ? c - '0'
           : c >= 'a' && c <= 'f' ? c - 'a' + 10
           : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                  : -1;
}

} // namespace

Scanner::Scanner(ByteSource& source, Options options) : m_source(source), m_options(options) {}

// Cutting off the passed bytes moves the rest to the front and sets m_pos to 0, so each pointer,
// view or index into the buffer is stale afterwards. Callers take their views anew or keep offsets
// from m_pos. False means that the input has ended.
bool Scanner::more()
{
    if (m_pos > 0) {
        m_buf.erase(0, m_pos);
        m_pos = 0;
    }
    return m_source.read(m_buf, 1 << 16);
}

// At least n bytes after the position, as far as the input goes.
bool Scanner::ensure(size_t n)
{
    while (m_buf.size() - m_pos < n)
        if (!more())
            return false;
    return true;
}

// Every advance goes through here, or line and column would drift. The caller guarantees that n
// bytes are in the buffer. Views stay good, since only the position moves.
void Scanner::consume(size_t n)
{
    if (m_options.strict) {
        const char* p = m_buf.data() + m_pos;
        for (size_t i = 0; i < n; ++i) {
            if (p[i] == '\n') {
                // Columns count characters, not bytes: UTF-8 continuation bytes, 10xxxxxx in
                // binary, add nothing, so a two-byte é moves the column by one.
                ++m_line;
                m_column = 1;
            } else if ((uint8_t(p[i]) & 0xC0) != 0x80) {
                ++m_column;
            }
        }
    }
    m_pos += n;
}

// The first field tells input that ended too early from input that is wrong where it stands.
void Scanner::malformed(bool truncated) const { throw Malformed{truncated, m_line, m_column}; }

// Skips past the end marker, the first skipFirst bytes being the opening marker.
void Scanner::skipUntil(std::string_view end, size_t skipFirst)
{
    // The opening marker is passed before the search, or the dashes of <!--> would count as the
    // start of the comment's own end.
    consume(std::min(skipFirst, m_buf.size() - m_pos));
    for (;;) {
        const std::string_view rest = std::string_view(m_buf).substr(m_pos);
        const size_t at = rest.find(end);
        if (at != std::string_view::npos) {
            consume(at + end.size());
            return;
        }
        // Everything but a marker's possible beginning is passed.
        if (rest.size() >= end.size())
            consume(rest.size() - (end.size() - 1));
        // With "-->" as the marker and "ab--" in the buffer, "ab" has been passed and "--" kept,
        // so a '>' that comes with the next read still completes it. The buffer stays small
        // however long the comment is.
        if (!more())
            malformed(true);
    }
}

// <!DOCTYPE …> and other declarations, an internal subset in brackets included.
void Scanner::skipDeclaration()
{
    // A declaration belongs before the root element: strict mode refuses it inside the root as
    // well as after it.
    if (m_options.strict && (m_rootSeen || m_depth > 0))
        malformed(false);
    if (!m_options.declarations)
        throw Malformed{false, m_line, m_column, true};
    consume(2);
    // A '>' ends the declaration only outside quotes and brackets, because the declarations of an
    // internal subset have their own. This state lives in local variables and each byte is
    // consumed at once, so a read in the middle disturbs nothing.
    int brackets = 0;
    char quote = 0;
    for (;;) {
        while (m_pos < m_buf.size()) {
            const char c = m_buf[m_pos];
            consume(1);
            if (quote) {
                if (c == quote)
                    quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '[') {
                ++brackets;
            } else if (c == ']') {
                // Held at zero, since a stray ']' would otherwise make the count negative and the
                // closing '>' would never be recognised.
                brackets = std::max(0, brackets - 1);
            } else if (c == '>' && brackets == 0) {
                return;
            }
        }
        if (!more())
            malformed(true);
    }
}

// The place of the '>' that closes the tag at the position; quoted values may hold '>'.
size_t Scanner::tagEnd()
{
    // Only four bytes matter inside a tag; a table tells them apart in one look.
    static const auto special = [] {
        std::array<uint8_t, 256> t{};
        t[uint8_t('>')] = 1;
        t[uint8_t('"')] = 2;
        t[uint8_t('\'')] = 2;
        t[uint8_t('<')] = 3;
        return t;
    }();
    // Starts behind the tag's own '<', which would otherwise be taken for a misplaced one.
    size_t i = m_pos + 1;
    char quote = 0;
    for (;;) {
        const char* data = m_buf.data();
        const size_t size = m_buf.size();
        while (i < size) {
            if (quote) {
                // Inside quotes only the same quote character matters, so memchr jumps to it. A
                // '<' is not allowed in a value; looking for it even when the quote is not closed
                // yet reports a forgotten quote soon, instead of reading on to the end of the
                // input.
                const void* close = std::memchr(data + i, quote, size - i);
                if (!close) {
                    if (std::memchr(data + i, '<', size - i))
                        malformed(false);
                    i = size;
                    break;
                }
                const size_t at = size_t(static_cast<const char*>(close) - data);
                if (std::memchr(data + i, '<', at - i))
                    malformed(false);
                i = at + 1;
                quote = 0;
                continue;
            }
            uint8_t kind = 0;
            while (i < size && (kind = special[uint8_t(data[i])]) == 0)
                ++i;
            if (i >= size)
                break;
            if (kind == 1)
                return i;
            if (kind == 3)
                malformed(false);
            quote = data[i++];
        }
        // Tested before more input is read, so a tag that never closes cannot make the buffer grow
        // without bound.
        if (i - m_pos > m_options.maxTag)
            throw LimitExceeded{Limit::TagBytes};
        // more() moves the tag to the front of the buffer, so the place is kept relative to it:
        // with m_pos 100 and i 150 the search goes on at 50. The quote state carries over as well.
        const size_t offset = i - m_pos;
        if (!more())
            malformed(true);
        i = m_pos + offset;
    }
}

void Scanner::checkAttributes(std::string_view attrs) const
{
    // Each attribute has one '=' outside the quotes; a tag shorter than the bound cannot
    // hold more of them.
    if (!m_options.strict && attrs.size() <= size_t(m_options.maxAttributes))
        return;
    int count = 0;
    char quote = 0;
    for (const char c : attrs) {
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '=' && ++count > m_options.maxAttributes) {
            throw LimitExceeded{Limit::Attributes};
        }
    }
    if (!m_options.strict)
        return;
    // name S* = S* "value", each after a blank.
    size_t i = 0;
    for (;;) {
        const size_t blanks = i;
        while (i < attrs.size() && isSpace(attrs[i]))
            ++i;
        if (i >= attrs.size())
            return;
        // No blank was passed if i has not moved, as between the two attributes of a="1"b="2". The
        // first attribute meets the rule too, because the view begins right behind the element's
        // name, with the blank.
        if (i == blanks || !isNameStart(uint8_t(attrs[i])))
            malformed(false);
        while (i < attrs.size() && isNameChar(uint8_t(attrs[i])))
            ++i;
        while (i < attrs.size() && isSpace(attrs[i]))
            ++i;
        if (i >= attrs.size() || attrs[i] != '=')
            malformed(false);
        ++i;
        while (i < attrs.size() && isSpace(attrs[i]))
            ++i;
        if (i >= attrs.size() || (attrs[i] != '"' && attrs[i] != '\''))
            malformed(false);
        const size_t close = attrs.find(attrs[i], i + 1);
        if (close == std::string_view::npos)
            malformed(false);
        // Decoded just for the verdict on its references; the token keeps the raw value.
        std::string scratch;
        if (!appendDecoded(scratch, attrs.substr(i + 1, close - i - 1), false))
            malformed(false);
        i = close + 1;
    }
}

// Builds the token from the tag whose '>' is at end, and keeps the depth and, in strict mode, the
// stack of open elements. It neither reads nor consumes, so the views it hands out stay in place.
Scanner::Token Scanner::tag(size_t end)
{
    std::string_view tag = std::string_view(m_buf).substr(m_pos + 1, end - m_pos - 1);
    Token t;
    if (tag.empty())
        malformed(false);
    if (tag[0] == '/') {
        t.kind = Kind::Close;
        tag.remove_prefix(1);
        // Blanks are allowed before the '>' of a closing tag; with them gone, </a > leaves no
        // attributes, which strict mode insists on below.
        while (!tag.empty() && isSpace(tag.back()))
            tag.remove_suffix(1);
    } else if (tag.back() == '/') {
        t.kind = Kind::Empty;
        tag.remove_suffix(1);
    } else {
        t.kind = Kind::Open;
    }
    size_t nameEnd = 0;
    while (nameEnd < tag.size() && !isSpace(tag[nameEnd]))
        ++nameEnd;
    const std::string_view qualified = tag.substr(0, nameEnd);
    t.attrs = tag.substr(nameEnd);
    if (m_options.strict) {
        if (qualified.empty() || !isNameStart(uint8_t(qualified[0])))
            malformed(false);
        for (const char c : qualified)
            if (!isNameChar(uint8_t(c)))
                malformed(false);
        if (t.kind == Kind::Close && !t.attrs.empty())
            malformed(false);
    }
    if (t.kind != Kind::Close)
        checkAttributes(t.attrs);

    if (t.kind == Kind::Close) {
        if (m_options.strict) {
            // The name is compared with its prefix, so <a:b> is not closed by </c:b>, although
            // both tokens carry the name b.
            if (m_open.empty() || m_open.back() != digest(qualified))
                malformed(false);
            m_open.pop_back();
        }
        // Without strict mode a surplus closing tag is tolerated and must not take the depth below
        // zero.
        m_depth = std::max(0, m_depth - 1);
    } else {
        if (m_options.strict) {
            if (m_depth == 0 && m_rootSeen)
                malformed(false); // a second root
            // An empty element can be the root as well, so this is set before the two kinds part.
            // Only an opening tag adds to the depth, as nothing closes an empty one.
            m_rootSeen = true;
        }
        if (t.kind == Kind::Open) {
            if (++m_depth > m_options.maxDepth)
                throw LimitExceeded{Limit::Nesting};
            if (m_options.strict)
                m_open.push_back(digest(qualified));
        }
    }
    size_t colon = 0;
    while (colon < qualified.size() && qualified[colon] != ':')
        ++colon;
    // The prefix is dropped: x:row is handed out as row, whatever prefix the document chose.
    t.name = colon < qualified.size() ? qualified.substr(colon + 1) : qualified;
    return t;
}

// The next piece of a character data section; false once the section has ended without one.
bool Scanner::cdataPiece(Token& t)
{
    std::string_view rest;
    size_t at = std::string_view::npos, take = 0;
    for (;;) {
        // Taken anew in each round, because more() has moved the bytes under the earlier view.
        rest = std::string_view(m_buf).substr(m_pos);
        at = rest.find("]]>");
        // Without the end marker, the last two bytes may begin it and wait for more input.
        take = at != std::string_view::npos ? at : (rest.size() > 2 ? rest.size() - 2 : 0);
        if (take > 0 || at != std::string_view::npos)
            break;
        if (!more())
            malformed(true);
    }
    // Handed out like other text, so its own ampersands and brackets are escaped.
    m_piece.clear();
    for (const char c : rest.substr(0, take)) {
        if (c == '&')
            m_piece += "&amp;";
        else if (c == '<')
            m_piece += "&lt;";
        else
            m_piece += c;
    }
    // Given "ab]]" without more, "ab" goes out and "]]" stays; if '>' follows, the next call finds
    // the marker at once, has no text to give and returns false.
    consume(take);
    if (at != std::string_view::npos) {
        consume(3);
        m_inCdata = false;
    }
    if (m_piece.empty())
        return false;
    t = Token{};
    t.kind = Kind::Text;
    t.text = m_piece;
    return true;
}

// Loops until there is a token, since markup that yields none just starts the next round. After
// the end of the input it returns a default token; strict mode first demands that a root was seen
// and that all elements are closed.
Scanner::Token Scanner::next()
{
    for (;;) {
        if (m_inCdata) {
            Token t;
            if (cdataPiece(t))
                return t;
            continue;
        }
        if (m_pos >= m_buf.size() && !more()) {
            if (m_options.strict && (!m_rootSeen || m_depth > 0))
                malformed(true);
            return {};
        }
        if (m_buf[m_pos] != '<') {
            const char* start = m_buf.data() + m_pos;
            const void* lt = std::memchr(start, '<', m_buf.size() - m_pos);
            // Text ends at the next '<' or at the end of the bytes read so far, so one stretch of
            // text may arrive as several tokens in a row.
            const size_t n = lt ? size_t(static_cast<const char*>(lt) - start) : m_buf.size() - m_pos;
            std::string_view text(start, n);
            if (m_options.strict && m_depth > 0 && !lt) {
                // A reference cut by the end of the input read so far waits for the rest.
                const size_t amp = text.rfind('&');
                if (amp != std::string_view::npos && text.find(';', amp) == std::string_view::npos) {
                    if (amp > 0) {
                        text = text.substr(0, amp);
                    } else {
                        if (n > 16)
                            malformed(false);
                        if (!more())
                            malformed(true);
                        continue;
                    }
                }
            }
            if (m_options.strict) {
                // Outside the root element nothing but blanks may stand between the markup.
                if (m_depth == 0) {
                    for (const char c : text)
                        if (!isSpace(c))
                            malformed(false);
                } else if (text.find('&') != std::string_view::npos) {
                    std::string scratch;
                    if (!appendDecoded(scratch, text, false))
                        malformed(false);
                }
            }
            Token t;
            t.kind = Kind::Text;
            t.text = text;
            // The length of the text and not n, which may still include the cut reference.
            consume(text.size());
            return t;
        }
        // Nine bytes are the length of <![CDATA[, the longest opening looked for. The result is
        // ignored on purpose: near the end of the input head is shorter, the comparisons fail, and
        // a short last tag such as </a> still reaches tagEnd.
        ensure(9);
        const std::string_view head = std::string_view(m_buf).substr(m_pos, 9);
        // Comments and character data begin with <! as well, so they have to be told apart before
        // the test for declarations.
        if (head.substr(0, 4) == "<!--") {
            skipUntil("-->", 4);
            continue;
        }
        if (head == "<![CDATA[") {
            if (m_options.strict && m_depth == 0)
                malformed(false);
            consume(9);
            m_inCdata = true;
            continue;
        }
        if (head.substr(0, 2) == "<?") {
            skipUntil("?>", 2);
            continue;
        }
        if (head.substr(0, 2) == "<!") {
            skipDeclaration();
            continue;
        }
        const size_t end = tagEnd();
        Token t = tag(end);
        // The views point into the buffer, which stays as it is until the next call.
        const size_t length = end + 1 - m_pos;
        consume(length);
        return t;
    }
}

// Fills values[k] with the raw value of the attribute names[k], as a view into attrs; what is not
// found stays an empty view. The first match counts, and a later attribute does not replace it.
// count may be 32 at most, one bit of found for each name. Text that does not read as an attribute
// ends the search quietly, with the values found up to there.
void attributes(std::string_view attrs, const std::string_view* names, std::string_view* values, size_t count)
{
    uint32_t found = 0; // bit k: names[k] has its value
    for (size_t k = 0; k < count; ++k)
        values[k] = {};
    // Plain loops: names and values are short, and this runs for every cell.
    const char* p = attrs.data();
    const char* const end = p + attrs.size();
    while (p < end) {
        while (p < end && isSpace(*p))
            ++p;
        const char* nameStart = p;
        const char* colon = nullptr;
        while (p < end && *p != '=' && !isSpace(*p)) {
            if (*p == ':' && !colon)
                colon = p;
            ++p;
        }
        const std::string_view attrName(nameStart, size_t(p - nameStart));
        while (p < end && isSpace(*p))
            ++p;
        if (p >= end || *p != '=')
            return;
        ++p;
        while (p < end && isSpace(*p))
            ++p;
        if (p >= end || (*p != '"' && *p != '\''))
            return;
        const char quote = *p++;
        const char* valueStart = p;
        while (p < end && *p != quote)
            ++p;
        if (p >= end)
            return;
        const std::string_view value(valueStart, size_t(p - valueStart));
        ++p;
        // The local name: a prefix is dropped, except on namespace declarations.
        std::string_view local = attrName;
        if (colon) {
            local = std::string_view(colon + 1, size_t(attrName.data() + attrName.size() - colon - 1));
            if (std::string_view(nameStart, size_t(colon - nameStart)) == "xmlns")
                local = {};
        }
        // For r:id both the full name and id match, and one attribute may serve several of the
        // names asked for. The declaration xmlns:r matches by its full name alone, so it is not
        // mistaken for an attribute r.
        for (size_t k = 0; k < count; ++k)
            if (!(found & (1u << k)) && (attrName == names[k] || (colon && !local.empty() && local == names[k]))) {
                values[k] = value;
                found |= 1u << k;
            }
    }
}

// An attribute that is missing and one with an empty value both give a view of length zero.
std::string_view attribute(std::string_view attrs, std::string_view name)
{
    std::string_view value;
    attributes(attrs, &name, &value, 1);
    return value;
}

// Zero, surrogate halves and codes above 0x10FFFF become the replacement character U+FFFD, so the
// output remains valid UTF-8. For example, 0x20AC falls in the three-byte range and gives E2 82
// AC.
void appendUtf8(std::string& out, uint32_t code)
{
    if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        code = 0xFFFD;
    if (code < 0x80) {
        out += char(code);
    } else if (code < 0x800) {
        out += char(0xC0 | (code >> 6));
        out += char(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += char(0xE0 | (code >> 12));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    } else {
        out += char(0xF0 | (code >> 18));
        out += char(0x80 | ((code >> 12) & 0x3F));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    }
}

// Appends the text with its references resolved and, if asked, the workbook's escapes too. False
// reports a faulty reference or half a surrogate pair, but the rest is decoded all the same, so a
// lenient caller can use the result. What has been decoded is not looked at again: &amp;lt; gives
// &lt;, and _x005F_x000D_ gives _x000D_.
bool appendDecoded(std::string& out, std::string_view text, bool workbookEscapes)
{
    bool wellWritten = true;
    for (size_t i = 0; i < text.size(); ++i) {
        // Runs without a reference or an escape are copied whole.
        size_t run = i;
        while (run < text.size() && text[run] != '&' && !(workbookEscapes && text[run] == '_'))
            ++run;
        if (run > i) {
            out.append(text.data() + i, run - i);
            i = run;
            if (i >= text.size())
                break;
        }
        const char c = text[i];
        if (c == '&') {
            const size_t end = text.find(';', i);
            // Leaves room for nine characters between '&' and ';', enough for the highest code in
            // either notation (#x10FFFF, #1114111). Without a semicolon that near, the ampersand
            // is kept as plain text and the verdict is false.
            if (end != std::string_view::npos && end - i <= 10) {
                const std::string_view name = text.substr(i + 1, end - i - 1);
                if (name == "amp")
                    out += '&';
                else if (name == "lt")
                    out += '<';
                else if (name == "gt")
                    out += '>';
                else if (name == "quot")
                    out += '"';
                else if (name == "apos")
                    out += '\'';
                else if (name.size() > 1 && name[0] == '#') {
                    const bool hex = name[1] == 'x' || name[1] == 'X';
                    uint32_t code = 0;
                    bool digits = name.size() > (hex ? 2u : 1u);
                    for (size_t k = hex ? 2 : 1; k < name.size(); ++k) {
                        const int d = hex ? hexDigit(name[k]) : (name[k] >= '0' && name[k] <= '9' ? name[k] - '0' : -1);
                        // Stopping once the code is past the highest one keeps the multiplication
                        // within 32 bits. The digits were right in that case, and the range test
                        // below rejects the number.
                        if (d < 0 || code > 0x10FFFF) {
                            digits = digits && d >= 0;
                            break;
                        }
                        code = code * (hex ? 16 : 10) + uint32_t(d);
                    }
                    // A reference to half a surrogate pair is no character either.
                    wellWritten = wellWritten && digits && code != 0 && code <= 0x10FFFF
                                  && !(code >= 0xD800 && code <= 0xDFFF);
                    appendUtf8(out, code);
                } else {
                    wellWritten = false;
                    // An unknown name is kept as written, with its ampersand and semicolon, so no
                    // text is lost.
                    out.append(text.substr(i, end - i + 1));
                }
                // Set on the semicolon, which the loop's own step then passes. The steps of 6 and
                // 13 below likewise stop one short of the 7 and 14 characters they cover.
                i = end;
                continue;
            }
            wellWritten = false;
        }
        // The workbook's escape _xHHHH_ at a place: its code, or false.
        const auto escapeAt = [&](size_t at, uint32_t& value) {
            if (at + 6 >= text.size() || text[at] != '_' || text[at + 1] != 'x' || text[at + 6] != '_')
                return false;
            value = 0;
            for (size_t k = 2; k < 6; ++k) {
                const int d = hexDigit(text[at + k]);
                if (d < 0)
                    return false;
                value = value * 16 + uint32_t(d);
            }
            return true;
        };
        uint32_t code = 0;
        if (workbookEscapes && escapeAt(i, code)) {
            // A character outside the Basic Multilingual Plane is written as the two halves
            // of its surrogate pair; one half alone is no character. A NUL is kept as it is.
            uint32_t low = 0;
            if (code >= 0xD800 && code <= 0xDBFF && escapeAt(i + 7, low) && low >= 0xDC00 && low <= 0xDFFF) {
                // For _xD83D__xDE00_ the halves give 0x10000 + 0xF400 + 0x200 = 0x1F600.
                appendUtf8(out, 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00));
                i += 13;
                continue;
            }
            if (code >= 0xD800 && code <= 0xDFFF)
                wellWritten = false;
            // appendUtf8 would replace a zero by U+FFFD, as happens to the reference &#0; above.
            if (code == 0)
                out += '\0';
            else
                appendUtf8(out, code);
            i += 6;
            continue;
        }
        out += c;
    }
    return wellWritten;
}

} // namespace sheet::xml
