#pragma once
#include "import/engine/FieldMap.h"

// The built-in field definitions of the six basic-data kinds and the fill operations of their map grids.
namespace basic {

// One JSON text {"Fields":[{...},...]} per kind, kept as it was first written (the reader
// of engine::parseFieldDefinition accepts its leniencies).
extern const char* const DeptFieldDefinition;
extern const char* const EmpFieldDefinition;
extern const char* const UnitsFieldDefinition;
extern const char* const ProductFieldDefinition;
extern const char* const ProjectFieldDefinition;
extern const char* const CurrencyFieldDefinition;

// Each resets its map grid to the kind's definition; column choices made before are lost.
void InitDeptFieldMapGrid(engine::FieldMapTable& agrdMap);
void InitEmpFieldMapGrid(engine::FieldMapTable& agrdMap);
void InitUnitsFieldMapGrid(engine::FieldMapTable& agrdMap);
void InitProductFieldMapGrid(engine::FieldMapTable& agrdMap);
void InitProjectFieldMapGrid(engine::FieldMapTable& agrdMap);
void InitCurrencyFieldMapGrid(engine::FieldMapTable& agrdMap);

} // namespace basic
