SELECT cclass FROM code
GROUP BY cclass
HAVING COUNT(DISTINCT substr(ccode,1,1))>1
ORDER BY MIN(i_id)
