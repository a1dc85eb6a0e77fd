// A list box whose lines carry check boxes.
#pragma once

#include "StdCtrls.h"

class QListWidgetItem;

// Lines added to the list start unchecked; any other change of the lines
// (clearing, deleting, replacing) unchecks every line.
class TCheckListBox : public TCustomListBox {
    T_CLASS(TCheckListBox, TCustomListBox)
public:
    explicit TCheckListBox(TComponent* AOwner);

    // Raise EListError "List index out of bounds (%d)" outside the lines.
    bool GetChecked(Integer Index) const;
    void SetChecked(Integer Index, bool Value);

    // The user turned a line's check box, by a click on the box or the
    // space key; that line is then the ItemIndex.
    TNotifyEvent OnClickCheck;

protected:
    QWidget* CreateWidget(const TCreateParams& Params) override;

private:
    void LinesChanged();
    void CheckIndex(Integer Index) const;
    // Puts the checks kept here on the widget's lines.
    void ShowChecks(class QListWidget* List);
    void WidgetCheckChanged(QListWidgetItem* Item);

    std::vector<bool> FChecked;
    bool FShowing = false;
};
