#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "sheet/ReadLimits.h"

// A streaming scanner of XML tags and text, enough for the parts of a workbook and for report
// files. It never recurses and never looks at a byte twice beyond a tag it is completing:
// text, comments and character data sections are handed on or skipped as they arrive, so a
// gigabyte of blanks or an unclosed comment costs time in proportion and no memory. Nesting,
// attributes per element and the length of one tag are bounded (LimitExceeded).
namespace sheet::xml {

// Bytes from somewhere (a zip entry, a file in memory).
class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Appends up to want bytes to out; false at the end.
    virtual bool read(std::string& out, size_t want) = 0;
};

class MemorySource : public ByteSource {
public:
    explicit MemorySource(std::string_view bytes) : m_bytes(bytes) {}
    bool read(std::string& out, size_t want) override
    {
        const size_t n = std::min(want, m_bytes.size() - m_pos);
        out.append(m_bytes.data() + m_pos, n);
        m_pos += n;
        return n > 0;
    }

private:
    std::string_view m_bytes;
    size_t m_pos = 0;
};

// A document that is not well-formed XML (strict scanning), or whose tags do not hold
// together (any scanning). truncated: the input ended inside the document.
struct Malformed {
    bool truncated = false;
    long line = 1;
    long column = 1;
    // A document type declaration where the options allow none.
    bool declaration = false;
};

class Scanner {
public:
    struct Options {
        // Strict: the document must be well-formed (one root element, end tags matching,
        // attributes and references well written, nothing but blanks outside the root), and
        // errors tell the line and column. Otherwise only what the readers need is checked.
        bool strict = false;
        int maxDepth = limits::kNesting;
        int maxAttributes = limits::kAttributes;
        size_t maxTag = limits::kTagBytes;
        // Whether a document type declaration (<!DOCTYPE …>, with its entities) may stand
        // before the root. The parts of a workbook never have one; a reader that does not
        // expand entities refuses a part that declares them rather than keep their names.
        bool declarations = true;
    };

    enum class Kind { Open, Close, Empty, Text, End };
    struct Token {
        Kind kind = Kind::End;
        std::string_view name;  // local name of a tag (its prefix dropped)
        std::string_view attrs; // attribute text of an opening tag
        std::string_view text;  // raw character data, a piece at a time (references unresolved)
    };

    explicit Scanner(ByteSource& source) : Scanner(source, Options{}) {}
    Scanner(ByteSource& source, Options options);

    // The next token; views last until the next call. Text comes in pieces: a caller that
    // wants a whole text joins the pieces before resolving references.
    Token next();
    // Elements open around the current position.
    int depth() const { return m_depth; }

private:
    bool more();
    bool ensure(size_t n);
    void consume(size_t n);
    [[noreturn]] void malformed(bool truncated) const;
    void skipUntil(std::string_view end, size_t skipFirst);
    void skipDeclaration();
    size_t tagEnd();
    Token tag(size_t end);
    bool cdataPiece(Token& t);
    void checkAttributes(std::string_view attrs) const;

    ByteSource& m_source;
    Options m_options;
    std::string m_buf;
    size_t m_pos = 0;
    std::string m_piece; // a character data section's piece, escaped
    bool m_inCdata = false;
    int m_depth = 0;
    // Strict scanning: the open elements by a digest of their names, whether the root has
    // been met and closed, and the position for messages.
    std::vector<uint64_t> m_open;
    bool m_rootSeen = false;
    long m_line = 1;
    long m_column = 1;
};

// The value of the named attribute in an opening tag's attribute text (raw); empty when
// missing. A name without a prefix also finds a prefixed attribute of that local name.
std::string_view attribute(std::string_view attrs, std::string_view name);
// Several at once, in one pass over the attributes: values[k] for names[k]. The first of two
// attributes that both answer a name wins.
void attributes(std::string_view attrs, const std::string_view* names, std::string_view* values, size_t count);

// Raw character data with its references resolved, appended to out (UTF-8). With
// workbookEscapes, the workbook's own escapes of characters XML cannot hold (_x000D_) are
// turned back too. Returns false when a reference is not well written (out still gets the
// text as it stands).
bool appendDecoded(std::string& out, std::string_view raw, bool workbookEscapes);
void appendUtf8(std::string& out, uint32_t code);

} // namespace sheet::xml
