// The preview's dialog asking for the text to find in the prepared pages.
#pragma once

#include "ExtCtrls.h"
#include "Forms.h"

// Panels stacked at the top: the text, the replace panel (hidden) and the
// options with the buttons. The text confirmed with OK is remembered for
// the process and offered, selected, at the next showing.
class TzmoSearchDialog : public TForm {
    T_CLASS(TzmoSearchDialog, TForm)
public:
    explicit TzmoSearchDialog(TComponent* AOwner);

    TPanel* TextPanel;
    TLabel* TextL;
    TEdit* TextE;
    TPanel* ReplacePanel;
    TLabel* ReplaceL;
    TEdit* ReplaceE;
    TPanel* OptionsPanel;
    TGroupBox* SearchL;
    TCheckBox* TopCB;
    TCheckBox* CaseCB;
    TButton* OkB;
    TButton* CancelB;

protected:
    void DoShow() override;
    void DoClose(TCloseAction& Action) override;
};
