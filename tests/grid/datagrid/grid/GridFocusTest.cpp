// The data grid's focus: what leaving the grid does to an insert and to
// the editor's pending value, and giving the focus back when that fails.
#include "DBGridQzGrid.h"
#include "GuiDriver.h"
#include "MemDataSet.h"
#include "StdCtrls.h"

#include <gtest/gtest.h>

namespace {

// A grid whose leaving can be called directly, since DoExit is made public, and whose posting is
// replaced: UpdateData only counts, or raises on demand, and writes nothing to the data set.
class TExitGridQz : public TDBGridQz {
    T_CLASS(TExitGridQz, TDBGridQz)
public:
    using TDBGridQz::TDBGridQz;
    using TDBGridQz::DoExit;
    int EditorPosts = 0;
    bool FailPost = false;
    void UpdateData() override
    {
        // Counted before the exception, so a failed attempt counts as well.
        ++EditorPosts;
        if (FailPost)
            throw Exception(QStringLiteral("bad value"));
    }
};

// Three records behind a grid, and an edit beside it on a shown form.
struct ExitFixture {
    // Destroyed last, after the data objects and the form; the form owns the grid and the edit,
    // which are therefore plain pointers.
    TGuiDriver Driver;
    std::unique_ptr<TForm> Form{new TForm(nullptr)};
    std::unique_ptr<TMemDataSet> Data{new TMemDataSet(nullptr)};
    std::unique_ptr<TDataSource> Source{new TDataSource(nullptr)};
    TExitGridQz* Grid = new TExitGridQz(Form.get());
    TEdit* Edit = new TEdit(Form.get());

    ExitFixture()
    {
        Data->AddColumn("N", ftInteger);
        for (int n = 1; n <= 3; ++n)
            Data->AddRow({Variant(n)});
        Data->Open();
        Source->SetDataSet(Data.get());
        Form->SetBounds(0, 0, 400, 300);
        Grid->SetParent(Form.get());
        Grid->SetBounds(0, 0, 300, 200);
        Grid->SetDataSource(Source.get());
        Edit->SetParent(Form.get());
        // Starts at x = 310, clear of the grid that ends at 300, so the edit can hold the focus
        // beside it.
        Edit->SetBounds(310, 0, 80, 20);
        Form->Show();
        Driver.ProcessEvents();
    }
};

} // namespace

TEST(GridFocus, LeavingCancelsAnUntouchedInsertElsePostsTheEditor)
{
    // An insert is cancelled only if dgCancelOnExit is on and neither the record nor the editor
    // holds a change. Posts counts the calls that hand over the editor's value, which depend on
    // the pending edit alone.
    const struct {
        const char* Name;
        bool CancelOnExit, Insert, Modified, PendingEdit;
        TDataSetState State;
        int Posts;
    } cases[] = {
        {"untouched insert is cancelled", true, true, false, false, dsBrowse, 0},
        {"a pending edit keeps the insert", true, true, false, true, dsInsert, 1},
        {"a changed insert stays", true, true, true, false, dsInsert, 0},
        {"without dgCancelOnExit the insert stays", false, true, false, false, dsInsert, 0},
        {"browsing posts the pending edit", true, false, false, true, dsBrowse, 1},
    };
    for (const auto& c : cases) {
        ExitFixture f;
        // The option is only ever taken out, so the other cases rely on the grid having it by
        // default.
        TDBGridOptions options = f.Grid->GetOptions();
        if (!c.CancelOnExit)
            options.Exclude(dgCancelOnExit);
        f.Grid->SetOptions(options);
        if (c.Insert)
            f.Data->Append();
        if (c.Modified)
            f.Data->FieldByName("N")->SetAsInteger(9);
        // Marks the link as holding an unsaved editor value without opening an editor. Setting the
        // field above does not do this, which is why that case expects no post.
        if (c.PendingEdit)
            f.Grid->GetDataLink()->SetModified();
        f.Grid->DoExit();
        EXPECT_EQ(f.Data->GetState(), c.State) << c.Name;
        EXPECT_EQ(f.Grid->EditorPosts, c.Posts) << c.Name;
        // An insert that was kept is dropped here, so the count of 3 below shows in all cases that
        // leaving did not store a new record.
        if (f.Data->GetState() != dsBrowse)
            f.Data->Cancel();
        EXPECT_EQ(f.Data->GetRecordCount(), 3) << c.Name;
    }
}

TEST(GridFocus, AFailedPostOnLeavingTakesTheFocusBack)
{
    ExitFixture f;
    f.Edit->SetFocus();
    f.Driver.ProcessEvents();
    // Makes sure the focus starts outside the grid, otherwise the last check would pass without
    // anything having happened.
    ASSERT_FALSE(f.Grid->Focused());
    f.Grid->FailPost = true;
    f.Grid->GetDataLink()->SetModified();
    // The exception must still reach the caller: taking the focus back does not swallow the error.
    EXPECT_THROW(f.Grid->DoExit(), Exception);
    // Lets pending focus events run before the result is read.
    f.Driver.ProcessEvents();
    EXPECT_TRUE(f.Grid->Focused());
}
