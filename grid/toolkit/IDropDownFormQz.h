// What the call parameters and the drop-down forms know of each other: the
// form's interfaces and the system parameters of one drop-down call.
#pragma once

#include "Classes.h"
#include "Forms.h"

class TDynVarsQz;
class TEditButtonQz;

enum TDropDownAlign { daLeft, daRight, daCenter };
DECLARE_ENUM_TYPEINFO(TDropDownAlign, daLeft, daRight, daCenter)

// What a call hands to the form besides the bag: whether the form frees
// itself after closing.
class TDropDownFormSysParams : public TPersistent {
    T_CLASS(TDropDownFormSysParams, TPersistent)
public:
    bool FreeFormOnClose = false;
};

// The same for a call from an edit control and one of its buttons.
class TEditControlDropDownFormSysParams : public TDropDownFormSysParams {
    T_CLASS(TEditControlDropDownFormSysParams, TDropDownFormSysParams)
public:
    TWinControl* EditControl = nullptr;
    TEditButtonQz* EditButton = nullptr;
};

// Called once when an asynchronous drop-down closes; Accept is True for OK.
using TDropDownFormCloseCallbackQz = std::function<void(TCustomForm* Form, bool Accept,
                                                        TDropDownFormSysParams* SysParams, TDynVarsQz* DynParams)>;

// The bag of the current call (not owned).
class IDynParamsHolderQz {
public:
    virtual ~IDynParamsHolderQz() = default;
    virtual void SetDynParams(TDynVarsQz* DynParams) = 0;
    virtual TDynVarsQz* GetDynParams() = 0;
};

// How callers open a drop-down form; a form without it is not opened.
class IDropDownFormQz {
public:
    virtual ~IDropDownFormQz() = default;
    // Drops down under Control and waits until it closes; True on OK.
    virtual bool Execute(TWinControl* Control, TDynVarsQz* DynParams, TDropDownAlign Align) = 0;
    virtual bool GetReadOnly() = 0;
    // Drops down under ScreenRect and returns at once; Callback runs when
    // the form closes.
    virtual void ExecuteNomodal(const TRect& ScreenRect, TDropDownFormCloseCallbackQz Callback,
                                TDropDownFormSysParams* SysParams, TDynVarsQz* DynParams, TDropDownAlign Align) = 0;
    virtual void Close() = 0;
    virtual void SetReadOnly(bool Value) = 0;
};
