// Interceptors: stand-ins that take stored property values for a target
// object and apply them with corrections. This module keeps the registry
// of interceptor classes by target class; no property store reads it yet.
#pragma once

#include "Forms.h"

#include <utility>
#include <vector>

// Registers InterceptorClass for TargetClass, replacing every earlier
// registration for TargetClass.
void RegisterStoragePropertyInterceptor(TClass TargetClass, TClass InterceptorClass);
// Removes every registration of exactly this pair.
void UnregisterStoragePropertyInterceptor(TClass TargetClass, TClass InterceptorClass);
// Library start-up registers the form interceptor; shutdown frees the
// registry.
void RegisterFormStoragePropertyInterceptor();
void FreeStoragePropertyInterceptors();
// The registrations as (target class, interceptor class), oldest first.
std::vector<std::pair<TClass, TClass>> StoragePropertyInterceptors();

class TStoragePropertyInterceptor : public TPersistent {
    T_CLASS(TStoragePropertyInterceptor, TPersistent)
public:
    explicit TStoragePropertyInterceptor(TObject* Target) : FTarget(Target) {}
    TObject* GetTarget() const { return FTarget; }
    // Whether a store should use this interceptor; True here.
    virtual bool NeedIntercept() { return true; }
    // Called after the stored values were written into the interceptor.
    virtual void Readed() {}

private:
    TObject* FTarget;
};

// Stores a form's normal placement, its state and active control, and
// restores them rescaled to the screen's pixels per inch.
class TFormStoragePropertyInterceptor : public TStoragePropertyInterceptor {
    T_CLASS(TFormStoragePropertyInterceptor, TStoragePropertyInterceptor)
public:
    // Takes a snapshot of the form's values.
    explicit TFormStoragePropertyInterceptor(TObject* Target);
    static void PublishProperties(TPropPublisher& p);

    // The four read the form's current normal placement (0 without a form).
    Integer GetLeft() const { return NormalPlacement().Left; }
    void SetLeft(Integer Value);
    Integer GetTop() const { return NormalPlacement().Top; }
    void SetTop(Integer Value);
    Integer GetWidth() const { return NormalPlacement().Width(); }
    void SetWidth(Integer Value) { FWidth = Value; }
    Integer GetHeight() const { return NormalPlacement().Height(); }
    void SetHeight(Integer Value) { FHeight = Value; }
    Integer GetPixelsPerInch() const { return FPixelsPerInch; }
    void SetPixelsPerInch(Integer Value) { FPixelsPerInch = Value; }
    TWindowState GetWindowState() const { return FWindowState; }
    void SetWindowState(TWindowState Value) { FWindowState = Value; }
    TWinControl* GetActiveControl() const { return FActiveControl; }
    void SetActiveControl(TWinControl* Value) { FActiveControl = Value; }

    // Rescales the stored placement to the screen and applies it.
    void Readed() override;

private:
    TCustomForm* Form() const { return dynamic_cast<TCustomForm*>(GetTarget()); }
    TRect NormalPlacement() const;

    TWinControl* FActiveControl = nullptr;
    Integer FHeight = 0;
    Integer FLeft = 0;
    Integer FPixelsPerInch = 96;
    bool FPositionRead = false;
    Integer FTop = 0;
    Integer FWidth = 0;
    TWindowState FWindowState = wsNormal;
};
