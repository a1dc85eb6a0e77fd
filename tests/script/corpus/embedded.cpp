// Report expressions embedded between angle brackets reach the host's Get.
{
  Print(<Data."Name">);
  Print(<1 + 2> + " and " + <x>);
}
