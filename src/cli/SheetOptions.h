#pragma once
#include <vector>

#include "cli/Verb.h"
#include "sheet/SheetChoice.h"

namespace imports {
struct ImportKind;
}

namespace cli {

// --sheet NAME|N and --header-row N, for the verbs that read a workbook.
std::vector<Option> sheetOptions();

// The sheet and header row given; what is not given is what was remembered for the kind and
// this workbook's name (with a kind), else the first sheet and row 1.
sheet::SheetChoice sheetChoice(const Args& args, const QString& file, const imports::ImportKind* kind = nullptr);

} // namespace cli
