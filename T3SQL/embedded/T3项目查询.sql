SELECT c.citemccode AS 项目编码, c.citemcname AS 项目名称,
IFNULL((SELECT MAX(p.citemccode) FROM fitemss00class p WHERE length(p.citemccode)<length(c.citemccode) AND substr(c.citemccode,1,length(p.citemccode))=p.citemccode),'') AS 大类,
'否' AS 是否结算
FROM fitemss00class c
UNION ALL
SELECT i.citemcode, i.citemname, IFNULL(i.citemccode,''), CASE WHEN i.bclose=1 THEN '是' ELSE '否' END
FROM fitemss00 i
ORDER BY 项目编码
