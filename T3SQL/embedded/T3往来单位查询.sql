SELECT cCusCode AS 编码, cCusName AS 名称, IFNULL(cCusAbbName,'') AS 别名, '' AS 上级编码, '客户' AS 往来类别,
IFNULL(cCusRegCode,'') AS 单位税号, TRIM(IFNULL(cCusBank,'')||' '||IFNULL(cCusAccount,'')) AS 开户行及账号,
IFNULL(cCusPerson,'') AS 联系人, IFNULL(cCusPhone,'') AS 联系电话, IFNULL(cCusHand,'') AS 移动电话,
IFNULL(cCusAddress,'') AS 联系地址, IFNULL(cCusFax,'') AS 传真, IFNULL(cCusEmail,'') AS Email邮箱, IFNULL(cCusPostCode,'') AS 邮政编码
FROM Customer
UNION ALL
SELECT cVenCode, cVenName, IFNULL(cVenAbbName,''), '', '供应商',
IFNULL(cVenRegCode,''), TRIM(IFNULL(cVenBank,'')||' '||IFNULL(cVenAccount,'')),
IFNULL(cVenPerson,''), IFNULL(cVenPhone,''), IFNULL(cVenHand,''),
IFNULL(cVenAddress,''), IFNULL(cVenFax,''), IFNULL(cVenEmail,''), IFNULL(cVenPostCode,'')
FROM Vendor
ORDER BY 编码
