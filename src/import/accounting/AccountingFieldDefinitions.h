#pragma once
#include "import/engine/FieldMap.h"

// The built-in field definitions of the four accounting kinds and the fill operations of their map grids.
namespace accounting {

// One JSON text {"Fields":[{...},...]} per kind, kept as it was first written (the reader
// of engine::parseFieldDefinition accepts its leniencies).
extern const char* const AccountFieldDefinition;
extern const char* const AccountsTotalFieldDefinition;
extern const char* const AccountsAssinTotalFieldDefinition;
extern const char* const VoucherFieldDefinition;

// Each resets its map grid to the kind's definition; column choices made before are lost.
void InitAccountFieldMapGrid(engine::FieldMapTable& agrdMap);
void InitAccountsTotalFieldMapGrid(engine::FieldMapTable& agrdMap);
void InitAccountsAssinTotalFieldMapGrid(engine::FieldMapTable& agrdMap);
void InitVoucherFieldMapGrid(engine::FieldMapTable& agrdMap);

} // namespace accounting
