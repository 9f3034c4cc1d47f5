#pragma once
#include <QString>

#include "connections/AccountSets.h"
#include "db/Batch.h"
#include "db/Connection.h"

// T3's exchange rates and its two decimal settings copied into a Vexa account set, after the
// currencies are there (the rates find their currency by name).
namespace t3 {

// The rates of the T3 year as they go over: cexch_name, iType (0 daily, 1 monthly), Year (of
// the ledger start date), iperiod, cdate (as T3 writes it, yyyy.MM.dd) and nflat.
QString t3RatesSql();
// The decimals of quantities (Quantity) and unit prices (unitPrice) of the T3 ledger.
QString t3DecimalsSql();

// The one batch on the Vexa account set: the rates of `year` (the T3 year being written)
// deleted, those of other years kept, one insert per rate row (its
// currency looked up by name, so a rate of a currency the account set lacks inserts nothing;
// the date when "." made "-" gives a valid date, else empty), then the two decimal
// settings. A setting T3 does not hold (null) is left as the account set has it. A number
// of the rates or a year that is not a number raises core::VexaError before anything is sent.
db::Batch t3RateListBatch(const db::QueryResult& rates, const QVariant& quantity, const QVariant& unitPrice,
                          const QString& year);

// Reads the linked T3 year (sets.DBT3Name) and executes the batch on the chosen
// Vexa account set (sets.DBName). Database errors raise core::VexaError.
void T3ImportRateList(const connections::AccountSets& sets);

} // namespace t3
