// The journal's database: its tables, the first user, and the database
// password setting. Shared by the program, the new-database tool, the tests
// and the benchmarks.
#pragma once

#include "System.h"

class TJetDatabase;

// Makes a journal database at fileName with the three tables, the password
// record and one first user. A non-empty user password is stored as its
// hash, an empty one as empty text. Refuses to touch an existing file and
// leaves no file behind on failure.
void CreateJournalDatabase(const String& fileName, const String& databasePassword, const String& userName,
                           const String& userPassword);

// The connection string of the program's shared connection to the journal
// at fileName, with the database password setting.
String JournalConnectionString(const String& fileName);

// Raises an error naming the first table column the open file lacks: a file
// without the journal's tables and columns is not a journal.
void CheckJournalTables(const TJetDatabase& database);

// Adds the index on 序号 to a journal made without it, unless the file is
// open for reading only: the largest 序号 is then found without reading the
// whole journal.
void AddJournalIndex(TJetDatabase& database);

// The database password of the journal: the setting Password of the section
// [Database] in cashjournal.ini in the user's configuration folder, else
// the built-in value. Nothing writes it and nothing shows it.
String DatabasePassword();
