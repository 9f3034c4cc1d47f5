#pragma once
#include <QString>

// How a T3 code becomes a Vexa code. T3 keeps separate code lists where Vexa keeps one table
// (customers and vendors and both their classes in Units; inventory classes and items in
// Product; the classes and items of every project category in T_Accounts_Project), so a
// code may stand in two lists. Every list but one gets a marker letter in front; the list
// that keeps its codes has a code that begins with a marker letter escaped by a further "K",
// so no two T3 records ever meet in one Vexa code. The rule depends on nothing but the
// record itself: the same on every run and every year. The query scripts of both script
// folders spell the same rule in SQL; the reconciliation reads T3 through this one.
namespace t3 {

enum class CodeList {
    Department,     // kept
    Employee,       // kept
    Customer,       // kept; G K L M escaped
    Vendor,         // "G" + code
    CustomerClass,  // "L" + code
    VendorClass,    // "M" + code
    InventoryItem,  // kept; K L escaped
    InventoryClass, // "L" + code
    Currency,       // kept
    Account,        // kept
};

QString vexaCode(CodeList list, const QString& t3Code);

// A project of category `category` (fitem.citem_class, "00" when empty): items of category
// 00 keep their codes (K L P escaped), items of other categories become "P" + category +
// code; classes of every category "L" + category + code.
QString vexaProjectCode(const QString& category, const QString& t3Code);
QString vexaProjectClassCode(const QString& category, const QString& t3Code);

} // namespace t3
