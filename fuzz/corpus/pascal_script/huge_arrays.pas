var a: array[1..2000000000] of Integer;
    b: array[1..100000, 1..100000] of String;
begin
end.
