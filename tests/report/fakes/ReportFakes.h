// Recording stand-ins for the report's services: an engine, a prepared-page
// store with its outline, a preview control, the preview and progress
// windows and a designer. Each appends what it was asked to FakeLog() as
// "Class.Operation" (with its arguments where they matter); FakeConfig()
// steers their answers. TFakeServices installs them in the class
// references for its lifetime.
#pragma once

#include "zmoClassBases.h"

#include <functional>

struct TFakeConfig {
    // What the engine's Run returns, and what it does first.
    bool RunResult = true;
    std::function<void(TzmoReport*)> OnRun;
    // What GetAggregateValue answers.
    Variant AggregateValue = 0;
    // The progress window reports Cancel after this many messages (-1: never).
    Integer CancelAfterMessages = -1;
    // What a modal designer does before it closes.
    std::function<void(TzmoCustomDesigner*)> OnDesignerShown;
    Integer LogicalPageNo = 1;
    Integer LogicalTotalPages = 1;
};

QStringList& FakeLog();
TFakeConfig& FakeConfig();

class TFakeOutline : public TzmoCustomOutline {
    T_CLASS(TFakeOutline, TzmoCustomOutline)
public:
    using TzmoCustomOutline::TzmoCustomOutline;
    Integer ItemCount() override { return Integer(Items.size()); }
    void AddItem(const String& Text, Integer Top) override;
    void LevelInto(Integer) override {}
    void LevelRoot() override { FakeLog() << QStringLiteral("Outline.LevelRoot"); }
    void LevelUp() override { FakeLog() << QStringLiteral("Outline.LevelUp"); }
    void ReadItem(Integer Index, String& Text, Integer& Page, Integer& Top) override;
    void ShiftFollowingItems(TzmoXMLItem*, Integer) override {}
    TzmoXMLItem* LastItem() override { return nullptr; }
    QStringList Items;
};

class TFakeEngine : public TzmoCustomEngine {
    T_CLASS(TFakeEngine, TzmoCustomEngine)
public:
    using TzmoCustomEngine::TzmoCustomEngine;
    void EndPage() override { FakeLog() << QStringLiteral("Engine.EndPage"); }
    void NewColumn() override { FakeLog() << QStringLiteral("Engine.NewColumn"); }
    void NewPage() override { FakeLog() << QStringLiteral("Engine.NewPage"); }
    void ShowBand(TzmoBand* Band) override;
    void ShowBandByClass(TClass BandClass) override;
    Extended HeaderHeight() override { return 0; }
    Extended FooterHeight() override { return 0; }
    Extended FreeSpace() override { return 100; }
    // Logs "Engine.GetAggregateValue(Name,Expression,Band name,Flags)".
    void GetAggregateValue(const String& Name, const String& Expression, TzmoBand* Band, Integer Flags,
                           Variant& Value) override;
    // Running while OnRun runs.
    bool Run() override;
};

class TFakePreviewPages : public TzmoCustomPreviewPages {
    T_CLASS(TFakePreviewPages, TzmoCustomPreviewPages)
public:
    explicit TFakePreviewPages(TzmoReport* AReport);
    Integer Count() override { return PageCount; }
    TzmoComponent* GetPage(Integer) override { return nullptr; }
    TPoint GetPageSize(Integer) override { return {}; }
    void Clear() override;
    void Initialize() override {}
    void AddObject(TzmoReportComponent*) override {}
    void AddPage(TzmoPage*) override { ++PageCount; }
    void AddSourceObjects(TzmoPage*) override {}
    void AddToSourcePage(TzmoReportComponent*) override {}
    void BeginPass() override {}
    void ClearFirstPassPages() override {}
    void CutObjects(Integer) override {}
    void Finish() override {}
    void IncLogicalPageNumber() override {}
    void ResetLogicalPageNumber() override {}
    void PasteObjects(Extended, Extended) override {}
    void ShiftAnchors(Integer, Integer) override {}
    // Logs "Pages.AddPicture(view name)" and gives the picture index 7.
    void AddPicture(TzmoPictureView* Picture) override;
    bool BandExists(TzmoBand*) override { return false; }
    Integer CurPageObjectCount() override { return 0; }
    Integer GetAnchorCur() override { return Integer(Anchors.size()) - 1; }
    Extended GetLastY() override { return 0; }
    Integer GetLogicalPageNo() override { return FakeConfig().LogicalPageNo; }
    Integer GetLogicalTotalPages() override { return FakeConfig().LogicalTotalPages; }
    void InsertEmptyPage(Integer) override {}
    void DeletePage(Integer) override {}
    void ReplacePage(Integer, TzmoPage*) override {}
    void DrawPage(Integer, TCanvas*, Extended, Extended, Extended, Extended) override {}
    void ObjectOver(Integer, Integer, Integer, TMouseButton, TShiftState, Extended, Integer, Integer, bool,
                    TCursor&) override
    {
    }
    void AppendReport(TzmoReport*) override {}
    void LoadFromStream(TStream*, bool) override {}
    void SaveToStream(TStream*) override {}
    bool LoadFromFile(const String&, bool) override { return false; }
    void SaveToFile(const String&) override {}
    bool Print() override;
    bool Export(TComponent*) override { return false; }
    void AddAnchor(const String& Text) override { Anchors << Text; }
    Integer GetAnchorPage(const String& Text) override;

    Integer PageCount = 0;
    QStringList Anchors;
};

class TFakePreview : public TzmoCustomPreview {
    T_CLASS(TFakePreview, TzmoCustomPreview)
public:
    using TzmoCustomPreview::TzmoCustomPreview;
    void Init() override { FakeLog() << QStringLiteral("Preview.Init"); }
    void Lock() override {}
    void Unlock() override {}
    void RefreshReport() override { FakeLog() << QStringLiteral("Preview.RefreshReport"); }
    // Log "Preview.ProgressStart(type)", "Preview.ProgressPage(type,page)"
    // and "Preview.ProgressStop(type)".
    void ProgressStart(TObject* Sender, TzmoProgressType ProgressType, Integer Progress) override;
    void ProgressPage(TObject* Sender, TzmoProgressType ProgressType, Integer Progress) override;
    void ProgressStop(TObject* Sender, TzmoProgressType ProgressType, Integer Progress) override;
    // Log "Preview.PageNo(n)", "Preview.Position(page,top)",
    // "Preview.HideMessage" and "Preview.Repaint".
    void SetPageNo(Integer Value) override;
    void SetPosition(Integer PageN, Integer Top) override;
    void HideMessage() override { FakeLog() << QStringLiteral("Preview.HideMessage"); }
    void RepaintPages() override { FakeLog() << QStringLiteral("Preview.Repaint"); }
};

class TFakePreviewForm : public TzmoCustomPreviewForm {
    T_CLASS(TFakePreviewForm, TzmoCustomPreviewForm)
public:
    explicit TFakePreviewForm(TComponent* AOwner);
    ~TFakePreviewForm() override;
    TzmoCustomPreview* Preview() override { return FPreview; }
    void Init() override { FakeLog() << QStringLiteral("PreviewForm.Init"); }
    void SetMessage(const String& Text) override
    {
        FakeLog() << QStringLiteral("PreviewForm.Message(%1)").arg(Text);
        if (OnMessage)
            OnMessage(Text);
    }
    Integer ShowModal() override;
    // Runs at each message shown, as a real window paints then.
    static inline std::function<void(const String&)> OnMessage;
    void DoClose(TCloseAction& Action) override;
    // The open windows, newest last.
    static std::vector<TFakePreviewForm*>& Open();

private:
    TFakePreview* FPreview;
};

class TFakeProgress : public TzmoCustomProgress {
    T_CLASS(TFakeProgress, TzmoCustomProgress)
public:
    explicit TFakeProgress(TComponent* AOwner);
    ~TFakeProgress() override;
    void Execute(Integer MaxValue, const String& Message, bool ShowCancel, bool ShowProgressBar) override;
    void SetMessage(const String& Value) override;
    bool GetTerminated() const override { return FTerminated; }

private:
    Integer FMessages = 0;
    bool FTerminated = false;
};

class TFakeDesigner : public TzmoCustomDesigner {
    T_CLASS(TFakeDesigner, TzmoCustomDesigner)
public:
    TFakeDesigner(TComponent* AOwner, TzmoReport* AReport, bool APreviewDesigner);
    ~TFakeDesigner() override;
    String GetCode() override { return String(); }
    String InsertExpression(const String&) override { return String(); }
    void Lock() override {}
    void ReloadPages(Integer) override {}
    void ReloadReport() override {}
    void UpdateDataTree() override { FakeLog() << QStringLiteral("Designer.UpdateDataTree"); }
    void UpdatePage() override {}
    Integer ShowModal() override;
    // Logs "Designer.Message(WM_USER+n)" for the messages it receives.
    void WndProc(TMessage& Message) override;
};

// Installs every fake in the class references and clears the log and the
// configuration; puts nil back when it ends, and the report's own store.
class TFakeServices {
public:
    // Without Engine or PreviewPages the report has none.
    explicit TFakeServices(bool Engine = true, bool PreviewPages = true, bool Windows = true);
    ~TFakeServices();

private:
    TClass FPreviewPagesClass;
};
