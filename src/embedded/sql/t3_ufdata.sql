-- One year of a T3 account (UFDATA_<account>_<year>) in the T3 stand-in: the tables and
-- columns the T3 checks, query scripts and the account-set reading read, named as T3 names them.
-- Dates are text yyyy-MM-dd; bit columns hold 0 and 1.

-- Settings: 'AA'/'cGradeLevel' the account code scheme ("4,2,2,2"), 'GL'/'dGLStartDate' the
-- ledger start date, 'GL' cID '03'/'04' the decimals of quantities and unit prices.
CREATE TABLE AccInformation (
    cSysID   varchar(2) NOT NULL,
    cID      varchar(10),
    cName    varchar(50) NOT NULL,
    cCaption varchar(60),
    cValue   varchar(100),
    cDefault varchar(100)
);

-- Chart of accounts. bproperty 1 debit, 0 credit; bend 1 leaf; cass_item the project class
-- kept on the account; cexch_name the foreign currency; cmeasure the unit of quantities.
CREATE TABLE code (
    i_id       INTEGER PRIMARY KEY,
    cclass     varchar(10),
    ccode      varchar(15) NOT NULL UNIQUE,
    ccode_name varchar(40),
    igrade     tinyint,
    bproperty  bit,
    cbook_type varchar(10),
    chelp      varchar(10),
    cexch_name varchar(8),
    cmeasure   varchar(6),
    bperson    bit DEFAULT 0,
    bcus       bit DEFAULT 0,
    bsup       bit DEFAULT 0,
    bdept      bit DEFAULT 0,
    bitem      bit DEFAULT 0,
    cass_item  varchar(2),
    bend       bit DEFAULT 1,
    bexchange  bit DEFAULT 0,
    bcash      bit DEFAULT 0,
    bbank      bit DEFAULT 0,
    bused      bit DEFAULT 0
);

-- Currencies other than the home currency, and their rates. bcal 0 multiplies by the rate;
-- exch.itype 1 a daily rate (cdate "yyyy.MM.dd"), 2 a monthly rate of period iperiod.
CREATE TABLE foreigncurrency (
    cexch_code varchar(8) NOT NULL,
    cexch_name varchar(8) NOT NULL,
    bcal       bit DEFAULT 0,
    idec       tinyint DEFAULT 2,
    nerror     float DEFAULT 0,
    iotherused int DEFAULT 0
);

CREATE TABLE exch (
    cexch_name varchar(8) NOT NULL,
    itype      tinyint,
    iperiod    tinyint,
    cdate      varchar(10),
    nflat      float,
    nsale      float
);

CREATE TABLE Department (
    cDepCode   varchar(12) NOT NULL PRIMARY KEY,
    bDepEnd    bit DEFAULT 1,
    cDepName   varchar(30),
    iDepGrade  tinyint,
    cDepPerson varchar(20),
    cDepPhone  varchar(20),
    cDepMemo   varchar(60)
);

CREATE TABLE Person (
    cPersonCode  varchar(20) NOT NULL PRIMARY KEY,
    cPersonName  varchar(20),
    cDepCode     varchar(12),
    cPersonProp  varchar(10),
    cPersonPhone varchar(20)
);

CREATE TABLE CustomerClass (
    cCCCode  varchar(12) NOT NULL PRIMARY KEY,
    cCCName  varchar(20),
    iCCGrade tinyint,
    bCCEnd   bit DEFAULT 1
);

CREATE TABLE Customer (
    cCusCode     varchar(20) NOT NULL PRIMARY KEY,
    cCusName     varchar(98),
    cCusAbbName  varchar(60),
    cCCCode      varchar(12),
    cCusRegCode  varchar(50),
    cCusBank     varchar(50),
    cCusAccount  varchar(50),
    cCusPerson   varchar(20),
    cCusPhone    varchar(30),
    cCusHand     varchar(30),
    cCusAddress  varchar(120),
    cCusFax      varchar(30),
    cCusEmail    varchar(50),
    cCusPostCode varchar(10)
);

CREATE TABLE VendorClass (
    cVCCode  varchar(12) NOT NULL PRIMARY KEY,
    cVCName  varchar(20),
    iVCGrade tinyint,
    bVCEnd   bit DEFAULT 1
);

CREATE TABLE Vendor (
    cVenCode     varchar(20) NOT NULL PRIMARY KEY,
    cVenName     varchar(98),
    cVenAbbName  varchar(60),
    cVCCode      varchar(12),
    cVenRegCode  varchar(50),
    cVenBank     varchar(50),
    cVenAccount  varchar(50),
    cVenPerson   varchar(20),
    cVenPhone    varchar(30),
    cVenHand     varchar(30),
    cVenAddress  varchar(120),
    cVenFax      varchar(30),
    cVenEmail    varchar(50),
    cVenPostCode varchar(10)
);

CREATE TABLE InventoryClass (
    cInvCCode  varchar(12) NOT NULL PRIMARY KEY,
    cInvCName  varchar(20),
    iInvCGrade tinyint,
    bInvCEnd   bit DEFAULT 1
);

-- cInvM_Unit the base unit, cInvA_Unit the auxiliary unit and iInvExchRate how many base
-- units one auxiliary unit holds.
CREATE TABLE Inventory (
    cInvCode     varchar(20) NOT NULL PRIMARY KEY,
    cInvAddCode  varchar(20),
    cInvName     varchar(60),
    cInvStd      varchar(60),
    cInvCCode    varchar(12),
    cInvM_Unit   varchar(10),
    cInvA_Unit   varchar(10),
    iInvExchRate float,
    cInvArea     varchar(30)
);

-- Project classes (fitem) and, per class cc, its items fitemsscc and item groups
-- fitemssccclass; the demo keeps class 00.
CREATE TABLE fitem (
    citem_class  varchar(2) NOT NULL PRIMARY KEY,
    citem_text   varchar(20),
    citem_name   varchar(20),
    ctable       varchar(20),
    cclasstable  varchar(20),
    bclose       bit DEFAULT 0
);

CREATE TABLE fitemss00class (
    citemccode  varchar(12) NOT NULL PRIMARY KEY,
    citemcname  varchar(40),
    iitemcgrade tinyint,
    bitemcend   bit DEFAULT 1
);

CREATE TABLE fitemss00 (
    citemcode  varchar(20) NOT NULL PRIMARY KEY,
    citemname  varchar(60),
    bclose     bit DEFAULT 0,
    citemccode varchar(12),
    iotherused int DEFAULT 0
);

-- Voucher types.
CREATE TABLE Dsign (
    isignseq tinyint,
    csign    varchar(4) NOT NULL,
    ctext    varchar(20)
);

-- Voucher lines: a voucher is (dbill_date, csign, ino_id); inid its line number. iflag null
-- for a normal voucher, 1 void, 2 marked in error. md/mc home amounts, md_f/mc_f foreign
-- amounts, nd_s/nc_s quantities, nfrat the rate; cname the salesman of the line.
CREATE TABLE GL_accvouch (
    i_id        INTEGER PRIMARY KEY,
    iperiod     tinyint,
    csign       varchar(4),
    isignseq    tinyint,
    ino_id      smallint,
    inid        smallint,
    dbill_date  datetime,
    idoc        smallint,
    cbill       varchar(20),
    ccheck      varchar(20),
    cbook       varchar(20),
    ibook       bit DEFAULT 0,
    iflag       tinyint,
    cdigest     varchar(60),
    ccode       varchar(15),
    cexch_name  varchar(8),
    md          float DEFAULT 0,
    mc          float DEFAULT 0,
    md_f        float DEFAULT 0,
    mc_f        float DEFAULT 0,
    nfrat       float DEFAULT 0,
    nd_s        float DEFAULT 0,
    nc_s        float DEFAULT 0,
    csettle     varchar(3),
    cn_id       varchar(30),
    dt_date     datetime,
    cdept_id    varchar(12),
    cperson_id  varchar(20),
    ccus_id     varchar(20),
    csup_id     varchar(20),
    citem_id    varchar(20),
    citem_class varchar(2),
    cname       varchar(40),
    ccode_equal varchar(50)
);

-- Balances per account and period: mb opening, md/mc movements, me closing; _f foreign
-- amounts (cexch_name the currency); nb_s/nd_s/nc_s/ne_s quantities. Opening and closing
-- amounts are positive, on the side cbegind_c/cendd_c names: 借, 贷, or 平 for none.
CREATE TABLE GL_accsum (
    i_id       INTEGER PRIMARY KEY,
    ccode      varchar(15) NOT NULL,
    cexch_name varchar(8),
    iperiod    tinyint NOT NULL,
    cbegind_c  varchar(2),
    mb         float DEFAULT 0,
    md         float DEFAULT 0,
    mc         float DEFAULT 0,
    cendd_c    varchar(2),
    me         float DEFAULT 0,
    mb_f       float DEFAULT 0,
    md_f       float DEFAULT 0,
    mc_f       float DEFAULT 0,
    me_f       float DEFAULT 0,
    nb_s       float DEFAULT 0,
    nd_s       float DEFAULT 0,
    nc_s       float DEFAULT 0,
    ne_s       float DEFAULT 0
);

-- The same per auxiliary dimension: customer, supplier, department, person, project.
CREATE TABLE GL_accass (
    i_id        INTEGER PRIMARY KEY,
    ccode       varchar(15) NOT NULL,
    cexch_name  varchar(8),
    iperiod     tinyint NOT NULL,
    cbegind_c   varchar(2),
    mb          float DEFAULT 0,
    md          float DEFAULT 0,
    mc          float DEFAULT 0,
    cendd_c     varchar(2),
    me          float DEFAULT 0,
    mb_f        float DEFAULT 0,
    md_f        float DEFAULT 0,
    mc_f        float DEFAULT 0,
    me_f        float DEFAULT 0,
    nb_s        float DEFAULT 0,
    nd_s        float DEFAULT 0,
    nc_s        float DEFAULT 0,
    ne_s        float DEFAULT 0,
    cdept_id    varchar(12),
    cperson_id  varchar(20),
    ccus_id     varchar(20),
    csup_id     varchar(20),
    citem_class varchar(2),
    citem_id    varchar(20)
);
