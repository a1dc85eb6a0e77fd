// The preview control: the prepared pages of a report drawn one under
// another on a grey surface, with an outline tree, a thumbnail strip and a
// message panel for long operations. The preview window wraps it with a
// toolbar (zmoPreviewForm).
#pragma once

#include "ComCtrls.h"
#include "Menus.h"
#include "Splitter.h"
#include "StdCtrls.h"
#include "TreeView.h"
#include "zmoClassBases.h"
#include "zmoCtrls.h"

#include <functional>

class TzmoPreview;

// The rectangle of one prepared page in workspace coordinates at the
// workspace's zoom.
class TzmoPageItem : public TCollectionItem {
    T_CLASS(TzmoPageItem, TCollectionItem)
public:
    explicit TzmoPageItem(TCollection* Collection) : TCollectionItem(Collection) {}

    Word Height = 0;
    Word Width = 0;
    Integer Left = 0;
    Integer Top = 0;
};

// The page rectangles of a workspace, laid out in rows.
class TzmoPageList : public TCollection {
    T_CLASS(TzmoPageList, TCollection)
public:
    TzmoPageList() : TCollection(TzmoPageItem::StaticClass()) {}

    TzmoPageItem* Items(Integer Index) const { return static_cast<TzmoPageItem*>(GetItem(Index)); }
    // Appends a page of round(Width × Zoom) × round(Height × Zoom).
    void AddPage(Integer Width, Integer Height, Extended Zoom);
    // Places the pages in rows no wider than Width (each row holds at
    // least one page), every row centred.
    void CalcBounds(Integer Width);
    // The page at workspace point (X, Y); with X = 0 the page that counts
    // as current at height Y. -1 when none.
    Integer FindPage(Integer Y, Integer X) const;
    // The page's rectangle; outside the list an A4 sheet at Zoom.
    TRect GetPageBounds(Integer Index, Integer ClientWidth, Extended Zoom) const;
    // The width of the widest row and the bottom of the last page.
    TPoint GetMaxBounds() const;

    // The widest row including its trailing gap.
    Integer MaxWidth = 0;
};

// The scrolling surface that draws the pages of a store.
class TzmoPreviewWorkspace : public TzmoScrollWin {
    T_CLASS(TzmoPreviewWorkspace, TzmoScrollWin)
public:
    explicit TzmoPreviewWorkspace(TComponent* AOwner);
    ~TzmoPreviewWorkspace() override;

    // Paints the background, the active frame and, unless FramesOnly, the
    // visible pages.
    void DrawPages(bool FramesOnly);
    // Continues the text search from FoundPageIndex; True on a hit.
    bool FindNext();
    void SetToPageNo(Integer Value);
    // Scrolls to page N (from 1), Top pixels below its top margin.
    void SetPosition(Integer PageN, Integer Top);
    void UpdateScrollBars();
    void AddPage(Integer Width, Integer Height) { PageList->AddPage(Width, Height, Zoom); }
    void CalcPageBounds(Integer ClientWidth) { PageList->CalcBounds(ClientWidth); }
    void ClearPageList() { PageList->Clear(); }
    // The page's rectangle in client coordinates.
    TRect PageRect(Integer Index) const;

    TColor ActiveFrameColor = TColor(0x804020);
    TColor BackColor = TColor(0x808080);
    TColor FrameColor = clBlack;
    TCursor RestingCursor = crHand;
    bool UpdatesBlocked = false;
    bool Down = false;
    // The page whose text runs the search holds; -1 when stale.
    Integer SearchMetafilePage = -1;
    bool ThumbnailMode = false;
    Integer FoundPageIndex = 0;
    TPoint PrevMousePoint;
    bool Locked = false;
    TPoint Offset;
    std::unique_ptr<TzmoPageList> PageList;
    Integer PageNo = 1;
    // The preview that owns the workspace.
    TzmoPreview* Preview = nullptr;
    // The store the preview shows, nil without one. Read through the
    // preview each time: the preview loses it with its report.
    TzmoCustomPreviewPages* PreviewPages() const;
    Extended Zoom = 1;

protected:
    void Paint() override;
    void HorzScrolled() override;
    void VertScrolled() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void Resize() override;

private:
    bool Empty() const { return !PreviewPages() || PageList->GetCount() == 0; }
    bool PageVisible(const TRect& R) const;
    void DrawFoundText(TCanvas* Canvas, Integer Index, const TRect& Page);
    // Calls the store's ObjectOver for the page under (X, Y).
    void ObjectOver(Integer X, Integer Y, TMouseButton Button, TShiftState Shift, bool Click);
    void ShowFound(Integer Index);
    // Draws the page at scale 1 and keeps its text runs.
    void RecordTextRuns(Integer Page);
    // PageNo := Value on the preview without scrolling this workspace.
    void MakePageCurrent(Integer Value);
    struct TTextRun {
        String Text;
        TRect Bounds;
    };
    // The text runs of a page drawn at scale 1, in drawing order, and the
    // store's change count then.
    std::vector<TTextRun> FSearchRuns;
    Integer FSearchRunsChanges = -1;
    bool FScrollingToPage = false;
};

// What to find, shared by every preview of the process.
struct TzmoSearchState {
    String Text;
    bool CaseSensitive = false;
};
TzmoSearchState& zmoSearchState();

// The hit of a preview's text search: it holds only on the pages it was
// found on, so it goes once they change.
struct TzmoFoundText {
    // The page (-1: none), the text run found on it and its rectangle at
    // zoom 1.
    Integer Page = -1;
    Integer Record = -1;
    TRect Rect;
    // The store's change count when found.
    Integer Changes = 0;
    // The hit lies on page Index of Pages as they are.
    bool On(Integer Index, const TzmoCustomPreviewPages* Pages) const
    {
        return Page >= 0 && Page == Index && Pages && Changes == Pages->ChangeCount();
    }
};

class TzmoPreview : public TzmoCustomPreview {
    T_CLASS(TzmoPreview, TzmoCustomPreview)
public:
    explicit TzmoPreview(TComponent* AOwner);
    ~TzmoPreview() override;
    static void PublishProperties(TPropPublisher& p);

    void Init() override;
    void Lock() override;
    void Unlock() override;
    void RefreshReport() override;
    void ProgressStart(TObject* Sender, TzmoProgressType ProgressType, Integer Progress) override;
    void ProgressPage(TObject* Sender, TzmoProgressType ProgressType, Integer Progress) override;
    void ProgressStop(TObject* Sender, TzmoProgressType ProgressType, Integer Progress) override;

    Integer GetPageNo() const { return FPageNo; }
    void SetPageNo(Integer Value) override;
    Integer PageCount() const;
    void First() { SetPageNo(1); }
    void Next() { SetPageNo(FPageNo + 1); }
    void Prior() { SetPageNo(FPageNo - 1); }
    void Last() { SetPageNo(PageCount()); }
    void SetPosition(Integer PageN, Integer Top) override;
    Extended GetZoom() const { return FZoom; }
    void SetZoom(Extended Value);
    TzmoZoomMode GetZoomMode() const { return FZoomMode; }
    void SetZoomMode(TzmoZoomMode Value);

    void Print();
    void Save();
    void SaveToFile(const String& FileName);
    void Load();
    void LoadFromFile(const String& FileName);
    void Export(TComponent* Filter);
    void PageSetupDlg();
    void Find();
    void FindNext();
    void Edit();
    void EditTemplate();
    void Clear();
    void AddPage();
    void DeletePage();
    void Cancel();
    void MouseWheelScroll(Integer Delta, bool Horizontal, bool Zoom);
    void ShowMessage(const String& Text);
    void HideMessage() override;
    // Repaints the pages shown (the store asks after a click changed a page).
    void RepaintPages() override { RepaintWorkspaces(); }
    void UpdatePages();
    void UpdateOutline();

    bool GetOutlineVisible() const { return FOutline->GetVisible(); }
    void SetOutlineVisible(bool Value);
    Integer GetOutlineWidth() const { return FOutline->GetWidth(); }
    void SetOutlineWidth(Integer Value);
    bool GetThumbnailVisible() const { return FThumbnails->GetVisible(); }
    void SetThumbnailVisible(bool Value);
    TColor GetActiveFrameColor() const { return FWorkspace->ActiveFrameColor; }
    void SetActiveFrameColor(TColor Value) { FWorkspace->ActiveFrameColor = Value; }
    TColor GetBackColor() const { return FWorkspace->BackColor; }
    void SetBackColor(TColor Value) { FWorkspace->BackColor = Value; }
    TColor GetFrameColor() const { return FWorkspace->FrameColor; }
    void SetFrameColor(TColor Value) { FWorkspace->FrameColor = Value; }
    TBorderStyle GetBorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle Value);
    TColor GetOutlineColor() const { return FOutline->GetColor(); }
    void SetOutlineColor(TColor Value) { FOutline->SetColor(Value); }

    TzmoPreviewWorkspace* Workspace() const { return FWorkspace; }
    TzmoPreviewWorkspace* Thumbnails() const { return FThumbnails; }
    TTreeView* OutlineTree() const { return FOutline; }
    TSplitter* Splitter() const { return FSplitter; }
    TPanel* MessagePanel() const { return FMessagePanel; }
    TButton* MessageCancel() const { return FMessageCancel; }
    TPopupMenu* OutlinePopup() const { return FOutlinePopup; }

    bool FindActive = false;
    TzmoFoundText FoundText;
    bool Locked = false;
    bool Refreshing = false;
    // The engine builds the pages shown (not during a refresh).
    bool Running = false;
    // The pages are being built or refreshed, or the report is otherwise
    // being prepared: the commands do nothing and the preview's window
    // does not close.
    bool Busy() const;
    // Pages between refreshes while the engine runs.
    Integer UpdateInterval = 5;
    std::function<void(TObject* Sender, Integer PageNo)> OnPageChanged;

protected:
    void CreateParams(TCreateParams& Params) override;
    void Resize() override;
    void KeyDown(Word& Key, TShiftState Shift) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void Paint() override {}

    BEGIN_MESSAGE_MAP
        MESSAGE_HANDLER(WM_GETDLGCODE, TWMGetDlgCode, WMGetDlgCode)
        MESSAGE_HANDLER(WM_ERASEBKGND, TWMEraseBkgnd, WMEraseBkgnd)
    END_MESSAGE_MAP

private:
    // The trust a temporary report of the store's pages gets.
    bool TemplatesTrusted() const;
    friend class TzmoPreviewWorkspace;
    // The preview window hands on the keys pressed in its other controls.
    friend class TzmoPreviewForm;
    void WMGetDlgCode(TWMGetDlgCode& Message) { Message.Result = DLGC_WANTARROWS; }
    void WMEraseBkgnd(TWMEraseBkgnd& Message) { Message.Result = 1; }
    class TzmoPreviewForm* Form() const;
    bool HasButton(TzmoPreviewButton Button) const;
    // No hit and no search to continue: the pages are others now.
    void ResetSearch();
    void PageChanged();
    void LayoutWidth(TzmoPreviewWorkspace* Space) const;
    // Both workspaces without pages and scroll ranges.
    void ClearPageLists();
    void RepaintWorkspaces();
    void UpdateFormControls();
    // Clear without asking whether the preview is Busy: a build starts so.
    void ClearPages();
    // Runs Body between Lock and Unlock; Unlock also on an exception.
    void LockedRun(const std::function<void()>& Body);
    void AddOutlineLevel(TTreeNode* Parent);
    void OutlineClick();
    void SplitterMoved();

    TzmoPreviewWorkspace* FWorkspace;
    TzmoPreviewWorkspace* FThumbnails;
    TTreeView* FOutline;
    TSplitter* FSplitter;
    TPopupMenu* FOutlinePopup;
    TPanel* FMessagePanel;
    TLabel* FMessageLabel;
    TButton* FMessageCancel;
    TBorderStyle FBorderStyle = bsSingle;
    Integer FPageNo = 1;
    Extended FZoom = 1;
    TzmoZoomMode FZoomMode = zmDefault;
    DWORD FFirstPageTick = 0;
};

// Opens the designer on a report of template pages whose set of pages
// cannot change; true when the user saved them. The designer's start-up
// sets it; without it the template pages cannot be edited.
extern std::function<bool(TzmoReport* Report)> zmoDesignTemplatePages;
