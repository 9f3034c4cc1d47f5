#pragma once
#include "embedded/ExcelInPutData.h"

// How the embedded apply procedure takes units of measure, products and their auxiliary
// units.
namespace embedded {

// T_ProductUnit: @u_Code@ becomes the unit's code, derived from its name (the name itself);
// an empty name or a name already present is refused.
TableRules productUnitRules();

// Product: a tree by code whose parent (上级编码) is another product found by its code;
// @ProdDW@ is the unit of the given name, which must exist. The product written for each
// record is remembered for the auxiliary units of the next pass.
TableRules productRules();

// ProductPrice: each row belongs to the product the product pass before it wrote for the
// same record (iRecordID); @ProdDW@ is the unit of the given name (the product's base unit
// when none is named); the rate must be a number above 0.
TableRules productPriceRules();

// Registers the three tables.
void registerProductRules();

} // namespace embedded
