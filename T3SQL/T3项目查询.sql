SELECT c.citemccode AS 项目编码, c.citemcname AS 项目名称,
ISNULL((SELECT MAX(p.citemccode) FROM fitemss00class p WHERE LEN(p.citemccode)<LEN(c.citemccode) AND LEFT(c.citemccode,LEN(p.citemccode))=p.citemccode),'') AS 大类,
'否' AS 是否结算
FROM fitemss00class c
UNION ALL
SELECT i.citemcode, i.citemname, ISNULL(i.citemccode,''), CASE WHEN i.bclose=1 THEN '是' ELSE '否' END
FROM fitemss00 i
ORDER BY 项目编码
