#pragma once
#include <QString>

#include "core/ImportProgress.h"
#include "db/Dialect.h"
#include "import/engine/FieldMap.h"
#include "import/engine/StagedImport.h"
#include "sheet/DataTable.h"

// Products (inventory items) in three passes of one run: the base units of measure the rows
// name (T_ProductUnit), the products (Product), then one auxiliary-unit row per product
// (ProductPrice). Each pass is applied before the next is built, so the units exist before the
// products that name them, and the products before their auxiliary units.
namespace basic {

// Removes every product but the system rows (id 0 or below, or sign 0).
inline const QString kProductClearFirst = QStringLiteral(" delete Product WHERE s_ID>0 and s_Syb<>0 ");

// Empties ProductPrice: " TRUNCATE TABLE ProductPrice   " on SQL Server, the embedded
// server's own form there.
QString productPriceClearFirst(const db::Dialect& dialect);

// Pass 1: one unit row per base-unit name not yet staged in this run (names compared whole,
// letter case counting), read from the sheet column at unitColumn. No clear-first: units are
// never deleted, and their verdicts are neither shown nor counted.
engine::Pass productUnitPass(int unitColumn);
// Pass 2: the products.
engine::Pass productPass();
// Pass 3: the first auxiliary unit of each product; the statement names no product (the
// server ties the row to the product of the same record); the product verdict travels with
// the row and is replaced by this one.
engine::Pass productPricePass();

// One run over the data grid; the result carries nothing. Raises the map errors before
// anything is sent, and database errors (the later passes then do not run).
bool ImportProduct(const connections::AccountSets& sets, const engine::FieldMapTable& agrdMap,
                   sheet::DataTable& agrdData, bool bQKAccount, core::ImportProgress& progress);

} // namespace basic
