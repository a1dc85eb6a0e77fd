/*
 * Builds the context menu of a view or text object and carries out the chosen command.
 * GetMenuItems gives each item a tag and a check mark read from Component; Execute gets the tag
 * back and writes the new state to the modifiable objects of the selection, so a tag must mean the
 * same in both. The text editor puts its items before the view's and lets the view's Execute run
 * first.
 */
#include "zmoCustomEditors.h"

#include "zmoClassDataSets.h"
#include "zmoClassMemo.h"
#include "zmoClassViews.h"
#include "zmoDMPClass.h"
#include "zmoEditFormat.h"
#include "zmoRes.h"

namespace {

String Caption(const char* Key) { return zmoResources()->Get(QString::fromLatin1(Key)); }

} // namespace

bool zmoIsModifiable(TObject* Object)
{
    auto* component = ObjectCast<TzmoComponent>(Object);
    return component && !component->GetRestrictions().Contains(rfDontModify);
}

void TzmoViewEditor::GetMenuItems()
{
    auto* view = ObjectCast<TzmoView>(Component);
    if (!view)
        return;
    AddMenuItem(Caption("mvShift"), 50, view->GetShiftMode() == smAlways);
    AddMenuItem(Caption("mvShiftOver"), 51, view->GetShiftMode() == smWhenOverlapped);
    AddMenuItem(Caption("mvVisible"), 52, view->GetVisible());
    AddMenuItem(Caption("mvPrintable"), 53, view->GetPrintable());
}

bool TzmoViewEditor::Execute(Integer Tag, bool Checked)
{
    // The text editor passes its own tags through here as well; 1 to 8, 40 and 41 leave at this
    // test with no view touched.
    if (Tag < 50 || Tag > 53)
        return false;
    const std::vector<TzmoView*> views = ModifiableSelection<TzmoView>();
    for (TzmoView* view : views) {
        switch (Tag) {
        case 50:
            // Unchecking either shift item ends in smDontShift, whichever of the two modes the
            // view had.
            view->SetShiftMode(Checked ? smAlways : smDontShift);
            break;
        case 51:
            view->SetShiftMode(Checked ? smWhenOverlapped : smDontShift);
            break;
        case 52:
            view->SetVisible(Checked);
            break;
        case 53:
            view->SetPrintable(Checked);
            break;
        }
    }
    return !views.empty();
}

void TzmoCustomMemoEditor::GetMenuItems()
{
    auto* memo = ObjectCast<TzmoCustomMemoView>(Component);
    if (!memo)
        return;
    AddMenuItem(Caption("mvFormat"), 1, false);
    AddMenuItem(Caption("mvClear"), 2, false);
    // No case in either Execute handles the separators' tag, -1.
    AddMenuItem(QStringLiteral("-"), -1, false);
    AddMenuItem(Caption("mvAutoWidth"), 3, memo->AutoWidth);
    AddMenuItem(Caption("mvWWrap"), 4, memo->WordWrap);
    AddMenuItem(Caption("mvSuppress"), 5, memo->SuppressRepeated);
    AddMenuItem(Caption("mvHideZ"), 6, memo->HideZeros);
    AddMenuItem(Caption("mvExpr"), 7, memo->AllowExpressions);
    if (!ObjectCast<TzmoDMPMemoView>(memo))
        AddMenuItem(Caption("mvHTML"), 8, memo->AllowHTMLTags);
    AddMenuItem(QStringLiteral("-"), -1, false);
    AddMenuItem(Caption("mvStretch"), 40, memo->StretchMode == smActualHeight);
    AddMenuItem(Caption("mvStretchToMax"), 41, memo->StretchMode == smMaxHeight);
    TzmoViewEditor::GetMenuItems();
}

bool TzmoCustomMemoEditor::Execute(Integer Tag, bool Checked)
{
    const bool viewChanged = TzmoViewEditor::Execute(Tag, Checked);
    // Declared outside the block so that the dialog's format lives through the loop below; it
    // stays null for other tags, and case 1 is the one place that uses it.
    std::unique_ptr<TzmoFormatEditorForm> format;
    if (Tag == 1) {
        format = std::make_unique<TzmoFormatEditorForm>(Designer);
        if (auto* memo = ObjectCast<TzmoCustomMemoView>(Component))
            format->Format->Assign(memo->GetDisplayFormat());
        // Leaving here loses no view change, because tag 1 lies outside the view's range and
        // viewChanged is false.
        if (format->ShowModal() != mrOk)
            return false;
    }
    const std::vector<TzmoCustomMemoView*> memos = ModifiableSelection<TzmoCustomMemoView>();
    for (TzmoCustomMemoView* memo : memos) {
        switch (Tag) {
        case 1:
            memo->SetDisplayFormat(format->Format.get());
            break;
        case 2:
            memo->GetMemo()->Clear();
            break;
        case 3:
            memo->AutoWidth = Checked;
            break;
        case 4:
            memo->WordWrap = Checked;
            break;
        case 5:
            memo->SuppressRepeated = Checked;
            break;
        case 6:
            memo->HideZeros = Checked;
            break;
        case 7:
            memo->AllowExpressions = Checked;
            break;
        case 8:
            memo->AllowHTMLTags = Checked;
            break;
        case 40:
            memo->StretchMode = Checked ? smActualHeight : smDontStretch;
            break;
        case 41:
            memo->StretchMode = Checked ? smMaxHeight : smDontStretch;
            break;
        }
    }
    // viewChanged covers a selection of views without a text object among them, where memos is
    // empty but tags 50 to 53 still took effect.
    return !memos.empty() || viewChanged;
}
