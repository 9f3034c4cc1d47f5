// .xlsx read straight from its package: the zip entries are inflated piece by piece and the
// first sheet's XML is scanned as it arrives, so a big sheet never exists as one XML text in
// memory; its cells go into the grid's table as they are met. Only the parts the grid needs
// are read: the workbook (first sheet, date system), its relationships, the shared strings
// and the cell formats (to tell dates from numbers).

#include <QFile>
#include <QFileInfo>
#include <charconv>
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

// ---- the parts ----------------------------------------------------------------------------

// The shared string table of the workbook.
void readSharedStrings(XmlScanner& xml, SharedTexts& strings, const Package::Entry& part)
{
    std::string item, raw;
    bool inItem = false, inText = false;
    int phonetic = 0;
    uint64_t total = 0;
    auto add = [&](const std::string& utf8) {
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
                    appendText(item, raw, true);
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
    std::string type, value, inlineText, rawText;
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
            while (begin < value.data() + value.size() && isSpace(*begin))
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
                const size_t r = Formats::number(attribute(t.attrs, "r"));
                row = r > 0 ? long(r) - 1 : row + 1;
                col = -1;
            } else if (n == "c") {
                cellRow = row < 0 ? 0 : row;
                cellCol = col + 1;
                static constexpr std::string_view names[] = {"r", "t", "s"};
                std::string_view found[3];
                xml::attributes(t.attrs, names, found, 3);
                const std::string_view ref = found[0];
                if (!ref.empty()) {
                    long c = 0;
                    size_t i = 0;
                    while (i < ref.size() && ((ref[i] >= 'A' && ref[i] <= 'Z') || (ref[i] >= 'a' && ref[i] <= 'z'))
                           && c <= 16384) {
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
                type.assign(found[1]);
                style = Formats::number(found[2]);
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
                    appendText(inlineText, rawText, true);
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
        XmlScanner xml(stream);
        for (XmlScanner::Token t = xml.next(); t.kind != XmlScanner::Kind::End; t = xml.next()) {
            if (t.kind != XmlScanner::Kind::Empty && t.kind != XmlScanner::Kind::Open)
                continue;
            if (t.name == "workbookPr") {
                const std::string_view d = attribute(t.attrs, "date1904");
                info.date1904 = d == "1" || d == "true";
            } else if (t.name == "sheet") {
                if (info.sheets++ == 0)
                    info.firstSheetId = std::string(
                        attribute(t.attrs, "r:id").empty() ? attribute(t.attrs, "id") : attribute(t.attrs, "r:id"));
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
        readSharedStrings(xml, strings, *e);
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
    } catch (const LimitExceeded& e) {
        throw core::VexaError(messages::limit(path, e.which));
    } catch (const xml::Malformed&) {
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
