// The shared corpus: every program in corpus/ is written once per language
// and prints the lines of its .out file in each. The JScript sources that
// begin with "// node" also print them when JavaScript runs them.
#include "ScriptRunSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

using namespace kvtest;

namespace {

// The extension selects the corpus file and the name is what SetSyntaxType expects, so a further
// language needs an entry here and a source file for every program.
struct TLanguage {
    const char* Extension;
    const char* Name;
};

const TLanguage Languages[] = {
    {"pas", "PascalScript"}, {"cpp", "C++Script"}, {"bas", "BasicScript"}, {"js", "JScript"}};

// The macro must expand to a string literal, because the preprocessor joins it to the literal
// beside it.
const QDir Corpus(QStringLiteral(CJ_TEST_SOURCE_DIR "/corpus"));

String ReadText(const String& Path)
{
    QFile file(Path);
    // A file that cannot be opened gives an empty text, which the callers treat like an empty
    // file.
    if (!file.open(QIODevice::ReadOnly))
        return String();
    return QString::fromUtf8(file.readAll());
}

QStringList OutputLines(const String& Text)
{
    // Empty lines at the end are dropped, so a final line break makes no difference, while those
    // in between count: "a\n\nb\n" gives a, an empty line and b.
    QStringList lines = Text.split(u'\n');
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QStringList ProgramNames()
{
    // The .out files decide which programs exist. Cutting four characters removes that extension,
    // and a source without an .out file is never run.
    QStringList names;
    for (const String& file : Corpus.entryList({QStringLiteral("*.out")}, QDir::Files, QDir::Name))
        names << file.chopped(4);
    return names;
}

// The runner's host: Print, and a Get that shows the text it was given.
void AddCorpusHost(TRunner& Runner)
{
    TkvScript& script = Runner.Script;
    Runner.Host([&script] {
        script.AddMethod(QStringLiteral("function Get(Expression: String): Variant"),
                         [](TObject*, TClass, const String&, TkvMethodHelper* Caller) {
                             return Variant(u'[' + VarToStr(Caller->GetParam(0)) + u']');
                         });
    });
}

// What node prints for a JScript source, after a prelude that defines Print
// and the engine's built-ins in JavaScript.
QStringList NodeOutput(const String& NodePath, const String& Source)
{
    // The built-ins count from 1 and JavaScript from 0, hence the shifts: Copy('abc', 2, 1)
    // becomes substr(1, 1) and gives b, and Pos gives 0 when indexOf finds nothing.
    const String prelude = QStringLiteral(R"(
function Print(v) { console.log(String(v)); }
function IntToStr(v) { return String(Math.trunc(v)); }
function StrToInt(s) { return parseInt(s, 10); }
function Length(s) { return s.length; }
function Copy(s, index, count) { return s.substr(index - 1, count); }
function Pos(sub, s) { return s.indexOf(sub) + 1; }
function Uppercase(s) { return s.toUpperCase(); }
function Lowercase(s) { return s.toLowerCase(); }
function Trim(s) { return s.trim(); }
function Trunc(v) { return Math.trunc(v); }
)");
    QProcess node;
    // The dash makes node read its program from standard input. Closing the write channel marks
    // the end of it; without that, node would go on waiting for more.
    node.start(NodePath, {QStringLiteral("-")});
    node.write((prelude + Source).toUtf8());
    node.closeWriteChannel();
    node.waitForFinished(30000);
    EXPECT_EQ(node.exitCode(), 0) << node.readAllStandardError().toStdString();
    return OutputLines(QString::fromUtf8(node.readAllStandardOutput()));
}

} // namespace

TEST(ScriptCorpus, EveryProgramPrintsItsLinesInEveryLanguage)
{
    const QStringList names = ProgramNames();
    // A wrong directory would give no names and let the loop pass without testing anything.
    ASSERT_GE(names.size(), 10);
    for (const String& name : names) {
        const QStringList expected = OutputLines(ReadText(Corpus.filePath(name + QStringLiteral(".out"))));
        for (const TLanguage& language : Languages) {
            const String file = name + u'.' + QString::fromLatin1(language.Extension);
            const String source = ReadText(Corpus.filePath(file));
            ASSERT_FALSE(source.isEmpty()) << Str(file) << " is missing";
            // A new runner for each program and language keeps variables and output from carrying
            // over.
            TRunner runner;
            AddCorpusHost(runner);
            runner.Script.SetSyntaxType(QString::fromLatin1(language.Name));
            EXPECT_EQ(Str(runner.Run(source).join(u'\n')), Str(expected.join(u'\n'))) << Str(file);
        }
    }
}

TEST(ScriptCorpus, NodeAgreesWithTheJScriptPrograms)
{
    const String nodePath = QStandardPaths::findExecutable(QStringLiteral("node"));
    if (nodePath.isEmpty())
        GTEST_SKIP() << "node is not on PATH";
    Integer compared = 0;
    for (const String& name : ProgramNames()) {
        const String source = ReadText(Corpus.filePath(name + QStringLiteral(".js")));
        // The mark at the very start of the source selects the programs that plain JavaScript can
        // run as well.
        if (!source.startsWith(QStringLiteral("// node")))
            continue;
        TRunner runner;
        AddCorpusHost(runner);
        runner.Script.SetSyntaxType(QStringLiteral("JScript"));
        // Node is compared with what the engine prints, not with the .out file, which the test
        // above checks.
        EXPECT_EQ(Str(NodeOutput(nodePath, source).join(u'\n')), Str(runner.Run(source).join(u'\n'))) << Str(name);
        ++compared;
    }
    // As with the minimum number of programs, this catches a run in which no source carried the
    // mark.
    EXPECT_GE(compared, 4);
}
