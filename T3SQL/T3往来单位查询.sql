SELECT 'L'+c.cCCCode AS 编码, c.cCCName AS 名称, '' AS 别名,
ISNULL('L'+(SELECT MAX(p.cCCCode) FROM CustomerClass p WHERE LEN(p.cCCCode)<LEN(c.cCCCode) AND LEFT(c.cCCCode,LEN(p.cCCCode))=p.cCCCode),'') AS 上级编码,
'客户' AS 往来类别, '' AS 单位税号, '' AS 开户行及账号, '' AS 联系人, '' AS 联系电话, '' AS 移动电话, '' AS 联系地址, '' AS 传真, '' AS Email邮箱, '' AS 邮政编码
FROM CustomerClass c
UNION ALL
SELECT 'M'+c.cVCCode, c.cVCName, '',
ISNULL('M'+(SELECT MAX(p.cVCCode) FROM VendorClass p WHERE LEN(p.cVCCode)<LEN(c.cVCCode) AND LEFT(c.cVCCode,LEN(p.cVCCode))=p.cVCCode),''),
'供应商', '', '', '', '', '', '', '', '', ''
FROM VendorClass c
UNION ALL
SELECT CASE WHEN UPPER(LEFT(u.cCusCode,1)) IN ('G','K','L','M') THEN 'K'+u.cCusCode ELSE u.cCusCode END, u.cCusName, ISNULL(u.cCusAbbName,''),
ISNULL((SELECT 'L'+x.cCCCode FROM CustomerClass x WHERE x.cCCCode=u.cCCCode),''), '客户',
ISNULL(u.cCusRegCode,''), LTRIM(RTRIM(ISNULL(u.cCusBank,'')+' '+ISNULL(u.cCusAccount,''))),
ISNULL(u.cCusPerson,''), ISNULL(u.cCusPhone,''), ISNULL(u.cCusHand,''),
ISNULL(u.cCusAddress,''), ISNULL(u.cCusFax,''), ISNULL(u.cCusEmail,''), ISNULL(u.cCusPostCode,'')
FROM Customer u
UNION ALL
SELECT 'G'+u.cVenCode, u.cVenName, ISNULL(u.cVenAbbName,''),
ISNULL((SELECT 'M'+x.cVCCode FROM VendorClass x WHERE x.cVCCode=u.cVCCode),''), '供应商',
ISNULL(u.cVenRegCode,''), LTRIM(RTRIM(ISNULL(u.cVenBank,'')+' '+ISNULL(u.cVenAccount,''))),
ISNULL(u.cVenPerson,''), ISNULL(u.cVenPhone,''), ISNULL(u.cVenHand,''),
ISNULL(u.cVenAddress,''), ISNULL(u.cVenFax,''), ISNULL(u.cVenEmail,''), ISNULL(u.cVenPostCode,'')
FROM Vendor u
ORDER BY 编码
