// The services a report uses, as abstract classes: the engine that builds
// a report, the store of prepared pages with its outline, the preview
// control, the designer window, the report wizards and the two windows
// the report opens itself (preview and progress). The report reaches the
// implementations only through these bases, and makes them through the
// class-reference variables at the end, which the implementing modules set
// at the report library's initialisation.
#pragma once

#include "Controls.h"
#include "Forms.h"
#include "zmoClassRoot.h"

class TzmoCustomPreviewPages;
class TzmoCustomPreview;

// ---------------------------------------------------------------------------
// Engine

using TzmoRunDialogEvent = std::function<void(TzmoDialogPage* Page)>;

class TzmoCustomEngine : public TPersistent {
    T_CLASS(TzmoCustomEngine, TPersistent)
public:
    // Virtual constructor Create(Report), given the report.
    template <class T>
    static TObject* ConstructInstance(TObject* Arg)
    {
        if constexpr (!std::is_abstract_v<T> && std::is_constructible_v<T, TzmoReport*>)
            return new T(dynamic_cast<TzmoReport*>(Arg));
        else
            return nullptr;
    }
    explicit TzmoCustomEngine(TzmoReport* AReport);
    ~TzmoCustomEngine() override;
    static void PublishProperties(TPropPublisher& p);

    virtual void EndPage() = 0;
    virtual void NewColumn() = 0;
    virtual void NewPage() = 0;
    virtual void ShowBand(TzmoBand* Band) = 0;
    virtual void ShowBandByClass(TClass BandClass) = 0;
    virtual Extended HeaderHeight() = 0;
    virtual Extended FooterHeight() = 0;
    virtual Extended FreeSpace() = 0;
    // An aggregate (SUM, AVG, MIN, MAX, COUNT) of Expression over Band.
    virtual void GetAggregateValue(const String& Name, const String& Expression, TzmoBand* Band, Integer Flags,
                                   Variant& Value) = 0;
    // Builds the report into the prepared pages; False when it stopped early.
    virtual bool Run() = 0;

    // Sets the report's Terminated, which also stops the running script.
    void StopReport();
    // The report's EngineOptions.DoublePass.
    bool GetDoublePass() const;

    Integer CurColumn = 0;
    Integer CurVColumn = 0;
    // "Line" and "Line#".
    Integer CurLine = 0;
    Integer CurLineThrough = 0;
    Extended CurX = 0;
    Extended CurY = 0;
    bool FinalPass = false;
    // Objects told after each printed record; emptied by each script
    // preparation.
    TList* NotifyList() const { return FNotifyList.get(); }
    Extended PageHeight = 0;
    Extended PageWidth = 0;
    TzmoCustomPreviewPages* PreviewPages = nullptr;
    TzmoReport* Report;
    bool Running = false;
    TDateTime StartDate = 0;
    TDateTime StartTime = 0;
    Integer TotalPages = 0;
    TzmoRunDialogEvent OnRunDialog;

private:
    std::unique_ptr<TList> FNotifyList;
};

// ---------------------------------------------------------------------------
// Prepared pages and their outline

class TzmoCustomOutline : public TPersistent {
    T_CLASS(TzmoCustomOutline, TPersistent)
public:
    virtual Integer ItemCount() = 0;
    explicit TzmoCustomOutline(TzmoCustomPreviewPages* APreviewPages) : PreviewPages(APreviewPages) {}
    virtual void AddItem(const String& Text, Integer Top) = 0;
    virtual void LevelInto(Integer Index) = 0;
    virtual void LevelRoot() = 0;
    virtual void LevelUp() = 0;
    virtual void ReadItem(Integer Index, String& Text, Integer& Page, Integer& Top) = 0;
    virtual void ShiftFollowingItems(TzmoXMLItem* From, Integer NewTop) = 0;
    virtual TzmoXMLItem* LastItem() = 0;
    // The engine of its prepared pages.
    TzmoCustomEngine* Engine() const;

    // The item of the current level.
    TzmoXMLItem* CurrentItem = nullptr;
    TzmoCustomPreviewPages* PreviewPages;
};

enum TzmoAddPageMode { pamReuse, pamAppend };

class TzmoCustomPreviewPages : public TObject {
    T_CLASS(TzmoCustomPreviewPages, TObject)
public:
    // Virtual constructor Create(Report), given the report.
    template <class T>
    static TObject* ConstructInstance(TObject* Arg)
    {
        if constexpr (!std::is_abstract_v<T> && std::is_constructible_v<T, TzmoReport*>)
            return new T(dynamic_cast<TzmoReport*>(Arg));
        else
            return nullptr;
    }

    virtual Integer Count() = 0;
    // Owned by the store; nil when it is empty.
    virtual TzmoComponent* GetPage(Integer Index) = 0;
    virtual TPoint GetPageSize(Integer Index) = 0;
    explicit TzmoCustomPreviewPages(TzmoReport* AReport) : Report(AReport) {}
    ~TzmoCustomPreviewPages() override;
    virtual void Clear() = 0;
    virtual void Initialize() = 0;
    virtual void AddObject(TzmoReportComponent* Obj) = 0;
    virtual void AddPage(TzmoPage* Page) = 0;
    virtual void AddSourceObjects(TzmoPage* Page) = 0;
    virtual void AddToSourcePage(TzmoReportComponent* Obj) = 0;
    virtual void BeginPass() = 0;
    virtual void ClearFirstPassPages() = 0;
    virtual void CutObjects(Integer FromIndex) = 0;
    virtual void Finish() = 0;
    virtual void IncLogicalPageNumber() = 0;
    virtual void ResetLogicalPageNumber() = 0;
    virtual void PasteObjects(Extended X, Extended Y) = 0;
    virtual void ShiftAnchors(Integer From, Integer NewTop) = 0;
    virtual void AddPicture(TzmoPictureView* Picture) = 0;
    virtual bool BandExists(TzmoBand* Band) = 0;
    virtual Integer CurPageObjectCount() = 0;
    virtual Integer GetAnchorCur() = 0;
    virtual Extended GetLastY() = 0;
    virtual Integer GetLogicalPageNo() = 0;
    virtual Integer GetLogicalTotalPages() = 0;
    virtual void InsertEmptyPage(Integer Index) = 0;
    virtual void DeletePage(Integer Index) = 0;
    virtual void ReplacePage(Integer Index, TzmoPage* Page) = 0;
    virtual void DrawPage(Integer Index, TCanvas* Canvas, Extended ScaleX, Extended ScaleY, Extended OffsetX,
                          Extended OffsetY) = 0;
    virtual void ObjectOver(Integer Index, Integer X, Integer Y, TMouseButton Button, TShiftState Shift,
                            Extended Scale, Integer OffsetX, Integer OffsetY, bool Click, TCursor& Cursor) = 0;
    virtual void AppendReport(TzmoReport* AReport) = 0;
    virtual void LoadFromStream(TStream* Stream, bool AllowPartialLoading = false) = 0;
    virtual void SaveToStream(TStream* Stream) = 0;
    // False when the file does not exist, raised with RaiseIfMissing.
    virtual bool LoadFromFile(const String& FileName, bool RaiseIfMissing = true) = 0;
    virtual void SaveToFile(const String& FileName) = 0;
    virtual bool Print() = 0;
    virtual bool Export(TComponent* Filter) = 0;
    // Anchors of the prepared report: a named place, and the page number
    // (from 1) of one; 1 when there is none of that name.
    virtual void AddAnchor(const String& Text) = 0;
    virtual Integer GetAnchorPage(const String& Text) = 0;

    TzmoAddPageMode AddPageMode = pamAppend;
    // The page being built; "Page#" reads it + 1.
    Integer CurrentPage = -1;
    // The page the preview shows.
    Integer PreviewPageNo = 0;
    TzmoCustomEngine* Engine = nullptr;
    // The page at which the run's numbering starts.
    Integer PassFirstPage = 0;
    TzmoCustomOutline* Outline() const { return FOutline.get(); }
    TzmoReport* Report;
    // Grows with every change of the pages or their templates: what was
    // found on the pages holds while it stays the same.
    Integer ChangeCount() const { return FChangeCount; }

protected:
    // The implementation makes its outline in its constructor.
    void SetOutline(TzmoCustomOutline* Value) { FOutline.reset(Value); }
    void PagesChanged() { ++FChangeCount; }

private:
    std::unique_ptr<TzmoCustomOutline> FOutline;
    Integer FChangeCount = 0;
};

// ---------------------------------------------------------------------------
// Preview control

class TzmoCustomPreview : public TCustomControl {
    T_CLASS(TzmoCustomPreview, TCustomControl)
public:
    using TCustomControl::TCustomControl;

    // After Report and PreviewPages were given.
    virtual void Init() = 0;
    virtual void Lock() = 0;
    virtual void Unlock() = 0;
    virtual void RefreshReport() = 0;
    virtual void ProgressStart(TObject* Sender, TzmoProgressType ProgressType, Integer Progress) = 0;
    // Progress: the number of pages built minus one.
    virtual void ProgressPage(TObject* Sender, TzmoProgressType ProgressType, Integer Progress) = 0;
    virtual void ProgressStop(TObject* Sender, TzmoProgressType ProgressType, Integer Progress) = 0;
    // What the prepared pages ask of the preview that shows them:
    // show page Value (from 1);
    virtual void SetPageNo(Integer Value) = 0;
    // scroll to page PageN (from 1), Top pixels below its top;
    virtual void SetPosition(Integer PageN, Integer Top) = 0;
    virtual void HideMessage() = 0;
    // repaint the pages shown.
    virtual void RepaintPages() = 0;

    TzmoCustomPreviewPages* PreviewPages = nullptr;
    TzmoReport* Report = nullptr;
};

// ---------------------------------------------------------------------------
// Designer and wizards

// What a designer is made with, carried through the class reference.
class TzmoDesignerArguments : public TObject {
    T_CLASS(TzmoDesignerArguments, TObject)
public:
    TzmoDesignerArguments(TComponent* AOwner, TzmoReport* AReport, bool APreviewDesigner)
        : Owner(AOwner), Report(AReport), PreviewDesigner(APreviewDesigner)
    {
    }
    TComponent* Owner;
    TzmoReport* Report;
    bool PreviewDesigner;
};

class TzmoCustomDesigner : public TForm {
    T_CLASS(TzmoCustomDesigner, TForm)
public:
    // Virtual constructor Create(AOwner, AReport, APreviewDesigner), given
    // a TzmoDesignerArguments.
    template <class T>
    static TObject* ConstructInstance(TObject* Arg)
    {
        auto* args = dynamic_cast<TzmoDesignerArguments*>(Arg);
        if constexpr (!std::is_abstract_v<T> && std::is_constructible_v<T, TComponent*, TzmoReport*, bool>)
            return args ? new T(args->Owner, args->Report, args->PreviewDesigner) : nullptr;
        else
            return nullptr;
    }
    TzmoCustomDesigner(TComponent* AOwner, TzmoReport* AReport, bool APreviewDesigner);
    ~TzmoCustomDesigner() override;

    // True also sets the report's Modified.
    virtual void SetModified(bool Value);
    virtual void SetPage(TzmoPage* Value) { Page = Value; }
    virtual String GetCode() = 0;
    // The expression edited from Expr; empty when cancelled.
    virtual String InsertExpression(const String& Expr) = 0;
    virtual void Lock() = 0;
    // Rebuilds the page tabs; Index: the page to show (-2: the first
    // report page).
    virtual void ReloadPages(Integer Index) = 0;
    virtual void ReloadReport() = 0;
    virtual void UpdateDataTree() = 0;
    virtual void UpdatePage() = 0;

    bool GetModified() const { return FModified; }
    TList* Objects() const { return FObjects.get(); }
    TList* SelectedObjects() const { return FSelectedObjects.get(); }

    TzmoReport* Report;
    // Editing a prepared page from the preview.
    bool IsPreviewDesigner;
    // Kept for the designer; the base does nothing with them.
    String MemoFontName;
    Integer MemoFontSize = 0;
    Byte UseObjectFont = 0;
    // The page shown; nil: the script page.
    TzmoPage* Page = nullptr;

private:
    bool FModified = false;
    std::unique_ptr<TList> FObjects;
    std::unique_ptr<TList> FSelectedObjects;
};

class TzmoCustomWizard : public TComponent {
    T_CLASS(TzmoCustomWizard, TComponent)
public:
    // Owned by a TzmoCustomDesigner, whose report it works on.
    explicit TzmoCustomWizard(TComponent* AOwner);
    // The wizard's caption; empty here.
    virtual String GetDescription() const { return String(); }
    // True when the report changed.
    virtual bool Execute() = 0;

    TzmoCustomDesigner* Designer;
    TzmoReport* Report;
};

// ---------------------------------------------------------------------------
// The report's own windows

// The window ShowReport opens when no preview control is attached; made
// with the application as owner.
class TzmoCustomPreviewForm : public TForm {
    T_CLASS(TzmoCustomPreviewForm, TForm)
public:
    using TForm::TForm;
    // The embedded preview control.
    virtual TzmoCustomPreview* Preview() = 0;
    // Applies the report's preview options.
    virtual void Init() = 0;
    // Shows Text in the status area.
    virtual void SetMessage(const String& Text) = 0;

    // Frees itself when closed (a modeless window).
    bool FreeOnClose = false;
};

// The progress window of a preparation, printing or export; made without
// an owner.
class TzmoCustomProgress : public TForm {
    T_CLASS(TzmoCustomProgress, TForm)
public:
    using TForm::TForm;
    // Shows the window, not modally.
    virtual void Execute(Integer MaxValue, const String& Message, bool ShowCancel, bool ShowProgressBar) = 0;
    virtual void SetMessage(const String& Value) = 0;
    // Set when its user pressed Cancel.
    virtual bool GetTerminated() const = 0;
};

// Class references set by the implementing modules; nil: none.
// TzmoCustomEngine descendant, made with the report.
extern TClass zmoEngineClass;
// TzmoCustomPreviewPages descendant, made with the report.
extern TClass zmoPreviewPagesClass;
// TzmoCustomPreviewForm descendant, made with the application as owner.
extern TClass zmoPreviewFormClass;
// TzmoCustomProgress descendant, made without an owner.
extern TClass zmoProgressClass;
// TzmoCustomDesigner descendant, made with a TzmoDesignerArguments.
extern TClass zmoDesignerClass;
