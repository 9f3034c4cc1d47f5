/*
 * Holds the built-in field lists of the four accounting imports as JSON text and loads one of them
 * into a map grid on request. Each entry ties a field's label (sysfield) to its database name
 * (DBField); ExcelField is empty throughout, so the texts themselves choose no sheet column. The
 * fill functions decode a text and hand it to engine::fillFieldMapGrid, and they keep no state
 * between calls. The DBField names are also the keys by which the import passes attach their rules
 * and find columns, so a name changed here has to be changed in the matching pass as well.
 */
#include "import/accounting/AccountingFieldDefinitions.h"

#include "import/engine/FieldDefinitions.h"

namespace accounting {

// Several of these texts join field objects without a comma ("}{").
// clang-format off
const char* const AccountFieldDefinition = R"json({"Fields":[
{"sysfield":"类型","ExcelField":"","DBField":"accounttype","required":True,"DataType":0,"DataLength":10},
{"sysfield":"科目编码","ExcelField":"","DBField":"accountcode","required":True,"DataType":5,"DataLength":50},
{"sysfield":"科目名称","ExcelField":"","DBField":"accountname","required":True,"DataType":0,"DataLength":50},
{"sysfield":"余额方向","ExcelField":"","DBField":"accountdirection","required":True,"DataType":0,"DataLength":1},
{"sysfield":"助记码","ExcelField":"","DBField":"assistcode","required":True,"DataType":0},
{"sysfield":"现金类型","ExcelField":"","DBField":"cashorbank","required":false,"DataType":0,"DataLength":1},
{"sysfield":"供应商核算","ExcelField":"","DBField":"AccountingSuppliers","required":false,"DataType":6,"DataLength":50},
{"sysfield":"客户核算","ExcelField":"","DBField":"AccountingClients","required":false,"DataType":6,"DataLength":50},
{"sysfield":"部门核算","ExcelField":"","DBField":"AccountingDepartments","required":false,"DataType":6,"DataLength":50},
{"sysfield":"职员核算","ExcelField":"","DBField":"AccountingEmployees","required":false,"DataType":6,"DataLength":50},
{"sysfield":"存货核算","ExcelField":"","DBField":"AccountingGoods","required":false,"DataType":6,"DataLength":50},
{"sysfield":"项目编码","ExcelField":"","DBField":"sProjectCode","required":false,"DataType":6,"DataLength":50}
{"sysfield":"项目名称","ExcelField":"","DBField":"sProjectName","required":false,"DataType":6,"DataLength":50}
{"sysfield":"计量单位","ExcelField":"","DBField":"ProdDWID","required":false,"DataType":6,"DataLength":50}
{"sysfield":"币种","ExcelField":"","DBField":"CurrencyTypeID","required":false,"DataType":6,"DataLength":50}
]})json";

// The fourteen fields of the opening balances per account. Amount and quantity come in pairs for
// the year's opening, the debit side, the credit side and the balance at the first period
// (YearTTL00 with YearProdQty, and so on); the four foreign amounts at the end have no quantity
// and are not required. balancePass names each of these fields in its rules: AccountID is looked
// up, accountname is skipped, and the other twelve share the amount rule. A new figure added here
// therefore needs its DBField added to that rule list too, or it goes without the amount rule.
const char* const AccountsTotalFieldDefinition = R"json({"Fields":[
{"sysfield":"科目编码","ExcelField":"","DBField":"AccountID","required":True,"DataType":5,"DataLength":50},
{"sysfield":"科目名称","ExcelField":"","DBField":"accountname","required":false,"DataType":0,"DataLength":50},
{"sysfield":"年初金额","ExcelField":"","DBField":"YearTTL00","required":True,"DataType":2,"DataLength":1}
{"sysfield":"年初数量","ExcelField":"","DBField":"YearProdQty","required":True,"DataType":2,"DataLength":1},
{"sysfield":"借方金额","ExcelField":"","DBField":"DebitTTL00","required":True,"DataType":2,"DataLength":1}
{"sysfield":"借方数量","ExcelField":"","DBField":"DebitProdQty","required":True,"DataType":2,"DataLength":1},
{"sysfield":"贷方金额","ExcelField":"","DBField":"CreditTTL00","required":True,"DataType":2,"DataLength":1}
{"sysfield":"贷方数量","ExcelField":"","DBField":"CreditProdQty","required":True,"DataType":2,"DataLength":1},
{"sysfield":"期初金额","ExcelField":"","DBField":"BalanceTTL00","required":True,"DataType":2,"DataLength":1}
{"sysfield":"期初数量","ExcelField":"","DBField":"IniProdQty","required":True,"DataType":2,"DataLength":1},
{"sysfield":"外币年初","ExcelField":"","DBField":"ForeignYearTTL00","required":false,"DataType":2,"DataLength":1},
{"sysfield":"外币借方","ExcelField":"","DBField":"ForeignDebitTTL00","required":false,"DataType":2,"DataLength":1},
{"sysfield":"外币贷方","ExcelField":"","DBField":"ForeignCreditTTL00","required":false,"DataType":2,"DataLength":1},
{"sysfield":"外币期初","ExcelField":"","DBField":"ForeignBalanceTTL00","required":false,"DataType":2,"DataLength":1}
]})json";

// The fourteen fields of AccountsTotalFieldDefinition with six dimension codes and the currency
// set in before the foreign amounts. assistBalancePass builds on the rules of balancePass, so the
// shared DBField names must stay equal in both texts; otherwise a figure here would lose its
// amount rule. Labels are free to differ: BalanceTTL00 reads 期初金额 there and 期初余额 here. The seven
// added fields are not required. Entries should not be copied between texts unchecked:
// CurrencyTypeID has DataType 0 here and in the voucher text, but 6 in AccountFieldDefinition.
const char* const AccountsAssinTotalFieldDefinition = R"json({"Fields":[
{"sysfield":"科目编码","ExcelField":"","DBField":"AccountID","required":True,"DataType":5,"DataLength":50},
{"sysfield":"科目名称","ExcelField":"","DBField":"accountname","required":false,"DataType":0,"DataLength":50},
{"sysfield":"年初金额","ExcelField":"","DBField":"YearTTL00","required":True,"DataType":2,"DataLength":1}
{"sysfield":"年初数量","ExcelField":"","DBField":"YearProdQty","required":True,"DataType":2,"DataLength":1},
{"sysfield":"借方金额","ExcelField":"","DBField":"DebitTTL00","required":True,"DataType":2,"DataLength":1}
{"sysfield":"借方数量","ExcelField":"","DBField":"DebitProdQty","required":True,"DataType":2,"DataLength":1},
{"sysfield":"贷方金额","ExcelField":"","DBField":"CreditTTL00","required":True,"DataType":2,"DataLength":1},
{"sysfield":"贷方数量","ExcelField":"","DBField":"CreditProdQty","required":True,"DataType":2,"DataLength":1},
{"sysfield":"期初余额","ExcelField":"","DBField":"BalanceTTL00","required":True,"DataType":2,"DataLength":1},
{"sysfield":"期初数量","ExcelField":"","DBField":"IniProdQty","required":True,"DataType":2,"DataLength":1},
{"sysfield":"客户编码","ExcelField":"","DBField":"C_ID","required":false,"DataType":5,"DataLength":50}
{"sysfield":"供应商编码","ExcelField":"","DBField":"S_ID","required":false,"DataType":5,"DataLength":50},
{"sysfield":"职员编码","ExcelField":"","DBField":"E_ID","required":false,"DataType":5,"DataLength":50}
{"sysfield":"部门编码","ExcelField":"","DBField":"D_ID","required":false,"DataType":5,"DataLength":50},
{"sysfield":"商品编码","ExcelField":"","DBField":"Goods_ID","required":false,"DataType":5,"DataLength":50},
{"sysfield":"项目编码","ExcelField":"","DBField":"Pr_ID","required":false,"DataType":5,"DataLength":50},
{"sysfield":"币种","ExcelField":"","DBField":"CurrencyTypeID","required":false,"DataType":0,"DataLength":50},
{"sysfield":"外币年初","ExcelField":"","DBField":"ForeignYearTTL00","required":false,"DataType":2,"DataLength":1},
{"sysfield":"外币借方","ExcelField":"","DBField":"ForeignDebitTTL00","required":false,"DataType":2,"DataLength":1},
{"sysfield":"外币贷方","ExcelField":"","DBField":"ForeignCreditTTL00","required":false,"DataType":2,"DataLength":1},
{"sysfield":"外币期初","ExcelField":"","DBField":"ForeignBalanceTTL00","required":false,"DataType":2,"DataLength":1}
]})json";

// The thirty-three fields of a voucher row, of which six are required: VoucherDate, VoucherTypeID,
// VoucherNo, CWAccountID, debit and credit. The same things go by other names than in the balance
// texts: the account is CWAccountID instead of AccountID, a customer AccountingClientID instead of
// C_ID, goods AccountingGoodsID instead of Goods_ID. Rules keyed to the balance names therefore do
// not match these fields. All entries here are parted by commas, yet the text still depends on the
// lenient reader, because it writes True with a capital letter, which standard JSON does not
// accept.
const char* const VoucherFieldDefinition = R"json({"Fields":[
{"sysfield":"日期","ExcelField":"","DBField":"VoucherDate","required":True,"DataType":0,"DataLength":50},
{"sysfield":"类别","ExcelField":"","DBField":"VoucherTypeID","required":True,"DataType":5,"DataLength":50},
{"sysfield":"凭证号","ExcelField":"","DBField":"VoucherNo","required":True,"DataType":0,"DataLength":50},
{"sysfield":"附单据数","ExcelField":"","DBField":"AttachBillCount","required":false,"DataType":0,"DataLength":50},
{"sysfield":"制单人","ExcelField":"","DBField":"Oper_ID","required":false,"DataType":5,"DataLength":50},
{"sysfield":"科目编码","ExcelField":"","DBField":"CWAccountID","required":True,"DataType":5,"DataLength":50},
{"sysfield":"科目名称","ExcelField":"","DBField":"CWAccountName","required":false,"DataType":0,"DataLength":50},
{"sysfield":"摘要","ExcelField":"","DBField":"summary","required":false,"DataType":0,"DataLength":50},
{"sysfield":"借方","ExcelField":"","DBField":"debit","required":True,"DataType":2,"DataLength":1},
{"sysfield":"贷方","ExcelField":"","DBField":"credit","required":True,"DataType":2,"DataLength":1},
{"sysfield":"数量","ExcelField":"","DBField":"BaseProNum","required":false,"DataType":2,"DataLength":1},
{"sysfield":"单价","ExcelField":"","DBField":"BaseProPrice","required":false,"DataType":2,"DataLength":1},
{"sysfield":"币种","ExcelField":"","DBField":"CurrencyTypeID","required":false,"DataType":0,"DataLength":50},
{"sysfield":"外币","ExcelField":"","DBField":"ForeignCurMoney","required":false,"DataType":2,"DataLength":1},
{"sysfield":"汇率","ExcelField":"","DBField":"ForeignCurRate","required":false,"DataType":2,"DataLength":1},
{"sysfield":"客户编码","ExcelField":"","DBField":"AccountingClientID","required":false,"DataType":5,"DataLength":50},
{"sysfield":"供应商编码","ExcelField":"","DBField":"AccountingSupplierID","required":false,"DataType":5,"DataLength":50},
{"sysfield":"部门编码","ExcelField":"","DBField":"AccountingDepartmentID","required":false,"DataType":5,"DataLength":50},
{"sysfield":"职员编码","ExcelField":"","DBField":"AccountingEmployeeID","required":false,"DataType":5,"DataLength":50},
{"sysfield":"存货编码","ExcelField":"","DBField":"AccountingGoodsID","required":false,"DataType":5,"DataLength":50},
{"sysfield":"项目编码","ExcelField":"","DBField":"AccountingProjectID","required":false,"DataType":5,"DataLength":50},
{"sysfield":"结算方式","ExcelField":"","DBField":"SettleType","required":false,"DataType":0,"DataLength":1},
{"sysfield":"结算日期","ExcelField":"","DBField":"SettleDate","required":false,"DataType":0,"DataLength":1},
{"sysfield":"票号","ExcelField":"","DBField":"SettleNO","required":false,"DataType":0,"DataLength":1},
{"sysfield":"审核人","ExcelField":"","DBField":"Audit_ID","required":false,"DataType":5,"DataLength":50},
{"sysfield":"记账人","ExcelField":"","DBField":"Tally_ID","required":false,"DataType":5,"DataLength":50},
{"sysfield":"凭证标志","ExcelField":"","DBField":"ErrorMark","required":false,"DataType":5,"DataLength":50},
{"sysfield":"凭证业务类型","ExcelField":"","DBField":"MakeVoucherflag","required":false,"DataType":5,"DataLength":50},
{"sysfield":"主键","ExcelField":"","DBField":"v_ID","required":false,"DataType":0,"DataLength":50},
{"sysfield":"行号","ExcelField":"","DBField":"i_id","required":false,"DataType":0,"DataLength":50},
{"sysfield":"业务员","ExcelField":"","DBField":"SalesmanID","required":false,"DataType":0,"DataLength":50},
{"sysfield":"业务单号","ExcelField":"","DBField":"SalesBillNo","required":false,"DataType":0,"DataLength":100},
{"sysfield":"业务日期","ExcelField":"","DBField":"SalesDate","required":false,"DataType":0,"DataLength":10}
]})json";
// clang-format on

void InitAccountFieldMapGrid(engine::FieldMapTable& agrdMap)
{
    // The labels are Chinese, so the bytes are decoded explicitly as UTF-8; this relies on the
    // compiler storing the literals in UTF-8 too. Each call decodes the text anew, up to its
    // closing zero byte, and leaves the constant unchanged.
    engine::fillFieldMapGrid(agrdMap, QString::fromUtf8(AccountFieldDefinition));
}

// Prepares the grid for ImportAccountsTotal, whose pass has its rules under the DBField names of
// this text.
void InitAccountsTotalFieldMapGrid(engine::FieldMapTable& agrdMap)
{
    engine::fillFieldMapGrid(agrdMap, QString::fromUtf8(AccountsTotalFieldDefinition));
}

// Prepares the grid for ImportAccountsAssinTotal. A grid filled from the plain balance text does
// not serve there: it lacks the fields C_ID, S_ID, E_ID, D_ID, Goods_ID, Pr_ID and CurrencyTypeID,
// which assistBalancePass looks up.
void InitAccountsAssinTotalFieldMapGrid(engine::FieldMapTable& agrdMap)
{
    engine::fillFieldMapGrid(agrdMap, QString::fromUtf8(AccountsAssinTotalFieldDefinition));
}

// Works on the caller's table in place. A caller that wants to keep the user's column choices has
// to save them before this call and put them back afterwards.
void InitVoucherFieldMapGrid(engine::FieldMapTable& agrdMap)
{
    engine::fillFieldMapGrid(agrdMap, QString::fromUtf8(VoucherFieldDefinition));
}

} // namespace accounting
