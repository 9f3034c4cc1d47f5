SELECT COUNT(*) AS RowSum FROM GL_accvouch
