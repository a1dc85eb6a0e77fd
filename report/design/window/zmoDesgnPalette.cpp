// The designer window's object palette (its buttons are TzmoObjectPalette's):
// the tool and object presses, the insertion of the armed object once the
// workspace has its rectangle; the Extra Tools toolbar of the wizards.
#include "zmoClassDialog.h"
#include "zmoDMPClass.h"
#include "zmoDesgn.h"
#include "zmoDesgnWorkspaceTools.h"
#include "zmoDsgnIntf.h"
#include "zmoObjectPalette.h"
#include "zmoObjectRegistry.h"
#include "zmoRes.h"
#include "zmoSampleFormat.h"

namespace {

// Compares absolute edges, and touching edges count as inside: an outer object spanning 0 to 100
// encloses an inner one spanning 20 to 100, but not one spanning 20 to 101. InsertObject uses this
// to find a container for the new object.
bool Encloses(TzmoComponent* Outer, TzmoComponent* Inner)
{
    return Outer->AbsLeft() <= Inner->AbsLeft() && Outer->AbsTop() <= Inner->AbsTop() &&
           Outer->AbsLeft() + Outer->GetWidth() >= Inner->AbsLeft() + Inner->GetWidth() &&
           Outer->AbsTop() + Outer->GetHeight() >= Inner->AbsTop() + Inner->GetHeight();
}

} // namespace

// ---------------------------------------------------------------------------
// The palette

void TzmoDesignerForm::CreateObjectButtons() { FPalette->CreateButtons(); }

void TzmoDesignerForm::SelectToolBClick()
{
    if (FWorkspace) {
        static_cast<TDesignerWorkspace*>(FWorkspace)->SetTool(TzmoWorkspaceTool(FPalette->Tool()));
        // Any change of tool disarms the insertion, so a class armed earlier cannot be placed with
        // the new tool.
        FWorkspace->SetInsertion(nullptr, 0, 0, 0);
    }
}

void TzmoDesignerForm::UpdateObjectButtons()
{
    PressSelectTool();
    FPalette->ShowFor(Page);
}

// The size of last resort for classes that bring none of their own. It goes by CurrentUnits, the
// units of the shown page, and not by the chosen Units: case 0 gives 37.7953 * 2.5, about 94.5.
Extended TzmoDesignerForm::DefaultInsertWidth() const
{
    switch (CurrentUnits) {
    case 0: return 37.7953 * 2.5;
    case 1: return 96;
    case 2: return 80;
    default: return 96;
    }
}

// Partner of DefaultInsertWidth and switched the same way: case 0 gives about 18.9, case 1 gives
// 19.2.
Extended TzmoDesignerForm::DefaultInsertHeight() const
{
    switch (CurrentUnits) {
    case 0: return 37.7953 * 0.5;
    case 1: return 96 * 0.2;
    case 2: return 16;
    default: return 17;
    }
}

void TzmoDesignerForm::ObjectsButtonClick(TObject* Sender)
{
    // Comes before the checks, so that a refused command or a missing page leaves no earlier class
    // armed.
    SelectToolBClick();
    if (!EnterCommand(ckChanges) || !Page)
        return;
    auto* component = static_cast<TComponent*>(Sender);
    // The button's tag is the index of its item in the object registry.
    TzmoObjectItem* item = zmoObjects()->Items(component->GetTag());
    if (item->ClassRef) {
        Extended width = 0, height = 0;
        if (item->ClassRef->Construct) {
            // A throwaway object, built just to read the size its class starts with; it is
            // destroyed at the end of this block.
            std::unique_ptr<TObject> sample(item->ClassRef->Construct(Page));
            if (auto* object = ObjectCast<TzmoComponent>(sample.get())) {
                width = object->GetWidth();
                height = object->GetHeight();
            }
        }
        // The defaults step in when both sides are 0. A class with width 0 and height 20 keeps
        // that size, which matches the test for an empty rectangle in InsertObject.
        if (width == 0 && height == 0) {
            width = DefaultInsertWidth();
            height = DefaultInsertHeight();
        }
        // Arms the workspace; the object itself is made later by InsertObject, once the rectangle
        // is known.
        FWorkspace->SetInsertion(item->ClassRef, width, height, item->Flags);
        return;
    }
    // An item without a class is a category, which drops its own choices under the button. The
    // page is passed as a dot-matrix page, or as null when it is of another kind.
    FPalette->DropCategory(component->GetTag(), static_cast<TControl*>(Sender), ObjectCast<TzmoDMPPage>(Page));
}

// The palette is pressed first, because SelectToolBClick reads the tool back from it and hands it
// to the workspace.
void TzmoDesignerForm::PressSelectTool()
{
    FPalette->PressSelect();
    SelectToolBClick();
}

void TzmoDesignerForm::InsertObject()
{
    // A copy, so the SetInsertion calls below cannot change the values this method still works
    // from.
    const TzmoInsertion insertion = FWorkspace->Insertion;
    // A restriction, a negative Left or a refused command cancels the insertion as a whole: the
    // workspace is disarmed and the select tool comes back.
    if (!IsAllowed(drDontInsertObject) || insertion.Left < 0 || !EnterCommand(ckChanges)) {
        FWorkspace->SetInsertion(nullptr, 0, 0, 0);
        PressSelectTool();
        return;
    }
    // Unlike the case above, this leaves the insertion armed. One side may be 0, as with a
    // vertical line of width 0 and height 50; a rectangle with both sides 0 makes no object.
    if (!insertion.ComponentClass || (insertion.Width == 0 && insertion.Height == 0))
        return;
    TzmoComponent* object = TzmoComponent::DesignCreate(insertion.ComponentClass, Page, insertion.Flags);
    if (!object)
        return;
    object->SetBounds(insertion.Left, insertion.Top, insertion.Width, insertion.Height);
    object->CreateUniqueName();

    if (zmoIsLineClass(insertion.ComponentClass)) {
        // Lines stay armed, so several can be drawn in a row. The default size goes back in, not
        // the size of the line just drawn.
        FWorkspace->SetInsertion(insertion.ComponentClass, insertion.DefaultWidth, insertion.DefaultHeight,
                                 insertion.Flags);
    } else {
        FWorkspace->SetInsertion(nullptr, 0, 0, 0);
        // The Edit Text tool goes on writing.
        if (static_cast<TDesignerWorkspace*>(FWorkspace)->GetTool() != wtText)
            PressSelectTool();
    }
    if (auto* memo = ObjectCast<TzmoCustomMemoView>(object)) {
        FSampleFormat->ApplyTo(memo);
        if (ObjectCast<TzmoDataPage>(Page))
            memo->Wysiwyg = false;
    }
    bool adopted = false;
    // The first enclosing container with design hooks decides: the search stops there even when
    // its DesignQuery refuses the object.
    for (Integer i = 0; i < Objects()->GetCount(); ++i) {
        auto* container = static_cast<TzmoComponent*>(Objects()->GetItems(i));
        if (container != object && container->ObjectStyle.Contains(csoDesignHooks) && Encloses(container, object)) {
            adopted = container->DesignQuery(object);
            break;
        }
    }
    // An adopted object is left to its container; adding it here as well would list it a second
    // time.
    if (!adopted)
        Objects()->Add(object);
    SelectedObjects()->Clear();
    SelectedObjects()->Add(object);
    if (TzmoDesigner* settings = zmoCurrentDesigner(); settings && settings->OnInsertObject)
        settings->OnInsertObject(object);

    // A subreport gets its page, shown, before the change is recorded: undo
    // and redo give the subreport back with its page. The page it was drawn
    // on is laid out first, as it is no longer shown when the change ends:
    // the subreport joins the band it lies on, where a reload puts it too.
    auto* subreport = ObjectCast<TzmoSubreport>(object);
    if (subreport && IsAllowed(drDontCreatePage)) {
        FWorkspace->AdjustBands();
        Lock();
        subreport->SetPage(AddReportPage());
        // The new page is taken to be the last one: with three pages after the addition, index 2
        // is shown.
        ReloadPages(Report->PagesCount() - 1);
    }
    SetModified(true);
    // Subreports, dialog controls and dialog components get no editor after insertion, whatever
    // the option says.
    if (!subreport && EditAfterInsert && !ObjectCast<TzmoDialogControl>(object) &&
        !ObjectCast<TzmoDialogComponent>(object))
        EditSelected();
    FWorkspace->BringToFront();
}

// ---------------------------------------------------------------------------
// Extra Tools

void TzmoDesignerForm::CreateExtraTools()
{
    ExtraToolsTB->SetButtonWidth(22);
    ExtraToolsTB->SetButtonHeight(22);
    TzmoWizardCollection* wizards = zmoWizards();
    for (Integer i = 0; i < wizards->GetCount(); ++i) {
        TzmoWizardItem* item = wizards->GetItem(i);
        if (!item->IsToolbarWizard)
            continue;
        // An ImageIndex of -1 marks a picture not yet in the shared image list. The index is kept
        // in the wizard's item, so the picture is added once and found again by later calls.
        if (item->ButtonBmp && item->ImageIndex == -1) {
            zmoResources()->SetButtonImages(item->ButtonBmp, false);
            item->ImageIndex = zmoResources()->DesignerButtonImages()->Count() - 1;
        }
        auto* button = new TToolButton(this);
        button->SetParent(ExtraToolsTB);
        button->SetImageIndex(item->ImageIndex);
        // The index in the wizard collection, not the position on the toolbar: the two differ as
        // soon as a wizard without a toolbar button is skipped.
        button->SetTag(i);
        // Built just to ask for its description; ExtraToolClick makes a fresh wizard for each run.
        std::unique_ptr<TObject> wizard(item->ClassRef->Construct(this));
        if (auto* described = dynamic_cast<TzmoCustomWizard*>(wizard.get()))
            button->SetHint(described->GetDescription());
        button->OnClick = [this](TObject* Sender) { ExtraToolClick(Sender); };
    }
    if (ExtraToolsTB->ButtonCount() == 0)
        ExtraToolsTB->SetBounds(ExtraToolsTB->GetLeft(), ExtraToolsTB->GetTop(), 27, 27);
}

void TzmoDesignerForm::ExtraToolClick(TObject* Sender)
{
    if (!EnterCommand(ckChanges))
        return;
    TzmoWizardItem* item = zmoWizards()->GetItem(static_cast<TComponent*>(Sender)->GetTag());
    std::unique_ptr<TObject> made(item->ClassRef->Construct(this));
    auto* wizard = dynamic_cast<TzmoCustomWizard*>(made.get());
    // The report counts as changed when the wizard reports success, so a cancelled wizard leaves
    // it unmodified.
    if (wizard && wizard->Execute())
        SetModified(true);
}

// The palette and the wizards follow whether the report may change now.
void TzmoDesignerForm::UpdatePaletteState()
{
    const bool changes = ChangesAllowed();
    // The second flag is also off in the preview designer, even where changes are allowed.
    FPalette->SetChangesAllowed(changes, changes && !IsPreviewDesigner);
    for (Integer i = 0; i < ExtraToolsTB->ButtonCount(); ++i)
        ExtraToolsTB->Buttons(i)->SetEnabled(changes);
}
