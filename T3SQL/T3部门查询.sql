SELECT d.cDepCode AS 部门编码, d.cDepName AS 部门名称,
ISNULL((SELECT MAX(p.cDepCode) FROM Department p WHERE LEN(p.cDepCode)<LEN(d.cDepCode) AND LEFT(d.cDepCode,LEN(p.cDepCode))=p.cDepCode),'') AS 上级编码
FROM Department d
ORDER BY d.cDepCode
