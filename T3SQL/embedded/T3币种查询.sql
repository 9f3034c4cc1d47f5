SELECT f.cexch_code AS 币种代码, f.cexch_name AS 币种名称,
CASE UPPER(f.cexch_code) WHEN 'USD' THEN '$' WHEN 'HKD' THEN 'HK$' WHEN 'AUD' THEN 'A$' WHEN 'CAD' THEN 'C$' WHEN 'SGD' THEN 'S$' ELSE f.cexch_code END AS 币符,
'否' AS 是否本位币, IFNULL(f.nerror,0) AS 最大折算误差,
CASE WHEN f.bcal=1 THEN '外币/汇率=本位币' ELSE '外币*汇率=本位币' END AS 折算方式,
CASE WHEN EXISTS(SELECT 1 FROM exch e WHERE e.cexch_name=f.cexch_name AND e.itype=1) AND NOT EXISTS(SELECT 1 FROM exch e WHERE e.cexch_name=f.cexch_name AND e.itype=2) THEN '日汇率' ELSE '月汇率' END AS 汇率设置方式
FROM foreigncurrency f
ORDER BY f.cexch_code
