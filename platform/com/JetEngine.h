// The database compactor "JRO.JetEngine": its method CompactDatabase(source,
// destination) takes two connection strings of the journal provider and
// writes a compacted copy of the source database to the destination file,
// which must not exist yet. The copy keeps the database password record, so
// the same password opens it.
#pragma once

// Enters "JRO.JetEngine" in the automation registry.
void RegisterJetEngine();
