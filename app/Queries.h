// How every window runs its SQL: a query's text changes only while it is
// closed, always as close, clear, add the one line, open. Text typed by the
// user enters SQL only through QuotedStr.
#pragma once

#include "ADODB.h"
#include "Cleanup.h"

void Reopen(TADOQuery* Query, const String& Sql);

// A query on the program's shared connection, owned by Owner, with the
// given cursor (keyset, the component's own, by default).
TADOQuery* NewQuery(TComponent* Owner, TCursorType CursorType = ctKeyset);

// Runs Body with the data set's controls disabled, whatever ends it.
// Enabling them fires the data events, so it runs outside any destructor.
template <class TBody>
void WithControlsDisabled(TDataSet* DataSet, TBody&& Body)
{
    DataSet->DisableControls();
    RunThen(Body, [DataSet] { DataSet->EnableControls(); });
}
