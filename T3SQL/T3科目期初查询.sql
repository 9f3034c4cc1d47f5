SELECT s.ccode AS 科目编码, c.ccode_name AS 科目名称, s.cbegind_c AS 方向, s.mb AS 期初余额, s.mb_f AS 外币期初余额, s.nb_s AS 数量期初余额
FROM GL_accsum s JOIN code c ON c.ccode=s.ccode
WHERE s.iperiod=1 AND (s.mb<>0 OR s.mb_f<>0 OR s.nb_s<>0)
ORDER BY s.ccode
