SELECT cInvCode AS 编码, cInvName AS 名称, cInvStd AS 规格型号, cInvCCode AS 分类编码, cInvM_Unit AS 计量单位, cInvA_Unit AS 辅计量单位, iInvExchRate AS 换算率
FROM Inventory
ORDER BY cInvCode
