// The connections editor: the machine's named connections (owner
// "System", read-only) and the user's own (owner "User", editable) in one
// list, edited in a panel over the selected row; OK rewrites the user's
// registry key. Connection strings are shown with their passwords masked
// except while a user row is being edited.
#pragma once

#include "ExtCtrls.h"
#include "ListView.h"
#include "StdCtrls.h"
#include "zmoClassRoot.h"

#include <map>

class TzmoConnEditorForm : public TForm {
    T_CLASS(TzmoConnEditorForm, TForm)
public:
    explicit TzmoConnEditorForm(TComponent* AOwner);

    // Set by the caller before showing: its OnEditConnection serves "...".
    TzmoReport* Report = nullptr;

    TListView* ConnLV;
    TPanel* Panel;
    TEdit* NameE;
    TEdit* OwnerE;
    TEdit* ConnE;
    TButton* ExpressionB;
    TButton* NewB;
    TButton* DeleteB;
    TButton* OKB;
    TButton* CancelB;

    // The real connection string of a row (the list shows it masked).
    String ConnectionString(const TListItem* Item) const;

protected:
    void DoShow() override;

private:
    struct TEntry {
        String ConnectionString;
        bool System = false;
    };

    TListItem* AddItem(const String& Name, const String& ConnectionString, bool System);
    void ShowText(TListItem* Item);
    void RowSelected(TListItem* Item, bool Selected);
    void EditRow(TListItem* Item);
    void StoreRow(TListItem* Item);
    void NewClicked();
    void DeleteClicked();
    void ExpressionClicked();
    void OkClicked();

    std::map<const TListItem*, TEntry> FEntries;
};

// Shows the connections editor modally for Report.
void zmoEditConnections(TComponent* AOwner, TzmoReport* Report);
