SELECT a.ccode AS 科目编码, c.ccode_name AS 科目名称, a.cbegind_c AS 方向, a.mb AS 期初余额, a.mb_f AS 外币期初余额, a.nb_s AS 数量期初余额, a.cdept_id AS 部门编码, a.cperson_id AS 职员编码, a.ccus_id AS 客户编码, a.csup_id AS 供应商编码, a.citem_class AS 项目大类, a.citem_id AS 项目编码
FROM GL_accass a JOIN code c ON c.ccode=a.ccode
WHERE a.iperiod=1 AND (a.mb<>0 OR a.mb_f<>0 OR a.nb_s<>0)
ORDER BY a.ccode
