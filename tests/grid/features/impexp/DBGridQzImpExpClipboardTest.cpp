// The grid clipboard: copy in five formats, paste of the richest one, cut,
// and deleting or clearing the selection after its question.
#include "Clipbrd.h"
#include "DBGridQzBookmarks.h"
#include "ExportFixture.h"
#include "ImportFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// Drives the grid's copy, paste, cut and delete routines on small fixtures and compares clipboard
// bytes, records and dialogs with fixed values or with what the export writers produce. Copy tests
// select in an ExportFixture, call CopyGridToClipboard and read the buffers back; paste tests fill
// the clipboard and look at the records of an ImportFixture. The clipboard is shared and outlives
// a test, so a test puts its own content there before it reads any. Deletions ask through a
// message box that the fixture's driver answers and logs in Dialogs; a test that picks the answer
// queues it before the call, because the box opens inside it.
Word Registered(const char* Name)
{
    return RegisterClipboardFormat(QString::fromLatin1(Name));
}

// Leaves the dataset on the last record of the list, so a test that needs another current record
// has to move there afterwards. Record numbers count from 1.
void SelectRecords(ImportFixture& f, std::initializer_list<int> Records)
{
    for (int n : Records) {
        f.Data->GotoBookmark(StringToBookmark(f.Row(n)));
        f.Grid->GetSelectedRows()->SetCurrentRowSelected(true);
    }
}

// The formats a copy puts, each with the writer of its bytes and the
// terminator after them.
struct TCopiedFormat {
    Word Format;
    TClass Writer;
    // The writers do not produce these bytes; the copy adds them, so an expected buffer is the
    // export plus this.
    QByteArray Terminator;
};

// Built on call because the ids of the registered formats exist only at run time. Eight-bit
// formats end in one zero byte, UTF-16 text in two, and the interchange stream in none.
std::vector<TCopiedFormat> CopiedFormats()
{
    return {
        {CF_TEXT, TDBGridQzExportAsText::StaticClass(), QByteArray(1, 0)},
        {CF_UNICODETEXT, TDBGridQzExportAsUnicodeText::StaticClass(), QByteArray(2, 0)},
        {Registered("Csv"), TDBGridQzExportAsCSV::StaticClass(), QByteArray(1, 0)},
        {Registered("Rich Text Format"), TDBGridQzExportAsRTF::StaticClass(), QByteArray(1, 0)},
        {DBGridInterchangeClipboardFormatQz(), TDBGridQzExportAsQZDBIF::StaticClass(), QByteArray()},
    };
}

} // namespace

TEST(GridClipboard, CopyPutsFiveFormatsEachWithItsTerminator)
{
    ExportFixture f;
    RegisterGridClipboardFormatsQz();
    // The flag asks for the whole grid, so the exports compared below pass true as well.
    CopyGridToClipboard(f.Grid, true);
    const std::vector<TCopiedFormat> formats = CopiedFormats();
    for (const auto& format : formats) {
        EXPECT_TRUE(Clipboard()->HasFormat(format.Format)) << format.Writer->Name;
        EXPECT_EQ(Clipboard()->GetBuffer(format.Format), f.Export(format.Writer, true) + format.Terminator)
            << format.Writer->Name;
    }
    // Other programs read the text without its terminator.
    EXPECT_EQ(Clipboard()->GetAsText(), f.Text(true));
    // A DisableControls left without its EnableControls would keep the grid from following its
    // data after the copy.
    EXPECT_FALSE(f.Data->ControlsDisabled());
}

// Takes the exports first, copies, then changes the data and the layout before reading any buffer.
// A copy that rendered its formats only on request would deliver the changed values and fail here.
TEST(GridClipboard, EachSelectionIsCopiedAsItsExportsAndLaterEditsDoNotReachTheCopy)
{
    const struct {
        const char* Name;
        std::function<void(ExportFixture&)> Select;
    } cases[] = {
        {"bookmarks",
         [](ExportFixture& f) {
             // Chosen against record order. The test does not fix the order of the output itself,
             // only that copy and export agree on it.
             for (int n : {4, 2}) {
                 f.Data->GotoBookmark(StringToBookmark(f.Row(n)));
                 f.Grid->GetSelectedRows()->SetCurrentRowSelected(true);
             }
         }},
        {"rectangle",
         [](ExportFixture& f) {
             // The first call sets one corner, and the second, with true, extends the selection to
             // the opposite one: columns 1 to 4 of records 2 to 5.
             f.Grid->GetDataSelection()->GetRect()->Select(1, f.Row(2), false);
             f.Grid->GetDataSelection()->GetRect()->Select(4, f.Row(5), true);
         }},
        {"columns", [](ExportFixture& f) { f.Grid->GetDataSelection()->GetColumns()->SelectColumn(f.Column(3), false); }},
        {"nothing",
         [](ExportFixture& f) {
             f.Data->GotoBookmark(StringToBookmark(f.Row(3)));
             f.Grid->SetSelectedIndex(4);
         }},
    };
    const std::vector<TCopiedFormat> formats = CopiedFormats();
    for (const auto& c : cases) {
        ExportFixture f;
        c.Select(f);
        std::vector<QByteArray> exports;
        for (const auto& format : formats)
            exports.push_back(f.Export(format.Writer) + format.Terminator);
        // Copying several records has to walk the dataset, so the ID of the current record shows
        // whether the cursor came back.
        const Integer position = f.Data->FieldByName("ID")->GetAsInteger();
        CopyGridToClipboard(f.Grid);
        EXPECT_EQ(f.Data->FieldByName("ID")->GetAsInteger(), position) << c.Name;
        // Every record and the layout change before anything is read.
        for (f.Data->First(); !f.Data->GetEof(); f.Data->Next()) {
            f.Data->Edit();
            f.Data->FieldByName("NAME")->SetAsString(QStringLiteral("改"));
            f.Data->FieldByName("AMT")->SetAsFloat(9);
            f.Data->Post();
        }
        f.Column(1)->GetTitle()->SetCaption(QStringLiteral("新"));
        // A width change would show in a format that carries the layout, just as the new caption
        // would in one that carries titles.
        f.Column(3)->SetWidth(f.Column(3)->GetWidth() + 50);
        for (size_t i = 0; i < formats.size(); ++i)
            EXPECT_EQ(Clipboard()->GetBuffer(formats[i].Format), exports[i]) << c.Name << " " << formats[i].Writer->Name;
    }
}

TEST(GridClipboard, NothingSelectedCopiesTheCurrentCellInEveryFormat)
{
    ExportFixture f;
    f.Data->GotoBookmark(StringToBookmark(f.Row(2)));
    f.Grid->SetSelectedIndex(1);
    CopyGridToClipboard(f.Grid);
    // Adding the character '\0' appends a real zero byte; a string literal "\0" would append
    // nothing.
    EXPECT_EQ(Clipboard()->GetBuffer(CF_TEXT), StringToAnsi(u"早餐"_qs) + '\0');
    EXPECT_EQ(Clipboard()->GetAsText(), u"早餐"_qs);
    EXPECT_TRUE(AnsiToString(Clipboard()->GetBuffer(Registered("Csv"))).contains(u"早餐"_qs));
    EXPECT_EQ(Clipboard()->GetBuffer(Registered("Rich Text Format")),
              f.Export(TDBGridQzExportAsRTF::StaticClass()) + '\0');
    // The interchange stream holds one value: the name.
    ImportFixture target;
    // Column index 1 is the second column, so the paste turns 1,x into 1,早餐 and leaves the number
    // and the other records alone.
    target.Grid->SetSelectedIndex(1);
    PasteGridFromClipboard(target.Grid);
    EXPECT_EQ(target.Records(), (QStringList{u"1,早餐"_qs, "2,y", "3,z"}));
}

// Every offer carries a different number, so the first record tells which format was read: 2 from
// the stream, 5 from Unicode text, 6 from 8-bit text and 8 from plain text set on its own.
TEST(GridClipboard, PasteTakesTheInterchangeStreamThenUnicodeTextThenText)
{
    ExportFixture source;
    source.Data->GotoBookmark(StringToBookmark(source.Row(2)));
    source.Grid->SetSelectedIndex(0);
    CopyGridToClipboard(source.Grid);
    // Saved now because the cases below overwrite the clipboard. It holds one value, the ID of
    // record 2.
    const QByteArray stream = Clipboard()->GetBuffer(DBGridInterchangeClipboardFormatQz());

    const struct {
        const char* Name;
        bool Interchange;
        const char* Wide;
        const char* Ansi;
        const char* Expected;
    } cases[] = {
        {"interchange first", true, "5", "6", "2,x"},
        {"then Unicode text", false, "5", "6", "5,x"},
        {"text from another program", false, nullptr, nullptr, "8,x"},
    };
    for (const auto& c : cases) {
        ImportFixture f;
        // Formats set between Open and Close make up one offer; outside such a pair each would
        // replace the one before.
        Clipboard()->Open();
        if (c.Interchange)
            Clipboard()->SetBuffer(DBGridInterchangeClipboardFormatQz(), stream);
        if (c.Wide) {
            Clipboard()->SetBuffer(CF_UNICODETEXT, WideBytes(QString::fromLatin1(c.Wide)) + QByteArray(2, 0));
            Clipboard()->SetBuffer(CF_TEXT, QByteArray(c.Ansi) + '\0');
        } else {
            // Gives 8 only if nothing from the preceding case is still on the clipboard, since its
            // Unicode text would give 5.
            Clipboard()->SetAsText("8");
        }
        Clipboard()->Close();
        PasteGridFromClipboard(f.Grid);
        EXPECT_EQ(f.Records().first(), QString::fromLatin1(c.Expected)) << c.Name;
    }
}

TEST(GridClipboard, LinuxLineEndsPasteAsRowsAndTheReadLimitRefusesBigOffers)
{
    ImportFixture f;
    // A lone line feed separates the two rows here, without the carriage return that Windows text
    // has before it.
    Clipboard()->SetAsText(u"4\tp\n5\tq"_qs);
    PasteGridFromClipboard(f.Grid);
    EXPECT_EQ(f.Records(), (QStringList{"4,p", "5,q", "3,z"}));

    EXPECT_EQ(ClipboardReadLimit(), 64 * 1024 * 1024);
    // The limit is global and outlives the test. EXPECT_THROW does not leave the function when it
    // fails, so the restoring call below is reached either way.
    SetClipboardReadLimit(4096);
    // One digit, a TAB and 5000 letters are 5002 characters, above 4096 bytes in either encoding.
    Clipboard()->SetAsText(u"9\t"_qs + QString(5000, u'w'));
    EXPECT_THROW(PasteGridFromClipboard(f.Grid), Exception);
    SetClipboardReadLimit(64 * 1024 * 1024);
    // Still the result of the first paste: the refused offer wrote neither its 9 nor part of its
    // long name.
    EXPECT_EQ(f.Records(), (QStringList{"4,p", "5,q", "3,z"}));
    EXPECT_FALSE(f.Data->ControlsDisabled());
}

// Runs each selection three times on a fresh fixture: answered with Cancel, answered with OK, and
// with the question switched off. Selected records are deleted as a whole, while a rectangle or a
// column only has its cells emptied and keeps the number of records.
TEST(GridDeleteSelection, EachKindAsksItsQuestionAndCancelKeepsEverything)
{
    const struct {
        const char* Name;
        // Null for the case that selects nothing and asks for the whole grid through the WholeGrid
        // argument instead.
        std::function<void(ImportFixture&)> Select;
        bool WholeGrid;
        const char* Question;
        // Records after OK, as the two visible values joined by a comma; a lone comma is a record
        // whose cells were both cleared.
        QStringList Deleted;
    } cases[] = {
        {"one record", [](ImportFixture& f) { SelectRecords(f, {2}); }, false, "Delete record?", {"1,x", "3,z"}},
        {"two records", [](ImportFixture& f) { SelectRecords(f, {1, 3}); }, false, "Delete 2 selected records?",
         {"2,y"}},
        {"rectangle",
         [](ImportFixture& f) {
             // Both columns of records 2 and 3, which leaves 1,x and two empty records.
             f.Grid->GetDataSelection()->GetRect()->Select(0, f.Row(2), false);
             f.Grid->GetDataSelection()->GetRect()->Select(1, f.Row(3), true);
         },
         false, "清除选择的单元？", {"1,x", ",", ","}},
        {"columns", [](ImportFixture& f) { f.Grid->GetDataSelection()->GetColumns()->SelectColumn(f.Column(1), false); },
         false, "清除选择的单元？", {"1,", "2,", "3,"}},
        {"all", [](ImportFixture& f) { f.Grid->GetDataSelection()->SelectAll(); }, false, "Delete All records?", {}},
        {"whole grid", nullptr, true, "Delete All records?", {}},
    };
    const QStringList untouched{"1,x", "2,y", "3,z"};
    for (const auto& c : cases) {
        for (Integer answer : {mrCancel, mrOk}) {
            ImportFixture f;
            if (c.Select)
                c.Select(f);
            f.Driver.AnswerMessageBoxes({answer});
            DeleteGridSelection(f.Grid, c.WholeGrid);
            // Has to stop the test on failure, because the next line indexes the first dialog.
            ASSERT_EQ(f.Driver.Dialogs.size(), 1u) << c.Name;
            EXPECT_EQ(f.Driver.Dialogs[0].Text, QString::fromUtf8(c.Question)) << c.Name;
            EXPECT_EQ(f.Records(), answer == mrOk ? c.Deleted : untouched) << c.Name << " " << answer;
            EXPECT_FALSE(f.Data->ControlsDisabled()) << c.Name;
        }
        // Without dgConfirmDelete nothing is asked.
        ImportFixture f;
        // Takes the one option out of the set and keeps the others. No answer is queued, as no box
        // may open.
        f.Grid->SetOptions(f.Grid->GetOptions() - TDBGridOptions{dgConfirmDelete});
        if (c.Select)
            c.Select(f);
        DeleteGridSelection(f.Grid, c.WholeGrid);
        EXPECT_TRUE(f.Driver.Dialogs.empty()) << c.Name;
        EXPECT_EQ(f.Records(), c.Deleted) << c.Name;
    }
}

TEST(GridDeleteSelection, NothingSelectedDoesNothingAndAnErrorMidwayRestoresThePosition)
{
    // A grid without data: the routines leave it alone.
    TGuiDriver driver;
    TForm form(nullptr);
    // The form owns the grid and frees it, so there is no delete here.
    auto* bare = new TDBGridQz(&form);
    // A marker: a copy from the bare grid that cleared or replaced the clipboard would lose this
    // text.
    Clipboard()->SetAsText(u"1"_qs);
    CopyGridToClipboard(bare);
    PasteGridFromClipboard(bare);
    DeleteGridSelection(bare, true);
    EXPECT_EQ(Clipboard()->GetAsText(), u"1"_qs);

    ImportFixture f;
    DeleteGridSelection(f.Grid);
    EXPECT_TRUE(f.Driver.Dialogs.empty());
    EXPECT_EQ(f.Records(), (QStringList{"1,x", "2,y", "3,z"}));

    // Records 3 and 1 selected, from record 2; the second deletion fails.
    SelectRecords(f, {1, 3});
    // Record 2 is not part of the selection, so finding it current after the failure shows that
    // the position was restored, not just left where the deletion stopped.
    f.Data->GotoBookmark(StringToBookmark(f.Row(2)));
    // Runs before each record is deleted and refuses the one whose A is 1. Record 3 is gone at the
    // end, so it was deleted first; starting with record 1 would have failed at once and left all
    // three.
    f.Data->BeforeDelete = [](TDataSet* DataSet) {
        if (DataSet->FieldByName("A")->GetAsInteger() == 1)
            throw Exception("locked");
    };
    f.Driver.AnswerMessageBoxes({mrOk});
    EXPECT_THROW(DeleteGridSelection(f.Grid), Exception);
    EXPECT_FALSE(f.Data->ControlsDisabled());
    EXPECT_EQ(f.Data->FieldByName("A")->GetAsInteger(), 2);
    // Deletions made before the error stay; nothing is rolled back.
    EXPECT_EQ(f.Records(), (QStringList{"1,x", "2,y"}));
}

TEST(GridDeleteSelection, CutCopiesThenDeletesWithOneQuestion)
{
    ImportFixture f;
    SelectRecords(f, {1, 2});
    // Exported before the cut, since the selected records no longer exist after it. The cut must
    // put these same bytes on the clipboard, followed by the terminator.
    const QByteArray copied = [&] {
        TMemoryStream stream;
        WriteGridAs(TDBGridQzExportAsText::StaticClass(), f.Grid, &stream, false);
        return QByteArray(static_cast<const char*>(stream.GetMemory()), qsizetype(stream.GetSize()));
    }();
    CutGridToClipboard(f.Grid);
    EXPECT_EQ(f.Driver.Dialogs.size(), 1u);
    EXPECT_EQ(Clipboard()->GetBuffer(CF_TEXT), copied + '\0');
    EXPECT_EQ(f.Records(), (QStringList{"3,z"}));
}

// Presses each key with its action off and then on, and works out what happened from the clipboard
// and the records instead of watching calls.
TEST(GridClipboardKeys, EachKeyActsOnlyWithItsEditAction)
{
    const struct {
        const char* Name;
        Word Key;
        TShiftState Shift;
        TGridEditActionQz Action;
        QStringList Effects;
    } cases[] = {
        {"Ctrl+C", 'C', {ssCtrl}, geaCopyQz, {"copied"}},
        {"Ctrl+Insert", VK_INSERT, {ssCtrl}, geaCopyQz, {"copied"}},
        {"Ctrl+V", 'V', {ssCtrl}, geaPasteQz, {"pasted"}},
        {"Shift+Insert", VK_INSERT, {ssShift}, geaPasteQz, {"pasted"}},
        {"Ctrl+X", 'X', {ssCtrl}, geaCutQz, {"copied", "deleted"}},
        {"Shift+Delete", VK_DELETE, {ssShift}, geaCutQz, {"copied", "deleted"}},
        {"Ctrl+Delete", VK_DELETE, {ssCtrl}, geaDeleteQz, {"deleted"}},
    };
    for (const auto& c : cases) {
        for (bool on : {false, true}) {
            ImportFixture f;
            // Inserting, updating and deleting are all permitted, so only the edit action differs
            // between the two runs.
            f.Grid->SetAllowedOperations({alopInsertQz, alopUpdateQz, alopDeleteQz});
            if (on)
                f.Grid->SetEditActions({c.Action});
            SelectRecords(f, {1, 2});
            // Replaces whatever the clipboard held, so the interchange format is there later only
            // if the key copied. No fixture record contains a 7, so a 7 among the records means a
            // paste.
            Clipboard()->SetAsText(u"7\t7"_qs);
            // The key goes to the focused control, and the pending events are handled first so
            // that the focus change has taken effect.
            f.Grid->SetFocus();
            f.Driver.ProcessEvents();
            f.Driver.AnswerMessageBoxes({mrOk});
            f.Driver.PressKey(c.Key, c.Shift);
            QStringList effects;
            if (Clipboard()->HasFormat(DBGridInterchangeClipboardFormatQz()))
                effects << "copied";
            if (f.Records().join(',').contains('7'))
                effects << "pasted";
            // The fixture starts with three records and the paste overwrites the two selected
            // ones, so a smaller count can only come from a deletion.
            if (f.Data->GetRecordCount() < 3)
                effects << "deleted";
            // Without its action Ctrl+Delete still deletes, as the grid's
            // ordinary record deletion.
            const QStringList expected = on || c.Action == geaDeleteQz ? c.Effects : QStringList();
            EXPECT_EQ(effects, expected) << c.Name << (on ? " on" : " off");
        }
    }
}
