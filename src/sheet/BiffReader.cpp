/*
 * Reads one worksheet of a binary spreadsheet book into a DataTable, or just lists the book's
 * sheet names. Data climbs through layers: CompoundFile follows sector chains to the book stream,
 * a StreamSource hands out its bytes by position, Records cuts them into typed records, and
 * StringReader joins texts that run over several records. readGlobals has to run before readSheet,
 * which needs its shared strings, format kinds, date system and code page. Pointers into a stream
 * last only until the next read, and that fixes the order of many steps. Damage is thrown as small
 * internal types, which readBiff turns into messages for the user.
 */
#include "sheet/BiffReader.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/VexaError.h"
#include "sheet/CellText.h"
#include "sheet/ReadLimits.h"
#include "sheet/ReaderMessages.h"
#include "sheet/SheetBuilder.h"
#include "sheet/SheetChoice.h"

namespace sheet {

namespace {

using celltext::FormatKind;

// A damaged file: a chain, a record or a string runs outside the file.
struct NotHandled {};

// Put together byte by byte, so p may be unaligned and the host's byte order plays no part: the
// bytes 34 12 give 0x1234. Bounds are not checked here; the caller must know that the bytes exist.
uint16_t le16(const unsigned char* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t le32(const unsigned char* p) { return uint32_t(le16(p)) | (uint32_t(le16(p + 2)) << 16); }

// Chain loops test "below this value", which stops them at this end mark and at 0xFFFFFFFF, the
// mark of a free sector. Other values too large for a table are caught by the range check in
// chainOf.
constexpr uint32_t kEndOfChain = 0xFFFFFFFE;

// ---- the compound file ----------------------------------------------------------------

class CompoundFile {
public:
    // Reads the header and then the whole sector allocation table into m_fat, so every later chain
    // walk needs no file access. Throws NotHandled if the file cannot be opened, lacks the
    // signature or is shorter than it claims.
    explicit CompoundFile(const QString& path) : m_file(path)
    {
        if (!m_file.open(QIODevice::ReadOnly))
            throw NotHandled{};
        const QByteArray h = m_file.read(512);
        if (h.size() < 512 || !h.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))
            throw NotHandled{};
        const auto* p = reinterpret_cast<const unsigned char*>(h.constData());
        const uint16_t shift = le16(p + 30);
        if (shift != 9 && shift != 12)
            throw NotHandled{};
        // A shift of 9 gives sectors of 512 bytes, 12 gives 4096.
        m_sector = 1u << shift;
        if (le16(p + 32) != 6) // mini sectors are 64 bytes in every version
            throw NotHandled{};
        m_miniSector = 64;
        const uint32_t fatCount = le32(p + 44);
        m_dirStart = le32(p + 48);
        m_miniCutoff = le32(p + 56);
        m_miniFatStart = le32(p + 60);
        uint32_t difat = le32(p + 68);
        const uint32_t difatCount = le32(p + 72);
        // Rounded up, so a cut-off last sector still counts. The count bounds fatCount before
        // anything is sized by it: a damaged header cannot ask for more table sectors than the
        // file could hold.
        const qint64 sectors = (m_file.size() + m_sector - 1) / m_sector;
        if (fatCount > uint32_t(sectors) + 1)
            throw NotHandled{};

        std::vector<uint32_t> fatSectors;
        // The header itself lists the first 109 table sectors; only larger files need the chain of
        // list sectors walked below.
        for (uint32_t i = 0; i < 109 && fatSectors.size() < fatCount; ++i)
            fatSectors.push_back(le32(p + 76 + 4 * i));
        for (uint32_t d = 0; d < difatCount && fatSectors.size() < fatCount && difat < kEndOfChain; ++d) {
            const QByteArray s = sectorData(difat);
            const auto* q = reinterpret_cast<const unsigned char*>(s.constData());
            // The last number of a list sector points to the next list sector, so one of 512 bytes
            // holds 127 entries and the link. The loop is bounded by difatCount, so links that
            // form a circle still end.
            const uint32_t per = m_sector / 4 - 1;
            for (uint32_t i = 0; i < per && fatSectors.size() < fatCount; ++i)
                fatSectors.push_back(le32(q + 4 * i));
            difat = le32(q + 4 * per);
        }
        m_fat.reserve(size_t(fatSectors.size()) * (m_sector / 4));
        // Sectors are appended in the order listed, which makes m_fat[s] the sector that follows
        // s. With 512-byte sectors, the second table sector describes sectors 128 to 255.
        for (const uint32_t f : fatSectors) {
            const QByteArray s = sectorData(f);
            const auto* q = reinterpret_cast<const unsigned char*>(s.constData());
            for (uint32_t i = 0; i < m_sector / 4; ++i)
                m_fat.push_back(le32(q + 4 * i));
        }
    }

    // Where a stream starts and how long it is. start counts mini sectors when the stream is below
    // the cutoff and ordinary sectors otherwise, so it means nothing without size.
    struct StreamInfo {
        uint32_t start = kEndOfChain;
        uint64_t size = 0;
        bool found = false;
    };

    // Goes through the directory entry by entry instead of following its tree, and takes the first
    // stream whose name fits. It does not stop at the match, because the root entry, needed to
    // read small streams, is picked up on the same pass. Without a match the result has found ==
    // false.
    StreamInfo find(std::u16string_view name, StreamInfo* root)
    {
        const std::vector<uint32_t> chain = chainOf(m_dirStart, m_fat);
        StreamInfo out;
        for (const uint32_t s : chain) {
            const QByteArray dir = sectorData(s);
            const auto* d = reinterpret_cast<const unsigned char*>(dir.constData());
            for (uint32_t at = 0; at + 128 <= m_sector; at += 128) {
                const uint8_t type = d[at + 66];
                const uint16_t bytes = le16(d + at + 64);
                std::u16string entry;
                // The stored byte count includes the closing zero, so the loop ends one unit
                // early: "Book" has a count of 10 and yields i = 0, 2, 4, 6. The limit of 62 keeps
                // a wrong count inside the name field.
                for (uint16_t i = 0; i + 2 < bytes && i < 62; i += 2)
                    entry += char16_t(le16(d + at + i));
                StreamInfo info{le32(d + at + 116), le32(d + at + 120), true};
                if (m_sector == 512)
                    info.size &= 0xFFFFFFFFu; // the high half is undefined in version 3 files
                else
                    info.size |= uint64_t(le32(d + at + 124)) << 32;
                if (type == 5 && root)
                    *root = info;
                if (type == 2 && !out.found && entry.size() == name.size()) {
                    bool same = true;
                    // Flipping bit 0x20 changes the case of an ASCII letter, so "WORKBOOK" is
                    // found as u"Workbook".
                    for (size_t i = 0; i < name.size(); ++i)
                        same = same && (entry[i] == name[i] || (entry[i] ^ 0x20) == name[i]);
                    if (same)
                        out = info;
                }
            }
        }
        return out;
    }

    // Decides how a stream must be opened. A small stream has to go through read(), since
    // ChainSource would take its mini sector number for an ordinary sector.
    bool isSmall(const StreamInfo& info) const { return info.size < m_miniCutoff; }
    std::vector<uint32_t> chain(uint32_t start) const { return chainOf(start, m_fat); }
    QFile& file() { return m_file; }
    uint32_t sectorSize() const { return m_sector; }

    // The whole content of a stream.
    QByteArray read(const StreamInfo& info, const StreamInfo& root)
    {
        // Checked before the reserve, so a damaged size cannot demand huge memory. For a file of
        // 10,000 bytes the most accepted is 24,096.
        if (info.size > uint64_t(m_file.size()) * 2 + 4096)
            throw NotHandled{};
        QByteArray out;
        out.reserve(qsizetype(info.size));
        if (info.size < m_miniCutoff) {
            // Small streams live in the mini stream, which the root entry holds.
            const QByteArray mini = readChain(root.start, root.size);
            // The counterpart of m_fat for mini sectors. The table is stored in ordinary sectors,
            // so its own chain is followed through m_fat, while the stream's chain is then
            // followed through miniFat.
            std::vector<uint32_t> miniFat;
            for (const uint32_t s : chainOf(m_miniFatStart, m_fat)) {
                const QByteArray b = sectorData(s);
                const auto* q = reinterpret_cast<const unsigned char*>(b.constData());
                for (uint32_t i = 0; i < m_sector / 4; ++i)
                    miniFat.push_back(le32(q + 4 * i));
            }
            for (const uint32_t s : chainOf(info.start, miniFat)) {
                if (qint64(s + 1) * m_miniSector > mini.size())
                    throw NotHandled{};
                out.append(mini.constData() + qint64(s) * m_miniSector, m_miniSector);
            }
            // Mini sectors are copied whole, so the padding is cut off here: a stream of 150 bytes
            // arrives as three of them, 192 bytes.
            out.truncate(qsizetype(info.size));
            return out;
        }
        return readChain(info.start, info.size);
    }

private:
    // One whole sector; a short read is damage. The +1 steps over the header, which takes up the
    // space of one sector, so with 512-byte sectors sector 0 begins at byte 512.
    QByteArray sectorData(uint32_t sector)
    {
        if (!m_file.seek(qint64(sector + 1) * m_sector))
            throw NotHandled{};
        QByteArray b = m_file.read(m_sector);
        if (b.size() != qsizetype(m_sector))
            throw NotHandled{};
        return b;
    }

    // Lists the sectors of a chain in order. An end mark as start gives an empty list.
    std::vector<uint32_t> chainOf(uint32_t start, const std::vector<uint32_t>& table) const
    {
        std::vector<uint32_t> chain;
        for (uint32_t s = start; s < kEndOfChain; s = table[s]) {
            // The range test comes before the loop's step reads table[s]. A chain without repeats
            // cannot be longer than the table, so a greater length proves a loop.
            if (s >= table.size() || chain.size() > table.size())
                throw NotHandled{}; // a broken or looping chain
            chain.push_back(s);
        }
        return chain;
    }

    // Runs of neighbouring sectors are read in one go.
    QByteArray readChain(uint32_t start, uint64_t size)
    {
        // For the chain 5, 6, 7, 20 with 512-byte sectors and a size of 1800, sectors 5 to 7 are
        // read together from byte 3072, giving 1536 bytes, and the remaining 264 come from sector
        // 20.
        const std::vector<uint32_t> chain = chainOf(start, m_fat);
        if (uint64_t(chain.size()) * m_sector < size)
            throw NotHandled{};
        QByteArray out;
        out.reserve(qsizetype(size));
        for (size_t i = 0; i < chain.size() && uint64_t(out.size()) < size;) {
            size_t j = i + 1;
            while (j < chain.size() && chain[j] == chain[j - 1] + 1)
                ++j;
            // The last run is clipped to the stream's size, so the file may end inside the
            // stream's last sector as long as the stream's own bytes are there.
            const qint64 want = std::min<qint64>(qint64(j - i) * m_sector, qint64(size) - out.size());
            if (!m_file.seek(qint64(chain[i] + 1) * m_sector))
                throw NotHandled{};
            const QByteArray part = m_file.read(want);
            if (part.size() != want)
                throw NotHandled{};
            out.append(part);
            i = j;
        }
        return out;
    }

    // Shared with ChainSource through file(). Each read seeks first, so the users do not depend on
    // where another left the position.
    QFile m_file;
    uint32_t m_sector = 512, m_miniSector = 64, m_miniCutoff = 4096;
    uint32_t m_dirStart = kEndOfChain, m_miniFatStart = kEndOfChain;
    std::vector<uint32_t> m_fat;
};

// ---- records ------------------------------------------------------------------------------

// A stream's bytes by position; what at() returns lasts until its next call.
class StreamSource {
public:
    virtual ~StreamSource() = default;
    virtual uint64_t size() const = 0;
    virtual const unsigned char* at(uint64_t pos, size_t n) = 0;
};

// Holds the whole stream, as used for small ones. Its pointers outlast the next at(), but callers
// may not count on that, since ChainSource's do not.
class MemorySource : public StreamSource {
public:
    explicit MemorySource(QByteArray bytes) : m_bytes(std::move(bytes)) {}
    uint64_t size() const override { return uint64_t(m_bytes.size()); }
    const unsigned char* at(uint64_t pos, size_t n) override
    {
        if (pos + n > size())
            throw NotHandled{};
        return reinterpret_cast<const unsigned char*>(m_bytes.constData()) + pos;
    }

private:
    QByteArray m_bytes;
};

// A stream read through its sector chain a window at a time, so a big workbook is never in
// memory as a whole.
class ChainSource : public StreamSource {
public:
    // Keeps a reference to the compound file's QFile, so the CompoundFile must outlive this
    // source.
    ChainSource(CompoundFile& cf, uint32_t start, uint64_t size)
        : m_file(cf.file()), m_chain(cf.chain(start)), m_sector(cf.sectorSize()), m_size(size)
    {
        // load() indexes m_chain by position without a range test of its own; this check is what
        // guarantees that every position below size has a sector.
        if (uint64_t(m_chain.size()) * m_sector < size)
            throw NotHandled{};
    }
    uint64_t size() const override { return m_size; }
    const unsigned char* at(uint64_t pos, size_t n) override
    {
        if (pos + n > m_size)
            throw NotHandled{};
        // Reloads unless the whole range lies in the window. At least 256 KB are asked for at a
        // time, so reading record after record seldom touches the file. A reload replaces the
        // buffer and so ends the life of pointers handed out before.
        if (pos < m_start || pos + n > m_start + uint64_t(m_window.size()))
            load(pos, std::max<size_t>(n, 1 << 18));
        return reinterpret_cast<const unsigned char*>(m_window.constData()) + (pos - m_start);
    }

private:
    // Fills the window from the sector holding pos. With 512-byte sectors, pos 1000 and n 262144
    // it covers bytes 512 to 263144, or to the stream's end if that comes first.
    void load(uint64_t pos, size_t n)
    {
        // From the start of pos's sector, so neighbouring reads stay in the window.
        const uint64_t first = pos / m_sector * m_sector;
        const uint64_t end = std::min<uint64_t>(m_size, pos + n);
        m_window.clear();
        m_window.reserve(qsizetype(end - first));
        m_start = first;
        uint64_t at = first;
        while (at < end) {
            size_t i = size_t(at / m_sector);
            size_t j = i + 1;
            // Extends the run while the next sector is also the next one in the file, and no
            // further than the window needs.
            while (j < m_chain.size() && m_chain[j] == m_chain[j - 1] + 1 && uint64_t(j) * m_sector < end)
                ++j;
            const uint64_t runEnd = std::min<uint64_t>(end, uint64_t(j) * m_sector);
            if (!m_file.seek(qint64(m_chain[i] + 1) * m_sector + qint64(at - uint64_t(i) * m_sector)))
                throw NotHandled{};
            const QByteArray part = m_file.read(qint64(runEnd - at));
            if (part.size() != qint64(runEnd - at))
                throw NotHandled{};
            m_window.append(part);
            at = runEnd;
        }
    }

    QFile& m_file;
    std::vector<uint32_t> m_chain;
    uint32_t m_sector;
    uint64_t m_size;
    QByteArray m_window;
    uint64_t m_start = 0;
};

// A view of one record that owns no bytes. Whatever is needed from data has to be taken before
// next(), peek() or continued() is called on the Records it came from.
struct Record {
    uint16_t type = 0;
    const unsigned char* data = nullptr; // valid until the next call on the records
    uint16_t size = 0;
};

// Walks a stream's records from a given position: a type and a length of two bytes each, then the
// content. It holds only a reference, so the source must live longer.
class Records {
public:
    Records(StreamSource& source, uint64_t from) : m_source(source), m_pos(from) {}
    // Steps to the next record and returns false when fewer than four bytes remain. Content that
    // runs past the stream's end makes at() throw.
    bool next(Record& r)
    {
        if (m_pos + 4 > m_source.size())
            return false;
        const unsigned char* h = m_source.at(m_pos, 4);
        r.type = le16(h);
        r.size = le16(h + 2);
        // Type and size are already copied out, because this second at() may move the window away
        // from h. An empty record points at its header so that data is not null.
        r.data = r.size ? m_source.at(m_pos + 4, r.size) : h;
        m_pos += 4 + r.size;
        return true;
    }
    // The type of the record that follows, 0 at the end.
    uint16_t peek() { return m_pos + 4 <= m_source.size() ? le16(m_source.at(m_pos, 4)) : 0; }
    // A record and the CONTINUE records after it, copied.
    std::vector<QByteArray> continued(const Record& first)
    {
        // The first record's bytes are copied before peek() runs, since peek() may make first.data
        // invalid. The copies stay usable however far the records are read.
        std::vector<QByteArray> parts;
        parts.emplace_back(reinterpret_cast<const char*>(first.data), first.size);
        while (peek() == 0x003C) {
            Record c;
            next(c);
            parts.emplace_back(reinterpret_cast<const char*>(c.data), c.size);
        }
        return parts;
    }

private:
    StreamSource& m_source;
    uint64_t m_pos;
};

// A string of the workbook (XLUnicodeString and its relatives) read from a record, possibly
// running on into CONTINUE records: each continuation starts with a new flags byte.
class StringReader {
public:
    StringReader() = default;
    // Reads on into the CONTINUE records that follow in records, fetching each when it is
    // reached, so a large table is never copied out of the stream.
    explicit StringReader(Records& records) : m_more(&records) {}
    // Keeps the pointer, not the bytes: they must stay valid until the reader has passed them.
    void addSegment(const unsigned char* p, size_t n) { m_segments.push_back({p, n}); }
    bool atEnd()
    {
        settle();
        return m_seg >= m_segments.size();
    }

    // May cross into the next record without taking a flags byte. Such a byte stands only where
    // the characters themselves are split, and characters() deals with that case.
    uint8_t byte()
    {
        settle();
        if (atEnd())
            throw NotHandled{};
        return m_segments[m_seg].first[m_pos++];
    }
    uint16_t u16()
    {
        const uint8_t a = byte();
        return uint16_t(a | (byte() << 8));
    }
    uint32_t u32()
    {
        const uint16_t a = u16();
        return uint32_t(a) | (uint32_t(u16()) << 16);
    }
    void skip(size_t n)
    {
        while (n > 0) {
            settle();
            if (atEnd())
                throw NotHandled{};
            const size_t take = std::min(n, m_segments[m_seg].second - m_pos);
            m_pos += take;
            n -= take;
        }
    }

    // cch characters after the flags byte; a string split over records switches its width at
    // each new record.
    void characters(std::u16string& out, size_t cch, bool wide)
    {
        out.clear();
        out.reserve(cch);
        // With five characters wanted and two one-byte ones left in this record, those two are
        // taken; then the next record's flags byte, say 1, switches to wide and its first six
        // bytes give the other three. A string ending exactly at a record's end leaves the loop
        // first, so no flags byte is taken then.
        while (out.size() < cch) {
            if (m_pos >= m_segments[m_seg].second) {
                ++m_seg;
                m_pos = 0;
                if (m_seg >= m_segments.size() && !pull())
                    throw NotHandled{};
                wide = (m_segments[m_seg].first[m_pos++] & 1) != 0;
            }
            const unsigned char* p = m_segments[m_seg].first;
            const size_t left = m_segments[m_seg].second - m_pos;
            const size_t want = cch - out.size();
            if (wide) {
                const size_t n = std::min(want, left / 2);
                // A two-byte character may not be cut by a record's end, so a single byte left
                // over is damage.
                if (n == 0)
                    throw NotHandled{};
                for (size_t i = 0; i < n; ++i)
                    out += char16_t(le16(p + m_pos + 2 * i));
                m_pos += 2 * n;
            } else {
                const size_t n = std::min(want, left);
                for (size_t i = 0; i < n; ++i)
                    out += char16_t(p[m_pos + i]);
                m_pos += n;
            }
        }
    }

    // An XLUnicodeRichExtendedString (the shared string table's and LABEL's form).
    void richString(std::u16string& out, bool shortLength = false)
    {
        // The counts of formatting runs and of extra bytes stand before the characters, the data
        // they count after them. Both are skipped, at four bytes a run, or the next string of a
        // table would be read from the wrong place.
        const size_t cch = shortLength ? byte() : u16();
        const uint8_t flags = byte();
        const uint16_t runs = (flags & 0x08) ? u16() : 0;
        const uint32_t ext = (flags & 0x04) ? u32() : 0;
        characters(out, cch, (flags & 1) != 0);
        skip(size_t(runs) * 4);
        skip(ext);
    }

private:
    // Brings the position to a readable byte, or leaves m_seg past the last segment when there is
    // none. It loops because a fetched record may itself be empty.
    void settle()
    {
        for (;;) {
            while (m_seg < m_segments.size() && m_pos >= m_segments[m_seg].second) {
                ++m_seg;
                m_pos = 0;
            }
            if (m_seg < m_segments.size() || !pull())
                return;
        }
    }
    // The next CONTINUE record as a new segment; the ones before it are not read again.
    bool pull()
    {
        // Called when all segments are used up. That matters, since peek() and next() may
        // invalidate the pointers of the earlier ones.
        if (!m_more || m_more->peek() != 0x003C)
            return false;
        Record c;
        m_more->next(c);
        m_segments.push_back({c.data, c.size});
        return true;
    }
    // Null for a reader that works on its given segments alone; it then never moves the record
    // position.
    Records* m_more = nullptr;
    std::vector<std::pair<const unsigned char*, size_t>> m_segments;
    size_t m_seg = 0;
    size_t m_pos = 0;
};

// An empty result marks an unknown code, which putError reports as a damaged cell.
QString errorText(uint8_t code)
{
    switch (code) {
    case 0x00: return QStringLiteral("#NULL!");
    case 0x07: return QStringLiteral("#DIV/0!");
    case 0x0F: return QStringLiteral("#VALUE!");
    case 0x17: return QStringLiteral("#REF!");
    case 0x1D: return QStringLiteral("#NAME?");
    case 0x24: return QStringLiteral("#NUM!");
    case 0x2A: return QStringLiteral("#N/A");
    default: return QString(); // no error value of the format
    }
}

// Whether a text's UTF-16 code units pair up: half a surrogate pair is no character.
bool pairedSurrogates(const std::u16string& text)
{
    // D83D DE00 passes as one pair, with the low half skipped by the inner ++i; D83D followed by
    // 0041 fails, and so does a low half on its own. An empty text passes.
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (i + 1 >= text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF)
                return false;
            ++i;
        } else if (c >= 0xDC00 && c <= 0xDFFF) {
            return false;
        }
    }
    return true;
}

// A value shown in a message, as the file holds it.
std::string hexOf(uint32_t v)
{
    char b[16];
    std::snprintf(b, sizeof b, "0x%X", v);
    return b;
}

// Unpacks the four-byte number form. Bit 1 chooses between a signed 30-bit integer and the upper
// 30 bits of a double; bit 0 divides by 100. So 0x134B is the integer 1234 over 100, 12.34, and
// 0x3FF00000 is the double 1.0.
double rkValue(uint32_t rk)
{
    double v;
    if (rk & 2) {
        v = double(int32_t(rk) >> 2);
    } else {
        const uint64_t bits = uint64_t(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&v, &bits, 8);
    }
    return (rk & 1) ? v / 100 : v;
}

// The code page of an Excel 5/95 book (its CODEPAGE record) as a decoder of its 8-bit texts.
QStringDecoder decoderForCodePage(uint16_t page)
{
    // Pages without an entry here are tried by pattern: 1251 as windows-1251, and 437 as
    // windows-437 and then CP437. If the converter knows neither name, windows-1252 is used, so
    // the result is a usable decoder even for an unknown page.
    QByteArray name;
    switch (page) {
    case 936: name = "GB18030"; break; // GBK's superset: books saved as GBK read whole
    case 932: name = "Shift_JIS"; break;
    case 949: name = "CP949"; break;
    case 950: name = "Big5"; break;
    case 367: name = "US-ASCII"; break;
    case 0x8000:
    case 10000: name = "macintosh"; break;
    case 0x8001: name = "windows-1252"; break;
    default: name = "windows-" + QByteArray::number(page); break;
    }
    // Stateless, because every text is decoded by itself and an unfinished character in one must
    // not spill into the next.
    QStringDecoder d(name.constData(), QStringDecoder::Flag::Stateless);
    if (!d.isValid())
        d = QStringDecoder(("CP" + QByteArray::number(page)).constData(), QStringDecoder::Flag::Stateless);
    if (!d.isValid())
        d = QStringDecoder("windows-1252", QStringDecoder::Flag::Stateless);
    return d;
}

// What the sheets share, filled by readGlobals and used by readSheet. xfKinds is indexed by the
// format number a cell carries, and sheetStarts and sheetNames run in parallel.
struct Globals {
    bool biff5 = false; // Excel 5/95: texts in the book's code page, no shared string table
    QStringDecoder codePage{"windows-1252", QStringDecoder::Flag::Stateless};
    SharedTexts strings;
    std::vector<FormatKind> xfKinds;
    celltext::DateSystem dates = celltext::DateSystem::From1900;
    // Wider than the 32-bit positions in the file, so -1 can mean "none". readBiff replaces it
    // with the start of the chosen sheet before readSheet uses it.
    int64_t firstSheet = -1;
    // Every worksheet: where its records start and its name, in the book's order.
    std::vector<int64_t> sheetStarts;
    QStringList sheetNames;

    // An 8-bit text of an Excel 5/95 book; false when bytes of it are no character of the
    // book's code page (they came out as replacement characters).
    bool decode8(std::u16string& out, const unsigned char* p, size_t n)
    {
        const QByteArrayView bytes(p, qsizetype(n));
        const QString text = codePage.decode(bytes);
        out.assign(reinterpret_cast<const char16_t*>(text.utf16()), size_t(text.size()));
        if (!text.contains(QChar(QChar::ReplacementCharacter)))
            return true;
        // Some code pages hold the replacement character itself: it is only one when it
        // encodes back to the bytes it came from.
        QStringEncoder back(codePage.name(), QStringEncoder::Flag::Stateless);
        return back.isValid() && QByteArrayView(QByteArray(back.encode(text))) == bytes;
    }
};

// Reads the book's first block of records up to its EOF and returns what was gathered. Format
// kinds are worked out only at that EOF, when all formats are known. A stream that ends without
// one is damage.
Globals readGlobals(StreamSource& stream, const QString& path)
{
    Globals g;
    Records records(stream, 0);
    Record r;
    if (!records.next(r) || r.type != 0x0809 || r.size < 4 || le16(r.data + 2) != 0x0005)
        throw NotHandled{}; // the stream does not start with a book's globals
    const uint16_t version = le16(r.data);
    if (version != 0x0600 && version != 0x0500)
        throw NotHandled{};
    g.biff5 = version == 0x0500;
    std::vector<std::pair<uint16_t, FormatKind>> formats;
    std::vector<uint16_t> xfFormats;
    std::u16string text;
    while (records.next(r)) {
        switch (r.type) {
        case 0x002F: // FILEPASS: the rest of the book is encrypted
            throw core::VexaError(messages::encrypted(path));
        case 0x0042: // CODEPAGE: what the 8-bit texts of an Excel 5/95 book are in
            if (r.size >= 2 && g.biff5)
                g.codePage = decoderForCodePage(le16(r.data));
            break;
        case 0x0022:
            if (r.size >= 2 && le16(r.data) == 1)
                g.dates = celltext::DateSystem::From1904;
            break;
        case 0x041E: {
            if (r.size < 3)
                break;
            if (g.biff5) {
                // The stored length is clipped to the bytes the record has. The outcome of decode8
                // is ignored for format codes and sheet names, which keep their replacement
                // characters; for cell texts putText throws instead.
                const size_t cch = std::min<size_t>(r.data[2], r.size - 3);
                g.decode8(text, r.data + 3, cch);
            } else {
                if (r.size < 5)
                    break;
                StringReader s;
                s.addSegment(r.data + 2, r.size - 2);
                s.richString(text);
            }
            formats.emplace_back(le16(r.data),
                                 celltext::formatKindOfCode(QString::fromStdU16String(text).toStdString()));
            break;
        }
        case 0x00E0:
            // Cells name a format by its position among these records, so the order of xfFormats
            // must be kept.
            if (r.size >= 4)
                xfFormats.push_back(le16(r.data + 2));
            break;
        case 0x0085:
            // The first sheet in the book's order that is a worksheet.
            if (r.size >= 6 && r.data[5] == 0) {
                if (g.firstSheet < 0)
                    g.firstSheet = le32(r.data);
                // Cleared so that a record too short for a name adds an empty one and not the text
                // read before. Start and name are then added together, which keeps the two lists
                // in step.
                text.clear();
                if (g.biff5 && r.size >= 7) {
                    g.decode8(text, r.data + 7, std::min<size_t>(r.data[6], r.size - 7));
                } else if (!g.biff5 && r.size >= 8) {
                    StringReader s;
                    s.addSegment(r.data + 6, r.size - 6);
                    s.richString(text, true);
                }
                g.sheetStarts.push_back(le32(r.data));
                g.sheetNames << QString::fromStdU16String(text);
            }
            break;
        case 0x00FC: {
            if (r.size < 8 || g.biff5)
                break;
            const uint32_t unique = le32(r.data + 4);
            // Given the records themselves, this reader moves them forward as it goes. r.data is
            // therefore not used again once the strings are being read, and the main loop carries
            // on behind the table's last fetched record.
            StringReader s(records);
            s.addSegment(r.data, r.size);
            // A string takes at least its length and flags.
            g.strings.reserve(unique, size_t(stream.size() / 3));
            // Passes the two leading counts; the second, the number of different strings, was read
            // above.
            s.skip(8);
            uint64_t total = 0;
            for (uint32_t i = 0; i < unique && !s.atEnd(); ++i) {
                s.richString(text);
                // Counts UTF-16 units over all strings and stops while reading, before the table
                // can grow far past the limit.
                total += text.size();
                if (total > limits::kSheetText)
                    throw LimitExceeded{Limit::SheetText};
                if (!pairedSurrogates(text))
                    throw PartDamaged{"共享字符串表第" + std::to_string(i + 1) + "项不是有效的文字"};
                g.strings.add(QStringView(text.data(), qsizetype(text.size())));
            }
            // A table that claims more strings than it holds would leave cells naming the
            // missing ones empty.
            if (g.strings.size() < unique)
                throw PartDamaged{"共享字符串表声明有" + std::to_string(unique) + "项，实际只有"
                                  + std::to_string(g.strings.size()) + "项"};
            break;
        }
        case 0x000A: {
            // By id, the last of two equal ids winning, so thousands of formats cost no more
            // than a few.
            std::unordered_map<uint16_t, FormatKind> byId;
            for (const auto& [id, k] : formats)
                byId[id] = k;
            // One kind per cell format, in file order. An id without a FORMAT record of its own,
            // such as 14, is looked up among the built-in formats.
            for (const uint16_t f : xfFormats) {
                const auto it = byId.find(f);
                g.xfKinds.push_back(it != byId.end() ? it->second : celltext::formatKindOfBuiltIn(f));
            }
            return g;
        }
        default: break;
        }
    }
    throw NotHandled{};
}

// Turns the records of the sheet at g.firstSheet into cells of builder, up to the sheet's own EOF.
// The lambdas check a value and store it; the switch below only cuts records apart. Anything wrong
// with a value is thrown as CellDamaged with its row and column.
void readSheet(StreamSource& stream, Globals& g, SheetBuilder& builder)
{
    // Also catches a book in which no worksheet was found, where firstSheet is still -1.
    if (g.firstSheet < 0 || uint64_t(g.firstSheet) >= stream.size())
        throw NotHandled{};
    Records records(stream, uint64_t(g.firstSheet));
    Record r;
    if (!records.next(r) || r.type != 0x0809 || r.size < 4 || le16(r.data) != (g.biff5 ? 0x0500 : 0x0600))
        throw NotHandled{};
    // The sheet has 256 columns and 65,536 rows; a cell beyond them is no cell of it.
    auto place = [&](long row, long col) {
        // Only the column is tested: rows come from 16-bit fields and so cannot pass 65,535.
        if (col > 255)
            throw CellDamaged{row, col, "列号" + std::to_string(col + 1) + "超出工作表的256列"};
    };
    // Dates are stored as plain numbers, and only the cell's format tells them apart. The format
    // index is therefore checked before the kind is looked up, and the range test applies to date
    // and time kinds alone.
    auto putNumber = [&](long row, long col, uint16_t xf, double v) {
        place(row, col);
        if (!std::isfinite(v))
            throw CellDamaged{row, col, "数值无效（不是有限的数）"};
        if (xf >= g.xfKinds.size())
            throw CellDamaged{row, col, "单元格格式序号" + std::to_string(xf) + "不存在"};
        const FormatKind kind = g.xfKinds[xf];
        if (kind != FormatKind::Number && !celltext::serialDateInRange(v, g.dates))
            throw CellDamaged{row, col, "日期超出可表示的范围（0至9999-12-31）：“" + celltext::number(v) + "”"};
        builder.setCellAscii(row, col,
                             kind == FormatKind::Number ? celltext::number(v)
                                                        : celltext::serialDate(v, g.dates, kind == FormatKind::Time));
    };
    // A text cell's characters after its length: one or two bytes wide behind a flags byte
    // in Excel 97 and later, the book's code page before.
    std::u16string text;
    // Works on the shared buffer text, which the caller must have filled just before.
    auto putChars = [&](long row, long col) {
        place(row, col);
        if (!pairedSurrogates(text))
            throw CellDamaged{row, col, "文字中有不成对的UTF-16代理项，不是有效的文字"};
        builder.setCell(row, col, QStringView(text.data(), qsizetype(text.size())));
    };
    auto putBool = [&](long row, long col, uint8_t v) {
        place(row, col);
        if (v > 1)
            throw CellDamaged{row, col, "逻辑值无效：“" + std::to_string(v) + "”"};
        builder.setCellAscii(row, col, v ? "TRUE" : "FALSE");
    };
    auto putError = [&](long row, long col, uint8_t code) {
        place(row, col);
        const QString e = errorText(code);
        if (e.isEmpty())
            throw CellDamaged{row, col, "错误值代码" + hexOf(code) + "无效"};
        builder.setCell(row, col, e);
    };
    // p points at the text's length field. In the older form the length is clipped to the bytes
    // present; in the newer one StringReader throws if the characters run out, as no further
    // records are given to it.
    auto putText = [&](long row, long col, const unsigned char* p, size_t n) {
        if (g.biff5) {
            if (n < 2)
                return;
            const size_t cch = std::min<size_t>(le16(p), n - 2);
            if (!g.decode8(text, p + 2, cch)) {
                place(row, col);
                throw CellDamaged{row, col, "文字不是该工作簿代码页的有效编码"};
            }
        } else {
            StringReader s;
            s.addSegment(p, n);
            const size_t cch = s.u16();
            const uint8_t flags = s.byte();
            s.characters(text, cch, (flags & 1) != 0);
        }
        putChars(row, col);
    };
    // Cell records count only at depth 0, so an embedded chart's own cells do not end up in the
    // sheet.
    int depth = 0; // BOF/EOF pairs of embedded objects (charts) inside the sheet
    while (records.next(r)) {
        const unsigned char* d = r.data;
        switch (r.type) {
        case 0x0809: ++depth; break;
        case 0x000A:
            // Tests the old value: at depth 0 this EOF is the sheet's own, otherwise it closes an
            // embedded object and depth drops by one.
            if (depth-- == 0)
                return;
            break;
        case 0x0200: // DIMENSION: the rows below the header, so the table is laid out once
            if (depth == 0) {
                // The field holds the last used row plus one, two bytes wide in the older books
                // and four in the newer: 101 leads to expectRows(100). A record too short counts
                // as 0 and gives no hint.
                const uint32_t rows = g.biff5 ? (r.size >= 4 ? le16(d + 2) : 0) : (r.size >= 8 ? le32(d + 4) : 0);
                if (rows > 1)
                    builder.expectRows(long(rows) - 1);
            }
            break;
        case 0x00FD: // LABELSST
            if (r.size >= 10 && depth == 0 && !g.biff5) {
                const long row = le16(d), col = le16(d + 2);
                place(row, col);
                const uint32_t index = le32(d + 6);
                if (index >= g.strings.size())
                    throw CellDamaged{row, col,
                                      "共享字符串序号“" + std::to_string(index) + "”超出共享字符串表（共"
                                          + std::to_string(g.strings.size()) + "项）"};
                builder.setCellShared(row, col, g.strings.at(index));
            }
            break;
        case 0x0204: // LABEL
        case 0x00D6: // RSTRING
            // Row, column and format take six bytes and the text's length two; the newer form adds
            // a flags byte, hence 9 against 8.
            if (r.size >= (g.biff5 ? 8 : 9) && depth == 0)
                putText(le16(d), le16(d + 2), d + 6, r.size - 6);
            break;
        case 0x0203: // NUMBER
            if (r.size >= 14 && depth == 0) {
                double v;
                // Copied because d + 6 need not be aligned for a double.
                std::memcpy(&v, d + 6, 8);
                putNumber(le16(d), le16(d + 2), le16(d + 4), v);
            }
            break;
        case 0x027E: // RK
            if (r.size >= 10 && depth == 0)
                putNumber(le16(d), le16(d + 2), le16(d + 4), rkValue(le32(d + 6)));
            break;
        case 0x00BD: // MULRK
            if (r.size >= 6 && depth == 0) {
                const uint16_t row = le16(d), first = le16(d + 2);
                // Four bytes of row and first column, six for each cell and two for the last
                // column: a size of 24 gives three cells. Each holds its format and then its
                // packed number, so cell i starts at 4 + 6 * i.
                const size_t n = (r.size - 6) / 6;
                for (size_t i = 0; i < n; ++i)
                    putNumber(row, long(first + i), le16(d + 4 + 6 * i), rkValue(le32(d + 6 + 6 * i)));
            }
            break;
        case 0x0205: // BOOLERR
            if (r.size >= 8 && depth == 0) {
                // Byte 7 tells whether byte 6 is an error code or a truth value; no other setting
                // is accepted.
                if (d[7] > 1)
                    throw CellDamaged{le16(d), le16(d + 2), "单元格类型无效"};
                if (d[7])
                    putError(le16(d), le16(d + 2), d[6]);
                else
                    putBool(le16(d), le16(d + 2), d[6]);
            }
            break;
        case 0x0006: // FORMULA: its cached result
            if (r.size >= 14 && depth == 0) {
                const long row = le16(d), col = le16(d + 2);
                // With 0xFFFF in the top two bytes the eight would be no finite number, so that
                // pattern marks a result of another kind, named by d[6]. Row and column are copied
                // out first because the text case reads on, after which d is no longer valid.
                if (le16(d + 12) != 0xFFFF) {
                    double v;
                    std::memcpy(&v, d + 6, 8);
                    putNumber(row, col, le16(d + 4), v);
                } else if (d[6] == 0) { // a text, in the STRING record that follows
                    Record s;
                    // Other records may stand between a formula and its text, for example a shared
                    // formula's definition. The search stops at the next formula or at EOF, so a
                    // formula without a text does not take one from a later formula.
                    while (records.peek() != 0 && records.peek() != 0x0207 && records.peek() != 0x000A
                           && records.peek() != 0x0006)
                        records.next(s);
                    if (records.peek() == 0x0207 && records.next(s) && s.size >= (g.biff5 ? 2 : 3)) {
                        if (g.biff5) {
                            putText(row, col, s.data, s.size);
                        } else {
                            // The copies in parts must outlive sr, which only points into them.
                            const std::vector<QByteArray> parts = records.continued(s);
                            StringReader sr;
                            for (const QByteArray& part : parts)
                                sr.addSegment(reinterpret_cast<const unsigned char*>(part.constData()),
                                              size_t(part.size()));
                            const size_t cch = sr.u16();
                            const uint8_t flags = sr.byte();
                            sr.characters(text, cch, (flags & 1) != 0);
                            putChars(row, col);
                        }
                    }
                } else if (d[6] == 1) {
                    putBool(row, col, d[8]);
                } else if (d[6] == 2) {
                    putError(row, col, d[8]);
                } else if (d[6] == 3) {
                    place(row, col); // an empty text
                } else {
                    throw CellDamaged{row, col, "公式结果的类型无效"};
                }
            }
            break;
        default: break;
        }
    }
    throw NotHandled{}; // the sheet ends before its EOF
}

} // namespace

DataTable readBiff(const QString& path) { return readBiff(path, SheetChoice{}); }

// Opens the book, reads its globals and then the chosen sheet. When names is given, it is filled
// and an empty table returned before a sheet is chosen or any cell read.
DataTable readBiff(const QString& path, const SheetChoice& choice, QStringList* names)
{
    // This and sheetName are declared outside the try so that the handlers can see them: one tells
    // damage to the container from damage to the content, the other names the sheet of a bad cell.
    bool streamRead = false;
    QString sheetName;
    try {
        CompoundFile cf(path);
        CompoundFile::StreamInfo root;
        // Excel 97 and later name the stream "Workbook", Excel 5/95 "Book"; a book saved for
        // both holds both, the newer one first.
        CompoundFile::StreamInfo book = cf.find(u"Workbook", &root);
        if (!book.found)
            book = cf.find(u"Book", &root);
        if (!book.found)
            throw core::VexaError(messages::notWorkbook(path));
        std::unique_ptr<StreamSource> stream;
        // Small streams are copied into memory and others read through a window. cf is declared
        // before stream and so destroyed after it, as ChainSource's reference requires.
        if (cf.isSmall(book))
            stream = std::make_unique<MemorySource>(cf.read(book, root));
        else
            stream = std::make_unique<ChainSource>(cf, book.start, book.size);
        streamRead = true;
        Globals g = readGlobals(*stream, path);
        if (names) {
            *names = g.sheetNames;
            return {};
        }
        // With no worksheet in the book nothing is chosen; firstSheet stays -1 and readSheet
        // reports damage.
        if (!g.sheetStarts.empty()) {
            const int chosen = chooseSheet(g.sheetNames, choice.sheet, path);
            g.firstSheet = g.sheetStarts[size_t(chosen)];
            sheetName = g.sheetNames.value(chosen);
        }
        SheetBuilder builder;
        builder.skipRowsAbove(choice.headerRow - 1);
        g.strings.handOver(builder);
        readSheet(*stream, g, builder);
        return builder.finish();
    } catch (const CellDamaged& d) {
        throw core::VexaError(messages::damagedCell(path, sheetName, d));
    } catch (const PartDamaged& d) {
        throw core::VexaError(messages::damagedPart(path, d));
    } catch (const LimitExceeded& e) {
        throw core::VexaError(messages::limit(path, e.which));
    } catch (const std::bad_alloc&) {
        throw core::VexaError(messages::tooLarge(path));
    } catch (const NotHandled&) {
        throw core::VexaError(
            messages::damaged(path, streamRead ? messages::DamageKind::Content : messages::DamageKind::Compound));
    }
}

} // namespace sheet
