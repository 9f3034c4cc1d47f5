-- UFSystem of the T3 stand-in: the T3 accounts, their periods and users, named as T3 names
-- them. Dates are text yyyy-MM-dd.

CREATE TABLE UA_Account (
    cAcc_Id     varchar(3) NOT NULL PRIMARY KEY,
    cAcc_Name   varchar(60),
    cAcc_Path   varchar(255),
    iYear       smallint,
    iMonth      tinyint,
    cAcc_Master varchar(20),
    cCurCode    varchar(2),
    cCurName    varchar(20),
    cUnitName   varchar(60),
    cUnitAbbre  varchar(20),
    cUnitAddr   varchar(120),
    cUnitTel    varchar(30),
    cUnitTaxNo  varchar(30),
    cUnitLP     varchar(20),
    cTradeKind  varchar(60),
    cEntType    varchar(60)
);

CREATE TABLE UA_Period (
    cAcc_Id   varchar(3) NOT NULL,
    iYear     smallint NOT NULL,
    iId       tinyint NOT NULL,
    dBegin    datetime,
    dEnd      datetime,
    bIsDelete bit DEFAULT 0,
    PRIMARY KEY (cAcc_Id, iYear, iId)
);

CREATE TABLE UA_User (
    cUser_Id   varchar(20) NOT NULL PRIMARY KEY,
    cUser_Name varchar(20),
    cPassword  varchar(255),
    cDept      varchar(30),
    cBelongGrp varchar(20),
    nState     int DEFAULT 0
);
