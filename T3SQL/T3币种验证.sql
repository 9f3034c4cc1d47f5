SELECT cValue FROM AccInformation
WHERE cSysID='GL' AND cName='bForeignCurrency' AND LTRIM(RTRIM(cValue)) IN ('1','True','true')
