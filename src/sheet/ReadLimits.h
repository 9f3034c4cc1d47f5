#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// The bounds within which a workbook is read. A file beyond one of them is refused with a
// message naming the bound, before it can take the memory or the time of the machine: a few
// hundred bytes of a crafted package can otherwise claim gigabytes.
namespace sheet {

namespace limits {

// Rows and columns of a sheet, as in the newest workbook formats.
constexpr long kRows = 1048576;
constexpr long kColumns = 16384;
#ifndef VEXA_FUZZ
// Characters of all the cell texts of a sheet. A text the sheet repeats counts each time, as
// an import writes it each time.
constexpr uint64_t kSheetText = uint64_t(1) << 28;
// Cells the table keeps: each row as wide as its last cell. About 4 bytes each.
constexpr uint64_t kSheetCells = uint64_t(1) << 26;
#else
// The fuzz build holds sheets to the same bounds scaled down, so that an input at a bound
// costs milliseconds under the sanitizers rather than seconds.
constexpr uint64_t kSheetText = uint64_t(1) << 22;
constexpr uint64_t kSheetCells = uint64_t(1) << 20;
#endif
// Characters of one cell.
constexpr uint64_t kCellText = 1000000;

// One entry of a zip package once inflated, and how many times its compressed size it may
// grow to (after the first kRatioGrace bytes, so a small entry of blanks is not suspect).
#ifndef VEXA_FUZZ
constexpr uint64_t kEntryBytes = uint64_t(1) << 30;
#else
constexpr uint64_t kEntryBytes = uint64_t(1) << 26;
#endif
constexpr uint64_t kInflateRatio = 200;
constexpr uint64_t kRatioGrace = uint64_t(4) << 20;
constexpr size_t kZipEntries = 100000;

// XML: elements open inside each other, attributes of one element, bytes of one tag.
constexpr int kNesting = 256;
constexpr int kAttributes = 1000;
constexpr size_t kTagBytes = size_t(1) << 20;

} // namespace limits

enum class Limit {
    Rows,
    Columns,
    SheetText,
    SheetCells,
    CellText,
    EntryBytes,
    InflateRatio,
    ZipEntries,
    Nesting,
    Attributes,
    TagBytes,
};

// Raised inside the readers; turned into the user's message where the file name is known.
struct LimitExceeded {
    Limit which;
};

// A cell whose content cannot be what the file says it is (a string index past the table, a
// number that is no number, a date beyond the calendar, text that is not text): the file is
// refused with the cell named rather than read with a value made up. Row and column count
// from 0, as in the sheet; reason is in the user's words (Chinese), without a full stop.
struct CellDamaged {
    long row = 0;
    long col = 0;
    std::string reason; // UTF-8
};

// A part of the file that cannot be what it claims, not tied to one cell.
struct PartDamaged {
    std::string reason; // UTF-8
};

} // namespace sheet
