/*
 * Shows a list of watch expressions with their current values and lets the user add, edit and
 * delete them. The strings live in FWatches and the list box is only a view of them: a handler
 * changes the strings and then calls UpdateWatches, which rebuilds the rows in the same order, so
 * a row index serves as a string index. New text comes from AskExpression and values from
 * CalcWatch, which both use the Script and Report set from outside. SetWatches swaps the strings
 * without a refresh, so UpdateWatches has to follow it.
 */
#include "zmoWatchForm.h"

#include "zmoEvaluateForm.h"
#include "zmoRes.h"

namespace {

TToolButton* NewButton(TzmoWatchForm* Form, const char* Name, Integer Image, Integer Hint,
                       std::function<void()> Click)
{
    auto* button = new TToolButton(Form);
    button->SetName(QString::fromLatin1(Name));
    button->SetImageIndex(Image);
    button->SetHint(ResourceText(Hint));
    button->SetParent(Form->ToolBar1);
    button->OnClick = [Click = std::move(Click)](TObject*) { Click(); };
    return button;
}

} // namespace

// FWatches takes its pointer from FOwnWatches, so FOwnWatches has to stay declared first in the
// class: members are initialised in declaration order.
TzmoWatchForm::TzmoWatchForm(TComponent* AOwner)
    : TForm(AOwner), FOwnWatches(std::make_unique<TStringList>()), FWatches(FOwnWatches.get())
{
    SetName(QStringLiteral("zmoWatchForm"));
    SetCaption(ResourceText(5900));
    SetBorderStyle(bsSizeToolWin);
    SetFormStyle(fsStayOnTop);
    SetKeyPreview(true);
    SetShowHint(true);
    SetClientSize(250, 100);
    ToolBar1 = new TToolBar(this);
    ToolBar1->SetName(QStringLiteral("ToolBar1"));
    ToolBar1->SetParent(this);
    ToolBar1->SetAlign(alTop);
    ToolBar1->SetFlat(true);
    AddB = NewButton(this, "AddB", 97, 5901, [this] { AddBClick(); });
    DeleteB = NewButton(this, "DeleteB", 98, 5902, [this] { DeleteBClick(); });
    EditB = NewButton(this, "EditB", 68, 5903, [this] { EditBClick(); });
    WatchLB = new TListBox(this);
    WatchLB->SetName(QStringLiteral("WatchLB"));
    WatchLB->SetParent(this);
    WatchLB->SetBorderStyle(bsNone);
    WatchLB->SetAlign(alClient);
    WatchLB->OnDblClick = [this](TObject*) { EditBClick(); };
    OnKeyDown = [this](TObject*, Word& Key, TShiftState) {
        if (Key == VK_F1)
            zmoResources()->Help(this);
    };
    if (UseRightToLeftAlignment())
        FlipChildren(true);
}

TzmoWatchForm::~TzmoWatchForm() = default;

void TzmoWatchForm::DoShow()
{
    ToolBar1->SetImages(zmoResources()->DesignerButtonImages());
    inherited::DoShow();
}

void TzmoWatchForm::SetColor(TColor Value)
{
    WatchLB->SetColor(Value);
}

bool TzmoWatchForm::CloseQuery()
{
    return false;
}

String TzmoWatchForm::CalcWatch(const String& Expression) const
{
    if (!Script || !ScriptRunning)
        return zmoResources()->Get(QStringLiteral("wfNotAccessible"));
    return zmoEvaluateText(Script, Report, Expression);
}

void TzmoWatchForm::UpdateWatches()
{
    TStrings* items = WatchLB->GetItems();
    items->BeginUpdate();
    // Clearing the rows also drops the selection; EditBClick sets it again afterwards.
    items->Clear();
    for (Integer i = 0; i < FWatches->GetCount(); ++i)
        items->Add(FWatches->GetStrings(i) + QStringLiteral(": ") + CalcWatch(FWatches->GetStrings(i)));
    items->EndUpdate();
}

// Expression goes in as the text to start from and is written only after OK, so a cancelled dialog
// leaves the caller's string as it was.
bool TzmoWatchForm::AskExpression(String& Expression)
{
    TzmoEvaluateForm dialog(GetOwner());
    dialog.IsWatch = true;
    dialog.Script = Script;
    dialog.Report = Report;
    dialog.ExpressionE->SetText(Expression);
    if (dialog.ShowModal() != mrOk)
        return false;
    Expression = dialog.ExpressionE->GetText();
    return true;
}

void TzmoWatchForm::AddBClick()
{
    String expression;
    if (!AskExpression(expression))
        return;
    FWatches->Add(expression);
    UpdateWatches();
}

// With no selection the list box gives -1, which passes the comparison unchanged. The upper check
// matters when SetWatches has put in a shorter list and the old rows are still shown.
Integer TzmoWatchForm::SelectedWatch() const
{
    const Integer index = WatchLB->GetItemIndex();
    return index < FWatches->GetCount() ? index : -1;
}

void TzmoWatchForm::DeleteBClick()
{
    const Integer index = SelectedWatch();
    if (index < 0)
        return;
    FWatches->Delete(index);
    UpdateWatches();
}

void TzmoWatchForm::EditBClick()
{
    const Integer index = SelectedWatch();
    if (index < 0)
        return;
    String expression = FWatches->GetStrings(index);
    if (!AskExpression(expression))
        return;
    FWatches->SetStrings(index, expression);
    UpdateWatches();
    WatchLB->SetItemIndex(index);
}
