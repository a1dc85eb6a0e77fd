#pragma once

#include "kv_iinterpreter.h"
#include "zmoClass.h"

// While it lives, a report's script runs: the script cannot free the report,
// the object whose event runs, or that object's page. While a script without
// system access runs, the reports made and the templates loaded are no more
// trusted than it is.
class TzmoScriptRun {
public:
    explicit TzmoScriptRun(const TzmoReport* Report, const TObject* Sender = nullptr);
    ~TzmoScriptRun();
    TzmoScriptRun(const TzmoScriptRun&) = delete;
    TzmoScriptRun& operator=(const TzmoScriptRun&) = delete;

    // Some script without system access runs on this thread.
    static bool Untrusted();
    // Raises "Cannot set Property: the template is not trusted" while such a
    // script runs: it may not choose where the program reads or writes.
    static void RefuseUntrusted(const char* Property);

private:
    static const TObject* PageOf(const TObject* Sender);

    TkvHold FReport;
    TkvHold FSender;
    TkvHold FPage;
    bool FUntrusted;
};
