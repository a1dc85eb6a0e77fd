// The programs in programs/ run through the script component and print the
// lines listed after "expected:" in their opening comment.
#include "ScriptRunSupport.h"

#include <QDir>
#include <QFile>

using namespace kvtest;

namespace {

// Takes the text between the marker and the first comment end after it. Only the outer ends are
// trimmed, so indentation inside the block counts. An empty list means that one of the two marks
// is missing.
QStringList ExpectedLines(const String& Source)
{
    const qsizetype start = Source.indexOf(QStringLiteral("expected:"));
    const qsizetype end = Source.indexOf(QStringLiteral("*)"), start);
    if (start < 0 || end < 0)
        return {};
    // The 9 is the length of the marker. A marker with nothing after it gives one empty line, not
    // an empty list.
    return Source.mid(start + 9, end - start - 9).trimmed().split(u'\n');
}

} // namespace

TEST(ScriptPrograms, PrintTheirExpectedLines)
{
    const QDir folder(QStringLiteral(CJ_TEST_SOURCE_DIR "/programs"));
    const QStringList files = folder.entryList({QStringLiteral("*.pas")}, QDir::Files, QDir::Name);
    // Without this, a wrong folder would give no files and the loop would pass unnoticed.
    ASSERT_GE(files.size(), 4);
    for (const String& name : files) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << Str(name);
        const String source = QString::fromUtf8(file.readAll());
        const QStringList expected = ExpectedLines(source);
        ASSERT_FALSE(expected.isEmpty()) << Str(name);
        TRunner runner;
        EXPECT_EQ(Str(runner.Run(source).join(u'\n')), Str(expected.join(u'\n'))) << Str(name);
    }
}
