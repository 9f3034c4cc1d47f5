SELECT cexch_code AS 币种代码, cexch_name AS 币种名称, bcal AS 折算方式, idec AS 汇率小数位, nerror AS 最大误差
FROM foreigncurrency
ORDER BY cexch_code
