// Who uses a database file, seen across processes: every connection holds a
// shared use of its file for its life, and a compaction that replaces the
// file holds the sole use. A use is an flock on a file of its own beside
// the database, "<file>.lock", which is left in place: SQLite's POSIX locks
// on the database file itself go whenever any other descriptor of that file
// is closed, and a lock file that is removed can be locked by two processes
// under one name. A process holds one lock per database file, which its
// connections share, so that its own uses never stand in each other's way.
#pragma once

#include "System.h"

#include <chrono>

// A shared use of a database file, held while the object lives.
class TDatabaseUse {
public:
    // Waits until Deadline while another process holds the sole use, then
    // raises the provider's busy error. Where no lock file can be made (a
    // folder that cannot be written), the use goes unlocked.
    TDatabaseUse(const String& FileName, std::chrono::steady_clock::time_point Deadline);
    ~TDatabaseUse();
    TDatabaseUse(const TDatabaseUse&) = delete;
    TDatabaseUse& operator=(const TDatabaseUse&) = delete;

private:
    String FKey;
};

// The use of a database file by this process alone, taken without waiting:
// Held() is false while another process uses the file, and for a file that
// does not exist or beside which no lock file can be made. Held while the
// object lives; this process's own shared uses may come and go meanwhile.
class TSoleDatabaseUse {
public:
    explicit TSoleDatabaseUse(const String& FileName);
    ~TSoleDatabaseUse();
    TSoleDatabaseUse(const TSoleDatabaseUse&) = delete;
    TSoleDatabaseUse& operator=(const TSoleDatabaseUse&) = delete;

    bool Held() const { return !FKey.isEmpty(); }

private:
    String FKey;
};
