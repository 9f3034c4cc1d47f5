SELECT p.cPersonCode AS 职员编码, p.cPersonName AS 职员名称, '' AS 大类, IFNULL(d.cDepName,'') AS 部门名称
FROM Person p LEFT JOIN Department d ON d.cDepCode=p.cDepCode
ORDER BY p.cPersonCode
