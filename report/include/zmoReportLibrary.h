// Start-up and shutdown of the report library: its language table (the
// engine's texts, then the designer's), the classes of the object tree,
// the dot-matrix objects, the services a report reaches through its class
// references (engine, store of prepared pages, preview, designer and
// progress windows, print dialog) and the report's
// adapter module for the script engine. The program calls it once, after
// the script engine's start-ups; a second call starts the modules again
// (tests that replaced a service get it back).
#pragma once

void InitializeReportLibrary();
void FinalizeReportLibrary();
