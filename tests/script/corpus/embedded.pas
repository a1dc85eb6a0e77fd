{ Report expressions embedded between angle brackets reach the host's Get. }
begin
  Print(<Data."Name">);
  Print(<1 + 2> + ' and ' + <x>);
end.
