// The script component: its items, host registration and run control.
#include "kv_iinterpreter_p.h"

#include "Cleanup.h"
#include "kv_ibasic.h"
#include "kv_iclassesrtti.h"
#include "kv_icpp.h"
#include "kv_iilparser.h"
#include "kv_iinirtti.h"
#include "kv_ijs.h"
#include "kv_ipascal.h"
#include "kv_isysrtti.h"
#include "kv_istack.h"
#include "kv_itools.h"

#include <QStringList>
#include <algorithm>
#include <ctime>
#include <unordered_set>

namespace {

// Used as a stack, one per thread: a TkvHold pushes its objects and its destructor trims the same
// number off the end. Holds must therefore end in reverse order of their creation, on the thread
// that made them.
thread_local std::vector<const TObject*> HeldObjects;
// Handles of the objects scripts made; a handle is never given twice.
thread_local std::unordered_set<Integer> CreatedObjects;

// True when Object is Owner itself or lies below it in the chain of component owners. An object
// that is not a TComponent has no owner, so the walk stops there.
bool OwnedBy(const TObject* Object, const TObject* Owner)
{
    while (Object && Object != Owner) {
        const auto* component = ObjectCast<TComponent>(Object);
        Object = component ? component->GetOwner() : nullptr;
    }
    return Object != nullptr;
}

} // namespace

TkvHold::TkvHold(const TObject* Object) : FCount(1) { HeldObjects.push_back(Object); }

TkvHold::TkvHold(const std::vector<const TObject*>& Objects) : FCount(Objects.size())
{
    HeldObjects.insert(HeldObjects.end(), Objects.begin(), Objects.end());
}

// Cuts by count and does not look at which objects it removes, which is why holds have to nest
// strictly.
TkvHold::~TkvHold() { HeldObjects.resize(HeldObjects.size() - FCount); }

// Ownership counts in both directions: freeing the owner of a held object would destroy the held
// object with it, and an object owned by a held one is still part of something in use.
bool kvIsHeld(const TObject* Object)
{
    return std::any_of(HeldObjects.begin(), HeldObjects.end(), [Object](const TObject* held) {
        // A hold may have been given a null pointer, and such an entry matches nothing.
        return held && (OwnedBy(held, Object) || OwnedBy(Object, held));
    });
}

void kvNoteCreated(const TObject* Object)
{
    if (Object)
        CreatedObjects.insert(ObjectToHandle(Object));
}

// To be called just before an object is freed on behalf of a script. It throws unless the object
// was noted by kvNoteCreated on this thread and is not held; Object must not be null, as its class
// name goes into the message.
void kvCheckMayFree(const TObject* Object)
{
    if (!CreatedObjects.contains(ObjectToHandle(Object)) || kvIsHeld(Object))
        throw Exception(QStringLiteral("Cannot free %1: it is in use").arg(Object->ClassName()));
    // Passing the check uses up the note, so a second attempt to free the same object is refused.
    CreatedObjects.erase(ObjectToHandle(Object));
}

TkvScript::TkvScript(TComponent* AOwner)
    : TComponent(AOwner)
    , RootStatement(new TkvStatement(this, String(), String()))
    , FLines(new TStringList)
{
}

void TkvScript::PublishProperties(TPropPublisher& p)
{
    p.Add("Lines", &TkvScript::GetLines, &TkvScript::SetLines);
    p.Add("SyntaxType", &TkvScript::GetSyntaxType, &TkvScript::SetSyntaxType);
    p.Event("OnGetILUnit", "TkvGetUnitEvent", &TkvScript::OnGetILUnit);
    p.Event("OnGetUnit", "TkvGetUnitEvent", &TkvScript::OnGetUnit);
    p.Event("OnRunLine", "TkvRunLineEvent", &TkvScript::GetOnRunLine, &TkvScript::SetOnRunLine);
}

TkvScript::~TkvScript()
{
    // Clear needs RootStatement, so the statement is deleted only after the items are gone. Clear
    // spares the adapter modules and what they registered, RemoveRTTI takes those, and the last
    // sweep takes anything still left.
    Clear();
    RemoveRTTI();
    FreeItems([](TObject*) { return true; });
    delete RootStatement;
    delete FLines;
}

void TkvScript::SetLines(TStrings* Value)
{
    FLines->Clear();
    for (Integer i = 0; i < Value->GetCount(); ++i)
        FLines->Add(Value->GetStrings(i));
}

// ---------------------------------------------------------------------------
// Items.

void TkvScript::Add(const String& AName, TObject* Item)
{
    // The hint is the first entry whose name is not less than AName, the same spot where FindLocal
    // looks. The script owns the item from here on: FreeItems deletes it.
    FItems.emplace_hint(FItems.lower_bound(AName), AName, Item);
    FIndexedValid = false;
    // Records who registered the item, so that RemoveRTTI and ClearItems can later pick out one
    // registrant's items. Items of other types carry no stamp.
    if (auto* variable = dynamic_cast<TkvCustomVariable*>(Item))
        variable->AddedBy = AddedBy;
}

// Gives access to the items by position, which the map cannot do quickly. The list is rebuilt on
// demand after a change, so the returned reference and the iterators in it should not be kept
// across an Add, a Remove or a clearing.
const std::vector<TkvScript::TItemMap::const_iterator>& TkvScript::Indexed() const
{
    if (!FIndexedValid) {
        FIndexed.clear();
        FIndexed.reserve(FItems.size());
        for (auto it = FItems.cbegin(); it != FItems.cend(); ++it)
            FIndexed.push_back(it);
        FIndexedValid = true;
    }
    return FIndexed;
}

// Takes the item out without deleting it, so the caller becomes responsible for the object. An
// item that is not in the map is ignored.
void TkvScript::Remove(TObject* Item)
{
    const auto it = std::find_if(FItems.begin(), FItems.end(), [Item](const auto& entry) { return entry.second == Item; });
    if (it != FItems.end()) {
        FItems.erase(it);
        FIndexedValid = false;
    }
}

TkvCustomVariable* TkvScript::FindLocal(const String& AName) const
{
    const auto it = FItems.lower_bound(AName);
    // lower_bound stops at the next greater name when there is no match, so the name has to be
    // compared again before the entry can be used.
    if (it == FItems.end() || it->first.compare(AName, Qt::CaseInsensitive) != 0)
        return nullptr;
    return dynamic_cast<TkvCustomVariable*>(it->second);
}

// The script's own items are tried before those of its parents, so a local name hides the same
// name further out.
TkvCustomVariable* TkvScript::Find(const String& AName) const
{
    for (const TkvScript* script = this; script; script = script->Parent)
        if (TkvCustomVariable* item = script->FindLocal(AName))
            return item;
    return nullptr;
}

// A single script in the chain that withholds system access is enough to deny it, so a nested
// script cannot have more rights than its parents.
bool TkvScript::SystemAccessAllowed() const
{
    for (const TkvScript* script = this; script; script = script->Parent)
        if (!script->AllowSystemAccess)
            return false;
    return true;
}

TkvClassVariable* TkvScript::FindClass(const String& AName) const
{
    return dynamic_cast<TkvClassVariable*>(Find(AName));
}

// The variable may be found in a parent, and then the parent's value changes. Only a name unknown
// along the whole chain creates a new variable, in this script.
void TkvScript::SetVariable(const String& AName, const Variant& Value)
{
    if (TkvCustomVariable* item = Find(AName))
        item->SetValue(Value);
    else
        AddVariable(AName, QStringLiteral("Variant"), Value);
}

// ---------------------------------------------------------------------------
// Host registration.

TkvClassVariable* TkvScript::AddClass(TClass ClassRef, const String& AncestorName)
{
    // A class name already known here or in a parent is left as it is, and the caller gets null
    // instead of an item.
    if (Find(ClassNameOf(ClassRef)))
        return nullptr;
    auto* item = new TkvClassVariable(ClassRef, AncestorName);
    item->Program = this;
    Add(item->Name, item);
    // The default property is copied once, at this moment; a change to the ancestor's afterwards
    // does not reach this item.
    if (const TkvClassVariable* ancestor = FindClass(AncestorName))
        item->DefProperty = ancestor->DefProperty;
    return item;
}

void TkvScript::AddValue(const String& AName, const String& ATypeName, const Variant& Value, bool AReadOnly)
{
    // The first registration wins, including one in a parent: a later value for the same name is
    // silently ignored.
    if (Find(AName))
        return;
    auto* item = new TkvVariable(AName, kvTypeCodeOf(ATypeName, this), ATypeName);
    item->Value = Value;
    item->ReadOnly = AReadOnly;
    Add(AName, item);
}

void TkvScript::AddConst(const String& AName, const String& ATypeName, const Variant& Value)
{
    AddValue(AName, ATypeName, Value, true);
}

void TkvScript::AddVariable(const String& AName, const String& ATypeName, const Variant& Value)
{
    AddValue(AName, ATypeName, Value, false);
}

// The variable takes the object's own class name as its type and holds a reference; clearing the
// items deletes the variable, not the object.
void TkvScript::AddObject(const String& AName, TObject* Obj)
{
    AddVariable(AName, Obj->ClassName(), VarFromObject(Obj));
}

void TkvScript::AddType(const String& AName, Byte ATypeCode)
{
    if (!Find(AName))
        Add(AName, new TkvTypeVariable(AName, ATypeCode, AName));
}

void TkvScript::AddEnumValues(const String& ATypeName, const String& Names, bool PowersOfTwo)
{
    Add(ATypeName, new TkvVariable(ATypeName, tcEnum, ATypeName));
    // Plain enums count 0, 1, 2 while sets take one bit per name: "a,b,c" gives 1, 2, 4, so
    // members can be combined in one integer. The names are trimmed, so blanks after the commas do
    // no harm.
    Integer value = PowersOfTwo ? 1 : 0;
    for (const String& name : Names.split(u',')) {
        auto* item = new TkvVariable(name.trimmed(), tcEnum, ATypeName);
        item->Value = Variant(value);
        item->ReadOnly = true;
        Add(item->Name, item);
        value = PowersOfTwo ? value * 2 : value + 1;
    }
}

void TkvScript::AddEnum(const String& ATypeName, const String& Names)
{
    AddEnumValues(ATypeName, Names, false);
}

void TkvScript::AddEnumSet(const String& ATypeName, const String& Names)
{
    AddEnumValues(ATypeName, Names, true);
}

// The name under which the method is added comes from Syntax, which the TkvMethodHelper
// constructor receives. Unlike AddValue, this does not look for an existing item of that name. The
// script owns the returned helper.
TkvMethodHelper* TkvScript::AddMethod(const String& Syntax, const TkvMethodCallback& CallEvent,
                                      const String& Category, const String& Description)
{
    auto* method = new TkvMethodHelper(Syntax, this);
    method->ModuleCallback = CallEvent;
    method->Category = Category;
    method->Description = Description.isEmpty() ? method->Name : Description;
    Add(method->Name, method);
    return method;
}

// Works like AddMethod but sets ArrayCallback, the other of the two callback kinds a helper can
// carry.
TkvMethodHelper* TkvScript::AddMethodVarArray(const String& Syntax, const TkvMethodArrayCallback& CallEvent,
                                              const String& Category, const String& Description)
{
    auto* method = new TkvMethodHelper(Syntax, this);
    method->ArrayCallback = CallEvent;
    method->Category = Category;
    method->Description = Description.isEmpty() ? method->Name : Description;
    Add(method->Name, method);
    return method;
}

// ---------------------------------------------------------------------------
// Run control.

void TkvScript::AddForm(TComponent* Form)
{
    const auto descendsFrom = [Form](const char* ancestor) {
        // The base classes are looked up by name at run time, so this code does not depend on the
        // form classes; if a name is not registered, the answer is simply no.
        const TClass cls = GetClass(QString::fromLatin1(ancestor));
        return cls && Form->InheritsFrom(cls);
    };
    // A class registered beforehand is used whatever it descends from. An unknown one is added
    // only for forms and data modules, and for anything else the method returns without adding
    // even the object.
    TkvClassVariable* cls = FindClass(Form->ClassName());
    if (!cls) {
        if (descendsFrom("TForm"))
            AddClass(Form->ClassType(), QStringLiteral("TForm"));
        else if (descendsFrom("TDataModule"))
            AddClass(Form->ClassType(), QStringLiteral("TDataModule"));
        else
            return;
        cls = FindClass(Form->ClassName());
    }
    // The components become members of the class item, so scripts can reach them through the
    // form's variable.
    for (Integer i = 0; i < Form->GetComponentCount(); ++i)
        cls->AddComponent(Form->GetComponent(i));
    AddObject(Form->GetName(), Form);
}

void TkvScript::AddComponent(TComponent* Component)
{
    AddForm(Component);
}

// ---------------------------------------------------------------------------
// Adapter modules and clearing.

namespace {

bool IsModule(const TObject* Item)
{
    return dynamic_cast<const TkvRTTIModule*>(Item) != nullptr;
}

bool IsStamped(const TObject* Item, TkvStamp Stamp)
{
    // Items that are not variables, adapter modules among them, have no stamp; that is why callers
    // test IsModule as well.
    const auto* variable = dynamic_cast<const TkvCustomVariable*>(Item);
    return variable && variable->AddedBy == Stamp;
}

} // namespace

// Creates one instance of each listed module. The constructors register their classes and
// functions on this script while the stamp is set, which marks those items as belonging to the
// adapters.
void TkvScript::AddRTTI()
{
    if (FRTTIAdded)
        return;
    // The list is null once the engine's globals have been destroyed; then nothing is added.
    if (const QList<TClass>* modules = kvRTTIModules()) {
        // The registration stamp, put back however the registration ends.
        TRestorer stamp(AddedBy, kvRTTIStamp);
        for (const TClass module : *modules)
            Add(String(), CreateInstance(module, this));
    }
    FRTTIAdded = true;
}

void TkvScript::RemoveRTTI()
{
    if (!FRTTIAdded)
        return;
    FreeItems([](TObject* item) { return IsModule(item) || IsStamped(item, kvRTTIStamp); });
    FRTTIAdded = false;
}

// Works in two passes: all doomed items leave the map first and are deleted afterwards. A
// destructor that looks into the script therefore never meets an item that is already deleted or
// about to be.
void TkvScript::FreeItems(const std::function<bool(TObject*)>& Doomed)
{
    std::vector<TObject*> freed;
    // Walks from the back. erase returns the entry after the removed one, and the next step back
    // then lands on the entry before it, so none is skipped.
    for (auto it = FItems.end(); it != FItems.begin();) {
        --it;
        if (Doomed(it->second)) {
            freed.push_back(it->second);
            it = FItems.erase(it);
        }
    }
    FIndexedValid = false;
    for (TObject* item : freed)
        delete item;
}

// Drops the compiled program and the host's items but keeps the adapter modules and their
// registrations, so the next compile need not build them again.
void TkvScript::Clear()
{
    FreeItems([](TObject* item) { return !IsModule(item) && !IsStamped(item, kvRTTIStamp); });
    RootStatement->Clear();
    ExecutableLines.Clear();
    LastErrorText.clear();
    LastErrorPos.clear();
    LastErrorUnit.clear();
}

// Removes only the items stamped for this owner, yet the whole program and its executable lines go
// with them, since the statements may refer to the removed items.
void TkvScript::ClearItems(const TObject* Owner)
{
    const TkvStamp stamp = kvStampOf(Owner);
    FreeItems([stamp](TObject* item) { return IsStamped(item, stamp); });
    RootStatement->Clear();
    ExecutableLines.Clear();
}

// ---------------------------------------------------------------------------
// Compiling and running.

bool TkvScript::Compile()
{
    // Has to be emptied first: the text alone decides below whether the compile succeeded, and one
    // left from an earlier failure would make this compile fail too.
    LastErrorText.clear();
    kvRunOnScriptStack([this] {
        TkvILParser parser(this);
        parser.LoadLanguage(FSyntaxType);
        // The program is built only from a source that was translated in full.
        if (parser.TranslateSource(FLines->GetText()))
            parser.BuildProgram();
    });
    if (!LastErrorText.isEmpty())
        return false;
    // Cleared only on success, so after a failure the position stays available together with the
    // text.
    LastErrorPos.clear();
    return true;
}

void TkvScript::Execute()
{
    // A break or continue left over from an earlier run must not cut this
    // one short.
    BreakRequested = false;
    ContinueRequested = false;
    ExitRequested = false;
    Terminated = false;
    MainProgram = true;
    // The guard also runs when the script throws, so a terminated or failed run does not leave the
    // script looking as if it were still stopping.
    const auto reset = qScopeGuard([this] {
        ExitRequested = false;
        Terminated = false;
    });
    // While the program runs, a script cannot free this component or anything that owns it.
    const TkvHold hold(this);
    kvRunOnScriptStack([this] { RootStatement->RunBlock(); });
}

// Looks in this script only, so a procedure of a parent is not found.
TkvProcVariable* TkvScript::FindProcedure(const String& Name) const
{
    return dynamic_cast<TkvProcVariable*>(FindLocal(Name));
}

// A parameter beyond the elements given takes its default value, as it does
// when a script calls the procedure with fewer arguments: left alone it
// would keep the value of the procedure's previous call, so an event fired
// with fewer arguments than its handler declares would see the last
// event's sender or key.
Integer TkvScript::AssignParameters(TkvProcVariable* Proc, const Variant& Params)
{
    const bool isArray = VarIsArray(Params) && VarArrayDimCount(Params) == 1;
    const Integer low = isArray ? VarArrayLowBound(Params, 1) : 0;
    // Elements beyond the declared parameters are ignored. With bounds 1 to 2 and a procedure of
    // three parameters, low is 1 and given is 2: elements 1 and 2 fill the first two parameters
    // and the third takes its default. A Params that is not a one-dimensional array counts as no
    // arguments.
    const Integer given = isArray ? std::min(VarArrayHighBound(Params, 1) - low + 1, Proc->Count()) : 0;
    for (Integer i = 0; i < Proc->Count(); ++i) {
        auto* param = static_cast<TkvParamItem*>(Proc->Params(i));
        param->SetValue(i < given ? VarArrayGet(Params, low + i) : param->DefValue);
    }
    return given;
}

void TkvScript::CallFunction(const String& Name, const Variant& Params, Variant& Result)
{
    // An unknown procedure is no error; the caller just gets Null back.
    Result = Null();
    TkvProcVariable* proc = FindProcedure(Name);
    if (!proc)
        return;
    const TkvHold hold(this);
    kvRunOnScriptStack([&] {
        AssignParameters(proc, Params);
        // Reading the procedure's value is what runs it, so the parameters have to be in place
        // before this.
        Result = proc->GetValue();
    });
}

void TkvScript::CallFunctionVar(const String& Name, Variant& Params, Variant& Result)
{
    Result = Null();
    TkvProcVariable* proc = FindProcedure(Name);
    if (!proc)
        return;
    const TkvHold hold(this);
    kvRunOnScriptStack([&] {
        // The count tells how many array elements took part in the call, and only those are
        // written back.
        const Integer given = AssignParameters(proc, Params);
        Result = proc->GetValue();
        const Integer low = given > 0 ? VarArrayLowBound(Params, 1) : 0;
        // Each given parameter is copied back, whether or not it was declared as var; one the
        // procedure left unchanged returns the value that was passed in.
        for (Integer i = 0; i < given; ++i)
            VarArrayPut(Params, proc->Params(i)->GetValue(), low + i);
    });
}

namespace {

// The function __f__ returning Expression, in the named language; empty for
// a language without a wrapper.
String EvaluationWrapper(const String& Language, const String& Expression)
{
    const auto is = [&Language](const char* name) {
        return Language.compare(QString::fromLatin1(name), Qt::CaseInsensitive) == 0;
    };
    // Each wrapper is a complete program in its language, so the ordinary compiler can handle it;
    // the main part, where the language needs one, is empty.
    if (is("PascalScript"))
        return QStringLiteral("function __f__: Variant; begin Result := ") + Expression
            + QStringLiteral(" end; begin end.");
    if (is("C++Script"))
        return QStringLiteral("Variant __f__() { return ") + Expression + QStringLiteral("; } {}");
    if (is("BasicScript"))
        return QStringLiteral("function __f__\r\nreturn ") + Expression + QStringLiteral("\r\nend function");
    if (is("JScript"))
        return QStringLiteral("function __f__() { return (") + Expression + QStringLiteral("); }");
    return String();
}

} // namespace

Variant TkvScript::Evaluate(const String& Expression)
{
    Variant result;
    // The lambda fills a local by reference, which relies on the call returning only after the
    // evaluation has finished.
    kvRunOnScriptStack([&] { result = EvaluateHere(Expression); });
    return result;
}

// Compiles the expression as the function of a throwaway script and calls it. The throwaway has
// this script, or the scope now running, as its parent, so the expression can see its variables.
Variant TkvScript::EvaluateHere(const String& Expression)
{
    TkvScript temporary(nullptr);
    // Must come before Parent is set: the registration searches the parents too, and would take
    // every class already known there for a duplicate and skip it.
    temporary.AddRTTI();
    temporary.Parent = ActiveScope ? ActiveScope : this;
    // The expression runs without the line hook.
    const TkvRunLineEvent savedHook = OnRunLine.Handler();
    // The hook is this script's, not the throwaway's: the expression may call procedures of this
    // script, which would otherwise report their lines to the host in the middle of an evaluation.
    OnRunLine = nullptr;
    auto restoreHook = qScopeGuard([this, savedHook] { OnRunLine = savedHook; });
    temporary.SetSyntaxType(FSyntaxType);
    temporary.GetLines()->SetText(EvaluationWrapper(FSyntaxType, Expression));
    // A compile error comes back as the result itself, in the form of its text.
    if (!temporary.Compile())
        return Variant(temporary.LastErrorText);
    return temporary.FindProcedure(QStringLiteral("__f__"))->GetValue();
}

// ---------------------------------------------------------------------------
// Executable lines.

void TkvExecutableLines::Add(const String& UnitName, const String& SourcePos)
{
    const qsizetype index = IndexOf(UnitName);
    // The unit is entered even if the position turns out unusable below, so it then shows up in
    // GetText with an empty list.
    TUnitLines& unit = index < 0 ? FUnits.emplace_back(TUnitLines{UnitName, String(), {}}) : FUnits[size_t(index)];
    // Keeps the line part of a position, so "12:5" gives 12; without a colon the whole text is
    // taken.
    const QStringView line = QStringView(SourcePos).left(SourcePos.indexOf(u':'));
    bool isNumber = false;
    const Integer number = line.toInt(&isNumber);
    // A line is a number from 1 on; any other text can never be asked for,
    // and no program long enough to reach the limit can be compiled.
    if (!isNumber || number < 1 || number > kvMaxExecutableLine)
        return;
    if (size_t(number) >= unit.Lines.size())
        unit.Lines.resize(std::max(size_t(number) + 1, unit.Lines.size() * 2));
    // Several statements can share a line; it is listed once.
    if (unit.Lines[size_t(number)])
        return;
    unit.Lines[size_t(number)] = true;
    unit.List += line;
    unit.List += u',';
}

// Unknown units, lines below 1 and lines past the recorded ones all count as not executable.
bool TkvExecutableLines::Contains(const String& UnitName, Integer Line) const
{
    const qsizetype index = IndexOf(UnitName);
    if (index < 0 || Line < 1)
        return false;
    const std::vector<bool>& lines = FUnits[size_t(index)].Lines;
    return size_t(Line) < lines.size() && lines[size_t(Line)];
}

// Gives one row per unit, its lines in the order they were added and each followed by a comma, as
// in "Main=3,7,".
String TkvExecutableLines::GetText() const
{
    String text;
    for (const TUnitLines& unit : FUnits)
        text += unit.Name + u'=' + unit.List + QStringLiteral("\r\n");
    return text;
}

qsizetype TkvExecutableLines::IndexOf(const String& UnitName) const
{
    for (size_t i = 0; i < FUnits.size(); ++i)
        if (FUnits[i].Name.compare(UnitName, Qt::CaseInsensitive) == 0)
            return qsizetype(i);
    return -1;
}

void TkvScript::AddCodeLine(const String& UnitName, const String& SourcePos)
{
    ExecutableLines.Add(UnitName, SourcePos);
}

bool TkvScript::IsExecutableLine(Integer Line, const String& UnitName) const
{
    return ExecutableLines.Contains(UnitName, Line);
}

// ---------------------------------------------------------------------------
// Run control.

void TkvScript::Terminate()
{
    // Only raises flags; the running statements stop when they next look at them. Each procedure
    // has a script of its own with its own flags, so the call goes down through all of them.
    ExitRequested = true;
    Terminated = true;
    for (const auto& [name, item] : FItems)
        if (auto* proc = dynamic_cast<TkvProcVariable*>(item))
            proc->LocalScript->Terminate();
}

namespace {

// Milliseconds of the system's coarse monotonic clock (a few milliseconds
// fine): it reads in a fraction of the precise clock's time, which loops
// would feel.
Int64 CoarseMilliseconds()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    // Widened to 64 bits before the multiplication so that it cannot overflow. A reading of 5 s
    // and 250000000 ns gives 5250.
    return Int64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

} // namespace

void TkvScript::EventsDue()
{
    // Loop turns between two looks at the clock: few enough that a slow
    // turn still lets events through in time.
    constexpr Integer turnsPerLook = 256;
    // Shared by all scripts on the thread, so nested scripts do not each fire their own events.
    // The negative start lets the first look through at once.
    static thread_local Int64 lastEvents = -kvEventInterval;
    EventCountdown = turnsPerLook;
    const Int64 now = CoarseMilliseconds();
    if (now - lastEvents < kvEventInterval)
        return;
    // Set before the handler is called, so script code that runs inside the handler does not
    // trigger it again straight away.
    lastEvents = now;
    // Only the nearest script with a handler is asked, and it is told which script is running, not
    // which one owns the handler.
    for (TkvScript* script = this; script; script = script->Parent)
        if (script->OnEvents) {
            script->OnEvents(this);
            return;
        }
}

// ---------------------------------------------------------------------------

namespace {

// The module list, marked gone when the engine's globals are destroyed.
struct TModuleList {
    QList<TClass> Classes{TkvSysFunctions::StaticClass()};
    // Kept outside the object as a plain static flag, so it can still be read after the list
    // itself is gone.
    static inline bool Destroyed = false;
    ~TModuleList() { Destroyed = true; }
};

} // namespace

// The list is created on first use, with the system functions already in first place. Callers must
// be ready for null during shutdown.
QList<TClass>* kvRTTIModules()
{
    static TModuleList list;
    return TModuleList::Destroyed ? nullptr : &list.Classes;
}

void kvAddRTTIModule(TClass Module)
{
    // Adding a module twice has no effect. A script that has already run AddRTTI does not pick up
    // later additions until RemoveRTTI and another AddRTTI.
    if (QList<TClass>* modules = kvRTTIModules(); modules && !modules->contains(Module))
        modules->append(Module);
}

// Must run before scripts are compiled or given their adapters, since it registers the languages
// and completes the module list.
void kvscriptInitialization()
{
    kvRegisterJScript();
    kvRegisterBasicScript();
    kvRegisterCppScript();
    kvRegisterPascalScript();
    kv_iclassesrtti::RegisterAdapterClasses();
    kvAddRTTIModule(kv_iinirtti::TFunctions::StaticClass());
    kvAddRTTIModule(kv_iclassesrtti::TFunctions::StaticClass());
    // Installed as a hook so that code elsewhere can have a designator rebuilt at run time; each
    // call uses a fresh parser on the script concerned.
    kvLateBinder = [](TkvScript* Script, TkvXMLItem* Node) {
        TkvILParser parser(Script);
        return parser.RebuildDesignator(Script, Node);
    };
}
