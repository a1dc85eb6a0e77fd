// User passwords of the journal: salted slow hashes, with the legacy plain
// values of older databases still accepted until their next login.
#pragma once

#include "System.h"

// The salted hash of a password (argon2id), the form the new-database tool
// writes.
String HashPassword(const String& text);
// True when a stored value is such a hash; anything else is a legacy plain
// password (NULL and empty text being the empty password).
bool IsPasswordHash(const String& stored);
// Whether the typed text is the stored password: verified against a hash,
// compared exactly (letter case included) with a legacy plain value.
bool CheckPassword(const String& stored, const String& typed);
