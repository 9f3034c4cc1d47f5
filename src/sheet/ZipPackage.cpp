/*
 * Finds the directory at the end of a zip file, turns it into a list of entries, and hands out the
 * content of one entry in pieces. Package does all its parsing in the constructor, so an object
 * that exists has a complete entry list. EntryStream then moves bytes from file to input buffer to
 * caller, by copying or inflating, and counts and checksums them on the way. A stream keeps
 * references to the package's file and to its entry, so the Package must outlive it. Streams of
 * one package share the file position, which is why each read from disk seeks first.
 */
#include "sheet/ZipPackage.h"

#include <algorithm>
#include <cstring>

#include "sheet/ReadLimits.h"

namespace sheet::zip {

namespace {

// Built byte by byte, so the result depends neither on the machine's byte order nor on alignment.
// The caller must have checked that the bytes are there.
uint16_t le16(const unsigned char* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t le32(const unsigned char* p) { return uint32_t(le16(p)) | (uint32_t(le16(p + 2)) << 16); }
uint64_t le64(const unsigned char* p) { return uint64_t(le32(p)) | (uint64_t(le32(p + 4)) << 32); }

} // namespace

Package::Package(const QString& path) : m_file(path)
{
    if (!m_file.open(QIODevice::ReadOnly))
        throw PackageBroken{};
    readDirectory();
}

const Package::Entry* Package::find(std::string_view name) const
{
    // Lengths are compared first: qstrnicmp over name.size() characters alone would let "xl/work"
    // match "xl/workbook.xml".
    for (const Entry& e : m_entries)
        if (e.name.size() == name.size() && qstrnicmp(e.name.data(), name.data(), name.size()) == 0)
            return &e;
    return nullptr;
}

void Package::readDirectory()
{
    const qint64 size = m_file.size();
    if (size < 22)
        throw PackageBroken{};
    // The end record is 22 bytes plus a comment of at most 65535, so it must start within the last
    // 65557 bytes.
    const qint64 tail = std::min<qint64>(size, 65535 + 22);
    if (!m_file.seek(size - tail))
        throw PackageBroken{};
    const QByteArray end = m_file.read(tail);
    if (end.size() != tail)
        throw PackageBroken{};
    const auto* e = reinterpret_cast<const unsigned char*>(end.constData());
    qint64 at = -1;
    // Searched backwards, so the last signature wins; starting 22 bytes before the end keeps the
    // fixed fields inside the buffer.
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
    // A field full of ones means the number did not fit. The zip64 locator is the 20 bytes right
    // before the end record, hence at >= 20.
    if ((count == 0xFFFF || dirSize == 0xFFFFFFFF || dirOffset == 0xFFFFFFFF) && at >= 20
        && le32(e + at - 20) == 0x07064b50) {
        // Zip64: the real numbers are in the record the locator points at.
        const uint64_t record = le64(e + at - 20 + 8);
        if (record > uint64_t(size) - 56 || !m_file.seek(qint64(record)))
            throw PackageBroken{};
        const QByteArray z = m_file.read(56);
        const auto* p = reinterpret_cast<const unsigned char*>(z.constData());
        if (z.size() < 56 || le32(p) != 0x06064b50)
            throw PackageBroken{};
        count = le64(p + 32);
        dirSize = le64(p + 40);
        dirOffset = le64(p + 48);
    }
    // Every directory record takes at least 46 bytes of the file, so neither the count nor
    // the size can ask for more than the file holds.
    if (dirOffset > uint64_t(size) || dirSize > uint64_t(size) - dirOffset || count > dirSize / 46)
        throw PackageBroken{};
    // A large file can truly hold this many records, so the bound is tested before the directory
    // is read and the list reserved.
    if (count > limits::kZipEntries)
        throw LimitExceeded{Limit::ZipEntries};
    if (!m_file.seek(qint64(dirOffset)))
        throw PackageBroken{};
    const QByteArray dir = m_file.read(qint64(dirSize));
    if (dir.size() != qint64(dirSize))
        throw PackageBroken{};
    const auto* d = reinterpret_cast<const unsigned char*>(dir.constData());
    size_t pos = 0;
    m_entries.reserve(size_t(count));
    for (uint64_t i = 0; i < count; ++i) {
        if (pos + 46 > size_t(dir.size()) || le32(d + pos) != 0x02014b50)
            throw PackageBroken{};
        Entry entry;
        entry.method = le16(d + pos + 10);
        entry.crc = le32(d + pos + 16);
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
        // Each extra block is an id and a length of two bytes each, then the data; unknown ids are
        // stepped over.
        for (size_t k = 0; k + 4 <= extraLength;) {
            const uint16_t id = le16(x + k), len = le16(x + k + 2);
            if (id == 0x0001) {
                size_t f = k + 4;
                // Takes eight bytes only for a field that is full of ones. If size and localHeader
                // are full but compressed is not, size comes from bytes 0 to 7 and localHeader
                // from bytes 8 to 15.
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
        if (entry.localHeader > uint64_t(size) || entry.compressed > uint64_t(size))
            throw PackageBroken{};
        // Two entries of one name (letter case aside): which of them is the part depends on
        // who reads the package, so neither is taken.
        std::string key = entry.name;
        // Only ASCII letters are folded; other bytes of the name count as they are.
        for (char& ch : key)
            if (ch >= 'A' && ch <= 'Z')
                ch = char(ch - 'A' + 'a');
        if (!m_names.insert(std::move(key)).second)
            throw PartDamaged{"压缩包中有两个同名的部分“" + entry.name.substr(0, 200) + "”"};
        m_entries.push_back(std::move(entry));
        pos += 46 + nameLength + extraLength + commentLength;
    }
}

EntryStream::EntryStream(Package& package, const Package::Entry& entry) : m_file(package.file()), m_entry(entry)
{
    std::memset(&m_z, 0, sizeof m_z);
    if (!m_file.seek(qint64(entry.localHeader)))
        throw PackageBroken{};
    const QByteArray h = m_file.read(30);
    const auto* p = reinterpret_cast<const unsigned char*>(h.constData());
    if (h.size() < 30 || le32(p) != 0x04034b50)
        throw PackageBroken{};
    // The data starts after the local header's own name and extra field, whose lengths may differ
    // from those in the directory.
    m_next = entry.localHeader + 30 + le16(p + 26) + le16(p + 28);
    m_left = entry.compressed;
    m_crc = crc32(0, nullptr, 0);
    if (entry.method == 8) {
        // Negative window bits mean raw deflate data without a zlib header, which is how zip
        // stores it.
        if (inflateInit2(&m_z, -MAX_WBITS) != Z_OK)
            throw PackageBroken{};
        // Set only after a successful init, so the destructor never ends a stream that was not
        // started.
        m_inflating = true;
    } else if (entry.method != 0 || entry.compressed != entry.size) {
        throw PackageBroken{};
    }
}

EntryStream::~EntryStream()
{
    if (m_inflating)
        inflateEnd(&m_z);
}

// Replaces the input buffer with the next piece of at most 262144 bytes. Call it only when the old
// buffer is used up, since unread bytes would be lost.
void EntryStream::fill()
{
    const qint64 n = qint64(std::min<uint64_t>(m_left, 1 << 18));
    if (!m_file.seek(qint64(m_next)))
        throw PackageBroken{};
    m_in = m_file.read(n);
    if (m_in.size() != n)
        throw PackageBroken{};
    m_next += uint64_t(n);
    m_left -= uint64_t(n);
    m_inPos = 0;
}

// The bytes inflated so far against what the entry states and the bounds.
void EntryStream::check()
{
    if (m_produced > m_entry.size)
        throw PackageBroken{};
    if (m_produced > limits::kEntryBytes)
        throw LimitExceeded{Limit::EntryBytes};
    // Compressed bytes really used. With 1000000 compressed, 737856 left, and 100000 of a 262144
    // byte buffer used, this gives 262144 - 162144 = 100000.
    const uint64_t consumed = m_entry.compressed - m_left - (uint64_t(m_in.size()) - m_inPos);
    if (m_produced > limits::kRatioGrace && m_produced / limits::kInflateRatio > consumed)
        throw LimitExceeded{Limit::InflateRatio};
}

// Reached only when the data has been read to its end. A caller that stops earlier has had bytes
// whose total length and checksum were not compared.
void EntryStream::finished()
{
    m_done = true;
    if (m_produced != m_entry.size)
        throw PackageBroken{};
#ifndef VEXA_FUZZ
    // The fuzz build lets a changed entry through, so that the changes reach the readers.
    if (uint32_t(m_crc) != m_entry.crc)
        throw PackageBroken{};
#endif
}

bool EntryStream::read(std::string& out, size_t want)
{
    if (m_done)
        return false;
    const size_t before = out.size();
    // The output grows by the full request first and is cut back to what really came at the end.
    out.resize(before + want);
    unsigned char* to = reinterpret_cast<unsigned char*>(out.data() + before);
    size_t got = 0;
    // Inflate may use up input without giving output, so the loop goes on until there is a byte to
    // return or the entry ends.
    while (got == 0 && !m_done) {
        if (size_t(m_in.size()) == m_inPos && m_left > 0)
            fill();
        if (!m_inflating) {
            const size_t n = std::min(want, size_t(m_in.size()) - m_inPos);
            std::memcpy(to, m_in.constData() + m_inPos, n);
            m_inPos += n;
            got = n;
            // The buffer was refilled above if anything was left, so nothing to copy means the
            // stored entry has ended.
            if (n == 0)
                finished();
            continue;
        }
        m_z.next_in = reinterpret_cast<Bytef*>(m_in.data() + m_inPos);
        m_z.avail_in = uInt(m_in.size() - m_inPos);
        m_z.next_out = to;
        m_z.avail_out = uInt(want);
        const int rc = inflate(&m_z, Z_NO_FLUSH);
        m_inPos = m_in.size() - m_z.avail_in;
        got = want - m_z.avail_out;
        m_produced += got;
        m_crc = crc32(m_crc, to, uInt(got));
        check();
        if (rc == Z_STREAM_END) {
            finished();
            break;
        }
        // Z_BUF_ERROR only means that inflate could not go on with this input; while compressed
        // bytes are left, the next round supplies more.
        if (rc != Z_OK && !(rc == Z_BUF_ERROR && m_left > 0))
            throw PackageBroken{};
        if (got == 0 && m_left == 0 && m_inPos == size_t(m_in.size()))
            throw PackageBroken{}; // the data ends before the stream does
    }
    // Stored bytes are counted here; inflated ones were counted inside the loop, before a stream
    // end is judged.
    if (!m_inflating && got > 0) {
        m_produced += got;
        m_crc = crc32(m_crc, to, uInt(got));
        check();
    }
    out.resize(before + got);
    return got > 0;
}

std::string EntryStream::readAll(size_t most)
{
    std::string out;
    // The length is tested after each piece, so out can exceed most by up to 65536 bytes before
    // the refusal.
    while (read(out, 1 << 16))
        if (out.size() > most)
            throw PackageBroken{};
    return out;
}

} // namespace sheet::zip
