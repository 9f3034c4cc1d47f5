#pragma once
#include <QString>
#include <QStringList>
#include <vector>

#include "import/engine/FieldMap.h"
#include "sheet/DataTable.h"

namespace engine {

// ---- the built-in field definitions --------------------------------------------------
// Each kind's definition is one JSON text {"Fields":[{...},...]}; the texts are kept as they
// were first written, with the leniencies the reader below accepts.
extern const char* const DeptFieldDefinition;
extern const char* const EmpFieldDefinition;
extern const char* const UnitsFieldDefinition;
extern const char* const ProductFieldDefinition;
extern const char* const ProjectFieldDefinition;
extern const char* const CurrencyFieldDefinition;
extern const char* const AccountFieldDefinition;
extern const char* const AccountsTotalFieldDefinition;
extern const char* const AccountsAssinTotalFieldDefinition;
extern const char* const VoucherFieldDefinition;

// One field object of a definition, every member taken as text: booleans as "true"/"false",
// numbers as written. Missing members get the documented defaults ("", "false", "0", "-1").
struct FieldDefinitionEntry {
    QString sysfield;
    QString ExcelField;
    QString DBField;
    QString required = QStringLiteral("false");
    QString DataType = QStringLiteral("0");
    QString DataLength = QStringLiteral("-1");
};

// Reads a definition text. The reader is lenient where the built-in texts are: a comma
// after the last element, elements written one after the other without a comma ("}{"),
// and boolean/null literals in any letter case. Anything else that is not JSON raises
// core::VexaError naming the place.
std::vector<FieldDefinitionEntry> parseFieldDefinition(const QString& text);

// Fills a map grid from a definition text: every row removed, one row per field object
// (the six columns of FieldMapTable). Column choices made before are lost.
void fillFieldMapGrid(FieldMapTable& agrdMap, const QString& definition);

// ---- the ten fill operations ---------------------------------------------------------
void InitDeptFieldMapGrid(FieldMapTable& agrdMap);
void InitEmpFieldMapGrid(FieldMapTable& agrdMap);
void InitUnitsFieldMapGrid(FieldMapTable& agrdMap);
void InitProductFieldMapGrid(FieldMapTable& agrdMap);
void InitProjectFieldMapGrid(FieldMapTable& agrdMap);
void InitCurrencyFieldMapGrid(FieldMapTable& agrdMap);
void InitAccountFieldMapGrid(FieldMapTable& agrdMap);
void InitAccountsTotalFieldMapGrid(FieldMapTable& agrdMap);
void InitAccountsAssinTotalFieldMapGrid(FieldMapTable& agrdMap);
void InitVoucherFieldMapGrid(FieldMapTable& agrdMap);

// Offers the data grid's column names (importresult first) as the choices of column 1 and
// pre-selects, in every row, the column whose name equals the system name (letter case
// ignored; the row's own system name is written); rows without a match get an empty
// choice. A grid without columns changes nothing.
void loadMapGridData(FieldMapTable& agrdMap, const sheet::DataTable& agrdData);

// ---- the ten kinds -------------------------------------------------------------------
// In the order of the navigation items and of the one-key steps.
enum class ImportKind {
    Dept = 1,
    Emp,
    Units,
    Product,
    Project,
    Currency,
    Account,
    AccountsTotal,
    AccountsAssinTotal,
    Voucher,
};

struct ImportKindInfo {
    ImportKind kind;
    QString key;           // command-line name: dept, emp, units, ...
    QString caption;       // navigation item of the general-import tab
    QString mapGridName;   // object name of the page's map grid
    const char* definition;
    void (*init)(FieldMapTable&);
    bool hidesSGroup;      // the loader hides the grid column sGroup on this page
    int oneKeyStep() const { return int(kind); } // 1..10
};

const std::vector<ImportKindInfo>& importKinds();
// By command-line key (letter case ignored); nullptr when there is none.
const ImportKindInfo* importKindByKey(const QString& key);
// By one-key step 1..10; nullptr outside that range.
const ImportKindInfo* importKindOfStep(int step);
const ImportKindInfo& importKindInfo(ImportKind kind);
// The command-line keys in order, for usage texts.
QStringList importKindKeys();

} // namespace engine
