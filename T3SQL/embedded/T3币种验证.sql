SELECT cValue FROM AccInformation
WHERE cSysID='GL' AND cName='bForeignCurrency' AND TRIM(cValue) IN ('1','True','true')
