// Automation objects by program id: in-process stand-ins registered under
// the ids the program asks for, reached late-bound through Variants.
#pragma once

#include "ComErrors.h"
#include "Variants.h"

#include <functional>
#include <map>
#include <memory>

using TOleObjectFactory = std::function<std::shared_ptr<IDispatch>()>;

// A new GUID as text: "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", upper case.
String CreateClassID();

// Registers (or replaces) the factory of a program id; ids ignore case.
void RegisterOleObject(const String& ProgId, TOleObjectFactory Factory);
void UnregisterOleObject(const String& ProgId);
// A varDispatch Variant holding a new object; an unknown id raises
// EOleSysError "Invalid class string".
Variant CreateOleObject(const String& ClassName);

// Late-bound calls on a varDispatch Variant. A failing call raises
// EOleException with the object's error information.
Variant OleCall(const Variant& Object, const String& Name, const std::vector<Variant>& Args = {});
Variant OleGet(const Variant& Object, const String& Name, const std::vector<Variant>& Args = {});
// Args are the indexes of an indexed property, Value the value assigned.
void OlePut(const Variant& Object, const String& Name, const std::vector<Variant>& Args, const Variant& Value);

// A base for stand-in objects: members are named functions, looked up
// ignoring case. A put receives the indexes followed by the value.
class TDispatchObject : public IDispatch {
public:
    using TMember = std::function<Variant(const std::vector<Variant>& Args)>;

    Integer GetIDOfName(const String& name) override;
    Integer Invoke(Integer dispId, Byte callKinds, const std::vector<Variant>& args, bool wantResult, Variant& result,
                   TDispErrorInfo& errorInfo) override;

protected:
    // A method, or a readable property, answering calls and gets.
    void AddMethod(const String& Name, TMember Member);
    // The setter of a property.
    void AddPutter(const String& Name, TMember Member);
    // The source named in error information.
    virtual String SourceName() const { return QStringLiteral("Automation object"); }

private:
    Integer IdOf(const String& Name);
    std::vector<String> FNames;
    std::map<Integer, TMember> FGetters;
    std::map<Integer, TMember> FPutters;
};
