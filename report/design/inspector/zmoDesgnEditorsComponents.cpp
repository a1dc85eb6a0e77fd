// The component editors of the report objects and their registrations,
// with the palette's drawing objects.
#include "zmoDesgnEditors.h"

#include "Menus.h"
#include "zmoClassBands.h"
#include "zmoClassDataSets.h"
#include "zmoClassDialog.h"
#include "zmoClassMemo.h"
#include "zmoClassPages.h"
#include "zmoClassRoot.h"
#include "zmoClassViews.h"
#include "zmoDMPClass.h"
#include "zmoDesignerWindow.h"
#include "zmoEditDataBand.h"
#include "zmoEditGroup.h"
#include "zmoEditMemo.h"
#include "zmoEditPage.h"
#include "zmoEditPicture.h"
#include "zmoEditSysMemo.h"
#include "zmoObjectRegistry.h"
#include "zmoPreviewPages.h"
#include "zmoRes.h"

namespace {

// Gives the report objects in the designer their double-click dialogs and context-menu options.
// Registration pairs component classes with editor classes; an editor then holds its object in
// Component and its window in Designer. Edit runs a modal dialog or jumps to a page or script
// handler, and its result tells whether something was changed. GetMenuItems adds commands with a
// numeric tag and check state, and Execute receives the same tag back with the new state, so the
// tags in both must agree. Band editors extend a common base whose tags start at 10, leaving the
// low ones to derived editors.
String Caption(const char* Key) { return zmoResources()->Get(QString::fromLatin1(Key)); }

// Band kinds: the index in the engine's table of band classes.
enum : Integer {
    // Compared with what BandKindIndex() returns, so these values must move together with the
    // engine's table if its order ever changes.
    PageHeaderKind = 2, PageFooterKind = 3, FooterKind = 5, GroupFooterKind = 13, ColumnHeaderKind = 15,
    ColumnFooterKind = 16
};

bool KindIn(Integer Kind, std::initializer_list<Integer> Kinds)
{
    return std::find(Kinds.begin(), Kinds.end(), Kind) != Kinds.end();
}

// Entry 0 of the selection wins over Component; Component is the fallback for an empty selection
// only. Callers cast the result themselves, as the first selected object can be of another class
// than the editor expects.
TObject* FirstSelected(TzmoCustomDesigner* Designer, TComponent* Component)
{
    TList* selected = Designer->SelectedObjects();
    return selected->GetCount() > 0 ? static_cast<TObject*>(selected->GetItems(0)) : Component;
}

// Runs Dialog modally with the designer as owner; True on OK. The object
// Prepare gives the dialog is guarded by both: the loop may free it.
template <class Dialog>
bool RunDialog(TzmoCustomDesigner* Designer, const std::function<void(Dialog&)>& Prepare)
{
    // The smart pointer destroys the dialog on every way out, including an exception from Prepare
    // or ShowModal. Prepare has to run before ShowModal, since it hands over the object to be
    // edited.
    auto dialog = std::make_unique<Dialog>(Designer);
    Prepare(*dialog);
    return dialog->ShowModal() == mrOk;
}

} // namespace

// ---------------------------------------------------------------------------
// Pages and text objects

// The page options dialog edits the page the window shows.
bool TzmoPageEditor::Edit()
{
    // The dialog receives just the window, not the page, so it can only work on the page shown
    // there. Hence the test that this page is Component; without it, OK could change a different
    // page. Pages belonging to a subreport are turned away as well.
    auto* page = ObjectCast<TzmoReportPage>(Component);
    auto* form = dynamic_cast<TzmoDesignerWindow*>(Designer);
    if (!page || page->SubReport() || !form || form->Page != page)
        return false;
    auto dialog = std::make_unique<TzmoPageEditorForm>(form);
    if (dialog->ShowModal() != mrOk)
        return false;
    // Reached on OK only: the window still has the old page dimensions until this call.
    form->UpdatePageDimensions();
    return true;
}

// On OK the text is the edited one and no longer bound to a field.
bool TzmoMemoEditor::Edit()
{
    // A guarded reference, not a plain pointer: the object can be freed while the modal loop runs,
    // and the reference then tests as null. That is why memo is checked again after ShowModal and
    // before the text is written.
    const TObjectRef<TzmoCustomMemoView> memo = ObjectCast<TzmoCustomMemoView>(Component);
    if (!memo)
        return false;
    auto dialog = std::make_unique<TzmoMemoEditorForm>(Designer);
    dialog->MemoView = memo;
    if (dialog->ShowModal() != mrOk || !memo)
        return false;
    memo->SetText(dialog->Text);
    memo->SetDataField(String());
    return true;
}

// Works on a copy of the text: the dialog gets it before it opens, and the object is written only
// after OK and only if it still exists. Unlike the plain text editor, it leaves the data field
// alone.
bool TzmoSysMemoEditor::Edit()
{
    const TObjectRef<TzmoCustomMemoView> memo = ObjectCast<TzmoCustomMemoView>(Component);
    if (!memo)
        return false;
    auto dialog = std::make_unique<TzmoSysMemoEditorForm>(Designer);
    dialog->Text = memo->GetText();
    if (dialog->ShowModal() != mrOk || !memo)
        return false;
    memo->SetText(dialog->Text);
    return true;
}

// ---------------------------------------------------------------------------
// Lines and pictures

void TzmoLineEditor::GetMenuItems()
{
    auto* line = ObjectCast<TzmoCustomLineView>(Component);
    if (!line)
        return;
    // The same editor is registered for TzmoDMPLineView, so the class is tested here before
    // Diagonal is offered.
    if (ObjectCast<TzmoLineView>(line))
        AddMenuItem(Caption("lvDiagonal"), 0, line->Diagonal);
    // The check mark stands for smMaxHeight alone; a line in another stretch mode appears
    // unchecked.
    AddMenuItem(Caption("mvStretch"), 1, line->StretchMode == smMaxHeight);
    TzmoViewEditor::GetMenuItems();
}

// The inherited command runs first for any tag, then tags 0 and 1 are applied to every modifiable
// line of the selection, not just to Component. The result is True as soon as one such line
// exists, even if the tag matched neither case.
bool TzmoLineEditor::Execute(Integer Tag, bool Checked)
{
    const bool viewChanged = TzmoViewEditor::Execute(Tag, Checked);
    const std::vector<TzmoCustomLineView*> lines = ModifiableSelection<TzmoCustomLineView>();
    for (TzmoCustomLineView* line : lines) {
        if (Tag == 0)
            line->Diagonal = Checked;
        else if (Tag == 1)
            line->StretchMode = Checked ? smMaxHeight : smDontStretch;
    }
    return !lines.empty() || viewChanged;
}

// The dialog edits the picture in its own image control, and the view gets it back only on OK. The
// view is held by a guarded reference because it may be freed while the dialog is open.
bool TzmoPictureEditor::Edit()
{
    const TObjectRef<TzmoPictureView> view = ObjectCast<TzmoPictureView>(Component);
    if (!view)
        return false;
    auto dialog = std::make_unique<TzmoPictureEditorForm>(Designer);
    dialog->Image->GetPicture()->Assign(view->GetPicture());
    if (dialog->ShowModal() != mrOk || !view)
        return false;
    view->SetPicture(dialog->Image->GetPicture());
    // Must follow SetPicture, so that the cache takes the view with its new picture. A designer
    // that is not a TzmoDesignerWindow has no cache to update here.
    if (auto* form = dynamic_cast<TzmoDesignerWindow*>(Designer))
        form->PictureCache()->AddPicture(view);
    return true;
}

void TzmoPictureEditor::GetMenuItems()
{
    auto* view = ObjectCast<TzmoPictureView>(Component);
    if (!view)
        return;
    AddMenuItem(Caption("pvAutoSize"), 0, view->GetAutoSize());
    AddMenuItem(Caption("mvStretch"), 1, view->Stretched);
    AddMenuItem(Caption("pvCenter"), 2, view->Center);
    AddMenuItem(Caption("pvAspect"), 3, view->KeepAspectRatio);
    // A separator between the picture's own items and the inherited ones; its tag of -1 matches no
    // case in Execute.
    AddMenuItem(QStringLiteral("-"), -1, false);
    TzmoViewEditor::GetMenuItems();
}

// Tags 0 to 3 match the order in GetMenuItems and go to every modifiable picture in the selection.
// The inherited command is run beforehand with the same tag, and either part can make the result
// True.
bool TzmoPictureEditor::Execute(Integer Tag, bool Checked)
{
    const bool viewChanged = TzmoViewEditor::Execute(Tag, Checked);
    const std::vector<TzmoPictureView*> pictures = ModifiableSelection<TzmoPictureView>();
    for (TzmoPictureView* picture : pictures) {
        switch (Tag) {
        case 0:
            picture->SetAutoSize(Checked);
            break;
        case 1:
            picture->Stretched = Checked;
            break;
        case 2:
            picture->Center = Checked;
            break;
        case 3:
            picture->KeepAspectRatio = Checked;
            break;
        }
    }
    return !pictures.empty() || viewChanged;
}

// ---------------------------------------------------------------------------
// Bands

template <class T>
T* TzmoBandEditor::Target() const
{
    // Null covers both a first selected object that is not a T and one that may not be modified,
    // so callers need a single test. The template body lives here, which limits its use to the
    // editors in this source file.
    auto* band = ObjectCast<T>(FirstSelected(Designer, Component));
    return band && zmoIsModifiable(band) ? band : nullptr;
}

// Zero counts as single: commands then fall back to Component through FirstSelected.
bool TzmoBandEditor::SingleSelection() const
{
    return Designer->SelectedObjects()->GetCount() <= 1;
}

// Builds the options common to bands according to kind and direction. A horizontal page header
// (kind 2) gets tags 10 and 13; a page footer (3) gets 10, 12 and 13; a footer (5) gets 10 to 13;
// a horizontal band of a kind in none of the lists gets all of 10 to 14. A vertical band is left
// with 13 and, if its kind allows, 14.
void TzmoBandEditor::GetMenuItems()
{
    auto* band = ObjectCast<TzmoBand>(Component);
    if (!band || !SingleSelection())
        return;
    const Integer kind = band->BandKindIndex();
    if (!band->GetVertical()) {
        AddMenuItem(Caption("mvStretch"), 10, band->Stretched);
        if (!KindIn(kind, {PageHeaderKind, PageFooterKind, ColumnHeaderKind, ColumnFooterKind}))
            AddMenuItem(Caption("bvSplit"), 11, band->AllowSplit);
        if (!KindIn(kind, {PageHeaderKind, ColumnHeaderKind}))
            AddMenuItem(Caption("bvKeepChild"), 12, band->KeepChild);
    }
    AddMenuItem(Caption("bvPrintChild"), 13, band->PrintChildIfInvisible);
    if (!KindIn(kind, {PageHeaderKind, PageFooterKind, FooterKind, GroupFooterKind, ColumnHeaderKind,
                       ColumnFooterKind}))
        AddMenuItem(Caption("bvStartPage"), 14, band->StartNewPage);
}

bool TzmoBandEditor::Execute(Integer Tag, bool Checked)
{
    auto* band = Target<TzmoBand>();
    if (!band)
        return false;
    // A tag outside 10 to 14 falls through unchanged and still yields True. Derived editors depend
    // on this: they call here first and take False to mean that the band may not be modified, not
    // that the tag was unknown.
    switch (Tag) {
    case 10:
        band->Stretched = Checked;
        break;
    case 11:
        band->AllowSplit = Checked;
        break;
    case 12:
        band->KeepChild = Checked;
        break;
    case 13:
        band->PrintChildIfInvisible = Checked;
        break;
    case 14:
        band->StartNewPage = Checked;
        break;
    }
    return true;
}

bool TzmoDataBandEditor::Edit()
{
    // The trailing test of band in the return expression is evaluated after the dialog has closed,
    // and catches a band freed meanwhile. The order of the three operands therefore matters.
    const TObjectRef<TzmoDataBand> band = ObjectCast<TzmoDataBand>(Component);
    return band && RunDialog<TzmoDataBandEditorForm>(Designer, [&](TzmoDataBandEditorForm& Dialog) {
               Dialog.DataBand = band;
           }) && band;
}

void TzmoDataBandEditor::GetMenuItems()
{
    TzmoBandEditor::GetMenuItems();
    auto* band = ObjectCast<TzmoDataBand>(Component);
    // The inherited method may have returned early without adding anything and does not report it,
    // so the selection test is repeated for the items below.
    if (!band || !SingleSelection())
        return;
    AddMenuItem(Caption("bvPrintIfEmpty"), 0, band->PrintIfDetailEmpty);
    AddMenuItem(Caption("bvFooterAfterEach"), 1, band->FooterAfterEach);
    // The keep-together options are offered for horizontal bands only.
    if (!band->GetVertical()) {
        AddMenuItem(Caption("bvKeepDetail"), 2, band->KeepTogether);
        AddMenuItem(Caption("bvKeepFooter"), 3, band->KeepFooter);
        AddMenuItem(Caption("bvKeepHeader"), 4, band->KeepHeader);
    }
}

bool TzmoDataBandEditor::Execute(Integer Tag, bool Checked)
{
    // Both levels see the same tag, and their ranges must stay apart. Tag 2 matches nothing in the
    // base and sets KeepTogether below; tag 12 sets KeepChild in the base and matches nothing
    // below.
    if (!TzmoBandEditor::Execute(Tag, Checked))
        return false;
    // Narrows the target to a data band. When the first selected object is a band of another
    // class, this is null and only the common options have been applied.
    if (auto* band = Target<TzmoDataBand>()) {
        switch (Tag) {
        case 0:
            band->PrintIfDetailEmpty = Checked;
            break;
        case 1:
            band->FooterAfterEach = Checked;
            break;
        case 2:
            band->KeepTogether = Checked;
            break;
        case 3:
            band->KeepFooter = Checked;
            break;
        case 4:
            band->KeepHeader = Checked;
            break;
        }
    }
    return true;
}

void TzmoHeaderEditor::GetMenuItems()
{
    TzmoBandEditor::GetMenuItems();
    // Tag 0 is free for this item because the common band options begin at 10.
    if (auto* band = ObjectCast<TzmoHeader>(Component); band && SingleSelection())
        AddMenuItem(Caption("bvReprint"), 0, band->ReprintOnNewPage);
}

bool TzmoHeaderEditor::Execute(Integer Tag, bool Checked)
{
    if (!TzmoBandEditor::Execute(Tag, Checked))
        return false;
    // The base call has already refused bands that may not be modified; here the class and the tag
    // remain to be checked.
    if (auto* band = Target<TzmoHeader>(); band && Tag == 0)
        band->ReprintOnNewPage = Checked;
    return true;
}

void TzmoPageHeaderEditor::GetMenuItems()
{
    TzmoBandEditor::GetMenuItems();
    // Added after the common options, and under the same condition of at most one selected object.
    if (auto* band = ObjectCast<TzmoPageHeader>(Component); band && SingleSelection())
        AddMenuItem(Caption("bvOnFirst"), 0, band->PrintOnFirstPage);
}

bool TzmoPageHeaderEditor::Execute(Integer Tag, bool Checked)
{
    if (!TzmoBandEditor::Execute(Tag, Checked))
        return false;
    if (auto* band = Target<TzmoPageHeader>(); band && Tag == 0)
        band->PrintOnFirstPage = Checked;
    return true;
}

// This editor does not derive from TzmoBandEditor, so a page footer gets just these two items and
// none of the common band options. The selection limit is therefore tested directly.
void TzmoPageFooterEditor::GetMenuItems()
{
    auto* band = ObjectCast<TzmoPageFooter>(Component);
    if (!band || Designer->SelectedObjects()->GetCount() > 1)
        return;
    AddMenuItem(Caption("bvOnFirst"), 0, band->PrintOnFirstPage);
    AddMenuItem(Caption("bvOnLast"), 1, band->PrintOnLastPage);
}

bool TzmoPageFooterEditor::Execute(Integer Tag, bool Checked)
{
    // Does by hand what Target does for the other band editors: first selected object, class
    // check, then permission to modify.
    auto* band = ObjectCast<TzmoPageFooter>(FirstSelected(Designer, Component));
    if (!band || !zmoIsModifiable(band))
        return false;
    if (Tag == 0)
        band->PrintOnFirstPage = Checked;
    else if (Tag == 1)
        band->PrintOnLastPage = Checked;
    return true;
}

bool TzmoGroupHeaderEditor::Edit()
{
    // Guarded like the data band above: tested before the dialog is opened and again after it
    // closes.
    const TObjectRef<TzmoGroupHeader> band = ObjectCast<TzmoGroupHeader>(Component);
    return band && RunDialog<TzmoGroupEditorForm>(Designer, [&](TzmoGroupEditorForm& Dialog) {
               Dialog.GroupHeader = band;
           }) && band;
}

void TzmoGroupHeaderEditor::GetMenuItems()
{
    TzmoBandEditor::GetMenuItems();
    auto* band = ObjectCast<TzmoGroupHeader>(Component);
    if (!band || !SingleSelection())
        return;
    AddMenuItem(Caption("bvKeepGroup"), 0, band->KeepTogether);
    AddMenuItem(Caption("bvReprint"), 1, band->ReprintOnNewPage);
    AddMenuItem(Caption("bvDrillDown"), 2, band->DrillDown);
    // Choosing this also affects another option of the band; see tag 3 in Execute.
    AddMenuItem(Caption("bvResetPageNo"), 3, band->ResetPageNumbers);
}

bool TzmoGroupHeaderEditor::Execute(Integer Tag, bool Checked)
{
    if (!TzmoBandEditor::Execute(Tag, Checked))
        return false;
    if (auto* band = Target<TzmoGroupHeader>()) {
        switch (Tag) {
        case 0:
            band->KeepTogether = Checked;
            break;
        case 1:
            band->ReprintOnNewPage = Checked;
            break;
        case 2:
            band->DrillDown = Checked;
            break;
        case 3:
            band->ResetPageNumbers = Checked;
            // Switching page number reset on forces a new page for the group as well. Switching it
            // off leaves StartNewPage as it is, so that option has to be cleared separately with
            // tag 14.
            if (Checked)
                band->StartNewPage = true;
            break;
        }
    }
    return true;
}

// ---------------------------------------------------------------------------
// Dialog controls and subreports

bool TzmoDialogControlEditor::Edit()
{
    auto* form = dynamic_cast<TzmoDesignerWindow*>(Designer);
    // Looked up by name, and null for a control without an OnClick property; such a control has
    // nothing to open here.
    const PPropInfo info = GetPropInfo(Component, QStringLiteral("OnClick"));
    if (!form || !info)
        return false;
    const String current = GetStrProp(Component, info);
    // A control that already names a handler is only navigated to. The result is False because no
    // property changes.
    if (!current.isEmpty()) {
        zmoGoToEventHandler(form, current);
        return false;
    }
    // The handler name joins the control's name and the event: a control named Button1 gets
    // Button1OnClick.
    const String name = Component->GetName() + QStringLiteral("OnClick");
    // The property is set through the callback rather than beforehand, so that a script which
    // cannot take a new handler raises first and leaves OnClick without a name that points
    // nowhere.
    zmoWriteEventHandler(form, MethodTypeInfo("TzmoNotifyEvent"), name,
                         [&] { SetStrProp(Component, info, name); });
    return true;
}

bool TzmoSubreportEditor::Edit()
{
    auto* subreport = ObjectCast<TzmoSubreport>(Component);
    // Only the page on display changes, not the report, hence the False result below even after a
    // successful jump.
    if (subreport && subreport->GetPage())
        Designer->SetPage(subreport->GetPage());
    return false;
}

void TzmoSubreportEditor::GetMenuItems()
{
    if (auto* subreport = ObjectCast<TzmoSubreport>(Component))
        AddMenuItem(Caption("srParent"), 0, subreport->PrintOnParent);
}

bool TzmoSubreportEditor::Execute(Integer Tag, bool Checked)
{
    // Acts on Component itself, not on the first selected object as the band editors do.
    auto* subreport = ObjectCast<TzmoSubreport>(Component);
    if (!subreport || !zmoIsModifiable(subreport))
        return false;
    if (Tag == 0)
        subreport->PrintOnParent = Checked;
    return true;
}

// ---------------------------------------------------------------------------
// Registrations

namespace {

void RegisterEditors(TzmoComponentEditorCollection* Editors)
{
    // Component class on the left, its editor on the right; a new component editor needs a row
    // here. The TzmoPageEditor row doubles as the marker AlreadyRegistered looks for: without it,
    // every call would add the whole table again.
    const std::pair<TClass, TClass> table[] = {
        {TzmoReportPage::StaticClass(), TzmoPageEditor::StaticClass()},
        {TzmoView::StaticClass(), TzmoViewEditor::StaticClass()},
        {TzmoMemoView::StaticClass(), TzmoMemoEditor::StaticClass()},
        {TzmoSysMemoView::StaticClass(), TzmoSysMemoEditor::StaticClass()},
        {TzmoDMPMemoView::StaticClass(), TzmoMemoEditor::StaticClass()},
        {TzmoLineView::StaticClass(), TzmoLineEditor::StaticClass()},
        {TzmoDMPLineView::StaticClass(), TzmoLineEditor::StaticClass()},
        {TzmoPictureView::StaticClass(), TzmoPictureEditor::StaticClass()},
        {TzmoBand::StaticClass(), TzmoBandEditor::StaticClass()},
        {TzmoDataBand::StaticClass(), TzmoDataBandEditor::StaticClass()},
        {TzmoHeader::StaticClass(), TzmoHeaderEditor::StaticClass()},
        {TzmoPageHeader::StaticClass(), TzmoPageHeaderEditor::StaticClass()},
        {TzmoPageFooter::StaticClass(), TzmoPageFooterEditor::StaticClass()},
        {TzmoGroupHeader::StaticClass(), TzmoGroupHeaderEditor::StaticClass()},
        {TzmoDialogControl::StaticClass(), TzmoDialogControlEditor::StaticClass()},
        {TzmoSubreport::StaticClass(), TzmoSubreportEditor::StaticClass()},
    };
    for (const auto& [component, editor] : table)
        Editors->Register(component, editor);
}

const QLatin1String DrawCategory("Draw");

void RegisterPalette(TzmoObjectCollection* Objects)
{
    Objects->RegisterObject(TzmoMemoView::StaticClass(), nullptr, 3, 2);
    Objects->RegisterObject(TzmoPictureView::StaticClass(), nullptr, 0, 3);
    Objects->RegisterObject(TzmoSubreport::StaticClass(), nullptr, 10, 4);
    Objects->RegisterObject(TzmoSysMemoView::StaticClass(), nullptr, 0, 32);
    // This category entry is also what PaletteRegistered searches for, so it has to stay even if
    // the drawing objects change.
    Objects->RegisterCategory(DrawCategory, nullptr, 6, QStringLiteral("obCatDraw"));
    Objects->RegisterCategory(QStringLiteral("Other"), nullptr, 66, QStringLiteral("obCatOther"));
    const struct {
        TClass Class;
        Byte Pages;
        Integer Image;
        Word Flags;
        const char* Hint;
    } drawing[] = {
        {TzmoLineView::StaticClass(), 3, 5, 0, ""},
        {TzmoLineView::StaticClass(), 0, 7, 1, "obDiagLine"},
        {TzmoLineView::StaticClass(), 0, 63, 2, "obDiagLine"},
        {TzmoLineView::StaticClass(), 0, 64, 3, "obDiagLine"},
        {TzmoLineView::StaticClass(), 0, 65, 4, "obDiagLine"},
        {TzmoShapeView::StaticClass(), 0, 8, 0, "obRect"},
        {TzmoShapeView::StaticClass(), 0, 9, 1, "obRoundRect"},
        {TzmoShapeView::StaticClass(), 0, 10, 2, "obEllipse"},
        {TzmoShapeView::StaticClass(), 0, 11, 3, "obTrian"},
        {TzmoShapeView::StaticClass(), 0, 31, 4, "obDiamond"},
    };
    for (const auto& entry : drawing)
        Objects->RegisterObject(entry.Class, nullptr, entry.Pages, entry.Image, entry.Flags, DrawCategory,
                                QString::fromLatin1(entry.Hint));
}

// Categories are added as often as they are registered: the drawing
// category tells whether the palette is in already.
bool PaletteRegistered(TzmoObjectCollection* Objects)
{
    // An entry without a ClassRef is a category rather than an object. Testing this together with
    // the name keeps objects filed under the drawing category from being taken for the category
    // itself.
    for (Integer i = 0; i < Objects->GetCount(); ++i)
        if (const TzmoObjectItem* item = Objects->Items(i); !item->ClassRef && item->CategoryName == DrawCategory)
            return true;
    return false;
}

bool AlreadyRegistered(TzmoComponentEditorCollection* Editors)
{
    // One known editor class stands for the whole table, which works because RegisterEditors adds
    // all rows in one go.
    for (Integer i = 0; i < Editors->GetCount(); ++i)
        if (Editors->Items(i)->EditorClass == TzmoPageEditor::StaticClass())
            return true;
    return false;
}

} // namespace

// Each registry is filled when it lacks its entries: either may have been
// freed and made again on its own.
void zmoRegisterComponentEditors()
{
    // Safe to call repeatedly: each collection is searched for its marker entry before it is
    // filled, and the two tests are independent of each other.
    TzmoComponentEditorCollection* editors = zmoComponentEditors();
    if (!AlreadyRegistered(editors))
        RegisterEditors(editors);
    if (!PaletteRegistered(zmoObjects()))
        RegisterPalette(zmoObjects());
}
