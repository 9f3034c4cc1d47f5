SELECT c.cclass AS 类型, c.ccode AS 科目编码, c.ccode_name AS 科目名称,
CASE WHEN c.bproperty=1 THEN '借' ELSE '贷' END AS 余额方向, IFNULL(c.chelp,'') AS 助记码,
CASE WHEN c.bcash=1 THEN '现金' WHEN c.bbank=1 THEN '银行' ELSE '' END AS 现金类型,
CASE WHEN c.bsup=1 THEN '是' ELSE '否' END AS 供应商核算, CASE WHEN c.bcus=1 THEN '是' ELSE '否' END AS 客户核算,
CASE WHEN c.bdept=1 THEN '是' ELSE '否' END AS 部门核算, CASE WHEN c.bperson=1 THEN '是' ELSE '否' END AS 职员核算,
CASE WHEN c.bitem=1 THEN IFNULL((SELECT MAX(f.citem_name) FROM fitem f WHERE f.citem_class=c.cass_item),'项目') ELSE '' END AS 项目名称,
IFNULL(c.cmeasure,'') AS 计量单位, IFNULL(c.cexch_name,'') AS 币种
FROM code c
ORDER BY c.ccode
