SELECT v.cbill AS UserName FROM GL_accvouch v
WHERE ISNULL(v.cbill,'')<>'' AND NOT EXISTS (SELECT 1 FROM UFSystem.dbo.UA_User u WHERE u.cUser_Name=v.cbill)
GROUP BY v.cbill
ORDER BY MIN(v.i_id)
