#pragma once
#include <QString>
#include <optional>

#include "embedded/ExcelInPutData.h"

// How the embedded apply procedure takes business units (Units): a tree by code, the parent
// found by its code, the class stored as its number.
namespace embedded {

TableRules unitsRules();

// The stored class of a business unit named in a sheet: 1 客户, 2 供应商, 3 客户及供应商 (the
// numbers themselves are taken too); nothing for a text that names no class.
std::optional<int> unitClassCode(const QString& text);

} // namespace embedded
