SELECT cCusCode AS 编码, cCusName AS 名称, cCusAbbName AS 简称, cCCCode AS 分类编码, '客户' AS 单位类型, cCusRegCode AS 税号, cCusBank AS 开户银行, cCusAccount AS 银行账号, cCusPerson AS 联系人, cCusPhone AS 电话, cCusAddress AS 地址
FROM Customer
UNION ALL
SELECT cVenCode, cVenName, cVenAbbName, cVCCode, '供应商', cVenRegCode, cVenBank, cVenAccount, cVenPerson, cVenPhone, cVenAddress
FROM Vendor
ORDER BY 单位类型, 编码
