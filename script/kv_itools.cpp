#include "kv_itools.h"

#include "kv_iconst.h"

#include <QList>

namespace {

struct TLanguageEntry {
    String Name;
    String Grammar;
};

// Filled by the languages' registration at start-up, read afterwards.
QList<TLanguageEntry>& Languages()
{
    static QList<TLanguageEntry> languages;
    return languages;
}

TLanguageEntry* FindLanguage(const String& name)
{
    for (TLanguageEntry& entry : Languages())
        if (entry.Name.compare(name, Qt::CaseInsensitive) == 0)
            return &entry;
    return nullptr;
}

} // namespace

void kvRegisterLanguage(const String& Name, const String& Grammar)
{
    if (TLanguageEntry* entry = FindLanguage(Name))
        *entry = {Name, Grammar};
    else
        Languages().append({Name, Grammar});
}

String kvGetLanguage(const String& Name)
{
    if (const TLanguageEntry* entry = FindLanguage(Name))
        return entry->Grammar;
    throw Exception(Format(SLangNotFound, {Name}));
}

void kvGetLanguageList(TStrings* List)
{
    List->Clear();
    for (const TLanguageEntry& entry : Languages())
        if (!entry.Name.startsWith(u'@'))
            List->Add(entry.Name);
}
