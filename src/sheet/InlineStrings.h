#pragma once
#include <QString>
#include <string>
#include <vector>

namespace sheet {

// Text cells written into the sheet itself (t="inlineStr") rather than into the shared
// string table. Some writers (streaming writers in particular) write every text that way,
// and the xlsx parser underneath passes such cells over, so they are read here.
struct InlineCell {
    long row;
    long col;
    std::string utf8;
};

// The inline text cells of the first sheet of an .xlsx package, in sheet order; empty when
// the package has a shared string table (writers use one way or the other) or the sheet
// holds none. Raises std::exception on a damaged package.
std::vector<InlineCell> readInlineStrings(const QString& path);

// The same on the XML text of one sheet.
std::vector<InlineCell> inlineStringsOfSheetXml(std::string_view xml);

} // namespace sheet
