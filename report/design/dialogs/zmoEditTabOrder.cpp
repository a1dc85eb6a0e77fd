/*
 * Reorders live objects while the dialog is open. Move swaps two children in the parent's object
 * list and in the list box, then Renumber gives the platform controls matching tab numbers. As
 * changes apply at once, OK has nothing left to store, and for any other result zmoEditTabOrder
 * calls Restore, which uses the orders the constructor saved beforehand. Objects may be freed
 * meanwhile, so an entry is checked against the parent's present children before it is cast.
 */
#include "zmoEditTabOrder.h"

#include "zmoClassDialog.h"
#include "zmoCtrls.h"
#include "zmoDialogParts.h"
#include "zmoRes.h"

#include <algorithm>

namespace {

TButton* AddButton(TForm* Form, Integer Left, Integer Top, const String& Caption)
{
    auto* button = AddControl<TButton>(Form, Form, Left, Top, 75, 25);
    button->SetCaption(Caption);
    return button;
}

} // namespace

TzmoTabOrderEditorForm::TzmoTabOrderEditorForm(TComponent* AOwner, TzmoCustomDesigner* Designer) : TForm(AOwner)
{
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetKeyPreview(true);
    SetClientSize(297, 285);
    SetCaption(ResourceText(5400));

    ListL = AddControl<TLabel>(this, this, 8, 8, 200, 13);
    ListL->SetCaption(ResourceText(5401));
    ControlsLB = AddControl<TListBox>(this, this, 8, 24, 200, 221);
    UpB = AddButton(this, 214, 24, ResourceText(5402));
    DownB = AddButton(this, 214, 56, ResourceText(5403));
    OKB = AddButton(this, 133, 253, ResourceText(1));
    OKB->SetDefault(true);
    OKB->SetModalResult(mrOk);
    CancelB = AddButton(this, 214, 253, ResourceText(2));
    CancelB->SetCancel(true);
    CancelB->SetModalResult(mrCancel);

    UpB->OnClick = [this](TObject*) { Move(-1); };
    DownB->OnClick = [this](TObject*) { Move(1); };
    zmoOpenHelpOnF1(this);

    TList* selection = Designer->SelectedObjects();
    FParent = selection->GetCount() > 0 ? static_cast<TzmoComponent*>(selection->GetItems(0)) : Designer->Page;
    if (TzmoComponent* parent = FParent) {
        // Every child is saved, not just the listed ones, because Restore hands SetObjectOrder the
        // whole order.
        FSavedOrder = parent->Objects();
        for (TzmoComponent* child : FSavedOrder) {
            auto* control = ObjectCast<TzmoDialogControl>(child);
            auto* windowed = control ? dynamic_cast<TWinControl*>(control->Control()) : nullptr;
            // Without a window a control cannot take the keyboard focus, so it gets no entry.
            if (!windowed)
                continue;
            ControlsLB->GetItems()->AddObject(child->GetName() + QStringLiteral(": ") + child->GetKindCaption(), child);
            FSavedTabOrder.push_back({windowed, windowed->GetTabOrder()});
        }
    }
    if (UseRightToLeftAlignment())
        FlipChildren(true);
}

TWinControl* TzmoTabOrderEditorForm::ListedControl(Integer Index) const
{
    TObject* object = ControlsLB->GetItems()->GetObjects(Index);
    // The casts rest on the constructor, which lists only dialog controls whose platform control
    // is windowed.
    return IsChild(object) ? static_cast<TWinControl*>(static_cast<TzmoDialogControl*>(object)->Control()) : nullptr;
}

// Compared as plain objects: a freed one is not cast.
bool TzmoTabOrderEditorForm::IsChild(const TObject* Object) const
{
    const TzmoComponent* parent = FParent;
    return parent && std::any_of(parent->Objects().begin(), parent->Objects().end(),
                                 [Object](const TzmoComponent* Child) { return Child == Object; });
}

void TzmoTabOrderEditorForm::Move(Integer Step)
{
    const Integer from = ControlsLB->GetItemIndex();
    const Integer to = from + Step;
    // The start is tested by itself: with nothing selected it is -1, and a step down would give a
    // valid target of 0.
    if (from < 0 || to < 0 || to >= ControlsLB->GetItems()->GetCount())
        return;
    TzmoComponent* parent = FParent;
    if (!parent || !ListedControl(from) || !ListedControl(to))
        return;
    TStrings* items = ControlsLB->GetItems();
    std::vector<TzmoComponent*> order = parent->Objects();
    const auto at = [&](Integer Index) {
        return std::find(order.begin(), order.end(), static_cast<TzmoComponent*>(items->GetObjects(Index)));
    };
    // Unlisted children keep their places: with A, L, B and L unlisted, moving B up gives B, L, A.
    std::iter_swap(at(from), at(to));
    parent->SetObjectOrder(order);
    items->Move(from, to);
    ControlsLB->SetItemIndex(to);
    Renumber();
}

// A freed entry keeps its index, so with the middle one of three gone the others are given 0 and
// 2.
void TzmoTabOrderEditorForm::Renumber()
{
    // Two passes: the first moves every listed control past any number in
    // use, so the second never lands on a number held by a later one.
    const Integer count = ControlsLB->GetItems()->GetCount();
    for (Integer i = 0; i < count; ++i)
        if (TWinControl* control = ListedControl(i))
            control->SetTabOrder(1000 + i);
    for (Integer i = 0; i < count; ++i)
        if (TWinControl* control = ListedControl(i))
            control->SetTabOrder(i);
}

void TzmoTabOrderEditorForm::Restore()
{
    std::vector<TzmoComponent*> order;
    std::copy_if(FSavedOrder.begin(), FSavedOrder.end(), std::back_inserter(order),
                 [this](const TzmoComponent* Object) { return IsChild(Object); });
    if (TzmoComponent* parent = FParent)
        parent->SetObjectOrder(order);
    std::vector<std::pair<TObjectRef<TWinControl>, Integer>> saved = FSavedTabOrder;
    // Ascending, since giving a control its number shifts its siblings; filled from the lowest up,
    // the places already set stay put.
    std::sort(saved.begin(), saved.end(), [](const auto& A, const auto& B) { return A.second < B.second; });
    for (const auto& [control, tabOrder] : saved)
        if (control)
            control->SetTabOrder(tabOrder);
}

bool zmoEditTabOrder(TzmoCustomDesigner* Designer)
{
    // Without an owner, since the form lives on the stack and an owner would delete it a second
    // time.
    TzmoTabOrderEditorForm form(nullptr, Designer);
    if (form.ShowModal() == mrOk)
        return true;
    form.Restore();
    return false;
}
