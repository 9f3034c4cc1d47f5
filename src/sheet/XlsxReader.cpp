// .xlsx read straight from its package: the zip entries are inflated piece by piece and the
// first sheet's XML is scanned as it arrives, so a big sheet never exists as one XML text in
// memory; its cells go into the grid's table as they are met. Only the parts the grid needs
// are read: the workbook (first sheet, date system), its relationships, the shared strings
// and the cell formats (to tell dates from numbers).

#include <QFile>
#include <QFileInfo>
#include <charconv>
#include <memory>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>
#include <zlib.h>

#include "core/VexaError.h"
#include "sheet/CellText.h"
#include "sheet/ReaderMessages.h"
#include "sheet/SheetBuilder.h"
#include "sheet/WorkbookReader.h"

namespace sheet {

namespace {

using celltext::FormatKind;

// Raised inside the reader; turned into the user's message at the top.
struct PackageBroken {};
struct ContentBroken {};
struct NoSheets {};
struct NotWorkbook {};

uint16_t le16(const unsigned char* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t le32(const unsigned char* p) { return uint32_t(le16(p)) | (uint32_t(le16(p + 2)) << 16); }
uint64_t le64(const unsigned char* p) { return uint64_t(le32(p)) | (uint64_t(le32(p + 4)) << 32); }

// ---- the package ------------------------------------------------------------------------

class Package {
public:
    struct Entry {
        std::string name;
        uint16_t method = 0;
        uint64_t compressed = 0;
        uint64_t size = 0;
        uint64_t localHeader = 0;
    };

    explicit Package(const QString& path) : m_file(path)
    {
        if (!m_file.open(QIODevice::ReadOnly))
            throw PackageBroken{};
        readDirectory();
    }

    const Entry* find(std::string_view name) const
    {
        for (const Entry& e : m_entries)
            if (e.name.size() == name.size() && qstrnicmp(e.name.data(), name.data(), name.size()) == 0)
                return &e;
        return nullptr;
    }

    QFile& file() { return m_file; }

private:
    void readDirectory()
    {
        const qint64 size = m_file.size();
        if (size < 22)
            throw PackageBroken{};
        const qint64 tail = std::min<qint64>(size, 65535 + 22);
        m_file.seek(size - tail);
        const QByteArray end = m_file.read(tail);
        const auto* e = reinterpret_cast<const unsigned char*>(end.constData());
        qint64 at = -1;
        for (qint64 i = end.size() - 22; i >= 0; --i)
            if (le32(e + i) == 0x06054b50) {
                at = i;
                break;
            }
        if (at < 0)
            throw PackageBroken{};
        uint64_t count = le16(e + at + 10);
        uint64_t dirSize = le32(e + at + 12);
        uint64_t dirOffset = le32(e + at + 16);
        if ((count == 0xFFFF || dirSize == 0xFFFFFFFF || dirOffset == 0xFFFFFFFF) && at >= 20 &&
            le32(e + at - 20) == 0x07064b50) {
            // Zip64: the real numbers are in the record the locator points at.
            const uint64_t record = le64(e + at - 20 + 8);
            m_file.seek(qint64(record));
            const QByteArray z = m_file.read(56);
            const auto* p = reinterpret_cast<const unsigned char*>(z.constData());
            if (z.size() < 56 || le32(p) != 0x06064b50)
                throw PackageBroken{};
            count = le64(p + 32);
            dirSize = le64(p + 40);
            dirOffset = le64(p + 48);
        }
        if (dirOffset + dirSize > uint64_t(size) || dirSize > (1u << 30))
            throw PackageBroken{};
        m_file.seek(qint64(dirOffset));
        const QByteArray dir = m_file.read(qint64(dirSize));
        const auto* d = reinterpret_cast<const unsigned char*>(dir.constData());
        size_t pos = 0;
        for (uint64_t i = 0; i < count; ++i) {
            if (pos + 46 > size_t(dir.size()) || le32(d + pos) != 0x02014b50)
                throw PackageBroken{};
            Entry entry;
            entry.method = le16(d + pos + 10);
            entry.compressed = le32(d + pos + 20);
            entry.size = le32(d + pos + 24);
            const size_t nameLength = le16(d + pos + 28), extraLength = le16(d + pos + 30),
                         commentLength = le16(d + pos + 32);
            entry.localHeader = le32(d + pos + 42);
            if (pos + 46 + nameLength + extraLength + commentLength > size_t(dir.size()))
                throw PackageBroken{};
            entry.name.assign(reinterpret_cast<const char*>(d + pos + 46), nameLength);
            // Sizes that do not fit in 32 bits are in the zip64 extra field, in this order.
            const unsigned char* x = d + pos + 46 + nameLength;
            for (size_t k = 0; k + 4 <= extraLength;) {
                const uint16_t id = le16(x + k), len = le16(x + k + 2);
                if (id == 0x0001) {
                    size_t f = k + 4;
                    auto take = [&](uint64_t& v) {
                        if (v == 0xFFFFFFFF && f + 8 <= k + 4 + len && f + 8 <= extraLength) {
                            v = le64(x + f);
                            f += 8;
                        }
                    };
                    take(entry.size);
                    take(entry.compressed);
                    take(entry.localHeader);
                }
                k += 4 + len;
            }
            m_entries.push_back(std::move(entry));
            pos += 46 + nameLength + extraLength + commentLength;
        }
    }

    QFile m_file;
    std::vector<Entry> m_entries;
};

// The content of one entry, inflated as it is read.
class EntryStream {
public:
    EntryStream(Package& package, const Package::Entry& entry) : m_file(package.file()), m_entry(entry)
    {
        m_file.seek(qint64(entry.localHeader));
        const QByteArray h = m_file.read(30);
        const auto* p = reinterpret_cast<const unsigned char*>(h.constData());
        if (h.size() < 30 || le32(p) != 0x04034b50)
            throw PackageBroken{};
        m_next = entry.localHeader + 30 + le16(p + 26) + le16(p + 28);
        m_left = entry.compressed;
        if (entry.method == 8) {
            std::memset(&m_z, 0, sizeof m_z);
            if (inflateInit2(&m_z, -MAX_WBITS) != Z_OK)
                throw PackageBroken{};
            m_inflating = true;
        } else if (entry.method != 0) {
            throw PackageBroken{};
        }
    }
    ~EntryStream()
    {
        if (m_inflating)
            inflateEnd(&m_z);
    }
    EntryStream(const EntryStream&) = delete;
    EntryStream& operator=(const EntryStream&) = delete;

    // Appends up to want bytes to out; false at the end of the entry.
    bool read(std::string& out, size_t want)
    {
        if (m_done)
            return false;
        const size_t before = out.size();
        out.resize(before + want);
        size_t got = 0;
        while (got == 0) {
            if (size_t(m_in.size()) == m_inPos && m_left > 0)
                fill();
            if (!m_inflating) {
                const size_t n = std::min(want, size_t(m_in.size()) - m_inPos);
                std::memcpy(out.data() + before, m_in.data() + m_inPos, n);
                m_inPos += n;
                got = n;
                if (n == 0) {
                    m_done = true;
                    break;
                }
                continue;
            }
            m_z.next_in = reinterpret_cast<Bytef*>(m_in.data() + m_inPos);
            m_z.avail_in = uInt(m_in.size() - m_inPos);
            m_z.next_out = reinterpret_cast<Bytef*>(out.data() + before);
            m_z.avail_out = uInt(want);
            const int rc = inflate(&m_z, Z_NO_FLUSH);
            m_inPos = m_in.size() - m_z.avail_in;
            got = want - m_z.avail_out;
            if (rc == Z_STREAM_END) {
                m_done = true;
                break;
            }
            if (rc != Z_OK && !(rc == Z_BUF_ERROR && m_left > 0))
                throw PackageBroken{};
            if (got == 0 && m_left == 0 && m_inPos == size_t(m_in.size()))
                throw PackageBroken{}; // the data ends before the stream does
        }
        out.resize(before + got);
        return got > 0 || !m_done;
    }

    std::string readAll()
    {
        std::string out;
        while (read(out, 1 << 16)) {
        }
        return out;
    }

private:
    void fill()
    {
        const qint64 n = qint64(std::min<uint64_t>(m_left, 1 << 18));
        m_file.seek(qint64(m_next));
        m_in = m_file.read(n);
        if (m_in.size() != n)
            throw PackageBroken{};
        m_next += uint64_t(n);
        m_left -= uint64_t(n);
        m_inPos = 0;
    }

    QFile& m_file;
    const Package::Entry& m_entry;
    QByteArray m_in;
    size_t m_inPos = 0;
    uint64_t m_next = 0;
    uint64_t m_left = 0;
    z_stream m_z;
    bool m_inflating = false;
    bool m_done = false;
};

// ---- XML --------------------------------------------------------------------------------

// A scanner of tags and text over a stream; enough for the parts of a workbook. Element names
// lose their namespace prefix.
class XmlScanner {
public:
    explicit XmlScanner(EntryStream& stream) : m_stream(stream) {}

    enum class Kind { Open, Close, Empty, Text, End };
    struct Token {
        Kind kind = Kind::End;
        std::string_view name;  // local name of a tag
        std::string_view attrs; // attribute text of an opening tag
        std::string_view text;  // raw character data (entities unresolved)
    };

    // The next token; views last until the next call.
    Token next()
    {
        for (;;) {
            if (m_pos >= m_buf.size() && !more())
                return {};
            if (m_buf[m_pos] != '<') {
                size_t lt = m_buf.find('<', m_pos);
                while (lt == std::string::npos && more())
                    lt = m_buf.find('<', m_pos);
                if (lt == std::string::npos)
                    lt = m_buf.size();
                Token t;
                t.kind = Kind::Text;
                t.text = std::string_view(m_buf).substr(m_pos, lt - m_pos);
                m_pos = lt;
                return t;
            }
            if (startsWith("<!--")) {
                skipPast("-->");
                continue;
            }
            if (startsWith("<![CDATA[")) {
                const size_t end = findMore("]]>", m_pos + 9);
                if (end == std::string::npos)
                    throw ContentBroken{};
                Token t;
                t.kind = Kind::Text;
                m_cdata.assign(m_buf, m_pos + 9, end - m_pos - 9);
                escapeCdata();
                t.text = m_cdata;
                m_pos = end + 3;
                return t;
            }
            const size_t gt = findMore(">", m_pos + 1);
            if (gt == std::string::npos)
                throw ContentBroken{};
            std::string_view tag = std::string_view(m_buf).substr(m_pos + 1, gt - m_pos - 1);
            m_pos = gt + 1;
            if (tag.find('<') != std::string_view::npos)
                throw ContentBroken{};
            if (tag.empty() || tag[0] == '?' || tag[0] == '!')
                continue;
            Token t;
            if (tag[0] == '/') {
                t.kind = Kind::Close;
                tag.remove_prefix(1);
            } else if (tag.back() == '/') {
                t.kind = Kind::Empty;
                tag.remove_suffix(1);
            } else {
                t.kind = Kind::Open;
            }
            size_t nameEnd = 0;
            while (nameEnd < tag.size() && !isSpace(tag[nameEnd]))
                ++nameEnd;
            std::string_view name = tag.substr(0, nameEnd);
            const size_t colon = name.find(':');
            if (colon != std::string_view::npos)
                name.remove_prefix(colon + 1);
            t.name = name;
            t.attrs = tag.substr(nameEnd);
            return t;
        }
    }

    static bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

private:
    bool startsWith(std::string_view s)
    {
        while (m_buf.size() - m_pos < s.size() && more()) {
        }
        return std::string_view(m_buf).substr(m_pos, s.size()) == s;
    }
    void skipPast(std::string_view s)
    {
        const size_t end = findMore(s, m_pos);
        if (end == std::string::npos)
            throw ContentBroken{};
        m_pos = end + s.size();
    }
    size_t findMore(std::string_view s, size_t from)
    {
        const size_t offset = from - m_pos;
        for (;;) {
            const size_t at = m_buf.find(s, m_pos + offset);
            if (at != std::string::npos)
                return at;
            if (!more())
                return std::string::npos;
        }
    }
    // Reads more into the buffer, dropping what has been consumed; false at the end.
    bool more()
    {
        if (m_pos > 0) {
            m_buf.erase(0, m_pos);
            m_pos = 0;
        }
        return m_stream.read(m_buf, 1 << 16);
    }
    // CDATA text is handed out like other text, so its own ampersands are escaped here.
    void escapeCdata()
    {
        std::string out;
        for (const char c : m_cdata)
            out += c == '&' ? std::string("&amp;") : c == '<' ? std::string("&lt;") : std::string(1, c);
        m_cdata.swap(out);
    }

    EntryStream& m_stream;
    std::string m_buf;
    size_t m_pos = 0;
    std::string m_cdata;
};

std::string_view attribute(std::string_view attrs, std::string_view name)
{
    size_t i = 0;
    while (i < attrs.size()) {
        while (i < attrs.size() && XmlScanner::isSpace(attrs[i]))
            ++i;
        const size_t nameStart = i;
        while (i < attrs.size() && attrs[i] != '=' && !XmlScanner::isSpace(attrs[i]))
            ++i;
        std::string_view attrName = attrs.substr(nameStart, i - nameStart);
        while (i < attrs.size() && XmlScanner::isSpace(attrs[i]))
            ++i;
        if (i >= attrs.size() || attrs[i] != '=')
            return {};
        ++i;
        while (i < attrs.size() && XmlScanner::isSpace(attrs[i]))
            ++i;
        if (i >= attrs.size() || (attrs[i] != '"' && attrs[i] != '\''))
            return {};
        const char quote = attrs[i];
        const size_t end = attrs.find(quote, i + 1);
        if (end == std::string_view::npos)
            return {};
        const size_t colon = attrName.find(':');
        const std::string_view local = colon == std::string_view::npos ? attrName : attrName.substr(colon + 1);
        if (attrName == name || (local == name && name.find(':') == std::string_view::npos &&
                                 attrName.substr(0, std::min<size_t>(colon, attrName.size())) != "xmlns"))
            return attrs.substr(i + 1, end - i - 1);
        i = end + 1;
    }
    return {};
}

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

int hexDigit(char c)
{
    return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
}

// Character data with its entities resolved, and the workbook's own escapes of characters
// XML cannot hold (_x000D_ for a carriage return) turned back into those characters.
void appendText(std::string& out, std::string_view text, bool workbookEscapes)
{
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '&') {
            const size_t end = text.find(';', i);
            if (end != std::string_view::npos && end - i <= 10) {
                const std::string_view name = text.substr(i + 1, end - i - 1);
                if (name == "amp") out += '&';
                else if (name == "lt") out += '<';
                else if (name == "gt") out += '>';
                else if (name == "quot") out += '"';
                else if (name == "apos") out += '\'';
                else if (name.size() > 1 && name[0] == '#') {
                    const bool hex = name[1] == 'x' || name[1] == 'X';
                    uint32_t code = 0;
                    for (size_t k = hex ? 2 : 1; k < name.size(); ++k) {
                        const int d = hex ? hexDigit(name[k]) : (name[k] >= '0' && name[k] <= '9' ? name[k] - '0' : -1);
                        if (d < 0 || code > 0x10FFFF)
                            break;
                        code = code * (hex ? 16 : 10) + uint32_t(d);
                    }
                    appendUtf8(out, code);
                } else {
                    out.append(text.substr(i, end - i + 1));
                }
                i = end;
                continue;
            }
        }
        if (workbookEscapes && c == '_' && i + 6 < text.size() && text[i + 1] == 'x' && text[i + 6] == '_') {
            uint32_t code = 0;
            bool ok = true;
            for (size_t k = 2; k < 6; ++k) {
                const int d = hexDigit(text[i + k]);
                ok = ok && d >= 0;
                code = code * 16 + uint32_t(d < 0 ? 0 : d);
            }
            if (ok) {
                appendUtf8(out, code == 0 ? 0xFFFD : code);
                i += 6;
                continue;
            }
        }
        out += c;
    }
}

// ---- the parts ----------------------------------------------------------------------------

// The shared string table of the workbook.
void readSharedStrings(XmlScanner& xml, SharedTexts& strings, uint64_t partSize)
{
    std::string item;
    bool inItem = false, inText = false;
    int phonetic = 0;
    auto add = [&](const std::string& utf8) {
        strings.add(QString::fromUtf8(utf8.data(), qsizetype(utf8.size())));
    };
    for (XmlScanner::Token t = xml.next(); t.kind != XmlScanner::Kind::End; t = xml.next()) {
        switch (t.kind) {
        case XmlScanner::Kind::Open:
            if (t.name == "sst") {
                // Every string takes at least "<si/>" of the part.
                size_t count = 0;
                const std::string_view unique = attribute(t.attrs, "uniqueCount");
                std::from_chars(unique.data(), unique.data() + unique.size(), count);
                strings.reserve(count, size_t(partSize / 5));
            } else if (t.name == "si") {
                inItem = true;
                item.clear();
            } else if (t.name == "rPh") {
                ++phonetic;
            } else if (t.name == "t") {
                inText = inItem && phonetic == 0;
            }
            break;
        case XmlScanner::Kind::Close:
            if (t.name == "si") {
                add(item);
                inItem = false;
            } else if (t.name == "rPh") {
                --phonetic;
            } else if (t.name == "t") {
                inText = false;
            }
            break;
        case XmlScanner::Kind::Empty:
            if (t.name == "si")
                add({});
            break;
        case XmlScanner::Kind::Text:
            if (inText)
                appendText(item, t.text, true);
            break;
        case XmlScanner::Kind::End: break;
        }
    }
}

// Cell formats: which of them show a number as a date or a time.
class Formats {
public:
    void read(XmlScanner& xml)
    {
        std::vector<std::pair<size_t, FormatKind>> custom;
        bool inCellXfs = false;
        for (XmlScanner::Token t = xml.next(); t.kind != XmlScanner::Kind::End; t = xml.next()) {
            const bool open = t.kind == XmlScanner::Kind::Open || t.kind == XmlScanner::Kind::Empty;
            if (open && t.name == "numFmt") {
                std::string code;
                appendText(code, attribute(t.attrs, "formatCode"), false);
                custom.emplace_back(number(attribute(t.attrs, "numFmtId")), celltext::formatKindOfCode(code));
            } else if (t.name == "cellXfs") {
                inCellXfs = t.kind == XmlScanner::Kind::Open;
            } else if (open && inCellXfs && t.name == "xf") {
                const size_t id = number(attribute(t.attrs, "numFmtId"));
                FormatKind kind = celltext::formatKindOfBuiltIn(id);
                for (const auto& [fid, k] : custom)
                    if (fid == id)
                        kind = k;
                m_kinds.push_back(kind);
            }
        }
    }
    FormatKind kindOf(size_t xf) const { return xf < m_kinds.size() ? m_kinds[xf] : FormatKind::Number; }

    static size_t number(std::string_view s)
    {
        size_t v = 0;
        std::from_chars(s.data(), s.data() + s.size(), v);
        return v;
    }

private:
    std::vector<FormatKind> m_kinds;
};

struct WorkbookInfo {
    std::string firstSheetId;
    bool date1904 = false;
    int sheets = 0;
};

std::string folderOf(const std::string& part)
{
    const size_t slash = part.rfind('/');
    return slash == std::string::npos ? std::string() : part.substr(0, slash + 1);
}

// A relationship target resolved against the folder of the part that names it.
std::string resolve(const std::string& folder, std::string_view target)
{
    if (!target.empty() && target[0] == '/')
        return std::string(target.substr(1));
    std::string path = folder; // empty or ending in '/'
    while (target.substr(0, 3) == "../") {
        target.remove_prefix(3);
        if (path.empty())
            continue;
        path.pop_back();
        const size_t slash = path.rfind('/');
        path.erase(slash == std::string::npos ? 0 : slash + 1);
    }
    return path + std::string(target);
}

struct Relationship {
    std::string id, type, target;
};

std::vector<Relationship> readRelationships(Package& package, const std::string& part)
{
    std::vector<Relationship> rels;
    const std::string relsPart = folderOf(part) + "_rels/" + part.substr(folderOf(part).size()) + ".rels";
    const Package::Entry* entry = package.find(relsPart);
    if (!entry)
        return rels;
    EntryStream stream(package, *entry);
    XmlScanner xml(stream);
    for (XmlScanner::Token t = xml.next(); t.kind != XmlScanner::Kind::End; t = xml.next())
        if ((t.kind == XmlScanner::Kind::Empty || t.kind == XmlScanner::Kind::Open) && t.name == "Relationship") {
            std::string target;
            appendText(target, attribute(t.attrs, "Target"), false);
            rels.push_back({std::string(attribute(t.attrs, "Id")), std::string(attribute(t.attrs, "Type")),
                            resolve(folderOf(part), target)});
        }
    return rels;
}

const Relationship* relationOfType(const std::vector<Relationship>& rels, std::string_view suffix)
{
    for (const Relationship& r : rels)
        if (r.type.size() >= suffix.size() && r.type.compare(r.type.size() - suffix.size(), suffix.size(), suffix) == 0)
            return &r;
    return nullptr;
}

// ---- the first sheet ----------------------------------------------------------------------

// ISO 8601 text of a date cell (t="d") in the grid's form.
std::string isoDate(std::string_view s)
{
    if (s.size() < 10)
        return std::string(s);
    std::string out(s.substr(0, 10));
    if (s.size() >= 19 && (s[10] == 'T' || s[10] == ' ')) {
        const std::string_view time = s.substr(11, 8);
        if (time != "00:00:00")
            out += " " + std::string(time);
    }
    return out;
}

void readSheet(XmlScanner& xml, SheetBuilder& builder, const SharedTexts& strings, const Formats& formats,
               celltext::DateSystem dates)
{
    long row = -1, col = -1;
    long cellRow = 0, cellCol = 0;
    std::string type, value, inlineText;
    size_t style = 0;
    bool inCell = false, inValue = false, inInline = false, inText = false, sawEnd = false;
    int phonetic = 0;

    auto putCell = [&] {
        if (type == "s") {
            if (value.empty())
                return;
            const QStringView s = strings.at(Formats::number(value));
            if (!s.isNull())
                builder.setCellShared(cellRow, cellCol, s);
        } else if (type == "inlineStr") {
            builder.setCellUtf8(cellRow, cellCol, inlineText);
        } else if (type == "str" || type == "e") {
            std::string text;
            appendText(text, value, type == "str");
            builder.setCellUtf8(cellRow, cellCol, text);
        } else if (type == "b") {
            if (!value.empty())
                builder.setCellAscii(cellRow, cellCol, value == "1" || value == "true" ? "TRUE" : "FALSE");
        } else if (type == "d") {
            if (!value.empty())
                builder.setCellAscii(cellRow, cellCol, isoDate(value));
        } else {
            if (value.empty())
                return;
            double v = 0;
            const char* begin = value.data();
            while (begin < value.data() + value.size() && XmlScanner::isSpace(*begin))
                ++begin;
            const auto res = std::from_chars(begin, value.data() + value.size(), v);
            if (res.ec != std::errc()) {
                builder.setCellUtf8(cellRow, cellCol, value);
                return;
            }
            const FormatKind kind = formats.kindOf(style);
            builder.setCellAscii(cellRow, cellCol,
                                 kind == FormatKind::Number ? celltext::number(v)
                                                            : celltext::serialDate(v, dates, kind == FormatKind::Time));
        }
    };

    for (XmlScanner::Token t = xml.next(); t.kind != XmlScanner::Kind::End; t = xml.next()) {
        using K = XmlScanner::Kind;
        if (t.kind == K::Text) {
            if (inValue)
                value.append(t.text);
            else if (inText)
                appendText(inlineText, t.text, true);
            continue;
        }
        const std::string_view n = t.name;
        if (t.kind == K::Open || t.kind == K::Empty) {
            if (n == "dimension") {
                // "A1:L100001": rows below the header, so the table is laid out once.
                const std::string_view ref = attribute(t.attrs, "ref");
                const size_t colon = ref.find(':');
                const std::string_view last = colon == std::string_view::npos ? ref : ref.substr(colon + 1);
                size_t i = 0;
                while (i < last.size() && !(last[i] >= '0' && last[i] <= '9'))
                    ++i;
                const size_t rows = Formats::number(last.substr(i));
                if (rows > 1 && rows <= 1048576)
                    builder.expectRows(long(rows) - 1);
            } else if (n == "row") {
                const size_t r = Formats::number(attribute(t.attrs, "r"));
                row = r > 0 ? long(r) - 1 : row + 1;
                col = -1;
            } else if (n == "c") {
                cellRow = row < 0 ? 0 : row;
                cellCol = col + 1;
                const std::string_view ref = attribute(t.attrs, "r");
                if (!ref.empty()) {
                    long c = 0;
                    size_t i = 0;
                    while (i < ref.size() && ((ref[i] >= 'A' && ref[i] <= 'Z') || (ref[i] >= 'a' && ref[i] <= 'z')) &&
                           c <= 16384) {
                        c = c * 26 + ((ref[i] & ~0x20) - 'A' + 1);
                        ++i;
                    }
                    const size_t r = Formats::number(ref.substr(i));
                    if (c > 0)
                        cellCol = c - 1;
                    if (r > 0)
                        cellRow = long(r) - 1;
                }
                row = cellRow;
                col = cellCol;
                type.assign(attribute(t.attrs, "t"));
                style = Formats::number(attribute(t.attrs, "s"));
                value.clear();
                inlineText.clear();
                inCell = t.kind == K::Open;
            } else if (inCell && n == "v" && t.kind == K::Open) {
                inValue = true;
            } else if (inCell && n == "is") {
                inInline = t.kind == K::Open;
            } else if (inInline && n == "rPh" && t.kind == K::Open) {
                ++phonetic;
            } else if (inInline && n == "t" && t.kind == K::Open) {
                inText = phonetic == 0;
            }
        } else { // close
            if (n == "v") {
                inValue = false;
            } else if (n == "t") {
                inText = false;
            } else if (n == "rPh") {
                --phonetic;
            } else if (n == "is") {
                inInline = false;
            } else if (n == "c") {
                if (inCell)
                    putCell();
                inCell = inValue = inInline = inText = false;
                phonetic = 0;
            } else if (n == "worksheet" || n == "chartsheet" || n == "dialogsheet") {
                sawEnd = true;
            }
        }
    }
    if (!sawEnd)
        throw ContentBroken{};
}

DataTable read(const QString& path)
{
    Package package(path);
    // The workbook part, named by the package's relationships (usually xl/workbook.xml).
    std::string workbookPart = "xl/workbook.xml";
    {
        const Package::Entry* root = package.find("_rels/.rels");
        if (root) {
            EntryStream stream(package, *root);
            XmlScanner xml(stream);
            for (XmlScanner::Token t = xml.next(); t.kind != XmlScanner::Kind::End; t = xml.next())
                if ((t.kind == XmlScanner::Kind::Empty || t.kind == XmlScanner::Kind::Open) &&
                    t.name == "Relationship") {
                    const std::string_view type = attribute(t.attrs, "Type");
                    if (type.size() >= 15 && type.substr(type.size() - 15) == "/officeDocument")
                        workbookPart = resolve({}, attribute(t.attrs, "Target"));
                }
        }
    }
    const Package::Entry* workbook = package.find(workbookPart);
    // A binary workbook (.xlsb) has the same package but no XML to read.
    if (!workbook || (workbookPart.size() > 4 && workbookPart.compare(workbookPart.size() - 4, 4, ".bin") == 0))
        throw NotWorkbook{}; // a package of another kind (a document, a presentation)

    WorkbookInfo info;
    {
        EntryStream stream(package, *workbook);
        XmlScanner xml(stream);
        for (XmlScanner::Token t = xml.next(); t.kind != XmlScanner::Kind::End; t = xml.next()) {
            if (t.kind != XmlScanner::Kind::Empty && t.kind != XmlScanner::Kind::Open)
                continue;
            if (t.name == "workbookPr") {
                const std::string_view d = attribute(t.attrs, "date1904");
                info.date1904 = d == "1" || d == "true";
            } else if (t.name == "sheet") {
                if (info.sheets++ == 0)
                    info.firstSheetId = std::string(attribute(t.attrs, "r:id").empty() ? attribute(t.attrs, "id")
                                                                                       : attribute(t.attrs, "r:id"));
            }
        }
    }
    if (info.sheets == 0)
        throw NoSheets{};

    const std::vector<Relationship> rels = readRelationships(package, workbookPart);
    std::string sheetPart;
    for (const Relationship& r : rels)
        if (r.id == info.firstSheetId)
            sheetPart = r.target;
    const Package::Entry* sheetEntry = sheetPart.empty() ? nullptr : package.find(sheetPart);
    if (!sheetEntry)
        throw ContentBroken{};

    SharedTexts strings;
    const Relationship* sst = relationOfType(rels, "/sharedStrings");
    if (const Package::Entry* e = package.find(sst ? sst->target : folderOf(workbookPart) + "sharedStrings.xml")) {
        EntryStream stream(package, *e);
        XmlScanner xml(stream);
        readSharedStrings(xml, strings, e->size);
    }
    Formats formats;
    const Relationship* styles = relationOfType(rels, "/styles");
    if (const Package::Entry* e = package.find(styles ? styles->target : folderOf(workbookPart) + "styles.xml")) {
        EntryStream stream(package, *e);
        XmlScanner xml(stream);
        formats.read(xml);
    }

    SheetBuilder builder;
    strings.handOver(builder);
    {
        EntryStream stream(package, *sheetEntry);
        XmlScanner xml(stream);
        readSheet(xml, builder, strings, formats,
                  info.date1904 ? celltext::DateSystem::From1904 : celltext::DateSystem::From1900);
    }
    return builder.finish();
}

} // namespace

DataTable readXlsx(const QString& path)
{
    if (!QFileInfo::exists(path))
        throw core::VexaError(messages::missing(path));
    try {
        return read(path);
    } catch (const PackageBroken&) {
        throw core::VexaError(messages::damaged(path, messages::DamageKind::Package));
    } catch (const ContentBroken&) {
        throw core::VexaError(messages::damaged(path, messages::DamageKind::Content));
    } catch (const NoSheets&) {
        throw core::VexaError(messages::noSheets(path));
    } catch (const NotWorkbook&) {
        throw core::VexaError(messages::notWorkbook(path));
    } catch (const std::bad_alloc&) {
        throw core::VexaError(messages::tooLarge(path));
    }
}

} // namespace sheet
