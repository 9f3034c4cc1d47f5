SELECT 'L'||c.cInvCCode AS 编码, c.cInvCName AS 名称,
IFNULL('L'||(SELECT MAX(p.cInvCCode) FROM InventoryClass p WHERE length(p.cInvCCode)<length(c.cInvCCode) AND substr(c.cInvCCode,1,length(p.cInvCCode))=p.cInvCCode),'') AS 上级编码,
COALESCE((SELECT i.cInvM_Unit FROM Inventory i WHERE substr(i.cInvCCode,1,length(c.cInvCCode))=c.cInvCCode AND IFNULL(i.cInvM_Unit,'')<>'' ORDER BY i.cInvCode LIMIT 1),
(SELECT i.cInvM_Unit FROM Inventory i WHERE IFNULL(i.cInvM_Unit,'')<>'' ORDER BY i.cInvCode LIMIT 1),'') AS 基本单位,
'' AS 规格, '' AS 产地, '' AS 辅助单位, 1.0 AS 换算率
FROM InventoryClass c
UNION ALL
SELECT CASE WHEN UPPER(substr(i.cInvCode,1,1)) IN ('K','L') THEN 'K'||i.cInvCode ELSE i.cInvCode END, i.cInvName,
IFNULL((SELECT 'L'||x.cInvCCode FROM InventoryClass x WHERE x.cInvCCode=i.cInvCCode),''), IFNULL(i.cInvM_Unit,''), IFNULL(i.cInvStd,''), IFNULL(i.cInvArea,''),
IFNULL(i.cInvA_Unit,''), CASE WHEN IFNULL(i.cInvA_Unit,'')='' OR IFNULL(i.iInvExchRate,0)=0 THEN 1.0 ELSE i.iInvExchRate END
FROM Inventory i
ORDER BY 编码
