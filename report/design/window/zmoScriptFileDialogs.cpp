/*
 * Keeps an open and a save dialog for script files in step with the report's script language.
 * Localize only stores the two filter texts; ChooseOpen and ChooseSave put theirs into the dialog
 * just before showing it, so Localize has to run first. SetLanguage works on both dialogs at once.
 */
#include "zmoScriptFileDialogs.h"

#include "zmoRes.h"

namespace {

// The file dialogs' filter index and default extension of a script
// language; any other language: the last filter, no extension.
std::pair<Integer, String> ScriptFileType(const String& Language)
{
    static const std::pair<const char*, const char*> types[] = {
        {"PascalScript", "pas"}, {"C++Script", "cpp"}, {"JScript", "js"}, {"BasicScript", "vb"}};
    // Filter indexes count from one: "JScript" is found at i = 2 and gives filter 3 with "js". The
    // comparison ignores case.
    for (Integer i = 0; i < 4; ++i)
        if (SameText(Language, QString::fromLatin1(types[i].first)))
            return {i + 1, QString::fromLatin1(types[i].second)};
    return {5, String()};
}

} // namespace

TzmoScriptFileDialogs::TzmoScriptFileDialogs(TComponent* Owner)
    : FOpen(new TOpenDialog(Owner))
    , FSave(new TSaveDialog(Owner))
{
    FOpen->SetName(QStringLiteral("OpenScriptDialog"));
    FSave->SetName(QStringLiteral("SaveScriptDialog"));
    // The option is added to the set read from the dialog, which keeps its other options.
    TOpenOptions options = FSave->GetOptions();
    options.Include(ofOverwritePrompt);
    FSave->SetOptions(options);
}

void TzmoScriptFileDialogs::Localize()
{
    FOpenFilter = ResourceText(2472);
    FSaveFilter = ResourceText(2473);
}

void TzmoScriptFileDialogs::SetLanguage(const String& Language)
{
    const auto [index, extension] = ScriptFileType(Language);
    for (TOpenDialog* dialog : {FOpen, static_cast<TOpenDialog*>(FSave)}) {
        dialog->SetFilterIndex(index);
        dialog->SetDefaultExt(extension);
    }
}

String TzmoScriptFileDialogs::ChooseOpen()
{
    FOpen->SetFilter(FOpenFilter);
    return FOpen->Execute() ? FOpen->GetFileName() : String();
}

String TzmoScriptFileDialogs::ChooseSave()
{
    FSave->SetFilter(FSaveFilter);
    return FSave->Execute() ? FSave->GetFileName() : String();
}
