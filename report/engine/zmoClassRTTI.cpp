/*
 * Makes the report's classes, constants, enumerations and functions known to a script, so that
 * script code can work on the C++ report objects. Constructing a TFunctions does the whole job:
 * its constructor runs the Add methods in turn against one script. A class member is declared as a
 * line of Pascal text paired with a lambda; when a script uses it, the lambda casts the instance
 * with As, reads its arguments from the call helper and returns the outcome as a Variant. The
 * helpers at the top hold what several lambdas share, above all the checks that refuse an
 * operation by throwing. Apart from the child lists kept in ListOf, this code holds no state of
 * its own between calls.
 */
#include "zmoClassRTTI.h"

#include "Math.h"
#include "kv_iadapter.h"
#include "zmoClassBases.h"
#include "zmoClassDialog.h"
#include "zmoDMPClass.h"
#include "zmoDataSets.h"
#include "zmoEngine.h"
#include "zmoPreviewPages.h"
#include "zmoWideStrings.h"

#include <map>

namespace zmoClassRTTI {

using namespace kvadapter;

namespace {

// A handler has to return a Variant even when it is declared as a procedure; this empty one stands
// for "no result".
Variant Done() { return Variant(); }

// A script reads a component's children and descendants as a list; each
// read refreshes the list kept for that component and kind.
TList* ListOf(const TzmoComponent* Component, bool All)
{
    // The key is the component's address plus the kind, so Objects and AllObjects of one component
    // give two separate lists. The map owns the lists and the script only borrows the pointer, so
    // nothing on the script's side may free it.
    static std::map<std::pair<const TzmoComponent*, bool>, std::unique_ptr<TList>> lists;
    std::unique_ptr<TList>& list = lists[{Component, All}];
    if (!list)
        list = std::make_unique<TList>();
    // Without this, a second read would append to the first: three children would show up as six
    // entries. As the same list is refilled, a script that kept the list from an earlier read sees
    // its contents change when it reads the property again, so a loop over it should not read
    // Objects anew after adding or removing children.
    list->Clear();
    for (TzmoComponent* object : All ? Component->AllObjects() : Component->Objects())
        list->Add(object);
    return list.get();
}

// The prepared pages an engine builds into.
TzmoCustomPreviewPages* PagesOf(TObject* Engine)
{
    // An engine can exist with no prepared pages attached, so the pointer is tested here once; the
    // anchor methods can then use the result without a test of their own.
    TzmoCustomPreviewPages* pages = As<TzmoCustomEngine>(Engine)->PreviewPages;
    if (!pages)
        throw EInvalidObjectRef(SInvalidObjectRef);
    return pages;
}

// The script's item of Class, made when no module made it before.
TkvClassVariable* ClassItem(TkvScript* Script, TClass Class, const char* AncestorName)
{
    // A null from AddClass means the class is already known to the script, and the existing item
    // is then looked up by class name. Members added to the result therefore extend that item
    // instead of a second one. The ancestor is passed by name, and the callers register this
    // module's own base classes before the classes that name them.
    if (TkvClassVariable* item = Script->AddClass(Class, QString::fromLatin1(AncestorName)))
        return item;
    return Script->FindClass(ClassNameOf(Class));
}

// Registers an enumeration or a set under its own type name, with the element names joined into
// one string, as in "A, B, C". A set has no element names of its own to give, so they are taken
// from its component type.
void AddEnumOf(TkvScript* Script, PTypeInfo Type)
{
    if (Type->Kind == tkSet)
        Script->AddEnumSet(Type->Name, Type->CompType->ElementNames.join(QStringLiteral(", ")));
    else
        Script->AddEnum(Type->Name, Type->ElementNames.join(QStringLiteral(", ")));
}

// Clearing, loading or assigning a component frees the objects below it,
// which the run of its report may be using: refused while the report is
// prepared.
void CheckNotRunning(const TzmoComponent* Component)
{
    // A component that belongs to no report, or whose report has no engine, has no run to disturb
    // and passes. The check throws and returns nothing, so a caller has to make it before its
    // first change to the component.
    const TzmoReport* report = Component->Report();
    const TzmoCustomEngine* engine = report ? report->Engine() : nullptr;
    if (engine && engine->Running)
        throw Exception(QStringLiteral("%1 cannot be cleared, loaded or assigned while the report runs")
                            .arg(Component->GetName()));
}

// The engine, for an operation that places output on the page being built:
// refused before the run has a page (the script's main part, for one, runs
// before the first page).
TzmoCustomEngine* PlacingEngine(TObject* Instance)
{
    auto* engine = As<TzmoCustomEngine>(Instance);
    // Only TzmoEngine is asked for CurReportPage. For another engine class the cast gives null and
    // Running alone decides. With a TzmoEngine, Running true and CurReportPage still null is
    // refused just like an engine that does not run.
    const auto* own = dynamic_cast<const TzmoEngine*>(engine);
    if (!engine->Running || (own && !own->CurReportPage))
        throw Exception(QStringLiteral("Bands and pages can be output only while the report runs"));
    return engine;
}

// Formats the date with a single specifier and reads the text back as a number. For 5 March 2024,
// "d" gives "5" and so 5, "m" gives 3 and "yyyy" gives 2024. The format must yield digits only: a
// specifier that writes a name, such as "mmm", would make StrToInt fail.
Variant DatePart(TkvMethodHelper* Call, const char* Format)
{
    return Variant(StrToInt(FormatDateTime(QString::fromLatin1(Format), Param(Call, 0).AsDouble())));
}

} // namespace

TFunctions::TFunctions(TkvScript* AScript)
    : TkvRTTIModule(AScript)
{
    // The order matters where a later group builds on an earlier one: AddViews and
    // AddPagesAndBands name TzmoReportComponent and TzmoComponent as ancestors, which
    // AddComponents registers. Member types are plain text in the declarations and may point
    // forward, as the Page property does with TzmoPage. A new group belongs after the one that
    // registers its base classes.
    AddConstants();
    AddTypes();
    AddWideStrings();
    AddDataSets();
    AddComponents();
    AddViews();
    AddPagesAndBands();
    AddVariables();
    AddReport();
    AddEngine();
    AddFunctions();
}

void TFunctions::AddConstants()
{
    // The six unit constants are all declared Extended to the script, although jq1in and jq1CharY
    // are handed over as Integer values.
    const String extended = QStringLiteral("Extended");
    Script->AddConst(QStringLiteral("jq01cm"), extended, Variant(double(jq01cm)));
    Script->AddConst(QStringLiteral("jq1cm"), extended, Variant(double(jq1cm)));
    Script->AddConst(QStringLiteral("jq01in"), extended, Variant(double(jq01in)));
    Script->AddConst(QStringLiteral("jq1in"), extended, Variant(Integer(jq1in)));
    Script->AddConst(QStringLiteral("jq1CharX"), extended, Variant(double(jq1CharX)));
    Script->AddConst(QStringLiteral("jq1CharY"), extended, Variant(Integer(jq1CharY)));
    IntegerConstants(Script, {{"clTransparent", clTransparent}, {"crHand", crHand}, {"crZoom", crZoom},
                              {"crFormat", crFormat}});
}

// The enumerations and sets as the report classes declare them, so that a
// script constant means what the property it is assigned to means.
void TFunctions::AddTypes()
{
    // Enumerations and sets share this list, since AddEnumOf tells them apart by their Kind. A
    // type used in a declaration further down, such as TzmoFieldType, gets its element names from
    // here.
    for (PTypeInfo type :
         {TypeInfo<TzmoStretchMode>(), TypeInfo<TzmoShiftMode>(), TypeInfo<TzmoDuplexMode>(), TypeInfo<TzmoAlign>(),
          TypeInfo<TzmoFrameStyle>(), TypeInfo<TzmoHAlign>(), TypeInfo<TzmoVAlign>(), TypeInfo<TzmoShapeKind>(),
          TypeInfo<TzmoZoomMode>(),
          TypeInfo<TzmoPrintPages>(), TypeInfo<TzmoRangeBegin>(), TypeInfo<TzmoRangeEnd>(),
          TypeInfo<TzmoFieldType>(), TypeInfo<TzmoFormatKind>(), TypeInfo<TzmoFrameTypes>(), TypeInfo<TzmoRestrictions>(),
          TypeInfo<TzmoPreviewButtons>(), TypeInfo<TzmoDMPFontStyles>()})
        AddEnumOf(Script, type);
}

void TFunctions::AddWideStrings()
{
    ClassItem(Script, TJPEGImage::StaticClass(), "TGraphic");
    TkvClassVariable* lines = ClassItem(Script, TWideStrings::StaticClass(), "TPersistent");
    Method(lines, "function Add(const S: string): Integer",
           [](TObject* I, TkvMethodHelper* C) { return Variant(As<TWideStrings>(I)->Add(Text(C, 0))); });
    // The list stores a handle in place of the object pointer. Each access to the stored objects
    // has to convert: ObjectToHandle on the way in, here and in the Objects setter, and
    // TryHandleToObject on the way out.
    Method(lines, "function AddObject(const S: string; AObject: TObject): Integer", [](TObject* I, TkvMethodHelper* C) {
        return Variant(As<TWideStrings>(I)->AddObject(Text(C, 0), ObjectToHandle(kvVarToObject(Param(C, 1)))));
    });
    Method(lines, "procedure Clear", [](TObject* I, TkvMethodHelper*) {
        As<TWideStrings>(I)->Clear();
        return Done();
    });
    Method(lines, "procedure Delete(Index: Integer)", [](TObject* I, TkvMethodHelper* C) {
        As<TWideStrings>(I)->Delete(Int(C, 0));
        return Done();
    });
    Method(lines, "function IndexOf(const S: string): Integer",
           [](TObject* I, TkvMethodHelper* C) { return Variant(As<TWideStrings>(I)->IndexOf(Text(C, 0))); });
    Method(lines, "procedure Insert(Index: Integer; const S: string)", [](TObject* I, TkvMethodHelper* C) {
        As<TWideStrings>(I)->Insert(Int(C, 0), Text(C, 1));
        return Done();
    });
    // Method returns the item it registered, which lets the flag be set in the same statement.
    // Methods in this module that take a file name carry it, while their stream counterparts do
    // not; a new method that opens a file by name needs it too.
    Method(lines, "procedure LoadFromFile(const FileName: string)", [](TObject* I, TkvMethodHelper* C) {
        As<TWideStrings>(I)->LoadFromFile(Text(C, 0));
        return Done();
    })->NeedsSystemAccess = true;
    Method(lines, "procedure LoadFromStream(Stream: TStream)", [](TObject* I, TkvMethodHelper* C) {
        As<TWideStrings>(I)->LoadFromStream(Required<TStream>(Param(C, 0)));
        return Done();
    });
    Method(lines, "procedure SaveToFile(const FileName: string)", [](TObject* I, TkvMethodHelper* C) {
        As<TWideStrings>(I)->SaveToFile(Text(C, 0));
        return Done();
    })->NeedsSystemAccess = true;
    Method(lines, "procedure SaveToStream(Stream: TStream)", [](TObject* I, TkvMethodHelper* C) {
        As<TWideStrings>(I)->SaveToStream(Required<TStream>(Param(C, 0)));
        return Done();
    });
    // No setter is passed, so a script can only read the count; it changes through the methods
    // above or by assigning Text.
    Property(lines, "Count", "Integer", [](TObject* I) { return Variant(As<TWideStrings>(I)->GetCount()); });
    Indexed(
        lines, "Objects", "Integer", "TObject",
        [](TObject* I, TkvMethodHelper* C) {
            return Ref(TryHandleToObject(As<TWideStrings>(I)->GetObjects(Int(C, 0))));
        },
        [](TObject* I, TkvMethodHelper* C) {
            // In an indexed setter, Param and its shorthands give the index, while Assigned gives
            // the value to the right of the assignment. For Objects[2] := X, Int(C, 0) is 2 and
            // Assigned(C) is X.
            As<TWideStrings>(I)->SetObjects(Int(C, 0), ObjectToHandle(kvVarToObject(Assigned(C))));
            return Done();
        });
    Indexed(
        lines, "Strings", "Integer", "string",
        [](TObject* I, TkvMethodHelper* C) { return Variant(As<TWideStrings>(I)->GetStrings(Int(C, 0))); },
        [](TObject* I, TkvMethodHelper* C) {
            As<TWideStrings>(I)->SetStrings(Int(C, 0), Assigned(C).AsString());
            return Done();
        },
        true);
    Property(
        lines, "Text", "string", [](TObject* I) { return Variant(As<TWideStrings>(I)->GetText()); },
        [](TObject* I, const Variant& V) { As<TWideStrings>(I)->SetText(V.AsString()); });
}

void TFunctions::AddDataSets()
{
    // Navigation and field access are declared once on the base class. A script walks a dataset in
    // the usual way: First, then Next after each record until Eof is True.
    TkvClassVariable* data = ClassItem(Script, TzmoDataSet::StaticClass(), "TComponent");
    Method(data, "procedure Open", [](TObject* I, TkvMethodHelper*) {
        As<TzmoDataSet>(I)->Open();
        return Done();
    });
    Method(data, "procedure Close", [](TObject* I, TkvMethodHelper*) {
        As<TzmoDataSet>(I)->Close();
        return Done();
    });
    Method(data, "procedure First", [](TObject* I, TkvMethodHelper*) {
        As<TzmoDataSet>(I)->First();
        return Done();
    });
    Method(data, "procedure Next", [](TObject* I, TkvMethodHelper*) {
        As<TzmoDataSet>(I)->Next();
        return Done();
    });
    Method(data, "procedure Prior", [](TObject* I, TkvMethodHelper*) {
        As<TzmoDataSet>(I)->Prior();
        return Done();
    });
    Method(data, "function Eof: Boolean", [](TObject* I, TkvMethodHelper*) { return Variant(As<TzmoDataSet>(I)->Eof()); });
    Method(data, "function FieldsCount: Integer",
           [](TObject* I, TkvMethodHelper*) { return Variant(As<TzmoDataSet>(I)->FieldsCount()); });
    Method(data, "function HasField(const fName: String): Boolean",
           [](TObject* I, TkvMethodHelper* C) { return Variant(As<TzmoDataSet>(I)->HasField(Text(C, 0))); });
    Method(data, "function IsBlobField(const fName: String): Boolean",
           [](TObject* I, TkvMethodHelper* C) { return Variant(As<TzmoDataSet>(I)->IsBlobField(Text(C, 0))); });
    Method(data, "function RecordCount: Integer",
           [](TObject* I, TkvMethodHelper*) { return Variant(As<TzmoDataSet>(I)->RecordCount()); });
    // The script supplies the list to be filled. It has to be a TStrings; the TWideStrings class
    // registered above descends from TPersistent and is not one.
    Method(data, "procedure GetFieldList(List: TStrings)", [](TObject* I, TkvMethodHelper* C) {
        As<TzmoDataSet>(I)->GetFieldList(Required<TStrings>(Param(C, 0)));
        return Done();
    });
    Property(data, "RecNo", "Integer", [](TObject* I) { return Variant(As<TzmoDataSet>(I)->RecNo()); });
    Indexed(data, "DisplayText", "String", "String",
            [](TObject* I, TkvMethodHelper* C) { return Variant(As<TzmoDataSet>(I)->DisplayText(Text(C, 0))); });
    Indexed(data, "DisplayWidth", "String", "Integer",
            [](TObject* I, TkvMethodHelper* C) { return Variant(As<TzmoDataSet>(I)->DisplayWidth(Text(C, 0))); });
    // The enumeration value travels as its ordinal. The declared result type TzmoFieldType,
    // registered in AddTypes, lets a script compare it with the element names.
    Indexed(data, "FieldType", "String", "TzmoFieldType", [](TObject* I, TkvMethodHelper* C) {
        return Variant(Integer(As<TzmoDataSet>(I)->FieldType(Text(C, 0))));
    });
    // The dataset already returns a Variant, so it is handed on as it is, without conversion to a
    // fixed type.
    Indexed(data, "Value", "String", "Variant",
            [](TObject* I, TkvMethodHelper* C) { return As<TzmoDataSet>(I)->Value(Text(C, 0)); });
    // These two add no members here; naming TzmoDataSet as ancestor ties them to the members
    // above.
    ClassItem(Script, TzmoUserDataSet::StaticClass(), "TzmoDataSet");
    ClassItem(Script, TzmoCustomDBDataSet::StaticClass(), "TzmoDataSet");
}

void TFunctions::AddComponents()
{
    TkvClassVariable* component = ClassItem(Script, TzmoComponent::StaticClass(), "TComponent");
    Method(component, "procedure Clear", [](TObject* I, TkvMethodHelper*) {
        CheckNotRunning(As<TzmoComponent>(I));
        As<TzmoComponent>(I)->Clear();
        return Done();
    });
    // The class library's Assign, through the same gate as Clear.
    Method(component, "procedure Assign(Source: TPersistent)", [](TObject* I, TkvMethodHelper* C) {
        CheckNotRunning(As<TzmoComponent>(I));
        As<TzmoComponent>(I)->Assign(ObjectOf<TPersistent>(Param(C, 0)));
        return Done();
    });
    Method(component, "function FindObject(s: String): TzmoComponent",
           [](TObject* I, TkvMethodHelper* C) { return Ref(As<TzmoComponent>(I)->FindObject(Text(C, 0))); });
    Method(component, "procedure LoadFromStream(Stream: TStream)", [](TObject* I, TkvMethodHelper* C) {
        // The check comes before the stream is touched, so a refused load leaves both the
        // component and the stream's position as they were.
        CheckNotRunning(As<TzmoComponent>(I));
        As<TzmoComponent>(I)->LoadFromStream(Required<TStream>(Param(C, 0)));
        return Done();
    });
    // SaveChildren has its default in the declaration, so the handler reads argument 1 without
    // asking whether the script passed it. The last argument of the C++ call is fixed to false and
    // not offered to scripts. Saving frees no objects, hence no running check.
    Method(component, "procedure SaveToStream(Stream: TStream; SaveChildren: Boolean = True)",
           [](TObject* I, TkvMethodHelper* C) {
               As<TzmoComponent>(I)->SaveToStream(Required<TStream>(Param(C, 0)), Bool(C, 1), false);
               return Done();
           });
    Method(component, "procedure SetBounds(ALeft, ATop, AWidth, AHeight: Extended)", [](TObject* I, TkvMethodHelper* C) {
        As<TzmoComponent>(I)->SetBounds(Param(C, 0).AsDouble(), Param(C, 1).AsDouble(), Param(C, 2).AsDouble(),
                                        Param(C, 3).AsDouble());
        return Done();
    });
    Property(component, "Objects", "TList", [](TObject* I) { return Ref(ListOf(As<TzmoComponent>(I), false)); });
    Property(component, "AllObjects", "TList", [](TObject* I) { return Ref(ListOf(As<TzmoComponent>(I), true)); });
    Property(
        component, "Parent", "TzmoComponent", [](TObject* I) { return Ref(As<TzmoComponent>(I)->Parent()); },
        [](TObject* I, const Variant& V) {
            // The walk starts at the new parent itself, so assigning an object as its own parent
            // is refused too. If A holds B and a script sets A.Parent := B, the walk visits B,
            // then A, finds the object and throws before SetParent has changed anything. A nil
            // parent skips the loop and goes straight to SetParent.
            auto* object = As<TzmoComponent>(I);
            auto* parent = ObjectOf<TzmoComponent>(V);
            // A parent inside the object would close the tree into a ring.
            for (const TzmoComponent* above = parent; above; above = above->Parent())
                if (above == object)
                    throw Exception(QStringLiteral("%1 cannot be placed inside itself").arg(object->GetName()));
            object->SetParent(parent);
        });
    Property(component, "Page", "TzmoPage", [](TObject* I) { return Ref(As<TzmoComponent>(I)->Page()); });
    Property(component, "AbsLeft", "Extended",
             [](TObject* I) { return Variant(double(As<TzmoComponent>(I)->AbsLeft())); });
    Property(component, "AbsTop", "Extended", [](TObject* I) { return Variant(double(As<TzmoComponent>(I)->AbsTop())); });

    ClassItem(Script, TzmoReportComponent::StaticClass(), "TzmoComponent");
    ClassItem(Script, TzmoDialogComponent::StaticClass(), "TzmoReportComponent");
    TkvClassVariable* control = ClassItem(Script, TzmoDialogControl::StaticClass(), "TzmoReportComponent");
    Method(control, "procedure SetFocus", [](TObject* I, TkvMethodHelper*) {
        // Only windowed controls can take the focus. When there is no control, or it is not a
        // TWinControl, the cast gives null and the call does nothing, without an error.
        if (auto* windowed = dynamic_cast<TWinControl*>(As<TzmoDialogControl>(I)->Control()))
            windowed->SetFocus();
        return Done();
    });
    for (TClass persistent : {TzmoFrameLine::StaticClass(), TzmoFrame::StaticClass(), TzmoHighlight::StaticClass(),
                              TzmoFormat::StaticClass()})
        ClassItem(Script, persistent, "TPersistent");
}

void TFunctions::AddViews()
{
    TkvClassVariable* view = ClassItem(Script, TzmoView::StaticClass(), "TzmoReportComponent");
    Property(
        view, "TagStr", "String", [](TObject* I) { return Variant(As<TzmoView>(I)->GetTagStr()); },
        [](TObject* I, const Variant& V) { As<TzmoView>(I)->SetTagStr(V.AsString()); });
    ClassItem(Script, TzmoShapeView::StaticClass(), "TzmoView");
    // CalcHeight sits on this class because both the memo and the line views name it as their
    // ancestor; CalcWidth is declared for memos alone.
    TkvClassVariable* stretcheable = ClassItem(Script, TzmoStretcheable::StaticClass(), "TzmoView");
    Method(stretcheable, "function CalcHeight: Extended",
           [](TObject* I, TkvMethodHelper*) { return Variant(double(As<TzmoStretcheable>(I)->CalcHeight())); });
    TkvClassVariable* memo = ClassItem(Script, TzmoCustomMemoView::StaticClass(), "TzmoStretcheable");
    Method(memo, "function CalcWidth: Extended",
           [](TObject* I, TkvMethodHelper*) { return Variant(double(As<TzmoCustomMemoView>(I)->CalcWidth())); });
    Property(
        memo, "Text", "String", [](TObject* I) { return Variant(As<TzmoCustomMemoView>(I)->GetText()); },
        [](TObject* I, const Variant& V) { As<TzmoCustomMemoView>(I)->SetText(V.AsString()); });
    // Reading gives the list that GetMemo returns, so a call like Lines.Add acts on that object
    // directly and does not pass through SetMemo. Only an assignment to Lines as a whole does.
    Property(
        memo, "Lines", "TWideStrings", [](TObject* I) { return Ref(As<TzmoCustomMemoView>(I)->GetMemo()); },
        [](TObject* I, const Variant& V) { As<TzmoCustomMemoView>(I)->SetMemo(Required<TWideStrings>(V)); });
    Property(memo, "Value", "Variant", [](TObject* I) { return As<TzmoCustomMemoView>(I)->Value; });
    for (TClass memoClass :
         {TzmoMemoView::StaticClass(), TzmoSysMemoView::StaticClass(), TzmoDMPMemoView::StaticClass()})
        ClassItem(Script, memoClass, "TzmoCustomMemoView");
    ClassItem(Script, TzmoCustomLineView::StaticClass(), "TzmoStretcheable");
    ClassItem(Script, TzmoLineView::StaticClass(), "TzmoCustomLineView");
    ClassItem(Script, TzmoDMPLineView::StaticClass(), "TzmoCustomLineView");
    ClassItem(Script, TzmoDMPCommand::StaticClass(), "TzmoView");
    TkvClassVariable* picture = ClassItem(Script, TzmoPictureView::StaticClass(), "TzmoView");
    Method(picture, "procedure LoadFromFile(filename: String)", [](TObject* I, TkvMethodHelper* C) {
        As<TzmoPictureView>(I)->GetPicture()->LoadFromFile(Text(C, 0));
        return Done();
    })->NeedsSystemAccess = true;
    ClassItem(Script, TzmoSubreport::StaticClass(), "TzmoView");
}

void TFunctions::AddPagesAndBands()
{
    TkvClassVariable* band = ClassItem(Script, TzmoBand::StaticClass(), "TzmoReportComponent");
    Property(band, "Overflow", "Boolean", [](TObject* I) { return Variant(As<TzmoBand>(I)->Overflow); });
    for (TClass bandClass :
         {TzmoDataBand::StaticClass(), TzmoHeader::StaticClass(), TzmoFooter::StaticClass(),
          TzmoPageHeader::StaticClass(), TzmoPageFooter::StaticClass(), TzmoColumnHeader::StaticClass(),
          TzmoColumnFooter::StaticClass(), TzmoGroupHeader::StaticClass(), TzmoGroupFooter::StaticClass(),
          TzmoReportTitle::StaticClass(), TzmoReportSummary::StaticClass(), TzmoChild::StaticClass(),
          TzmoOverlay::StaticClass()})
        ClassItem(Script, bandClass, "TzmoBand");
    // These classes name TzmoDataBand as ancestor, which the loop above has just registered, so
    // the two loops must keep this order.
    for (TClass dataClass :
         {TzmoMasterData::StaticClass(), TzmoDetailData::StaticClass(), TzmoSubdetailData::StaticClass(),
          TzmoDataBand4::StaticClass(), TzmoDataBand5::StaticClass(), TzmoDataBand6::StaticClass()})
        ClassItem(Script, dataClass, "TzmoDataBand");
    ClassItem(Script, TzmoPage::StaticClass(), "TzmoComponent");
    ClassItem(Script, TzmoReportPage::StaticClass(), "TzmoPage");
    ClassItem(Script, TzmoDataPage::StaticClass(), "TzmoPage");
    TkvClassVariable* dialog = ClassItem(Script, TzmoDialogPage::StaticClass(), "TzmoPage");
    Method(dialog, "function ShowModal: Integer",
           [](TObject* I, TkvMethodHelper*) { return Variant(As<TzmoDialogPage>(I)->ShowModal()); });
    // The result is exposed as a plain Integer, not as an enumeration, which matches what
    // ShowModal is declared to return.
    Property(
        dialog, "ModalResult", "Integer",
        [](TObject* I) { return Variant(Integer(As<TzmoDialogPage>(I)->GetModalResult())); },
        [](TObject* I, const Variant& V) { As<TzmoDialogPage>(I)->SetModalResult(V.AsInteger()); });
    ClassItem(Script, TzmoDMPPage::StaticClass(), "TzmoReportPage");
    for (TClass options : {TzmoEngineOptions::StaticClass(), TzmoPrintOptions::StaticClass(),
                           TzmoPreviewOptions::StaticClass(), TzmoReportOptions::StaticClass()})
        ClassItem(Script, options, "TPersistent");
}

void TFunctions::AddVariables()
{
    ClassItem(Script, TzmoVariable::StaticClass(), "TCollectionItem");
    TkvClassVariable* variables = ClassItem(Script, TzmoVariables::StaticClass(), "TCollection");
    // The handler ignores its instance argument, as there is no object yet when a constructor is
    // called; the new object is what Construct returns.
    Constructor(variables, "constructor Create", [](TObject*, TkvMethodHelper* C) { return Construct(C, nullptr); });
    Indexed(
        variables, "Variables", "String", "Variant",
        [](TObject* I, TkvMethodHelper* C) { return As<TzmoVariables>(I)->GetVariable(Text(C, 0)); },
        [](TObject* I, TkvMethodHelper* C) {
            As<TzmoVariables>(I)->SetVariable(Text(C, 0), Assigned(C));
            return Done();
        },
        true);
    TkvClassVariable* array = ClassItem(Script, TzmoArray::StaticClass(), "TCollection");
    Constructor(array, "constructor Create", [](TObject*, TkvMethodHelper* C) { return Construct(C, nullptr); });
    // The index is passed on as a raw Variant, where TzmoVariables above turns it into text. The
    // number 1 and the string '1' therefore reach TzmoArray as different Variants, and telling
    // them apart or not is up to its GetVariable and SetVariable.
    Indexed(
        array, "Variables", "Variant", "Variant",
        [](TObject* I, TkvMethodHelper* C) { return As<TzmoArray>(I)->GetVariable(Param(C, 0)); },
        [](TObject* I, TkvMethodHelper* C) {
            As<TzmoArray>(I)->SetVariable(Param(C, 0), Assigned(C));
            return Done();
        },
        true);
}

void TFunctions::AddReport()
{
    TkvClassVariable* report = ClassItem(Script, TzmoReport::StaticClass(), "TzmoComponent");
    // The report's script is the global scope, not the running procedure.
    Method(report, "function Calc(const Expr: String): Variant",
           [](TObject* I, TkvMethodHelper* C) { return As<TzmoReport>(I)->Calc(Text(C, 0)); });
    Method(report, "function GetDataset(const Alias: String): TzmoDataset",
           [](TObject* I, TkvMethodHelper* C) { return Ref(As<TzmoReport>(I)->GetDataset(Text(C, 0))); });
    Method(report, "function LoadFromFile(const FileName: String): Boolean",
           [](TObject* I, TkvMethodHelper* C) {
               // Loading replaces the report's contents, so it has the same check as the stream
               // version on TzmoComponent. SaveToFile below only reads the report and has none.
               CheckNotRunning(As<TzmoReport>(I));
               return Variant(As<TzmoReport>(I)->LoadFromFile(Text(C, 0)));
           })
        ->NeedsSystemAccess = true;
    Method(report, "procedure SaveToFile(const FileName: String)", [](TObject* I, TkvMethodHelper* C) {
        As<TzmoReport>(I)->SaveToFile(Text(C, 0));
        return Done();
    })->NeedsSystemAccess = true;
    // The pages of the report shown before are cleared first. A report's
    // own script cannot show it: the preparation compiles that script anew
    // while it runs.
    Method(report, "procedure ShowReport", [](TObject* I, TkvMethodHelper* C) {
        auto* shown = As<TzmoReport>(I);
        // The call may come from inside a procedure, which has a script object of its own below
        // the main one. Comparing only C->Prog would miss that case: there Prog is the procedure's
        // script, and the report's script is found one or more Parent steps up.
        for (const TkvScript* caller = C->Prog; caller; caller = caller->Parent)
            if (caller == shown->Script())
                throw Exception(QStringLiteral("A report cannot be shown from its own script"));
        shown->ShowReport(true);
        return Done();
    });
    // The assigned value is compared with True, not converted: whatever does not compare equal to
    // True sets Terminated to False.
    Property(
        report, "Terminated", "Boolean", [](TObject* I) { return Variant(As<TzmoReport>(I)->GetTerminated()); },
        [](TObject* I, const Variant& V) { As<TzmoReport>(I)->SetTerminated(V == Variant(true)); });
    Property(report, "Variables", "TzmoVariables", [](TObject* I) { return Ref(As<TzmoReport>(I)->Variables()); });
}

void TFunctions::AddEngine()
{
    TkvClassVariable* engine = ClassItem(Script, TzmoCustomEngine::StaticClass(), "TPersistent");
    // Anchors need only the prepared pages, not a page under construction, so this method and
    // GetAnchorPage go through PagesOf and are not refused by PlacingEngine.
    Method(engine, "procedure AddAnchor(const Text: String)", [](TObject* I, TkvMethodHelper* C) {
        PagesOf(I)->AddAnchor(Text(C, 0));
        return Done();
    });
    // NewPage, NewColumn and ShowBand place output, so each fetches the engine through
    // PlacingEngine. A new method that outputs something should do the same, as the plain As cast
    // used by StopReport and FreeSpace does not check the state of the run.
    Method(engine, "procedure NewPage", [](TObject* I, TkvMethodHelper*) {
        PlacingEngine(I)->NewPage();
        return Done();
    });
    Method(engine, "procedure NewColumn", [](TObject* I, TkvMethodHelper*) {
        PlacingEngine(I)->NewColumn();
        return Done();
    });
    Method(engine, "procedure ShowBand(Band: TzmoBand)", [](TObject* I, TkvMethodHelper* C) {
        PlacingEngine(I)->ShowBand(Required<TzmoBand>(Param(C, 0)));
        return Done();
    });
    Method(engine, "procedure StopReport", [](TObject* I, TkvMethodHelper*) {
        As<TzmoCustomEngine>(I)->StopReport();
        return Done();
    });
    Method(engine, "function FreeSpace: Extended",
           [](TObject* I, TkvMethodHelper*) { return Variant(double(As<TzmoCustomEngine>(I)->FreeSpace())); });
    Method(engine, "function GetAnchorPage(const Text: String): Integer",
           [](TObject* I, TkvMethodHelper* C) { return Variant(PagesOf(I)->GetAnchorPage(Text(C, 0))); });
    ClassItem(Script, TzmoEngine::StaticClass(), "TzmoCustomEngine");

    TkvClassVariable* outline = ClassItem(Script, TzmoCustomOutline::StaticClass(), "TPersistent");
    Method(outline, "procedure AddItem(const Text: String)", [](TObject* I, TkvMethodHelper* C) {
        auto* items = As<TzmoCustomOutline>(I);
        // An outline may have no engine, and the item then gets position 0. Otherwise it gets the
        // engine's current CurY rounded to a whole number, so 120.4 is stored as 120. A script
        // therefore has to add the item when CurY stands where the entry should lead.
        const TzmoCustomEngine* running = items->Engine();
        items->AddItem(Text(C, 0), running ? Integer(Round(running->CurY)) : 0);
        return Done();
    });
    Method(outline, "procedure LevelRoot", [](TObject* I, TkvMethodHelper*) {
        As<TzmoCustomOutline>(I)->LevelRoot();
        return Done();
    });
    Method(outline, "procedure LevelUp", [](TObject* I, TkvMethodHelper*) {
        As<TzmoCustomOutline>(I)->LevelUp();
        return Done();
    });
    ClassItem(Script, TzmoOutline::StaticClass(), "TzmoCustomOutline");
}

void TFunctions::AddFunctions()
{
    // Functions that belong to no class go directly to the script's AddMethod. Their handlers take
    // an instance, a class and a name as well, all unused here, and the last argument is the
    // category under which the function is listed.
    const String date = QStringLiteral("ctDate");
    Script->AddMethod(
        QStringLiteral("function DayOf(Date: TDateTime): Integer"),
        [](TObject*, TClass, const String&, TkvMethodHelper* C) { return DatePart(C, "d"); }, date);
    Script->AddMethod(
        QStringLiteral("function MonthOf(Date: TDateTime): Integer"),
        [](TObject*, TClass, const String&, TkvMethodHelper* C) { return DatePart(C, "m"); }, date);
    Script->AddMethod(
        QStringLiteral("function YearOf(Date: TDateTime): Integer"),
        [](TObject*, TClass, const String&, TkvMethodHelper* C) { return DatePart(C, "yyyy"); }, date);
    // Declarations for the lists of functions by category: the report's
    // own functions of these names, registered later, are the ones found.
    const auto declared = [](TObject*, TClass, const String&, TkvMethodHelper*) { return Variant(0); };
    // Where no later registration replaces it, a call reaches the placeholder: IIF(True, 5, 7)
    // then gives 0, not 5. The report's functions must therefore be registered after this module
    // has been constructed.
    Script->AddMethod(QStringLiteral("function IIF(Expr: Boolean; TrueValue, FalseValue: Variant): Variant"), declared,
                      QStringLiteral("ctOther"));
    // The defaults let a call name just the expression, as in SUM(X), with Band and Flags left at
    // 0. COUNT has no expression, so its first argument is already the band. These texts should
    // stay in step with the parameters the report's own functions accept, since the function lists
    // show them.
    for (const char* syntax : {"function SUM(Expr: Variant; Band: Variant = 0; Flags: Integer = 0): Variant",
                               "function AVG(Expr: Variant; Band: Variant = 0; Flags: Integer = 0): Variant",
                               "function MIN(Expr: Variant; Band: Variant = 0; Flags: Integer = 0): Variant",
                               "function MAX(Expr: Variant; Band: Variant = 0; Flags: Integer = 0): Variant",
                               "function COUNT(Band: Variant = 0; Flags: Integer = 0): Variant"})
        Script->AddMethod(QString::fromLatin1(syntax), declared, QStringLiteral("ctAggregate"));
    // The object is fetched once, while the module is being constructed, and bound to the name
    // from then on; a script's later use of the name does not call zmoGlobalVariables() again.
    Script->AddObject(QStringLiteral("zmoGlobalVariables"), zmoGlobalVariables());
}

} // namespace zmoClassRTTI
