/*
 * Stands in for the engine, preview, progress and designer of a report and records the calls made
 * to them. Calls append a line of text to one shared log, which a test compares, while one shared
 * configuration supplies results and hooks. A TFakeServices object puts the fake classes into the
 * global class variables, so it must exist before the report creates any of them. Its constructor
 * empties the log and the configuration; its destructor resets the configuration but leaves the
 * log readable.
 */
#include "ReportFakes.h"

#include "Messages.h"

QStringList& FakeLog()
{
    // Built on first use and shared by reference, so all the fakes write into one list and their
    // calls appear in the order they happened.
    static QStringList log;
    return log;
}

TFakeConfig& FakeConfig()
{
    static TFakeConfig config;
    return config;
}

namespace {

String ComponentName(TComponent* Component)
{
    // Gives a null component a name of its own, so that a call without a band can be logged too.
    return Component ? Component->GetName() : QStringLiteral("nil");
}

} // namespace

void TFakeOutline::AddItem(const String& Text, Integer Top)
{
    Items << Text;
    FakeLog() << QStringLiteral("Outline.AddItem(%1,%2)").arg(Text).arg(Top);
}

void TFakeOutline::ReadItem(Integer Index, String& Text, Integer& Page, Integer& Top)
{
    // An index out of range yields an empty text. Page and Top come back as 0 whatever AddItem was
    // given, since the outline keeps just the texts.
    Text = Items.value(Index);
    Page = 0;
    Top = 0;
}

void TFakeEngine::ShowBand(TzmoBand* Band)
{
    FakeLog() << QStringLiteral("Engine.ShowBand(%1)").arg(ComponentName(Band));
}

void TFakeEngine::ShowBandByClass(TClass BandClass)
{
    FakeLog() << QStringLiteral("Engine.ShowBandByClass(%1)").arg(ClassNameOf(BandClass));
}

void TFakeEngine::GetAggregateValue(const String& Name, const String& Expression, TzmoBand* Band, Integer Flags,
                                    Variant& Value)
{
    FakeLog() << QStringLiteral("Engine.GetAggregateValue(%1,%2,%3,%4)")
                     .arg(Name, Expression, ComponentName(Band))
                     .arg(Flags);
    // The configured value is returned for any name, expression or band; the arguments are checked
    // through the log.
    Value = FakeConfig().AggregateValue;
}

bool TFakeEngine::Run()
{
    FakeLog() << QStringLiteral("Engine.Run");
    Running = true;
    // Clears Running however the function is left, also when the OnRun hook throws.
    struct TStop {
        TFakeEngine* Engine;
        ~TStop() { Engine->Running = false; }
    } stop{this};
    if (FakeConfig().OnRun)
        FakeConfig().OnRun(Report);
    // Read after the hook, so OnRun can still change the result of this very run.
    return FakeConfig().RunResult;
}

TFakePreviewPages::TFakePreviewPages(TzmoReport* AReport) : TzmoCustomPreviewPages(AReport)
{
    SetOutline(new TFakeOutline(this));
}

void TFakePreviewPages::Clear()
{
    FakeLog() << QStringLiteral("Pages.Clear");
    PageCount = 0;
    CurrentPage = -1;
}

void TFakePreviewPages::AddPicture(TzmoPictureView* Picture)
{
    FakeLog() << QStringLiteral("Pages.AddPicture(%1)").arg(ComponentName(Picture));
    Picture->ImageIndex = 7;
}

bool TFakePreviewPages::Print()
{
    FakeLog() << QStringLiteral("Pages.Print");
    return true;
}

Integer TFakePreviewPages::GetAnchorPage(const String& Text)
{
    // Positions are 1-based: the second anchor gives 2. An unknown text gives 1, the same as the
    // first anchor.
    const Integer index = Integer(Anchors.indexOf(Text));
    return index < 0 ? 1 : index + 1;
}

void TFakePreview::ProgressStart(TObject*, TzmoProgressType ProgressType, Integer)
{
    FakeLog() << QStringLiteral("Preview.ProgressStart(%1)").arg(Integer(ProgressType));
}

void TFakePreview::ProgressPage(TObject*, TzmoProgressType ProgressType, Integer Progress)
{
    FakeLog() << QStringLiteral("Preview.ProgressPage(%1,%2)").arg(Integer(ProgressType)).arg(Progress);
}

void TFakePreview::ProgressStop(TObject*, TzmoProgressType ProgressType, Integer)
{
    FakeLog() << QStringLiteral("Preview.ProgressStop(%1)").arg(Integer(ProgressType));
}

void TFakePreview::SetPageNo(Integer Value) { FakeLog() << QStringLiteral("Preview.PageNo(%1)").arg(Value); }

void TFakePreview::SetPosition(Integer PageN, Integer Top)
{
    FakeLog() << QStringLiteral("Preview.Position(%1,%2)").arg(PageN).arg(Top);
}

TFakePreviewForm::TFakePreviewForm(TComponent* AOwner)
    : TzmoCustomPreviewForm(AOwner), FPreview(new TFakePreview(this))
{
    FakeLog() << QStringLiteral("PreviewForm.Create");
    // Open holds plain pointers to the living forms in order of creation. It owns none of them,
    // and the destructor takes the form out again.
    Open().push_back(this);
}

TFakePreviewForm::~TFakePreviewForm()
{
    FakeLog() << QStringLiteral("PreviewForm.Destroy");
    std::erase(Open(), this);
}

Integer TFakePreviewForm::ShowModal()
{
    FakeLog() << QStringLiteral("PreviewForm.ShowModal");
    // Returns at once without waiting for a user, so a modal preview does not hold up a test.
    return mrOk;
}

void TFakePreviewForm::DoClose(TCloseAction& Action)
{
    FakeLog() << QStringLiteral("PreviewForm.Close");
    TzmoCustomPreviewForm::DoClose(Action);
}

std::vector<TFakePreviewForm*>& TFakePreviewForm::Open()
{
    static std::vector<TFakePreviewForm*> open;
    return open;
}

TFakeProgress::TFakeProgress(TComponent* AOwner) : TzmoCustomProgress(AOwner)
{
    FakeLog() << QStringLiteral("Progress.Create");
}

TFakeProgress::~TFakeProgress()
{
    FakeLog() << QStringLiteral("Progress.Destroy");
}

void TFakeProgress::Execute(Integer MaxValue, const String& Message, bool ShowCancel, bool ShowProgressBar)
{
    FakeLog() << QStringLiteral("Progress.Execute(%1,%2,%3,%4)")
                     .arg(MaxValue)
                     .arg(Message)
                     .arg(Integer(ShowCancel))
                     .arg(Integer(ShowProgressBar));
}

void TFakeProgress::SetMessage(const String& Value)
{
    FakeLog() << QStringLiteral("Progress.Message(%1)").arg(Value);
    ++FMessages;
    // With CancelAfterMessages at 2 the second message ends the run. At 0 the first one does, and
    // a negative value never cancels. The count runs for the life of the object and is not reset
    // by Execute.
    if (FakeConfig().CancelAfterMessages >= 0 && FMessages >= FakeConfig().CancelAfterMessages)
        FTerminated = true;
}

TFakeDesigner::TFakeDesigner(TComponent* AOwner, TzmoReport* AReport, bool APreviewDesigner)
    : TzmoCustomDesigner(AOwner, AReport, APreviewDesigner)
{
    FakeLog() << QStringLiteral("Designer.Create(%1)").arg(Integer(APreviewDesigner));
}

TFakeDesigner::~TFakeDesigner()
{
    FakeLog() << QStringLiteral("Designer.Destroy");
}

Integer TFakeDesigner::ShowModal()
{
    FakeLog() << QStringLiteral("Designer.ShowModal");
    // The messages posted to the window before it was shown arrive.
    Application->ProcessMessages();
    if (FakeConfig().OnDesignerShown)
        FakeConfig().OnDesignerShown(this);
    return mrOk;
}

void TFakeDesigner::WndProc(TMessage& Message)
{
    // Logs the 100 numbers from WM_USER to WM_USER + 99 as offsets. Every message still goes on to
    // the base class.
    if (Message.Msg >= WM_USER && Message.Msg < WM_USER + 100)
        FakeLog() << QStringLiteral("Designer.Message(WM_USER+%1)").arg(Message.Msg - WM_USER);
    TzmoCustomDesigner::WndProc(Message);
}

TFakeServices::TFakeServices(bool Engine, bool PreviewPages, bool Windows)
    : FPreviewPagesClass(zmoPreviewPagesClass)
{
    FakeLog().clear();
    FakeConfig() = TFakeConfig();
    // A flag that is false sets the variable to null instead of leaving it as it was, so a test
    // can also run with that service absent.
    zmoEngineClass = Engine ? TFakeEngine::StaticClass() : nullptr;
    zmoPreviewPagesClass = PreviewPages ? TFakePreviewPages::StaticClass() : nullptr;
    zmoPreviewFormClass = Windows ? TFakePreviewForm::StaticClass() : nullptr;
    zmoProgressClass = Windows ? TFakeProgress::StaticClass() : nullptr;
    zmoDesignerClass = Windows ? TFakeDesigner::StaticClass() : nullptr;
}

TFakeServices::~TFakeServices()
{
    zmoEngineClass = nullptr;
    zmoPreviewPagesClass = FPreviewPagesClass;
    zmoPreviewFormClass = nullptr;
    zmoProgressClass = nullptr;
    zmoDesignerClass = nullptr;
    FakeConfig() = TFakeConfig();
}
