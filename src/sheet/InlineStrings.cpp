/*
 * Recovers the text cells stored directly in the first sheet's XML, reading the .xlsx package as a
 * zip archive through orcus. readInlineStrings returns nothing when a shared string table is
 * present; otherwise it follows the workbook's relationships to the sheet and hands that XML to
 * inlineStringsOfSheetXml. One forward walk over the tags keeps a running row and column, and the
 * body of each inline cell goes through inlineText. All parsing is plain text search rather than
 * an XML tree, and the views that attribute returns point into the caller's string, which must
 * outlive them.
 */
#include "sheet/InlineStrings.h"

#include <QFile>
#include <cstring>

#include <orcus/zip_archive.hpp>
#include <orcus/zip_archive_stream.hpp>

namespace sheet {

namespace {

// The value of attribute name (any namespace prefix) in the attribute text of one tag.
std::string_view attribute(std::string_view tag, std::string_view name)
{
    size_t at = 0;
    while ((at = tag.find(name, at)) != std::string_view::npos) {
        // The character before the match must be a space, a line break, a tab or a prefix colon,
        // so "id" is found in r:id="rId1" but "r" is not found inside a longer name.
        const bool startsName = at > 0 && (tag[at - 1] == ' ' || tag[at - 1] == ':' || tag[at - 1] == '\t' ||
                                            tag[at - 1] == '\n' || tag[at - 1] == '\r');
        size_t eq = at + name.size();
        while (eq < tag.size() && tag[eq] == ' ')
            ++eq;
        if (startsName && eq < tag.size() && tag[eq] == '=') {
            size_t q = eq + 1;
            while (q < tag.size() && tag[q] == ' ')
                ++q;
            if (q < tag.size() && (tag[q] == '"' || tag[q] == '\'')) {
                const size_t end = tag.find(tag[q], q + 1);
                if (end != std::string_view::npos)
                    return tag.substr(q + 1, end - q - 1);
            }
        }
        at += name.size();
    }
    // A missing attribute and one with an empty value both give an empty view, so callers cannot
    // tell them apart.
    return {};
}

// "B7" -> row 6, column 1; false when it is no cell address.
bool cellAddress(std::string_view ref, long& row, long& col)
{
    size_t i = 0;
    long c = 0, r = 0;
    while (i < ref.size() && ((ref[i] >= 'A' && ref[i] <= 'Z') || (ref[i] >= 'a' && ref[i] <= 'z'))) {
        // Clearing bit 0x20 turns lower case into upper case. Letters count from 1, so "AA" is 1 *
        // 26 + 1 = 27, which becomes column 26 once line-up with zero is made below.
        c = c * 26 + ((ref[i] & ~0x20) - 'A' + 1);
        // Checking after each letter, as after each digit below, keeps the value small enough that
        // the next multiplication cannot overflow a 32-bit long.
        if (c > 1 << 20)
            return false;
        ++i;
    }
    const size_t digits = i;
    while (i < ref.size() && ref[i] >= '0' && ref[i] <= '9') {
        r = r * 10 + (ref[i] - '0');
        if (r > 1 << 24)
            return false;
        ++i;
    }
    // Refuses "B", "7", "B0" and "B7x". The outputs are written only after this test, so a
    // caller's defaults survive a failed parse.
    if (c == 0 || i == digits || i != ref.size() || r == 0)
        return false;
    row = r - 1;
    col = c - 1;
    return true;
}

void appendUtf8(std::string& out, unsigned code)
{
    // The lead byte tells the length and each following byte carries six bits: 0x20AC becomes E2
    // 82 AC.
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

// Element text with its entities resolved.
void appendText(std::string& out, std::string_view text)
{
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '&') {
            out += text[i];
            continue;
        }
        const size_t end = text.find(';', i);
        // An ampersand with no semicolon anywhere after it is kept as ordinary text.
        if (end == std::string_view::npos) {
            out += text[i];
            continue;
        }
        const std::string_view name = text.substr(i + 1, end - i - 1);
        if (name == "amp") out += '&';
        else if (name == "lt") out += '<';
        else if (name == "gt") out += '>';
        else if (name == "quot") out += '"';
        else if (name == "apos") out += '\'';
        else if (!name.empty() && name[0] == '#') {
            // Digits start after "#x" or after "#": "&#x41;" gives 4 * 16 + 1 = 65 and "&#65;"
            // gives the same 65, both "A".
            const bool hex = name.size() > 1 && (name[1] == 'x' || name[1] == 'X');
            unsigned code = 0;
            for (size_t k = hex ? 2 : 1; k < name.size(); ++k) {
                const char ch = name[k];
                const int d = ch >= '0' && ch <= '9' ? ch - '0'
                              : hex && ch >= 'a' && ch <= 'f' ? ch - 'a' + 10
                              : hex && ch >= 'A' && ch <= 'F' ? ch - 'A' + 10
                                                              : -1;
                if (d < 0 || code > 0x10FFFF)
                    break;
                code = code * (hex ? 16 : 10) + unsigned(d);
            }
            appendUtf8(out, code);
        } else {
            // An unknown entity is copied whole, with its ampersand and semicolon.
            out.append(text.substr(i, end - i + 1));
        }
        // Leaves i on the semicolon; the loop's increment then steps past it.
        i = end;
    }
}

// The shown text of an inline string: every <t> of it, phonetic runs (<rPh>) left out.
std::string inlineText(std::string_view body)
{
    std::string out;
    size_t at = 0;
    for (;;) {
        const size_t open = body.find("<t", at);
        const size_t phonetic = body.find("<rPh", at);
        if (open == std::string_view::npos)
            break;
        // A phonetic run that starts before the next <t> is jumped over whole, otherwise the <t>
        // inside it would be taken for cell text.
        if (phonetic != std::string_view::npos && phonetic < open) {
            const size_t close = body.find("</rPh>", phonetic);
            if (close == std::string_view::npos)
                break;
            at = close + 6;
            continue;
        }
        const char after = open + 2 < body.size() ? body[open + 2] : '\0';
        if (after != '>' && after != ' ' && after != '/') { // <tag...> of another name
            at = open + 2;
            continue;
        }
        const size_t tagEnd = body.find('>', open);
        if (tagEnd == std::string_view::npos)
            break;
        if (body[tagEnd - 1] == '/') { // <t/>
            at = tagEnd + 1;
            continue;
        }
        const size_t close = body.find("</t>", tagEnd);
        if (close == std::string_view::npos)
            break;
        // Formatted text is split over several runs, and their pieces are joined without a
        // separator: <t>ab</t> and <t>c&amp;d</t> give "abc&d".
        appendText(out, body.substr(tagEnd + 1, close - tagEnd - 1));
        at = close + 4;
    }
    return out;
}

std::string entryText(const orcus::zip_archive& archive, std::string_view name)
{
    // A failed read and an empty entry both come back as an empty string.
    std::vector<unsigned char> buf;
    if (!archive.read_file_entry(name, buf))
        return {};
    return std::string(buf.begin(), buf.end());
}

// The package path of the first sheet: the first <sheet> of the workbook, followed through
// the workbook's relationships.
std::string firstSheetPath(const orcus::zip_archive& archive)
{
    const std::string workbook = entryText(archive, "xl/workbook.xml");
    // The space after the name keeps the enclosing <sheets> element from matching. The second
    // search accepts a prefixed tag such as <x:sheet name=...>.
    size_t at = workbook.find("<sheet ");
    if (at == std::string::npos) {
        at = workbook.find(":sheet ");
        if (at == std::string::npos)
            return {};
    }
    const size_t end = workbook.find('>', at);
    const std::string_view tag = std::string_view(workbook).substr(at, end - at);
    const std::string id(attribute(tag, "id"));
    if (id.empty())
        return {};
    const std::string rels = entryText(archive, "xl/_rels/workbook.xml.rels");
    // This also matches the enclosing <Relationships> tag, which is passed over unless its Id
    // equals the non-empty id sought.
    for (size_t r = rels.find("<Relationship"); r != std::string::npos; r = rels.find("<Relationship", r + 1)) {
        const size_t close = rels.find('>', r);
        const std::string_view rel = std::string_view(rels).substr(r, close - r);
        if (attribute(rel, "Id") != id)
            continue;
        const std::string target(attribute(rel, "Target"));
        if (target.empty())
            return {};
        // Targets are relative to xl/ unless they start with a slash: "worksheets/sheet1.xml"
        // becomes "xl/worksheets/sheet1.xml", while "/xl/worksheets/sheet1.xml" only loses its
        // slash.
        return target[0] == '/' ? target.substr(1) : "xl/" + target;
    }
    return {};
}

} // namespace

std::vector<InlineCell> inlineStringsOfSheetXml(std::string_view xml)
{
    std::vector<InlineCell> cells;
    // Both start one before the first position, so a first row without a number becomes row 0 and
    // its first cell column 0.
    long row = -1, col = -1;
    size_t at = 0;
    for (;;) {
        const size_t open = xml.find('<', at);
        if (open == std::string_view::npos || open + 2 >= xml.size())
            break;
        const size_t tagEnd = xml.find('>', open);
        if (tagEnd == std::string_view::npos)
            break;
        const std::string_view tag = xml.substr(open + 1, tagEnd - open - 1);
        at = tagEnd + 1;
        // Compares the whole tag name, so "c" does not match "cols"; closing tags begin with a
        // slash and never match.
        auto named = [&](std::string_view name) {
            return tag.size() >= name.size() && tag.substr(0, name.size()) == name &&
                   (tag.size() == name.size() || tag[name.size()] == ' ' || tag[name.size()] == '/' ||
                    tag[name.size()] == '\t' || tag[name.size()] == '\n' || tag[name.size()] == '\r');
        };
        if (named("row")) {
            long r = 0;
            const std::string_view n = attribute(tag, "r");
            bool ok = !n.empty();
            for (const char ch : n) {
                ok = ok && ch >= '0' && ch <= '9';
                r = r * 10 + (ch - '0');
            }
            // r="5" gives row 4; a row without a usable number follows the previous one.
            row = ok && r > 0 ? r - 1 : row + 1;
            col = -1;
            continue;
        }
        if (!named("c"))
            continue;
        // A cell without a valid address takes the place right of the last one: after B7 (row 6,
        // column 1) comes row 6, column 2.
        long r = row < 0 ? 0 : row, c = col + 1;
        cellAddress(attribute(tag, "r"), r, c);
        row = r;
        col = c;
        // The position is updated before this test, because skipped cells must still move it for
        // later cells without an address.
        if (tag.back() == '/' || attribute(tag, "t") != "inlineStr")
            continue;
        const size_t close = xml.find("</c>", at);
        if (close == std::string_view::npos)
            break;
        cells.push_back({r, c, inlineText(xml.substr(at, close - at))});
        at = close + 4;
    }
    return cells;
}

std::vector<InlineCell> readInlineStrings(const QString& path)
{
    // The archive works through a pointer to this stream, so the stream is declared first and
    // destroyed last.
    orcus::zip_archive_stream_fd stream(QFile::encodeName(path).constData());
    orcus::zip_archive archive(&stream);
    archive.load();
    for (size_t i = 0; i < archive.get_file_entry_count(); ++i) {
        const std::string_view name = archive.get_file_entry_name(i);
        // 17 is the length of "sharedStrings.xml"; comparing the end of the name finds it in any
        // folder.
        if (name.size() >= 17 && name.substr(name.size() - 17) == "sharedStrings.xml")
            return {};
    }
    const std::string sheet = firstSheetPath(archive);
    if (sheet.empty())
        return {};
    const std::string xml = entryText(archive, sheet);
    // Spares the tag walk for sheets without inline text, and also ends here when the sheet entry
    // could not be read.
    if (xml.find("inlineStr") == std::string::npos)
        return {};
    return inlineStringsOfSheetXml(xml);
}

} // namespace sheet
