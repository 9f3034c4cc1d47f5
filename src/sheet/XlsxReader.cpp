// .xlsx read straight from its package: the zip entries are inflated piece by piece and the
// first sheet's XML is scanned as it arrives, so a big sheet never exists as one XML text in
// memory; its cells go into the grid's table as they are met. Only the parts the grid needs
// are read: the workbook (first sheet, date system), its relationships, the shared strings
// and the cell formats (to tell dates from numbers).

#include <QFile>
#include <QFileInfo>
#include <charconv>
#include <cmath>
#include <system_error>
#include <memory>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>
#include <zlib.h>

#include "core/VexaError.h"
#include "sheet/CellText.h"
#include "sheet/ReadLimits.h"
#include "sheet/ReaderMessages.h"
#include "sheet/SheetBuilder.h"
#include "sheet/WorkbookReader.h"
#include "sheet/SheetChoice.h"
#include "sheet/XmlScanner.h"
#include "sheet/ZipPackage.h"

namespace sheet {

namespace {

using celltext::FormatKind;

// Raised inside the reader; turned into the user's message at the top.
using zip::PackageBroken;
struct ContentBroken {};
struct NoSheets {};
struct NotWorkbook {};

using xml::attribute;
using XmlScanner = xml::Scanner;
// How every part of the package is scanned: no document type declarations.
const XmlScanner::Options kPartScanning = [] {
    XmlScanner::Options o;
    o.declarations = false;
    return o;
}();
using Package = zip::Package;
using EntryStream = zip::EntryStream;

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Raw text of one cell or string is gathered before its references are resolved (the
// scanner hands text over in pieces); this many bytes hold any text of the cell bound.
constexpr size_t kRawCellBytes = size_t(limits::kCellText) * 8;

void gather(std::string& raw, std::string_view piece)
{
    if (raw.size() + piece.size() > kRawCellBytes)
        throw LimitExceeded{Limit::CellText};
    raw.append(piece);
}

void appendText(std::string& out, std::string_view raw, bool workbookEscapes)
{
    xml::appendDecoded(out, raw, workbookEscapes);
}

// The text of a cell with its references resolved; a reference that is not well written
// (an entity the part does not define, a character XML cannot hold) damages the cell.
void cellText(std::string& out, std::string_view raw, bool workbookEscapes, long row, long col)
{
    if (!xml::appendDecoded(out, raw, workbookEscapes))
        throw CellDamaged{row, col, "文字中含有无法解析的字符引用"};
}

std::string_view trimmedValue(std::string_view s)
{
    while (!s.empty() && isSpace(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back()))
        s.remove_suffix(1);
    return s;
}

// A count or an index written as decimal digits only; one beyond any sheet saturates rather
// than wraps. False for anything else (a sign, a fraction, letters, nothing).
bool parseIndex(std::string_view s, uint64_t& out)
{
    s = trimmedValue(s);
    if (s.empty())
        return false;
    uint64_t v = 0;
    for (const char c : s) {
        if (c < '0' || c > '9')
            return false;
        const uint64_t d = uint64_t(c - '0');
        v = v > (UINT64_MAX - d) / 10 ? UINT64_MAX : v * 10 + d;
    }
    out = v;
    return true;
}

// The user sees what the file holds, cut to a length a message can carry.
std::string shown(std::string_view s)
{
    if (s.size() > 40)
        return std::string(s.substr(0, 40)) + "…";
    return std::string(s);
}

// ---- the parts ----------------------------------------------------------------------------

// The shared string table of the workbook.
void readSharedStrings(XmlScanner& xml, SharedTexts& strings, const Package::Entry& part)
{
    std::string item, raw;
    bool inItem = false, inText = false;
    int phonetic = 0;
    uint64_t total = 0;
    auto add = [&](const std::string& utf8) {
        if (!celltext::validUtf8(utf8))
            throw PartDamaged{"共享字符串表第" + std::to_string(strings.size() + 1) + "项不是有效的UTF-8文字"};
        const QString text = QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
        total += uint64_t(text.size());
        if (uint64_t(text.size()) > limits::kCellText)
            throw LimitExceeded{Limit::CellText};
        if (total > limits::kSheetText)
            throw LimitExceeded{Limit::SheetText};
        strings.add(text);
    };
    for (XmlScanner::Token t = xml.next(); t.kind != XmlScanner::Kind::End; t = xml.next()) {
        switch (t.kind) {
        case XmlScanner::Kind::Open:
            if (t.name == "sst") {
                // Every string takes at least "<si/>" of the part, and the part cannot
                // grow beyond the ratio bound of what it takes in the file.
                size_t count = 0;
                const std::string_view unique = attribute(t.attrs, "uniqueCount");
                std::from_chars(unique.data(), unique.data() + unique.size(), count);
                const uint64_t partSize = std::min(part.size,
                                                   part.compressed * limits::kInflateRatio + limits::kRatioGrace);
                strings.reserve(count, std::min<size_t>(size_t(partSize / 5), size_t(1) << 20));
            } else if (t.name == "si") {
                inItem = true;
                item.clear();
            } else if (t.name == "rPh") {
                ++phonetic;
            } else if (t.name == "t") {
                inText = inItem && phonetic == 0;
                raw.clear();
            }
            break;
        case XmlScanner::Kind::Close:
            if (t.name == "si") {
                add(item);
                inItem = false;
            } else if (t.name == "rPh") {
                --phonetic;
            } else if (t.name == "t") {
                if (inText) {
                    if (!xml::appendDecoded(item, raw, true))
                        throw PartDamaged{
                            "共享字符串表第" + std::to_string(strings.size() + 1) + "项含有无法解析的字符引用"};
                    if (item.size() > kRawCellBytes)
                        throw LimitExceeded{Limit::CellText};
                }
                inText = false;
            }
            break;
        case XmlScanner::Kind::Empty:
            if (t.name == "si")
                add({});
            break;
        case XmlScanner::Kind::Text:
            if (inText)
                gather(raw, t.text);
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
        // By id, the last of two equal ids winning: a part with thousands of formats and
        // cell formats is not looked through once per cell format.
        std::unordered_map<size_t, FormatKind> custom;
        bool inCellXfs = false;
        for (XmlScanner::Token t = xml.next(); t.kind != XmlScanner::Kind::End; t = xml.next()) {
            const bool open = t.kind == XmlScanner::Kind::Open || t.kind == XmlScanner::Kind::Empty;
            if (open && t.name == "numFmt") {
                std::string code;
                appendText(code, attribute(t.attrs, "formatCode"), false);
                custom[number(attribute(t.attrs, "numFmtId"))] = celltext::formatKindOfCode(code);
            } else if (t.name == "cellXfs") {
                inCellXfs = t.kind == XmlScanner::Kind::Open;
            } else if (open && inCellXfs && t.name == "xf") {
                const size_t id = number(attribute(t.attrs, "numFmtId"));
                const auto it = custom.find(id);
                m_kinds.push_back(it != custom.end() ? it->second : celltext::formatKindOfBuiltIn(id));
            }
        }
    }
    FormatKind kindOf(size_t xf) const { return xf < m_kinds.size() ? m_kinds[xf] : FormatKind::Number; }
    // Whether a cell may name that cell format: the styles part has it, or there is no
    // styles part and the cell names the default one.
    bool has(uint64_t xf) const { return xf < m_kinds.size() || (m_kinds.empty() && xf == 0); }

    // A number of the file (a row, a style). One past any sheet, even past what a long holds
    // (32 bits on Windows), comes back as kBeyond, so the sheet's limits refuse it rather
    // than reading a wrapped value, or 0 ("the next row"), as a place.
    static constexpr size_t kBeyond = 0x7fffffff;
    static size_t number(std::string_view s)
    {
        uint64_t v = 0;
        const auto result = std::from_chars(s.data(), s.data() + s.size(), v);
        if (result.ec == std::errc::result_out_of_range || v > kBeyond)
            return kBeyond;
        return size_t(v);
    }

private:
    std::vector<FormatKind> m_kinds;
};

struct WorkbookInfo {
    bool date1904 = false;
    int sheets = 0;
    std::vector<std::string> sheetIds; // every sheet's relationship, in the book's order
    QStringList sheetNames;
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
    XmlScanner xml(stream, kPartScanning);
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

bool digitsAt(std::string_view s, size_t at, size_t n)
{
    if (s.size() < at + n)
        return false;
    for (size_t i = at; i < at + n; ++i)
        if (s[i] < '0' || s[i] > '9')
            return false;
    return true;
}

int twoAt(std::string_view s, size_t at) { return (s[at] - '0') * 10 + (s[at + 1] - '0'); }

// Whether a date cell's text (t="d") is an ISO 8601 date, with a time of day or not.
bool isIsoDate(std::string_view s)
{
    if (!digitsAt(s, 0, 4) || s.size() < 10 || s[4] != '-' || !digitsAt(s, 5, 2) || s[7] != '-' || !digitsAt(s, 8, 2))
        return false;
    const int month = twoAt(s, 5), day = twoAt(s, 8);
    if (month < 1 || month > 12 || day < 1 || day > 31)
        return false;
    if (s.size() == 10)
        return true;
    if ((s[10] != 'T' && s[10] != ' ') || !digitsAt(s, 11, 2) || s.size() < 19 || s[13] != ':' || !digitsAt(s, 14, 2)
        || s[16] != ':' || !digitsAt(s, 17, 2))
        return false;
    return twoAt(s, 11) < 24 && twoAt(s, 14) < 60 && twoAt(s, 17) < 61;
}

// ISO 8601 text of a date cell (t="d") in the grid's form.
std::string isoDate(std::string_view s)
{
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
    std::string type, value, inlineText, rawText, styleText;
    bool inCell = false, inValue = false, inInline = false, inText = false, sawEnd = false;
    int phonetic = 0;

    auto damaged = [&](const char* what, std::string_view bad) {
        throw CellDamaged{cellRow, cellCol, what + ("“" + shown(bad) + "”")};
    };
    auto putCell = [&] {
        if (type == "s") {
            if (value.empty())
                return;
            uint64_t index = 0;
            if (!parseIndex(value, index))
                damaged("共享字符串序号无效：", value);
            if (index >= strings.size())
                throw CellDamaged{cellRow, cellCol,
                                  "共享字符串序号“" + shown(trimmedValue(value)) + "”超出共享字符串表（共"
                                      + std::to_string(strings.size()) + "项）"};
            builder.setCellShared(cellRow, cellCol, strings.at(size_t(index)));
        } else if (type == "inlineStr") {
            builder.setCellUtf8(cellRow, cellCol, inlineText);
        } else if (type == "str" || type == "e") {
            std::string text;
            cellText(text, value, type == "str", cellRow, cellCol);
            builder.setCellUtf8(cellRow, cellCol, text);
        } else if (type == "b") {
            const std::string_view v = trimmedValue(value);
            if (v.empty())
                return;
            if (v != "0" && v != "1" && v != "true" && v != "false")
                damaged("逻辑值无效：", value);
            builder.setCellAscii(cellRow, cellCol, v == "1" || v == "true" ? "TRUE" : "FALSE");
        } else if (type == "d") {
            const std::string_view v = trimmedValue(value);
            if (v.empty())
                return;
            if (!isIsoDate(v))
                damaged("日期无效：", value);
            builder.setCellAscii(cellRow, cellCol, isoDate(v));
        } else if (type.empty() || type == "n") {
            const std::string_view v = trimmedValue(value);
            if (v.empty())
                return;
            double number = 0;
            const auto res = std::from_chars(v.data(), v.data() + v.size(), number);
            if (res.ec != std::errc() || res.ptr != v.data() + v.size() || !std::isfinite(number))
                damaged("数值无效：", value);
            uint64_t xf = 0;
            if (!styleText.empty() && (!parseIndex(styleText, xf) || !formats.has(xf)))
                damaged("单元格格式序号不存在：", styleText);
            const FormatKind kind = formats.kindOf(size_t(xf));
            if (kind != FormatKind::Number && !celltext::serialDateInRange(number, dates))
                damaged("日期超出可表示的范围（0至9999-12-31）：", value);
            builder.setCellAscii(cellRow, cellCol,
                                 kind == FormatKind::Number
                                     ? celltext::number(number)
                                     : celltext::serialDate(number, dates, kind == FormatKind::Time));
        } else {
            damaged("单元格类型无效：", type);
        }
    };

    for (XmlScanner::Token t = xml.next(); t.kind != XmlScanner::Kind::End; t = xml.next()) {
        using K = XmlScanner::Kind;
        if (t.kind == K::Text) {
            if (inValue)
                gather(value, t.text);
            else if (inText)
                gather(rawText, t.text);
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
                const std::string_view rowRef = attribute(t.attrs, "r");
                uint64_t r = 0;
                if (rowRef.empty())
                    row = row + 1;
                else if (!parseIndex(rowRef, r) || r == 0)
                    throw PartDamaged{"工作表的行号“" + shown(rowRef) + "”无效"};
                else if (r > uint64_t(limits::kRows))
                    throw LimitExceeded{Limit::Rows};
                else
                    row = long(r) - 1;
                col = -1;
            } else if (n == "c") {
                cellRow = row < 0 ? 0 : row;
                cellCol = col + 1;
                static constexpr std::string_view names[] = {"r", "t", "s"};
                std::string_view found[3];
                xml::attributes(t.attrs, names, found, 3);
                const std::string_view ref = found[0];
                if (!ref.empty()) {
                    // Letters, then the row number: anything else names no cell.
                    long c = 0;
                    size_t i = 0;
                    while (i < ref.size() && ((ref[i] >= 'A' && ref[i] <= 'Z') || (ref[i] >= 'a' && ref[i] <= 'z'))
                           && c <= 16384) {
                        c = c * 26 + ((ref[i] & ~0x20) - 'A' + 1);
                        ++i;
                    }
                    uint64_t r = 0;
                    if (c == 0 || !parseIndex(ref.substr(i), r) || r == 0 || ref[i] == '0' || isSpace(ref[i]))
                        throw CellDamaged{cellRow, cellCol, "单元格位置无效：“" + shown(ref) + "”"};
                    if (c > 16384)
                        throw LimitExceeded{Limit::Columns};
                    if (r > uint64_t(limits::kRows))
                        throw LimitExceeded{Limit::Rows};
                    cellCol = c - 1;
                    cellRow = long(r) - 1;
                }
                row = cellRow;
                col = cellCol;
                type.assign(found[1]);
                styleText.assign(found[2]);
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
                rawText.clear();
            }
        } else { // close
            if (n == "v") {
                inValue = false;
            } else if (n == "t") {
                if (inText) {
                    cellText(inlineText, rawText, true, cellRow, cellCol);
                    if (inlineText.size() > kRawCellBytes)
                        throw LimitExceeded{Limit::CellText};
                }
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

// The chosen sheet of the book, or with names given only the names of its sheets.
DataTable read(const QString& path, const SheetChoice& choice, QString& sheetName, QStringList* names = nullptr)
{
    Package package(path);
    // The workbook part, named by the package's relationships (usually xl/workbook.xml).
    std::string workbookPart = "xl/workbook.xml";
    {
        const Package::Entry* root = package.find("_rels/.rels");
        if (root) {
            EntryStream stream(package, *root);
            XmlScanner xml(stream, kPartScanning);
            for (XmlScanner::Token t = xml.next(); t.kind != XmlScanner::Kind::End; t = xml.next())
                if ((t.kind == XmlScanner::Kind::Empty || t.kind == XmlScanner::Kind::Open)
                    && t.name == "Relationship") {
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
        XmlScanner xml(stream, kPartScanning);
        for (XmlScanner::Token t = xml.next(); t.kind != XmlScanner::Kind::End; t = xml.next()) {
            if (t.kind != XmlScanner::Kind::Empty && t.kind != XmlScanner::Kind::Open)
                continue;
            if (t.name == "workbookPr") {
                const std::string_view d = attribute(t.attrs, "date1904");
                info.date1904 = d == "1" || d == "true";
            } else if (t.name == "sheet") {
                const std::string id(
                    attribute(t.attrs, "r:id").empty() ? attribute(t.attrs, "id") : attribute(t.attrs, "r:id"));
                ++info.sheets;
                std::string name;
                appendText(name, attribute(t.attrs, "name"), false);
                info.sheetIds.push_back(id);
                info.sheetNames << QString::fromUtf8(name.data(), qsizetype(name.size()));
            }
        }
    }
    if (info.sheets == 0)
        throw NoSheets{};
    if (names) {
        *names = info.sheetNames;
        return {};
    }
    const int chosen = chooseSheet(info.sheetNames, choice.sheet, path);
    const std::string& chosenId = info.sheetIds[size_t(chosen)];
    sheetName = info.sheetNames.value(chosen);

    const std::vector<Relationship> rels = readRelationships(package, workbookPart);
    std::string sheetPart;
    for (const Relationship& r : rels)
        if (r.id == chosenId)
            sheetPart = r.target;
    const Package::Entry* sheetEntry = sheetPart.empty() ? nullptr : package.find(sheetPart);
    if (!sheetEntry)
        throw ContentBroken{};

    SharedTexts strings;
    const Relationship* sst = relationOfType(rels, "/sharedStrings");
    if (const Package::Entry* e = package.find(sst ? sst->target : folderOf(workbookPart) + "sharedStrings.xml")) {
        EntryStream stream(package, *e);
        XmlScanner xml(stream, kPartScanning);
        readSharedStrings(xml, strings, *e);
    }
    Formats formats;
    const Relationship* styles = relationOfType(rels, "/styles");
    if (const Package::Entry* e = package.find(styles ? styles->target : folderOf(workbookPart) + "styles.xml")) {
        EntryStream stream(package, *e);
        XmlScanner xml(stream, kPartScanning);
        formats.read(xml);
    }

    SheetBuilder builder;
    builder.skipRowsAbove(choice.headerRow - 1);
    strings.handOver(builder);
    {
        EntryStream stream(package, *sheetEntry);
        XmlScanner xml(stream, kPartScanning);
        readSheet(xml, builder, strings, formats,
                  info.date1904 ? celltext::DateSystem::From1904 : celltext::DateSystem::From1900);
    }
    return builder.finish();
}

} // namespace

DataTable readXlsx(const QString& path) { return readXlsx(path, SheetChoice{}); }

DataTable readXlsx(const QString& path, const SheetChoice& choice, QStringList* names)
{
    if (!QFileInfo::exists(path))
        throw core::VexaError(messages::missing(path));
    QString sheetName;
    try {
        return read(path, choice, sheetName, names);
    } catch (const CellDamaged& d) {
        throw core::VexaError(messages::damagedCell(path, sheetName, d));
    } catch (const PartDamaged& d) {
        throw core::VexaError(messages::damagedPart(path, d));
    } catch (const PackageBroken&) {
        throw core::VexaError(messages::damaged(path, messages::DamageKind::Package));
    } catch (const LimitExceeded& e) {
        throw core::VexaError(messages::limit(path, e.which));
    } catch (const xml::Malformed& m) {
        if (m.declaration)
            throw core::VexaError(messages::declaration(path));
        throw core::VexaError(messages::damaged(path, messages::DamageKind::Content));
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
