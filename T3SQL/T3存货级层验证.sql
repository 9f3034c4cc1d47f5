SELECT MAX(iInvCGrade) AS cj FROM InventoryClass
