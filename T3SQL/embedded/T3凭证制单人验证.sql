SELECT v.cbill AS UserName FROM GL_accvouch v
WHERE IFNULL(v.cbill,'')<>'' AND NOT EXISTS (SELECT 1 FROM UFSystem.UA_User u WHERE u.cUser_Name=v.cbill)
GROUP BY v.cbill
ORDER BY MIN(v.i_id)
