// The named database connections: string values of the registry key
// "\Software\Halvorn\Connections", the value name being the connection's
// name and its data the connection string. Machine-wide connections (under
// the machine root) are only read; the user's own ones are read and
// rewritten by the connections editor.
#pragma once

#include "Registry.h"

#include <optional>
#include <vector>

struct TzmoConnection {
    String Name;
    // Holds passwords in clear: show it through zmoConnections::MaskSecrets.
    String ConnectionString;
    // Read from the machine root: never written or deleted here.
    bool System = false;
};

namespace zmoConnections {

extern const String KeyName;

// The machine's connections, then the user's; a missing key gives none.
// A name under both roots comes twice.
std::vector<TzmoConnection> ReadAll();
// The connection of that name (compared without regard to case), the
// machine's before the user's.
std::optional<TzmoConnection> Find(const String& Name);
// Text with the values of "Password=" and "Pwd=" keys (any case, up to the
// next ";", or a quoted value whole) shown as "***".
String MaskSecrets(const String& Text);
// Makes the user's key hold exactly the non-system entries of List (the
// later of two entries of one name wins). Raises when a name cannot be
// stored (empty, with "=", a line break or surrounding blanks) or the key
// cannot be opened or written; the stored values are then left as they
// were.
void WriteUserConnections(const std::vector<TzmoConnection>& List);

} // namespace zmoConnections
