// The preview control: layout and zoom, the current page, keys, the long
// operations on the store, the progress of a build and the outline.
#include "zmoPreview.h"

#include "Cleanup.h"
#include "Dialogs.h"
#include "Forms.h"
#include "zmoDMPClass.h"
#include "zmoPageCopy.h"
#include "zmoPageSettings.h"
#include "zmoPreviewPages.h"
#include "zmoPreviewForm.h"
#include "zmoRes.h"

#include <algorithm>
#include <cstring>

namespace {

// Room left beside the pages: the page gap on both sides and the frame.
constexpr Integer LayoutMargin = 26;
// Pages laid out one by one while the engine runs.
constexpr Integer PagesLaidOutWhileRunning = 50;

String Text(const char* Key)
{
    return zmoResources()->Get(QString::fromLatin1(Key));
}

String ZmqFilter()
{
    return Text("clZMQfiles") + QStringLiteral(" (*.zmq)|*.zmq");
}

} // namespace

// One state for the whole program, created at the first call and shared by every preview that asks
// for it.
TzmoSearchState& zmoSearchState()
{
    static TzmoSearchState state;
    return state;
}

// Builds the child controls, which the preview owns and which therefore need no deletion in the
// destructor. Outline and thumbnails both dock on the left and start hidden; the workspace fills
// what remains.
TzmoPreview::TzmoPreview(TComponent* AOwner) : TzmoCustomPreview(AOwner)
{
    SetBounds(0, 0, 100, 100);
    SetTabStop(true);

    FOutlinePopup = new TPopupMenu(this);
    FOutlinePopup->SetImages(zmoResources()->PreviewButtonImages());
    // The action is captured by value, because the menu item outlives the call that passed it.
    auto addOutlineItem = [this](Integer Key, Integer Image, std::function<void()> Action) {
        auto* item = new TMenuItem(FOutlinePopup);
        item->SetCaption(ResourceText(Key));
        item->SetImageIndex(Image);
        item->OnClick = [Action](TObject*) { Action(); };
        FOutlinePopup->GetItems()->Add(item);
    };
    addOutlineItem(601, 13, [this] { FOutline->FullCollapse(); });
    addOutlineItem(600, 14, [this] {
        // The first node is brought back to the top after the expansion, so that the tree is shown
        // from its beginning.
        FOutline->FullExpand();
        FOutline->SetTopItem(FOutline->Items()->GetFirstNode());
    });

    FOutline = new TTreeView(this);
    FOutline->SetAlign(alLeft);
    FOutline->SetHideSelection(false);
    FOutline->SetVisible(false);
    FOutline->SetPopupMenu(FOutlinePopup);
    FOutline->OnClick = [this](TObject*) { OutlineClick(); };
    FOutline->SetParent(this);

    FThumbnails = new TzmoPreviewWorkspace(this);
    FThumbnails->Preview = this;
    FThumbnails->ThumbnailMode = true;
    FThumbnails->Zoom = 0.1L;
    FThumbnails->SetAlign(alLeft);
    FThumbnails->SetVisible(false);
    FThumbnails->SetParent(this);

    FSplitter = new TSplitter(this);
    FSplitter->SetWidth(4);
    FSplitter->SetVisible(false);
    FSplitter->OnMoved = [this](TObject*) { SplitterMoved(); };
    FSplitter->SetParent(this);

    FWorkspace = new TzmoPreviewWorkspace(this);
    FWorkspace->Preview = this;
    FWorkspace->SetAlign(alClient);
    FWorkspace->SetParent(this);

    FMessagePanel = new TPanel(this);
    FMessagePanel->SetVisible(false);
    FMessagePanel->SetBounds(0, 0, 260, 75);
    FMessagePanel->SetParent(this);
    FMessageLabel = new TLabel(FMessagePanel);
    FMessageLabel->SetAutoSize(false);
    FMessageLabel->SetAlignment(taCenter);
    FMessageLabel->SetBounds(4, 20, 255, 20);
    FMessageLabel->SetParent(FMessagePanel);
    FMessageCancel = new TButton(FMessagePanel);
    FMessageCancel->SetBounds(92, 44, 75, 25);
    FMessageCancel->SetCaption(Text("clCancel"));
    FMessageCancel->SetVisible(false);
    FMessageCancel->OnClick = [this](TObject*) { Cancel(); };
    FMessageCancel->SetParent(FMessagePanel);
}

// The report's link is cleared only if it still points here; another preview may have taken its
// place.
TzmoPreview::~TzmoPreview()
{
    if (Report && Report->GetPreview() == this)
        Report->SetPreview(nullptr);
}

void TzmoPreview::PublishProperties(TPropPublisher& p)
{
    using P = TzmoPreview;
    p.Add("ActiveFrameColor", &P::GetActiveFrameColor, &P::SetActiveFrameColor).TypeName("TColor");
    p.Add("BackColor", &P::GetBackColor, &P::SetBackColor).TypeName("TColor");
    p.Add("BorderStyle", &P::GetBorderStyle, &P::SetBorderStyle).Default(bsSingle);
    p.Add("FrameColor", &P::GetFrameColor, &P::SetFrameColor).TypeName("TColor");
    p.Add("OutlineColor", &P::GetOutlineColor, &P::SetOutlineColor).TypeName("TColor");
    p.Add("OutlineVisible", &P::GetOutlineVisible, &P::SetOutlineVisible);
    p.Add("OutlineWidth", &P::GetOutlineWidth, &P::SetOutlineWidth);
    p.Add("ThumbnailVisible", &P::GetThumbnailVisible, &P::SetThumbnailVisible);
}

// Null when something other than the preview form owns the control, so each use tests the result.
TzmoPreviewForm* TzmoPreview::Form() const
{
    return dynamic_cast<TzmoPreviewForm*>(GetOwner());
}

// Without a report no button counts as present, which also turns off the shortcuts that ask for
// one.
bool TzmoPreview::HasButton(TzmoPreviewButton Button) const
{
    return Report && Report->GetPreviewOptions()->Buttons.Contains(Button);
}

// Both pointers are dropped together, as the store goes with its report. Code that resumes after a
// modal dialog relies on this: it tests PreviewPages or Report again to learn whether they
// survived.
void TzmoPreview::Notification(TComponent* AComponent, TOperation Operation)
{
    inherited::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == Report) {
        Report = nullptr;
        PreviewPages = nullptr;
    }
}

// ---------------------------------------------------------------------------
// The abstract preview's operations

void TzmoPreview::Init()
{
    ResetSearch();
    if (Report) {
        // The preview does not own the report, so it must ask to be told of its removal;
        // Notification then clears the pointers.
        Report->FreeNotification(this);
        TzmoPreviewOptions* options = Report->GetPreviewOptions();
        SetOutlineWidth(options->OutlineWidth);
        SetOutlineVisible(options->OutlineVisible);
        SetThumbnailVisible(options->ThumbnailVisible);
    }
    // The panels have their widths and visibility by now, so the pages are laid out in the space
    // that is really left. The move to the first page comes after the lists are filled.
    UpdatePages();
    UpdateOutline();
    First();
}

// A found place refers to the pages that were searched, so Init, loading and clearing call this
// when the pages are replaced.
void TzmoPreview::ResetSearch()
{
    FoundText = {};
    FWorkspace->FoundPageIndex = 0;
    FindActive = false;
}

// While Locked is set UpdatePages returns at once. The flags are plain booleans, not counters: the
// first Unlock ends the lock, however many calls to Lock came before it.
void TzmoPreview::Lock()
{
    Locked = true;
    FWorkspace->Locked = true;
    FThumbnails->Locked = true;
}

// The flag must be cleared before UpdatePages, which would otherwise do nothing. The new layout
// picks up whatever changed in the store during the lock.
void TzmoPreview::Unlock()
{
    HideMessage();
    Locked = false;
    FWorkspace->Locked = false;
    FThumbnails->Locked = false;
    UpdatePages();
    RepaintWorkspaces();
}

void TzmoPreview::RepaintWorkspaces()
{
    FWorkspace->Invalidate();
    FThumbnails->Invalidate();
}

// The gate for the commands: a build reported through ProgressStart, a refresh, or a preparation
// of the report that began elsewhere.
bool TzmoPreview::Busy() const
{
    return Running || Refreshing || (Report && Report->Preparing());
}

void TzmoPreview::UpdateFormControls()
{
    if (TzmoPreviewForm* form = Form())
        form->UpdateControls();
}

// A refresh asked for during a preparation would start a second one
// inside it.
void TzmoPreview::RefreshReport()
{
    if (!Report || Busy())
        return;
    // The place and page are kept, because the rebuild and the new layout below move both.
    const TPoint offset = FWorkspace->Offset;
    const Integer pageNo = FPageNo;
    Lock();
    // The pages stay shown, but the commands wait as during a build.
    Refreshing = true;
    UpdateFormControls();
    RunThen([this] { Report->PrepareReport(true); },
            [&] {
                Refreshing = false;
                // Unlock is not used here: it would release the workspace and repaint it before
                // the old scroll position is back. The workspace keeps its own lock until the
                // scroll bars are set below.
                Locked = false;
                FThumbnails->Locked = false;
                // Page 7 stays page 7 if the new build has that many; with only 5 pages the view
                // returns to page 1.
                SetPageNo(pageNo <= PageCount() ? pageNo : 1);
                UpdatePages();
                UpdateOutline();
                UpdateFormControls();
            });
    FWorkspace->SetHScrollPos(offset.X);
    FWorkspace->SetVScrollPos(offset.Y);
    FWorkspace->Locked = false;
    RepaintWorkspaces();
    if (PageCount() < pageNo)
        SetPageNo(1);
}

void TzmoPreview::ProgressStart(TObject*, TzmoProgressType, Integer)
{
    // A refresh keeps the old pages on view, so it neither clears them nor enters the running
    // state.
    if (Refreshing)
        return;
    // ClearPages is called rather than Clear, which would refuse while Busy reports a preparation.
    if (PreviewPages)
        ClearPages();
    if (Report)
        Report->DrillState()->Clear();
    // From here on UpdatePages leaves the thumbnails empty; ProgressStop has them filled.
    Running = true;
    // The button stops the run from its start, before any page is built.
    if (TzmoPreviewForm* form = Form()) {
        form->SetCancelCaption("clCancel");
        form->UpdateControls();
    }
}

// Called as pages are built, with Progress as the page's index from 0. The first two pages are
// shown at once; later ones only renew the page display now and then, to keep the build fast.
void TzmoPreview::ProgressPage(TObject*, TzmoProgressType, Integer Progress)
{
    if (Refreshing) {
        PageChanged();
        return;
    }
    // Pages are listed in the final pass alone; in an earlier pass only the page number and the
    // controls are kept up to date.
    const bool finalPass = PreviewPages && PreviewPages->Engine && PreviewPages->Engine->FinalPass;
    // Indexes 0 to 49 are added one at a time and the workspace is laid out after each. Later
    // pages enter the list when UpdatePages runs in ProgressStop.
    if (finalPass && Progress < PagesLaidOutWhileRunning && PreviewPages) {
        const TPoint size = PreviewPages->GetPageSize(Progress);
        FWorkspace->AddPage(size.X, size.Y);
        LayoutWidth(FWorkspace);
    }
    if (Progress == 0) {
        SetPageNo(1);
        if (finalPass)
            UpdatePages();
        if (TzmoPreviewForm* form = Form())
            form->SetCancelCaption("clCancel");
        FFirstPageTick = GetTickCount();
    } else if (Progress == 1) {
        // The time between the first two pages sets how often the display is renewed. With 7 ms
        // the interval is 20, so indexes 20, 40, 60 and so on renew it; slow builds, of 10 ms or
        // more, do so every 5 pages. The unsigned subtraction stays right when the tick counter
        // wraps.
        const DWORD elapsed = GetTickCount() - FFirstPageTick;
        UpdateInterval = elapsed < 5 ? 50 : elapsed < 10 ? 20 : 5;
        SetPageNo(1);
        if (finalPass)
            UpdatePages();
    } else if (Progress % UpdateInterval == 0) {
        PageChanged();
        if (finalPass)
            FWorkspace->UpdateScrollBars();
    }
    // Lets a click on the cancel button through during the build. Other commands may arrive here
    // too, and Busy turns them away while Running is set.
    Application->ProcessMessages();
}

void TzmoPreview::ProgressStop(TObject*, TzmoProgressType, Integer)
{
    if (Refreshing)
        return;
    // Cleared before UpdatePages, which fills the thumbnails only when no build is running.
    Running = false;
    PageChanged();
    FWorkspace->UpdateScrollBars();
    FThumbnails->UpdateScrollBars();
    UpdatePages();
    UpdateOutline();
    if (TzmoPreviewForm* form = Form()) {
        form->SetCancelCaption("clClose");
        form->StatusBar->GetPanels()->Items(1)->SetText(String());
        form->UpdateControls();
    }
}

// ---------------------------------------------------------------------------
// Pages and zoom

Integer TzmoPreview::PageCount() const
{
    return PreviewPages ? PreviewPages->Count() : 0;
}

void TzmoPreview::PageChanged()
{
    if (OnPageChanged)
        OnPageChanged(this, FPageNo);
}

// Makes a page current in both workspaces and scrolls them to it. The page display is told even
// when the number stays the same, since the page count may have changed.
void TzmoPreview::SetPageNo(Integer Value)
{
    // The lower bound is applied first, so that an empty store wins: with 8 pages 12 becomes 8 and
    // 0 becomes 1, while with no pages every value ends as 0.
    Value = std::max(Value, 1);
    Value = std::min(Value, PageCount());
    const bool changed = Value != FPageNo;
    FPageNo = Value;
    FWorkspace->PageNo = Value;
    FThumbnails->PageNo = Value;
    if (changed)
        RepaintWorkspaces();
    FWorkspace->SetToPageNo(Value);
    FThumbnails->SetToPageNo(Value);
    PageChanged();
}

void TzmoPreview::SetPosition(Integer PageN, Integer Top)
{
    FWorkspace->SetPosition(PageN, Top);
}

// An explicit zoom leaves the fitting modes; otherwise UpdatePages would at once compute another
// value over it.
void TzmoPreview::SetZoom(Extended Value)
{
    FZoom = std::max(Value, 0.25L);
    FZoomMode = zmDefault;
    UpdatePages();
}

void TzmoPreview::SetZoomMode(TzmoZoomMode Value)
{
    FZoomMode = Value;
    UpdatePages();
}

// Room for the vertical scroll bar is taken off whether or not it is shown, so that its appearance
// does not change the layout. With a width of 900 and a bar of 17 the pages get 900 - 17 - 26 =
// 857.
void TzmoPreview::LayoutWidth(TzmoPreviewWorkspace* Space) const
{
    Space->CalcPageBounds(Space->GetWidth() - GetSystemMetrics(SM_CXVSCROLL) - LayoutMargin);
}

// Rebuilds both page lists from the store and fits the zoom to the window. It runs after changes
// to the pages, the zoom or the space available, and waits for Unlock while the preview is locked.
void TzmoPreview::UpdatePages()
{
    if (Locked)
        return;
    // Search positions belong to the layout that is about to be replaced.
    FindActive = false;
    FWorkspace->SearchMetafilePage = -1;
    // Without pages the workspaces list none: no frame is left of pages
    // that are gone.
    if (PageCount() == 0) {
        ClearPageLists();
        return;
    }
    // The zoom is measured on the current page; a store just opened or
    // emptied may not have it yet, and its nearest page stands in, so that
    // the lists always follow the store.
    const TPoint size = PreviewPages->GetPageSize(std::clamp(FPageNo, 1, PageCount()) - 1);
    // The fitting below divides by the page's size, so a page without height leaves the layout as
    // it is.
    if (size.Y == 0)
        return;
    // The zoom is window room over page size: a workspace 826 high and a page 1000 high give (826
    // - 26) / 1000 = 0.8. In the default mode FZoom keeps its value.
    if (FZoomMode == zmWholePage)
        FZoom = Extended(FWorkspace->GetHeight() - LayoutMargin) / size.Y;
    else if (FZoomMode == zmPageWidth)
        FZoom = Extended(FWorkspace->GetWidth() - GetSystemMetrics(SM_CXVSCROLL) - LayoutMargin) / size.X;
    FWorkspace->SetDoubleBuffered(true);
    FThumbnails->SetDoubleBuffered(true);
    FWorkspace->Zoom = FZoom;
    FThumbnails->Zoom = 0.1L;
    FWorkspace->ClearPageList();
    FThumbnails->ClearPageList();
    for (Integer i = 0; i < PageCount(); ++i) {
        const TPoint pageSize = PreviewPages->GetPageSize(i);
        FWorkspace->AddPage(pageSize.X, pageSize.Y);
        // Thumbnails wait until the build has ended, which spares a second list during the run.
        if (!Running)
            FThumbnails->AddPage(pageSize.X, pageSize.Y);
    }
    LayoutWidth(FWorkspace);
    if (!Running)
        LayoutWidth(FThumbnails);
    FWorkspace->UpdateScrollBars();
    FThumbnails->UpdateScrollBars();
    // When a page fills the window, the view is set to the page's top so that it does not straddle
    // two pages.
    if (FZoomMode == zmWholePage)
        SetPosition(FPageNo, 0);
    // RefreshReport repaints by itself once the scroll position is restored; painting here would
    // show the wrong place for a moment.
    if (!Refreshing)
        RepaintWorkspaces();
    if (TzmoPreviewForm* form = Form())
        form->ShowZoom();
    FWorkspace->SetDoubleBuffered(false);
    FThumbnails->SetDoubleBuffered(false);
}

void TzmoPreview::SetBorderStyle(TBorderStyle Value)
{
    if (Value == FBorderStyle)
        return;
    FBorderStyle = Value;
    // The border is part of the window's creation style, so CreateParams must run again to apply
    // it.
    RecreateWnd();
    // The new frame changes the client area, which the pages fill.
    AlignControls();
}

void TzmoPreview::CreateParams(TCreateParams& Params)
{
    inherited::CreateParams(Params);
    if (FBorderStyle == bsSingle)
        AddSingleBorder(Params);
}

void TzmoPreview::Resize()
{
    inherited::Resize();
    // The fitting modes depend on the control's size. Before a store is attached there is nothing
    // to lay out.
    if (PreviewPages)
        UpdatePages();
}

// ---------------------------------------------------------------------------
// Keys and the wheel

void TzmoPreview::KeyDown(Word& Key, TShiftState Shift)
{
    // Arrows scroll by 8 and the page keys by 300; with Ctrl the page keys change the page
    // instead. The command shortcuts ask HasButton, so a button left out of the report's options
    // also turns off its key.
    inherited::KeyDown(Key, Shift);
    const bool ctrl = Shift.Contains(ssCtrl);
    TzmoPreviewWorkspace* ws = FWorkspace;
    switch (Key) {
    case VK_UP: ws->SetVScrollPos(ws->GetVScrollPos() - 8); break;
    case VK_DOWN: ws->SetVScrollPos(ws->GetVScrollPos() + 8); break;
    case VK_LEFT: ws->SetHScrollPos(ws->GetHScrollPos() - 8); break;
    case VK_RIGHT: ws->SetHScrollPos(ws->GetHScrollPos() + 8); break;
    case VK_PRIOR:
        if (ctrl)
            Prior();
        else
            ws->SetVScrollPos(ws->GetVScrollPos() - 300);
        break;
    case VK_NEXT:
        if (ctrl)
            Next();
        else
            ws->SetVScrollPos(ws->GetVScrollPos() + 300);
        break;
    case VK_HOME: First(); break;
    case VK_END: Last(); break;
    case VK_F3:
        if (HasButton(pbFind))
            FindNext();
        break;
    case 'P':
        if (ctrl && HasButton(pbPrint))
            Print();
        break;
    case 'S':
        if (ctrl && HasButton(pbSave))
            Save();
        break;
    case 'F':
        if (ctrl && HasButton(pbFind))
            Find();
        break;
    case 'O':
        if (ctrl && HasButton(pbLoad))
            Load();
        break;
    default: break;
    }
}

void TzmoPreview::MouseWheelScroll(Integer Delta, bool Horizontal, bool Zoom)
{
    if (Delta == 0)
        return;
    // Only the direction of the wheel counts, not how far it turned: one call is one step.
    const Integer sign = Delta > 0 ? 1 : -1;
    if (Zoom) {
        // A step is a tenth, so 1.0 becomes 1.1 or 0.9. Turning down from 0.35 stops at 0.3, a
        // little above the lowest value SetZoom accepts.
        SetZoom(std::max(FZoom + sign / 10.0L, 0.3L));
    } else if (Horizontal) {
        FWorkspace->SetHScrollPos(FWorkspace->GetHScrollPos() - sign * 20);
    } else {
        FWorkspace->SetVScrollPos(FWorkspace->GetVScrollPos() - sign * 20);
    }
}

// ---------------------------------------------------------------------------
// Long operations

void TzmoPreview::LockedRun(const std::function<void()>& Body)
{
    // Unlock lays the pages out again, so a body that changes the store needs no UpdatePages of
    // its own.
    Lock();
    RunThen(Body, [this] { Unlock(); });
}

void TzmoPreview::Print()
{
    if (Busy() || !PreviewPages)
        return;
    // The store is told which page is on view before it prints.
    PreviewPages->PreviewPageNo = FPageNo;
    RunThen([this] { PreviewPages->Print(); }, [this] { Unlock(); });
}

void TzmoPreview::Save()
{
    if (Busy() || !PreviewPages)
        return;
    TSaveDialog dialog(nullptr);
    dialog.SetFilter(ZmqFilter());
    if (!dialog.Execute())
        return;
    // Draws the area the dialog covered at once, since the save that follows keeps the program
    // occupied.
    FWorkspace->Repaint();
    // Whatever extension was typed is replaced: report.txt is saved as report.zmq.
    SaveToFile(ChangeFileExt(dialog.GetFileName(), QStringLiteral(".zmq")));
}

void TzmoPreview::SaveToFile(const String& FileName)
{
    // Tested again although Save has done so, because the method can also be called directly with
    // a file name.
    if (Busy() || !PreviewPages)
        return;
    LockedRun([&] {
        ShowMessage(Text("clSaving"));
        PreviewPages->SaveToFile(FileName);
    });
}

void TzmoPreview::Load()
{
    if (Busy() || !PreviewPages)
        return;
    TOpenDialog dialog(nullptr);
    dialog.SetFilter(ZmqFilter());
    dialog.SetOptions(dialog.GetOptions() + TOpenOptions{ofHideReadOnly});
    if (dialog.Execute())
        LoadFromFile(dialog.GetFileName());
}

void TzmoPreview::LoadFromFile(const String& FileName)
{
    if (Busy() || !PreviewPages)
        return;
    Lock();
    RunThen(
        [&] {
            ShowMessage(Text("clLoading"));
            PreviewPages->LoadFromFile(FileName);
        },
        [this] {
            // The search and outline are renewed while the preview is still locked. The page is
            // chosen after Unlock, because SetPageNo scrolls within lists that Unlock has just
            // rebuilt from the loaded store.
            ResetSearch();
            UpdateOutline();
            Unlock();
            SetPageNo(1);
        });
}

void TzmoPreview::Export(TComponent* Filter)
{
    if (Busy() || !PreviewPages)
        return;
    PreviewPages->PreviewPageNo = FPageNo;
    RunThen([&] { PreviewPages->Export(Filter); }, [this] { Unlock(); });
}

namespace {

// Orientation, paper and margins of From.
void TakePageSettings(TzmoReportPage* To, const TzmoReportPage* From)
{
    To->SetOrientation(From->GetOrientation());
    To->SetSizeAndDimensions(From->GetPaperSize(), From->GetPaperWidth(), From->GetPaperHeight());
    To->LeftMargin = From->LeftMargin;
    To->TopMargin = From->TopMargin;
    To->RightMargin = From->RightMargin;
    To->BottomMargin = From->BottomMargin;
}

} // namespace

// The form edits a page of its own: the page shown lives in the store's
// page cache, which drawing other pages may empty while the form is up.
void TzmoPreview::PageSetupDlg()
{
    if (Busy() || !PreviewPages || !Report)
        return;
    // The index is fixed before the dialog opens, so the result goes to the page the user was
    // shown even if the current page changes meanwhile.
    const Integer index = FPageNo - 1;
    auto* shown = dynamic_cast<TzmoReportPage*>(PreviewPages->GetPage(index));
    if (!shown)
        return;
    // The working page is of the same kind as the one shown, dot matrix or ordinary, and is freed
    // on every way out.
    std::unique_ptr<TzmoReportPage> edited(dynamic_cast<TzmoDMPPage*>(shown) ? new TzmoDMPPage(nullptr)
                                                                             : new TzmoReportPage(nullptr));
    edited->Assign(shown);
    TzmoPageSettingsForm form(nullptr);
    form.Page = edited.get();
    form.Report = Report;
    if (form.ShowModal() != mrOk)
        return;
    if (!form.ApplyToAll()) {
        LockedRun([&] {
            // The page is fetched anew, as the pointer from before the dialog may be stale. The
            // store itself may be gone, and then nothing is changed.
            auto* page = dynamic_cast<TzmoReportPage*>(PreviewPages ? PreviewPages->GetPage(index) : nullptr);
            if (!page)
                return;
            TakePageSettings(page, edited.get());
            page->AlignChildren();
            PreviewPages->ReplacePage(index, page);
        });
        return;
    }
    // The report may have been destroyed while the dialog was open, in which case Notification has
    // cleared the pointer.
    if (!Report)
        return;
    // For all pages the settings go into the report's own pages, and the prepared pages are then
    // built again from them. Objects on the report that are not report pages are passed over.
    for (Integer i = 0; i < Report->PagesCount(); ++i)
        if (auto* target = dynamic_cast<TzmoReportPage*>(Report->Pages(i)))
            TakePageSettings(target, edited.get());
    Report->PrepareReport(true);
}

void TzmoPreview::Clear()
{
    if (Busy() || !PreviewPages)
        return;
    ClearPages();
}

// Clears without asking Busy, so that ProgressStart can use it while a report is being prepared.
// PreviewPages must be set.
void TzmoPreview::ClearPages()
{
    LockedRun([this] { PreviewPages->Clear(); });
    ResetSearch();
    UpdateOutline();
    // Ends as page 0, since the store is empty by now and SetPageNo limits the number to the page
    // count.
    SetPageNo(0);
}

void TzmoPreview::ClearPageLists()
{
    // The scroll ranges are set to 0 along with the lists, so that no bars remain for pages that
    // are gone.
    for (TzmoPreviewWorkspace* space : {FWorkspace, FThumbnails}) {
        space->ClearPageList();
        space->SetHScrollRange(0);
        space->SetVScrollRange(0);
        space->Invalidate();
    }
}

void TzmoPreview::AddPage()
{
    if (Busy() || !PreviewPages)
        return;
    PreviewPages->InsertEmptyPage(FPageNo - 1);
    // The lists must hold the new page before SetPageNo scrolls in them.
    UpdatePages();
    SetPageNo(FPageNo);
}

void TzmoPreview::DeletePage()
{
    if (Busy() || !PreviewPages)
        return;
    PreviewPages->DeletePage(FPageNo - 1);
    if (FPageNo >= PageCount())
        SetPageNo(FPageNo - 1);
    UpdatePages();
    PageChanged();
}

// Only raises the report's flag and returns; the work in progress ends when it looks at the flag.
void TzmoPreview::Cancel()
{
    if (Report)
        Report->SetTerminated(true);
}

void TzmoPreview::ShowMessage(const String& Text)
{
    // Centred across and a third of the way down: in a control of 800 x 675 the panel's corner is
    // at 270, 200.
    FMessagePanel->SetBounds((GetWidth() - 260) / 2, (GetHeight() - 75) / 3, 260, 75);
    FMessageLabel->SetCaption(Text);
    FMessagePanel->Show();
    FMessagePanel->BringToFront();
    // Paints the panel now, because the long operation that follows may not handle paint messages.
    FMessagePanel->Update();
}

void TzmoPreview::HideMessage()
{
    FMessagePanel->Hide();
    FMessageCancel->Hide();
}

// ---------------------------------------------------------------------------
// Outline, thumbnails and splitter

void TzmoPreview::AddOutlineLevel(TTreeNode* Parent)
{
    // Adds the items of the outline's current level below Parent and calls itself for each item's
    // children. The outline has one current level that all calls share.
    TzmoCustomOutline* outline = PreviewPages->Outline();
    for (Integer i = 0; i < outline->ItemCount(); ++i) {
        String text;
        Integer page = 0;
        Integer top = 0;
        outline->ReadItem(i, text, page, top);
        TTreeNode* node = FOutline->Items()->AddChild(Parent, text);
        // The node's two index fields carry the target for OutlineClick. The page is stored
        // counting from 1, as SetPosition takes it: page 4 of the outline becomes 5.
        node->ImageIndex = page + 1;
        node->StateIndex = top;
        // Each step down must be paired with a step up; otherwise the next ReadItem would read
        // from the children's level instead of this one.
        outline->LevelInto(i);
        AddOutlineLevel(node);
        outline->LevelUp();
    }
}

void TzmoPreview::UpdateOutline()
{
    TTreeNodes* nodes = FOutline->Items();
    // Holds back redrawing of the tree while its nodes are replaced, until EndUpdate.
    nodes->BeginUpdate();
    RunThen(
        [&] {
            nodes->Clear();
            if (!PreviewPages || !PreviewPages->Outline())
                return;
            // AddOutlineLevel starts at whatever level is current, so the outline is first
            // returned to its root.
            PreviewPages->Outline()->LevelRoot();
            AddOutlineLevel(nullptr);
        },
        [&] { nodes->EndUpdate(); });
    if (Report && Report->GetPreviewOptions()->OutlineExpand)
        FOutline->FullExpand();
    FOutline->SetTopItem(nodes->GetFirstNode());
}

void TzmoPreview::OutlineClick()
{
    TTreeNode* node = FOutline->GetSelected();
    if (!node)
        return;
    // Reads back what AddOutlineLevel stored: the page number and the place on that page. The
    // focus then goes to the preview, so that the keys scroll the pages and not the tree.
    SetPosition(node->ImageIndex, node->StateIndex);
    if (CanFocus())
        SetFocus();
}

// Outline and thumbnails share the left side, so showing one hides the other. The splitter stays
// visible as long as either of them is.
void TzmoPreview::SetOutlineVisible(bool Value)
{
    const bool changed = Value != FOutline->GetVisible();
    FOutline->SetVisible(Value);
    if (Value)
        FThumbnails->SetVisible(false);
    FSplitter->SetVisible(Value || FThumbnails->GetVisible());
    // Controls docked on one side are ordered by their left edge, so the splitter is placed just
    // past the panel to dock beside it.
    FSplitter->SetLeft(FOutline->GetLeft() + FOutline->GetWidth() + 1);
    if (TzmoPreviewForm* form = Form())
        form->OutlineB->SetDown(Value);
    // The panel takes or gives back width, which the workspace's layout and a fitted zoom must
    // follow.
    if (changed)
        UpdatePages();
}

void TzmoPreview::SetThumbnailVisible(bool Value)
{
    const bool changed = Value != FThumbnails->GetVisible();
    FThumbnails->SetVisible(Value);
    if (Value)
        FOutline->SetVisible(false);
    FSplitter->SetVisible(Value || FOutline->GetVisible());
    FSplitter->SetLeft(FThumbnails->GetLeft() + FThumbnails->GetWidth() + 1);
    if (TzmoPreviewForm* form = Form())
        form->ThumbB->SetDown(Value);
    FThumbnails->SetHScrollPos(FThumbnails->GetHScrollPos());
    FThumbnails->SetVScrollPos(FThumbnails->GetVScrollPos());
    if (changed)
        UpdatePages();
}

void TzmoPreview::SetOutlineWidth(Integer Value)
{
    FOutline->SetWidth(Value);
    if (!GetComponentState().Contains(csDesigning))
        FThumbnails->SetWidth(Value);
}

void TzmoPreview::SplitterMoved()
{
    UpdatePages();
}

// ---------------------------------------------------------------------------
// Editing in the designer

namespace {

// Every object of the page moves onto the page at its place, free of
// data, restrictions, alignment and of the bands, which go.
void FlattenPage(TzmoPage* Page)
{
    for (TzmoComponent* object : Page->AllObjects()) {
        if (auto* view = dynamic_cast<TzmoView*>(object)) {
            view->SetDataField(String());
            view->SetDataSet(nullptr);
            view->SetRestrictions({});
        }
        if (object->Parent() == Page)
            continue;
        // The absolute place is read before the parent changes, because Left and Top count from
        // the parent. An object 10 from the left in a band at 20 lands at 30 on the page.
        const Extended left = object->AbsLeft();
        const Extended top = object->AbsTop();
        object->SetParentFont(false);
        object->SetParent(Page);
        object->SetLeft(left);
        object->SetTop(top);
        // On the page these two alignments would move or stretch the object to the page's own
        // edges instead of the band's.
        if (auto* view = dynamic_cast<TzmoView*>(object); view && (view->GetAlign() == baBottom || view->GetAlign() == baClient))
            view->SetAlign(baNone);
    }
    // Runs over a copy of the list, since deleting a band takes it out of the page's objects. The
    // bands' contents have moved to the page by now and are not deleted with them.
    for (TzmoComponent* object : std::vector<TzmoComponent*>(Page->Objects()))
        if (dynamic_cast<TzmoBand*>(object))
            delete object;
}

// The two pages store the same template text, children included.
bool SameContents(TzmoComponent* A, TzmoComponent* B)
{
    TMemoryStream a;
    TMemoryStream b;
    A->SaveToStream(&a, true, false);
    B->SaveToStream(&b, true, false);
    // The sizes are compared first, so memcmp does not read past the shorter stream.
    return a.GetSize() == b.GetSize() && std::memcmp(a.GetMemory(), b.GetMemory(), size_t(a.GetSize())) == 0;
}

TzmoPage* FirstReportPage(TzmoReport* Report)
{
    for (TzmoComponent* object : Report->Objects())
        if (auto* page = dynamic_cast<TzmoReportPage*>(object))
            return page;
    return nullptr;
}

} // namespace

void TzmoPreview::Edit()
{
    if (Busy() || !PreviewPages || !Report)
        return;
    auto* source = dynamic_cast<TzmoReportPage*>(PreviewPages->GetPage(FPageNo - 1));
    if (!source)
        return;
    // Kept outside the try block so that the message outlives the temporary report.
    String error;
    try {
        auto report = std::make_unique<TzmoReport>(nullptr);
        report->TrustedTemplate = TemplatesTrusted();
        // Built apart from the report, whose objects' names must differ,
        // then handed to it.
        TzmoReportPage* page =
            dynamic_cast<TzmoDMPPage*>(source) ? new TzmoDMPPage(nullptr) : new TzmoReportPage(nullptr);
        // The report owns the page from here on, so a failure in the steps below does not leak it.
        report->InsertComponent(page);
        page->Assign(source);
        zmoCopyObjects(source, page);
        FlattenPage(page);
        page->SetParent(report.get());
        // The designer runs modally: the preview's report may be gone when
        // it returns, and with it the store.
        if (report->DesignPreviewPage() && PreviewPages)
            LockedRun([&] { PreviewPages->ReplacePage(FPageNo - 1, FirstReportPage(report.get())); });
    } catch (const Exception& e) {
        error = e.Message();
    }
    // A failed edit is reported once the temporary report is gone, so
    // that it is not taken for a cancelled one.
    if (!error.isEmpty() && Report)
        ShowReportError(Report, error);
}

// A store of another class has no such flag, and the report's own is used instead. Report must be
// set in that case; Edit tests it before calling.
bool TzmoPreview::TemplatesTrusted() const
{
    auto* store = dynamic_cast<TzmoPreviewPages*>(PreviewPages);
    return store ? store->TemplatesTrusted() : Report->TrustedTemplate;
}

// A hook that runs the designer on the given report and returns whether the changes were saved.
// While it is empty EditTemplate does nothing.
std::function<bool(TzmoReport* Report)> zmoDesignTemplatePages;

// The designer works on copies of the template pages in a report of its
// own, which may change objects but not the set of pages; when it closes
// with changes, the copies become the templates.
void TzmoPreview::EditTemplate()
{
    // Template pages exist only in this class of store; with any other the cast gives null and the
    // command is ignored.
    auto* store = dynamic_cast<TzmoPreviewPages*>(PreviewPages);
    if (Busy() || !store || !Report || !zmoDesignTemplatePages)
        return;
    auto report = std::make_unique<TzmoReport>(nullptr);
    report->TrustedTemplate = store->TemplatesTrusted();
    report->DotMatrixReport = Report->DotMatrixReport;
    // The aliases find their objects by name when the pages come back: a
    // new object must not take the name of one deleted meanwhile.
    report->PreparedTemplates = true;
    report->ReservedNames = store->AliasedNames();
    for (Integer i = 0; i < store->TemplateCount(); ++i) {
        TzmoReportPage* source = store->TemplatePages(i);
        TzmoReportPage* page =
            dynamic_cast<TzmoDMPPage*>(source) ? new TzmoDMPPage(report.get()) : new TzmoReportPage(report.get());
        page->AssignAll(source);
        // The name is set apart from the contents, here and when the pages are copied back.
        page->SetName(source->GetName());
    }
    // The template's expressions name the report's datasets.
    for (Integer i = 0; i < Report->DataSets()->GetCount(); ++i)
        report->DataSets()->Add(Report->DataSets()->Items(i)->GetDataSet());
    report->ScriptLanguage = Report->ScriptLanguage;
    const bool saved = zmoDesignTemplatePages(report.get());
    // The store is the preview's report's, which may be gone by now.
    store = dynamic_cast<TzmoPreviewPages*>(PreviewPages);
    // Nothing is written back if the store is gone, or if the report is unmodified and the
    // designer reported no save.
    if (!store || (!report->Modified && !saved))
        return;
    // The store's pages own their objects: the edited pages are copied,
    // those left as they were are not.
    std::vector<std::unique_ptr<TzmoReportPage>> edited;
    for (TzmoComponent* object : report->Objects())
        if (auto* page = ObjectCast<TzmoReportPage>(object)) {
            // The position in the list tells which template a page belongs to, so an unchanged
            // page still takes a slot, left null. With three templates and only the second edited
            // the list is null, page, null.
            const size_t index = edited.size();
            edited.emplace_back();
            // A page beyond the store's templates has nothing to be compared with and is copied.
            if (index < size_t(store->TemplateCount()) && SameContents(page, store->TemplatePages(Integer(index))))
                continue;
            edited.back().reset(ObjectCast<TzmoDMPPage>(page) ? new TzmoDMPPage(nullptr)
                                                                : new TzmoReportPage(nullptr));
            edited.back()->AssignAll(page);
            edited.back()->SetName(page->GetName());
        }
    // The copies are handed over to the store, and the temporary report then frees the pages the
    // designer worked on.
    LockedRun([&] { store->ReplaceTemplatePages(std::move(edited)); });
}
