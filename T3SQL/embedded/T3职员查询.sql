SELECT p.cPersonCode AS 职员编码, p.cPersonName AS 职员名称, p.cDepCode AS 部门编码, d.cDepName AS 部门名称, p.cPersonProp AS 职员属性, p.cPersonPhone AS 电话
FROM Person p LEFT JOIN Department d ON d.cDepCode=p.cDepCode
ORDER BY p.cPersonCode
