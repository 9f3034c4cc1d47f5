#include "sheet/XlsWriter.h"

#include <QBuffer>
#include <QDir>
#include <QHashFunctions>
#include <QTemporaryFile>
#include <algorithm>
#include <cstring>
#include <functional>
#include <new>

#include "core/VexaError.h"
#include "sheet/DataTable.h"
#include "sheet/WriterMessages.h"

namespace sheet {

namespace {

// ---- output ---------------------------------------------------------------------------

// Little-endian output through a buffer; a device that takes less than it is given ends
// the write with the file's message.
class Out {
public:
    Out(QIODevice& device, const QString& path) : m_device(device), m_path(path) { m_buffer.reserve(Capacity); }
    ~Out() = default;

    void bytes(const void* p, size_t n)
    {
        const auto* c = static_cast<const char*>(p);
        while (n > 0) {
            if (m_buffer.size() == Capacity)
                flush();
            const size_t take = std::min(n, Capacity - m_buffer.size());
            m_buffer.insert(m_buffer.end(), c, c + take);
            c += take;
            n -= take;
        }
    }
    void bytes(const QByteArray& b) { bytes(b.constData(), size_t(b.size())); }
    void u8(uint8_t v) { bytes(&v, 1); }
    void u16(uint16_t v)
    {
        const unsigned char b[2] = {uint8_t(v), uint8_t(v >> 8)};
        bytes(b, 2);
    }
    void u32(uint32_t v)
    {
        const unsigned char b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
        bytes(b, 4);
    }
    void zeros(size_t n)
    {
        static const char none[512] = {};
        while (n > 0) {
            const size_t take = std::min(n, sizeof none);
            bytes(none, take);
            n -= take;
        }
    }
    void flush()
    {
        if (m_buffer.empty())
            return;
        if (m_device.write(m_buffer.data(), qint64(m_buffer.size())) != qint64(m_buffer.size()))
            throw core::VexaError(writemessages::writeFailed(m_path));
        m_written += qint64(m_buffer.size());
        m_buffer.clear();
    }
    qint64 written() const { return m_written + qint64(m_buffer.size()); }

private:
    static constexpr size_t Capacity = 256 * 1024;
    QIODevice& m_device;
    QString m_path;
    std::vector<char> m_buffer;
    qint64 m_written = 0;
};

void put16(QByteArray& b, uint16_t v)
{
    b.append(char(v & 0xFF));
    b.append(char(v >> 8));
}
void put32(QByteArray& b, uint32_t v)
{
    put16(b, uint16_t(v & 0xFFFF));
    put16(b, uint16_t(v >> 16));
}
void record(QByteArray& out, uint16_t type, const QByteArray& body)
{
    put16(out, type);
    put16(out, uint16_t(body.size()));
    out.append(body);
}
QByteArray word(uint16_t v)
{
    QByteArray b;
    put16(b, v);
    return b;
}

bool isLatin1(QStringView s)
{
    return std::all_of(s.begin(), s.end(), [](QChar c) { return c.unicode() < 0x100; });
}

// A string of the workbook globals (font and sheet names): its length in one byte (short) or
// two, a flags byte, then the characters, one byte each when they all fit.
void appendString(QByteArray& b, QStringView s, bool shortLength)
{
    if (shortLength)
        b.append(char(uint8_t(s.size())));
    else
        put16(b, uint16_t(s.size()));
    const bool narrow = isLatin1(s);
    b.append(char(narrow ? 0x00 : 0x01));
    for (const QChar c : s) {
        if (narrow)
            b.append(char(uint8_t(c.unicode())));
        else
            put16(b, c.unicode());
    }
}

// ---- the records ----------------------------------------------------------------------

constexpr uint16_t kBof = 0x0809, kEof = 0x000A, kBoundSheet = 0x0085, kSst = 0x00FC, kContinue = 0x003C,
                   kExtSst = 0x00FF, kLabelSst = 0x00FD, kDimensions = 0x0200;
constexpr size_t kMaxRecordData = 8224;
// The cell format of every text cell: the built-in text format "@", so a cell the user types
// over in the spreadsheet program stays text (codes keep their leading zeros).
constexpr uint16_t kTextXf = 16;

QByteArray bof(uint16_t kind)
{
    QByteArray b;
    put16(b, 0x0600);     // BIFF8
    put16(b, kind);       // 0x0005 globals, 0x0010 worksheet
    put16(b, 0x0DBB);     // build
    put16(b, 0x07CC);     // year
    put32(b, 0x00000009); // written on Windows, by any Windows version
    put32(b, 0x00000006); // readable from BIFF8 on
    return b;
}

// A cell format: font 0, the given number format, bottom-aligned, no borders, the default
// pattern colours. A style format has no parent and leaves every attribute to the style.
QByteArray xf(uint16_t numberFormat, bool style)
{
    QByteArray b;
    put16(b, 0);
    put16(b, numberFormat);
    put16(b, style ? 0xFFF5 : 0x0001); // locked; a style is its own parent
    b.append(char(0x20));              // bottom
    b.append(char(0x00));
    b.append(char(0x00));
    b.append(char(style ? 0xF4 : (numberFormat ? 0x04 : 0x00))); // the attributes this format sets
    put32(b, 0);
    put32(b, 0);
    put16(b, 0x20C0);
    return b;
}

QByteArray font()
{
    QByteArray b;
    put16(b, 240);    // 12 points
    put16(b, 0);      // plain
    put16(b, 0x7FFF); // automatic colour
    put16(b, 400);    // normal weight
    put16(b, 0);
    b.append(char(0));    // no underline
    b.append(char(0));    // family
    b.append(char(0x86)); // GB 2312 character set
    b.append(char(0));
    appendString(b, u"宋体", true);
    return b;
}

// The globals up to and with the sheet's BOUNDSHEET record, whose position field is at
// sheetPlace (filled in once the sheet's place is known).
QByteArray globalsHead(const QString& sheetName, qsizetype& sheetPlace)
{
    QByteArray g;
    record(g, kBof, bof(0x0005));
    record(g, 0x00E1, word(1200)); // INTERFACEHDR
    record(g, 0x00C1, word(0));    // MMS
    record(g, 0x00E2, {});         // INTERFACEEND
    {
        QByteArray w;
        appendString(w, u"Vexa", false);
        w.append(QByteArray(112 - w.size(), ' '));
        record(g, 0x005C, w); // WRITEACCESS
    }
    record(g, 0x0042, word(1200)); // CODEPAGE: UTF-16
    record(g, 0x0161, word(0));    // DSF
    record(g, 0x013D, word(1));    // TABID
    record(g, 0x009C, word(14));   // FNGROUPCOUNT
    record(g, 0x0019, word(0));    // WINDOWPROTECT
    record(g, 0x0012, word(0));    // PROTECT
    record(g, 0x0013, word(0));    // PASSWORD
    record(g, 0x01AF, word(0));    // PROT4REV
    record(g, 0x01BC, word(0));    // PROT4REVPASS
    {
        QByteArray w;
        for (const uint16_t v : {uint16_t(0x0168), uint16_t(0x001E), uint16_t(0x4650), uint16_t(0x2A30),
                                 uint16_t(0x0038), uint16_t(0), uint16_t(0), uint16_t(1), uint16_t(0x0258)})
            put16(w, v);
        record(g, 0x003D, w); // WINDOW1
    }
    record(g, 0x0040, word(0)); // BACKUP
    record(g, 0x008D, word(0)); // HIDEOBJ
    record(g, 0x0022, word(0)); // DATEMODE: 1900
    record(g, 0x000E, word(1)); // PRECISION
    record(g, 0x01B7, word(0)); // REFRESHALL
    record(g, 0x00DA, word(0)); // BOOKBOOL
    // Four fonts: readers number them skipping 4, and expect 0 to 3 to be there.
    for (int i = 0; i < 4; ++i)
        record(g, 0x0031, font());
    for (int i = 0; i < 15; ++i)
        record(g, 0x00E0, xf(0, true));
    record(g, 0x00E0, xf(0, false));  // 15: the default cell format
    record(g, 0x00E0, xf(49, false)); // 16: text
    {
        QByteArray s;
        put16(s, 0x8000); // built-in style 0 ("Normal") on format 0
        s.append(char(0));
        s.append(char(0xFF));
        record(g, 0x0293, s); // STYLE
    }
    record(g, 0x0160, word(1)); // USESELFS
    {
        QByteArray s;
        sheetPlace = g.size() + 4;
        put32(s, 0);       // the sheet's BOF, filled in later
        s.append(char(0)); // visible
        s.append(char(0)); // worksheet
        appendString(s, sheetName, true);
        record(g, kBoundSheet, s);
    }
    {
        QByteArray c;
        put16(c, 86);
        put16(c, 86);
        record(g, 0x008C, c); // COUNTRY
    }
    return g;
}

QByteArray sheetHead(uint32_t rows, uint32_t cols)
{
    QByteArray s;
    record(s, kBof, bof(0x0010));
    record(s, 0x000D, word(1));   // CALCMODE: automatic
    record(s, 0x000C, word(100)); // CALCCOUNT
    record(s, 0x000F, word(1));   // REFMODE: A1
    record(s, 0x0011, word(0));   // ITERATION
    {
        QByteArray d;
        const double delta = 0.001;
        d.append(reinterpret_cast<const char*>(&delta), 8);
        record(s, 0x0010, d); // DELTA
    }
    record(s, 0x005F, word(1));             // SAVERECALC
    record(s, 0x002A, word(0));             // PRINTHEADERS
    record(s, 0x002B, word(0));             // PRINTGRIDLINES
    record(s, 0x0082, word(1));             // GRIDSET
    record(s, 0x0080, QByteArray(8, '\0')); // GUTS
    {
        QByteArray h;
        put16(h, 0);
        put16(h, 0x0120);     // 14.4 points, for a 12-point font
        record(s, 0x0225, h); // DEFAULTROWHEIGHT
    }
    record(s, 0x0081, word(0x04C1)); // WSBOOL
    record(s, 0x0055, word(10));     // DEFCOLWIDTH
    {
        QByteArray d;
        put32(d, 0);
        put32(d, rows);
        put16(d, 0);
        put16(d, uint16_t(cols));
        put16(d, 0);
        record(s, kDimensions, d);
    }
    return s;
}

QByteArray sheetTail()
{
    QByteArray s;
    QByteArray w;
    put16(w, 0x06B6); // grid lines, headers, zeros, default header colour, outline symbols, selected
    put16(w, 0);
    put16(w, 0);
    put32(w, 0x40);
    put16(w, 0);
    put16(w, 0);
    put16(w, 0);
    put16(w, 0);
    record(s, 0x023E, w); // WINDOW2
    record(s, kEof, {});
    return s;
}

// ---- the shared string table ----------------------------------------------------------

struct BucketPlace {
    uint32_t stream; // where the bucket's first string starts in the workbook stream
    uint16_t record; // ... and in its record, counted from the record header
};

// Strings per bucket of the EXTSST index: at least 8, and at most 128 buckets.
uint32_t bucketSize(uint32_t strings) { return std::max<uint32_t>(8, (strings + 127) / 128); }

// Lays the table out in an SST record and as many CONTINUE records as it needs, starting at
// stream position start. A string's length and flags never part; characters that do not fit
// go on in the next record behind a flags byte of their own, and a two-byte character is
// never cut. Measures only when out is null. Returns the bytes of all records.
qint64 layOutSst(const SharedStringTable& table, uint32_t total, qint64 start, Out* out,
                 std::vector<BucketPlace>* buckets)
{
    unsigned char rec[kMaxRecordData];
    size_t used = 0;
    uint16_t type = kSst;
    qint64 pos = start;
    auto flushRecord = [&] {
        if (out) {
            out->u16(type);
            out->u16(uint16_t(used));
            out->bytes(rec, used);
        }
        pos += 4 + qint64(used);
        used = 0;
        type = kContinue;
    };
    auto le16 = [&](uint16_t v) {
        rec[used++] = uint8_t(v);
        rec[used++] = uint8_t(v >> 8);
    };
    le16(uint16_t(total & 0xFFFF));
    le16(uint16_t(total >> 16));
    le16(uint16_t(table.size() & 0xFFFF));
    le16(uint16_t(table.size() >> 16));
    const uint32_t perBucket = bucketSize(table.size());
    for (uint32_t i = 0; i < table.size(); ++i) {
        const QStringView s = table.at(i);
        const bool wide = !isLatin1(s);
        const size_t unit = wide ? 2 : 1;
        if (kMaxRecordData - used < 3 + unit)
            flushRecord();
        if (buckets && i % perBucket == 0)
            buckets->push_back({uint32_t(pos + 4 + qint64(used)), uint16_t(4 + used)});
        le16(uint16_t(s.size()));
        rec[used++] = wide ? 0x01 : 0x00;
        qsizetype done = 0;
        while (done < s.size()) {
            if (kMaxRecordData - used < unit) {
                flushRecord();
                rec[used++] = wide ? 0x01 : 0x00;
            }
            const qsizetype fit = std::min<qsizetype>(qsizetype((kMaxRecordData - used) / unit), s.size() - done);
            const char16_t* from = s.utf16() + done;
            if (wide) {
                for (qsizetype k = 0; k < fit; ++k)
                    le16(from[k]);
            } else {
                for (qsizetype k = 0; k < fit; ++k)
                    rec[used++] = uint8_t(from[k]);
            }
            done += fit;
        }
    }
    flushRecord();
    return pos - start;
}

QByteArray extSst(uint32_t strings, const std::vector<BucketPlace>& buckets)
{
    QByteArray b;
    put16(b, uint16_t(bucketSize(strings)));
    for (const BucketPlace& p : buckets) {
        put32(b, p.stream);
        put16(b, p.record);
        put16(b, 0);
    }
    QByteArray r;
    record(r, kExtSst, b);
    return r;
}

// ---- the compound file ----------------------------------------------------------------

constexpr uint32_t kFreeSect = 0xFFFFFFFF, kEndOfChain = 0xFFFFFFFE, kFatSect = 0xFFFFFFFD, kDifSect = 0xFFFFFFFC,
                   kNoStream = 0xFFFFFFFF;
constexpr uint32_t kSector = 512, kMiniSector = 64, kMiniCutoff = 4096;

void header(Out& out, uint32_t fatSectors, uint32_t dirSector, uint32_t miniFatStart, uint32_t miniFatSectors,
            uint32_t difatStart, uint32_t difatSectors, const std::vector<uint32_t>& fatPlaces)
{
    out.bytes("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    out.zeros(16);   // class id
    out.u16(0x003E); // minor version
    out.u16(0x0003); // major version 3: 512-byte sectors
    out.u16(0xFFFE); // little-endian
    out.u16(9);      // sector size 2^9
    out.u16(6);      // mini sector size 2^6
    out.zeros(6);
    out.u32(0); // directory sectors (always 0 in version 3)
    out.u32(fatSectors);
    out.u32(dirSector);
    out.u32(0); // transactions
    out.u32(kMiniCutoff);
    out.u32(miniFatStart);
    out.u32(miniFatSectors);
    out.u32(difatStart);
    out.u32(difatSectors);
    for (uint32_t i = 0; i < 109; ++i)
        out.u32(i < fatPlaces.size() ? fatPlaces[i] : kFreeSect);
}

// The directory: the root entry (holding the mini stream, if any) with the one stream
// "Workbook" as its child, and two unused entries.
void directory(Out& out, uint32_t rootStart, uint32_t rootSize, uint32_t streamStart, uint32_t streamSize)
{
    // The root carries the class of an Excel 97–2003 workbook, as the spreadsheet programs
    // write it ({00020820-0000-0000-C000-000000000046}).
    static const unsigned char kWorkbookClass[16] = {0x20, 0x08, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00,
                                                     0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};
    auto entry = [&](std::u16string_view name, uint8_t type, uint32_t child, const unsigned char* classId,
                     uint32_t start, uint32_t size) {
        for (size_t i = 0; i < 32; ++i)
            out.u16(i < name.size() ? name[i] : 0);
        out.u16(uint16_t((name.size() + 1) * 2));
        out.u8(type);
        out.u8(1); // black
        out.u32(kNoStream);
        out.u32(kNoStream);
        out.u32(child);
        if (classId)
            out.bytes(classId, 16);
        else
            out.zeros(16);
        out.zeros(4 + 8 + 8); // state, creation and modification times
        out.u32(start);
        out.u32(size);
        out.u32(0);
    };
    entry(u"Root Entry", 5, 1, kWorkbookClass, rootStart, rootSize);
    entry(u"Workbook", 2, kNoStream, nullptr, streamStart, streamSize);
    for (int i = 0; i < 2; ++i) {
        out.zeros(68);
        out.u32(kNoStream);
        out.u32(kNoStream);
        out.u32(kNoStream);
        out.zeros(128 - 80);
    }
}

void chain(std::vector<uint32_t>& table, uint32_t first, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
        table[first + i] = i + 1 < count ? first + i + 1 : kEndOfChain;
}

// A stream of 4096 bytes or more: its sectors first, then the directory, the FAT and, for
// a FAT of more than 109 sectors, the DIFAT sectors that list the rest.
void largeCompound(Out& out, qint64 size, const std::function<void(Out&)>& stream, const QString& path)
{
    const auto n = uint32_t((size + kSector - 1) / kSector);
    uint32_t fat = 1, dif = 0;
    for (;;) {
        const uint64_t total = uint64_t(n) + 1 + fat + dif;
        const auto needFat = uint32_t((total + 127) / 128);
        const uint32_t needDif = needFat > 109 ? (needFat - 109 + 126) / 127 : 0;
        if (needFat == fat && needDif == dif)
            break;
        fat = needFat;
        dif = needDif;
    }
    const uint32_t dirSector = n, firstFat = n + 1, firstDif = n + 1 + fat;
    std::vector<uint32_t> table(size_t(fat) * 128, kFreeSect);
    chain(table, 0, n);
    table[dirSector] = kEndOfChain;
    for (uint32_t i = 0; i < fat; ++i)
        table[firstFat + i] = kFatSect;
    for (uint32_t i = 0; i < dif; ++i)
        table[firstDif + i] = kDifSect;
    std::vector<uint32_t> fatPlaces(fat);
    for (uint32_t i = 0; i < fat; ++i)
        fatPlaces[i] = firstFat + i;

    header(out, fat, dirSector, kEndOfChain, 0, dif ? firstDif : kEndOfChain, dif, fatPlaces);
    const qint64 before = out.written();
    stream(out);
    if (out.written() - before != size) // the measured layout and the written one must agree
        throw core::VexaError(writemessages::writeFailed(path));
    out.zeros(size_t(uint64_t(n) * kSector - uint64_t(size)));
    directory(out, kEndOfChain, 0, 0, uint32_t(size));
    for (const uint32_t v : table)
        out.u32(v);
    for (uint32_t d = 0; d < dif; ++d) {
        for (uint32_t i = 0; i < 127; ++i) {
            const uint32_t k = 109 + d * 127 + i;
            out.u32(k < fat ? fatPlaces[k] : kFreeSect);
        }
        out.u32(d + 1 < dif ? firstDif + d + 1 : kEndOfChain);
    }
}

// A stream below 4096 bytes lives in the mini stream: 64-byte pieces inside the root
// entry's own stream, chained by the mini FAT.
void smallCompound(Out& out, const QByteArray& stream)
{
    const auto mini = uint32_t((stream.size() + kMiniSector - 1) / kMiniSector);
    const uint32_t regular = (mini * kMiniSector + kSector - 1) / kSector;
    const uint32_t dirSector = regular, miniFatSector = regular + 1, fatSector = regular + 2;
    header(out, 1, dirSector, miniFatSector, 1, kEndOfChain, 0, {fatSector});
    out.bytes(stream);
    out.zeros(size_t(regular) * kSector - size_t(stream.size()));
    directory(out, regular ? 0 : kEndOfChain, mini * kMiniSector, 0, uint32_t(stream.size()));
    std::vector<uint32_t> miniFat(128, kFreeSect);
    chain(miniFat, 0, mini);
    for (const uint32_t v : miniFat)
        out.u32(v);
    std::vector<uint32_t> fat(128, kFreeSect);
    chain(fat, 0, regular);
    fat[dirSector] = kEndOfChain;
    fat[miniFatSector] = kEndOfChain;
    fat[fatSector] = kFatSect;
    for (const uint32_t v : fat)
        out.u32(v);
}

} // namespace

QString validSheetName(const QString& name)
{
    QString s = name.trimmed();
    for (QChar& c : s)
        if (QStringView(u":\\/?*[]").contains(c) || c.unicode() < 0x20)
            c = u'_';
    if (s.size() > 31)
        s.truncate(s[30].isHighSurrogate() ? 30 : 31);
    if (s.startsWith(u'\''))
        s[0] = u'_';
    return s.isEmpty() ? QStringLiteral("Sheet1") : s;
}

// ---- SharedStringTable ----------------------------------------------------------------

SharedStringTable::SharedStringTable() : m_slots(1024, 0), m_seed(QHashSeed::globalSeed()) {}

QStringView SharedStringTable::at(uint32_t i) const
{
    const uint32_t p = m_places[i];
    return DataTable::textAt(m_pages[p >> OffsetBits].get() + (p & (PageUnits - 1)));
}

uint32_t SharedStringTable::place(QStringView text)
{
    const uint32_t need = DataTable::lengthUnits(text.size()) + uint32_t(text.size());
    if (need > PageUnits)
        throw std::bad_alloc(); // cell texts are far shorter; the caller keeps to their limit
    if (PageUnits - m_used < need) {
        if (m_pages.size() >= (size_t(1) << (32 - OffsetBits)))
            throw std::bad_alloc();
        m_pages.push_back(std::make_unique_for_overwrite<char16_t[]>(PageUnits));
        m_used = 0;
    }
    char16_t* at = m_pages.back().get() + m_used;
    const uint32_t n = DataTable::writeLength(at, uint32_t(text.size()));
    std::memcpy(at + n, text.utf16(), size_t(text.size()) * sizeof(char16_t));
    const uint32_t p = (uint32_t(m_pages.size() - 1) << OffsetBits) | m_used;
    m_used += need;
    return p;
}

uint32_t SharedStringTable::add(QStringView text)
{
    const size_t mask = m_slots.size() - 1;
    size_t h = qHash(text, m_seed) & mask;
    for (;; h = (h + 1) & mask) {
        const uint32_t s = m_slots[h];
        if (!s)
            break;
        if (at(s - 1) == text)
            return s - 1;
    }
    const uint32_t index = size();
    m_places.push_back(place(text));
    m_slots[h] = index + 1;
    if (size_t(size()) * 2 > m_slots.size())
        grow();
    return index;
}

void SharedStringTable::grow()
{
    std::vector<uint32_t> wider(m_slots.size() * 2, 0);
    const size_t mask = wider.size() - 1;
    for (uint32_t i = 0; i < size(); ++i) {
        size_t h = qHash(at(i), m_seed) & mask;
        while (wider[h])
            h = (h + 1) & mask;
        wider[h] = i + 1;
    }
    m_slots.swap(wider);
}

// ---- XlsWriter ------------------------------------------------------------------------

// The cell records of the sheet, in a temporary file until the table they refer to is
// written.
class XlsWriter::Spool {
public:
    explicit Spool(const QString& path)
        : m_path(path), m_file(QDir(QDir::tempPath()).filePath(QStringLiteral("vexa-cells-XXXXXX.tmp")))
    {
        if (!m_file.open())
            throw core::VexaError(writemessages::spoolFailed(m_path));
        m_buffer.reserve(Capacity);
    }
    void put(const unsigned char* p, size_t n)
    {
        if (m_buffer.size() + n > Capacity)
            flush();
        m_buffer.insert(m_buffer.end(), p, p + n);
    }
    qint64 size() const { return m_size + qint64(m_buffer.size()); }
    void copyTo(Out& out)
    {
        flush();
        if (!m_file.seek(0))
            throw core::VexaError(writemessages::spoolFailed(m_path));
        std::vector<char> chunk(Capacity);
        qint64 left = m_size;
        while (left > 0) {
            const qint64 got = m_file.read(chunk.data(), std::min<qint64>(left, qint64(chunk.size())));
            if (got <= 0)
                throw core::VexaError(writemessages::spoolFailed(m_path));
            out.bytes(chunk.data(), size_t(got));
            left -= got;
        }
    }

private:
    void flush()
    {
        if (m_buffer.empty())
            return;
        if (m_file.write(reinterpret_cast<const char*>(m_buffer.data()), qint64(m_buffer.size()))
            != qint64(m_buffer.size()))
            throw core::VexaError(writemessages::spoolFailed(m_path));
        m_size += qint64(m_buffer.size());
        m_buffer.clear();
    }
    static constexpr size_t Capacity = 256 * 1024;
    QString m_path;
    QTemporaryFile m_file;
    std::vector<unsigned char> m_buffer;
    qint64 m_size = 0;
};

XlsWriter::XlsWriter(const QString& pathForMessages, const QString& sheetName)
    : m_path(pathForMessages), m_sheetName(validSheetName(sheetName)), m_cells(std::make_unique<Spool>(pathForMessages))
{
}

XlsWriter::~XlsWriter() = default;

void XlsWriter::writeRow(const QStringView* cells, int count)
{
    const uint32_t row = m_rows++;
    for (int c = 0; c < count; ++c) {
        const QStringView text = cells[c];
        if (text.isEmpty())
            continue;
        const uint32_t index = m_strings.add(text);
        const unsigned char r[14] =
            {uint8_t(kLabelSst),
             uint8_t(kLabelSst >> 8),
             10,
             0,
             uint8_t(row),
             uint8_t(row >> 8),
             uint8_t(c),
             uint8_t(c >> 8),
             uint8_t(kTextXf),
             uint8_t(kTextXf >> 8),
             uint8_t(index),
             uint8_t(index >> 8),
             uint8_t(index >> 16),
             uint8_t(index >> 24)};
        m_cells->put(r, sizeof r);
        ++m_cellCount;
        m_usedRows = row + 1;
        m_usedCols = std::max(m_usedCols, uint32_t(c) + 1);
    }
}

void XlsWriter::finish(QIODevice& device)
{
    qsizetype sheetPlace = 0;
    QByteArray head = globalsHead(m_sheetName, sheetPlace);
    std::vector<BucketPlace> buckets;
    const qint64 sstSize = layOutSst(m_strings, m_cellCount, head.size(), nullptr, &buckets);
    const QByteArray ext = extSst(m_strings.size(), buckets);
    QByteArray globalsEnd = ext;
    record(globalsEnd, kEof, {});
    const qint64 sheetStart = head.size() + sstSize + globalsEnd.size();
    for (int k = 0; k < 4; ++k)
        head[sheetPlace + k] = char((uint64_t(sheetStart) >> (8 * k)) & 0xFF);
    const QByteArray sheetBegin = sheetHead(m_usedRows, m_usedCols);
    const QByteArray sheetEnd = sheetTail();
    const qint64 size = sheetStart + sheetBegin.size() + m_cells->size() + sheetEnd.size();

    auto stream = [&](Out& out) {
        out.bytes(head);
        layOutSst(m_strings, m_cellCount, head.size(), &out, nullptr);
        out.bytes(globalsEnd);
        out.bytes(sheetBegin);
        m_cells->copyTo(out);
        out.bytes(sheetEnd);
    };

    Out out(device, m_path);
    if (size < kMiniCutoff) {
        QByteArray small;
        {
            QBuffer buffer(&small);
            buffer.open(QIODevice::WriteOnly);
            Out inMemory(buffer, m_path);
            stream(inMemory);
            inMemory.flush();
        }
        smallCompound(out, small);
    } else {
        largeCompound(out, size, stream, m_path);
    }
    out.flush();
}

} // namespace sheet
