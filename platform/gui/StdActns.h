// The standard edit actions: copy, cut, paste, select all and delete. A
// control that handles edit actions tells them apart by Kind.
#pragma once

#include "ActnList.h"

enum TEditActionKind { eakCut, eakCopy, eakPaste, eakSelectAll, eakDelete };

// The constructor is protected, so an edit action is made through a derived class that passes its
// own kind. FKind has no setter, which lets a control rely on GetKind for the action's whole life.
class TEditAction : public TAction {
    T_CLASS(TEditAction, TAction)
public:
    TEditActionKind GetKind() const { return FKind; }

protected:
    TEditAction(TComponent* AOwner, TEditActionKind Kind) : TAction(AOwner), FKind(Kind) {}

private:
    TEditActionKind FKind;
};

// This class and its four siblings differ only in the kind they hand to the base; the work of the
// edit is left to the control that receives the action.
class TEditCut : public TEditAction {
    T_CLASS(TEditCut, TEditAction)
public:
    explicit TEditCut(TComponent* AOwner) : TEditAction(AOwner, eakCut) {}
};

class TEditCopy : public TEditAction {
    T_CLASS(TEditCopy, TEditAction)
public:
    explicit TEditCopy(TComponent* AOwner) : TEditAction(AOwner, eakCopy) {}
};

class TEditPaste : public TEditAction {
    T_CLASS(TEditPaste, TEditAction)
public:
    explicit TEditPaste(TComponent* AOwner) : TEditAction(AOwner, eakPaste) {}
};

class TEditSelectAll : public TEditAction {
    T_CLASS(TEditSelectAll, TEditAction)
public:
    explicit TEditSelectAll(TComponent* AOwner) : TEditAction(AOwner, eakSelectAll) {}
};

class TEditDelete : public TEditAction {
    T_CLASS(TEditDelete, TEditAction)
public:
    explicit TEditDelete(TComponent* AOwner) : TEditAction(AOwner, eakDelete) {}
};
