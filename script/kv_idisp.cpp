/*
 * Calls members of OLE automation objects by name at run time. AddArgument declares the
 * parameters, GetValue and SetValue collect their values in source order, and Invoke reverses
 * them, looks up the member and calls it on the object in ParentValue.
 */
#include "kv_idisp.h"

#include "ComObj.h"
#include "kv_iconst.h"

#include <algorithm>

TkvOLEHelper::TkvOLEHelper(const String& AName)
    : TkvCustomHelper(AName, tcVariant, QStringLiteral("Variant"))
{
}

void TkvOLEHelper::AddArgument()
{
    // Named by the count before adding: p0, then p1.
    Add(new TkvParamItem(QStringLiteral("p%1").arg(Count()), tcVariant, QStringLiteral("Variant"), true, false));
}

namespace {

// "OLE error 80020006: Name: Unknown name.", then the fields the object
// filled in, one per line.
String OleErrorMessage(Integer Code, const String& Name, const TDispErrorInfo& Info)
{
    // The unsigned cast makes a negative code print as eight hex digits: -2147352570 gives
    // 80020006.
    String message = QStringLiteral("OLE error %1: %2: %3")
                         .arg(QString::number(quint32(Code), 16).toUpper().rightJustified(8, u'0'), Name,
                              OleErrorText(Code));
    const std::pair<const char*, const String*> fields[] = {
        {"Source        ::  ", &Info.Source},
        {"Description ::  ", &Info.Description},
        {"Help File     ::  ", &Info.HelpFile},
    };
    for (const auto& [label, text] : fields)
        if (!text->isEmpty())
            message += QStringLiteral("\r\n") + QString::fromLatin1(label) + *text;
    return message;
}

} // namespace

Variant TkvOLEHelper::Invoke(Byte CallKinds, std::vector<Variant> Args, bool Result)
{
    if (ParentValue.VType() != varDispatch)
        throw EVariantTypeCastError(Format(QStringLiteral("Could not convert variant of type (%s) into type (%s)"),
                                           {VarTypeAsText(ParentValue.VType()), VarTypeAsText(varDispatch)}));
    // The shared pointer keeps the object alive during the call.
    const std::shared_ptr<IDispatch> object = ParentValue.AsDispatch();
    // The wire order: the last argument first.
    std::reverse(Args.begin(), Args.end());
    Variant value;
    TDispErrorInfo info;
    const Integer code = object->Invoke(object->GetIDOfName(Name), CallKinds, Args, Result, value, info);
    if (code != 0)
        throw Exception(OleErrorMessage(code, Name, info));
    return Result ? value : Variant();
}

Variant TkvOLEHelper::GetValue()
{
    std::vector<Variant> args;
    for (Integer i = 0; i < Count(); ++i)
        args.push_back(Params(i)->Value);
    // With a wanted result the name may be a method or a property, so both kinds are offered.
    return WantResult ? Invoke(dckMethod | dckGet, std::move(args), true) : Invoke(dckMethod, std::move(args), false);
}

void TkvOLEHelper::SetValue(const Variant& AValue)
{
    // The assigned value needs one place itself, hence >= and not >.
    if (Count() >= kvMaxOLEArgs)
        throw Exception(STooManyParams);
    std::vector<Variant> args;
    for (Integer i = 0; i < Count(); ++i)
        args.push_back(Params(i)->Value);
    // Added last, it travels first: indexes 1, 2 and value 9 become 9, 2, 1.
    args.push_back(AValue);
    Invoke(dckPut, std::move(args), false);
}
