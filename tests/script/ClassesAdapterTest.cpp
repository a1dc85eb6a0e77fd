// The class-library adapter, reached from PascalScript: objects, lists,
// string lists, streams, components and the script XML tree.
#include "ScriptRunSupport.h"
#include "kv_iclassesrtti.h"
#include "kv_iinirtti.h"
#include "kv_isysrtti.h"

#include <QTemporaryDir>

using namespace kvtest;

namespace {

// What Source prints, or the class and message of the error that ends it.
String Outcome(TRunner& Runner, const String& Source)
{
    // Turning an error into text lets a failing script show up as an ordinary mismatch, with its
    // class and message beside the expected output. Exceptions not derived from Exception pass
    // through.
    try {
        return Runner.Printed(Source);
    } catch (const Exception& e) {
        return e.ClassName() + QStringLiteral(": ") + e.Message();
    }
}

struct TCase {
    const char* Program; // statements between begin and end
    const char* Printed;
};

// One set of variables serves all the cases, so a case can be statements alone. Naming these types
// also means that each program compiles only if the adapter has registered them.
const char* const Declarations = "var sl, sl2: TStringList; l: TList; o: TObject; ms, ms2: TMemoryStream; "
                                 "fs: TFileStream; c, d: TComponent; x, y: TkvXMLItem; doc: TkvXMLDocument; "
                                 "s, t: String; i, n: Integer; v: Variant;\n";

// Runs the cases in order on the one runner it is given, so whatever the caller registered there
// before the call is open to each of them. The printed values are compared as one string with
// single blanks between them.
void Check(TRunner& Runner, std::initializer_list<TCase> Cases)
{
    for (const TCase& c : Cases) {
        // A case needs no semicolon after its last statement, because end follows it. UTF-8
        // matters for the cases that hold Chinese characters.
        const String source = QString::fromLatin1(Declarations) + QStringLiteral("begin\n") + QString::fromUtf8(c.Program)
            + QStringLiteral("\nend.");
        EXPECT_EQ(Outcome(Runner, source), QString::fromUtf8(c.Printed)) << c.Program;
    }
}

} // namespace

// The sorted list drops the second 'b' and holds a, b. Find gives True and index 1 for 'b'; for
// 'c' it gives False, but still sets i to 2, the place where 'c' would go. In the Move case
// first,a,b becomes a,b,first, and deleting item 0 leaves 'first' at index 1.
TEST(ClassesAdapter, StringLists)
{
    TRunner runner;
    Check(runner,
          {
              {"sl := TStringList.Create; sl.Sorted := True; sl.Duplicates := dupIgnore;"
               "sl.Add('b'); sl.Add('a'); sl.Add('b'); Print(sl.Count); Print(sl.Find('b', i)); Print(i);"
               "Print(sl.Find('c', i)); Print(i); Print(sl[0]); Print(sl.Sorted); sl.Free",
               "2 True 1 False 2 a True"},
              {"sl := TStringList.Create; sl.Sorted := True; sl.Duplicates := dupError; sl.Add('a');"
               "try sl.Add('a') except Print(ExceptionMessage) end; sl.Free",
               "String list does not allow duplicates"},
              {"sl := TStringList.Create; sl.Text := 'x=1' + Chr(13) + Chr(10) + 'y=2'; Print(sl.Values['y']);"
               "sl.Values['z'] := '3'; Print(sl.Names[2]); Print(sl.Strings[2]); sl.Strings[0] := 'w=0';"
               "Print(sl.IndexOfName('w')); Print(sl.CommaText); sl.Free",
               "2 z z=3 0 w=0,y=2,z=3"},
              {"sl := TStringList.Create; o := TStringList.Create; sl.AddObject('a', o); sl.Add('b');"
               "sl.Objects[1] := sl; Print(sl.Objects[0].ClassName); Print(sl.IndexOfObject(sl));"
               "sl.Insert(0, 'first'); sl.Move(0, 2); Print(sl.CommaText); sl.Delete(0); Print(sl.IndexOf('first'));"
               "o.Free; sl.Free",
               "TStringList 1 a,b,first 1"},
              {"sl := TStringList.Create; sl2 := TStringList.Create; sl.CommaText := 'p,q'; sl2.Assign(sl);"
               "Print(sl2.Text = sl.Text); sl.Clear; Print(sl.Count); sl.Free; sl2.Free",
               "True 0"},
          });
}

TEST(ClassesAdapter, ListsCollectionsAndClassNames)
{
    TRunner runner;
    // The script is given the address of this local object, so it has to exist for as long as
    // programs use Coll.
    TCollection collection(TCollectionItem::StaticClass());
    collection.Add();
    collection.Add();
    // Has to come before Check, since the programs name Coll and would not compile without it.
    runner.Host([&] { runner.Script.AddObject(QStringLiteral("Coll"), &collection); });
    Check(runner, {
                      {"l := TList.Create; o := TStringList.Create; l.Add(nil); l.Add(nil); l.Items[1] := o;"
                       "Print(l.IndexOf(o)); Print(l[1].ClassName); Print(l.Remove(o)); Print(l.Count);"
                       "l.Insert(0, o); Print(l.IndexOf(o)); l.Delete(0); l.Clear; Print(l.Count); o.Free; l.Free",
                       "1 TStringList 1 1 0 0"},
                      {"Print(Coll.Count); Print(Coll.Items[1].ClassName); Print(Coll[0].ClassName)",
                       "2 TCollectionItem TCollectionItem"},
                      {"o := TMemoryStream.Create; Print(o.ClassName); o.Free", "TMemoryStream"},
                  });
    // Kept apart and last because it empties the collection that the cases above count.
    Check(runner, {{"Coll.Clear; Print(Coll.Count)", "0"}});
}

// Each character of a string stands for one byte, so all 256 values must survive a write and a
// read. Seeking to -6 from the end gives 250, and a read of 100 then returns the 6 bytes left, the
// last being 255. CopyFrom with a count of 0 copies the whole stream, 256 bytes, although ms
// stands at its end by then.
TEST(ClassesAdapter, StreamsCarryBytesAsCharacters)
{
    TRunner runner;
    // Counts are cut to what is there: writing 'abc' with a count of 10 stores 3 bytes, and a
    // negative count moves none and leaves t empty. A string with a character above 255 is refused
    // before anything is written, so the size stays 3 and not even its 'a' gets in.
    Check(runner,
          {
              {"ms := TMemoryStream.Create; for i := 0 to 255 do s := s + Chr(i); Print(ms.Write(s, 256));"
               "ms.Position := 0; Print(ms.Read(t, 1000)); Print(t = s); Print(ms.Size);"
               "Print(ms.Seek(10, soFromBeginning)); Print(ms.Seek(5, soFromCurrent)); Print(ms.Seek(-6, soFromEnd));"
               "Print(ms.Read(t, 100)); Print(Length(t)); Print(Ord(t[6]));"
               "ms2 := TMemoryStream.Create; Print(ms2.CopyFrom(ms, 0)); Print(ms2.Position);"
               "ms.Clear; Print(ms.Size); ms.Free; ms2.Free",
               "256 256 True 256 10 15 250 6 6 255 256 256 0"},
              // Counts past the data or below zero, and characters that are no bytes.
              {"ms := TMemoryStream.Create; Print(ms.Write('abc', 10)); Print(ms.Write('abc', -1));"
               "ms.Position := 1; Print(ms.Read(t, 2000000000)); Print(t); t := 'x'; Print(ms.Read(t, -5));"
               "Print(Length(t)); try ms.Write('a中', 2) except Print(ExceptionClassName); Print(ExceptionMessage) end;"
               "Print(ms.Size); ms.Free",
               "3 0 2 bc 0 0 EConvertError Byte value expected 3"},
              {"sl := TStringList.Create; ms := TMemoryStream.Create; sl.Text := 'a'; sl.SaveToStream(ms);"
               "ms.Position := 0; ms2 := TMemoryStream.Create; ms2.LoadFromStream(ms); sl.Clear; ms2.Position := 0;"
               "sl.LoadFromStream(ms2); Print(sl[0]); sl.Free; ms.Free; ms2.Free",
               "a"},
          });
}

TEST(ClassesAdapter, FilesInATemporaryFolder)
{
    // The folder and all the files the scripts leave in it are removed when this object goes out
    // of scope.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    TRunner runner;
    runner.Host([&] {
        // The slash is part of the constant, so a program can append a bare file name.
        runner.Script.AddConst(QStringLiteral("Folder"), QStringLiteral("String"), Variant(folder.path() + u'/'));
    });
    // The first case passes the same three bytes through a file stream, a memory stream and a
    // string list, each reading what the one before wrote. In the XML case 9000000000 does not fit
    // in 32 bits, and Find('ITEM') returning 0 shows that names match without regard to case.
    Check(runner,
          {
              {"fs := TFileStream.Create(Folder + 'a.bin', fmCreate); Print(fs.Write('xyz', 3)); fs.Free;"
               "fs := TFileStream.Create(Folder + 'a.bin', fmOpenRead); Print(fs.Size); fs.Read(s, 3); Print(s); fs.Free;"
               "ms := TMemoryStream.Create; ms.LoadFromFile(Folder + 'a.bin'); Print(ms.Size);"
               "ms.SaveToFile(Folder + 'b.bin'); ms.Free;"
               "sl := TStringList.Create; sl.LoadFromFile(Folder + 'b.bin'); Print(sl[0]);"
               "sl.SaveToFile(Folder + 'c.txt'); sl.Free",
               "3 3 xyz 3 xyz"},
              {"try fs := TFileStream.Create(Folder + 'none/x', fmOpenRead) except Print(ExceptionClassName) end",
               "EFOpenError"},
              {"doc := TkvXMLDocument.Create; doc.Root.Name := 'list'; x := doc.Root.Add; x.Name := 'item';"
               "x.Prop['name'] := '中文 \"q\"'; x.Data := 9000000000; Print(x.Data); doc.SaveToFile(Folder + 'd.xml'); doc.Free;"
               "doc := TkvXMLDocument.Create; doc.LoadFromFile(Folder + 'd.xml'); Print(doc.Root.Name);"
               "Print(doc.Root.Count); Print(doc.Root[0].Prop['name']); Print(doc.Root.FindItem('item').Parent.Name);"
               "Print(doc.Root.Find('ITEM')); Print(doc.Root[0].Root.Name); doc.Free",
               "9000000000 list 1 中文 \"q\" list 0 list"},
          });
}

// Freeing c frees d, which it owns, so the later d.Free must raise an error instead of reaching a
// dead object. The second case passes the owner through a Variant, which leaves the class check to
// run time.
TEST(ClassesAdapter, ComponentsAndTheirOwners)
{
    TRunner runner;
    Check(runner, {
                      {"c := TComponent.Create(nil); d := TComponent.Create(c); d.Name := 'Inner'; d.Tag := 5;"
                       "Print(d.Owner = c); Print(d.Name + IntToStr(d.Tag)); c.Free;"
                       "try d.Free except Print(ExceptionMessage) end",
                       "True Inner5 Invalid object reference"},
                      {"v := TStringList.Create; try d := TComponent.Create(v) except Print(ExceptionMessage) end; v.Free",
                       "Invalid class typecast"},
                  });
}

// Constructors build the class named, objects are checked handles, stream
// counts are bounded, and the XML tree stays a tree.
TEST(ClassesAdapter, MendedUnsafeForms)
{
    TRunner runner;
    // An item can be added neither to itself nor to its own child, as either would close a loop.
    // InsertItem(1, y) moves y, already a child of x, so the count stays 1. In the last case the
    // root has been handed to x, and it outlives the document it came from.
    Check(runner,
          {
              {"try o := TStream.Create except Print(ExceptionMessage) end",
               "Cannot create an instance of abstract class TStream"},
              {"try v := TCollection.Create except Print(ExceptionMessage) end",
               "Cannot create an instance of abstract class TCollection"},
              {"sl := TStringList.Create; sl.Free; try sl.Free except Print(ExceptionMessage) end", "Invalid object reference"},
              {"v := 987654; try TObject(v).Free except Print(ExceptionMessage) end", "Invalid object reference"},
              {"x := TkvXMLItem.Create; y := x.Add; try x.AddItem(x) except Print(ExceptionClassName) end;"
               "try y.AddItem(x) except Print(ExceptionClassName) end; try x.InsertItem(2, TkvXMLItem.Create) except "
               "Print(ExceptionMessage) end; x.InsertItem(1, y); Print(x.Count); x.Free",
               "EListError EListError List index out of bounds (2) 1"},
              // The document's root is the document's, not the script's.
              {"doc := TkvXMLDocument.Create; doc.Root.Add; try doc.Root.Free except Print(ExceptionMessage) end;"
               "Print(doc.Root.Count); doc.Free",
               "Cannot free TkvXMLItem: it is in use 1"},
              {"doc := TkvXMLDocument.Create; x := TkvXMLItem.Create; x.AddItem(doc.Root); doc.Free;"
               "Print(x.Count); x.Free",
               "1"},
          });
}

TEST(ClassesAdapter, ModuleListAndLifetime)
{
    QList<TClass>* modules = kvRTTIModules();
    // An ASSERT, because the lines below index the list.
    ASSERT_EQ(modules->size(), 3);
    EXPECT_EQ((*modules)[0], TkvSysFunctions::StaticClass());
    EXPECT_EQ((*modules)[1], kv_iinirtti::TFunctions::StaticClass());
    EXPECT_EQ((*modules)[2], kv_iclassesrtti::TFunctions::StaticClass());

    // This is the shared list itself, not a copy, so it must be put back for later tests. The
    // module is the last entry, so appending restores the order. The checks in between are EXPECT
    // because a failed ASSERT would return before the append.
    modules->removeOne(kv_iclassesrtti::TFunctions::StaticClass());
    {
        TkvScript script(nullptr);
        script.AddRTTI();
        // Only names from the removed module are gone; IntToStr comes from one still listed.
        EXPECT_EQ(script.FindClass(QStringLiteral("TStringList")), nullptr);
        EXPECT_NE(script.Find(QStringLiteral("IntToStr")), nullptr);
    }
    modules->append(kv_iclassesrtti::TFunctions::StaticClass());

    TRunner runner;
    // Clear() must not lose the library's classes and constants.
    runner.Script.Clear();
    EXPECT_NE(runner.Script.FindClass(QStringLiteral("TStringList")), nullptr);
    EXPECT_NE(runner.Script.Find(QStringLiteral("fmCreate")), nullptr);
    EXPECT_EQ(GetClass(QStringLiteral("TkvXMLDocument")), TkvXMLDocument::StaticClass());
    EXPECT_EQ(GetClass(QStringLiteral("TStringList")), TStringList::StaticClass());
}

// Every item that reaches files, streams or automation objects compiles
// with system access and is refused without it, wherever it is named.
TEST(ClassesAdapter, SystemAccessSwitch)
{
    // These statements are compiled and never run, so v may stay unset and no file 'x' is needed.
    const char* const marked[][2] = {
        {"v := TFileStream.Create('x', 0)", "TFileStream"},
        {"TStringList(v).LoadFromFile('x')", "LoadFromFile"},
        {"TStringList(v).SaveToFile('x')", "SaveToFile"},
        {"TMemoryStream(v).LoadFromFile('x')", "LoadFromFile"},
        {"TMemoryStream(v).SaveToFile('x')", "SaveToFile"},
        {"TkvXMLDocument(v).LoadFromFile('x')", "LoadFromFile"},
        {"TkvXMLDocument(v).SaveToFile('x')", "SaveToFile"},
        {"v := CreateOleObject('x')", "CreateOleObject"},
    };
    for (const auto& [statement, name] : marked) {
        const String text = QString::fromUtf8(statement);
        const String refused = QStringLiteral("Access not allowed: '%1'").arg(QString::fromLatin1(name));
        // A step's position is the end of its name.
        const String column = QString::number(text.indexOf(QString::fromLatin1(name)) + qstrlen(name) + 3);
        const String inMain = QStringLiteral("var v: Variant;\nbegin\n  ") + text + QStringLiteral("\nend.");
        const String inProcedure = QStringLiteral("var v: Variant;\nprocedure P;\nbegin\n  ") + text
            + QStringLiteral("\nend;\nbegin\nend.");

        TRunner runner;
        EXPECT_TRUE(runner.Compile(inMain)) << statement;
        runner.Script.AllowSystemAccess = false;
        EXPECT_FALSE(runner.Compile(inMain));
        EXPECT_EQ(runner.Error(), refused + QStringLiteral(" @3:") + column) << statement;
        EXPECT_FALSE(runner.Compile(inProcedure));
        EXPECT_EQ(runner.Error(), refused + QStringLiteral(" @4:") + column) << statement;

        // The child's own switch is left alone, so the refusal shows that the parent's setting
        // governs it. Its LastErrorText holds the bare message, without the position that
        // runner.Error() adds.
        TkvScript child(nullptr);
        child.Parent = &runner.Script;
        child.GetLines()->SetText(inMain);
        EXPECT_FALSE(child.Compile());
        EXPECT_EQ(child.LastErrorText, refused);
    }

    TRunner runner;
    runner.Script.AllowSystemAccess = false;
    ASSERT_TRUE(runner.Compile(QStringLiteral("begin end.")));
    // Evaluate() hands the refusal back as its result instead of throwing. The next check shows
    // that harmless functions still work with the switch off.
    EXPECT_EQ(runner.Script.Evaluate(QStringLiteral("CreateOleObject('x')")).AsString(),
              QStringLiteral("Access not allowed: 'CreateOleObject'"));
    EXPECT_EQ(runner.Script.Evaluate(QStringLiteral("Length('abc')")).AsString(), QStringLiteral("3"));

    // A path whose object is known only at run time is checked when it is
    // resolved there.
    EXPECT_EQ(Outcome(runner, QStringLiteral("var v: Variant;\nbegin\n  v := TStringList.Create;\n"
                                             "  try v.SaveToFile('x') except Print(ExceptionMessage) end;\n"
                                             "  v.Free\nend.")),
              QStringLiteral("Access not allowed: 'SaveToFile'"));
}
