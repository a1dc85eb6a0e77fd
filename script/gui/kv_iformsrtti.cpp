/*
 * Exposes controls, lists, forms and the application object to scripts. Constructing the module
 * fills the given script in one pass: constants and types, then classes with ancestors first, and
 * last the Application object. A method entry pairs a declaration in Pascal syntax with a lambda
 * that casts the instance, reads arguments by zero-based position and calls the native method.
 * Events work the other way round: an event name is tied to a bridge class that suits what the
 * event passes to its handler.
 */
#include "kv_iformsrtti.h"
#include "kv_iadapter.h"

#include "Forms.h"
#include "StdCtrls.h"

using namespace kvadapter;

namespace kv_iformsrtti {

namespace {

// Result for members declared as procedures: the callbacks must return a Variant, so those with
// nothing to give back return an empty one.
Variant Done()
{
    return Variant();
}

// Adds a batch of events to one class; each pair holds the event's name and the bridge class that
// AddEvent gets for it.
void Events(TkvClassVariable* Class, std::initializer_list<std::pair<const char*, TClass>> Events)
{
    for (const auto& [name, bridge] : Events)
        Class->AddEvent(QString::fromLatin1(name), bridge);
}

} // namespace

// AddControls comes before AddLists and AddForms because both name TWinControl, which it
// registers, as an ancestor.
TFunctions::TFunctions(TkvScript* AScript)
    : TkvRTTIModule(AScript)
{
    AddConstants();
    AddTypes();
    AddControls();
    AddLists();
    AddForms();
    // Follows AddForms, which registers TApplication with its methods and ExeName, so the object's
    // class is known to the script when the object is added.
    Script->AddObject(QStringLiteral("Application"), Application);
}

void TFunctions::AddConstants()
{
    // The names become plain Integer constants, so they may share a value: mrNone, crDefault,
    // bsNone and taLeftJustify are all 0, and crSize and crSizeAll are both -22. The numbers have
    // to equal the native ones, since a property such as ModalResult passes them on with a mere
    // cast.
    IntegerConstants(Script, {
                                 {"mrNone", 0},         {"mrOk", 1},          {"mrCancel", 2},       {"mrAbort", 3},
                                 {"mrRetry", 4},        {"mrIgnore", 5},      {"mrYes", 6},          {"mrNo", 7},
                                 {"mrAll", 8},          {"mrNoToAll", 9},     {"mrYesToAll", 10},    {"crDefault", 0},
                                 {"crNone", -1},        {"crArrow", -2},      {"crCross", -3},       {"crIBeam", -4},
                                 {"crSize", -22},       {"crSizeNESW", -6},   {"crSizeNS", -7},      {"crSizeNWSE", -8},
                                 {"crSizeWE", -9},      {"crUpArrow", -10},   {"crHourGlass", -11},  {"crDrag", -12},
                                 {"crNoDrop", -13},     {"crHSplit", -14},    {"crVSplit", -15},     {"crMultiDrag", -16},
                                 {"crSQLWait", -17},    {"crNo", -18},        {"crAppStart", -19},   {"crHelp", -20},
                                 {"crHandPoint", -21},  {"crSizeAll", -22},   {"bsNone", 0},         {"bsSingle", 1},
                                 {"bsSizeable", 2},     {"bsDialog", 3},      {"bsToolWindow", 4},   {"bsSizeToolWin", 5},
                                 {"VK_RBUTTON", 2},     {"VK_CANCEL", 3},     {"VK_MBUTTON", 4},     {"VK_BACK", 8},
                                 {"VK_TAB", 9},         {"VK_RETURN", 13},    {"VK_SHIFT", 16},      {"VK_CONTROL", 17},
                                 {"VK_MENU", 18},       {"VK_PAUSE", 19},     {"VK_CAPITAL", 20},    {"VK_ESCAPE", 27},
                                 {"VK_SPACE", 32},      {"VK_PRIOR", 33},     {"VK_NEXT", 34},       {"VK_END", 35},
                                 {"VK_HOME", 36},       {"VK_LEFT", 37},      {"VK_UP", 38},         {"VK_RIGHT", 39},
                                 {"VK_DOWN", 40},       {"VK_INSERT", 45},    {"VK_DELETE", 46},     {"VK_HELP", 47},
                                 {"VK_LWIN", 91},       {"VK_RWIN", 92},      {"VK_APPS", 93},       {"VK_NUMPAD0", 96},
                                 {"VK_NUMPAD1", 97},    {"VK_NUMPAD2", 98},   {"VK_NUMPAD3", 99},    {"VK_NUMPAD4", 100},
                                 {"VK_NUMPAD5", 101},   {"VK_NUMPAD6", 102},  {"VK_NUMPAD7", 103},   {"VK_NUMPAD8", 104},
                                 {"VK_NUMPAD9", 105},   {"VK_MULTIPLY", 106}, {"VK_ADD", 107},       {"VK_SEPARATOR", 108},
                                 {"VK_SUBTRACT", 109},  {"VK_DECIMAL", 110},  {"VK_DIVIDE", 111},    {"VK_F1", 112},
                                 {"VK_F2", 113},        {"VK_F3", 114},       {"VK_F4", 115},        {"VK_F5", 116},
                                 {"VK_F6", 117},        {"VK_F7", 118},       {"VK_F8", 119},        {"VK_F9", 120},
                                 {"VK_F10", 121},       {"VK_F11", 122},      {"VK_F12", 123},       {"VK_NUMLOCK", 144},
                                 {"VK_SCROLL", 145},    {"taLeftJustify", 0}, {"taRightJustify", 1}, {"taCenter", 2},
                             });
}

void TFunctions::AddTypes()
{
    // These are declared as plain integer types, not enumerations; border and alignment values
    // come from constants such as bsSizeable (2) and taCenter (2) in AddConstants.
    for (const char* name : {"TFormBorderStyle", "TBorderStyle", "TAlignment", "TLeftRight"})
        Script->AddType(QString::fromLatin1(name), tcInteger);
    const std::pair<const char*, const char*> sets[] = {
        {"TShiftState", "ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble"},
        {"TAnchors", "akLeft, akTop, akRight, akBottom"},
        {"TBorderIcons", "biSystemMenu, biMinimize, biMaximize, biHelp"},
    };
    for (const auto& [name, names] : sets)
        Script->AddEnumSet(QString::fromLatin1(name), QString::fromLatin1(names));
    const std::pair<const char*, const char*> enums[] = {
        {"TAlign", "alNone, alTop, alBottom, alLeft, alRight, alClient"},
        {"TMouseButton", "mbLeft, mbRight, mbMiddle"},
        {"TBevelCut", "bvNone, bvLowered, bvRaised, bvSpace"},
        {"TTextLayout", "tlTop, tlCenter, tlBottom"},
        {"TEditCharCase", "ecNormal, ecUpperCase, ecLowerCase"},
        {"TScrollStyle", "ssNone, ssHorizontal, ssVertical, ssBoth"},
        {"TComboBoxStyle", "csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable"},
        {"TCheckBoxState", "cbUnchecked, cbChecked, cbGrayed"},
        {"TListBoxStyle", "lbStandard, lbOwnerDrawFixed, lbOwnerDrawVariable"},
        {"TWindowState", "wsNormal, wsMinimized, wsMaximized"},
        {"TFormStyle", "fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop"},
        {"TPosition", "poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter, poDesktopCenter"},
        {"TCloseAction", "caNone, caHide, caFree, caMinimize"},
    };
    for (const auto& [name, names] : enums)
        Script->AddEnum(QString::fromLatin1(name), QString::fromLatin1(names));
}

// Registers the visual base classes, with TControl before TWinControl, TGraphicControl and TLabel,
// which name it as their ancestor. The members put on TControl cast the instance to TControl, so
// they work for its descendants as well.
void TFunctions::AddControls()
{
    TkvClassVariable* control = Script->AddClass(TControl::StaticClass(), QStringLiteral("TComponent"));
    // The getter hands the script an object reference through Ref; the setter turns the Variant
    // back into a TWinControl with ObjectOf, because a parent has to be a windowed control.
    Property(
        control, "Parent", "TWinControl", [](TObject* I) { return Ref(As<TControl>(I)->GetParent()); },
        [](TObject* I, const Variant& V) { As<TControl>(I)->SetParent(ObjectOf<TWinControl>(V)); });
    Method(control, "procedure Hide", [](TObject* I, TkvMethodHelper*) {
        As<TControl>(I)->Hide();
        return Done();
    });
    Method(control, "procedure Show", [](TObject* I, TkvMethodHelper*) {
        As<TControl>(I)->Show();
        return Done();
    });
    // Arguments come in the declared order, so SetBounds(10, 20, 300, 40) reaches the native call
    // as left 10, top 20, width 300 and height 40.
    Method(control, "procedure SetBounds(ALeft, ATop, AWidth, AHeight: Integer)", [](TObject* I, TkvMethodHelper* C) {
        As<TControl>(I)->SetBounds(Int(C, 0), Int(C, 1), Int(C, 2), Int(C, 3));
        return Done();
    });
    // The bridge has to match the handler's parameters: OnMouseDown and OnMouseUp report a button
    // and share TkvMouseEvent, while OnMouseMove reports none and has a bridge of its own.
    Events(control, {
                        {"OnCanResize", TkvCanResizeEvent::StaticClass()},
                        {"OnClick", TkvNotifyEvent::StaticClass()},
                        {"OnDblClick", TkvNotifyEvent::StaticClass()},
                        {"OnMouseDown", TkvMouseEvent::StaticClass()},
                        {"OnMouseMove", TkvMouseMoveEvent::StaticClass()},
                        {"OnMouseUp", TkvMouseEvent::StaticClass()},
                        {"OnResize", TkvNotifyEvent::StaticClass()},
                    });

    TkvClassVariable* winControl = Script->AddClass(TWinControl::StaticClass(), QStringLiteral("TControl"));
    Method(winControl, "procedure SetFocus", [](TObject* I, TkvMethodHelper*) {
        As<TWinControl>(I)->SetFocus();
        return Done();
    });
    Events(winControl, {
                           {"OnEnter", TkvNotifyEvent::StaticClass()},
                           {"OnExit", TkvNotifyEvent::StaticClass()},
                           {"OnKeyDown", TkvKeyEvent::StaticClass()},
                           {"OnKeyUp", TkvKeyEvent::StaticClass()},
                           {"OnKeyPress", TkvKeyPressEvent::StaticClass()},
                       });
    // Neither class adds members of its own here. TLabel names TControl, not TGraphicControl, as
    // its script ancestor.
    Script->AddClass(TGraphicControl::StaticClass(), QStringLiteral("TControl"));
    Script->AddClass(TLabel::StaticClass(), QStringLiteral("TControl"));
}

// Both list families put their members on the TCustom class; TComboBox and TListBox are then
// registered as bare descendants, after the ancestor they name.
void TFunctions::AddLists()
{
    TkvClassVariable* combo = Script->AddClass(TCustomComboBox::StaticClass(), QStringLiteral("TWinControl"));
    Property(
        combo, "DroppedDown", "Boolean", [](TObject* I) { return Variant(As<TCustomComboBox>(I)->GetDroppedDown()); },
        [](TObject* I, const Variant& V) { As<TCustomComboBox>(I)->SetDroppedDown(V.AsBoolean()); });
    Property(
        combo, "ItemIndex", "Integer", [](TObject* I) { return Variant(As<TCustomComboBox>(I)->GetItemIndex()); },
        [](TObject* I, const Variant& V) { As<TCustomComboBox>(I)->SetItemIndex(kvToInteger(V)); });
    Events(combo, {
                      {"OnChange", TkvNotifyEvent::StaticClass()},
                      {"OnDropDown", TkvNotifyEvent::StaticClass()},
                      {"OnCloseUp", TkvNotifyEvent::StaticClass()},
                  });
    Script->AddClass(TComboBox::StaticClass(), QStringLiteral("TCustomComboBox"));

    TkvClassVariable* list = Script->AddClass(TCustomListBox::StaticClass(), QStringLiteral("TWinControl"));
    Property(
        list, "ItemIndex", "Integer", [](TObject* I) { return Variant(As<TCustomListBox>(I)->GetItemIndex()); },
        [](TObject* I, const Variant& V) { As<TCustomListBox>(I)->SetItemIndex(kvToInteger(V)); });
    // Given without a setter, so the property is registered with an empty one: the count follows
    // from the selection.
    Property(list, "SelCount", "Integer", [](TObject* I) { return Variant(As<TCustomListBox>(I)->GetSelCount()); });
    // The item number is parameter 0 in both directions, and on assignment the new value comes
    // separately through Assigned. Selected[3] := True thus calls SetSelected(3, true).
    Indexed(
        list, "Selected", "Integer", "Boolean",
        [](TObject* I, TkvMethodHelper* C) { return Variant(As<TCustomListBox>(I)->GetSelected(Int(C, 0))); },
        [](TObject* I, TkvMethodHelper* C) {
            As<TCustomListBox>(I)->SetSelected(Int(C, 0), Assigned(C).AsBoolean());
            return Done();
        });
    Script->AddClass(TListBox::StaticClass(), QStringLiteral("TCustomListBox"));
}

// Registers the chain that leads to TForm, from TScrollingWinControl through TCustomForm, each
// class after the one it names. The shared form members sit on TCustomForm; TForm adds none.
void TFunctions::AddForms()
{
    Script->AddClass(TControlScrollBar::StaticClass(), QStringLiteral("TPersistent"));
    Script->AddClass(TScrollingWinControl::StaticClass(), QStringLiteral("TWinControl"));
    Script->AddClass(TScrollBox::StaticClass(), QStringLiteral("TScrollingWinControl"));
    TkvClassVariable* form = Script->AddClass(TCustomForm::StaticClass(), QStringLiteral("TScrollingWinControl"));
    Method(form, "procedure Close", [](TObject* I, TkvMethodHelper*) {
        As<TCustomForm>(I)->Close();
        return Done();
    });
    // Hide and Show are declared again although TControl has them, with the effect that these
    // entries call the TCustomForm methods.
    Method(form, "procedure Hide", [](TObject* I, TkvMethodHelper*) {
        As<TCustomForm>(I)->Hide();
        return Done();
    });
    Method(form, "procedure Show", [](TObject* I, TkvMethodHelper*) {
        As<TCustomForm>(I)->Show();
        return Done();
    });
    // The native result goes back as an integer that scripts compare with the mr constants: mrOk
    // is 1, mrCancel is 2.
    Method(form, "function ShowModal: Integer",
           [](TObject* I, TkvMethodHelper*) { return Variant(As<TCustomForm>(I)->ShowModal()); });
    // Closing uses two bridges: OnCloseQuery asks whether the form may close, while OnClose
    // settles how, with a TCloseAction value.
    Events(form, {
                     {"OnActivate", TkvNotifyEvent::StaticClass()},
                     {"OnCreate", TkvNotifyEvent::StaticClass()},
                     {"OnDestroy", TkvNotifyEvent::StaticClass()},
                     {"OnDeactivate", TkvNotifyEvent::StaticClass()},
                     {"OnHide", TkvNotifyEvent::StaticClass()},
                     {"OnPaint", TkvNotifyEvent::StaticClass()},
                     {"OnShow", TkvNotifyEvent::StaticClass()},
                     {"OnClose", TkvCloseEvent::StaticClass()},
                     {"OnCloseQuery", TkvCloseQueryEvent::StaticClass()},
                 });
    Property(form, "Canvas", "TCanvas", [](TObject* I) { return Ref(As<TCustomForm>(I)->GetCanvas()); });
    // The casts in both directions keep the number as it is, so a script can use results of its
    // own beside the mr constants.
    Property(
        form, "ModalResult", "Integer", [](TObject* I) { return Variant(Integer(As<TCustomForm>(I)->GetModalResult())); },
        [](TObject* I, const Variant& V) { As<TCustomForm>(I)->SetModalResult(TModalResult(kvToInteger(V))); });
    Script->AddClass(TForm::StaticClass(), QStringLiteral("TCustomForm"));
    Script->AddClass(TDataModule::StaticClass(), QStringLiteral("TComponent"));

    TkvClassVariable* application = Script->AddClass(TApplication::StaticClass(), QStringLiteral("TComponent"));
    Method(application, "procedure Minimize", [](TObject* I, TkvMethodHelper*) {
        As<TApplication>(I)->Minimize();
        return Done();
    });
    // Lets a long-running script have pending messages handled; event handlers can therefore run
    // before this call returns.
    Method(application, "procedure ProcessMessages", [](TObject* I, TkvMethodHelper*) {
        As<TApplication>(I)->ProcessMessages();
        return Done();
    });
    Method(application, "procedure Restore", [](TObject* I, TkvMethodHelper*) {
        As<TApplication>(I)->Restore();
        return Done();
    });
    Property(application, "ExeName", "String", [](TObject* I) { return Variant(As<TApplication>(I)->GetExeName()); });
}

} // namespace kv_iformsrtti
