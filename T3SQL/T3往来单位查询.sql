SELECT cCusCode AS 编码, cCusName AS 名称, ISNULL(cCusAbbName,'') AS 别名, '' AS 上级编码, '客户' AS 往来类别,
ISNULL(cCusRegCode,'') AS 单位税号, LTRIM(RTRIM(ISNULL(cCusBank,'')+' '+ISNULL(cCusAccount,''))) AS 开户行及账号,
ISNULL(cCusPerson,'') AS 联系人, ISNULL(cCusPhone,'') AS 联系电话, ISNULL(cCusHand,'') AS 移动电话,
ISNULL(cCusAddress,'') AS 联系地址, ISNULL(cCusFax,'') AS 传真, ISNULL(cCusEmail,'') AS Email邮箱, ISNULL(cCusPostCode,'') AS 邮政编码
FROM Customer
UNION ALL
SELECT cVenCode, cVenName, ISNULL(cVenAbbName,''), '', '供应商',
ISNULL(cVenRegCode,''), LTRIM(RTRIM(ISNULL(cVenBank,'')+' '+ISNULL(cVenAccount,''))),
ISNULL(cVenPerson,''), ISNULL(cVenPhone,''), ISNULL(cVenHand,''),
ISNULL(cVenAddress,''), ISNULL(cVenFax,''), ISNULL(cVenEmail,''), ISNULL(cVenPostCode,'')
FROM Vendor
ORDER BY 编码
