/*
 * Edits named connections in a list, with a panel of edits laid over the selected row. DoShow
 * fills the rows; FEntries holds each row's real connection string and owner kind, keyed by the
 * item pointer, while the list itself gets only masked text. Selecting a row loads it into the
 * panel and deselecting it writes the panel back, so typed changes reach the row only when the
 * selection leaves it. OK therefore clears the selection before it collects and writes the rows.
 */
#include "zmoConnEditor.h"

#include "zmoConnections.h"
#include "zmoCtrls.h"
#include "zmoDialogParts.h"
#include "zmoRes.h"
#include "zmoUtils.h"

namespace {

// The column widths are shared by the list and the edits over it. They add up to 470, which fits
// the 472 pixels inside the list's borders (476 less 2 on each side).
const Integer NameWidth = 110;
const Integer OwnerWidth = 60;
const Integer ConnWidth = 300;
const Integer EditHeight = 19;
// The list's border: its client area starts this far in.
const Integer ListBorder = 2;

String OwnerText(bool System)
{
    return zmoResources()->Get(System ? QStringLiteral("cpSystem") : QStringLiteral("cpUser"));
}

TButton* AddButton(TForm* Form, Integer Left, Integer Top, const String& Caption)
{
    auto* button = AddControl<TButton>(Form, Form, Left, Top, 75, 25);
    button->SetCaption(Caption);
    return button;
}

} // namespace

TzmoConnEditorForm::TzmoConnEditorForm(TComponent* AOwner) : TForm(AOwner)
{
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetKeyPreview(true);
    SetClientSize(492, 297);
    SetCaption(ResourceText(5800));

    ConnLV = AddControl<TListView>(this, this, 8, 8, 476, 248);
    ConnLV->SetViewStyle(vsReport);
    ConnLV->SetRowSelect(true);
    ConnLV->SetHideSelection(false);
    const std::pair<String, Integer> columns[] = {{zmoResources()->Get(QStringLiteral("cpName")), NameWidth},
                                                   {zmoResources()->Get(QStringLiteral("cpOwner")), OwnerWidth},
                                                   {zmoResources()->Get(QStringLiteral("cpConnStr")), ConnWidth}};
    for (const auto& [caption, width] : columns) {
        TListColumn* column = ConnLV->Columns()->Add();
        column->Caption = caption;
        column->Width = width;
    }

    // Starts where the list's client area starts, and its edits repeat the column widths, so each
    // edit covers its own cell. EditRow sets the top.
    Panel = AddControl<TPanel>(this, this, ConnLV->GetLeft() + ListBorder, 0, NameWidth + OwnerWidth + ConnWidth, EditHeight);
    Panel->SetBevelOuter(bvNone);
    Panel->SetVisible(false);
    NameE = AddControl<TEdit>(Panel, this, 0, 0, NameWidth, EditHeight);
    OwnerE = AddControl<TEdit>(Panel, this, NameWidth, 0, OwnerWidth, EditHeight);
    OwnerE->SetReadOnly(true);
    ConnE = AddControl<TEdit>(Panel, this, NameWidth + OwnerWidth, 0, ConnWidth, EditHeight);
    // Covers the last 19 pixels of the connection column; EditRow narrows the edit to 300 - 19 =
    // 281 while this button shows.
    ExpressionB = AddControl<TButton>(Panel, this, NameWidth + OwnerWidth + ConnWidth - EditHeight, 0, EditHeight,
                                      EditHeight);
    ExpressionB->SetCaption(QStringLiteral("..."));

    NewB = AddButton(this, 8, 264, ResourceText(5801));
    DeleteB = AddButton(this, 89, 264, ResourceText(5802));
    DeleteB->SetEnabled(false);
    OKB = AddButton(this, 328, 264, ResourceText(1));
    // OK has no modal result, because OkClicked may close the dialog only after the write has
    // succeeded.
    OKB->SetDefault(true);
    CancelB = AddButton(this, 409, 264, ResourceText(2));
    CancelB->SetCancel(true);
    CancelB->SetModalResult(mrCancel);

    ConnLV->OnSelectItem = [this](TObject*, TListItem* Item, bool Selected) { RowSelected(Item, Selected); };
    NewB->OnClick = [this](TObject*) { NewClicked(); };
    DeleteB->OnClick = [this](TObject*) { DeleteClicked(); };
    ExpressionB->OnClick = [this](TObject*) { ExpressionClicked(); };
    OKB->OnClick = [this](TObject*) { OkClicked(); };
    zmoOpenHelpOnF1(this);
    if (UseRightToLeftAlignment())
        FlipChildren(true);
}

void TzmoConnEditorForm::DoShow()
{
    ConnLV->Items()->BeginUpdate();
    // Rows are added to whatever the list holds, so a form instance is meant to be shown once.
    for (const TzmoConnection& connection : zmoConnections::ReadAll())
        AddItem(connection.Name, connection.ConnectionString, connection.System);
    ConnLV->Items()->EndUpdate();
    inherited::DoShow();
}

String TzmoConnEditorForm::ConnectionString(const TListItem* Item) const
{
    // An item without an entry gives an empty string here, whereas the at() lookups in the other
    // methods throw.
    const auto it = FEntries.find(Item);
    return it == FEntries.end() ? String() : it->second.ConnectionString;
}

TListItem* TzmoConnEditorForm::AddItem(const String& Name, const String& ConnectionString, bool System)
{
    TListItem* item = ConnLV->Items()->Add();
    // The entry must exist before ShowText runs, which looks it up by the item.
    FEntries[item] = {ConnectionString, System};
    item->SubItems()->Add(OwnerText(System));
    // An empty second subitem, so that ShowText has an index 1 to overwrite.
    item->SubItems()->Add(String());
    item->Caption = Name;
    ShowText(item);
    return item;
}

// The list never shows a password: its column holds the masked string.
void TzmoConnEditorForm::ShowText(TListItem* Item)
{
    Item->SubItems()->SetStrings(1, zmoConnections::MaskSecrets(FEntries.at(Item).ConnectionString));
}

void TzmoConnEditorForm::RowSelected(TListItem* Item, bool Selected)
{
    if (Selected)
        EditRow(Item);
    else
        StoreRow(Item);
}

void TzmoConnEditorForm::EditRow(TListItem* Item)
{
    const TEntry& entry = FEntries.at(Item);
    // The item's position counts from the list's client area, so the list's top and border are
    // added: a row at Y 17 puts the panel at 8 + 2 + 17 = 27.
    Panel->SetTop(ConnLV->GetTop() + ListBorder + Item->GetPosition().Y);
    NameE->SetText(Item->Caption);
    OwnerE->SetText(Item->SubItems()->GetStrings(0));
    // A system row is only looked at: its password stays masked.
    ConnE->SetText(entry.System ? zmoConnections::MaskSecrets(entry.ConnectionString) : entry.ConnectionString);
    NameE->SetReadOnly(entry.System);
    ConnE->SetReadOnly(entry.System);
    DeleteB->SetEnabled(!entry.System);
    ExpressionB->SetVisible(!entry.System);
    ConnE->SetWidth(entry.System ? ConnWidth : ConnWidth - EditHeight);
    Panel->SetVisible(true);
}

// Takes the panel's contents as the row's new values, changed or not. A system row must return
// early: its edit holds the masked string, which would otherwise replace the real one in FEntries.
void TzmoConnEditorForm::StoreRow(TListItem* Item)
{
    Panel->SetVisible(false);
    DeleteB->SetEnabled(false);
    TEntry& entry = FEntries.at(Item);
    if (entry.System)
        return;
    Item->Caption = NameE->GetText();
    entry.ConnectionString = ConnE->GetText();
    ShowText(Item);
}

void TzmoConnEditorForm::NewClicked()
{
    TListItem* item = AddItem(zmoResources()->Get(QStringLiteral("cpNewName")), String(), false);
    // Selecting the new row stores the row edited before and loads the panel through RowSelected,
    // so the name edit is ready for the focus.
    ConnLV->SetSelected(item);
    ConnLV->ScrollIntoView(item);
    if (NameE->CanFocus())
        NameE->SetFocus();
}

void TzmoConnEditorForm::DeleteClicked()
{
    TListItem* item = ConnLV->GetSelected();
    // Passes only a selected user row. Its entry is removed together with the item, so FEntries
    // keeps no key for a deleted row.
    if (!item || FEntries.at(item).System)
        return;
    Panel->SetVisible(false);
    DeleteB->SetEnabled(false);
    FEntries.erase(item);
    item->Delete();
}

// Changes only the edit; the row takes the result when it is deselected. Without a report or a
// handler the button does nothing.
void TzmoConnEditorForm::ExpressionClicked()
{
    if (Report && Report->OnEditConnection)
        ConnE->SetText(Report->OnEditConnection(ConnE->GetText()));
}

void TzmoConnEditorForm::OkClicked()
{
    // Deselecting sends the open row through StoreRow, so its pending edits are in FEntries and
    // the caption before the loop reads them.
    ConnLV->SetSelected(nullptr);
    std::vector<TzmoConnection> list;
    for (Integer i = 0; i < ConnLV->Items()->Count(); ++i) {
        const TListItem* item = ConnLV->Items()->Item(i);
        const TEntry& entry = FEntries.at(item);
        list.push_back({item->Caption, entry.ConnectionString, entry.System});
    }
    try {
        zmoConnections::WriteUserConnections(list);
    } catch (const Exception& E) {
        // A failed write leaves the dialog open with its rows intact, so the user can change them
        // and press OK again.
        zmoErrorMsg(E.Message());
        return;
    }
    SetModalResult(mrOk);
}

void zmoEditConnections(TComponent* AOwner, TzmoReport* Report)
{
    TzmoConnEditorForm form(AOwner);
    form.Report = Report;
    form.ShowModal();
}
