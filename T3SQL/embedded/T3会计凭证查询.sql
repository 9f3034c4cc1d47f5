SELECT substr(v.dbill_date,1,10) AS 日期, v.csign AS 类别, v.ino_id AS 凭证号, IFNULL(v.idoc,0) AS 附单据数, IFNULL(v.cbill,'') AS 制单人,
v.ccode AS 科目编码, IFNULL(c.ccode_name,'') AS 科目名称, IFNULL(v.cdigest,'') AS 摘要, IFNULL(v.md,0) AS 借方, IFNULL(v.mc,0) AS 贷方,
CASE WHEN IFNULL(v.nd_s,0)<>0 THEN v.nd_s ELSE IFNULL(v.nc_s,0) END AS 数量,
CASE WHEN IFNULL(v.nd_s,0)<>0 THEN ROUND(v.md/v.nd_s,4) WHEN IFNULL(v.nc_s,0)<>0 THEN ROUND(v.mc/v.nc_s,4) ELSE 0 END AS 单价,
IFNULL(v.cexch_name,'') AS 币种, CASE WHEN IFNULL(v.md_f,0)<>0 THEN v.md_f ELSE IFNULL(v.mc_f,0) END AS 外币, IFNULL(v.nfrat,0) AS 汇率,
CASE WHEN IFNULL(v.ccus_id,'')='' THEN '' WHEN UPPER(substr(v.ccus_id,1,1)) IN ('G','K','L','M') THEN 'K'||v.ccus_id ELSE v.ccus_id END AS 客户编码, CASE WHEN IFNULL(v.csup_id,'')='' THEN '' ELSE 'G'||v.csup_id END AS 供应商编码, IFNULL(v.cdept_id,'') AS 部门编码, IFNULL(v.cperson_id,'') AS 职员编码,
CASE WHEN IFNULL(v.citem_id,'')='' THEN '' WHEN (CASE WHEN IFNULL(v.citem_class,'')<>'' THEN v.citem_class WHEN IFNULL(c.cass_item,'')<>'' THEN c.cass_item ELSE '00' END)<>'00' THEN 'P'||(CASE WHEN IFNULL(v.citem_class,'')<>'' THEN v.citem_class WHEN IFNULL(c.cass_item,'')<>'' THEN c.cass_item ELSE '00' END)||v.citem_id WHEN UPPER(substr(v.citem_id,1,1)) IN ('K','L','P') THEN 'K'||v.citem_id ELSE v.citem_id END AS 项目编码, IFNULL(v.csettle,'') AS 结算方式, IFNULL(substr(v.dt_date,1,10),'') AS 结算日期, IFNULL(v.cn_id,'') AS 票号,
IFNULL(v.ccheck,'') AS 审核人, CASE WHEN v.ibook=1 THEN IFNULL(v.cbook,'') ELSE '' END AS 记账人, IFNULL(CAST(v.iflag AS TEXT),'') AS 凭证标志,
DENSE_RANK() OVER (ORDER BY v.iperiod, v.csign, v.ino_id) AS 主键, v.inid AS 行号
FROM GL_accvouch v LEFT JOIN code c ON c.ccode=v.ccode
WHERE IFNULL(v.iflag,0)<>1
ORDER BY v.iperiod, v.isignseq, v.csign, v.ino_id, v.inid
