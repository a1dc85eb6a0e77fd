// The designer's undo buffer as the window feeds it: a snapshot on every
// change, undo and redo through whole reports, pictures kept out of the
// snapshots, and a reload that does not ask for the password again.
#include "DesignerFixture.h"
#include "Math.h"
#include "zmoClassMemo.h"
#include "zmoClipboard.h"
#include "zmoDesgn.h"
#include "zmoDesgnWorkspace.h"
#include "zmoInsp.h"
#include "zmoPreviewPages.h"

#include <QImage>

#include <map>

#include <gtest/gtest.h>

namespace {

// Each showing is answered at once with mrCancel and an empty password, so no user is needed, and
// a test reads from Asked whether a reload put the question.
class TCountingPasswordForm : public TzmoCustomPasswordForm {
    T_CLASS(TCountingPasswordForm, TzmoCustomPasswordForm)
public:
    using TzmoCustomPasswordForm::TzmoCustomPasswordForm;
    Integer ShowModal() override
    {
        ++Asked;
        return mrCancel;
    }
    String Password() const override { return String(); }
    // Static, because the form is made from its class and the test holds no instance. It outlives
    // a test, so a test that reads it sets it to 0 first.
    static inline Integer Asked = 0;
};

// Gives each test a report with one page, and helpers that find objects by name. An undo or redo
// can replace report objects, so a pointer taken before one is not to be used after it.
class DesignerUndo : public DesignerFixture {
protected:
    void SetUp() override
    {
        DesignerFixture::SetUp();
        Page = new TzmoReportPage(Report.get());
        Page->SetName(QStringLiteral("Page1"));
    }
    void TearDown() override
    {
        // The password form's class is a global: left set, later tests in the same process would
        // get the counting form.
        zmoPasswordFormClass = nullptr;
        DesignerFixture::TearDown();
    }
    // Undo and Redo as the window's commands run them: the window locks
    // its tools before the report is replaced, then shows the new pages.
    static void Undo(TzmoDesignerForm& Form)
    {
        Form.Lock();
        // The state on screen goes to the redo side before GetUndo overwrites the report. The
        // other way round, redo would hold the state just restored.
        Form.UndoBuffer()->AddRedo(Form.Report);
        Form.UndoBuffer()->GetUndo(Form.Report);
        Form.ReloadPages(-2);
    }
    static void Redo(TzmoDesignerForm& Form)
    {
        Form.Lock();
        // The reverse order of Undo: the report is loaded first and then recorded, so the newest
        // undo snapshot is once more the state on screen. With 3 undo snapshots and 1 to redo,
        // this gives 4 and 0.
        Form.UndoBuffer()->GetRedo(Form.Report);
        Form.UndoBuffer()->AddUndo(Form.Report);
        Form.ReloadPages(-2);
    }
    // Ctrl+Right pressed and released on the workspace, View alone selected.
    static void Nudge(TzmoDesignerForm& Form, TzmoComponent* View)
    {
        Form.SelectedObjects()->Clear();
        Form.SelectedObjects()->Add(View);
        Form.SelectionChanged(nullptr);
        // The key is set again before the release, so KeyUp gets VK_RIGHT whatever KeyDown left in
        // the variable.
        Word key = VK_RIGHT;
        Form.Workspace()->KeyDown(key, TShiftState{ssCtrl});
        key = VK_RIGHT;
        Form.Workspace()->KeyUp(key, TShiftState{ssCtrl});
    }
    // Looks the memo up at each call, because after an undo the name may belong to a new object.
    Extended MemoLeft() const { return Report->FindObject(QStringLiteral("Memo1"))->GetLeft(); }
    // A data band of Count memos, ten to a row, with texts the XML escapes.
    TzmoMasterData* AddMemoBand(Integer Count)
    {
        auto* band = new TzmoMasterData(Page);
        band->SetName(QStringLiteral("MasterData1"));
        band->SetBounds(0, 20, 700, 200);
        for (Integer i = 0; i < Count; ++i) {
            auto* memo = new TzmoMemoView(band);
            memo->SetName(QStringLiteral("Memo%1").arg(i + 1));
            // The column is i % 10 and the row i / 10 in whole numbers: Memo14 has i = 13, so it
            // lies at left 3 * 60.5 = 181.5 and top 1 * 22 = 22. The half units put fractions into
            // the saved bounds.
            memo->SetBounds(i % 10 * 60.5, i / 10 * 22, 58, 20);
            memo->SetText(QStringLiteral("金额 <%1> & \"x\"").arg(i));
            memo->GetFrame()->SetTyp(TzmoFrameTypes{ftLeft, ftBottom});
        }
        return band;
    }
    // The report as its template holds it.
    std::string Bytes() const
    {
        // The text is built from the stream's memory and size, not up to a zero byte, and copied
        // before the stream goes, so two states can be compared byte for byte long after.
        TMemoryStream stream;
        Report->SaveToStream(&stream);
        return std::string(static_cast<const char*>(stream.GetMemory()), size_t(stream.GetSize()));
    }
    TzmoMemoView* Memo(const char* Name) const
    {
        // The cast is unchecked: Name has to be that of a memo in the report.
        return static_cast<TzmoMemoView*>(Report->FindObject(QString::fromLatin1(Name)));
    }

    // Used to build the report before the window opens. Once an undo has replaced pages, the page
    // has to be found by name instead.
    TzmoReportPage* Page = nullptr;
};

} // namespace

TEST_F(DesignerUndo, ThreeChangesUndoToTheSecondAndRedoToTheThird)
{
    auto* memo = new TzmoMemoView(Page);
    memo->SetName(QStringLiteral("Memo1"));
    Design([&](TzmoDesignerForm& form) {
        TzmoUndoBuffer* buffer = form.UndoBuffer();
        ASSERT_TRUE(buffer);
        EXPECT_EQ(buffer->UndoCount(), 1) << "the opened report";
        // One snapshot from opening and one for each of the three changes make the 4 expected
        // below.
        for (Extended left : {10, 20, 30}) {
            static_cast<TzmoComponent*>(Report->FindObject(QStringLiteral("Memo1")))->SetLeft(left);
            form.SetModified(left != 20); // False records a snapshot too
        }
        EXPECT_EQ(buffer->UndoCount(), 4);

        // The newest snapshot is the state on screen, Left 30. Undo drops it from the undo side, 4
        // to 3, and loads the one below it, Left 20.
        Undo(form);
        EXPECT_EQ(MemoLeft(), 20);
        EXPECT_EQ(buffer->UndoCount(), 3);
        EXPECT_EQ(buffer->RedoCount(), 1);
        Redo(form);
        EXPECT_EQ(MemoLeft(), 30);
        EXPECT_EQ(buffer->UndoCount(), 4);
        EXPECT_EQ(buffer->RedoCount(), 0);

        // This leaves one state to redo, so the 0 expected after SetModified comes from the new
        // change and not from an empty buffer.
        Undo(form);
        form.SetModified(true);
        EXPECT_EQ(buffer->RedoCount(), 0) << "a change drops what could be redone";

        // A reload starts the history over: its one snapshot is the report as reloaded, like the
        // one made on opening.
        form.ReloadReport();
        EXPECT_EQ(buffer->UndoCount(), 1);
    });
}

TEST_F(DesignerUndo, PictureViewKeepsItsPictureWhileSnapshotsHoldOnlyItsIndex)
{
    auto* view = new TzmoPictureView(Page);
    view->SetName(QStringLiteral("Picture1"));
    // At four bytes a pixel the image holds 256 * 256 * 4 = 262144 bytes. That sets the two limits
    // below: a template with the picture passes 100000, and a snapshot stays under 20000 only
    // without it.
    QImage image(256, 256, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    TBitmap bitmap;
    bitmap.SetImage(image);
    view->GetPicture()->SetGraphic(&bitmap);
    Design([&](TzmoDesignerForm& form) {
        TMemoryStream whole;
        Report->SaveToStream(&whole);
        // Checked first, because a small snapshot would prove nothing if the template itself left
        // the picture out.
        ASSERT_GT(whole.GetSize(), 100000);
        EXPECT_LT(form.UndoBuffer()->SnapshotBytes(), 20000);
        // A snapshot has to put both flags back when it is done, or the next ordinary save would
        // write an index in place of the picture.
        EXPECT_TRUE(view->PictureStored && !view->ImageIndexStored) << "flags back to writing the picture";

        view->SetLeft(50);
        form.SetModified(true);
        Undo(form);
        // Found anew, since the undo may have replaced the view. The old pointer is not used from
        // here on.
        auto* restored = static_cast<TzmoPictureView*>(Report->FindObject(QStringLiteral("Picture1")));
        ASSERT_TRUE(restored);
        // The view was given no bounds, so its opened state has Left 0 and the 50 is what was
        // undone.
        EXPECT_EQ(restored->GetLeft(), 0);
        EXPECT_EQ(restored->GetPicture()->GetWidth(), 256);
        EXPECT_TRUE(restored->PictureStored && !restored->ImageIndexStored);
    });
}

TEST_F(DesignerUndo, PasswordAndTrustAreKeptThroughUndo)
{
    zmoPasswordFormClass = TCountingPasswordForm::StaticClass();
    TCountingPasswordForm::Asked = 0;
    // Set to false before opening, so a reload that turned the flag on would show after the undo
    // and after the redo.
    Report->TrustedTemplate = false;
    Report->GetReportOptions()->SetPassword(QStringLiteral("s3cret"));
    // Read back rather than written out here, because SetPassword keeps a hash and not the text. A
    // reload that passed this value through SetPassword would hash it a second time and no longer
    // match.
    const String stored = Report->GetReportOptions()->GetPassword();
    Design([&](TzmoDesignerForm& form) {
        Report->GetReportOptions()->SetPassword(QStringLiteral("other"));
        form.SetModified(true);
        Undo(form);
        EXPECT_EQ(TCountingPasswordForm::Asked, 0);
        EXPECT_EQ(Report->GetReportOptions()->GetPassword(), stored) << "the stored hash, not hashed again";
        // The two are Page1 and the data page that the designer adds on opening.
        EXPECT_EQ(Report->PagesCount(), 2) << "the report was not emptied";
        EXPECT_FALSE(Report->TrustedTemplate);
        Redo(form);
        EXPECT_FALSE(Report->TrustedTemplate);
        EXPECT_EQ(TCountingPasswordForm::Asked, 0);
    });
}

TEST_F(DesignerUndo, UndoAndRedoBringBackTheTemplateBytesOfEachState)
{
    TzmoMasterData* band = AddMemoBand(60);
    auto* total = new TzmoMemoView(band);
    total->SetName(QStringLiteral("Total"));
    total->SetBounds(0, 150, 58, 20);
    // The layout sets this memo's left from the band's width, so it depends on more than its own
    // properties.
    total->SetAlign(baRight);
    Design([&](TzmoDesignerForm& form) {
        // Taken inside the window, after opening has added the data page, so it matches the first
        // snapshot rather than the report as built above.
        const std::string opened = Bytes();
        TzmoMemoView* memo = Memo("Memo7");
        // A negative fraction, which has to come back from the snapshot with the same digits.
        memo->SetLeft(-0.25);
        memo->SetText(QStringLiteral("changed"));
        TzmoMemoView* other = Memo("Memo8");
        other->GetFrame()->SetWidth(2.5);
        other->SetVisible(false);
        total->SetWidth(40);
        form.SetModified(true);
        // 700 - 40 = 660. Were the snapshot taken before the layout, it would hold the old left,
        // and redo would bring back bytes other than those in changed.
        EXPECT_DOUBLE_EQ(total->GetLeft(), band->GetWidth() - 40) << "laid out before the snapshot";
        const std::string changed = Bytes();
        // Without a real difference the comparisons after Undo and Redo would pass whatever they
        // did.
        ASSERT_NE(changed, opened);

        Undo(form);
        EXPECT_EQ(Bytes(), opened);
        Redo(form);
        EXPECT_EQ(Bytes(), changed);
    });
}

// A snapshot takes the unchanged views' texts from the one before it: what
// the keys move, what the inspector changes, a view renamed that another
// flows to, and a memo the layout places must still come back as saved.
TEST_F(DesignerUndo, KeyMovesAndInspectorChangesUndoToTheBytesOfEachState)
{
    TzmoMasterData* band = AddMemoBand(20);
    TzmoMemoView* moved = Memo("Memo7");
    // Memo2's template text holds Memo7's name, so renaming Memo7 changes the text of a view that
    // nobody touched.
    Memo("Memo2")->SetFlowTo(moved);
    auto* bottom = new TzmoMemoView(band);
    bottom->SetName(QStringLiteral("Bottom"));
    bottom->SetBounds(0, 150, 58, 20);
    // Its top follows the band's height, so it too can change without being selected or edited.
    bottom->SetAlign(baBottom);
    Design([&](TzmoDesignerForm& form) {
        // The inspector is handed to ComponentModified as the source of the change, so it has to
        // exist.
        ASSERT_TRUE(form.Inspector);
        const std::string opened = Bytes();
        Nudge(form, moved);
        const std::string keyed = Bytes();
        ASSERT_NE(keyed, opened);

        // The band grown under the inspector's change moves the bottom memo.
        moved->SetText(QStringLiteral("changed"));
        // Nudge left Memo7 alone selected. The band and its bottom memo are outside the selection,
        // and a snapshot that wrote anew just what is selected would keep their old places.
        band->SetHeight(250);
        form.ComponentModified(form.Inspector);
        const std::string inspected = Bytes();
        moved->SetName(QStringLiteral("Renamed"));
        form.ComponentModified(form.Inspector);
        const std::string renamed = Bytes();
        // Makes sure that the reference followed the new name. Otherwise the renamed state would
        // not test a text changed from outside.
        ASSERT_NE(renamed.find("FlowTo=\"Renamed\""), std::string::npos);

        const std::string states[] = {opened, keyed, inspected, renamed};
        // Four states come from three changes, and states[3] is on screen, so the first undo has
        // to give states[2] and the last states[0].
        for (Integer i = 2; i >= 0; --i) {
            Undo(form);
            EXPECT_EQ(Bytes(), states[i]) << "undone to state " << i;
        }
        for (Integer i = 1; i <= 3; ++i) {
            Redo(form);
            EXPECT_EQ(Bytes(), states[i]) << "redone to state " << i;
        }
    });
}

// After the commands' Undo and Redo the snapshots take the texts the views
// were read from: a key move then still records the whole report's bytes.
TEST_F(DesignerUndo, KeyMovesAfterUndoAndRedoRecordTheBytesOfEachState)
{
    AddMemoBand(20);
    Memo("Memo2")->SetFlowTo(Memo("Memo7"));
    Design([&](TzmoDesignerForm& form) {
        TzmoUndoBuffer* buffer = form.UndoBuffer();
        const auto nudge = [&](const char* Name) {
            // The redo side is emptied before measuring. The change would drop it anyway, and
            // bytes lost there would spoil the difference taken as the new snapshot's size.
            buffer->ClearRedo();
            const Int64 before = buffer->SnapshotBytes();
            Nudge(form, Memo(Name));
            const std::string bytes = Bytes();
            // The buffer has to grow by exactly the template's size: a text reused from a stale
            // state would in most cases make the snapshot longer or shorter than what the report
            // writes.
            EXPECT_EQ(buffer->SnapshotBytes() - before, Int64(bytes.size())) << "the snapshot after moving " << Name;
            return bytes;
        };
        const std::string opened = Bytes();
        nudge("Memo7");
        // The window's own command, not the fixture's Undo, since it is the command's way of
        // putting views back that is tested.
        form.UndoCmdExecute();
        ASSERT_EQ(Bytes(), opened);
        const std::string second = nudge("Memo3");
        // Back and forth once: the report stands at second again, but from texts read out of the
        // buffer. The next nudge has to build its snapshot on those.
        form.UndoCmdExecute();
        form.RedoCmdExecute();
        ASSERT_EQ(Bytes(), second);
        nudge("Memo7");
        form.UndoCmdExecute();
        EXPECT_EQ(Bytes(), second);
        // Two undos in a row reach past the state that was itself undone and redone, so the older
        // snapshot has to be intact as well.
        form.UndoCmdExecute();
        EXPECT_EQ(Bytes(), opened);
    });
}

// Undo and Redo remake only the objects a command changed where they can,
// the whole report where another object names one of them or a page
// changed: either way the report writes the bytes of each state, and the
// workspace shows what a full repaint shows.
TEST_F(DesignerUndo, UndoAndRedoRemakeWhatTheCommandChanged)
{
    AddMemoBand(20);
    // Memo12 is now named by another view. That is why its case below expects the whole report to
    // be remade, while the like change to Memo8 does not.
    Memo("Memo2")->SetFlowTo(Memo("Memo12"));
    // The last band: growing it moves no other.
    auto* summary = new TzmoReportSummary(Page);
    summary->SetName(QStringLiteral("ReportSummary1"));
    summary->SetBounds(0, 300, 700, 30);
    (new TzmoMemoView(summary))->SetName(QStringLiteral("Total"));
    Design([&](TzmoDesignerForm& form) {
        // Objects are looked up by name at each call, because the undo and redo of an earlier case
        // may have remade them. SelectionChanged comes last, when the list is complete.
        const auto select = [&](std::initializer_list<const char*> Names) {
            form.SelectedObjects()->Clear();
            for (const char* name : Names)
                form.SelectedObjects()->Add(Report->FindObject(QString::fromLatin1(name)));
            form.SelectionChanged(nullptr);
        };
        const auto inspect = [&](const char* Name) {
            select({Name});
            Memo(Name)->SetText(QStringLiteral("changed"));
            form.ComponentModified(form.Inspector);
        };
        // Without Full, just the areas already marked for repainting are drawn, so anything that
        // an undo forgot to mark stays as it was. With Full the whole workspace is drawn anew, as
        // the picture to compare with.
        const auto picture = [&](bool Full) {
            if (Full)
                form.Workspace()->Invalidate();
            form.Workspace()->Update();
            return Driver.Grab(form.Workspace());
        };
        // Stands for the object's identity: an equal number before and after an undo tells that
        // the object was kept and not remade.
        const auto handle = [&](const char* Name) { return ObjectToHandle(Report->FindObject(QString::fromLatin1(Name))); };
        struct TCase {
            const char* What;
            bool PerObject; // Memo20, which no command changes, stays
            std::function<void()> Command;
        };
        // The cases run on one report and each ends redone, so their changes add up. Memo4 and
        // Memo5 stay deleted after the second case, and no later case may name them.
        const TCase cases[] = {
            {"memo moved by the keys", true, [&] { Nudge(form, Memo("Memo7")); }},
            {"memos deleted", true,
             [&] {
                 select({"Memo4", "Memo5"});
                 form.DeleteCmdExecute();
             }},
            {"memo pasted", true,
             [&] {
                 select({"Memo6"});
                 form.CopyCmdExecute();
                 form.ObjectClipboard()->Paste();
                 form.SetModified(true);
             }},
            {"memos aligned", true,
             [&] {
                 select({"Memo1", "Memo3", "Memo9"});
                 form.AlignLeftsBClick();
             }},
            {"memo brought to the front", true,
             [&] {
                 // Memo1 was made first and so lies behind the others. Just the order of the
                 // objects changes here, none of their properties.
                 select({"Memo1"});
                 form.BringToFrontCmdExecute();
             }},
            {"memo changed in the inspector", true, [&] { inspect("Memo8"); }},
            {"band grown", true,
             [&] {
                 Report->FindObject(QStringLiteral("ReportSummary1"))->SetHeight(60);
                 form.SetModified(true);
             }},
            {"memo another flows to", false, [&] { inspect("Memo12"); }},
            {"page turned", false,
             [&] {
                 // Found by name, as an earlier case may have replaced the page that SetUp made.
                 static_cast<TzmoReportPage*>(Report->FindObject(QStringLiteral("Page1")))->SetOrientation(poLandscape);
                 form.SetModified(true);
             }},
        };
        for (const TCase& c : cases) {
            const std::string before = Bytes();
            // Taken before the command and compared after the undo, so it covers both steps.
            const Integer kept = handle("Memo20");
            c.Command();
            const std::string after = Bytes();
            ASSERT_NE(after, before) << c.What;
            // The page alone is selected before the undo, so the selection that the command left
            // plays no part in the pictures.
            select({"Page1"});
            // Paints whatever the command left pending. What is marked for repainting afterwards
            // comes from the undo alone.
            picture(false);
            form.UndoCmdExecute();
            EXPECT_EQ(Bytes(), before) << c.What;
            EXPECT_EQ(handle("Memo20") == kept, c.PerObject) << c.What;
            EXPECT_TRUE(picture(false) == picture(true)) << c.What << " undone";
            form.RedoCmdExecute();
            EXPECT_EQ(Bytes(), after) << c.What;
            EXPECT_TRUE(picture(false) == picture(true)) << c.What << " redone";
        }
    });
}

// The arranging tools change places alone: their snapshots take the moved
// views' texts from the one before with the bounds written anew. Undone and
// redone one after the other, the report writes the bytes of each state.
TEST_F(DesignerUndo, ArrangingToolsUndoToTheBytesOfEachState)
{
    AddMemoBand(20);
    Memo("Memo2")->SetFlowTo(Memo("Memo7"));
    // Set apart from the regular grid in place and size, so that each tool finds something to
    // change. Memo3, for one, lies at 121, 0 and measures 58 by 20.
    Memo("Memo14")->SetBounds(-3.5, 41.25, 60.125, 17.5);
    using TTool = void (TzmoDesignerForm::*)();
    const TTool tools[] = {
        &TzmoDesignerForm::AlignLeftsBClick,      &TzmoDesignerForm::AlignRightsBClick,
        &TzmoDesignerForm::AlignHorzCentersBClick, &TzmoDesignerForm::AlignTopsBClick,
        &TzmoDesignerForm::AlignBottomsBClick,    &TzmoDesignerForm::AlignVertCentersBClick,
        &TzmoDesignerForm::SameWidthBClick,       &TzmoDesignerForm::SameHeightBClick,
        &TzmoDesignerForm::SpaceHorzBClick,       &TzmoDesignerForm::SpaceVertBClick,
        &TzmoDesignerForm::CenterHorzBClick,      &TzmoDesignerForm::CenterVertBClick,
    };
    Design([&](TzmoDesignerForm& form) {
        // states[0] is the opened report and states[n] the report after the nth tool, so twelve
        // tools give thirteen states.
        std::vector<std::string> states{Bytes()};
        for (const TTool tool : tools) {
            form.SelectedObjects()->Clear();
            // Memo14 goes in first: in an alignment the first selected view is the one that the
            // others follow.
            for (const char* name : {"Memo14", "Memo7", "Memo3", "Memo12"})
                form.SelectedObjects()->Add(Memo(name));
            form.SelectionChanged(nullptr);
            (form.*tool)();
            states.push_back(Bytes());
            ASSERT_NE(states.back(), states[states.size() - 2]) << "tool " << states.size() - 1;
        }
        // The test lowers i before the body runs, so with 13 states the body sees 11 down to 0.
        // The state on screen is passed over, and the unsigned index does not wrap inside the
        // body.
        for (std::size_t i = states.size() - 1; i-- > 0;) {
            form.UndoCmdExecute();
            EXPECT_EQ(Bytes(), states[i]) << "undone to state " << i;
        }
        for (std::size_t i = 1; i < states.size(); ++i) {
            form.RedoCmdExecute();
            EXPECT_EQ(Bytes(), states[i]) << "redone to state " << i;
        }
    });
}

// In a report that inherits another, a bound equal to the ancestor's is
// left out of the template: the snapshot of a view aligned back to its
// inherited place holds what the report writes.
TEST_F(DesignerUndo, AViewAlignedBackToItsInheritedPlaceIsSnapshotAsWritten)
{
    QTemporaryDir program;
    // Set before SetParentReport, which is given a bare file name and has to find the parent in
    // this folder.
    SetProgramFolderForTesting(program.path());
    AddMemoBand(2);
    Report->SaveToFile(program.filePath(QStringLiteral("parent.zmt")));
    Report->SetParentReport(QStringLiteral("parent.zmt"));
    // Read after the parent is set: Memo2 is the second memo, so this is 1 * 60.5 = 60.5.
    const Extended inherited = Memo("Memo2")->GetLeft();
    // Moved away from the inherited place, so the opened snapshot holds a Left for Memo2 and the
    // alignment has to take it out again.
    Memo("Memo2")->SetLeft(200);
    // The band is found by name, since setting the parent may have replaced the one that
    // AddMemoBand made.
    auto* own = new TzmoMemoView(Report->FindObject(QStringLiteral("MasterData1")));
    own->SetName(QStringLiteral("Own"));
    own->SetBounds(inherited, 40, 58, 20);
    Design([&](TzmoDesignerForm& form) {
        TzmoUndoBuffer* buffer = form.UndoBuffer();
        const Int64 before = buffer->SnapshotBytes();
        form.SelectedObjects()->Clear();
        // Selected first, so Memo2 moves to its left and not the other way round.
        form.SelectedObjects()->Add(own);
        form.SelectedObjects()->Add(Memo("Memo2"));
        form.AlignLeftsBClick();
        ASSERT_EQ(Memo("Memo2")->GetLeft(), inherited);
        const std::string bytes = Bytes();
        ASSERT_NE(bytes.find("<inherited Name=\"Memo2\""), std::string::npos);
        // A snapshot that wrote the new Left, although it equals the parent's, would be longer
        // than the template.
        EXPECT_EQ(buffer->SnapshotBytes() - before, Int64(bytes.size()));
    });
    // The folder setting outlives the test and its temporary directory. A failed ASSERT above
    // leaves just the lambda, so this line is still reached.
    SetProgramFolderForTesting(String());
}

// Each object's name with its parent's.
std::map<std::string, std::string> ParentsOf(TzmoReport* Report)
{
    std::map<std::string, std::string> parents;
    // Keyed by name, so names have to be unique: a second object of the same name would overwrite
    // the first. An object without a parent gets an empty text.
    for (TzmoComponent* object : Report->AllObjects())
        parents[object->GetName().toStdString()] = object->Parent() ? object->Parent()->GetName().toStdString() : "";
    return parents;
}

// A change moves what it changes: the layout after it leaves every other
// object with its parent, even one lying outside its band; its undo gives
// every object back its parent, and so does the saved template.
TEST_F(DesignerUndo, AChangeMovesOnlyWhatItChangesAndItsUndoGivesEveryParentBack)
{
    auto* header = new TzmoPageHeader(Page);
    header->SetName(QStringLiteral("PageHeader1"));
    header->SetBounds(0, 20, 700, 60);
    auto* title = new TzmoMemoView(header);
    title->SetName(QStringLiteral("Title"));
    title->SetBounds(10, 5, 300, 20);
    // Below its band's bottom: printed with the header all the same.
    auto* stray = new TzmoMemoView(header);
    stray->SetName(QStringLiteral("Stray"));
    // Top 90 in a band 60 high puts it 30 below the header's edge. On the page it lies at 110,
    // between the header's end at 80 and the data band at 200, so a layout that chose parents by
    // place would take it from the header.
    stray->SetBounds(10, 90, 300, 20);
    TzmoMasterData* band = AddMemoBand(3);
    band->SetTop(200);
    auto* footer = new TzmoPageFooter(Page);
    footer->SetName(QStringLiteral("PageFooter1"));
    footer->SetBounds(0, 600, 700, 40);
    Report->CheckDataPage(); // as the designer does
    const std::map<std::string, std::string> designed = ParentsOf(Report.get());
    Design([&](TzmoDesignerForm& form) {
        EXPECT_EQ(ParentsOf(Report.get()), designed) << "shown as it was made";
        auto* inspector = static_cast<TzmoObjectInspector*>(form.Inspector);
        TzmoDesignerWorkspace* workspace = form.Workspace();
        const auto select = [&](const char* Name) {
            form.SelectedObjects()->Clear();
            form.SelectedObjects()->Add(Report->FindObject(QString::fromLatin1(Name)));
            form.SelectionChanged(nullptr);
            // The rows have to be those of the new selection before a case looks one up by name.
            inspector->UpdateProperties();
        };
        // A point five units inside the object's top left corner, in workspace pixels. Memo2, 60.5
        // from its band's left edge, gives an X of (60.5 + 5) * Scale.
        const auto at = [&](const char* Name) {
            TzmoComponent* object = Report->FindObject(QString::fromLatin1(Name));
            return Point(Integer(Round((object->AbsLeft() + 5) * workspace->Scale)),
                         Integer(Round((object->AbsTop() + 5) * workspace->Scale)));
        };
        struct TCase {
            const char* What;
            const char* Moved; // the one object given another parent
            std::function<void()> Command;
        };
        // As each case ends redone, the next one starts from its result: the memo is drawn on a
        // band already made low.
        const TCase cases[] = {
            {"the data band made low in the inspector", nullptr,
             [&] {
                 select("MasterData1");
                 // Goes through the editor as a user would: choose the row, type, mark the text as
                 // changed, then move to another row, which applies it. The memos, 20 high, now
                 // reach below their band and still have to stay its children.
                 inspector->SetItemIndex(inspector->Rows.FindRow(QStringLiteral("Height")));
                 inspector->Edit1->SetText(QStringLiteral("0.1"));
                 inspector->Edit1->SetModified(true);
                 inspector->SetItemIndex(0);
             }},
            {"a memo drawn on the data band", nullptr,
             [&] {
                 workspace->SetInsertion(TzmoMemoView::StaticClass(), 50, 20, 0);
                 // The place is given by hand instead of by the mouse. 400 is clear of the band's
                 // three memos, which end at 121 + 58 = 179, and 2 below the band's top still hits
                 // the band now that it is low.
                 workspace->Insertion.Left = 400;
                 workspace->Insertion.Top = Report->FindObject(QStringLiteral("MasterData1"))->GetTop() + 2;
                 form.InsertObject();
                 EXPECT_EQ(form.SelectedObjects()->GetCount(), 1);
                 auto* memo = static_cast<TzmoComponent*>(form.SelectedObjects()->GetItems(0));
                 EXPECT_EQ(memo->Parent()->GetName(), QStringLiteral("MasterData1")) << "the new memo";
             }},
            {"a memo dragged into the footer", "Memo2",
             [&] {
                 const TPoint from = at("Memo2");
                 // The point already lies five units inside the footer, and 10 pixels more keep
                 // clear of its upper edge.
                 const Integer to = at("PageFooter1").Y + 10;
                 Driver.MouseDown(workspace, from);
                 // Stops halfway first, so the memo is dragged over the space between the bands
                 // before it reaches the footer.
                 Driver.MouseMove(workspace, Point(from.X, (from.Y + to) / 2), {ssLeft});
                 Driver.MouseMove(workspace, Point(from.X, to), {ssLeft});
                 Driver.MouseUp(workspace, Point(from.X, to));
             }},
        };
        for (const TCase& c : cases) {
            const std::map<std::string, std::string> before = ParentsOf(Report.get());
            const std::string bytes = Bytes();
            c.Command();
            ASSERT_NE(Bytes(), bytes) << c.What;
            std::map<std::string, std::string> after = ParentsOf(Report.get());
            if (c.Moved) {
                EXPECT_EQ(after[c.Moved], "PageFooter1") << c.What;
                // The expected move has been checked, so the old parent is put back and the loop
                // can demand that all the rest is unchanged.
                after[c.Moved] = before.at(c.Moved);
            }
            // Goes over the names from before the command, so a newly drawn memo is no difference.
            // A lost memo or band would be: its missing entry reads as an empty text.
            for (const auto& [name, parent] : before)
                EXPECT_EQ(after[name], parent) << c.What << ": " << name;
            form.UndoCmdExecute();
            EXPECT_EQ(ParentsOf(Report.get()), before) << c.What << " undone";
            EXPECT_EQ(Bytes(), bytes) << c.What << " undone";
            form.RedoCmdExecute();
        }
        // Saved and opened again, every object is where the designer left it.
        const std::map<std::string, std::string> designedNow = ParentsOf(Report.get());
        TMemoryStream saved;
        Report->SaveToStream(&saved);
        // Saving leaves the position at the end, and loading starts from the position.
        saved.SetPosition(0);
        TzmoReport opened(nullptr);
        opened.LoadFromStream(&saved);
        EXPECT_EQ(ParentsOf(&opened), designedNow);
    });
}
