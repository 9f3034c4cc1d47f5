SELECT 'L'+f.citem_class+c.citemccode AS 项目编码, c.citemcname AS 项目名称,
ISNULL('L'+f.citem_class+(SELECT MAX(p.citemccode) FROM fitemss00class p WHERE LEN(p.citemccode)<LEN(c.citemccode) AND LEFT(c.citemccode,LEN(p.citemccode))=p.citemccode),'') AS 大类,
'否' AS 是否结算
FROM fitemss00class c CROSS JOIN (SELECT citem_class FROM fitem WHERE ctable='fitemss00') f
UNION ALL
SELECT CASE WHEN f.citem_class<>'00' THEN 'P'+f.citem_class+i.citemcode WHEN UPPER(LEFT(i.citemcode,1)) IN ('K','L','P') THEN 'K'+i.citemcode ELSE i.citemcode END,
i.citemname, ISNULL((SELECT 'L'+f.citem_class+x.citemccode FROM fitemss00class x WHERE x.citemccode=i.citemccode),''), CASE WHEN i.bclose=1 THEN '是' ELSE '否' END
FROM fitemss00 i CROSS JOIN (SELECT citem_class FROM fitem WHERE ctable='fitemss00') f
ORDER BY 项目编码
