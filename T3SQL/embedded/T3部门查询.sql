SELECT d.cDepCode AS 部门编码, d.cDepName AS 部门名称,
IFNULL((SELECT MAX(p.cDepCode) FROM Department p WHERE length(p.cDepCode)<length(d.cDepCode) AND substr(d.cDepCode,1,length(p.cDepCode))=p.cDepCode),'') AS 上级编码
FROM Department d
ORDER BY d.cDepCode
