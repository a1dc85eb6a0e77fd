// Members of automation objects: a step after a Variant holding a dispatch
// object calls the object late-bound, by name, when it runs.
#pragma once

#include "kv_iinterpreter.h"

// Most arguments one automation call passes.
constexpr Integer kvMaxOLEArgs = 64;

class TkvOLEHelper : public TkvCustomHelper {
    T_CLASS(TkvOLEHelper, TkvCustomHelper)
public:
    // A member of that name, type Variant, with no parameters yet.
    explicit TkvOLEHelper(const String& AName);
    // Adds one optional Variant parameter, for one argument written.
    void AddArgument();
    // Calls the member with the parameters as arguments: a method call, and
    // a property get too when the result is wanted.
    Variant GetValue() override;
    // Puts the value, after the parameters, into the property.
    void SetValue(const Variant& AValue) override;

private:
    Variant Invoke(Byte CallKinds, std::vector<Variant> Args, bool Result);
};
