// The watch list: expressions re-evaluated whenever the debugged script
// stops, in a dockable tool window of the designer. Outside a run every
// watch reads "not accessible".
#pragma once

#include "ComCtrls.h"
#include "Forms.h"
#include "StdCtrls.h"

class TkvScript;
class TzmoReport;

class TzmoWatchForm : public TForm {
    T_CLASS(TzmoWatchForm, TForm)
public:
    explicit TzmoWatchForm(TComponent* AOwner);
    ~TzmoWatchForm() override;

    // Refills the list: each expression, ": " and its value text.
    void UpdateWatches();
    // The value text of Expression, or "not accessible" when there is no
    // script or it does not run.
    String CalcWatch(const String& Expression) const;
    // The expressions, in the order added: the window's own list, or the
    // one SetWatches gave (not owned).
    TStringList* Watches() const { return FWatches; }
    void SetWatches(TStringList* List) { FWatches = List ? List : FOwnWatches.get(); }
    // The tool colour: the list's.
    void SetColor(TColor Value);

    // The handlers of the buttons and the list.
    void AddBClick();
    void DeleteBClick();
    void EditBClick();

    // Set by the designer: the report's script and the report whose trust
    // decides its access, and whether the script runs now.
    TkvScript* Script = nullptr;
    const TzmoReport* Report = nullptr;
    bool ScriptRunning = false;

    TToolBar* ToolBar1;
    TToolButton* AddB;
    TToolButton* DeleteB;
    TToolButton* EditB;
    TListBox* WatchLB;

    // The designer shows and hides the window: closing it is refused.
    bool CloseQuery() override;

protected:
    void DoShow() override;

private:
    // The evaluate dialog asking for an expression; True with OK.
    bool AskExpression(String& Expression);
    // The selected watch's index; -1 for none.
    Integer SelectedWatch() const;

    std::unique_ptr<TStringList> FOwnWatches;
    TStringList* FWatches;
};
