// How every window runs its SQL: a query's text changes only while it is
// closed, always as close, clear, add the one line, open. Text typed by the
// user enters SQL only through QuotedStr.
#pragma once

#include "ADODB.h"

void Reopen(TADOQuery* Query, const String& Sql);
