// A variable file as the designer's variable editor opens it: loaded, its
// categories and their variables listed, written back and read again; then
// its variables given to a report and each one's value looked up by name,
// as the memos of a run do (a variable's text is an expression).
#include "ReportFuzz.h"

namespace {

// Variables looked up per input: each may compile an expression.
constexpr Integer MaxLookups = 16;

void ListCategories(const TzmoVariables& Variables)
{
    TStringList categories;
    Variables.GetCategoriesList(&categories);
    categories.Add(String());
    TStringList names;
    for (Integer i = 0; i < categories.GetCount(); ++i)
        Variables.GetVariablesList(categories.GetStrings(i), &names);
}

void LookUpInReport(const TzmoVariables& Variables)
{
    TzmoReport report(nullptr);
    report.GetEngineOptions()->NewSilentMode = simSilent;
    report.TrustedTemplate = false;
    report.Variables()->Assign(const_cast<TzmoVariables*>(&Variables));
    if (!report.PrepareScript())
        return;
    const Integer count = std::min(report.Variables()->GetCount(), MaxLookups);
    for (Integer i = 0; i < count; ++i) {
        try {
            report.Calc(report.Variables()->Items(i)->Name);
        } catch (const Exception&) {
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StartReports();
    TMemoryStream stream;
    FillStream(stream, data, size);
    TzmoVariables variables;
    try {
        variables.LoadFromStream(&stream);
        ListCategories(variables);
        TMemoryStream written;
        variables.SaveToStream(&written);
        written.SetPosition(0);
        TzmoVariables again;
        again.LoadFromStream(&written);
    } catch (const Exception&) {
        return 0;
    }
    LookUpInReport(variables);
    return 0;
}
