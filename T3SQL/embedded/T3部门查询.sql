SELECT cDepCode AS 部门编码, cDepName AS 部门名称, iDepGrade AS 级次, bDepEnd AS 末级, cDepPerson AS 负责人, cDepPhone AS 电话, cDepMemo AS 备注
FROM Department
ORDER BY cDepCode
