/*
 * Turns the adapters' short lambdas into the callbacks the script engine expects. Method,
 * Constructor, Property and Indexed convert the Latin-1 names to String, drop the arguments a
 * lambda has no use for and register the result on a class. For script constructors, Construct
 * takes the class from the call, builds the object and returns a reference to it.
 */
#include "kv_iadapter.h"

namespace kvadapter {

// Returns the engine's helper so that a caller can set flags on the new member, as the graphics
// adapter does with NeedsSystemAccess. Work is captured by value, since the callback runs after
// this function has returned.
TkvMethodHelper* Method(TkvClassVariable* Class, const char* Syntax, TMember Work)
{
    return Class->AddMethod(QString::fromLatin1(Syntax),
                            [Work](TObject* Instance, TClass, const String&, TkvMethodHelper* Call) {
                                return Work(Instance, Call);
                            });
}

TkvMethodHelper* Constructor(TkvClassVariable* Class, const char* Syntax, TMember Work)
{
    return Class->AddConstructor(QString::fromLatin1(Syntax),
                                 [Work](TObject* Instance, TClass, const String&, TkvMethodHelper* Call) {
                                     return Work(Instance, Call);
                                 });
}

void Property(TkvClassVariable* Class, const char* Name, const char* Type, TGetter Get, TSetter Set)
{
    TkvPropertySetter setter;
    // Without a Set the engine gets an empty setter; a wrapper around an empty Set would look like
    // a working one and fail when called.
    if (Set)
        setter = [Set](TObject* Instance, TClass, const String&, const Variant& Value) { Set(Instance, Value); };
    Class->AddProperty(QString::fromLatin1(Name), QString::fromLatin1(Type),
                       [Get](TObject* Instance, TClass, const String&) { return Get(Instance); }, setter);
}

void Indexed(TkvClassVariable* Class, const char* Name, const char* Params, const char* Type, TMember Get,
             TMember Set, bool IsDefault)
{
    const auto callback = [Get, Set](TObject* Instance, TClass, const String& Name, TkvMethodHelper* Call) {
        // One callback serves both directions: a member name ending in .SET is a write, anything
        // else a read. A write with no Set yields 0, and !Set below tells the engine that there is
        // none.
        if (Name.endsWith(QStringLiteral(".SET")))
            return Set ? Set(Instance, Call) : Variant(0);
        return Get(Instance, Call);
    };
    const String name = QString::fromLatin1(Name);
    const String params = QString::fromLatin1(Params);
    const String type = QString::fromLatin1(Type);
    if (IsDefault)
        Class->AddDefaultProperty(name, params, type, callback, !Set);
    else
        Class->AddIndexProperty(name, params, type, callback, !Set);
}

void IntegerConstants(TkvScript* Script, std::initializer_list<std::pair<const char*, Integer>> Constants)
{
    for (const auto& [name, value] : Constants)
        Script->AddConst(QString::fromLatin1(name), QStringLiteral("Integer"), Variant(value));
}

void AbstractClassError(TClass Class)
{
    throw Exception(Format(SAbstractClass, {ClassNameOf(Class)}));
}

TClass ConstructedClass(TkvMethodHelper* Call)
{
    const TClass cls = kvConstructorClass(Call);
    // A null class raises an error here, so Construct can use the result without a check of its
    // own.
    if (!cls)
        throw Exception(SClassRequired);
    return cls;
}

Variant Construct(TkvMethodHelper* Call, TObject* Arg)
{
    const TClass cls = ConstructedClass(Call);
    TObject* obj = cls->Construct(Arg);
    // A null object means that the class cannot be instantiated. AbstractClassError throws, so Ref
    // is reached just with a real object.
    if (!obj)
        AbstractClassError(cls);
    return Ref(obj);
}

} // namespace kvadapter
