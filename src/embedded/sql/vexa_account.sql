-- A Vexa account set of the embedded server: the tables and columns the tool and the
-- server procedures read and write. Types are written as the T-SQL types of the product's
-- own database (varchar, int, bit, numeric, datetime); SQLite keeps dates as text
-- yyyy-MM-dd. Record ids are INTEGER PRIMARY KEY so that a table without an id in its row
-- statement (Users, ProductPrice, …) gets one on insert, and P_GetSysID finds the id column.
--
-- Conventions of the tree tables (Department, Employee, Units, Product, T_ProductUnit,
-- T_CN_CurrencyType, T_Accounts_Project): s_ParentID holds the parent's id as text, '00000'
-- at the top level; s_Layer is the depth counted from 1; SonCount the number of children;
-- s_Syb 0 marks a system row that clear-first statements keep, 1 a row of the user.

-- @section schema

CREATE TABLE SetSystemInformation (
    s_FullID  varchar(20) NOT NULL PRIMARY KEY,
    s_Name    varchar(100),
    IfAllow   varchar(500),
    IfZero    varchar(500),
    s_IFAllow varchar(500),
    s_IFZero  varchar(500)
);

-- The accounting standards the account set knows; SetSystemInformation 0005000002 holds the
-- uFastCode of the one in use.
CREATE TABLE T_SysAccountInfo (
    TypeID           int NOT NULL,
    uFastCode        varchar(100) NOT NULL,
    uAllName         varchar(100) NOT NULL,
    AccountTypeStr   varchar(500),
    AccountLevel     varchar(20),
    NowMaxLevel      int DEFAULT 0,
    TypeBeginCodeStr varchar(500),
    TypeSYName       varchar(100),
    bShow            bit DEFAULT 1
);

-- Id counters: per table (upper-case name) the id counter that P_GetSysID and the batch
-- statements share.
CREATE TABLE BuildID (
    Class_Name varchar(100) NOT NULL PRIMARY KEY,
    ClassCurID int NOT NULL DEFAULT 0
);

CREATE TABLE T_Account_Period (
    YearNO    int NOT NULL,
    PeriodNO  int NOT NULL,
    BeginDate datetime,
    EndDate   datetime,
    Days      int,
    Ver       int DEFAULT 0,
    UNIQUE (YearNO, PeriodNO)
);

CREATE TABLE Department (
    s_ID       INTEGER PRIMARY KEY,
    s_Syb      int NOT NULL DEFAULT 1,
    s_ParentID varchar(20) NOT NULL DEFAULT '00000',
    s_Layer    int NOT NULL DEFAULT 1,
    SonCount   int NOT NULL DEFAULT 0,
    u_Code     varchar(50) NOT NULL,
    u_Name     varchar(100),
    u_FastCode varchar(50),
    u_Remark   varchar(200),
    bStop      bit DEFAULT 0
);

CREATE TABLE Employee (
    s_ID       INTEGER PRIMARY KEY,
    s_Syb      int NOT NULL DEFAULT 1,
    s_ParentID varchar(20) NOT NULL DEFAULT '00000',
    s_Layer    int NOT NULL DEFAULT 1,
    SonCount   int NOT NULL DEFAULT 0,
    u_Code     varchar(50) NOT NULL,
    u_Name     varchar(100),
    Dept_ID    int,
    u_FastCode varchar(50),
    Sex        varchar(10),
    Tel        varchar(50),
    u_Remark   varchar(200),
    bStop      bit DEFAULT 0
);

-- Login users; id 1 is the system administrator that clearing keeps.
CREATE TABLE Users (
    s_ID     INTEGER PRIMARY KEY,
    s_Syb    int NOT NULL DEFAULT 1,
    u_Code   varchar(50) NOT NULL,
    u_Name   varchar(100),
    Password varchar(100),
    Emp_ID   int,
    bStop    bit DEFAULT 0
);

-- Business units. UnitClass: 1 customer (客户), 2 supplier (供应商), 3 both (客户及供应商).
CREATE TABLE Units (
    s_ID       INTEGER PRIMARY KEY,
    s_Syb      int NOT NULL DEFAULT 1,
    s_ParentID varchar(20) NOT NULL DEFAULT '00000',
    s_Layer    int NOT NULL DEFAULT 1,
    SonCount   int NOT NULL DEFAULT 0,
    u_Code     varchar(50) NOT NULL,
    u_Name     varchar(100),
    u_Alias    varchar(60),
    UnitClass  int,
    TaxNO      varchar(50),
    BankNO     varchar(100),
    LinkMan    varchar(50),
    LinkTel    varchar(50),
    MobileTel  varchar(50),
    Address    varchar(200),
    Fax        varchar(50),
    EMail      varchar(100),
    Postcode   varchar(20),
    bStop      bit DEFAULT 0
);

-- Units of measure.
CREATE TABLE T_ProductUnit (
    s_ID       INTEGER PRIMARY KEY,
    s_Syb      int NOT NULL DEFAULT 1,
    s_Layer    int NOT NULL DEFAULT 1,
    s_ParentID varchar(20) NOT NULL DEFAULT '00000',
    u_Code     varchar(50),
    u_Name     varchar(50) NOT NULL
);

-- Products (inventory items). ProdDW is the id of the base unit (T_ProductUnit.s_ID).
CREATE TABLE Product (
    s_ID                INTEGER PRIMARY KEY,
    s_Syb               int NOT NULL DEFAULT 1,
    s_ParentID          varchar(20) NOT NULL DEFAULT '00000',
    s_Layer             int NOT NULL DEFAULT 1,
    SonCount            int NOT NULL DEFAULT 0,
    u_Code              varchar(50) NOT NULL,
    u_Name              varchar(100),
    u_FastCode          varchar(50),
    ProdSpec            varchar(100),
    ProdType            varchar(100),
    ProdArea            varchar(100),
    ProdDW              int,
    Prod_DW2            varchar(50),
    ACourseOfEexchange2 varchar(50),
    bStop               bit DEFAULT 0
);

-- Auxiliary units of a product: SerialNum 1 is the first; Prod_DW the unit id,
-- ACourseOfEexchange how many base units one of it holds.
CREATE TABLE ProductPrice (
    s_ID               INTEGER PRIMARY KEY,
    Product_ID         int,
    SerialNum          int NOT NULL DEFAULT 1,
    Prod_DW            int,
    ACourseOfEexchange numeric(18,6) DEFAULT 1,
    Price              numeric(18,6) DEFAULT 0
);

-- Projects. bAccounts: -1 settles (a leaf project), 0 does not.
CREATE TABLE T_Accounts_Project (
    ProjectID   INTEGER PRIMARY KEY,
    s_Syb       int NOT NULL DEFAULT 1,
    s_ParentID  varchar(20) NOT NULL DEFAULT '00000',
    s_Layer     int NOT NULL DEFAULT 1,
    SonCount    int NOT NULL DEFAULT 0,
    ProjectCode varchar(50) NOT NULL,
    ProjectName varchar(100),
    bAccounts   int DEFAULT 0,
    bStop       bit DEFAULT 0
);

-- Currencies. iTypeStyle 0 is a currency (other values are kinds of cash tickets);
-- ConvertStyle 0 multiplies by the rate (外币*汇率=本位币), 1 divides (外币/汇率=本位币);
-- iRateType 1 monthly rate, 0 daily rate.
CREATE TABLE T_CN_CurrencyType (
    s_ID              INTEGER PRIMARY KEY,
    s_Syb             int NOT NULL DEFAULT 1,
    s_ParentID        varchar(20) NOT NULL DEFAULT '00000',
    s_Layer           int NOT NULL DEFAULT 1,
    u_Code            varchar(50) NOT NULL,
    u_Name            varchar(50),
    u_symbol          varchar(20),
    bStandard         bit DEFAULT 0,
    MaxDeviationValue numeric(18,6) DEFAULT 0,
    ConvertStyle      int DEFAULT 0,
    iRateType         int DEFAULT 1,
    iTypeStyle        int DEFAULT 0
);

CREATE TABLE T_CN_CurrencyTypeRateList (
    s_ID         INTEGER PRIMARY KEY,
    CurrencyID   int NOT NULL,
    iRateType    int,
    RateYearNO   int,
    RateMonthNO  int,
    RateDate     varchar(10),
    CurrencyRate numeric(18,8)
);

-- Cash and bank accounts of the cashier; CNCurrencyTypeID their currency.
CREATE TABLE MoneyAccount (
    s_ID             INTEGER PRIMARY KEY,
    s_Syb            int NOT NULL DEFAULT 1,
    u_Code           varchar(50) NOT NULL,
    u_Name           varchar(100),
    AccountID        int,
    CNCurrencyTypeID int,
    BankName         varchar(100),
    BankAccount      varchar(100)
);

-- Lines of the cash-count bills: TicketID the currency of the counted notes.
CREATE TABLE T_CN_CashInventoryDetailBill (
    s_ID         INTEGER PRIMARY KEY,
    BillID       int,
    TicketID     int,
    Denomination numeric(18,2),
    Qty          int,
    Amount       numeric(18,2)
);

-- The chart of accounts. AccountDirection 0 debit (借), 1 credit (贷); CashOrBank 1 cash,
-- 2 bank, 0 neither; ParentID the parent's AccountID, 0 at the top; AccountLevel counted
-- from 1; SonCount 0 for a leaf.
CREATE TABLE T_Accounts_Use (
    AccountID             INTEGER PRIMARY KEY,
    ParentID              int NOT NULL DEFAULT 0,
    AccountLevel          int NOT NULL DEFAULT 1,
    SonCount              int NOT NULL DEFAULT 0,
    AccountCode           varchar(50) NOT NULL,
    AccountName           varchar(100),
    AccountFullName       varchar(500),
    AccountType           varchar(20),
    AccountDirection      bit DEFAULT 0,
    AssistCode            varchar(50),
    CashOrBank            int DEFAULT 0,
    AccountingSuppliers   bit DEFAULT 0,
    AccountingClients     bit DEFAULT 0,
    AccountingDepartments bit DEFAULT 0,
    AccountingEmployees   bit DEFAULT 0,
    AccountingGoods       bit DEFAULT 0,
    AccountingProjects    bit DEFAULT 0,
    ProjectID             int,
    sProjectName          varchar(100),
    ProdDWID              int,
    bNumAccount           bit DEFAULT 0,
    bForeignCurrency      bit DEFAULT 0,
    CurrencyTypeID        int,
    bStop                 bit DEFAULT 0
);

-- Opening balances per account and year.
CREATE TABLE T_Accounts_Total (
    s_ID                INTEGER PRIMARY KEY,
    YearNO              int NOT NULL,
    AccountID           int NOT NULL,
    YearTTL00           numeric(18,2) DEFAULT 0,
    YearProdQty         numeric(18,6) DEFAULT 0,
    DebitTTL00          numeric(18,2) DEFAULT 0,
    DebitProdQty        numeric(18,6) DEFAULT 0,
    CreditTTL00         numeric(18,2) DEFAULT 0,
    CreditProdQty       numeric(18,6) DEFAULT 0,
    BalanceTTL00        numeric(18,2) DEFAULT 0,
    IniProdQty          numeric(18,6) DEFAULT 0,
    ForeignYearTTL00    numeric(18,2) DEFAULT 0,
    ForeignDebitTTL00   numeric(18,2) DEFAULT 0,
    ForeignCreditTTL00  numeric(18,2) DEFAULT 0,
    ForeignBalanceTTL00 numeric(18,2) DEFAULT 0
);

-- Opening balances per account, year and auxiliary dimension (customer C_ID, supplier S_ID,
-- employee E_ID, department D_ID, goods Goods_ID, project Pr_ID; 0 when not kept).
-- (Its record id is not s_ID: S_ID names the supplier, and names compare without case.)
CREATE TABLE T_Accounts_AssinTotal (
    AssinTotalID        INTEGER PRIMARY KEY,
    YearNO              int NOT NULL,
    AccountID           int NOT NULL,
    C_ID                int DEFAULT 0,
    S_ID                int DEFAULT 0,
    E_ID                int DEFAULT 0,
    D_ID                int DEFAULT 0,
    Goods_ID            int DEFAULT 0,
    Pr_ID               int DEFAULT 0,
    CurrencyTypeID      int DEFAULT 0,
    YearTTL00           numeric(18,2) DEFAULT 0,
    YearProdQty         numeric(18,6) DEFAULT 0,
    DebitTTL00          numeric(18,2) DEFAULT 0,
    DebitProdQty        numeric(18,6) DEFAULT 0,
    CreditTTL00         numeric(18,2) DEFAULT 0,
    CreditProdQty       numeric(18,6) DEFAULT 0,
    BalanceTTL00        numeric(18,2) DEFAULT 0,
    IniProdQty          numeric(18,6) DEFAULT 0,
    ForeignYearTTL00    numeric(18,2) DEFAULT 0,
    ForeignDebitTTL00   numeric(18,2) DEFAULT 0,
    ForeignCreditTTL00  numeric(18,2) DEFAULT 0,
    ForeignBalanceTTL00 numeric(18,2) DEFAULT 0
);

CREATE TABLE T_voucher_Type (
    s_ID      INTEGER PRIMARY KEY,
    TypeWord  varchar(20) NOT NULL,
    TypeName  varchar(50),
    TypeOrder int DEFAULT 1,
    isDefault bit DEFAULT 0,
    isSys     bit DEFAULT 0,
    Oper_ID   int,
    Oper_Date varchar(23),
    Ver       int DEFAULT 0
);

-- Voucher headers. ErrorMark 1 marks a voucher flagged in error; MakeVoucherflag -1 a
-- voucher brought in from outside; RedFlag 1 a red (reversing) voucher.
CREATE TABLE T_Voucher_TallyVoucher (
    VoucherID       INTEGER PRIMARY KEY,
    YearNO          int NOT NULL,
    PeriodNO        int NOT NULL,
    VoucherTypeID   int,
    VoucherNo       varchar(30),
    VoucherDate     datetime,
    AttachBillCount varchar(20),
    Oper_ID         int,
    Oper_Date       varchar(30),
    Audit_ID        int,
    Audit_Date      varchar(30),
    Tally_ID        int,
    Tally_Date      varchar(30),
    ErrorMark       int DEFAULT 0,
    MakeVoucherflag int DEFAULT 0,
    RedFlag         int DEFAULT 0,
    DebitTotal      numeric(18,2) DEFAULT 0,
    CreditTotal     numeric(18,2) DEFAULT 0
);

CREATE TABLE T_Voucher_TallyVoucherDetail (
    s_ID                   INTEGER PRIMARY KEY,
    Voucher_ID             int NOT NULL,
    InsRow                 varchar(20),
    CWAccountID            int,
    summary                varchar(500),
    debit                  numeric(18,2) DEFAULT 0,
    credit                 numeric(18,2) DEFAULT 0,
    BaseProNum             numeric(18,6) DEFAULT 0,
    BaseProPrice           numeric(18,6) DEFAULT 0,
    CurrencyTypeID         int,
    ForeignCurMoney        numeric(18,2) DEFAULT 0,
    ForeignCurRate         numeric(18,8) DEFAULT 0,
    AccountingClientID     int DEFAULT 0,
    AccountingSupplierID   int DEFAULT 0,
    AccountingDepartmentID int DEFAULT 0,
    AccountingEmployeeID   int DEFAULT 0,
    AccountingProjectID    int DEFAULT 0,
    AccountingGoodsID      int DEFAULT 0,
    SalesmanID             int DEFAULT 0,
    SettleType             varchar(50),
    SettleDate             varchar(23),
    SettleNO               nvarchar(30),  -- widened to nvarchar by the voucher import on SQL Server
    SalesBillNo            varchar(100),
    SalesDate              varchar(23)
);

-- Report templates (moulds): Mould holds the report document as Base64 text; CategoryID 1
-- balance sheet, 2 profit statement, 3 cash-flow statement; Type 'M' a template.
CREATE TABLE T_Report_Mould (
    ID         INTEGER PRIMARY KEY,
    Name       varchar(100) NOT NULL,
    Mould      text,
    CategoryID int,
    Type       varchar(10),
    Ver        int,
    GetType    int,
    Year       int,
    PeriodNo   int,
    Season     varchar(20),
    Voucher    int
);

-- Cash-flow projects and the accounts that feed them.
CREATE TABLE T_Tarn_CashAccPrjUse (
    s_ID                             INTEGER PRIMARY KEY,
    ProjectCode                      varchar(50),
    ProjectName                      varchar(100),
    CashAccountProjectDebitAccounts  varchar(2000),
    CashAccountProjectCreditAccounts varchar(2000)
);

-- The account sets of a multi-year migration, kept in the main one.
CREATE TABLE T3_ZTListInfo (
    ListId   INTEGER PRIMARY KEY AUTOINCREMENT,
    YearNO   varchar(20),
    ZTName   varchar(500),
    DBName   varchar(500),
    ZTRemark varchar(500),
    bMainDB  bit DEFAULT 0
);

-- @section indexes

-- What the server's own procedures look up row by row, so that their work per row stays the
-- same however much the account set already holds: the code trees by their codes, the chart
-- by its code, the lines of a voucher, and a voucher by its year, period, type and number (the
-- name that must be unique within a period). Tables the procedures read whole once per call
-- (users, units of measure, opening balances) have none: an index would only slow every
-- insert. Each statement stands on its own line and is run on its own, also on account sets
-- made before these indexes were.
CREATE INDEX IF NOT EXISTS IX_Department_Code ON Department (u_Code);
CREATE INDEX IF NOT EXISTS IX_Employee_Code ON Employee (u_Code);
CREATE INDEX IF NOT EXISTS IX_Units_Code ON Units (u_Code);
CREATE INDEX IF NOT EXISTS IX_Product_Code ON Product (u_Code);
CREATE INDEX IF NOT EXISTS IX_Project_Code ON T_Accounts_Project (ProjectCode);
CREATE INDEX IF NOT EXISTS IX_CurrencyType_Code ON T_CN_CurrencyType (u_Code);
CREATE INDEX IF NOT EXISTS IX_Accounts_Code ON T_Accounts_Use (AccountCode);
CREATE INDEX IF NOT EXISTS IX_Voucher_Name ON T_Voucher_TallyVoucher (YearNO, PeriodNO, VoucherTypeID, TRIM(VoucherNo));
CREATE INDEX IF NOT EXISTS IX_VoucherDetail_Voucher ON T_Voucher_TallyVoucherDetail (Voucher_ID);

-- @section system

-- Settings every account set carries; the creation code puts year, period, standard, code
-- rule and version in afterwards.
INSERT INTO SetSystemInformation (s_FullID, s_Name, IfAllow, IfZero, s_IFAllow, s_IFZero) VALUES
    ('0000600001', '数量小数位数', '2', '0', '2', '0'),
    ('0000600002', '单价小数位数', '2', '0', '2', '0'),
    ('0004800007', '启用多币种核算', '0', '0', '0', '0'),
    ('0005000001', '总账系统已启用', '0', '0', '0', '0'),
    ('0005000002', '会计准则', 'Enterprise2007', '资产=0;负债=1;共同=0;权益=1;成本=0;损益=1;', 'Enterprise2007', ''),
    ('0005000003', '会计年度', '2014', '', '2014', ''),
    ('0005000004', '科目编码规则', '42222', '', '42222', '42222'),
    ('0005000005', '启用期间', '1', '', '1', ''),
    ('0005000013', '期初数据已录入', '0', '0', '0', '0'),
    -- The voucher options of the general ledger (0005000022 + five digits); the T3 one-key
    -- run and the creation of an account set switch them all on.
    ('000500002200001', '总账凭证选项00001', '0', '0', '0', '0'),
    ('000500002200002', '总账凭证选项00002', '0', '0', '0', '0'),
    ('000500002200003', '总账凭证选项00003', '0', '0', '0', '0'),
    ('000500002200004', '总账凭证选项00004', '0', '0', '0', '0'),
    ('000500002200005', '总账凭证选项00005', '0', '0', '0', '0'),
    ('000500002200006', '总账凭证选项00006', '0', '0', '0', '0'),
    ('0005000050', '账套来源', '0', '', '0', ''),
    ('0005000051', '账套版本', '15.0.1.8', '', '15.0.1.8', '');

-- The standards: the names offered on the chart-of-accounts page with their codes, and the
-- further standards of the product known by their own names.
INSERT INTO T_SysAccountInfo (TypeID, uFastCode, uAllName, AccountTypeStr, AccountLevel, NowMaxLevel, TypeBeginCodeStr, TypeSYName, bShow) VALUES
    (1, 'Small2013', '2013小企业会计准则', '资产=0;负债=1;权益=1;成本=0;损益=1;', '42222', 12, '资产=1;负债=2;权益=3;成本=4;损益=5;', '损益,', 1),
    (2, 'Enterprise2007', '2007新会计准则', '资产=0;负债=1;共同=0;权益=1;成本=0;损益=1;', '42222', 12, '资产=1;负债=2;共同=3;权益=4;成本=5;损益=6;', '损益,', 1),
    (3, 'Enterprise', '小企业会计制度', '资产=0;负债=1;权益=1;成本=0;损益=1;', '42222', 12, '资产=1;负债=2;权益=3;成本=4;损益=5;', '损益,', 1),
    (4, '新会计制度行业', '新会计制度科目', '资产=0;负债=1;权益=1;成本=0;损益=1;', '42222', 12, '资产=1;负债=2;权益=3;成本=4;损益=5;', '损益,', 1),
    (5, '建设单位', '建设单位', '占用=0;来源=1;', '322', 7, '占用=1;来源=2;', '', 1),
    (6, '新会计准则', '新会计准则（含明细）', '资产=0;负债=1;共同=0;权益=1;成本=0;损益=1;', '422', 8, '资产=1;负债=2;共同=3;权益=4;成本=5;损益=6;', '损益,', 1),
    (7, '2013事业单位会计制度', '2013事业单位会计制度', '资产=0;负债=1;净资产=1;收入=1;支出=0;', '422', 8, '资产=1;负债=2;净资产=3;收入=4;支出=5;', '收入,支出,', 1),
    (8, '2011年医院会计制度', '2011年医院会计制度', '资产=0;负债=1;净资产=1;收入=1;费用=0;', '4222', 10, '资产=1;负债=2;净资产=3;收入=4;费用=5;', '收入,费用,', 1),
    (9, '医院', '医院', '资产=0;负债=1;净资产=1;收入=1;支出=0;', '422', 8, '资产=1;负债=2;净资产=3;收入=4;支出=5;', '收入,支出,', 1),
    (10, '行政', '行政', '资产=0;负债=1;净资产=1;收入=1;支出=0;', '422', 8, '资产=1;负债=2;净资产=3;收入=4;支出=5;', '收入,支出,', 1),
    (11, '普通事业', '普通事业', '资产=0;负债=1;净资产=1;收入=1;支出=0;', '422', 8, '资产=1;负债=2;净资产=3;收入=4;支出=5;', '收入,支出,', 1),
    (12, '高校', '高校', '资产=0;负债=1;净资产=1;收入=1;支出=0;', '422', 8, '资产=1;负债=2;净资产=3;收入=4;支出=5;', '收入,支出,', 1),
    (13, '2014新高等院校会计准则', '2014新高等院校会计准则', '资产=0;负债=1;净资产=1;收入=1;费用=0;', '4222', 10, '资产=1;负债=2;净资产=3;收入=4;费用=5;', '收入,费用,', 1),
    (14, '担保企业', '担保企业', '资产=0;负债=1;共同=0;权益=1;成本=0;损益=1;', '42222', 12, '资产=1;负债=2;共同=3;权益=4;成本=5;损益=6;', '损益,', 1),
    (15, '民间非营利组织', '民间非营利组织', '资产=0;负债=1;净资产=1;收入费用=1;', '422', 8, '资产=1;负债=2;净资产=3;收入费用=4;', '收入费用,', 1),
    (16, '2014行政单位会计制度', '2014行政单位会计制度', '资产=0;负债=1;净资产=1;收入=1;支出=0;', '422', 8, '资产=1;负债=2;净资产=3;收入=4;支出=5;', '收入,支出,', 1),
    (17, '2014中小学会计制度', '2014中小学会计制度', '资产=0;负债=1;净资产=1;收入=1;支出=0;', '422', 8, '资产=1;负债=2;净资产=3;收入=4;支出=5;', '收入,支出,', 1),
    (18, '村集体经济组织会计制度', '村集体经济组织会计制度', '资产=0;负债=1;权益=1;成本=0;损益=1;', '422', 8, '资产=1;负债=2;权益=3;成本=4;损益=5;', '损益,', 1);

-- System rows that clear-first statements keep: the "none" records with id 0 that other
-- records point at when a dimension is not kept, the administrator (user 1), the home
-- currency and the default voucher type.
INSERT INTO Department (s_ID, s_Syb, s_ParentID, s_Layer, u_Code, u_Name) VALUES (0, 0, '', 0, '', '无');
INSERT INTO Employee (s_ID, s_Syb, s_ParentID, s_Layer, u_Code, u_Name, Dept_ID) VALUES (0, 0, '', 0, '', '无', 0);
INSERT INTO Units (s_ID, s_Syb, s_ParentID, s_Layer, u_Code, u_Name) VALUES (0, 0, '', 0, '', '无');
INSERT INTO Product (s_ID, s_Syb, s_ParentID, s_Layer, u_Code, u_Name) VALUES (0, 0, '', 0, '', '无');
INSERT INTO T_Accounts_Project (ProjectID, s_Syb, s_ParentID, s_Layer, ProjectCode, ProjectName, bAccounts) VALUES (0, 0, '', 0, '', '无', 0);
-- The administrator's password is the stored form of the empty password.
INSERT INTO Users (s_ID, s_Syb, u_Code, u_Name, Password, Emp_ID) VALUES (1, 0, 'admin', '系统管理员', '58027463095817260438591720364859027164830295', 0);
INSERT INTO T_CN_CurrencyType (s_ID, s_Syb, s_ParentID, s_Layer, u_Code, u_Name, u_symbol, bStandard, MaxDeviationValue, ConvertStyle, iRateType, iTypeStyle)
    VALUES (1, 0, '00000', 1, 'RMB', '人民币', '¥', 1, 0, 0, 1, 0);
INSERT INTO T_voucher_Type (s_ID, TypeWord, TypeName, TypeOrder, isDefault, isSys, Oper_ID, Oper_Date, Ver)
    VALUES (1, '记', '记账凭证', 1, 1, 1, 1, '2014-01-01', 0);
INSERT INTO T_Tarn_CashAccPrjUse (s_ID, ProjectCode, ProjectName, CashAccountProjectDebitAccounts, CashAccountProjectCreditAccounts) VALUES
    (1, '01', '销售商品、提供劳务收到的现金', '1001,1002', '6001,6051,2221'),
    (2, '02', '购买商品、接受劳务支付的现金', '1405,1403,2221', '1001,1002'),
    (3, '03', '支付给职工以及为职工支付的现金', '2211', '1001,1002');

-- The counters start above the system rows.
INSERT INTO BuildID (Class_Name, ClassCurID) VALUES
    ('DEPARTMENT', 1), ('EMPLOYEE', 1), ('USERS', 2), ('UNITS', 1), ('PRODUCT', 1),
    ('T_ACCOUNTS_PROJECT', 1), ('T_CN_CURRENCYTYPE', 2), ('T_VOUCHER_TYPE', 2),
    ('T_PRODUCTUNIT', 1);

-- @section prepare

-- Preparation for imports: the staging table of the staged import. bApplied records the
-- rows P_ExcelInPutData has applied, so a second call for the same key applies only the
-- rest; AppliedResult keeps each applied row's verdict, which such a call tells again when
-- Result has been emptied in between; NewID the id the row's record was given; V_id, vE_id
-- and VouchTable carry the voucher rows' grouping and target table.
CREATE TABLE IF NOT EXISTS T_ExcelInPutTemTable (
    KeyID        int NOT NULL,
    iRecordID    int NOT NULL,
    InserSQL     text,
    rferValueSQL text,
    Result       varchar(2000),
    V_id         int,
    vE_id        varchar(50),
    VouchTable   varchar(100),
    bApplied     bit DEFAULT 0,
    AppliedResult varchar(2000),
    NewID        int
);
CREATE INDEX IF NOT EXISTS IX_ExcelInPutTemTable_Key ON T_ExcelInPutTemTable (KeyID, iRecordID);
-- Which program of which machine staged a key's rows, and whether its run ended in the normal
-- way (its connection closed); the rows of a killed run are removed when the next run starts.
-- LastRowid: every row of the key up to it has been applied, so the next call of
-- P_ExcelInPutData for the key reads only what was staged after it.
CREATE TABLE IF NOT EXISTS T_ExcelInPutRun (KeyID int PRIMARY KEY, Host varchar(200), Pid int, Finished bit DEFAULT 0, LastRowid int);
-- The voucher rows of a key by their voucher, and the rows whose verdict was emptied after they
-- were applied: each call of P_ExcelInPutData reads only what is its own, however many rows its
-- key already had.
CREATE INDEX IF NOT EXISTS IX_ExcelInPutTemTable_Voucher ON T_ExcelInPutTemTable (KeyID, V_id) WHERE V_id IS NOT NULL;
CREATE INDEX IF NOT EXISTS IX_ExcelInPutTemTable_Emptied ON T_ExcelInPutTemTable (KeyID) WHERE COALESCE(bApplied,0)<>0 AND COALESCE(Result,'')='';
