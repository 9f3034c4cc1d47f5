/*
 * Pairs one constant field list with one fill function for each kind of basic data: the function
 * decodes the list and hands it to the engine, which fills the caller's grid. No state is kept
 * here. The DBField strings are the link to the import passes, whose rules are attached by the
 * same names, so a field renamed here must be renamed there as well. The lists use True and False
 * and trailing commas, which a strict JSON parser such as QJsonDocument rejects.
 */
#include "import/basic/BasicFieldDefinitions.h"

#include "import/engine/FieldDefinitions.h"

namespace basic {

// The six texts end with a comma after the last field object.
// clang-format off
const char* const DeptFieldDefinition = R"json({"Fields":[
{"sysfield":"部门编码","ExcelField":"","DBField":"u_Code","required":True,"DataType":5,"DataLength":50},
{"sysfield":"部门名称","ExcelField":"","DBField":"u_Name","required":True,"DataType":5,"DataLength":50},
{"sysfield":"上级编码","ExcelField":"","DBField":"s_ParentID","required":True,"DataType":5,"DataLength":50},
]})json";

// Here s_ParentID carries the category (大类), while the department list uses it for the parent's
// code. The department arrives as a name under cDepName, and employeePass turns it into a lookup
// for Dept_ID, so this key differs from the name the lookup is given.
const char* const EmpFieldDefinition = R"json({"Fields":[
{"sysfield":"职员编码","ExcelField":"","DBField":"u_Code","required":True,"DataType":5,"DataLength":50},
{"sysfield":"职员名称","ExcelField":"","DBField":"u_Name","required":True,"DataType":5,"DataLength":50},
{"sysfield":"大类","ExcelField":"","DBField":"s_ParentID","required":True,"DataType":5,"DataLength":50},
{"sysfield":"部门名称","ExcelField":"","DBField":"cDepName","required":False,"DataType":5,"DataLength":50},
]})json";

// Four fields are required: code, name, parent code and UnitClass. The alias alone allows a
// DataLength of 60, the others 50.
const char* const UnitsFieldDefinition = R"json({"Fields":[
{"sysfield":"编码","ExcelField":"","DBField":"u_Code","required":True,"DataType":5,"DataLength":50},
{"sysfield":"名称","ExcelField":"","DBField":"u_Name","required":True,"DataType":5,"DataLength":50},
{"sysfield":"别名","ExcelField":"","DBField":"u_Alias","required":False,"DataType":5,"DataLength":60},
{"sysfield":"上级编码","ExcelField":"","DBField":"s_ParentID","required":True,"DataType":5,"DataLength":50},
{"sysfield":"往来类别","ExcelField":"","DBField":"UnitClass","required":True,"DataType":5,"DataLength":50},
{"sysfield":"单位税号","ExcelField":"","DBField":"TaxNO","required":False,"DataType":5,"DataLength":50},
{"sysfield":"开户行及账号","ExcelField":"","DBField":"BankNO","required":False,"DataType":5,"DataLength":50},
{"sysfield":"联系人","ExcelField":"","DBField":"LinkMan","required":False,"DataType":5,"DataLength":50},
{"sysfield":"联系电话","ExcelField":"","DBField":"LinkTel","required":False,"DataType":5,"DataLength":50},
{"sysfield":"移动电话","ExcelField":"","DBField":"MobileTel","required":False,"DataType":5,"DataLength":50},
{"sysfield":"联系地址","ExcelField":"","DBField":"Address","required":False,"DataType":5,"DataLength":50},
{"sysfield":"传真","ExcelField":"","DBField":"Fax","required":False,"DataType":5,"DataLength":50},
{"sysfield":"Email邮箱","ExcelField":"","DBField":"EMail","required":False,"DataType":5,"DataLength":50},
{"sysfield":"邮政编码","ExcelField":"","DBField":"Postcode","required":False,"DataType":5,"DataLength":50},
]})json";

// One list serves all three passes of the product import. ProdDW is the base unit, used by the
// unit and product passes; Prod_DW, with the underscore, is the auxiliary unit of the price pass.
// The spelling ACourseOfEexchange has to stay, because the rules match it letter for letter.
const char* const ProductFieldDefinition = R"json({"Fields":[
{"sysfield":"编码","ExcelField":"","DBField":"u_Code","required":True,"DataType":5,"DataLength":50},
{"sysfield":"名称","ExcelField":"","DBField":"u_Name","required":True,"DataType":5,"DataLength":50},
{"sysfield":"上级编码","ExcelField":"","DBField":"s_ParentID","required":True,"DataType":5,"DataLength":50},
{"sysfield":"基本单位","ExcelField":"","DBField":"ProdDW","required":True,"DataType":5,"DataLength":50},
{"sysfield":"助记码","ExcelField":"","DBField":"u_FastCode","required":False,"DataType":5,"DataLength":50},
{"sysfield":"规格","ExcelField":"","DBField":"ProdSpec","required":False,"DataType":5,"DataLength":50},
{"sysfield":"型号","ExcelField":"","DBField":"ProdType","required":False,"DataType":5,"DataLength":50},
{"sysfield":"产地","ExcelField":"","DBField":"ProdArea","required":False,"DataType":5,"DataLength":50},
{"sysfield":"辅助单位","ExcelField":"","DBField":"Prod_DW","required":False,"DataType":5,"DataLength":50},
{"sysfield":"换算率","ExcelField":"","DBField":"ACourseOfEexchange","required":False,"DataType":5,"DataLength":50},
{"sysfield":"辅助单位2","ExcelField":"","DBField":"Prod_DW2","required":False,"DataType":5,"DataLength":50},
{"sysfield":"换算率2","ExcelField":"","DBField":"ACourseOfEexchange2","required":False,"DataType":5,"DataLength":50},
]})json";

// Projects use ProjectCode and ProjectName where the other kinds have u_Code and u_Name. The
// settlement rule finds its cells through ProjectCode and s_ParentID; since the category is
// optional, that rule also handles a map without a column for it.
const char* const ProjectFieldDefinition = R"json({"Fields":[
{"sysfield":"项目编码","ExcelField":"","DBField":"ProjectCode","required":True,"DataType":5,"DataLength":50},
{"sysfield":"项目名称","ExcelField":"","DBField":"ProjectName","required":True,"DataType":5,"DataLength":50},
{"sysfield":"大类","ExcelField":"","DBField":"s_ParentID","required":False,"DataType":5,"DataLength":50},
{"sysfield":"是否结算","ExcelField":"","DBField":"bAccounts","required":False,"DataType":5,"DataLength":50},
]})json";

// The cells of bStandard and iRateType hold words, such as 是 or 月汇率, which the rules in
// currencyPass turn into numbers. The s in u_symbol is lower case there too.
const char* const CurrencyFieldDefinition = R"json({"Fields":[
{"sysfield":"币种代码","ExcelField":"","DBField":"u_Code","required":True,"DataType":5,"DataLength":50},
{"sysfield":"币种名称","ExcelField":"","DBField":"u_Name","required":True,"DataType":5,"DataLength":50},
{"sysfield":"币符","ExcelField":"","DBField":"u_symbol","required":True,"DataType":5,"DataLength":50},
{"sysfield":"是否本位币","ExcelField":"","DBField":"bStandard","required":False,"DataType":5,"DataLength":50},
{"sysfield":"最大折算误差","ExcelField":"","DBField":"MaxDeviationValue","required":False,"DataType":5,"DataLength":50},
{"sysfield":"折算方式","ExcelField":"","DBField":"ConvertStyle","required":False,"DataType":5,"DataLength":50},
{"sysfield":"汇率设置方式","ExcelField":"","DBField":"iRateType","required":False,"DataType":5,"DataLength":50},
]})json";
// clang-format on

void InitDeptFieldMapGrid(engine::FieldMapTable& agrdMap)
{
    // The labels are Chinese, so the literal's bytes must be UTF-8 in the compiled program; with
    // another execution character set this decoding would garble them.
    engine::fillFieldMapGrid(agrdMap, QString::fromUtf8(DeptFieldDefinition));
}

// All six functions share one signature, so the compiler cannot notice a function paired with the
// wrong list.
void InitEmpFieldMapGrid(engine::FieldMapTable& agrdMap)
{
    engine::fillFieldMapGrid(agrdMap, QString::fromUtf8(EmpFieldDefinition));
}

void InitUnitsFieldMapGrid(engine::FieldMapTable& agrdMap)
{
    engine::fillFieldMapGrid(agrdMap, QString::fromUtf8(UnitsFieldDefinition));
}

void InitProductFieldMapGrid(engine::FieldMapTable& agrdMap)
{
    engine::fillFieldMapGrid(agrdMap, QString::fromUtf8(ProductFieldDefinition));
}

void InitProjectFieldMapGrid(engine::FieldMapTable& agrdMap)
{
    engine::fillFieldMapGrid(agrdMap, QString::fromUtf8(ProjectFieldDefinition));
}

// A further kind needs its list, its function and both declarations in the header. The extern
// there matters: a const pointer at namespace scope is otherwise private to its source file.
void InitCurrencyFieldMapGrid(engine::FieldMapTable& agrdMap)
{
    engine::fillFieldMapGrid(agrdMap, QString::fromUtf8(CurrencyFieldDefinition));
}

} // namespace basic
