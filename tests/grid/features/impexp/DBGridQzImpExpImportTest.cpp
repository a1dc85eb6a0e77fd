// Import into the grid: tab-separated text in both encodings through each
// selection kind, pick lists and lookups, the error question, and the
// interchange stream copied from grid to grid.
#include "DBGridQzBookmarks.h"
#include "ExportFixture.h"
#include "ImportFixture.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstring>
#include <functional>

namespace {

// Feeds bytes to the import readers and compares the dataset with the records expected afterwards.
// Text cases are written once, encoded for each of the two text readers and run through the
// fixture's Read; interchange cases use a stream written by the exporter or put together by hand.
// Where an import fails, the tests also check that no record is left in edit, that the controls
// are enabled again and that records already written stay. Table cases build a new fixture each
// time, because an import changes the data. The order of this array matters: one test takes the
// element at index 0 as the 8-bit reader.
const TClass TextReaders[] = {TDBGridQzImportAsText::StaticClass(), TDBGridQzImportAsUnicodeText::StaticClass()};

// Any reader other than the 8-bit text one gets wide bytes.
QByteArray Encode(TClass Reader, const QString& Text)
{
    return Reader == TDBGridQzImportAsText::StaticClass() ? AnsiBytes(Text) : WideBytes(Text);
}

// Sets both halves of the current cell, where an import without a selection starts. Record counts
// from 1 and Column from 0, so record 3 with column 1 is the z of 3,z.
void Goto(ImportFixture& f, int Record, Integer Column = 0)
{
    f.Data->GotoBookmark(StringToBookmark(f.Row(Record)));
    f.Grid->SetSelectedIndex(Column);
}

// Field A refuses the text 9.
void RejectNine(ImportFixture& f)
{
    // The handler takes the place of the field's own conversion, so it has to store the text
    // itself. Assigning through AsString does not fire OnSetText again, which keeps this from
    // recursing.
    f.Data->FieldByName("A")->OnSetText = [](TField* Field, const String& Text) {
        if (Text == "9")
            throw Exception("拒绝");
        Field->SetAsString(Text);
    };
}

} // namespace

TEST(GridTextImport, EachTextAndSelectionGivesItsRecords)
{
    const struct {
        const char* Name;
        QString Text;
        std::function<void(ImportFixture&)> Setup;
        QStringList Expected;
    } cases[] = {
        {"overwrites from the current cell", u"4\tp\r\n5\tq"_qs, nullptr, {"4,p", "5,q", "3,z"}},
        {"appends past the end", u"7\tr\r\n8\ts\r\n"_qs,
         [](ImportFixture& f) {
             // The first line overwrites record 3, and the second needs a new record, which the
             // append permission allows. The line break at the end of the text adds no empty
             // record.
             f.Grid->SetAllowedOperations({alopAppendQz, alopUpdateQz});
             Goto(f, 3);
         },
         {"1,x", "2,y", "7,r", "8,s"}},
        {"no append without its permission", u"7\tr\r\n8\ts"_qs,
         [](ImportFixture& f) {
             // The insert permission does not stand in for append: the line for 8,s has no record
             // to go to and is skipped.
             f.Grid->SetAllowedOperations({alopUpdateQz, alopInsertQz});
             Goto(f, 3);
         },
         {"1,x", "2,y", "7,r"}},
        {"empty cells from two TABs and at the line end", u"\tp\r\n5\t\r\n\t\r\n"_qs, nullptr, {",p", "5,", ","}},
        {"extra cells dropped, missing cells kept", u"4\tp\tEXTRA\r\n5"_qs, nullptr, {"4,p", "5,y", "3,z"}},
        {"an empty line clears the first cell", u"\r\n5\tq"_qs, nullptr, {",x", "5,q", "3,z"}},
        {"invalid characters dropped from an integer", u"1a2\tb"_qs, nullptr, {"12,b", "2,y", "3,z"}},
        {"from the current column on", u"p\tq\r\nr"_qs, [](ImportFixture& f) { Goto(f, 2, 1); },
         {"1,x", "2,p", "3,r"}},
        {"bookmarks in list order", u"4\tp\r\n5\tq\r\n6\tr"_qs,
         [](ImportFixture& f) {
             // Selected as 3, then 1, yet the first line goes to record 1 and the second to record
             // 3, so the list is in record order. The third line finds no bookmark left.
             for (int n : {3, 1}) {
                 Goto(f, n);
                 f.Grid->GetSelectedRows()->SetCurrentRowSelected(true);
             }
         },
         {"4,p", "2,y", "5,q"}},
        {"rectangle", u"p\r\nq\r\nr"_qs,
         [](ImportFixture& f) {
             // One column by two records: p and q fill it, and r has no place.
             f.Grid->GetDataSelection()->GetRect()->Select(1, f.Row(2), false);
             f.Grid->GetDataSelection()->GetRect()->Select(1, f.Row(3), true);
         },
         {"1,x", "2,p", "3,q"}},
        {"columns", u"p\r\nq"_qs,
         [](ImportFixture& f) { f.Grid->GetDataSelection()->GetColumns()->SelectColumn(f.Column(1), false); },
         {"1,p", "2,q", "3,z"}},
        {"all", u"4\tp\r\n5\tq"_qs,
         [](ImportFixture& f) {
             f.Grid->GetDataSelection()->SelectAll();
             // Moves away from the start on purpose: with everything selected the import still
             // begins at record 1 and its first column.
             Goto(f, 3, 1);
         },
         {"4,p", "5,q", "3,z"}},
    };
    for (TClass reader : TextReaders)
        for (const auto& c : cases) {
            ImportFixture f;
            if (c.Setup)
                c.Setup(f);
            f.Read(reader, Encode(reader, c.Text));
            EXPECT_EQ(f.Records(), c.Expected) << c.Name << " " << reader->Name;
            // The last record written was posted, not left open in edit.
            EXPECT_EQ(f.Data->GetState(), dsBrowse) << c.Name;
        }
}

TEST(GridTextImport, WholeGridStartsAtTheFirstRecordAndAZeroEndsTheData)
{
    for (TClass reader : TextReaders) {
        ImportFixture f;
        // Would be the starting cell of an ordinary import; the whole-grid flag passed below has
        // to override it.
        Goto(f, 3, 1);
        QByteArray bytes = Encode(reader, u"4\tp\r\n"_qs);
        // The end mark is one character wide: one zero byte for 8-bit text, two for UTF-16. A
        // single zero byte in the wide text would shift everything after it by half a character.
        bytes += QByteArray(reader == TextReaders[0] ? 1 : 2, '\0');
        // Must not be read. If it were, record 2 would become 5,q.
        bytes += Encode(reader, u"5\tq"_qs);
        f.Read(reader, bytes, true);
        EXPECT_EQ(f.Records(), (QStringList{"4,p", "2,y", "3,z"})) << reader->Name;
    }
}

TEST(GridTextImport, ACarriageReturnWithoutLineFeedStopsWithTheReadersText)
{
    const struct {
        TClass Reader;
        // The message names the class of the reader that ran, so the two readers need different
        // texts.
        const char* Text;
    } cases[] = {
        {TDBGridQzImportAsText::StaticClass(), "TDBGridQzImportAsText.CheckState: 错误的文本格式"},
        {TDBGridQzImportAsUnicodeText::StaticClass(), "TDBGridQzImportAsUnicodeText.CheckState: 错误的文本格式"},
    };
    for (const auto& c : cases) {
        ImportFixture f;
        f.Grid->SetAllowedOperations({alopAppendQz, alopUpdateQz});
        Goto(f, 3);
        try {
            // The first line overwrites record 3, the second is being appended when the lone
            // carriage return is met. The import has to cancel that append before the error leaves
            // it.
            f.Read(c.Reader, Encode(c.Reader, u"7\tr\r\n8\ts\rX"_qs));
            ADD_FAILURE() << "no error";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), QString::fromUtf8(c.Text));
        }
        // The written record stays, the half-read appended one is gone, and
        // the grid draws again from where it stood.
        EXPECT_EQ(f.Data->GetState(), dsBrowse);
        EXPECT_FALSE(f.Data->ControlsDisabled());
        EXPECT_EQ(f.Data->GetRecNo(), 3);
        EXPECT_EQ(f.Records(), (QStringList{"1,x", "2,y", "7,r"}));
    }
}

// A city is stored as its number, which is its place in Cities counted from 1, and a kind as the
// key of its pick list entry. An exact name wins wherever it stands: 北京 gives 2 when 北京市 comes
// first. Otherwise the beginning of a name is enough, so 北 finds 北京市. A percent sign is an
// ordinary character: a% does not find abc. Text that matches nothing leaves the field empty.
TEST(GridTextImport, PickListsMapToKeysAndLookupsPreferAnExactName)
{
    const struct {
        QStringList Cities;
        QString Text;
        QString Expected; // CITY,KIND of the first record
    } cases[] = {
        {{u"北京"_qs, u"北京市"_qs}, u"北京\t支出"_qs, u"1,O"_qs},
        {{u"北京市"_qs, u"北京"_qs}, u"北京\t收入"_qs, u"2,I"_qs},
        {{u"北京市"_qs, u"上海"_qs}, u"北\t其他"_qs, u"1,"_qs},
        {{u"abc"_qs, u"a%c"_qs}, u"a%c\t"_qs, u"2,"_qs},
        {{u"abc"_qs, u"上海"_qs}, u"a%\t收入"_qs, u",I"_qs},
        {{u"北京"_qs}, u"广州\t收入"_qs, u",I"_qs},
    };
    for (TClass reader : TextReaders)
        for (const auto& c : cases) {
            ImportFixture f(c.Cities);
            f.Column(2)->SetVisible(true);
            f.Column(3)->SetVisible(true);
            // Starts at the city column, so the two cells of the text fall on CITY and KIND.
            Goto(f, 1, 2);
            f.Read(reader, Encode(reader, c.Text));
            EXPECT_EQ(f.Records({"CITY", "KIND"}).first(), c.Expected) << c.Text.toStdString() << " " << reader->Name;
        }
}

// The text has a refused 9 in its first and third lines. Ignoring the error skips just that cell:
// record 1 keeps its number but takes the name p. Answering No also drops the record being written
// and ends the import with EAbort.
TEST(GridTextImport, ErrorsAreAskedYesAllOrNo)
{
    const struct {
        const char* Name;
        std::initializer_list<Integer> Answers;
        // Two refused cells give two questions with Yes; All answers for the rest of the import,
        // so the second is not asked.
        size_t Questions;
        QStringList Expected;
        bool Aborted;
    } cases[] = {
        {"yes goes on", {mrYes, mrYes}, 2, {"1,p", "5,q", "3,r"}, false},
        {"all asks once", {mrAll}, 1, {"1,p", "5,q", "3,r"}, false},
        {"no ends at once", {mrNo}, 1, {"1,x", "2,y", "3,z"}, true},
    };
    for (const auto& c : cases) {
        ImportFixture f;
        RejectNine(f);
        f.Driver.AnswerMessageBoxes(c.Answers);
        bool aborted = false;
        try {
            // Only EAbort is caught below; any other exception escapes and fails the test.
            f.Read(TDBGridQzImportAsText::StaticClass(), AnsiBytes(u"9\tp\r\n5\tq\r\n9\tr"_qs));
        } catch (const EAbort&) {
            aborted = true;
        }
        EXPECT_EQ(aborted, c.Aborted) << c.Name;
        ASSERT_EQ(f.Driver.Dialogs.size(), c.Questions) << c.Name;
        // The text of the field's exception is placed inside the question.
        EXPECT_EQ(f.Driver.Dialogs[0].Text, u"插入值过程中出错：\n拒绝\n\n忽略错误？"_qs) << c.Name;
        EXPECT_EQ(f.Records(), c.Expected) << c.Name;
        EXPECT_FALSE(f.Data->ControlsDisabled()) << c.Name;
        EXPECT_EQ(f.Data->GetRecNo(), 1) << c.Name;
    }
}

TEST(GridTextImport, NoAfterAnAppendedRecordLeavesNothingPending)
{
    ImportFixture f;
    f.Grid->SetAllowedOperations({alopAppendQz, alopUpdateQz});
    Goto(f, 3);
    RejectNine(f);
    f.Driver.AnswerMessageBoxes({mrNo});
    // 7,r overwrites record 3 and 8,s is appended and posted before the 9 is refused in a second
    // new record. No discards only that one; the earlier lines stay.
    EXPECT_THROW(f.Read(TDBGridQzImportAsText::StaticClass(), AnsiBytes(u"7\tr\r\n8\ts\r\n9\tt"_qs)), EAbort);
    EXPECT_EQ(f.Records(), (QStringList{"1,x", "2,y", "7,r", "8,s"}));
    EXPECT_EQ(f.Data->GetState(), dsBrowse);
    EXPECT_FALSE(f.Data->ControlsDisabled());
}

TEST(GridTextImport, ReadFromFileReadsTheFileAndRaisesWhenItIsMissing)
{
    ImportFixture f;
    // The process id keeps test runs going on at the same time from sharing one file.
    const QString path = QDir::temp().filePath(u"cj-import-%1.txt"_qs.arg(QCoreApplication::applicationPid()));
    {
        // The enclosing block destroys the stream, and so closes the file, before the reader opens
        // it.
        TFileStream file(path, fmCreate);
        const QByteArray bytes = AnsiBytes(u"4\t早"_qs);
        file.WriteBuffer(bytes.constData(), Integer(bytes.size()));
    }
    TDBGridQzImportAsText reader;
    // The reader is used directly here, so it has to be given its grid before it reads.
    reader.SetGrid(f.Grid);
    reader.ReadFromFile(path, false);
    // Removed before the checks, and the second read depends on it: the same path must now raise.
    QFile::remove(path);
    EXPECT_EQ(f.Records().first(), u"4,早"_qs);
    EXPECT_THROW(reader.ReadFromFile(path, false), EFOpenError);
}

// ---------------------------------------------------------------------------
// The interchange stream

TEST(GridInterchangeImport, AGridToGridCopyKeepsEveryValueAndTheLookupKeys)
{
    ExportFixture source;
    ExportFixture target;
    target.Column(2)->SetVisible(true); // DAY too
    source.Column(2)->SetVisible(true);
    // Exported only after DAY was made visible in both grids, so that the stream has the column
    // and the target has a place for it.
    const QByteArray withDays = source.Export(TDBGridQzExportAsQZDBIF::StaticClass(), true);
    target.Data->First();
    // Empties every compared field, the lookup key WHO included, so that a value found later can
    // only have come from the stream.
    for (TDataSet* data = target.Data.get(); !data->GetEof(); data->Next()) {
        data->Edit();
        for (const char* name : {"ID", "NAME", "DAY", "AMT", "WHO"})
            data->FieldByName(name)->Clear();
        data->Post();
    }
    TMemoryStream bytes;
    bytes.WriteBuffer(withDays.constData(), Integer(withDays.size()));
    // Writing left the position at the end, where the reader would find nothing.
    bytes.SetPosition(0);
    ReadGridAs(TDBGridQzImportAsQZDBIF::StaticClass(), target.Grid, &bytes, true);

    for (const char* name : {"ID", "NAME", "DAY", "AMT", "WHO"}) {
        source.Data->First();
        target.Data->First();
        while (!source.Data->GetEof()) {
            const Variant expected = source.Data->FieldByName(name)->GetValue();
            const Variant actual = target.Data->FieldByName(name)->GetValue();
            // Compared apart from the text, because VarToStr turns a null into an empty string and
            // would hide the difference between the two.
            EXPECT_EQ(VarIsNull(actual), VarIsNull(expected)) << name << " " << source.Data->GetRecNo();
            EXPECT_EQ(VarToStr(actual), VarToStr(expected)) << name << " " << source.Data->GetRecNo();
            // Both datasets move on together, so values are compared record by record.
            source.Data->Next();
            target.Data->Next();
        }
    }
}

TEST(GridInterchangeImport, WideStringsAndEightBitTextSurvive)
{
    // NAME is 8-bit text in the export fixture and a wide string among the
    // import fixture's cities.
    ExportFixture f;
    f.Data->Edit();
    f.Data->FieldByName("NAME")->SetAsString(u"\u00e9汉字"_qs);
    f.Data->Post();
    ImportFixture g;
    TDataSource citySource(nullptr);
    citySource.SetDataSet(g.Cities.get());
    // The import fixture has no grid for its cities, so one is made here; the form owns it and
    // frees it.
    auto* cities = new TDBGridQz(g.Form.get());
    cities->SetParent(g.Form.get());
    cities->SetDataSource(&citySource);
    const struct {
        TDBGridQz* Grid;
        TDataSet* Data;
        String Expected;
    } cases[] = {{f.Grid, f.Data.get(), u"\u00e9汉字"_qs}, {cities, g.Cities.get(), u"北京"_qs}};
    for (const auto& c : cases) {
        TMemoryStream stream;
        WriteGridAs(TDBGridQzExportAsQZDBIF::StaticClass(), c.Grid, &stream, true);
        c.Data->First();
        c.Data->Edit();
        // Overwrites the exported value, so the expected text can only come back through the
        // stream.
        c.Data->FieldByName("NAME")->SetAsString("gone");
        c.Data->Post();
        stream.SetPosition(0);
        ReadGridAs(TDBGridQzImportAsQZDBIF::StaticClass(), c.Grid, &stream, true);
        c.Data->First();
        EXPECT_EQ(c.Data->FieldByName("NAME")->GetAsString(), c.Expected);
    }
}

TEST(GridInterchangeImport, NoValueKeepsTheCellExtraValuesAreDroppedAndAMalformedStreamRaises)
{
    // One string value as the stream stores it: a type byte, a four-byte length and the characters
    // without a terminator.
    auto ansi = [](const char* Text) {
        QByteArray bytes(1, char(itAnsiStringQz));
        const qint32 size = qint32(strlen(Text));
        return bytes + QByteArray(reinterpret_cast<const char*>(&size), 4) + Text;
    };
    // One integer value: a type byte and the four bytes of the number.
    auto integer = [](qint32 Value) {
        return QByteArray(1, char(itIntegerQz)) + QByteArray(reinterpret_cast<const char*>(&Value), 4);
    };
    // Three columns in the header, two in the grid: each record's third
    // value is dropped. Then a tag no writer makes.
    const QByteArray header = QByteArray::fromHex("515a44424946000103000000" "010001000100");
    // Traced by record: the first has no value, b and 9, giving 1,b, since no value keeps the old
    // number and the 9 is surplus. The second has 7, c and a surplus 8, giving 7,c. The third
    // starts with the unknown tag 99, so the import raises and 3,z stays.
    const QByteArray body = QByteArray(1, char(itNoValueQz)) + ansi("b") + integer(9) + integer(7) + ansi("c") +
                            integer(8) + QByteArray(1, char(99));
    ImportFixture f;
    f.Grid->GetDataSelection()->SelectAll();
    EXPECT_THROW(f.Read(TDBGridQzImportAsQZDBIF::StaticClass(), header + body), Exception);
    EXPECT_EQ(f.Records(), (QStringList{"1,b", "7,c", "3,z"}));
    EXPECT_FALSE(f.Data->ControlsDisabled());

    // A malformed header: F6's format error, nothing written.
    ImportFixture g;
    try {
        // The length 8 is passed because the literal contains a zero byte, at which the array
        // would otherwise end.
        g.Read(TDBGridQzImportAsQZDBIF::StaticClass(), QByteArray("QZDBIX\0\1", 8) + QByteArray(4, 0));
        ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().startsWith(u"TDBGridQzImportAsQZDBIF"_qs)) << e.Message().toStdString();
    }
    EXPECT_EQ(g.Records(), (QStringList{"1,x", "2,y", "3,z"}));
    EXPECT_FALSE(g.Data->ControlsDisabled());
}
