// The script engine for hosts: the script component TkvScript, the symbol
// items and method, property and event helpers through which a host binds
// its objects, the callbacks, the adapter modules and the engine's start-up.
// The statement and designator classes are in kv_iinterpreter_p.h, which
// only the engine includes.
#pragma once

#include "Classes.h"
#include "TypInfo.h"
#include "Variants.h"

#include <QList>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class TkvScript;
class TkvMethodHelper;
class TkvProcVariable;
class TkvStringVariable;
class TkvStatement;
class TkvXMLItem;

// Type codes of script items.
enum TkvTypeCode : Byte {
    tcInteger = 0,
    tcBoolean = 1,
    tcExtended = 2,
    tcChar = 3,
    tcString = 4,
    tcClass = 5,
    tcArray = 6,
    tcVariant = 7,
    tcEnum = 8, // enumeration or set
    tcConstructor = 9,
};

// Registration stamp of an item: 0 none, kvRTTIStamp for adapter modules,
// otherwise the registering host object's address.
using TkvStamp = NativeUInt;
constexpr TkvStamp kvRTTIStamp = 1;
inline TkvStamp kvStampOf(const TObject* Owner) { return reinterpret_cast<TkvStamp>(Owner); }

// Raised out of a running script that its host stopped at the user's
// request; no except part of the script handles it.
DECLARE_EXCEPTION_TEXT(EkvScriptStopped, Exception, "Script stopped by the user")

// Between two calls of a script's OnEvents handler this many milliseconds
// pass at least, give or take the few milliseconds of the coarse clock that
// loop turns and procedure calls look at.
constexpr Integer kvEventInterval = 50;

// Deepest nesting of script procedure calls. The engine's own stack holds
// them (kv_istack); a call that would leave it too little room fails the same
// way, with "Call depth limit exceeded".
constexpr Integer kvMaxCallDepth = 10000;

// The object a Variant names: nil for Empty, Null and 0; any other value that
// is not a live object's handle raises EInvalidObjectRef (SInvalidObjectRef).
TObject* kvVarToObject(const Variant& Value);

// Keeps Object from being freed by a script while it lives: a running
// script holds itself, a host call holds the object it was called on, and a
// host holds what runs its script (a report, a page) and what it works on.
class TkvHold {
public:
    explicit TkvHold(const TObject* Object);
    explicit TkvHold(const std::vector<const TObject*>& Objects);
    ~TkvHold();
    TkvHold(const TkvHold&) = delete;
    TkvHold& operator=(const TkvHold&) = delete;

private:
    size_t FCount;
};

// Object is held, or owns (as a component's owner) an object that is, or is
// owned by one.
bool kvIsHeld(const TObject* Object);

// Records Object as made by a script's constructor call.
void kvNoteCreated(const TObject* Object);
// A script frees only what a script made and nothing holds: raises "Cannot
// free X: it is in use" for anything else (the report's parts, static
// objects, what a caller or the engine works on).
void kvCheckMayFree(const TObject* Object);

// ---------------------------------------------------------------------------
// Items.

// Owns a list of child objects (nil entries allowed) and frees them.
class TkvItemList : public TObject {
    T_CLASS(TkvItemList, TObject)
public:
    TkvItemList() = default;
    ~TkvItemList() override;
    virtual void Clear();
    Integer Count() const { return Integer(FItems.size()); }
    TObject* Items(Integer Index) const { return FItems[size_t(Index)]; }
    void Add(TObject* Item) { FItems.push_back(Item); }
    void Insert(Integer Index, TObject* Item);
    // Takes Item out of the list without freeing it.
    void Remove(TObject* Item);
    // Exchanges the children of the two lists.
    void SwapItems(TkvItemList* Other) { FItems.swap(Other->FItems); }

private:
    std::vector<TObject*> FItems;
};

// A named value: everything a script can read and, where allowed, write.
// Its children are its parameters, when it has any.
class TkvCustomVariable : public TkvItemList {
    T_CLASS(TkvCustomVariable, TkvItemList)
public:
    TkvCustomVariable(const String& AName, Byte ATypeCode, const String& ATypeName);

    virtual void SetValue(const Variant& AValue);
    virtual Variant GetValue();

    TkvCustomVariable* Params(Integer Index) const { return static_cast<TkvCustomVariable*>(Items(Index)); }
    // The children that are not optional parameters.
    Integer RequiredParamCount() const;
    // "Integer", "Boolean", ..., the type name for classes and enumerations,
    // "Variant" for a constructor result.
    String TypeDisplayName() const;

    String Name;
    String UpperName;
    Byte TypeCode;
    String TypeName;
    Variant Value = Null();
    bool ReadOnly = false;
    bool MacroParams = false;
    bool WantResult = true;
    TkvStamp AddedBy = 0;
    TkvCustomVariable* Target = nullptr;
    // Reaches files, streams or automation objects: a script without system
    // access cannot name it (TkvScript::AllowSystemAccess).
    bool NeedsSystemAccess = false;
};

class TkvVariable : public TkvCustomVariable {
    T_CLASS(TkvVariable, TkvCustomVariable)
public:
    using TkvCustomVariable::TkvCustomVariable;

    // Where a compiled declaration stands.
    String SourcePos;
    String UnitName;
};

// A type name registered with AddType.
class TkvTypeVariable : public TkvCustomVariable {
    T_CLASS(TkvTypeVariable, TkvCustomVariable)
public:
    using TkvCustomVariable::TkvCustomVariable;
};

// A Char or String variable, kept as a native string.
class TkvStringVariable : public TkvVariable {
    T_CLASS(TkvStringVariable, TkvVariable)
public:
    using TkvVariable::TkvVariable;
    void SetValue(const Variant& AValue) override;
    Variant GetValue() override { return Variant(Text); }

    String Text;
};

class TkvParamItem final : public TkvCustomVariable {
    T_CLASS(TkvParamItem, TkvCustomVariable)
public:
    TkvParamItem(const String& AName, Byte ATypeCode, const String& ATypeName, bool AIsOptional, bool AIsVarParam);

    Variant DefValue = Null();
    bool IsOptional;
    bool IsVarParam;
};

// A script procedure or function. Its parameters are its children and are
// also entered by name in LocalScript, which holds its locals and body.
class TkvProcVariable : public TkvCustomVariable {
    T_CLASS(TkvProcVariable, TkvCustomVariable)
public:
    TkvProcVariable(const String& AName, Byte ATypeCode, const String& ATypeName, TkvScript* DeclaringScript,
                    bool AIsFunc);
    ~TkvProcVariable() override;
    // Runs the body with the parameters as they stand; a function's Result.
    Variant GetValue() final;

    // The parameters and local variables a recursive call saves and puts
    // back: the values of most, the texts of string variables.
    struct TLocals {
        std::vector<Variant*> Values;
        std::vector<String*> Texts;
    };
    const TLocals& SavedLocals();

    // The main program the procedure belongs to, nil until a run found
    // one (a script is the main program from its first Execute on).
    TkvScript* MainProgram();

    bool Executing = false;
    bool IsFunc;
    TkvScript* LocalScript;
    // Where the declaration stands.
    String SourcePos;
    String UnitName;

private:
    void CollectSavedLocals();
    TkvScript* FindMainProgram() const;

    TLocals FSavedLocals;
    Integer FSavedLocalsOf = -1; // the local script's item count they were taken from
    TkvScript* FMainProgram = nullptr;
};

// Base of the items bound to a host object: the previous step of the path
// names the object (ParentValue) and the item it came from (ParentRef).
class TkvCustomHelper : public TkvCustomVariable {
    T_CLASS(TkvCustomHelper, TkvCustomVariable)
public:
    using TkvCustomVariable::TkvCustomVariable;

    TkvCustomVariable* ParentRef = nullptr;
    Variant ParentValue;
    TkvScript* Prog = nullptr;

protected:
    // The object of ParentValue, checked as a class member's Instance: nil
    // raises "Invalid object reference" unless NilAllowed, an object outside
    // Class raises "Invalid class typecast". Without Class (members
    // registered on the script) any value passes.
    TObject* MemberInstance(TClass Class, bool NilAllowed = false) const;
};

// Host callbacks. Instance is the object the member is applied to (nil for
// functions of the script and for constructors), ClassType the class the
// member was registered for, the name the member's UpperName (indexed
// properties add ".GET" or ".SET").
using TkvMethodCallback =
    std::function<Variant(TObject* Instance, TClass ClassType, const String& MethodName, TkvMethodHelper* Caller)>;
using TkvMethodArrayCallback =
    std::function<Variant(TObject* Instance, TClass ClassType, const String& MethodName, Variant& Params)>;
using TkvPropertyGetter = std::function<Variant(TObject* Instance, TClass ClassType, const String& PropName)>;
using TkvPropertySetter =
    std::function<void(TObject* Instance, TClass ClassType, const String& PropName, const Variant& Value)>;

class TkvPropertyHelper : public TkvCustomHelper {
    T_CLASS(TkvPropertyHelper, TkvCustomHelper)
public:
    using TkvCustomHelper::TkvCustomHelper;
    Variant GetValue() override;
    void SetValue(const Variant& AValue) override;

    TClass MemberClass = nullptr; // the class the member was registered for
    bool IsPublished = false;
    TkvPropertyGetter Getter;
    TkvPropertySetter Setter;

private:
    PPropInfo PublishedInfo(TObject* Instance);
    Variant ReadPublished(TObject* Instance);
    void WritePublished(TObject* Instance, const Variant& AValue);

    TClass FCachedClass = nullptr;
    PPropInfo FCachedInfo = nullptr;
};

// A host method, a function registered on the script, or an indexed property.
class TkvMethodHelper : public TkvCustomHelper {
    T_CLASS(TkvMethodHelper, TkvCustomHelper)
public:
    // Takes name, type and parameters from the declaration Syntax.
    TkvMethodHelper(const String& ASyntax, TkvScript* Script);
    Variant GetValue() override;
    // Writes an indexed property; other methods ignore writes.
    void SetValue(const Variant& AValue) override;

    // Argument Index; at the parameter count, the value being assigned by
    // an indexed write.
    Variant GetParam(Integer Index) const;
    void SetParam(Integer Index, const Variant& AValue);

    String Category;
    String Description;
    String Syntax;
    TClass MemberClass = nullptr; // the class the member was registered for
    bool IsIndexMethod = false;
    TkvMethodCallback ModuleCallback;
    TkvMethodArrayCallback ArrayCallback;
    Variant SetSlot = Null();
    Variant ParamArray;

private:
    // The checked Instance of a call; false when there is nothing to call
    // (Free of no object).
    bool CallInstance(TObject*& Instance) const;
    const String& ReadName() const { return IsIndexMethod ? FGetName : UpperName; }
    Variant CallArray(TObject* Instance, const String& CallName, Variant& Array);

    String FGetName; // UpperName + ".GET"
    String FSetName; // UpperName + ".SET"
    bool FIsFree = false;
};

// The class to build in a constructor callback: the class item the
// constructor was called on (Caller's ParentRef); nil when there is none.
TClass kvConstructorClass(const TkvMethodHelper* Caller);

// A platform event property; assigning a script procedure's name binds it.
class TkvEventHelper : public TkvCustomHelper {
    T_CLASS(TkvEventHelper, TkvCustomHelper)
public:
    using TkvCustomHelper::TkvCustomHelper;
    Variant GetValue() override { return Variant(String()); }
    void SetValue(const Variant& AValue) override;

    TClass MemberClass = nullptr; // the class the member was registered for
    TClass EventClass = nullptr; // a TkvCustomEvent descendant
};

// A component owned by a form, as a member of the form's class.
class TkvComponentHelper : public TkvCustomHelper {
    T_CLASS(TkvComponentHelper, TkvCustomHelper)
public:
    explicit TkvComponentHelper(TComponent* AComponent);
    Variant GetValue() override { return Variant(FComponent); }
    // nil once the component is gone.
    TComponent* Component() const;

private:
    Integer FComponent; // handle
};

// A host class and its members.
class TkvClassVariable : public TkvCustomVariable {
    T_CLASS(TkvClassVariable, TkvCustomVariable)
public:
    // Adds one member per published property of AClassRef and the
    // typecast parameter.
    TkvClassVariable(TClass AClassRef, const String& AAncestorName);
    ~TkvClassVariable() override;
    // The object of a typecast ClassName(x); Null for a class name alone.
    Variant GetValue() override;

    TkvMethodHelper* AddConstructor(const String& ASyntax, const TkvMethodCallback& CallEvent);
    TkvMethodHelper* AddMethod(const String& ASyntax, const TkvMethodCallback& CallEvent);
    TkvPropertyHelper* AddProperty(const String& AName, const String& ATypeName, const TkvPropertyGetter& AGetter,
                                   const TkvPropertySetter& ASetter = nullptr);
    TkvMethodHelper* AddIndexProperty(const String& AName, const String& AParams, const String& ATypeName,
                                      const TkvMethodCallback& CallEvent, bool AReadOnly = false);
    TkvMethodHelper* AddDefaultProperty(const String& AName, const String& AParams, const String& ATypeName,
                                        const TkvMethodCallback& CallEvent, bool AReadOnly = false);
    TkvEventHelper* AddEvent(const String& AName, TClass AEventClass);
    TkvComponentHelper* AddComponent(TComponent* AComponent);
    // Marks the class and every member it has or gets as needing system
    // access.
    void MarkSystemAccess();

    Integer MemberCount() const { return Members->Count(); }
    TkvCustomVariable* GetMember(Integer Index) const { return static_cast<TkvCustomVariable*>(Members->Items(Index)); }
    // The member of that name here or in the ancestors; nil when none.
    TkvCustomVariable* Find(const String& AName) const;

    String AncestorName;
    TClass ClassRef;
    TkvCustomVariable* DefProperty = nullptr;
    TkvItemList* Members;
    TkvScript* Program = nullptr;

private:
    void AddPublishedProperties();
    void AddMember(TkvCustomVariable* Member);
};

// ---------------------------------------------------------------------------
// Event bridge base: runs a script procedure when a platform event fires.

// The argument of a bridge's virtual constructor.
class TkvEventArgs : public TObject {
    T_CLASS(TkvEventArgs, TObject)
public:
    TkvEventArgs(TObject* AInstance, TkvProcVariable* AHandler) : Instance(AInstance), Handler(AHandler) {}
    TObject* Instance;
    TkvProcVariable* Handler;
};

class TkvCustomEvent : public TObject {
    T_CLASS(TkvCustomEvent, TObject)
public:
    // Virtual constructor Create(Instance, Handler), given a TkvEventArgs.
    template <class T>
    static TObject* ConstructInstance(TObject* Arg)
    {
        if constexpr (!std::is_abstract_v<T> && std::is_constructible_v<T, TObject*, TkvProcVariable*>) {
            const auto* args = static_cast<const TkvEventArgs*>(Arg);
            return new T(args->Instance, args->Handler);
        } else
            return nullptr;
    }
    static TkvCustomEvent* Create(TClass EventClass, TObject* AInstance, TkvProcVariable* AHandler);

    TkvCustomEvent(TObject* AInstance, TkvProcVariable* AHandler);
    // Clears the event property it installed while the object lives and the
    // event still runs this bridge.
    ~TkvCustomEvent() override;

    // The platform-shaped handler that calls this bridge.
    virtual TMethod GetMethod() = 0;
    // Sets the event property PropName of Instance to GetMethod().
    void Install(const String& PropName);
    // nil once the object is gone.
    TObject* Instance() const;

    // Stores the arguments into the handler's parameters (no more than it
    // declares; further parameters get their defaults) and runs it. False,
    // with nothing run, while the handler is already running or gone.
    bool CallHandler(std::initializer_list<Variant> Args);
    // Parameter Index of the handler after a call; false when the handler
    // has no such parameter.
    bool HandlerParam(Integer Index, Variant& Value) const;

    TkvProcVariable* Handler;

protected:
    // A handler of the event shape F that runs Work(this bridge, arguments)
    // while the bridge lives, and nothing once it is freed.
    template <class F, class TWork>
    TMethod Bridged(TWork Work)
    {
        using TCall = TBridgeCall<TWork>;
        const std::shared_ptr<TLink> link = FLink;
        FRunsThis = [link](const TMethod& Method) {
            const std::function<F>* handler = Method.Handler<F>();
            const TCall* call = handler ? handler->template target<TCall>() : nullptr;
            return call && call->Link == link;
        };
        return TMethod(std::function<F>(TCall{link, Work}));
    }

private:
    struct TLink {
        TkvCustomEvent* Bridge;
    };
    template <class TWork>
    struct TBridgeCall {
        std::shared_ptr<TLink> Link;
        TWork Work;
        template <class... TArgs>
        void operator()(TArgs&&... Args) const
        {
            if (TkvCustomEvent* bridge = Link->Bridge)
                Work(bridge, std::forward<TArgs>(Args)...);
        }
    };
    TkvProcVariable* LiveHandler() const;

    Integer FInstance; // handle
    Integer FHandler; // handle
    String FPropName;
    std::shared_ptr<TLink> FLink;
    std::function<bool(const TMethod&)> FRunsThis;
};

// The bridges of the platform's event shapes. Var arguments are written back
// from the parameters the handler declares.
#define KV_EVENT_BRIDGE(Name)                                                   \
    class Name : public TkvCustomEvent {                                        \
        T_CLASS(Name, TkvCustomEvent)                                           \
    public:                                                                     \
        using TkvCustomEvent::TkvCustomEvent;                                   \
        TMethod GetMethod() override;                                           \
    };
// (Sender)
KV_EVENT_BRIDGE(TkvNotifyEvent)
// (Sender, Button, Shift, X, Y)
KV_EVENT_BRIDGE(TkvMouseEvent)
// (Sender, Shift, X, Y)
KV_EVENT_BRIDGE(TkvMouseMoveEvent)
// (Sender, var Key, Shift)
KV_EVENT_BRIDGE(TkvKeyEvent)
// (Sender, var Key): the first character of the string; an empty one gives
// character 0, which drops the key.
KV_EVENT_BRIDGE(TkvKeyPressEvent)
// (Sender, var Action): a value outside TCloseAction leaves Action alone.
KV_EVENT_BRIDGE(TkvCloseEvent)
// (Sender, var CanClose)
KV_EVENT_BRIDGE(TkvCloseQueryEvent)
// (Sender, var NewWidth, var NewHeight, var Resize)
KV_EVENT_BRIDGE(TkvCanResizeEvent)
#undef KV_EVENT_BRIDGE

// ---------------------------------------------------------------------------
// The script component.

// Supplies the text of a unit named in a uses clause (source or
// intermediate program); UnitText starts empty.
using TkvGetUnitEvent = std::function<void(TkvScript* Sender, const String& UnitName, String& UnitText)>;
// Called before each statement that reports its line.
using TkvRunLineEvent = std::function<void(TkvScript* Sender, const String& UnitName, const String& SourcePos)>;

// A script's OnRunLine handler. It also counts the handlers set in the
// whole program: while there is none, statements skip the search for one.
class TkvRunLineHook {
public:
    TkvRunLineHook() = default;
    TkvRunLineHook(const TkvRunLineHook&) = delete;
    TkvRunLineHook& operator=(const TkvRunLineHook&) = delete;
    ~TkvRunLineHook() { Set(nullptr); }
    TkvRunLineHook& operator=(TkvRunLineEvent AHandler)
    {
        Set(std::move(AHandler));
        return *this;
    }

    const TkvRunLineEvent& Handler() const { return FHandler; }
    explicit operator bool() const { return bool(FHandler); }
    void operator()(TkvScript* Sender, const String& UnitName, const String& SourcePos) const
    {
        FHandler(Sender, UnitName, SourcePos);
    }
    // True while a script somewhere has a handler.
    static bool AnySet() { return SetCount.load(std::memory_order_relaxed) > 0; }

private:
    void Set(TkvRunLineEvent AHandler)
    {
        const Integer before = FHandler ? 1 : 0;
        FHandler = std::move(AHandler);
        SetCount.fetch_add((FHandler ? 1 : 0) - before, std::memory_order_relaxed);
    }

    TkvRunLineEvent FHandler;
    // Hidden: every statement reads it, so it is reached without the
    // global offset table (the libraries are linked statically).
    [[gnu::visibility("hidden")]] static inline std::atomic<Integer> SetCount{0};
};

// The last line number recorded as executable: 2 MB of marks at most.
constexpr Integer kvMaxExecutableLine = 1 << 24;

// The lines of a compiled program that hold statements, per unit (empty
// name: the script's own text), each line once in the order first recorded:
// where the debugger lets a breakpoint stop. Recording and lookup take
// constant time, so a compile stays linear in the program's size.
class TkvExecutableLines {
public:
    // Records the line of SourcePos, the text before its first colon.
    void Add(const String& UnitName, const String& SourcePos);
    bool Contains(const String& UnitName, Integer Line) const;
    // The number of units with recorded lines.
    Integer GetCount() const { return Integer(FUnits.size()); }
    // One name=value line per unit, the value the comma-terminated list of
    // its lines: "=3,5,9," for lines 3, 5 and 9 of the script's own text.
    String GetText() const;
    void Clear() { FUnits.clear(); }

private:
    struct TUnitLines {
        String Name;
        String List; // "3,5,9,"
        std::vector<bool> Lines; // by line number
    };
    qsizetype IndexOf(const String& UnitName) const; // -1 when not recorded

    std::vector<TUnitLines> FUnits;
};

class TkvScript : public TComponent {
    T_CLASS(TkvScript, TComponent)
public:
    explicit TkvScript(TComponent* AOwner);
    ~TkvScript() override;
    // Lines, SyntaxType and the three events.
    static void PublishProperties(TPropPublisher& p);

    TStrings* GetLines() const { return FLines; }
    // Copies the given lines into the script's own list.
    void SetLines(TStrings* Value);
    const String& GetSyntaxType() const { return FSyntaxType; }
    void SetSyntaxType(const String& Value) { FSyntaxType = Value; }

    // Items, sorted by name ignoring case; a new entry goes before the
    // entries of the same name, so lookups find the newest.
    void Add(const String& AName, TObject* Item);
    Integer Count() const { return Integer(FItems.size()); }
    TObject* Items(Integer Index) const { return Indexed()[size_t(Index)]->second; }
    const String& ItemName(Integer Index) const { return Indexed()[size_t(Index)]->first; }
    // Takes the entry of Item out, without freeing it.
    void Remove(TObject* Item);
    // The newest entry named AName here, when it is a script item.
    TkvCustomVariable* FindLocal(const String& AName) const;
    // FindLocal here, then along the Parent chain.
    TkvCustomVariable* Find(const String& AName) const;
    TkvClassVariable* FindClass(const String& AName) const;
    void SetVariable(const String& AName, const Variant& Value);

    // Host registration.
    virtual TkvClassVariable* AddClass(TClass ClassRef, const String& AncestorName);
    virtual void AddConst(const String& AName, const String& ATypeName, const Variant& Value);
    virtual void AddEnum(const String& ATypeName, const String& Names);
    virtual void AddEnumSet(const String& ATypeName, const String& Names);
    // Registers a form or data module (decided through the class registry
    // by ancestor name), its owned components as class members, and the
    // object itself under its name. Other objects are left out.
    virtual void AddForm(TComponent* Form);
    virtual void AddComponent(TComponent* Component);
    virtual TkvMethodHelper* AddMethod(const String& Syntax, const TkvMethodCallback& CallEvent,
                                       const String& Category = String(), const String& Description = String());
    virtual TkvMethodHelper* AddMethodVarArray(const String& Syntax, const TkvMethodArrayCallback& CallEvent,
                                               const String& Category = String(),
                                               const String& Description = String());
    virtual void AddObject(const String& AName, TObject* Obj);
    virtual void AddVariable(const String& AName, const String& ATypeName, const Variant& Value);
    virtual void AddType(const String& AName, Byte ATypeCode);

    // Creates one instance of every adapter module, once; their items carry
    // the stamp kvRTTIStamp.
    void AddRTTI();
    // Frees the adapter modules and every variable stamped kvRTTIStamp.
    void RemoveRTTI();
    bool RTTIAdded() const { return FRTTIAdded; }
    // Frees every item but the adapter modules and what they registered,
    // the statements, the executable lines and the last error.
    void Clear();
    // Frees the variables Owner added, the statements and the executable
    // lines.
    void ClearItems(const TObject* Owner);

    // Compiles Lines in the language SyntaxType. False with LastErrorText,
    // LastErrorPos and LastErrorUnit set when the text does not compile;
    // raises "Language '%s' not found" for an unknown language, and
    // EOutOfMemory when the program does not fit in memory or in the
    // value size limit (kvSetMaxValueSize).
    bool Compile();
    // Runs the main program; run-time errors leave as exceptions, an
    // allocation failure as EOutOfMemory.
    void Execute();
    // Calls the procedure Name of this script with the elements of Params
    // (a Variant array); Result is Null when there is no such procedure.
    void CallFunction(const String& Name, const Variant& Params, Variant& Result);
    // As CallFunction; afterwards the parameters that Params supplied are
    // written back into its elements.
    void CallFunctionVar(const String& Name, Variant& Params, Variant& Result);
    // The value of an expression in the script's language, computed against
    // the running procedure's locals when there is one; a compilation error
    // gives the error's message as the value.
    Variant Evaluate(const String& Expression);

    // Records the line of SourcePos among the unit's executable lines.
    void AddCodeLine(const String& UnitName, const String& SourcePos);
    bool IsExecutableLine(Integer Line, const String& UnitName = String()) const;

    // Sets ExitRequested and Terminated here and in the local script of
    // every procedure, through nested procedures.
    void Terminate();
    // The slow path of LetEventsThrough: reads the clock and, when the
    // interval has passed, calls the first OnEvents up the Parent chain.
    void EventsDue();
    // Calls the OnRunLine of the first script up the Parent chain that has
    // one, with this script as Sender. Inline: every statement runs it.
    void RunLine(const String& UnitName, const String& SourcePos)
    {
        if (!TkvRunLineHook::AnySet())
            return;
        for (TkvScript* script = this; script; script = script->Parent)
            if (script->OnRunLine) {
                script->OnRunLine(this, UnitName, SourcePos);
                return;
            }
    }

    // Lets the host's events through while the script runs, every
    // kvEventInterval milliseconds at most: loop turns and calls count
    // down to a look at the clock. Inline: every call runs it.
    void LetEventsThrough(Integer Turns = 1)
    {
        EventCountdown -= Turns;
        if (EventCountdown < 0)
            EventsDue();
    }

    TkvGetUnitEvent OnGetUnit;
    TkvGetUnitEvent OnGetILUnit;
    TkvRunLineHook OnRunLine;
    const TkvRunLineEvent& GetOnRunLine() const { return OnRunLine.Handler(); }
    void SetOnRunLine(TkvRunLineEvent Value) { OnRunLine = std::move(Value); }
    // Called by LetEventsThrough of this script or one below it (Parent
    // chain); it may raise EkvScriptStopped to end the run.
    std::function<void(TkvScript* Sender)> OnEvents;
    // Identifiers may also hold every character from code 128 up.
    bool NationalIdents = false;
    // Lets the script name files, streams and automation objects. Read when
    // names are built, so a host sets it before Compile.
    bool AllowSystemAccess = true;
    // AllowSystemAccess of this script and of every script up the Parent
    // chain.
    bool SystemAccessAllowed() const;
    // Folder that unit files are read from when OnGetUnit is not assigned;
    // empty means the program's folder.
    String UnitsFolder;

    TkvStatement* RootStatement;
    TkvExecutableLines ExecutableLines;
    TkvScript* Parent = nullptr;
    TkvScript* ActiveScope = nullptr;
    bool MainProgram = false;
    TkvStamp AddedBy = 0;

    // Loop turns and calls, across all scripts, before the clock is read.
    static inline thread_local Integer EventCountdown = 0;

    bool BreakRequested = false;
    bool ContinueRequested = false;
    bool ExitRequested = false;
    bool Terminated = false;

    String LastErrorText;
    String LastErrorPos;
    String LastErrorUnit;

private:
    struct TNameLess {
        bool operator()(const String& A, const String& B) const { return A.compare(B, Qt::CaseInsensitive) < 0; }
    };
    using TItemMap = std::multimap<String, TObject*, TNameLess>;

    // The entries in order, for access by position; made again after a
    // change, so that adding stays cheap in large programs.
    const std::vector<TItemMap::const_iterator>& Indexed() const;

    void AddEnumValues(const String& ATypeName, const String& Names, bool PowersOfTwo);
    void AddValue(const String& AName, const String& ATypeName, const Variant& Value, bool AReadOnly);
    // Takes out and frees the items Doomed selects, from the last entry to
    // the first.
    void FreeItems(const std::function<bool(TObject*)>& Doomed);
    TkvProcVariable* FindProcedure(const String& Name) const;
    Variant EvaluateHere(const String& Expression);
    // Gives the procedure's parameters the elements of Params, or their
    // default values; the number of parameters given.
    static Integer AssignParameters(TkvProcVariable* Proc, const Variant& Params);

    TItemMap FItems;
    mutable std::vector<TItemMap::const_iterator> FIndexed;
    mutable bool FIndexedValid = false;
    TStringList* FLines;
    String FSyntaxType = QStringLiteral("PascalScript");
    bool FRTTIAdded = false;
};

inline const TkvProcVariable::TLocals& TkvProcVariable::SavedLocals()
{
    if (FSavedLocalsOf != LocalScript->Count())
        CollectSavedLocals();
    return FSavedLocals;
}

inline TkvScript* TkvProcVariable::MainProgram()
{
    if (!FMainProgram)
        FMainProgram = FindMainProgram();
    return FMainProgram;
}

// ---------------------------------------------------------------------------
// Adapter modules: each registers the items of one adapter unit in a script.

class TkvRTTIModule : public TObject {
    T_CLASS(TkvRTTIModule, TObject)
public:
    // Virtual constructor Create(Script), given the script.
    template <class T>
    static TObject* ConstructInstance(TObject* Arg)
    {
        if constexpr (!std::is_abstract_v<T> && std::is_constructible_v<T, TkvScript*>)
            return new T(static_cast<TkvScript*>(Arg));
        else
            return nullptr;
    }
    explicit TkvRTTIModule(TkvScript* AScript) : Script(AScript) {}

    TkvScript* Script;
};

// The adapter module classes in registration order, TkvSysFunctions first.
// Adapter units add their module at initialisation and remove it at
// finalisation. nil once the engine's globals are gone at program end.
QList<TClass>* kvRTTIModules();
// Appends an adapter module class to the list, once.
void kvAddRTTIModule(TClass Module);

// Initialisation of the script engine: registers the built-in languages.
// The program calls it once at start-up, before any script compiles.
void kvscriptInitialization();
