#include "zmoConnections.h"

#include <QRegularExpression>

#include <map>

namespace zmoConnections {

const String KeyName = QStringLiteral("\\Software\\Halvorn\\Connections");

namespace {

void ReadRoot(HKEY Root, bool System, std::vector<TzmoConnection>& List)
{
    TRegistry registry;
    registry.SetRootKey(Root);
    if (!registry.OpenKeyReadOnly(KeyName))
        return;
    TStringList names;
    registry.GetValueNames(&names);
    for (Integer i = 0; i < names.GetCount(); ++i)
        List.push_back({names.GetStrings(i), registry.ReadString(names.GetStrings(i)), System});
}

// Names of the registry compare without regard to case.
struct NameLess {
    bool operator()(const String& A, const String& B) const { return QString::compare(A, B, Qt::CaseInsensitive) < 0; }
};
using TValues = std::map<String, String, NameLess>;

TValues ReadValues(TRegistry& Registry)
{
    TStringList names;
    Registry.GetValueNames(&names);
    TValues values;
    for (Integer i = 0; i < names.GetCount(); ++i)
        values[names.GetStrings(i)] = Registry.ReadString(names.GetStrings(i));
    return values;
}

bool HasLineBreak(const String& Text) { return Text.contains(u'\n') || Text.contains(u'\r'); }

// The store keeps one value a line as name=text, trimmed, and takes lines
// starting with ";" or "[" for comments and keys: a name it could not
// give back unchanged is refused before anything is written.
void CheckStorable(const TzmoConnection& Connection)
{
    const String& name = Connection.Name;
    if (name.trimmed().isEmpty() || name != name.trimmed() || name.contains(u'=') || name.startsWith(u';') ||
        name.startsWith(u'[') || HasLineBreak(name))
        throw ERegistryException(QStringLiteral("Connection name not allowed: \"%1\"").arg(name));
    if (HasLineBreak(Connection.ConnectionString))
        throw ERegistryException(QStringLiteral("Line breaks are not allowed in the connection string of \"%1\"").arg(name));
}

// Puts back the values as they were before a failed rewrite, as far as the
// store still takes writes.
void Restore(TRegistry& Registry, const TValues& Old, const TValues& Wanted)
{
    try {
        for (const auto& [name, text] : Wanted)
            if (!Old.count(name))
                Registry.DeleteValue(name);
        for (const auto& [name, text] : Old)
            Registry.WriteString(name, text);
    } catch (const Exception&) {
        // The store refuses writes altogether: nothing was changed by them.
    }
}

} // namespace

std::vector<TzmoConnection> ReadAll()
{
    std::vector<TzmoConnection> list;
    ReadRoot(HKEY_LOCAL_MACHINE, true, list);
    ReadRoot(HKEY_CURRENT_USER, false, list);
    return list;
}

std::optional<TzmoConnection> Find(const String& Name)
{
    for (const TzmoConnection& connection : ReadAll())
        if (QString::compare(connection.Name, Name, Qt::CaseInsensitive) == 0)
            return connection;
    return std::nullopt;
}

String MaskSecrets(const String& Text)
{
    static const QRegularExpression secret(QStringLiteral(R"(((?:password|pwd)\s*=\s*)(?:"[^"]*"?|'[^']*'?|[^;]*))"),
                                           QRegularExpression::CaseInsensitiveOption);
    String masked = Text;
    masked.replace(secret, QStringLiteral("\\1***"));
    return masked;
}

void WriteUserConnections(const std::vector<TzmoConnection>& List)
{
    TValues wanted;
    for (const TzmoConnection& connection : List)
        if (!connection.System) {
            CheckStorable(connection);
            wanted.erase(connection.Name); // a later entry also takes over the spelling of the name
            wanted[connection.Name] = connection.ConnectionString;
        }
    TRegistry registry;
    registry.SetRootKey(HKEY_CURRENT_USER);
    if (!registry.OpenKey(KeyName, true))
        throw ERegistryException(QStringLiteral("Cannot open the registry key %1").arg(KeyName));
    const TValues old = ReadValues(registry);
    try {
        for (const auto& [name, text] : wanted) {
            const auto was = old.find(name);
            if (was == old.end() || was->first != name || was->second != text) {
                if (was != old.end() && was->first != name)
                    registry.DeleteValue(was->first); // renamed by case only
                registry.WriteString(name, text);
            }
        }
        for (const auto& [name, text] : old)
            if (!wanted.count(name))
                registry.DeleteValue(name);
    } catch (const Exception&) {
        Restore(registry, old, wanted);
        throw;
    }
}

} // namespace zmoConnections
