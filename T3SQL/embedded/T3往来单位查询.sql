SELECT 'L'||c.cCCCode AS 编码, c.cCCName AS 名称, '' AS 别名,
IFNULL('L'||(SELECT MAX(p.cCCCode) FROM CustomerClass p WHERE length(p.cCCCode)<length(c.cCCCode) AND substr(c.cCCCode,1,length(p.cCCCode))=p.cCCCode),'') AS 上级编码,
'客户' AS 往来类别, '' AS 单位税号, '' AS 开户行及账号, '' AS 联系人, '' AS 联系电话, '' AS 移动电话, '' AS 联系地址, '' AS 传真, '' AS Email邮箱, '' AS 邮政编码
FROM CustomerClass c
UNION ALL
SELECT 'M'||c.cVCCode, c.cVCName, '',
IFNULL('M'||(SELECT MAX(p.cVCCode) FROM VendorClass p WHERE length(p.cVCCode)<length(c.cVCCode) AND substr(c.cVCCode,1,length(p.cVCCode))=p.cVCCode),''),
'供应商', '', '', '', '', '', '', '', '', ''
FROM VendorClass c
UNION ALL
SELECT CASE WHEN UPPER(substr(u.cCusCode,1,1)) IN ('G','K','L','M') THEN 'K'||u.cCusCode ELSE u.cCusCode END, u.cCusName, IFNULL(u.cCusAbbName,''),
IFNULL((SELECT 'L'||x.cCCCode FROM CustomerClass x WHERE x.cCCCode=u.cCCCode),''), '客户',
IFNULL(u.cCusRegCode,''), TRIM(IFNULL(u.cCusBank,'')||' '||IFNULL(u.cCusAccount,'')),
IFNULL(u.cCusPerson,''), IFNULL(u.cCusPhone,''), IFNULL(u.cCusHand,''),
IFNULL(u.cCusAddress,''), IFNULL(u.cCusFax,''), IFNULL(u.cCusEmail,''), IFNULL(u.cCusPostCode,'')
FROM Customer u
UNION ALL
SELECT 'G'||u.cVenCode, u.cVenName, IFNULL(u.cVenAbbName,''),
IFNULL((SELECT 'M'||x.cVCCode FROM VendorClass x WHERE x.cVCCode=u.cVCCode),''), '供应商',
IFNULL(u.cVenRegCode,''), TRIM(IFNULL(u.cVenBank,'')||' '||IFNULL(u.cVenAccount,'')),
IFNULL(u.cVenPerson,''), IFNULL(u.cVenPhone,''), IFNULL(u.cVenHand,''),
IFNULL(u.cVenAddress,''), IFNULL(u.cVenFax,''), IFNULL(u.cVenEmail,''), IFNULL(u.cVenPostCode,'')
FROM Vendor u
ORDER BY 编码
