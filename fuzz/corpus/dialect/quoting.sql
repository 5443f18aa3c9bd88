SELECT [Test Information].* FROM [Test Information] WHERE test_name <> 'it''s [not] Yes' -- Yes
/* No */ AND "a""b" = Yes