SELECT 'L'+c.cInvCCode AS 编码, c.cInvCName AS 名称,
ISNULL('L'+(SELECT MAX(p.cInvCCode) FROM InventoryClass p WHERE LEN(p.cInvCCode)<LEN(c.cInvCCode) AND LEFT(c.cInvCCode,LEN(p.cInvCCode))=p.cInvCCode),'') AS 上级编码,
ISNULL(ISNULL((SELECT TOP 1 i.cInvM_Unit FROM Inventory i WHERE LEFT(i.cInvCCode,LEN(c.cInvCCode))=c.cInvCCode AND ISNULL(i.cInvM_Unit,'')<>'' ORDER BY i.cInvCode),
(SELECT TOP 1 i.cInvM_Unit FROM Inventory i WHERE ISNULL(i.cInvM_Unit,'')<>'' ORDER BY i.cInvCode)),'') AS 基本单位,
'' AS 规格, '' AS 产地, '' AS 辅助单位, CONVERT(float,1) AS 换算率
FROM InventoryClass c
UNION ALL
SELECT CASE WHEN UPPER(LEFT(i.cInvCode,1)) IN ('K','L') THEN 'K'+i.cInvCode ELSE i.cInvCode END, i.cInvName,
ISNULL((SELECT 'L'+x.cInvCCode FROM InventoryClass x WHERE x.cInvCCode=i.cInvCCode),''), ISNULL(i.cInvM_Unit,''), ISNULL(i.cInvStd,''), ISNULL(i.cInvArea,''),
ISNULL(i.cInvA_Unit,''), CASE WHEN ISNULL(i.cInvA_Unit,'')='' OR ISNULL(i.iInvExchRate,0)=0 THEN 1 ELSE i.iInvExchRate END
FROM Inventory i
ORDER BY 编码
