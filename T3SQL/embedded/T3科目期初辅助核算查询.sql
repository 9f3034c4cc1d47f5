SELECT * FROM (
SELECT c.ccode AS 科目编码, c.ccode_name AS 科目名称,
ROUND(SUM(CASE WHEN a.iperiod=1 THEN (CASE WHEN a.cbegind_c='贷' THEN -a.mb ELSE a.mb END)*(CASE WHEN c.bproperty=1 THEN 1 ELSE -1 END) ELSE 0 END),2) AS 年初金额,
ROUND(SUM(CASE WHEN a.iperiod=1 THEN (CASE WHEN a.cbegind_c='贷' THEN -a.nb_s ELSE a.nb_s END)*(CASE WHEN c.bproperty=1 THEN 1 ELSE -1 END) ELSE 0 END),6) AS 年初数量,
ROUND(SUM(CASE WHEN a.iperiod<f.iFirst THEN a.md ELSE 0 END),2) AS 借方金额,
ROUND(SUM(CASE WHEN a.iperiod<f.iFirst THEN a.nd_s ELSE 0 END),6) AS 借方数量,
ROUND(SUM(CASE WHEN a.iperiod<f.iFirst THEN a.mc ELSE 0 END),2) AS 贷方金额,
ROUND(SUM(CASE WHEN a.iperiod<f.iFirst THEN a.nc_s ELSE 0 END),6) AS 贷方数量,
ROUND(SUM(CASE WHEN a.iperiod=f.iFirst THEN (CASE WHEN a.cbegind_c='贷' THEN -a.mb ELSE a.mb END)*(CASE WHEN c.bproperty=1 THEN 1 ELSE -1 END) ELSE 0 END),2) AS 期初余额,
ROUND(SUM(CASE WHEN a.iperiod=f.iFirst THEN (CASE WHEN a.cbegind_c='贷' THEN -a.nb_s ELSE a.nb_s END)*(CASE WHEN c.bproperty=1 THEN 1 ELSE -1 END) ELSE 0 END),6) AS 期初数量,
CASE WHEN IFNULL(a.ccus_id,'')='' THEN '' WHEN UPPER(substr(a.ccus_id,1,1)) IN ('G','K','L','M') THEN 'K'||a.ccus_id ELSE a.ccus_id END AS 客户编码, CASE WHEN IFNULL(a.csup_id,'')='' THEN '' ELSE 'G'||a.csup_id END AS 供应商编码, IFNULL(a.cperson_id,'') AS 职员编码,
IFNULL(a.cdept_id,'') AS 部门编码, CASE WHEN IFNULL(a.citem_id,'')='' THEN '' WHEN (CASE WHEN IFNULL(a.citem_class,'')<>'' THEN a.citem_class WHEN IFNULL(c.cass_item,'')<>'' THEN c.cass_item ELSE '00' END)<>'00' THEN 'P'||(CASE WHEN IFNULL(a.citem_class,'')<>'' THEN a.citem_class WHEN IFNULL(c.cass_item,'')<>'' THEN c.cass_item ELSE '00' END)||a.citem_id WHEN UPPER(substr(a.citem_id,1,1)) IN ('K','L','P') THEN 'K'||a.citem_id ELSE a.citem_id END AS 项目编码, IFNULL(a.cexch_name,'') AS 币种,
ROUND(SUM(CASE WHEN a.iperiod=1 THEN (CASE WHEN a.cbegind_c='贷' THEN -a.mb_f ELSE a.mb_f END)*(CASE WHEN c.bproperty=1 THEN 1 ELSE -1 END) ELSE 0 END),2) AS 外币年初,
ROUND(SUM(CASE WHEN a.iperiod<f.iFirst THEN a.md_f ELSE 0 END),2) AS 外币借方,
ROUND(SUM(CASE WHEN a.iperiod<f.iFirst THEN a.mc_f ELSE 0 END),2) AS 外币贷方,
ROUND(SUM(CASE WHEN a.iperiod=f.iFirst THEN (CASE WHEN a.cbegind_c='贷' THEN -a.mb_f ELSE a.mb_f END)*(CASE WHEN c.bproperty=1 THEN 1 ELSE -1 END) ELSE 0 END),2) AS 外币期初
FROM code c JOIN GL_accass a ON a.ccode=c.ccode CROSS JOIN (SELECT IFNULL(MIN(p.iId),1) AS iFirst FROM UFSystem.UA_Period p JOIN AccInformation i ON i.cSysID='GL' AND i.cName='dGLStartDate' WHERE substr(p.dBegin,1,10)=substr(i.cValue,1,10)) f
WHERE c.bend=1
GROUP BY c.ccode, c.ccode_name, c.bproperty, a.ccus_id, a.csup_id, a.cperson_id, a.cdept_id, a.citem_class, a.citem_id, c.cass_item, a.cexch_name
) t
WHERE 年初金额<>0 OR 年初数量<>0 OR 借方金额<>0 OR 借方数量<>0 OR 贷方金额<>0 OR 贷方数量<>0 OR 期初余额<>0 OR 期初数量<>0
OR 外币年初<>0 OR 外币借方<>0 OR 外币贷方<>0 OR 外币期初<>0
ORDER BY 科目编码, 客户编码, 供应商编码, 职员编码, 部门编码, 项目编码, 币种
