SELECT i.citemcode AS 项目编码, i.citemname AS 项目名称, i.citemccode AS 项目分类编码, c.citemcname AS 项目分类名称, i.bclose AS 是否结算
FROM fitemss00 i LEFT JOIN fitemss00class c ON c.citemccode=i.citemccode
ORDER BY i.citemcode
