/*
 * Builds and runs the search window that the grids share. ShowDBGridQzFindDialog, called through
 * the hook, creates the dialog when none exists and passes the grid to ShowForGrid, which fits the
 * form to it and fills the column list. The find button, or Enter, then gathers the controls'
 * settings into one LocateText call on that grid. FFirstTry ties successive searches together:
 * showing the dialog or changing the text, column, direction or tree range sets it, a hit clears
 * it, and while it is clear the direction "全部" continues downwards.
 */
#include "DBGridQzFindDlgs.h"
#include "DBGridQzColumns.h"
#include "DBGridQzGrid.h"
#include "DbUtilsQz.h"

#include "DBCtrlsQzCheckBox.h"
#include "DBCtrlsQzCombo.h"
#include "StdCtrls.h"
#include "ToolCtrlsQz.h"

#include <memory>

// Empty until InitializeDBGridQzFindDlgs runs and again after FinalizeDBGridQzFindDlgs, so a
// caller has to test it before calling.
TDBGridQzFindDialogProcQz DBGridQzFindDialogProc;

namespace {

// Hands out the pointer by reference, so that ShowDBGridQzFindDialog can store a new dialog in it
// and the destructor can empty it.
TDBGridQzFindDlg*& TheDialog()
{
    static TDBGridQzFindDlg* dialog = nullptr;
    return dialog;
}

constexpr Integer ClientWidth = 466;
constexpr Integer ClientHeight = 138;
constexpr Integer TreeRangeTop = 112;

TLabel* NewLabel(TForm* Form, const String& Caption, Integer Left, Integer Top)
{
    auto* label = new TLabel(Form);
    label->SetParent(Form);
    label->SetCaption(Caption);
    // Three pixels lower than the given Top, so that a label and a combo box created with the same
    // Top line up on their text.
    label->SetBounds(Left, Top + 3, 80, 15);
    return label;
}

// KeyItems run parallel to Items, one key for each displayed text, so both lists must keep the
// same length and order.
TDBComboBoxQz* NewCombo(TForm* Form, Integer Left, Integer Top, Integer Width, std::initializer_list<const char16_t*> Items,
                        std::initializer_list<const char*> KeyItems)
{
    auto* combo = new TDBComboBoxQz(Form);
    combo->SetParent(Form);
    combo->SetBounds(Left, Top, Width, 21);
    combo->GetDropDownBox()->SetRows(17);
    combo->GetDropDownBox()->SetSizable(true);
    for (const char16_t* item : Items)
        combo->GetItems()->Add(String::fromUtf16(item));
    for (const char* key : KeyItems)
        combo->GetKeyItems()->Add(QString::fromLatin1(key));
    return combo;
}

TDBCheckBoxQz* NewCheckBox(TForm* Form, const String& Caption, Integer Left, Integer Top, bool Checked)
{
    auto* box = new TDBCheckBoxQz(Form);
    box->SetParent(Form);
    box->SetCaption(Caption);
    box->SetBounds(Left, Top, 130, 17);
    box->SetChecked(Checked);
    return box;
}

TButton* NewButton(TForm* Form, const String& Caption, Integer Top)
{
    auto* button = new TButton(Form);
    button->SetParent(Form);
    button->SetCaption(Caption);
    // With a client width of 466 the button starts at 382 and ends at 458, which leaves a margin
    // of 8.
    button->SetBounds(ClientWidth - 84, Top, 76, 22);
    return button;
}

} // namespace

TDBGridQzFindDlg::TDBGridQzFindDlg(TComponent* AOwner) : TForm(AOwner)
{
    SetCaption(QStringLiteral("查找字符"));
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetKeyPreview(true);
    SetClientSize(ClientWidth, ClientHeight);

    Label1 = NewLabel(this, QStringLiteral("查找内容&n"), 8, 8);
    cbText = NewCombo(this, 92, 8, 280, {}, {});
    Label2 = NewLabel(this, QStringLiteral("查找范围&i"), 8, 36);
    cbFindIn = NewCombo(this, 92, 36, 280, {}, {});
    cbMatchType = NewLabel(this, QStringLiteral("大小写&h"), 8, 64);
    cbMatchinType = NewCombo(this, 92, 64, 150, {u"字符串的任意位置", u"整个字符串", u"字符串的头位置"},
                             {"From any part of field", "Whole field", "From beging of field"});
    Label3 = NewLabel(this, QStringLiteral("查找&r"), 252, 64);
    // NewLabel makes labels 80 wide; from 252 that would reach under the direction combo box,
    // which starts at 292.
    Label3->SetWidth(40);
    cbFindDirection = NewCombo(this, 292, 64, 80, {u"向上", u"向下", u"全部"}, {"Up", "Down", "All"});
    cbCharCase = NewCheckBox(this, QStringLiteral("忽略大小写&C"), 92, 90, false);
    cbUseFormat = NewCheckBox(this, QStringLiteral("忽略格式&o"), 242, 90, true);
    Label4 = NewLabel(this, QStringLiteral("查看:"), 8, TreeRangeTop);
    dbcTreeFindRange = NewCombo(this, 92, TreeRangeTop, 150, {u"所有节点", u"展开的节点", u"同等级节点", u"当前节点"},
                                {"In all nodes", "In expanded nodes", "In current level", "In current node"});
    bFind = NewButton(this, QStringLiteral("下一个&F"), 8);
    bCancel = NewButton(this, QStringLiteral("关闭"), 36);
    bCancel->SetCancel(true);
    bCancel->SetModalResult(mrCancel);

    Label1->SetFocusControl(cbText);
    Label2->SetFocusControl(cbFindIn);
    cbMatchType->SetFocusControl(cbMatchinType);
    Label3->SetFocusControl(cbFindDirection);
    Label4->SetFocusControl(dbcTreeFindRange);

    // The handlers are attached only now, after the combo boxes and check boxes got their first
    // values, so that building the form runs none of them.
    bFind->OnClick = [this](TObject* Sender) { bFindClick(Sender); };
    bCancel->OnClick = [this](TObject* Sender) { bCancelClick(Sender); };
    cbFindIn->OnChange = [this](TObject* Sender) { cbFindInChange(Sender); };
    for (TDBComboBoxQz* combo : {cbText, cbFindDirection, dbcTreeFindRange})
        combo->OnChange = [this](TObject* Sender) { cbTextChange(Sender); };
    OnKeyDown = [this](TObject* Sender, Word& Key, TShiftState Shift) { FormKeyDown(Sender, Key, Shift); };
    // Has to stay after SetClientSize: it records the height of the form with the tree row still
    // included.
    FormCreate(this);
}

TDBGridQzFindDlg::~TDBGridQzFindDlg()
{
    // Only the registered dialog empties the pointer; another instance being destroyed leaves it
    // alone.
    if (TheDialog() == this)
        TheDialog() = nullptr;
}

void TDBGridQzFindDlg::FormCreate(TObject*)
{
    // The layer's default face, which carries the Chinese face behind it.
    GetFont()->SetName(std::make_unique<TFont>()->GetName());
    // The outer height, borders and caption included, to which ShowTreeRange returns when the tree
    // row is needed again.
    FFullHeight = GetHeight();
}

void TDBGridQzFindDlg::Notification(TComponent* AComponent, TOperation Operation)
{
    TForm::Notification(AComponent, Operation);
    // The dialog can outlive the grid it was shown for; bFindClick tests FGrid and then does
    // nothing.
    if (Operation == opRemove && AComponent == FGrid)
        FGrid = nullptr;
}

void TDBGridQzFindDlg::ShowTreeRange(bool Show)
{
    if (Show)
        SetHeight(FFullHeight);
    else
        SetClientSize(ClientWidth, TreeRangeTop);
    Label4->SetVisible(Show);
    dbcTreeFindRange->SetVisible(Show);
}

void TDBGridQzFindDlg::FillFindIn()
{
    // The handler is set aside while the list is rebuilt, so that neither clearing nor selecting
    // counts as a change made by the user.
    const TNotifyEvent change = std::move(cbFindIn->OnChange);
    cbFindIn->OnChange = nullptr;
    TStrings* items = cbFindIn->GetItems();
    items->Clear();
    FFindInColumns.clear();
    TColumnsQzList* visible = FGrid->GetVisibleColumns();
    for (Integer i = 0; i < visible->GetCount(); ++i) {
        items->Add(visible->GetColumn(i)->GetTitle()->GetCaption());
        // Item i and FFindInColumns[i] belong together. "<All>" comes last and has no entry here,
        // which is how bFindClick tells it from a column.
        FFindInColumns.emplace_back(visible->GetColumn(i));
    }
    items->Add(QStringLiteral("<All>"));
    cbFindIn->GetKeyItems()->Assign(items);

    // Preselects the item with the current column's caption. With equal captions the first one
    // wins; a hidden current column usually finds no match and leaves -1, which ShowForGrid
    // replaces.
    Integer selected = -1;
    const Integer current = FGrid->GetSelectedIndex();
    if (current >= 0 && current < FGrid->GetColumns()->GetCount()) {
        const String caption = FGrid->GetColumns()->GetColumn(current)->GetTitle()->GetCaption();
        for (Integer i = 0; i < items->GetCount() && selected < 0; ++i)
            if (items->GetStrings(i).compare(caption, Qt::CaseInsensitive) == 0)
                selected = i;
    }
    cbFindIn->SetItemIndex(selected);
    cbFindIn->OnChange = change;
}

// Grid must not be null, since it is read at once.
void TDBGridQzFindDlg::ShowForGrid(TCustomDBGridQz* Grid, const String& Text, bool Modal)
{
    TDataSet* dataSet = Grid->GetDataSource() ? Grid->GetDataSource()->GetDataSet() : nullptr;
    auto* table = dataSet && dataSet->GetActive() ? dynamic_cast<IMemTableQz*>(dataSet) : nullptr;
    ShowTreeRange(table && table->GetTreeViewMode());

    cbText->SetText(Text);
    // The previous grid's notification is withdrawn before the pointer is overwritten, because
    // afterwards the dialog no longer knows that grid.
    if (FGrid)
        FGrid->RemoveFreeNotification(this);
    FGrid = Grid;
    FGrid->FreeNotification(this);
    FillFindIn();

    FFirstTry = true;
    // An open dialog is closed first, as the form style and the modal state are set anew below.
    if (GetVisible())
        Close();
    SetActiveControl(cbText);
    if (cbFindIn->GetItemIndex() < 0) {
        // No column matched, so the last item, "<All>", is chosen.
        cbFindIn->SetItemIndex(cbFindIn->GetItems()->GetCount() - 1);
        FFirstTry = true;
    }
    if (Modal) {
        SetFormStyle(fsNormal);
        ShowModal();
    } else {
        SetFormStyle(fsStayOnTop);
        Show();
        SetFocus();
    }
}

void TDBGridQzFindDlg::bFindClick(TObject*)
{
    const bool reverse = CurrentShiftState().Contains(ssCtrl);
    const String text = cbText->GetText();
    TStrings* history = cbText->GetItems();
    bool known = false;
    for (Integer i = 0; i < history->GetCount() && !known; ++i)
        known = history->GetStrings(i).compare(text, Qt::CaseInsensitive) == 0;
    // The text enters the history before the data set is checked, so it is remembered even if no
    // search can run. Spellings that differ only in case count as one.
    if (!known)
        history->Add(text);

    TDataSource* source = FGrid ? FGrid->GetDataSource() : nullptr;
    if (!source || !source->GetDataSet() || !source->GetDataSet()->GetActive())
        return;

    const Integer findIn = cbFindIn->GetItemIndex();
    TTextSearchOptionsQz options = 0;
    if (!cbCharCase->GetChecked())
        options |= tsoCaseInsensitiveQz;
    if (cbUseFormat->GetChecked())
        options |= tsoDisplayTextQz;
    if (findIn >= 0 && findIn == cbFindIn->GetItems()->GetCount() - 1)
        options |= tsoAllColumnsQz;

    const Integer directionIndex = cbFindDirection->GetItemIndex();
    // Index 0 is up and 1 is down; anything else, also -1 for no choice, searches everything.
    TTextSearchDirectionQz direction = directionIndex == 0 ? tsdUpQz : directionIndex == 1 ? tsdDownQz : tsdAllQz;
    // Ctrl turns up into down, and both down and all into up.
    if (reverse)
        direction = direction == tsdUpQz ? tsdDownQz : tsdUpQz;
    // After a hit, searching everything again would not move on from it, so the search goes down
    // from the current cell.
    if (!FFirstTry && direction == tsdAllQz)
        direction = tsdDownQz;

    const Integer matchIndex = cbMatchinType->GetItemIndex();
    // The index is cast straight to the enumeration, so the items of cbMatchinType must stay in
    // its order. The same holds for dbcTreeFindRange below.
    const TTextSearchMatchQz matching = matchIndex >= 0 ? TTextSearchMatchQz(matchIndex) : tsmAnyPartQz;
    // A column freed since the list was filled searches as one without a
    // field: the grid's current column.
    const bool columnItem = findIn >= 0 && findIn < Integer(FFindInColumns.size());
    TColumnQz* column = columnItem ? FFindInColumns[std::size_t(findIn)].Get() : nullptr;
    const Integer treeIndex = dbcTreeFindRange->GetItemIndex();
    const TTreeSearchRangeQz treeRange = treeIndex >= 0 ? TTreeSearchRangeQz(treeIndex) : tsrAllNodesQz;

    if (FGrid->LocateText(column, text, options, direction, matching, treeRange, 0))
        FFirstTry = false;
}

void TDBGridQzFindDlg::bCancelClick(TObject*)
{
    Close();
}

void TDBGridQzFindDlg::cbFindInChange(TObject*)
{
    FFirstTry = true;
}

void TDBGridQzFindDlg::cbTextChange(TObject*)
{
    FFirstTry = true;
}

void TDBGridQzFindDlg::FormKeyDown(TObject*, Word& Key, TShiftState)
{
    if (Key != VK_RETURN && Key != VK_ESCAPE)
        return;
    TWinControl* active = GetActiveControl();
    // The focused control may need Enter or Escape for itself, for instance for an open drop-down
    // list; then the key is left to it.
    if (active && active->Perform(CM_WANTSPECIALKEY, Key, 0) != 0)
        return;
    if (Key == VK_ESCAPE) {
        if (Modal())
            return; // the Cancel button closes a modal dialog
        Close();
    } else {
        bFindClick(this);
    }
    // Zero marks the key as handled, so that it goes no further.
    Key = 0;
    cbText->SetModified(false);
}

TDBGridQzFindDlg* DBGridQzFindDlg()
{
    return TheDialog();
}

void ShowDBGridQzFindDialog(TCustomDBGridQz* Grid, const String& Text, bool Modal)
{
    // A reference, so that the assignment below registers the new dialog; later calls reuse it.
    TDBGridQzFindDlg*& dialog = TheDialog();
    if (!dialog)
        dialog = new TDBGridQzFindDlg(Application);
    dialog->ShowForGrid(Grid, Text, Modal);
}

void InitializeDBGridQzFindDlgs()
{
    DBGridQzFindDialogProc = ShowDBGridQzFindDialog;
}

void FinalizeDBGridQzFindDlgs()
{
    DBGridQzFindDialogProc = nullptr;
}
