// The designer window's edit and arrange commands: the Edit menu, the page
// popup with the component editor's entries, the band menu, the Alignment
// palette, the window's keys.
#include "Cleanup.h"
#include "Math.h"
#include "zmoClassDialog.h"
#include "zmoClipboard.h"
#include "zmoDesgn.h"
#include "zmoDesgnCtrls.h"
#include "zmoDesgnWorkspaceTools.h"
#include "zmoDesignerSearch.h"
#include "zmoDsgnIntf.h"
#include "zmoEditTabOrder.h"
#include "zmoInsp.h"
#include "zmoReportTree.h"
#include "zmoRes.h"
#include "zmoUtils.h"

#include <algorithm>

namespace {

// The band menu's entries: name, tag and class; the vertical ones carry
// 100 more than the class's own tag.
struct TBandEntry {
    const char* Name;
    Integer Tag;
};

// BandsPopupPopup finds the entries again by these names, and a click reads the band from the tag,
// so a name and its tag have to stay paired.
constexpr TBandEntry HorizontalBands[] = {
    {"ReportTitleMI", 0},   {"ReportSummaryMI", 1}, {"PageHeaderMI", 2},    {"PageFooterMI", 3},
    {"HeaderMI", 4},        {"FooterMI", 5},        {"MasterDataMI", 6},    {"DetailDataMI", 7},
    {"SubdetailDataMI", 8}, {"Data4MI", 9},         {"Data5MI", 10},        {"Data6MI", 11},
    {"GroupHeaderMI", 12},  {"GroupFooterMI", 13},  {"ChildMI", 14},        {"ColumnHeaderMI", 15},
    {"ColumnFooterMI", 16}, {"OverlayMI", 17},
};

constexpr TBandEntry VerticalBands[] = {
    {"VHeaderMI", 104},       {"VFooterMI", 105},      {"VMasterDataMI", 106}, {"VDetailDataMI", 107},
    {"VSubdetailDataMI", 108}, {"VGroupHeaderMI", 112}, {"VGroupFooterMI", 113}, {"VChildMI", 114},
};

// The tag of ChildMI in the table above; AddChildMIClick creates its band with it.
constexpr Integer ChildBandTag = 14;

// The remainder drops the 100 that marks a vertical band, so one class serves both directions:
// VHeaderMI with 104 and HeaderMI with 4 both ask for kind 4.
TClass BandClass(Integer Tag)
{
    return zmoBandKindClass(Tag % 100);
}

// The bands a page holds once at most, by their menu tags.
constexpr Integer SingleBandTags[] = {0, 1, 2, 3, 15, 16};

// The arrange commands ask this for every object they would shift and pass over the ones that
// refuse, while the rest of the selection is still arranged.
bool Moves(TzmoComponent* Object)
{
    return !Object->GetRestrictions().Contains(rfDontMove);
}

bool Sizes(TzmoComponent* Object)
{
    return !Object->GetRestrictions().Contains(rfDontSize);
}

// The lookup goes by component name and the cast is unchecked. Callers use the result at once, so
// the action must already have been created under exactly this name and be owned by Owner.
TAction* ActionOf(TComponent* Owner, const char* Name)
{
    return static_cast<TAction*>(Owner->FindComponent(QString::fromLatin1(Name)));
}

// The shown page alone selected: its handles are those the workspace
// shows after Undo and Redo.
bool PageAloneSelected(TzmoDesignerForm* Designer)
{
    TList* selected = Designer->SelectedObjects();
    return selected->GetCount() == 1 && selected->GetItems(0) == Designer->Page;
}

// The keys' modifiers alone: a mouse button held meanwhile changes no key.
TShiftState KeyModifiers(TShiftState Shift)
{
    // The set product is an intersection, so the result can be compared with == against an exact
    // combination: Ctrl with the left button held gives just Ctrl, while Ctrl with Shift still
    // differs from Ctrl.
    return Shift * TShiftState{ssShift, ssCtrl, ssAlt};
}

} // namespace

// ---------------------------------------------------------------------------
// Construction

void TzmoDesignerForm::CreateEditMenu(TMenuItem* Edit)
{
    // The menu item takes its name from the action: the last three letters, "Cmd", give way to
    // "MI", so "UndoCmd" gets the item "UndoMI". A name passed here therefore has to end in "Cmd".
    const auto command = [&](const char* Name, std::function<void()> Execute) {
        NewItem(Edit, (QByteArray(Name).chopped(3) + "MI").constData(), NewAction(Name, std::move(Execute)));
    };
    const auto line = [&](const char* Name) { NewItem(Edit, Name)->SetCaption(QStringLiteral("-")); };
    command("UndoCmd", [this] { UndoCmdExecute(); });
    command("RedoCmd", [this] { RedoCmdExecute(); });
    line("UndoLineMI");
    command("CutCmd", [this] { CutCmdExecute(); });
    command("CopyCmd", [this] { CopyCmdExecute(); });
    command("PasteCmd", [this] { PasteCmdExecute(); });
    command("DeleteCmd", [this] { DeleteCmdExecute(); });
    command("DeletePageCmd", {});
    command("SelectAllCmd", [this] { SelectAllCmdExecute(); });
    command("GroupCmd", [this] { GroupCmdExecute(); });
    command("UngroupCmd", [this] { UngroupCmdExecute(); });
    command("EditCmd", [this] { EditCmdExecute(); });
    line("FindLineMI");
    NewItem(Edit, "FindMI", NewAction("FindCmd", [this] { FindCmdExecute(); }));
    NewItem(Edit, "ReplaceMI", NewAction("ReplaceCmd", [this] { ReplaceCmdExecute(); }));
    NewItem(Edit, "FindNextMI", NewAction("FindNextCmd", [this] { FindNextCmdExecute(); }));
    line("ArrangeLineMI");
    command("BringToFrontCmd", [this] { BringToFrontCmdExecute(); });
    command("SendToBackCmd", [this] { SendToBackCmdExecute(); });

    // Shortcuts are set on the actions, not on the menu items, and only after all of them have
    // been created, because ActionOf has to find each one.
    const std::pair<const char*, TShortCut> shortCuts[] = {
        {"UndoCmd", ShortCut('Z', {ssCtrl})},   {"CutCmd", ShortCut('X', {ssCtrl})},
        {"CopyCmd", ShortCut('C', {ssCtrl})},   {"PasteCmd", ShortCut('V', {ssCtrl})},
        {"SelectAllCmd", ShortCut('A', {ssCtrl})}, {"FindCmd", ShortCut('F', {ssCtrl})},
        {"ReplaceCmd", ShortCut('R', {ssCtrl})}, {"FindNextCmd", ShortCut(VK_F3, {})},
    };
    for (const auto& [name, shortCut] : shortCuts)
        ActionOf(this, name)->SetShortCut(shortCut);
    // Paste waits for the timer's first look at the clipboard.
    ActionOf(this, "PasteCmd")->SetEnabled(false);
    ActionOf(this, "FindNextCmd")->SetEnabled(false);
    Timer->OnTimer = [this](TObject*) { TimerTimer(); };
    OnKeyDown = [this](TObject*, Word& Key, TShiftState Shift) { FormKeyDown(Key, Shift); };

    // The page popup links its entries to the actions made above through ActionOf, so it can only
    // be built after them.
    CreatePagePopup();
    CreateBandsPopup();
    CreateAlignmentPalette();
}

void TzmoDesignerForm::CreatePagePopup()
{
    PagePopup = new TPopupMenu(this);
    PagePopup->SetName(QStringLiteral("PagePopup"));
    PagePopup->OnPopup = [this](TObject*) { PagePopupPopup(); };
    TMenuItem* items = PagePopup->GetItems();
    // Without an action name the entry stays bare, and the caller gives it a caption or a click
    // handler of its own. Entries linked to an action leave their execution to it.
    const auto entry = [&](const char* Name, const char* Action) {
        auto* item = new TMenuItem(this);
        item->SetName(QString::fromLatin1(Name));
        if (Action)
            item->SetAction(ActionOf(this, Action));
        items->Add(item);
        return item;
    };
    entry("EditPopupMI", "EditCmd");
    // An entry without an action has no handler that checks whether changes are allowed, so the
    // click asks EnterCommand first and does nothing when it is refused.
    entry("AddChildMI", nullptr)->OnClick = [this](TObject*) {
        if (EnterCommand(ckChanges))
            AddChildMIClick();
    };
    entry("EditorLinePopupMI", nullptr)->SetCaption(QStringLiteral("-"));
    // The popup needs component names other than those of the Edit menu, since both have the same
    // owner: "CutCmd" becomes "CutPopupMI" here and "CutMI" there.
    for (const char* action : {"CutCmd", "CopyCmd", "PasteCmd", "DeleteCmd", "SelectAllCmd"})
        entry((QByteArray(action).chopped(3) + "PopupMI").constData(), action);
    entry("ArrangeLinePopupMI", nullptr)->SetCaption(QStringLiteral("-"));
    entry("BringToFrontPopupMI", "BringToFrontCmd");
    entry("SendToBackPopupMI", "SendToBackCmd");
    entry("TabOrderMI", nullptr)->OnClick = [this](TObject*) {
        if (EnterCommand(ckChanges))
            TabOrderMIClick();
    };
}

void TzmoDesignerForm::CreateBandsPopup()
{
    BandsPopup = new TPopupMenu(this);
    BandsPopup->SetName(QStringLiteral("BandsPopup"));
    BandsPopup->OnPopup = [this](TObject*) { BandsPopupPopup(); };
    // All band entries share one handler. The tag stored on the item is what tells InsertBandClick
    // which band to create and, from 100 up, that it is a vertical one.
    const auto entry = [this](TMenuItem* Menu, const TBandEntry& Band) {
        auto* item = new TMenuItem(this);
        item->SetName(QString::fromLatin1(Band.Name));
        item->SetTag(Band.Tag);
        item->OnClick = [this](TObject* Sender) {
            if (EnterCommand(ckChanges))
                InsertBandClick(Sender);
        };
        Menu->Add(item);
    };
    for (const TBandEntry& band : HorizontalBands)
        entry(BandsPopup->GetItems(), band);
    auto* line = new TMenuItem(this);
    line->SetCaption(QStringLiteral("-"));
    BandsPopup->GetItems()->Add(line);
    auto* vertical = new TMenuItem(this);
    vertical->SetName(QStringLiteral("VerticalBandsMI"));
    BandsPopup->GetItems()->Add(vertical);
    for (const TBandEntry& band : VerticalBands)
        entry(vertical, band);
}

void TzmoDesignerForm::CreateAlignmentPalette()
{
    struct TTool {
        const char* Name;
        Integer ImageIndex;
        // A pointer to the member function, so that the table can name each button's command and
        // one loop can wire all of them behind the same EnterCommand check.
        void (TzmoDesignerForm::*Click)();
    };
    const TTool tools[] = {
        {"AlignLeftsB", 64, &TzmoDesignerForm::AlignLeftsBClick},
        {"AlignHorzCentersB", 65, &TzmoDesignerForm::AlignHorzCentersBClick},
        {"AlignRightsB", 67, &TzmoDesignerForm::AlignRightsBClick},
        {"AlignTopsB", 69, &TzmoDesignerForm::AlignTopsBClick},
        {"AlignVertCentersB", 70, &TzmoDesignerForm::AlignVertCentersBClick},
        {"AlignBottomsB", 71, &TzmoDesignerForm::AlignBottomsBClick},
        {"SpaceHorzB", 75, &TzmoDesignerForm::SpaceHorzBClick},
        {"SpaceVertB", 76, &TzmoDesignerForm::SpaceVertBClick},
        {"CenterHorzB", 77, &TzmoDesignerForm::CenterHorzBClick},
        {"CenterVertB", 81, &TzmoDesignerForm::CenterVertBClick},
        {"SameWidthB", 82, &TzmoDesignerForm::SameWidthBClick},
        {"SameHeightB", 83, &TzmoDesignerForm::SameHeightBClick},
    };
    for (const TTool& tool : tools) {
        auto* button = new TToolButton(this);
        button->SetName(QString::fromLatin1(tool.Name));
        button->SetImageIndex(tool.ImageIndex);
        button->SetParent(AlignTB);
        // The member pointer is copied into the handler, because the table is local to this method
        // and is gone by the time a button is clicked.
        button->OnClick = [this, click = tool.Click](TObject*) {
            if (EnterCommand(ckChanges))
                (this->*click)();
        };
    }
}

// ---------------------------------------------------------------------------
// Undo, clipboard, selection

Integer TzmoDesignerForm::PageIndex() const
{
    // The test of Page in the loop condition makes the code page, where Page is null, give -1 just
    // as a page that the report does not hold.
    for (Integer i = 0; Page && i < Report->PagesCount(); ++i)
        if (Report->Pages(i) == Page)
            return i;
    return -1;
}

void TzmoDesignerForm::UndoCmdExecute()
{
    if (!Page) {
        FCodeEditor->Undo();
        return;
    }
    // A single entry in the undo buffer is not enough to go back, so at least two are needed; Redo
    // below is content with one.
    if (IsPreviewDesigner || UndoBuffer()->UndoCount() < 2)
        return;
    // Position, recorded state and selection are read before Lock and the restore, since both can
    // change what these calls look at. ShowRestored needs them as they were when the command
    // began.
    const Integer index = PageIndex();
    // This has to come before SetScriptText below. That call makes the report's script equal to
    // the editor's text, after which code typed since the last change could no longer be told
    // apart.
    const bool recorded = ChangesRecorded();
    const bool pageSelected = PageAloneSelected(this);
    Lock();
    Report->SetScriptText(FCodeEditor->GetLines());
    const TzmoRestored restored = FUndo->Undo(Report, recorded);
    // The restore works on the report's script, so the editor is filled from it again; otherwise
    // it would go on showing the text from before the step.
    FCodeEditor->GetLines()->Assign(Report->GetScriptText());
    ShowRestored(restored, index, pageSelected);
}

void TzmoDesignerForm::RedoCmdExecute()
{
    if (!Page || IsPreviewDesigner || UndoBuffer()->RedoCount() == 0)
        return;
    const Integer index = PageIndex();
    const bool recorded = ChangesRecorded();
    const bool pageSelected = PageAloneSelected(this);
    Lock();
    const TzmoRestored restored = FUndo->Redo(Report, recorded);
    FCodeEditor->GetLines()->Assign(Report->GetScriptText());
    ShowRestored(restored, index, pageSelected);
}

// Unrecorded: a move the workspace has not reported yet, or code typed
// since the last change.
bool TzmoDesignerForm::ChangesRecorded() const
{
    // Both conditions must hold. The script is compared as whole text, so a single typed character
    // is enough to make the state count as unrecorded.
    return !FWorkspace->Modified && Report->GetScriptText()->GetText() == FCodeEditor->GetLines()->GetText();
}

// Where only some objects were made anew the pages stay; the workspace
// repaints those objects alone when the selection, the page alone before
// and after, leaves no handles elsewhere to repaint. A dialog page's form,
// let go by Lock, is shown again as the page is.
void TzmoDesignerForm::ShowRestored(const TzmoRestored& Restored, Integer Index, bool PageWasSelected)
{
    // Whole is tested first, so after a complete restore the pages are reloaded by index without a
    // look at the Page pointer.
    if (Restored.Whole || ObjectCast<TzmoDialogPage>(Page)) {
        ReloadPages(Index);
    } else {
        ListPageObjects();
        // The workspace repaints on its own what the restore changed.
        SelectionChanged(FWorkspace);
        // Restored holds the changed objects in a container of its own, while UpdateObjects takes
        // a TList, hence the copy. It lists the objects and lives only for this call.
        TList changed;
        for (TzmoComponent* object : Restored.Changed)
            changed.Add(object);
        // With anything other than the page selected, handles may have been drawn outside the
        // changed objects, and only a full repaint is sure to remove them.
        if (PageWasSelected)
            FWorkspace->UpdateObjects(&changed);
        else
            FWorkspace->UpdateView();
    }
    if (ReportTree)
        static_cast<TzmoReportTreeForm*>(ReportTree)->UpdateItems();
}

void TzmoDesignerForm::CutCmdExecute()
{
    if (!Page) {
        FCodeEditor->CutToClipboard();
        return;
    }
    if (FWorkspace->SelectedCount() == 0)
        return;
    // The copy has to be taken before DeleteObjects, while the selected objects still exist.
    FObjectClipboard->Copy();
    // The workspace records the change itself; an inherited object in the
    // selection raises here and nothing is deleted or marked modified.
    FWorkspace->DeleteObjects();
    if (auto* inspector = static_cast<TzmoObjectInspector*>(Inspector))
        inspector->SetObjects(Objects());
}

void TzmoDesignerForm::CopyCmdExecute()
{
    if (!Page) {
        FCodeEditor->CopyToClipboard();
        return;
    }
    if (FWorkspace->SelectedCount() == 0)
        return;
    FObjectClipboard->Copy();
    // Looks at the clipboard at once, so that Paste becomes available right after the copy and not
    // only at the next tick of the timer.
    TimerTimer();
}

void TzmoDesignerForm::PasteCmdExecute()
{
    if (!Page) {
        FCodeEditor->PasteFromClipboard();
        return;
    }
    if (!FObjectClipboard->PasteAvailable())
        return;
    FObjectClipboard->Paste();
    FWorkspace->BringToFront();
    // Every window lists the pasted objects and names the same selection.
    if (ReportTree)
        static_cast<TzmoReportTreeForm*>(ReportTree)->UpdateItems();
    SelectionChanged(nullptr);
    auto* first = static_cast<TzmoComponent*>(SelectedObjects()->GetItems(0));
    // What is pasted decides who takes over. For dialog components the change is marked here; for
    // other objects the workspace continues through SelectPasted. When the page itself heads the
    // selection, neither happens.
    if (ObjectCast<TzmoDialogComponent>(first))
        SetModified(true);
    else if (first != Page)
        static_cast<TDesignerWorkspace*>(FWorkspace)->SelectPasted();
}

void TzmoDesignerForm::DeleteCmdExecute()
{
    if (Page)
        FWorkspace->DeleteObjects();
}

// Selects the contents of one container. A single selected band gives the objects on it, and a
// single object on a band gives everything on that same band, itself included. In all other cases,
// such as several selected objects, the container is the page.
void TzmoDesignerForm::SelectAllCmdExecute()
{
    if (!Page) {
        FCodeEditor->SelectAll();
        return;
    }
    TzmoComponent* container = Page;
    if (SelectedObjects()->GetCount() == 1) {
        auto* only = static_cast<TzmoComponent*>(SelectedObjects()->GetItems(0));
        if (ObjectCast<TzmoBand>(only))
            container = only;
        else if (only != Page && ObjectCast<TzmoBand>(only->Parent()))
            container = only->Parent();
    }
    // An empty container leaves the selection as it was, so choosing the command on a band without
    // objects keeps that band selected.
    if (container->ObjectCount() > 0) {
        SelectedObjects()->Clear();
        for (TzmoComponent* child : container->Objects())
            SelectedObjects()->Add(child);
    }
    SelectionChanged(nullptr);
}

void TzmoDesignerForm::GroupCmdExecute()
{
    if (!Page || FWorkspace->SelectedCount() == 0)
        return;
    FWorkspace->GroupObjects();
    SetModified(true);
}

void TzmoDesignerForm::UngroupCmdExecute()
{
    if (!Page || FWorkspace->SelectedCount() == 0)
        return;
    FWorkspace->UngroupObjects();
    SetModified(true);
}

void TzmoDesignerForm::EditCmdExecute()
{
    if (Page)
        FWorkspace->EditObject();
}

// The order of a parent's object list is the stacking order, with the front at its end. Bringing A
// to the front turns A, B, C into B, C, A. Objects that may not move or have no parent keep their
// place, and each object is reordered only among those of its own parent.
void TzmoDesignerForm::MoveInParent(bool ToFront)
{
    if (!Page || FWorkspace->SelectedCount() == 0)
        return;
    for (TzmoComponent* object : SelectedViews()) {
        TzmoComponent* parent = object->Parent();
        if (!parent || !Moves(object))
            continue;
        // The new order is worked out on a copy and handed over in one piece. Erasing first keeps
        // the object from being listed twice, and the insert position is taken from the list as it
        // stands after that.
        std::vector<TzmoComponent*> order = parent->Objects();
        order.erase(std::find(order.begin(), order.end(), object));
        order.insert(ToFront ? order.end() : order.begin(), object);
        parent->SetObjectOrder(order);
    }
    // The designer's own object lists are rebuilt to follow the new order before the change is
    // marked.
    ReloadObjects();
    SetModified(true);
}

void TzmoDesignerForm::BringToFrontCmdExecute()
{
    MoveInParent(true);
}

void TzmoDesignerForm::SendToBackCmdExecute()
{
    MoveInParent(false);
}

void TzmoDesignerForm::TimerTimer()
{
    // DoneForm releases the clipboard helper, so a null pointer is expected here and counts as
    // nothing to paste.
    PasteAvailable = FObjectClipboard && FObjectClipboard->PasteAvailable();
    auto* paste = ActionOf(this, "PasteCmd");
    paste->SetEnabled(CommandAllowed(paste));
}

void TzmoDesignerForm::TabOrderMIClick()
{
    if (!Page)
        return;
    if (zmoEditTabOrder(this))
        SetModified(true);
    // Runs after a cancelled dialog as well; only the modified mark depends on the dialog's
    // answer.
    ReloadObjects();
}

// ---------------------------------------------------------------------------
// Component editors and the page popup

void TzmoDesignerForm::EditSelected()
{
    if (!EnterCommand(ckChanges) || SelectedObjects()->GetCount() == 0)
        return;
    auto* first = static_cast<TzmoComponent*>(SelectedObjects()->GetItems(0));
    if (first->GetRestrictions().Contains(rfDontEdit))
        return;
    // No menu is passed, because only the editor's dialog is wanted here; PagePopupPopup passes
    // one to collect the editor's commands.
    std::unique_ptr<TzmoComponentEditor> editor = zmoComponentEditors()->GetComponentEditor(first, this, nullptr);
    if (!editor || !editor->HasEditor() || !editor->Edit())
        return;
    SetModified(true);
    // Editing the page itself can alter its size, which the window has to take over; other objects
    // do not need this.
    if (first == Page)
        UpdatePageDimensions();
}

void TzmoDesignerForm::PagePopupPopup()
{
    // The editor entries of the previous opening go first, as they belong to the object selected
    // then. Each is taken out of the menu before it is deleted, and the list is emptied so that no
    // deleted item stays in it.
    for (TMenuItem* item : FEditorItems) {
        PagePopup->GetItems()->Remove(item);
        delete item;
    }
    FEditorItems.clear();
    auto* first = SelectedObjects()->GetCount() > 0 ? static_cast<TzmoComponent*>(SelectedObjects()->GetItems(0))
                                                    : nullptr;
    const auto item = [this](const char* Name) {
        return static_cast<TMenuItem*>(FindComponent(QString::fromLatin1(Name)));
    };
    item("AddChildMI")->SetVisible(ObjectCast<TzmoBand>(first) != nullptr);
    item("TabOrderMI")->SetVisible(ObjectCast<TzmoDialogPage>(Page) != nullptr);
    TMenuItem* edit = item("EditPopupMI");
    TMenuItem* editorLine = item("EditorLinePopupMI");

    // The component editor writes its commands into this temporary menu. It ends with this method,
    // so the entries are copied into the real popup and not moved there.
    TPopupMenu scratch(nullptr);
    std::unique_ptr<TzmoComponentEditor> editor =
        first ? zmoComponentEditors()->GetComponentEditor(first, this, &scratch) : nullptr;
    edit->SetDefault(editor && editor->HasEditor());
    edit->SetEnabled(editor && editor->HasEditor());
    // Hidden up front, so that the early return for an object without an editor leaves no stray
    // separator.
    editorLine->SetVisible(false);
    if (!editor)
        return;
    editor->GetMenuItems();
    TMenuItem* commands = scratch.GetItems();
    editorLine->SetVisible(commands->Count() > 0);
    for (Integer i = 0; i < commands->Count(); ++i) {
        TMenuItem* source = commands->Items(i);
        auto* copy = new TMenuItem(PagePopup);
        copy->SetCaption(source->GetCaption());
        copy->SetTag(source->GetTag());
        copy->SetChecked(source->GetChecked());
        copy->SetImageIndex(source->GetImageIndex());
        if (!source->GetBitmap()->GetEmpty())
            copy->SetBitmap(source->GetBitmap());
        // The handler keeps neither the editor nor the object from the time the menu opened, since
        // the editor is gone by then. It creates a new editor for the object that is first in the
        // selection at the click and identifies the command by the copied tag.
        copy->OnClick = [this](TObject* Sender) {
            auto* clicked = static_cast<TMenuItem*>(Sender);
            if (!EnterCommand(ckChanges) || SelectedObjects()->GetCount() == 0)
                return;
            auto* object = static_cast<TzmoComponent*>(SelectedObjects()->GetItems(0));
            TPopupMenu menu(nullptr);
            std::unique_ptr<TzmoComponentEditor> runner =
                zmoComponentEditors()->GetComponentEditor(object, this, &menu);
            // The second argument is the state the click asks for, the opposite of the present
            // check mark: a checked entry passes false, an unchecked one true.
            if (runner && runner->Execute(clicked->GetTag(), !clicked->GetChecked()))
                SetModified(true);
        };
        // Positions 0 and 1 hold the Edit and Add Child entries, even when the latter is hidden.
        // Three commands thus land at 2, 3 and 4 and push the separator to 5. Changing the entries
        // at the top of CreatePagePopup means changing this 2 as well.
        PagePopup->GetItems()->Insert(2 + i, copy);
        FEditorItems.push_back(copy);
    }
}

// ---------------------------------------------------------------------------
// Bands

void TzmoDesignerForm::ObjectBandBClick()
{
    TControl* button = static_cast<TControl*>(FindComponent(QStringLiteral("ObjectBandB")));
    // The upper right corner of the button in screen coordinates, so the menu opens beside the
    // button and does not cover it.
    const TPoint at = button->ClientToScreen(Point(button->GetWidth(), 0));
    BandsPopup->Popup(at.X, at.Y);
    // Nothing inserted: the select tool again.
    PressSelectTool();
}

void TzmoDesignerForm::BandsPopupPopup()
{
    for (Integer tag : SingleBandTags) {
        bool present = false;
        // Without a page the list is empty and every one of these entries is enabled. InheritsFrom
        // also counts a band of a derived class as present.
        for (TzmoComponent* object : Page ? Page->Objects() : std::vector<TzmoComponent*>{})
            present = present || object->InheritsFrom(BandClass(tag));
        // The tag is looked up in the table to get the item's name. With a page header present,
        // tag 2 leads to PageHeaderMI, which is disabled until the menu next opens without such a
        // band.
        for (const TBandEntry& band : HorizontalBands)
            if (band.Tag == tag)
                static_cast<TMenuItem*>(FindComponent(QString::fromLatin1(band.Name)))->SetEnabled(!present);
    }
}

void TzmoDesignerForm::InsertBandClick(TObject* Sender)
{
    InsertBand(static_cast<TMenuItem*>(Sender)->GetTag());
}

// The starting size of a band, chosen by the units in use so that it comes out as a round figure
// in them. A horizontal band takes it as its height, a vertical one both as its width and as its
// distance from the left.
Extended TzmoDesignerForm::NewBandSize() const
{
    switch (CurrentUnits) {
    case 0: return 6 * jq01cm;
    case 1: return 0.3 * jq1in;
    case 2: return 20;
    default: return 17;
    }
}

// Creation and recording are separate so that AddChildMIClick can set its links in between. The
// result is null, and nothing is recorded, when no page is shown.
TzmoBand* TzmoDesignerForm::InsertBand(Integer Tag)
{
    TzmoBand* band = CreateBand(Tag);
    if (band)
        BandInserted();
    return band;
}

// Makes the band and selects it, but neither marks the report modified nor tells the other
// windows. A caller has to finish with BandInserted once the band is complete.
TzmoBand* TzmoDesignerForm::CreateBand(Integer Tag)
{
    if (!Page)
        return nullptr;
    auto* band = ObjectCast<TzmoBand>(TzmoComponent::DesignCreate(BandClass(Tag), Page, 0));
    band->CreateUniqueName();
    band->SetVertical(Tag >= 100);
    const Extended size = NewBandSize();
    if (band->GetVertical()) {
        band->SetLeft(size);
        band->SetWidth(size);
    } else {
        // Without FreeBands the band keeps this top, and the positions of the other bands are not
        // looked at.
        Extended top = 10000;
        if (FWorkspace->FreeBands) {
            Extended bottom = 0;
            // The new band already has the page as its parent, so it is excluded from the search
            // for the lowest bottom edge. Vertical bands do not count either.
            for (TzmoComponent* object : Page->Objects())
                if (auto* other = ObjectCast<TzmoBand>(object); other && other != band && !other->GetVertical())
                    bottom = std::max(bottom, other->GetTop() + other->GetHeight());
            const Extended step = FWorkspace->GridY;
            // Leaves room for the new band's caption and a gap of 4, then goes to the nearest grid
            // line. With a bottom of 100, a caption of 18 and a grid of 8, 122 / 8 = 15.25 rounds
            // to 15 and gives 120, so rounding can take back a little of the gap.
            top = zmoRound8(Round((bottom + FWorkspace->BandCaptionHeight + 4) / step) * step);
        }
        band->SetTop(top);
        band->SetHeight(size);
    }
    Objects()->Add(band);
    SelectedObjects()->Clear();
    SelectedObjects()->Add(band);
    return band;
}

void TzmoDesignerForm::AddChildMIClick()
{
    // The parent has to be read before CreateBand, which replaces the selection with the new band.
    auto* parent = SelectedObjects()->GetCount() > 0 ? ObjectCast<TzmoBand>(static_cast<TObject*>(
                                                           SelectedObjects()->GetItems(0)))
                                                     : nullptr;
    if (!parent)
        return;
    // The new band is inserted into the chain and does not replace what was there: a parent with
    // child A ends up with the new band as its child, and A as the child of the new band.
    TzmoChild* formerChild = parent->GetChild();
    auto* child = static_cast<TzmoChild*>(CreateBand(ChildBandTag));
    child->SetChild(formerChild);
    parent->SetChild(child);
    // One change, one undo step: the band and its links together.
    BandInserted();
}

// The common end of each band insertion. It runs after the band is selected, since
// SelectionChanged announces that selection and EditSelected opens the editor for its first
// object.
void TzmoDesignerForm::BandInserted()
{
    SetModified(true);
    SelectionChanged(nullptr);
    PressSelectTool();
    if (EditAfterInsert)
        EditSelected();
}

// ---------------------------------------------------------------------------
// The Alignment palette

std::vector<TzmoComponent*> TzmoDesignerForm::SelectedViews() const
{
    std::vector<TzmoComponent*> views;
    for (Integer i = 0; i < SelectedObjects()->GetCount(); ++i) {
        auto* object = static_cast<TzmoComponent*>(SelectedObjects()->GetItems(i));
        if (object != Page && object != Report)
            views.push_back(object);
    }
    return views;
}

// Applies Step to each selected object after the first, which serves as the model and is itself
// left alone. Nothing happens, and no change is recorded, with fewer than Needed objects or
// without a page.
void TzmoDesignerForm::ArrangeOthers(Integer Needed,
                                     const std::function<void(TzmoComponent* First, TzmoComponent* Other)>& Step)
{
    const std::vector<TzmoComponent*> views = SelectedViews();
    if (!Page || Integer(views.size()) < Needed)
        return;
    for (std::size_t i = 1; i < views.size(); ++i)
        Step(views[0], views[i]);
    PlacesModified();
}

void TzmoDesignerForm::PlacesModified()
{
    // FPlacesOnly is set just for the SetModified call below, which thereby learns that only
    // positions or sizes have changed. Any command that alters more than that must call
    // SetModified directly.
    const TRestorer placesOnly(FPlacesOnly, true);
    SetModified(true);
}

void TzmoDesignerForm::AlignLeftsBClick()
{
    ArrangeOthers(2, [](TzmoComponent* First, TzmoComponent* Other) {
        if (Moves(Other))
            Other->SetLeft(First->GetLeft());
    });
}

void TzmoDesignerForm::AlignHorzCentersBClick()
{
    ArrangeOthers(2, [](TzmoComponent* First, TzmoComponent* Other) {
        // Puts the two middles on one line: a model at 10 with width 40 has its middle at 30, so
        // an object 20 wide goes to 10 + 20 - 10 = 20. Halving can leave long fractions, hence the
        // rounding.
        if (Moves(Other))
            Other->SetLeft(zmoRound8(First->GetLeft() + First->GetWidth() / 2 - Other->GetWidth() / 2));
    });
}

void TzmoDesignerForm::AlignRightsBClick()
{
    ArrangeOthers(2, [](TzmoComponent* First, TzmoComponent* Other) {
        // The right edges meet when the difference in width is added to the model's left: 10 + 40
        // - 20 = 30 for an object 20 wide.
        if (Moves(Other))
            Other->SetLeft(zmoRound8(First->GetLeft() + First->GetWidth() - Other->GetWidth()));
    });
}

void TzmoDesignerForm::AlignTopsBClick()
{
    ArrangeOthers(2, [](TzmoComponent* First, TzmoComponent* Other) {
        // GetTop counts from the parent, so objects on different bands are compared by AbsTop and
        // the difference is added to the object's own top. A model at absolute 120 and an object
        // with top 10 at absolute 150 give -20, which is absolute 120.
        if (Moves(Other))
            Other->SetTop(zmoRound8(Other->GetTop() + First->AbsTop() - Other->AbsTop()));
    });
}

void TzmoDesignerForm::AlignVertCentersBClick()
{
    ArrangeOthers(2, [](TzmoComponent* First, TzmoComponent* Other) {
        if (Moves(Other))
            Other->SetTop(zmoRound8(First->GetTop() + First->GetHeight() / 2 - Other->GetHeight() / 2));
    });
}

void TzmoDesignerForm::AlignBottomsBClick()
{
    ArrangeOthers(2, [](TzmoComponent* First, TzmoComponent* Other) {
        // The model's lower edge in absolute terms, for the same reason as in AlignTopsBClick.
        // With 130 here, an object with top 5, absolute top 205 and height 20 goes to 5 + 130 -
        // 225 = -90, and its lower edge is at 130.
        const Extended firstBottom = First->AbsTop() + First->GetHeight();
        if (Moves(Other))
            Other->SetTop(zmoRound8(Other->GetTop() + firstBottom - (Other->AbsTop() + Other->GetHeight())));
    });
}

void TzmoDesignerForm::SameWidthBClick()
{
    ArrangeOthers(2, [](TzmoComponent* First, TzmoComponent* Other) {
        // Sizing has its own restriction, so an object that may not be moved can still take the
        // model's width.
        if (Sizes(Other))
            Other->SetWidth(First->GetWidth());
    });
}

void TzmoDesignerForm::SameHeightBClick()
{
    ArrangeOthers(2, [](TzmoComponent* First, TzmoComponent* Other) {
        if (Sizes(Other))
            Other->SetHeight(First->GetHeight());
    });
}

// The objects in the order of their rounded coordinate (equal ones in
// selection order), the inner ones moved to equal distances between the
// outer two.
void TzmoDesignerForm::SpaceEvenly(bool Horizontal)
{
    std::vector<TzmoComponent*> views = SelectedViews();
    // With fewer than three objects there is none between the outer two, so nothing could move.
    if (!Page || views.size() < 3)
        return;
    const auto at = [Horizontal](TzmoComponent* Object) {
        return Horizontal ? Object->GetLeft() : Object->GetTop();
    };
    std::stable_sort(views.begin(), views.end(),
                     [&](TzmoComponent* A, TzmoComponent* B) { return Round(at(A)) < Round(at(B)); });
    // The distance between left or top edges, not the gap between the objects; their sizes play no
    // part. Lefts of 0, 10 and 100 give a step of 50, and the middle object goes to 50.
    const Extended step = (at(views.back()) - at(views.front())) / Extended(views.size() - 1);
    for (std::size_t i = 1; i + 1 < views.size(); ++i) {
        if (!Moves(views[i]))
            continue;
        const Extended value = zmoRound8(at(views[i - 1]) + step);
        Horizontal ? views[i]->SetLeft(value) : views[i]->SetTop(value);
    }
    PlacesModified();
}

void TzmoDesignerForm::SpaceHorzBClick()
{
    SpaceEvenly(true);
}

void TzmoDesignerForm::SpaceVertBClick()
{
    SpaceEvenly(false);
}

// Centers each object separately in its own band, so there is no model object and a single
// selected one is enough. An object whose parent is not a band is centered in the workspace.
void TzmoDesignerForm::CenterInBand(bool Horizontal)
{
    const std::vector<TzmoComponent*> views = SelectedViews();
    if (!Page || views.empty())
        return;
    for (TzmoComponent* view : views) {
        if (!Moves(view))
            continue;
        auto* band = ObjectCast<TzmoBand>(view->Parent());
        if (Horizontal) {
            // The workspace is measured as drawn, enlarged by Scale, while object places are not.
            // A workspace 800 wide at scale 2 counts as 400, and an object 100 wide gets the left
            // (400 - 100) / 2 = 150.
            const Extended width = band ? band->GetWidth() : FWorkspace->GetWidth() / FWorkspace->Scale;
            view->SetLeft(zmoRound8((width - view->GetWidth()) / 2));
        } else {
            const Extended height = band ? band->GetHeight() : FWorkspace->GetHeight() / FWorkspace->Scale;
            view->SetTop(zmoRound8((height - view->GetHeight()) / 2));
        }
    }
    PlacesModified();
}

void TzmoDesignerForm::CenterHorzBClick()
{
    CenterInBand(true);
}

void TzmoDesignerForm::CenterVertBClick()
{
    CenterInBand(false);
}

// ---------------------------------------------------------------------------
// Keys

void TzmoDesignerForm::FormKeyDown(Word& Key, TShiftState State)
{
    const TShiftState Shift = KeyModifiers(State);
    const auto* inspector = static_cast<TzmoObjectInspector*>(Inspector);
    // While a value is being typed in the inspector, clipboard and editing keys belong to its edit
    // field and must not reach the objects on the page.
    const bool inspectorEditing = inspector && inspector->Edit1 && inspector->Edit1->Focused();
    if (Key == VK_RETURN && FontSizeCB->Focused()) {
        ToolButtonClick(FontSizeCB);
        Key = 0;
        return;
    }
    if (Key == VK_RETURN && ScaleCB->Focused()) {
        ScaleCBClick();
        Key = 0;
        return;
    }
    // Shift+Insert pastes, Ctrl+Insert copies and Shift+Delete cuts. The modifiers are compared as
    // exact sets, so Ctrl+Shift+Insert is none of these.
    const bool clipboardKey = (Key == VK_INSERT && (Shift == TShiftState{ssShift} || Shift == TShiftState{ssCtrl})) ||
                              (Key == VK_DELETE && Shift == TShiftState{ssShift});
    // On the code page, where Page is null, these keys pass through to the focused control.
    if (Page && !inspectorEditing && clipboardKey) {
        const char* command = Key == VK_DELETE ? "CutCmd" : Shift.Contains(ssShift) ? "PasteCmd" : "CopyCmd";
        ActionOf(this, command)->Execute();
        Key = 0;
        return;
    }
    // In preview-page mode and while debugging the shown page stays.
    if (Key == 'E' && Shift == TShiftState{ssCtrl}) {
        // Ctrl+E shows the code page. TabChanging can still veto the switch, as it can for a click
        // on a tab. The key is used up even when the switch is refused.
        if (TabChangesAllowed()) {
            bool allow = true;
            TabChanging(this, allow);
            if (allow)
                SetPage(nullptr);
        }
        Key = 0;
        return;
    }
    if (DebuggerKeyDown(Key, Shift)) {
        Key = 0;
        return;
    }
    // On a dialog page or the data page the workspace hears the keys of the
    // window's other controls too; its own form and the scroll box hand
    // their keys on themselves.
    TWinControl* focused = GetActiveControl();
    const bool handedOn =
        focused && ((FDialogForm && FDialogForm->ContainsControl(focused)) || ScrollBox->ContainsControl(focused));
    // Passes State and not the reduced Shift, so the workspace also sees which mouse buttons are
    // held. A key already handed on by the dialog form or the scroll box is left out, or the
    // workspace would act on it twice.
    if ((FDialogForm || ObjectCast<TzmoDataPage>(Page)) && !inspectorEditing && !handedOn)
        FWorkspace->KeyDown(Key, State);
}

// The debugger's keys; True when Key was one of them.
bool TzmoDesignerForm::DebuggerKeyDown(Word Key, TShiftState State)
{
    const TShiftState Shift = KeyModifiers(State);
    const bool codePage = Page == nullptr;
    const bool plain = Shift == TShiftState{};
    if (codePage && plain && Key == VK_F4)
        RunToCursorBClick();
    else if (codePage && plain && Key == VK_F5)
        BreakPointBClick();
    else if (Key == VK_F2 && Shift == TShiftState{ssCtrl})
        StopScriptBClick();
    else if (codePage && Key == VK_F7 && Shift == TShiftState{ssCtrl})
        EvaluateBClick();
    else if (Key == VK_F9)
        RunScriptBClick(RunScriptB);
    else if (codePage && (Key == VK_F8 || Key == VK_F7))
        RunScriptBClick(StepScriptB);
    else
        return false;
    return true;
}

// Takes the keys pressed in a dialog page's own form. The listed letters run their command only
// with Ctrl alone; the key then goes on to the workspace in every case, whether or not a command
// has run.
void TzmoDesignerForm::DialogFormKeyDown(Word& Key, TShiftState Shift)
{
    static const std::pair<Word, const char*> commands[] = {{'C', "CopyCmd"}, {'V', "PasteCmd"},    {'X', "CutCmd"},
                                                            {'Z', "UndoCmd"}, {'Y', "RedoCmd"},     {'A', "SelectAllCmd"},
                                                            {'S', "SaveCmd"}};
    for (const auto& [key, command] : commands)
        if (KeyModifiers(Shift) == TShiftState{ssCtrl} && Key == key)
            ActionOf(this, command)->Execute();
    FWorkspace->KeyDown(Key, Shift);
}

// ---------------------------------------------------------------------------
// Search

void TzmoDesignerForm::ShowSearchDialog(bool Replace) { FSearch->ShowDialog(Replace); }

// The search itself and its state live in FSearch, which has to exist before any of these three
// methods is called.
void TzmoDesignerForm::SearchText() { FSearch->Search(); }

bool TzmoDesignerForm::ConfirmReplace(bool& ReplaceAll) { return FSearch->ConfirmReplace(ReplaceAll); }
