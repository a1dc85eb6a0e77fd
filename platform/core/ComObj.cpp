/*
 * Keeps a registry of factories by program id and makes late-bound calls on the objects they
 * build. OleCall, OleGet and OlePut share one helper, which looks up the name, hands the arguments
 * over last first and turns a nonzero result code into EOleException. TDispatchObject is the
 * receiving end: it numbers member names, puts the arguments back in written order and turns a
 * member's Exception into a result code. An id must be registered before CreateOleObject asks for
 * it.
 */
#include "ComObj.h"

#include <QHash>
#include <QUuid>

namespace {

// Built on first use, so a static initializer in another source file can register a factory
// whatever the order of initialization. Keys are lower-cased ids.
QHash<String, TOleObjectFactory>& Registry()
{
    static QHash<String, TOleObjectFactory> registry;
    return registry;
}

Variant Invoke(const Variant& Object, const String& Name, Byte Kinds, const std::vector<Variant>& Args,
               bool WantResult)
{
    std::shared_ptr<IDispatch> object = Object.AsDispatch();
    if (!object)
        throw EOleSysError("Variant does not reference an automation object", E_FAIL);
    Variant result;
    TDispErrorInfo info;
    // Arguments travel last first: a put with indexes 1 and 2 and value V goes out as V, 2, 1.
    const std::vector<Variant> wire(Args.rbegin(), Args.rend());
    Integer code = object->Invoke(object->GetIDOfName(Name), Kinds, wire, WantResult, result, info);
    if (code != 0) {
        String text = info.Description.isEmpty() ? Format("OLE error %.8x", {Integer(code)}) : info.Description;
        throw EOleException(text, code, info.Source, info.HelpFile);
    }
    return result;
}

} // namespace

String OleErrorText(HRESULT Code)
{
    static const std::pair<HRESULT, const char*> texts[] = {
        {DISP_E_MEMBERNOTFOUND, "Member not found."},
        {DISP_E_UNKNOWNNAME, "Unknown name."},
        {DISP_E_BADPARAMCOUNT, "Invalid number of parameters."},
        {DISP_E_TYPEMISMATCH, "Type mismatch."},
        {DISP_E_EXCEPTION, "Exception occurred."},
        {E_NOTIMPL, "Not implemented"},
        {E_FAIL, "Unspecified error"},
    };
    for (const auto& [code, text] : texts)
        if (code == Code)
            return QString::fromLatin1(text);
    return String();
}

void RegisterOleObject(const String& ProgId, TOleObjectFactory Factory)
{
    Registry().insert(ProgId.toLower(), std::move(Factory));
}

void UnregisterOleObject(const String& ProgId)
{
    Registry().remove(ProgId.toLower());
}

Variant CreateOleObject(const String& ClassName)
{
    auto it = Registry().constFind(ClassName.toLower());
    if (it == Registry().constEnd())
        throw EOleSysError("Invalid class string", CO_E_CLASSSTRING);
    return Variant((*it)());
}

Variant OleCall(const Variant& Object, const String& Name, const std::vector<Variant>& Args)
{
    // Both kinds are set, so the same call can run a method or read a property.
    return Invoke(Object, Name, dckMethod | dckGet, Args, true);
}

Variant OleGet(const Variant& Object, const String& Name, const std::vector<Variant>& Args)
{
    return Invoke(Object, Name, dckGet, Args, true);
}

void OlePut(const Variant& Object, const String& Name, const std::vector<Variant>& Args, const Variant& Value)
{
    std::vector<Variant> all = Args;
    all.push_back(Value);
    Invoke(Object, Name, dckPut, all, false);
}

// ---------------------------------------------------------------------------
// TDispatchObject

Integer TDispatchObject::IdOf(const String& Name)
{
    // An id is the name's list position plus one, and names are not removed, so an id stays valid
    // for the object's life. An unknown name gets an id too; that it has no member shows only in
    // Invoke.
    for (size_t i = 0; i < FNames.size(); ++i)
        if (FNames[i].compare(Name, Qt::CaseInsensitive) == 0)
            return Integer(i) + 1;
    FNames.push_back(Name);
    return Integer(FNames.size());
}

Integer TDispatchObject::GetIDOfName(const String& name)
{
    return IdOf(name);
}

void TDispatchObject::AddMethod(const String& Name, TMember Member)
{
    FGetters[IdOf(Name)] = std::move(Member);
}

void TDispatchObject::AddPutter(const String& Name, TMember Member)
{
    FPutters[IdOf(Name)] = std::move(Member);
}

Integer TDispatchObject::Invoke(Integer dispId, Byte callKinds, const std::vector<Variant>& args, bool wantResult,
                                Variant& result, TDispErrorInfo& errorInfo)
{
    // A put looks only among the setters. Methods and property reads share the getters, so a
    // property with both has one id in two maps.
    const auto& members = (callKinds & dckPut) ? FPutters : FGetters;
    auto it = members.find(dispId);
    if (it == members.end()) {
        errorInfo = {DISP_E_MEMBERNOTFOUND, SourceName(), QStringLiteral("Member not found."), String()};
        return DISP_E_MEMBERNOTFOUND;
    }
    try {
        // The members take their arguments in written order.
        Variant value = it->second(std::vector<Variant>(args.rbegin(), args.rend()));
        if (wantResult)
            result = value;
    } catch (const Exception& e) {
        // The message survives, but not the exception's class or its own code: the caller sees
        // E_FAIL.
        errorInfo = {E_FAIL, SourceName(), e.Message(), String()};
        return E_FAIL;
    }
    return 0;
}

String CreateClassID() { return QUuid::createUuid().toString(QUuid::WithBraces).toUpper(); }
