// The ini-file adapter, reached from PascalScript.
#include "ScriptRunSupport.h"

#include <QFile>
#include <QTemporaryDir>

using namespace kvtest;

namespace {

// Runs short PascalScript programs against the ini classes and compares what they print, or the
// error they end with. A test gets its own temporary folder, whose path the scripts see as the
// constant Folder. Outcome wraps the given statements in a fixed block of variables and runs them
// through Runner. Files stay in the folder between two calls in one test, which is how a later
// script can check what an earlier one wrote.
struct TIniAdapter : testing::Test {
    QTemporaryDir Folder;
    TRunner Runner;

    TIniAdapter()
    {
        // Folder is declared before Runner, so the directory exists by the time its path is
        // registered. The added slash lets scripts append a bare file name.
        Runner.Host([this] {
            Runner.Script.AddConst(QStringLiteral("Folder"), QStringLiteral("String"), Variant(Folder.path() + u'/'));
        });
    }
    // What the statements print, or the class and message of the error that
    // ends them.
    String Outcome(const char* Statements)
    {
        // Declaring ini as a Variant lets the same statements run on a TIniFile and on a
        // TMemIniFile.
        const String source = QStringLiteral("var ini: Variant; sl: TStringList; ms: TMemoryStream; s: String;\n"
                                             "begin\n")
            + QString::fromUtf8(Statements) + QStringLiteral("\nend.");
        try {
            return Runner.Printed(source);
        } catch (const Exception& e) {
            return e.ClassName() + QStringLiteral(": ") + e.Message();
        }
    }
};

// Writes one value of every kind, then reads them back.
const char* const EveryKind =
    "ini.WriteString('s', 'k', '中文'); ini.WriteInteger('s', 'i', -42); ini.WriteBool('s', 'b', True);"
    "ini.WriteFloat('s', 'f', 2.5); ini.WriteDate('s', 'd', EncodeDate(2024, 2, 29));"
    "ini.WriteTime('s', 't', EncodeTime(13, 5, 0, 0)); ini.WriteDateTime('s', 'dt', EncodeDate(2024, 2, 29) + 0.5);"
    "ms := TMemoryStream.Create; ms.Write('ab', 2); ms.Position := 0; ini.WriteBinaryStream('s', 'bin', ms); ms.Clear;"
    "Print(ini.ReadString('s', 'k', '')); Print(ini.ReadInteger('s', 'i', 0)); Print(ini.ReadBool('s', 'b', False));"
    "Print(ini.ReadFloat('s', 'f', 0)); Print(FormatDateTime('yyyy-mm-dd', ini.ReadDate('s', 'd', 0)));"
    "Print(FormatDateTime('hh:nn', ini.ReadTime('s', 't', 0)));"
    "Print(FormatDateTime('yyyy-mm-dd hh:nn', ini.ReadDateTime('s', 'dt', 0)));"
    "Print(ini.ReadBinaryStream('s', 'bin', ms)); ms.Read(s, 10); Print(s); ms.Free;"
    "Print(ini.ReadInteger('s', 'none', 7)); Print(ini.SectionExists('S')); Print(ini.ValueExists('s', 'none'));"
    "sl := TStringList.Create; ini.WriteString('v', 'x', '1'); ini.WriteString('v', 'y', '2');"
    "ini.ReadSectionValuesEx('v', sl); Print(sl.CommaText); ini.ReadSection('v', sl); Print(sl.CommaText);"
    "ini.ReadSections(sl); Print(sl.CommaText); ini.ReadSectionValues('v', sl); Print(sl.CommaText);"
    "ini.DeleteKey('v', 'x'); ini.ReadSection('v', sl); Print(sl.CommaText);"
    "ini.EraseSection('v'); Print(ini.SectionExists('v')); sl.Free;";

// Listed in the order of the Print calls, separated by blanks. A date plus 0.5 prints as 12:00,
// the binary stream reports its 2 bytes before the text ab, and the missing key gives its default
// 7. Section S is found as s, so case is ignored. The list then shows values, keys, sections and
// pairs in turn, replaced at every read.
const char* const EveryKindPrinted =
    "中文 -42 True 2.5 2024-02-29 13:05 2024-02-29 12:00 2 ab 7 True False 1,2 x,y s,v x=1,y=2 y False";

} // namespace

TEST_F(TIniAdapter, EveryKindRoundTripsThroughBothClasses)
{
    // The concatenated std::string lives until the whole expression ends, so the pointer from
    // c_str stays valid during the call.
    EXPECT_EQ(Outcome((std::string("ini := TIniFile.Create(Folder + 'a.ini');") + EveryKind
                       + "Print(ini.FileName = Folder + 'a.ini'); Print(ini.ClassName); ini.Free")
                          .c_str()),
              QString::fromUtf8(EveryKindPrinted) + QStringLiteral(" True TIniFile"));
    // A TIniFile writes through; a second one reads the file.
    EXPECT_EQ(Outcome("ini := TIniFile.Create(Folder + 'a.ini'); Print(ini.ReadInteger('s', 'i', 0)); ini.Free"),
              QStringLiteral("-42"));
    EXPECT_EQ(Outcome((std::string("ini := TMemIniFile.Create(Folder + 'm.ini');") + EveryKind
                       + "Print(ini.ClassName); ini.Free")
                          .c_str()),
              QString::fromUtf8(EveryKindPrinted) + QStringLiteral(" TMemIniFile"));
    // The abstract base can be named in a script, but creating it raises an error that the script
    // itself can catch.
    EXPECT_EQ(Outcome("try ini := TCustomIniFile.Create('x') except Print(ExceptionMessage) end"),
              QStringLiteral("Cannot create an instance of abstract class TCustomIniFile"));
}

TEST_F(TIniAdapter, StreamsAndLists)
{
    // Passes the data along by stream: k=1 goes from a.ini into the memory file, which adds
    // section b, and b.ini then reads k=2 from there. The stream is rewound before each load, as
    // saving leaves its position at the end.
    EXPECT_EQ(Outcome("ini := TIniFile.Create(Folder + 'a.ini'); ini.WriteString('a', 'k', '1');"
                      "ms := TMemoryStream.Create; TIniFile(ini).SaveIniFileToStream(ms); ini.Free;"
                      "ini := TMemIniFile.Create(''); ms.Position := 0; TMemIniFile(ini).LoadIniFileFromStream(ms);"
                      "Print(ini.ReadString('a', 'k', '')); ini.WriteString('b', 'k', '2'); ms.Clear;"
                      "TMemIniFile(ini).SaveIniFileToStream(ms); ini.Free;"
                      "ini := TIniFile.Create(Folder + 'b.ini'); ms.Position := 0; TIniFile(ini).LoadIniFileFromStream(ms);"
                      "Print(ini.ReadString('b', 'k', '')); ms.Free; ini.Free"),
              QStringLiteral("1 2"));
    // Without a stream nothing happens.
    EXPECT_EQ(Outcome("ini := TIniFile.Create(Folder + 'c.ini'); TIniFile(ini).SaveIniFileToStream(nil);"
                      "TIniFile(ini).LoadIniFileFromStream(nil); ini.Free"),
              String());
    EXPECT_FALSE(QFile::exists(Folder.filePath(QStringLiteral("c.ini"))));
    // SetStrings parses the text as ini lines and Clear drops section q again. GetStrings then
    // returns the header and the pair as separate lines, "[r]" and "b=2", which the script joins.
    EXPECT_EQ(Outcome("ini := TMemIniFile.Create(''); sl := TStringList.Create; sl.Text := '[q]' + Chr(10) + 'a=1';"
                      "TMemIniFile(ini).SetStrings(sl); Print(ini.ReadString('q', 'a', '')); TMemIniFile(ini).Clear;"
                      "Print(ini.SectionExists('q')); ini.WriteString('r', 'b', '2'); sl.Clear; TMemIniFile(ini).GetStrings(sl);"
                      "Print(sl[0] + sl[1]); sl.Free; ini.Free"),
              QStringLiteral("1 False [r]b=2"));
}

TEST_F(TIniAdapter, RefusedWithoutSystemAccess)
{
    // With system access off the class names are refused at compile time, so no statement gets to
    // run.
    Runner.Script.AllowSystemAccess = false;
    for (const char* name : {"TIniFile", "TMemIniFile", "TCustomIniFile"}) {
        const String source = QStringLiteral("var v: Variant;\nbegin\n  v := %1.Create('x')\nend.").arg(QString::fromLatin1(name));
        EXPECT_FALSE(Runner.Compile(source));
        // The reported column lies just behind the name. It starts in column 8 of the third line,
        // so the 8 letters of TIniFile give @3:16.
        EXPECT_EQ(Runner.Error(), QStringLiteral("Access not allowed: '%1' @3:%2").arg(QString::fromLatin1(name)).arg(8 + qstrlen(name)));
    }
}
