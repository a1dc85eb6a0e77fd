/*
 * Makes the ini file classes usable from scripts. Constructing the module registers three class
 * items on the script, TCustomIniFile and then its two descendants, and binds script declarations
 * to callbacks. A callback takes the object and the call, unpacks the arguments by position,
 * forwards them to the C++ object and wraps the result in a Variant; procedures return an empty
 * one. Typed reads and writes sit on the base class, while string, section and stream access is
 * added to both descendants by shared helpers.
 */
#include "kv_iinirtti.h"
#include "kv_iadapter.h"

#include "IniFiles.h"

using namespace kvadapter;

namespace kv_iinirtti {

namespace {

// Callbacks reach the object through the common base class, so one callback can serve a
// TMemIniFile and a TIniFile alike.
TCustomIniFile* Ini(TObject* Instance)
{
    return As<TCustomIniFile>(Instance);
}

// A TDateTime is a count of days in a floating-point number, so the argument is read as a double
// and converted: 1.5 means one and a half days after the type's day zero.
TDateTime DateParam(TkvMethodHelper* Call, Integer Index)
{
    return TDateTime(Call->GetParam(Index).AsDouble());
}

// The ini file of the constructor's class item, on the file named.
Variant CreateIniFile(TObject*, TkvMethodHelper* Call)
{
    // The class comes from the call, since there is no object yet and the same callback is
    // registered on more than one class item.
    const TClass cls = ConstructedClass(Call);
    const String fileName = Text(Call, 0);
    // A class derived from TMemIniFile passes this test too, and the object made is then a plain
    // TMemIniFile.
    if (ClassInheritsFrom(cls, TMemIniFile::StaticClass()))
        return Ref(new TMemIniFile(fileName));
    if (ClassInheritsFrom(cls, TIniFile::StaticClass()))
        return Ref(new TIniFile(fileName));
    // Reached for a class that is neither of the two, such as TCustomIniFile itself, which has
    // this constructor registered but no concrete object to make.
    AbstractClassError(cls);
}

// The values of the section's lines, names dropped.
Variant ReadSectionValuesEx(TObject* Instance, TkvMethodHelper* Call)
{
    TStringList lines;
    // The name=value lines go to a local list first, so the caller's list receives only the
    // stripped values.
    Ini(Instance)->ReadSectionValues(Text(Call, 0), &lines);
    TStrings* values = Required<TStrings>(Param(Call, 1));
    // Whatever the caller's list held before is dropped; the values do not add to it.
    values->Clear();
    for (Integer i = 0; i < lines.GetCount(); ++i) {
        const String line = lines.GetStrings(i);
        // Only the first equals sign splits the line: for "Color=Red=Dark" indexOf gives 5 and
        // mid(6) keeps "Red=Dark". A line without one gives -1, so mid(0) keeps it whole.
        values->Add(line.mid(line.indexOf(u'=') + 1));
    }
    return Variant();
}

// The file's lines (a TIniFile) or the lines in memory (a TMemIniFile), as
// text to the stream; nothing without a stream.
Variant SaveIniFileToStream(TObject* Instance, TkvMethodHelper* Call)
{
    TStream* stream = ObjectOf<TStream>(Param(Call, 0));
    auto* memIni = dynamic_cast<TMemIniFile*>(Instance);
    auto* ini = dynamic_cast<TIniFile*>(Instance);
    // An object that is neither of the two classes is passed over in silence, just like a missing
    // stream.
    if (!stream || (!memIni && !ini))
        return Variant();
    TStringList lines;
    // The two classes keep their content in different places: a TMemIniFile is asked for its
    // lines, a TIniFile has its file read from disk. If that file does not exist yet, the list
    // stays empty and the save still goes ahead.
    if (memIni)
        memIni->GetStrings(&lines);
    else if (FileExists(ini->GetFileName()))
        lines.LoadFromFile(ini->GetFileName());
    lines.SaveToStream(stream);
    return Variant();
}

// Text lines from the stream replace the file (a TIniFile) or the lines in
// memory (a TMemIniFile); nothing without a stream.
Variant LoadIniFileFromStream(TObject* Instance, TkvMethodHelper* Call)
{
    TStream* stream = ObjectOf<TStream>(Param(Call, 0));
    auto* memIni = dynamic_cast<TMemIniFile*>(Instance);
    auto* ini = dynamic_cast<TIniFile*>(Instance);
    if (!stream || (!memIni && !ini))
        return Variant();
    TStringList lines;
    // The stream is read in full before the target is touched, so an exception while reading
    // leaves the old content in place.
    lines.LoadFromStream(stream);
    // For a TMemIniFile only the lines in memory change here, whereas for a TIniFile the file on
    // disk is overwritten at once.
    if (memIni)
        memIni->SetStrings(&lines);
    else
        lines.SaveToFile(ini->GetFileName());
    return Variant();
}

// The members TMemIniFile and TIniFile both declare.
void AddStoreMembers(TkvClassVariable* Class)
{
    // All callbacks in this helper go through the base class pointer and rely on its virtual
    // methods to reach the right implementation, which is why one set fits both classes.
    Method(Class, "procedure WriteString(const Section, Ident, Value: String)", [](TObject* I, TkvMethodHelper* C) {
        Ini(I)->WriteString(Text(C, 0), Text(C, 1), Text(C, 2));
        return Variant();
    });
    Method(Class, "function ReadString(const Section, Ident, Default: String): String;",
           [](TObject* I, TkvMethodHelper* C) { return Variant(Ini(I)->ReadString(Text(C, 0), Text(C, 1), Text(C, 2))); });
    // Differs from ReadSectionValues below in that the names and equals signs are cut off, leaving
    // a list of bare values.
    Method(Class, "procedure ReadSectionValuesEx(const Section: String; Strings: TStrings)", ReadSectionValuesEx);
    Method(Class, "procedure DeleteKey(const Section, Ident: String)", [](TObject* I, TkvMethodHelper* C) {
        Ini(I)->DeleteKey(Text(C, 0), Text(C, 1));
        return Variant();
    });
    // Fills the script's own list object; the callback makes no list, so the script has to create
    // one before the call.
    Method(Class, "procedure ReadSection(const Section: String; Strings: TStrings)", [](TObject* I, TkvMethodHelper* C) {
        Ini(I)->ReadSection(Text(C, 0), Required<TStrings>(Param(C, 1)));
        return Variant();
    });
    Method(Class, "procedure ReadSections(Strings: TStrings)", [](TObject* I, TkvMethodHelper* C) {
        Ini(I)->ReadSections(Required<TStrings>(Param(C, 0)));
        return Variant();
    });
    Method(Class, "procedure ReadSectionValues(const Section: String; Strings: TStrings)",
           [](TObject* I, TkvMethodHelper* C) {
               Ini(I)->ReadSectionValues(Text(C, 0), Required<TStrings>(Param(C, 1)));
               return Variant();
           });
    Method(Class, "procedure EraseSection(const Section: String)", [](TObject* I, TkvMethodHelper* C) {
        Ini(I)->EraseSection(Text(C, 0));
        return Variant();
    });
}

// Both callbacks find out the object's class for themselves with dynamic_cast, so the same two
// registrations suit either descendant.
void AddStreamMembers(TkvClassVariable* Class)
{
    Method(Class, "procedure SaveIniFileToStream(oStream: TStream)", SaveIniFileToStream);
    Method(Class, "procedure LoadIniFileFromStream(oStream: TStream)", LoadIniFileFromStream);
}

} // namespace

TFunctions::TFunctions(TkvScript* AScript)
    : TkvRTTIModule(AScript)
{
    // The base class goes first because the other two name it as their ancestor, and AddClass can
    // copy a default property only from an ancestor that is already registered.
    AddCustomIniFile();
    AddMemIniFile();
    AddIniFile();
}

void TFunctions::AddCustomIniFile()
{
    TkvClassVariable* ini = Script->AddClass(TCustomIniFile::StaticClass(), QStringLiteral("TObject"));
    ini->MarkSystemAccess();
    // Registered on the base class although that class cannot be created: CreateIniFile decides by
    // the class being constructed.
    Constructor(ini, "constructor Create(const FileName: String)", CreateIniFile);
    Method(ini, "function ReadInteger(const Section, Ident: String; Default: LongInt): LongInt",
           [](TObject* I, TkvMethodHelper* C) { return Variant(Ini(I)->ReadInteger(Text(C, 0), Text(C, 1), Int(C, 2))); });
    Method(ini, "procedure WriteInteger(const Section, Ident: String; Value: LongInt)", [](TObject* I, TkvMethodHelper* C) {
        Ini(I)->WriteInteger(Text(C, 0), Text(C, 1), Int(C, 2));
        return Variant();
    });
    Method(ini, "function ReadBool(const Section, Ident: String; Default: Boolean): Boolean",
           [](TObject* I, TkvMethodHelper* C) { return Variant(Ini(I)->ReadBool(Text(C, 0), Text(C, 1), Bool(C, 2))); });
    Method(ini, "procedure WriteBool(const Section, Ident: String; Value: Boolean)", [](TObject* I, TkvMethodHelper* C) {
        Ini(I)->WriteBool(Text(C, 0), Text(C, 1), Bool(C, 2));
        return Variant();
    });
    // Date and time results go through VarFromDateTime rather than a plain Variant, so the script
    // receives a date value and not a bare number.
    Method(ini, "function ReadDate(const Section, Name: String; Default: TDateTime): TDateTime",
           [](TObject* I, TkvMethodHelper* C) {
               return VarFromDateTime(Ini(I)->ReadDate(Text(C, 0), Text(C, 1), DateParam(C, 2)));
           });
    Method(ini, "procedure WriteDate(const Section, Name: String; Value: TDateTime)", [](TObject* I, TkvMethodHelper* C) {
        Ini(I)->WriteDate(Text(C, 0), Text(C, 1), DateParam(C, 2));
        return Variant();
    });
    Method(ini, "function ReadDateTime(const Section, Name: String; Default: TDateTime): TDateTime",
           [](TObject* I, TkvMethodHelper* C) {
               return VarFromDateTime(Ini(I)->ReadDateTime(Text(C, 0), Text(C, 1), DateParam(C, 2)));
           });
    Method(ini, "procedure WriteDateTime(const Section, Name: String; Value: TDateTime)",
           [](TObject* I, TkvMethodHelper* C) {
               Ini(I)->WriteDateTime(Text(C, 0), Text(C, 1), DateParam(C, 2));
               return Variant();
           });
    Method(ini, "function ReadFloat(const Section, Name: String; Default: Double): Double",
           [](TObject* I, TkvMethodHelper* C) {
               // The result is converted to double to match the Double that the script declaration
               // promises.
               return Variant(double(Ini(I)->ReadFloat(Text(C, 0), Text(C, 1), Param(C, 2).AsDouble())));
           });
    Method(ini, "procedure WriteFloat(const Section, Name: String; Value: Double)", [](TObject* I, TkvMethodHelper* C) {
        Ini(I)->WriteFloat(Text(C, 0), Text(C, 1), Param(C, 2).AsDouble());
        return Variant();
    });
    Method(ini, "function ReadTime(const Section, Name: String; Default: TDateTime): TDateTime",
           [](TObject* I, TkvMethodHelper* C) {
               return VarFromDateTime(Ini(I)->ReadTime(Text(C, 0), Text(C, 1), DateParam(C, 2)));
           });
    Method(ini, "procedure WriteTime(const Section, Name: String; Value: TDateTime);", [](TObject* I, TkvMethodHelper* C) {
        Ini(I)->WriteTime(Text(C, 0), Text(C, 1), DateParam(C, 2));
        return Variant();
    });
    // The stream belongs to the script; the ini object only fills it, and the integer
    // ReadBinaryStream returns is passed on unchanged.
    Method(ini, "function ReadBinaryStream(const Section, Name: String; Value: TStream): Integer",
           [](TObject* I, TkvMethodHelper* C) {
               return Variant(Ini(I)->ReadBinaryStream(Text(C, 0), Text(C, 1), Required<TStream>(Param(C, 2))));
           });
    Method(ini, "procedure WriteBinaryStream(const Section, Name: String; Value: TStream)",
           [](TObject* I, TkvMethodHelper* C) {
               Ini(I)->WriteBinaryStream(Text(C, 0), Text(C, 1), Required<TStream>(Param(C, 2)));
               return Variant();
           });
    Method(ini, "function SectionExists(const Section: String): Boolean",
           [](TObject* I, TkvMethodHelper* C) { return Variant(Ini(I)->SectionExists(Text(C, 0))); });
    Method(ini, "function ValueExists(const Section, Ident: String): Boolean",
           [](TObject* I, TkvMethodHelper* C) { return Variant(Ini(I)->ValueExists(Text(C, 0), Text(C, 1))); });
    // Registered with a getter alone, as the file name is fixed when the object is constructed.
    Property(ini, "FileName", "String", [](TObject* I) { return Variant(Ini(I)->GetFileName()); });
}

void TFunctions::AddMemIniFile()
{
    TkvClassVariable* memIni = Script->AddClass(TMemIniFile::StaticClass(), QStringLiteral("TCustomIniFile"));
    memIni->MarkSystemAccess();
    Constructor(memIni, "constructor Create(const FileName: String)", CreateIniFile);
    AddStoreMembers(memIni);
    // Clear, GetStrings and SetStrings work on lines held in memory, so they are registered for
    // this class alone and their callbacks cast to TMemIniFile instead of the base class.
    Method(memIni, "procedure Clear", [](TObject* I, TkvMethodHelper*) {
        As<TMemIniFile>(I)->Clear();
        return Variant();
    });
    Method(memIni, "procedure GetStrings(List: TStrings)", [](TObject* I, TkvMethodHelper* C) {
        As<TMemIniFile>(I)->GetStrings(Required<TStrings>(Param(C, 0)));
        return Variant();
    });
    Method(memIni, "procedure SetStrings(List: TStrings)", [](TObject* I, TkvMethodHelper* C) {
        As<TMemIniFile>(I)->SetStrings(Required<TStrings>(Param(C, 0)));
        return Variant();
    });
    AddStreamMembers(memIni);
}

// No constructor is registered here; the branch that makes a TIniFile is in CreateIniFile, which
// the ancestor's item carries.
void TFunctions::AddIniFile()
{
    TkvClassVariable* ini = Script->AddClass(TIniFile::StaticClass(), QStringLiteral("TCustomIniFile"));
    ini->MarkSystemAccess();
    AddStoreMembers(ini);
    AddStreamMembers(ini);
}

} // namespace kv_iinirtti
