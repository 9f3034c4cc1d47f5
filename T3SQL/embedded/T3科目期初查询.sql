SELECT * FROM (
SELECT c.ccode AS 科目编码, c.ccode_name AS 科目名称,
ROUND(SUM(CASE WHEN s.iperiod=1 THEN (CASE WHEN s.cbegind_c='贷' THEN -s.mb ELSE s.mb END)*(CASE WHEN c.bproperty=1 THEN 1 ELSE -1 END) ELSE 0 END),2) AS 年初金额,
ROUND(SUM(CASE WHEN s.iperiod=1 THEN (CASE WHEN s.cbegind_c='贷' THEN -s.nb_s ELSE s.nb_s END)*(CASE WHEN c.bproperty=1 THEN 1 ELSE -1 END) ELSE 0 END),6) AS 年初数量,
ROUND(SUM(CASE WHEN s.iperiod<f.iFirst THEN s.md ELSE 0 END),2) AS 借方金额,
ROUND(SUM(CASE WHEN s.iperiod<f.iFirst THEN s.nd_s ELSE 0 END),6) AS 借方数量,
ROUND(SUM(CASE WHEN s.iperiod<f.iFirst THEN s.mc ELSE 0 END),2) AS 贷方金额,
ROUND(SUM(CASE WHEN s.iperiod<f.iFirst THEN s.nc_s ELSE 0 END),6) AS 贷方数量,
ROUND(SUM(CASE WHEN s.iperiod=f.iFirst THEN (CASE WHEN s.cbegind_c='贷' THEN -s.mb ELSE s.mb END)*(CASE WHEN c.bproperty=1 THEN 1 ELSE -1 END) ELSE 0 END),2) AS 期初金额,
ROUND(SUM(CASE WHEN s.iperiod=f.iFirst THEN (CASE WHEN s.cbegind_c='贷' THEN -s.nb_s ELSE s.nb_s END)*(CASE WHEN c.bproperty=1 THEN 1 ELSE -1 END) ELSE 0 END),6) AS 期初数量,
ROUND(SUM(CASE WHEN s.iperiod=1 THEN (CASE WHEN s.cbegind_c='贷' THEN -s.mb_f ELSE s.mb_f END)*(CASE WHEN c.bproperty=1 THEN 1 ELSE -1 END) ELSE 0 END),2) AS 外币年初,
ROUND(SUM(CASE WHEN s.iperiod<f.iFirst THEN s.md_f ELSE 0 END),2) AS 外币借方,
ROUND(SUM(CASE WHEN s.iperiod<f.iFirst THEN s.mc_f ELSE 0 END),2) AS 外币贷方,
ROUND(SUM(CASE WHEN s.iperiod=f.iFirst THEN (CASE WHEN s.cbegind_c='贷' THEN -s.mb_f ELSE s.mb_f END)*(CASE WHEN c.bproperty=1 THEN 1 ELSE -1 END) ELSE 0 END),2) AS 外币期初
FROM code c JOIN GL_accsum s ON s.ccode=c.ccode CROSS JOIN (SELECT IFNULL(MIN(p.iId),1) AS iFirst FROM UFSystem.UA_Period p JOIN AccInformation i ON i.cSysID='GL' AND i.cName='dGLStartDate' WHERE substr(p.dBegin,1,10)=substr(i.cValue,1,10)) f
WHERE c.bend=1
GROUP BY c.ccode, c.ccode_name, c.bproperty
) t
WHERE 年初金额<>0 OR 年初数量<>0 OR 借方金额<>0 OR 借方数量<>0 OR 贷方金额<>0 OR 贷方数量<>0 OR 期初金额<>0 OR 期初数量<>0
OR 外币年初<>0 OR 外币借方<>0 OR 外币贷方<>0 OR 外币期初<>0
ORDER BY 科目编码
