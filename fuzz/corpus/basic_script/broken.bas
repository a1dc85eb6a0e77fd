SUB p(a
  IF x THEN
    y = ((1 + 
END SUB