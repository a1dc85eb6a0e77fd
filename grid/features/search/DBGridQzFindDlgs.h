// The data grid's find dialog, reached through a hook so that the grid does
// not depend on this module: the library's start stores
// ShowDBGridQzFindDialog in DBGridQzFindDialogProc (DBGridQzSearch.h). One
// dialog serves every grid, the last one that showed it; its text history
// lasts the run.
#pragma once

#include "DBGridQzSearch.h"
#include "Forms.h"
#include "ObjectRef.h"

#include <vector>

class TCustomDBGridQz;
class TColumnQz;
class TDBComboBoxQz;
class TDBCheckBoxQz;
class TLabel;
class TButton;

// Makes the dialog on first use (owned by the application object) and shows
// it for Grid.
void ShowDBGridQzFindDialog(TCustomDBGridQz* Grid, const String& Text, bool Modal);

// The dialog: a text, the column to search (or "<All>"), how the text
// matches, the direction, two options and, for a tree, the nodes; "下一个&F"
// moves the grid's current cell to the next match.
class TDBGridQzFindDlg : public TForm {
    T_CLASS(TDBGridQzFindDlg, TForm)
public:
    explicit TDBGridQzFindDlg(TComponent* AOwner);
    ~TDBGridQzFindDlg() override;

    // Prepares the dialog for Grid and shows it, modally or staying on top.
    void ShowForGrid(TCustomDBGridQz* Grid, const String& Text, bool Modal);
    TCustomDBGridQz* GetGrid() const { return FGrid; }

    // One search from the controls' settings; Ctrl held reverses it.
    void bFindClick(TObject* Sender);
    void bCancelClick(TObject* Sender);
    void cbFindInChange(TObject* Sender);
    // Also the change handler of the direction and the tree range.
    void cbTextChange(TObject* Sender);
    void FormKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
    void FormCreate(TObject* Sender);

    TLabel* Label1;
    TDBComboBoxQz* cbText;
    TLabel* Label2;
    TDBComboBoxQz* cbFindIn;
    TLabel* cbMatchType;
    TDBComboBoxQz* cbMatchinType;
    TLabel* Label3;
    TDBComboBoxQz* cbFindDirection;
    TDBCheckBoxQz* cbCharCase;
    TDBCheckBoxQz* cbUseFormat;
    TLabel* Label4;
    TDBComboBoxQz* dbcTreeFindRange;
    TButton* bFind;
    TButton* bCancel;

private:
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void FillFindIn();
    void ShowTreeRange(bool Show);

    TCustomDBGridQz* FGrid = nullptr;
    // The column of each item of cbFindIn but "<All>": the dialog stays
    // open while the grid's code may free its columns.
    std::vector<TObjectRef<TColumnQz>> FFindInColumns;
    Integer FFullHeight = 0;
    bool FFirstTry = true;
};

// The dialog once it was made; nil before.
TDBGridQzFindDlg* DBGridQzFindDlg();

// Stores ShowDBGridQzFindDialog in the hook, and empties it again.
void InitializeDBGridQzFindDlgs();
void FinalizeDBGridQzFindDlgs();
