/*
 * Tells hashes from legacy plain values by their prefix alone; CheckPassword picks its comparison
 * by that test.
 */
#include "Passwords.h"

#include "JetProvider.h"

String HashPassword(const String& text) { return PasswordHash(text); }

bool IsPasswordHash(const String& stored) { return stored.startsWith(QLatin1String("$argon2id$")); }

bool CheckPassword(const String& stored, const String& typed)
{
    return IsPasswordHash(stored) ? PasswordMatches(stored, typed) : stored == typed;
}
