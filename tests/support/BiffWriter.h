#pragma once
// Writes .xls workbooks (BIFF8 in a compound file, or the Excel 5/95 form BIFF5 with its
// texts in a code page) for the reader tests and the load benchmark: text cells through the
// shared string table (LABEL records in BIFF5), numbers, dates by their cell format, several
// sheets, and optionally the record that marks a password-protected book.

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringEncoder>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

namespace sheettest {

class BiffWorkbook {
public:
    enum Format : uint16_t { General = 0, BuiltInDate = 1, CustomDate = 2 };

    class Sheet {
    public:
        void text(int row, int col, const QString& s)
        {
            m_cells.push_back({uint16_t(row), uint16_t(col), General, Kind::Shared, 0, m_book->sstIndex(s)});
        }
        void number(int row, int col, double v, uint16_t xf = General)
        {
            m_cells.push_back({uint16_t(row), uint16_t(col), xf, Kind::Number, v, 0});
        }
        // The other ways a workbook stores a cell.
        // A cell naming a shared string by index, whether the table has it or not.
        void sharedIndex(int row, int col, uint32_t index)
        {
            m_cells.push_back({uint16_t(row), uint16_t(col), General, Kind::Shared, 0, index});
        }
        void label(int row, int col, const QString& s)
        {
            m_cells.push_back({uint16_t(row), uint16_t(col), General, Kind::Label, 0, 0, s});
        }
        void rk(int row, int col, uint32_t raw, uint16_t xf = General)
        {
            m_cells.push_back({uint16_t(row), uint16_t(col), xf, Kind::Rk, 0, raw});
        }
        void mulrk(int row, int firstCol, const std::vector<uint32_t>& raws)
        {
            Cell c{uint16_t(row), uint16_t(firstCol), General, Kind::MulRk, 0, 0};
            c.raws = raws;
            m_cells.push_back(c);
        }
        void boolerr(int row, int col, uint8_t value, bool error)
        {
            m_cells.push_back({uint16_t(row), uint16_t(col), General, error ? Kind::Error : Kind::Bool, 0, value});
        }
        void formula(int row, int col, double cached, uint16_t xf = General)
        {
            m_cells.push_back({uint16_t(row), uint16_t(col), xf, Kind::FormulaNumber, cached, 0});
        }
        void formulaText(int row, int col, const QString& cached)
        {
            m_cells.push_back({uint16_t(row), uint16_t(col), General, Kind::FormulaText, 0, 0, cached});
        }
        // A date as the day number of the 1900 system under a date format.
        void date(int row, int col, int y, int m, int d, uint16_t xf = CustomDate)
        {
            number(row, col, serial(y, m, d), xf);
        }

    private:
        friend class BiffWorkbook;
        enum class Kind { Shared, Number, Label, Rk, MulRk, Bool, Error, FormulaNumber, FormulaText };
        struct Cell {
            uint16_t row, col, xf;
            Kind kind;
            double value;
            uint32_t sst; // shared string index, RK value, boolean or error code
            QString text = {};
            std::vector<uint32_t> raws = {};
        };
        std::vector<Cell> m_cells;
        QString m_name;
        BiffWorkbook* m_book = nullptr;
    };

    Sheet& sheet(const QString& name)
    {
        m_sheets.emplace_back();
        m_sheets.back().m_name = name;
        m_sheets.back().m_book = this;
        return m_sheets.back();
    }
    // Writes the record an Excel book with an open password carries.
    void setProtected(bool on) { m_protected = on; }
    // Shared strings split across record boundaries the way Excel splits them (the rest of
    // a string in the next record, behind a flags byte of its own).
    void setSplitStrings(bool on) { m_splitStrings = on; }
    // Leaves a small book small, so the container keeps it in its mini stream.
    void setPadding(bool on) { m_padding = on; }
    void setDate1904(bool on) { m_date1904 = on; }
    // The number of strings the shared string table claims to hold (by default the truth).
    void setClaimedStrings(uint32_t count) { m_claimedStrings = count; }
    // Excel 5/95: the stream "Book", BIFF5 records, 8-bit texts in the code page (936 is the
    // Chinese one). With bothStreams an Excel 97 stream "Workbook" holding other cells is
    // written too, as Excel writes a book saved for both versions.
    void setExcel95(uint16_t codePage, bool bothStreams = false)
    {
        m_biff5 = true;
        m_codePage = codePage;
        m_bothStreams = bothStreams;
    }

    static double serial(int y, int m, int d)
    {
        // Days from 1899-12-30 (the 1900 system after its phantom leap day).
        auto days = [](int yy, int mm, int dd) {
            yy -= mm <= 2;
            const int era = (yy >= 0 ? yy : yy - 399) / 400;
            const int yoe = yy - era * 400;
            const int doy = (153 * (mm + (mm > 2 ? -3 : 9)) + 2) / 5 + dd - 1;
            const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
            return era * 146097 + doe - 719468;
        };
        return double(days(y, m, d) - days(1899, 12, 30));
    }

    QByteArray bytes() const
    {
        if (!m_biff5)
            return compound({{"Workbook", workbookStream(false)}});
        if (!m_bothStreams)
            return compound({{"Book", workbookStream(true)}});
        // The newer stream holds the same book with its first text changed, so a test can
        // tell which stream was read.
        BiffWorkbook newer = *this;
        newer.m_biff5 = false;
        if (!newer.m_strings.empty())
            newer.m_strings[0] = QStringLiteral("Excel97");
        return compound({{"Workbook", newer.workbookStream(false)}, {"Book", workbookStream(true)}});
    }

private:
    uint32_t sstIndex(const QString& s)
    {
        ++m_sstTotal;
        const auto it = m_sstIndex.constFind(s);
        if (it != m_sstIndex.constEnd())
            return *it;
        const auto i = uint32_t(m_strings.size());
        m_strings.push_back(s);
        m_sstIndex.insert(s, i);
        return i;
    }

    static void u8(QByteArray& b, uint8_t v) { b.append(char(v)); }
    static void u16(QByteArray& b, uint16_t v)
    {
        b.append(char(v & 0xFF));
        b.append(char(v >> 8));
    }
    static void u32(QByteArray& b, uint32_t v)
    {
        u16(b, uint16_t(v & 0xFFFF));
        u16(b, uint16_t(v >> 16));
    }
    static void f64(QByteArray& b, double v)
    {
        char raw[8];
        std::memcpy(raw, &v, 8);
        b.append(raw, 8);
    }
    static void record(QByteArray& out, uint16_t type, const QByteArray& body)
    {
        u16(out, type);
        u16(out, uint16_t(body.size()));
        out.append(body);
    }
    // A UTF-16 string as the workbook writes it: length, flags 0x01, the code units.
    static QByteArray unicodeString(const QString& s, bool shortLength)
    {
        QByteArray b;
        if (shortLength)
            u8(b, uint8_t(s.size()));
        else
            u16(b, uint16_t(s.size()));
        u8(b, 0x01);
        for (const QChar c : s)
            u16(b, c.unicode());
        return b;
    }
    static QByteArray bof(uint16_t kind, bool biff5)
    {
        QByteArray b;
        u16(b, biff5 ? 0x0500 : 0x0600);
        u16(b, kind);
        u16(b, 0x0DBB);
        u16(b, 0x07CC);
        if (!biff5) {
            u32(b, 0);
            u32(b, 0x06);
        }
        return b;
    }
    // An 8-bit text of an Excel 5/95 book in its code page, after its length (one or two bytes).
    QByteArray narrowString(const QString& s, bool shortLength) const
    {
        const QByteArray name = m_codePage == 936 ? QByteArray("GBK") : "windows-" + QByteArray::number(m_codePage);
        QStringEncoder encode(name.constData());
        const QByteArray bytes = encode(s);
        QByteArray b;
        if (shortLength)
            u8(b, uint8_t(bytes.size()));
        else
            u16(b, uint16_t(bytes.size()));
        return b + bytes;
    }
    QByteArray text(const QString& s, bool shortLength, bool biff5) const
    {
        return biff5 ? narrowString(s, shortLength) : unicodeString(s, shortLength);
    }
    static QByteArray xf(uint16_t format)
    {
        QByteArray b;
        u16(b, 0);      // font
        u16(b, format); // number format
        u16(b, 0x0001); // locked cell
        u16(b, 0x0020);
        u16(b, 0);
        u32(b, 0);
        u32(b, 0);
        u16(b, 0x20C0);
        return b;
    }

    QByteArray workbookStream(bool biff5) const
    {
        QByteArray globals;
        record(globals, 0x0809, bof(0x0005, biff5));
        if (m_protected) {
            QByteArray fp;
            if (biff5) { // the XOR obfuscation of Excel 5/95: key and verifier
                u16(fp, 0x1234);
                u16(fp, 0x5678);
            } else { // RC4 encryption header: version 1.1, salt and verifier left blank
                u16(fp, 1);
                u16(fp, 1);
                u16(fp, 1);
                fp.append(QByteArray(48, '\0'));
            }
            record(globals, 0x002F, fp);
        }
        {
            QByteArray cp;
            u16(cp, biff5 ? m_codePage : 1200);
            record(globals, 0x0042, cp);
        }
        {
            QByteArray dm;
            u16(dm, m_date1904 ? 1 : 0);
            record(globals, 0x0022, dm);
        }
        {
            QByteArray font;
            u16(font, 200);
            u16(font, 0);
            u16(font, 0x7FFF);
            u16(font, 400);
            u16(font, 0);
            u8(font, 0);
            u8(font, 0);
            u8(font, 0);
            u8(font, 0);
            font.append(text(QStringLiteral("Arial"), true, biff5));
            for (int i = 0; i < 4; ++i) // font 4 does not exist; readers expect the numbering to skip it
                record(globals, 0x0031, font);
        }
        {
            QByteArray fmt;
            u16(fmt, 164);
            fmt.append(biff5 ? narrowString(QStringLiteral("yyyy\\-mm\\-dd"), true)
                             : unicodeString(QStringLiteral("yyyy\\-mm\\-dd"), false));
            record(globals, 0x041E, fmt);
        }
        // Fifteen style formats, then the cell formats: general, built-in date, custom date.
        for (int i = 0; i < 15; ++i) {
            QByteArray s = xf(0);
            s[4] = char(0xF5);
            s[5] = char(0xFF);
            record(globals, 0x00E0, s);
        }
        const int firstCellXf = 15;
        record(globals, 0x00E0, xf(0));
        record(globals, 0x00E0, xf(14));
        record(globals, 0x00E0, xf(164));

        std::vector<qsizetype> sheetPlace;
        for (const Sheet& s : m_sheets) {
            QByteArray bs;
            sheetPlace.push_back(globals.size() + 4);
            u32(bs, 0); // filled in below
            u16(bs, 0);
            bs.append(text(s.m_name, true, biff5));
            record(globals, 0x0085, bs);
        }
        if (!biff5)
            sst(globals);
        // Some readers find the sheets by their place only when the book is big enough to
        // live outside the small-stream area; a padding record keeps every book there.
        if (m_padding && globals.size() < 4200)
            record(globals, 0x005C, QByteArray(int(4200 - globals.size()), ' '));
        record(globals, 0x000A, {});

        QByteArray out = globals;
        for (size_t i = 0; i < m_sheets.size(); ++i) {
            const auto at = uint32_t(out.size());
            for (int k = 0; k < 4; ++k)
                out[sheetPlace[i] + k] = char((at >> (8 * k)) & 0xFF);
            sheetStream(out, m_sheets[i], firstCellXf, biff5);
        }
        return out;
    }

    void sst(QByteArray& out) const
    {
        constexpr int kMax = 8224;
        const int limit = m_splitStrings ? 64 : kMax; // small records force many splits
        QByteArray body;
        u32(body, m_sstTotal);
        u32(body, m_claimedStrings ? m_claimedStrings : uint32_t(m_strings.size()));
        uint16_t type = 0x00FC;
        auto flush = [&] {
            record(out, type, body);
            body.clear();
            type = 0x003C;
        };
        for (const QString& s : m_strings) {
            if (!m_splitStrings) {
                const QByteArray piece = unicodeString(s, false);
                if (body.size() + piece.size() > kMax)
                    flush();
                body.append(piece);
                continue;
            }
            // Header in one record, the characters wherever they fall; each continuation
            // says again whether its characters are one or two bytes wide.
            if (body.size() + 3 + 2 > limit)
                flush();
            u16(body, uint16_t(s.size()));
            u8(body, 0x01);
            bool wide = true;
            for (int i = 0; i < s.size(); ++i) {
                if (body.size() + (wide ? 2 : 1) > limit) {
                    flush();
                    bool narrow = true;
                    for (int k = i; k < s.size(); ++k)
                        narrow = narrow && s[k].unicode() < 0x100;
                    wide = !narrow;
                    u8(body, wide ? 0x01 : 0x00);
                }
                if (wide)
                    u16(body, s[i].unicode());
                else
                    u8(body, uint8_t(s[i].unicode()));
            }
        }
        flush();
    }

    void sheetStream(QByteArray& out, const Sheet& s, int firstCellXf, bool biff5) const
    {
        std::vector<Sheet::Cell> cells = s.m_cells;
        std::stable_sort(cells.begin(), cells.end(), [](const Sheet::Cell& a, const Sheet::Cell& b) {
            return a.row != b.row ? a.row < b.row : a.col < b.col;
        });
        uint32_t rows = 0;
        uint16_t cols = 0;
        for (const auto& c : cells) {
            rows = std::max<uint32_t>(rows, c.row + 1u);
            cols = std::max<uint16_t>(cols, uint16_t(c.col + 1));
        }
        record(out, 0x0809, bof(0x0010, biff5));
        QByteArray dim;
        if (biff5) {
            u16(dim, 0);
            u16(dim, uint16_t(rows));
        } else {
            u32(dim, 0);
            u32(dim, rows);
        }
        u16(dim, 0);
        u16(dim, cols);
        u16(dim, 0);
        record(out, 0x0200, dim);
        for (const auto& c : cells) {
            QByteArray b;
            u16(b, c.row);
            u16(b, c.col);
            if (c.kind != Sheet::Kind::MulRk)
                u16(b, uint16_t(firstCellXf + c.xf));
            switch (c.kind) {
            case Sheet::Kind::Shared:
                if (biff5) { // no shared strings before Excel 97: the text in the cell
                    b.append(narrowString(m_strings[c.sst], false));
                    record(out, 0x0204, b);
                    break;
                }
                u32(b, c.sst);
                record(out, 0x00FD, b);
                break;
            case Sheet::Kind::Number:
                f64(b, c.value);
                record(out, 0x0203, b);
                break;
            case Sheet::Kind::Label:
                b.append(text(c.text, false, biff5));
                record(out, 0x0204, b);
                break;
            case Sheet::Kind::Rk:
                u32(b, c.sst);
                record(out, 0x027E, b);
                break;
            case Sheet::Kind::MulRk:
                for (const uint32_t raw : c.raws) {
                    u16(b, uint16_t(firstCellXf));
                    u32(b, raw);
                }
                u16(b, uint16_t(c.col + c.raws.size() - 1));
                record(out, 0x00BD, b);
                break;
            case Sheet::Kind::Bool:
            case Sheet::Kind::Error:
                u8(b, uint8_t(c.sst));
                u8(b, c.kind == Sheet::Kind::Error ? 1 : 0);
                record(out, 0x0205, b);
                break;
            case Sheet::Kind::FormulaNumber:
            case Sheet::Kind::FormulaText: {
                if (c.kind == Sheet::Kind::FormulaNumber) {
                    f64(b, c.value);
                } else {
                    u8(b, 0);
                    b.append(QByteArray(5, '\0'));
                    u16(b, 0xFFFF);
                }
                u16(b, 0);
                u32(b, 0);
                const QByteArray tokens("\x1E\x01\x00", 3); // the constant 1
                u16(b, uint16_t(tokens.size()));
                b.append(tokens);
                record(out, 0x0006, b);
                if (c.kind == Sheet::Kind::FormulaText)
                    record(out, 0x0207, text(c.text, false, biff5));
                break;
            }
            }
        }
        record(out, 0x000A, {});
    }

    struct Stream {
        const char* name;
        QByteArray bytes;
    };
    // The compound file around the streams (the first at least 4096 bytes, so it lives in the
    // regular sectors; a second one follows it in sectors of its own).
    static QByteArray compound(const std::vector<Stream>& streams)
    {
        constexpr uint32_t kFree = 0xFFFFFFFF, kEnd = 0xFFFFFFFE, kFat = 0xFFFFFFFD, kDif = 0xFFFFFFFC;
        if (streams.size() == 1 && streams[0].bytes.size() < 4096)
            return smallCompound(streams[0].name, streams[0].bytes);
        // Each stream padded to whole sectors, one after the other; every one of them at
        // least the mini stream's cut-off.
        QByteArray stream;
        std::vector<std::pair<uint32_t, uint32_t>> places; // first sector, size
        for (const Stream& s : streams) {
            QByteArray bytes = s.bytes;
            if (bytes.size() < 4096)
                bytes.append(QByteArray(4096 - int(bytes.size()), '\0'));
            places.push_back({uint32_t(stream.size() / 512), uint32_t(s.bytes.size() < 4096 ? 4096 : s.bytes.size())});
            stream.append(bytes);
            stream.append(QByteArray(int((512 - stream.size() % 512) % 512), '\0'));
        }
        const uint32_t n = uint32_t((stream.size() + 511) / 512);
        uint32_t fat = 1, dif = 0;
        for (;;) {
            const uint32_t total = n + 1 + fat + dif;
            const uint32_t needFat = (total + 127) / 128;
            const uint32_t needDif = needFat > 109 ? (needFat - 109 + 126) / 127 : 0;
            if (needFat == fat && needDif == dif)
                break;
            fat = needFat;
            dif = needDif;
        }
        const uint32_t dirSector = n, firstFat = n + 1, firstDif = n + 1 + fat;
        std::vector<uint32_t> table(size_t(fat) * 128, kFree);
        for (size_t k = 0; k < places.size(); ++k) {
            const uint32_t first = places[k].first;
            const uint32_t last = k + 1 < places.size() ? places[k + 1].first : n;
            for (uint32_t i = first; i < last; ++i)
                table[i] = i + 1 < last ? i + 1 : kEnd;
        }
        table[dirSector] = kEnd;
        for (uint32_t i = 0; i < fat; ++i)
            table[firstFat + i] = kFat;
        for (uint32_t i = 0; i < dif; ++i)
            table[firstDif + i] = kDif;

        QByteArray out;
        out.append("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
        out.append(QByteArray(16, '\0'));
        u16(out, 0x3E);
        u16(out, 3);
        u16(out, 0xFFFE);
        u16(out, 9);
        u16(out, 6);
        out.append(QByteArray(6, '\0'));
        u32(out, 0);
        u32(out, fat);
        u32(out, dirSector);
        u32(out, 0);
        u32(out, 4096);
        u32(out, kEnd); // no mini FAT
        u32(out, 0);
        u32(out, dif ? firstDif : kEnd);
        u32(out, dif);
        for (uint32_t i = 0; i < 109; ++i)
            u32(out, i < fat ? firstFat + i : kFree);

        QByteArray body = stream;
        body.append(QByteArray(int(size_t(n) * 512 - size_t(stream.size())), '\0'));
        out.append(body);

        QByteArray dir(512, '\0');
        auto entry = [&](int index, const char* name, uint8_t type, uint32_t child, uint32_t start, uint32_t size) {
            QByteArray e;
            const size_t len = std::strlen(name);
            for (size_t i = 0; i < 32; ++i)
                u16(e, i < len ? uint16_t(uint8_t(name[i])) : 0);
            u16(e, uint16_t((len + 1) * 2));
            u8(e, type);
            u8(e, 1);
            u32(e, kFree);
            u32(e, kFree);
            u32(e, child);
            e.append(QByteArray(16 + 4 + 16, '\0'));
            u32(e, start);
            u32(e, size);
            u32(e, 0);
            dir.replace(index * 128, 128, e);
        };
        entry(0, "Root Entry", 5, 1, kEnd, 0);
        for (size_t k = 0; k < places.size(); ++k)
            entry(int(k) + 1, streams[k].name, 2, kFree, places[k].first, places[k].second);
        if (places.size() > 1) // the second stream as the first one's right sibling
            for (int b = 0; b < 4; ++b)
                dir[128 + 72 + b] = char((2u >> (8 * b)) & 0xFF);
        for (int i = int(places.size()) + 1; i < 4; ++i) {
            QByteArray e(128, '\0');
            for (int k = 68; k < 80; ++k)
                e[k] = char(0xFF);
            dir.replace(i * 128, 128, e);
        }
        out.append(dir);

        for (uint32_t v : table)
            u32(out, v);
        for (uint32_t d = 0; d < dif; ++d) {
            for (uint32_t i = 0; i < 127; ++i) {
                const uint32_t k = 109 + d * 127 + i;
                u32(out, k < fat ? firstFat + k : kFree);
            }
            u32(out, d + 1 < dif ? firstDif + d + 1 : kEnd);
        }
        return out;
    }

    // A stream below the cut-off lives in the mini stream: 64-byte pieces inside the root
    // entry's own stream, chained by the mini FAT.
    static QByteArray smallCompound(const char* streamName, const QByteArray& stream)
    {
        constexpr uint32_t kFree = 0xFFFFFFFF, kEnd = 0xFFFFFFFE, kFat = 0xFFFFFFFD;
        const uint32_t mini = uint32_t((stream.size() + 63) / 64);
        const uint32_t regular = (mini * 64 + 511) / 512;
        const uint32_t dirSector = regular, miniFatSector = regular + 1, fatSector = regular + 2;
        QByteArray out;
        out.append("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
        out.append(QByteArray(16, '\0'));
        u16(out, 0x3E);
        u16(out, 3);
        u16(out, 0xFFFE);
        u16(out, 9);
        u16(out, 6);
        out.append(QByteArray(6, '\0'));
        u32(out, 0);
        u32(out, 1);
        u32(out, dirSector);
        u32(out, 0);
        u32(out, 4096);
        u32(out, miniFatSector);
        u32(out, 1);
        u32(out, kEnd);
        u32(out, 0);
        u32(out, fatSector);
        for (int i = 1; i < 109; ++i)
            u32(out, kFree);
        QByteArray body = stream;
        body.append(QByteArray(int(regular * 512 - uint32_t(stream.size())), '\0'));
        out.append(body);
        QByteArray dir(512, '\0');
        auto entry = [&](int index, const char* name, uint8_t type, uint32_t child, uint32_t start, uint32_t size) {
            QByteArray e;
            const size_t len = std::strlen(name);
            for (size_t i = 0; i < 32; ++i)
                u16(e, i < len ? uint16_t(uint8_t(name[i])) : 0);
            u16(e, uint16_t((len + 1) * 2));
            u8(e, type);
            u8(e, 1);
            u32(e, kFree);
            u32(e, kFree);
            u32(e, child);
            e.append(QByteArray(36, '\0'));
            u32(e, start);
            u32(e, size);
            u32(e, 0);
            dir.replace(index * 128, 128, e);
        };
        entry(0, "Root Entry", 5, 1, 0, mini * 64);
        entry(1, streamName, 2, kFree, 0, uint32_t(stream.size()));
        for (int i = 2; i < 4; ++i) {
            QByteArray e(128, '\0');
            for (int k = 68; k < 80; ++k)
                e[k] = char(0xFF);
            dir.replace(i * 128, 128, e);
        }
        out.append(dir);
        QByteArray miniFat;
        for (uint32_t i = 0; i < 128; ++i)
            u32(miniFat, i < mini ? (i + 1 < mini ? i + 1 : kEnd) : kFree);
        out.append(miniFat);
        QByteArray fat;
        for (uint32_t i = 0; i < 128; ++i) {
            uint32_t v = kFree;
            if (i < regular)
                v = i + 1 < regular ? i + 1 : kEnd;
            else if (i == dirSector || i == miniFatSector)
                v = kEnd;
            else if (i == fatSector)
                v = kFat;
            u32(fat, v);
        }
        out.append(fat);
        return out;
    }

    std::deque<Sheet> m_sheets; // sheets handed out stay where they are
    bool m_splitStrings = false;
    bool m_padding = true;
    bool m_date1904 = false;
    bool m_biff5 = false;
    bool m_bothStreams = false;
    uint16_t m_codePage = 1252;
    std::vector<QString> m_strings;
    QHash<QString, uint32_t> m_sstIndex;
    uint32_t m_sstTotal = 0;
    uint32_t m_claimedStrings = 0;
    bool m_protected = false;
};

} // namespace sheettest
