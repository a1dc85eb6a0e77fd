/*
 * Keeps one pointer to the designer component whose settings are in force, shared by the whole
 * program. Constructing a designer makes it current, so the latest one constructed takes over, and
 * destroying it clears the pointer only while it still points there. The file commands fetch the
 * settings through zmoCurrentDesigner and test for null, which is the state before a designer
 * exists.
 */
#include "zmoDesigner.h"

namespace {

// Returns the static pointer by reference, so one accessor serves both reading and assigning.
TzmoDesigner*& CurrentDesigner()
{
    static TzmoDesigner* current = nullptr;
    return current;
}

} // namespace

TzmoDesigner::TzmoDesigner(TComponent* AOwner) : TComponent(AOwner), FDefaultFont(std::make_unique<TFont>())
{
    FDefaultFont->SetName(QStringLiteral("Arial"));
    FDefaultFont->SetSize(10);
    CurrentDesigner() = this;
}

TzmoDesigner::~TzmoDesigner()
{
    // With designers A and then B constructed, destroying A must leave B current. Destroying B
    // leaves null; it does not go back to A.
    if (CurrentDesigner() == this)
        CurrentDesigner() = nullptr;
}

void TzmoDesigner::PublishProperties(TPropPublisher& p)
{
    using D = TzmoDesigner;
    p.Add("CloseQuery", &D::CloseQuery, &D::CloseQuery).Default(1);
    p.Add("DefaultScriptLanguage", &D::DefaultScriptLanguage, &D::DefaultScriptLanguage);
    p.Add("DefaultFont", &D::GetDefaultFont, &D::SetDefaultFont);
    p.Add("DefaultLeftMargin", &D::DefaultLeftMargin, &D::DefaultLeftMargin);
    p.Add("DefaultRightMargin", &D::DefaultRightMargin, &D::DefaultRightMargin);
    p.Add("DefaultTopMargin", &D::DefaultTopMargin, &D::DefaultTopMargin);
    p.Add("DefaultBottomMargin", &D::DefaultBottomMargin, &D::DefaultBottomMargin);
    p.Add("DefaultPaperSize", &D::DefaultPaperSize, &D::DefaultPaperSize).Default(9);
    p.Add("DefaultOrientation", &D::DefaultOrientation, &D::DefaultOrientation).Default(poPortrait);
    p.Add("OpenDir", &D::OpenDir, &D::OpenDir);
    p.Add("SaveDir", &D::SaveDir, &D::SaveDir);
    p.Add("TemplateDir", &D::TemplateDir, &D::TemplateDir);
    p.Add("Standalone", &D::Standalone, &D::Standalone).Default(0);
    p.Add("Restrictions", &D::Restrictions, &D::Restrictions);
    p.Add("RTLLanguage", &D::RTLLanguage, &D::RTLLanguage).Default(0);
    p.Event("OnLoadReport", "TzmoLoadReportEvent", &D::OnLoadReport);
    p.Event("OnSaveReport", "TzmoSaveReportEvent", &D::OnSaveReport);
    p.Event("OnShow", "TNotifyEvent", &D::OnShow);
    p.Event("OnInsertObject", "TNotifyEvent", &D::OnInsertObject);
    p.Event("OnShowStartupScreen", "TNotifyEvent", &D::OnShowStartupScreen);
    p.Event("OnGetTemplateList", "TzmoGetTemplateListEvent", &D::OnGetTemplateList);
}

TzmoDesigner* zmoCurrentDesigner()
{
    return CurrentDesigner();
}

// Stores the bare pointer without taking ownership; null leaves no current designer.
void zmoSetCurrentDesigner(TzmoDesigner* Designer)
{
    CurrentDesigner() = Designer;
}
