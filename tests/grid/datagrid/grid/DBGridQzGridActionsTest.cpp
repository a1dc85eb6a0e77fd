// The data grid's standard edit actions: the enabling tests, each action
// kind reaching its operation, the data link first, the focus rule, and
// the title button check.
#include "Clipbrd.h"
#include "DBGridQzGrid.h"
#include "DBGridQzImpExp.h"
#include "DBGridQzSelection.h"
#include "GridFixtures.h"
#include "StdActns.h"
#include "StdCtrls.h"

#include <gtest/gtest.h>

namespace {

// A data set the tests can make unmodifiable.
class TLockableDataSet : public TMemDataSet {
public:
    using TMemDataSet::TMemDataSet;
    // CanModify reads this flag on each call, so a test can set it after the fixture has filled
    // and opened the data set. The fixture's own loading therefore still sees a modifiable set.
    bool Modifiable = true;
    bool CanModify() const override { return Modifiable; }
};

// A grid whose selection kind and allowed edit actions the tests set.
class TActionsGridQz : public TCustomDBGridQz {
    T_CLASS(TActionsGridQz, TCustomDBGridQz)
public:
    using TCustomDBGridQz::TCustomDBGridQz;
    // Overrides only what the grid reports as its selection kind; the real data selection is
    // untouched. A test that runs an operation has to set both, as the gstAll cases below do with
    // SelectAll().
    TDBGridQzSelectionType Selection = gstNon;
    TGridEditActionsQz EditActions{geaCutQz, geaCopyQz, geaPasteQz, geaDeleteQz, geaSelectAllQz};
    TDBGridQzSelectionType GetSelectionType() override { return Selection; }
    TGridEditActionsQz GetEditActions() override { return EditActions; }
};

// An action that handles one data source as its target.
class TSourceAction : public TEditCopy {
public:
    // The base class is TEditCopy on purpose: if the grid took this action for itself, the
    // clipboard would receive the grid's formats and Effects() would report "copied". The source
    // is only compared, not owned.
    TSourceAction(TDataSource* Source) : TEditCopy(nullptr), FSource(Source) {}
    bool HandlesTarget(TObject* Target) override { return Target == FSource; }
    void ExecuteTarget(TObject*) override { ++Executed; }
    int Executed = 0;

private:
    TDataSource* FSource;
};

// Members are destroyed in reverse order, so the form goes first and takes the grid it owns with
// it, while the source and the data set the grid refers to still exist. Keep Data and Source
// declared before Form.
struct ActionsGrid {
    TGuiDriver Driver;
    std::unique_ptr<TLockableDataSet> Data{new TLockableDataSet(nullptr)};
    std::unique_ptr<TDataSource> Source{new TDataSource(nullptr)};
    std::unique_ptr<TForm> Form{new TForm(nullptr)};
    TActionsGridQz* Grid = new TActionsGridQz(Form.get());

    // Records hold 0 to Rows - 1, so the default two hold 0 and 1. Neither is 7, which lets
    // Effects() recognise a paste by finding a 7.
    explicit ActionsGrid(Integer Rows = 2)
    {
        Data->AddColumn("N", ftInteger);
        for (Integer i = 0; i < Rows; ++i)
            Data->AddRow({Variant(i)});
        Data->Open();
        Source->SetDataSet(Data.get());
        Form->SetBounds(0, 0, 300, 200);
        Grid->SetParent(Form.get());
        Grid->SetBounds(0, 0, 280, 180);
        Grid->SetDataSource(Source.get());
        Form->Show();
        // Edit actions are refused by an unfocused grid, so the form is shown and the focus set
        // before any test runs an action.
        Grid->SetFocus();
        Driver.ProcessEvents();
        // The clipboard is shared by all tests in the process. Plain text put there last replaces
        // interchange data left by an earlier copy, which would otherwise count as "copied".
        Clipboard()->SetAsText("7");
    }

    // What the edit operations did: the clipboard took the grid's formats,
    // the clipboard's 7 reached a record, records went.
    QStringList Effects()
    {
        // Names are added in the fixed order copied, pasted, deleted, so an expected list must
        // follow it: a cut is {"copied", "deleted"}.
        QStringList effects;
        if (Clipboard()->HasFormat(DBGridInterchangeClipboardFormatQz()))
            effects << "copied";
        bool pasted = false;
        // The scan moves the current record and ends at Eof, so call this after the action under
        // test, not before it.
        for (Data->First(); !Data->GetEof(); Data->Next())
            pasted = pasted || Data->FieldByName("N")->GetAsInteger() == 7;
        if (pasted)
            effects << "pasted";
        // The limit matches the default of two records. A fixture built with fewer would report
        // "deleted" before anything ran.
        if (Data->GetRecordCount() < 2)
            effects << "deleted";
        return effects;
    }
};

} // namespace

TEST(GridEditActions, EnablingTestsFollowTheLinkTheDataSetAndTheSelection)
{
    // NoClip does not mean an empty clipboard: it holds data of a foreign registered format, so
    // the paste test has to look for the formats it knows.
    enum Clip { NoClip, TextClip, InterchangeClip };
    // The defaults describe a grid on which all five tests pass, so each row names just what
    // differs. Designated initialisers must keep the order of the members here.
    struct Case {
        const char* Name;
        bool Active = true, ReadOnly = false, Empty = false, Modifiable = true, Inserting = false, Editing = true;
        TDBGridQzSelectionType Selection = gstRecordBookmarks;
        // What an operation permits depends on the selection. For gstAll, alopUpdateQz alone gives
        // paste but no cut or delete, and alopDeleteQz alone gives the reverse. For a rectangle,
        // cut and delete also need alopUpdateQz, since they clear cells and leave the records.
        TAllowedOperationsQz Operations{alopInsertQz, alopUpdateQz, alopDeleteQz, alopAppendQz};
        TDBGridQzAllowedSelections Selections{gstRecordBookmarks, gstRectangle, gstColumns, gstAll};
        Clip Held = TextClip;
        // copy, paste, cut, select all, delete
        std::array<bool, 5> Expected;
    } cases[] = {
        {.Name = "everything allowed", .Expected = {true, true, true, true, true}},
        {.Name = "inactive link", .Active = false, .Expected = {false, false, false, false, false}},
        {.Name = "read-only grid", .ReadOnly = true, .Expected = {true, false, false, true, false}},
        {.Name = "empty set", .Empty = true, .Expected = {true, true, false, false, false}},
        {.Name = "unmodifiable set", .Modifiable = false, .Expected = {true, false, false, true, false}},
        {.Name = "nothing selected", .Selection = gstNon, .Expected = {true, true, false, true, false}},
        {.Name = "all without delete", .Selection = gstAll, .Operations = {alopUpdateQz},
         .Expected = {true, true, false, true, false}},
        {.Name = "all with delete", .Selection = gstAll, .Operations = {alopDeleteQz},
         .Expected = {true, false, true, true, true}},
        {.Name = "rectangle without update", .Selection = gstRectangle, .Operations = {alopDeleteQz},
         .Expected = {true, false, false, true, false}},
        {.Name = "columns with update", .Selection = gstColumns, .Operations = {alopUpdateQz},
         .Expected = {true, true, true, true, true}},
        {.Name = "inserting without update", .Inserting = true, .Operations = {alopDeleteQz},
         .Expected = {true, true, true, true, true}},
        {.Name = "no select-all selection", .Selections = {gstRecordBookmarks},
         .Expected = {true, true, true, false, true}},
        {.Name = "clipboard empty of both", .Held = NoClip, .Expected = {true, false, true, true, true}},
        {.Name = "interchange format", .Held = InterchangeClip, .Expected = {true, true, true, true, true}},
        // Without dgEditing no cell is written: records are still deleted.
        {.Name = "records without editing", .Editing = false, .Expected = {true, false, true, true, true}},
        {.Name = "rectangle without editing", .Editing = false, .Selection = gstRectangle,
         .Expected = {true, false, false, true, false}},
    };
    for (const Case& c : cases) {
        // An empty set still accepts a paste, but has nothing to cut, delete or select.
        ActionsGrid g(c.Empty ? 0 : 2);
        g.Grid->SetReadOnly(c.ReadOnly);
        // The effect depends on the selection: with bookmarks only paste is lost, while a
        // rectangle loses cut and delete too, because those would write cells.
        if (!c.Editing)
            g.Grid->SetOptions(g.Grid->GetOptions() - TDBGridOptions{dgEditing});
        g.Data->Modifiable = c.Modifiable;
        g.Grid->Selection = c.Selection;
        g.Grid->SetAllowedOperations(c.Operations);
        g.Grid->SetAllowedSelections(c.Selections);
        // Replaces the text the fixture left. The single byte "x" is enough for the interchange
        // case, because the paste test is expected to go by the format's presence and not by its
        // content.
        if (c.Held == TextClip)
            Clipboard()->SetAsText("1");
        else
            Clipboard()->SetBuffer(c.Held == InterchangeClip ? DBGridInterchangeClipboardFormatQz()
                                                              : RegisterClipboardFormat("CJOther"),
                                   QByteArray("x"));
        // During an insert, paste is expected to pass even though the row allows only
        // alopDeleteQz; the same paste into a browsed record would need alopUpdateQz.
        if (c.Inserting)
            g.Data->Insert();
        if (!c.Active)
            g.Data->Close();
        // The order must match Expected: copy, paste, cut, select all, delete.
        const std::array<bool, 5> actual{g.Grid->CanCopySelection(), g.Grid->CanPasteSelection(),
                                         g.Grid->CanCutSelection(), g.Grid->CanSelectAll(),
                                         g.Grid->CanDeleteSelection()};
        EXPECT_EQ(actual, c.Expected) << c.Name;
    }
}

TEST(GridEditActions, EachKindReachesItsOperationWhenAllowedAndPossible)
{
    // Owns the actions created with new in the table and frees them when the test ends.
    TComponent owner(nullptr);
    struct Case {
        TEditAction* Action;
        TGridEditActionQz Allowed;
        QStringList Effects; // empty: the selection selects all
    } cases[] = {
        {new TEditCopy(&owner), geaCopyQz, {"copied"}},
        {new TEditPaste(&owner), geaPasteQz, {"pasted"}},
        {new TEditCut(&owner), geaCutQz, {"copied", "deleted"}},
        {new TEditSelectAll(&owner), geaSelectAllQz, {}},
        {new TEditDelete(&owner), geaDeleteQz, {"deleted"}},
    };
    for (const Case& c : cases) {
        const std::string name = c.Action->ClassName().toStdString();
        {
            ActionsGrid g;
            // Satisfies the enabling tests, which ask GetSelectionType(). The operations work on
            // the data selection, so that is filled separately.
            g.Grid->Selection = gstAll;
            // The select-all case starts from a cleared data selection, so the gstAll found at the
            // end can only come from the action.
            if (c.Effects.isEmpty())
                g.Grid->GetDataSelection()->Clear();
            else
                g.Grid->GetDataSelection()->SelectAll();
            g.Grid->EditActions = {c.Allowed};
            // Starts disabled, so finding it enabled afterwards proves that UpdateAction switched
            // it on.
            c.Action->SetEnabled(false);
            EXPECT_TRUE(g.Grid->UpdateAction(c.Action)) << name;
            EXPECT_TRUE(c.Action->GetEnabled()) << name;
            EXPECT_TRUE(g.Grid->ExecuteAction(c.Action)) << name;
            EXPECT_EQ(g.Effects(), c.Effects) << name;
            if (c.Effects.isEmpty())
                EXPECT_EQ(g.Grid->GetDataSelection()->GetSelectionType(), gstAll) << name;
        }
        // Not among EditActions: the grid leaves the action alone.
        ActionsGrid g;
        g.Grid->Selection = gstAll;
        g.Grid->GetDataSelection()->SelectAll();
        // The complement of the first half: the other four kinds are allowed and the selection is
        // complete, so the refusal can only come from the missing kind.
        g.Grid->EditActions = TGridEditActionsQz{geaCutQz, geaCopyQz, geaPasteQz, geaDeleteQz, geaSelectAllQz} -
                              TGridEditActionsQz{c.Allowed};
        EXPECT_FALSE(g.Grid->UpdateAction(c.Action)) << name;
        EXPECT_FALSE(g.Grid->ExecuteAction(c.Action)) << name;
        EXPECT_TRUE(g.Effects().isEmpty()) << name;
    }

    ActionsGrid g;
    // Allowed but its test fails: disabled, and nothing runs.
    TEditDelete remove(&owner);
    g.Grid->EditActions = {geaDeleteQz};
    g.Grid->Selection = gstNon;
    // UpdateAction returns true because the grid claims the action, and disables it since nothing
    // is selected. ExecuteAction returns false because nothing was run. A kind outside EditActions
    // gets false from both.
    EXPECT_TRUE(g.Grid->UpdateAction(&remove));
    EXPECT_FALSE(remove.GetEnabled());
    EXPECT_FALSE(g.Grid->ExecuteAction(&remove));
    // Not one of the edit kinds, so even a focused grid does not execute it.
    TAction plain(&owner);
    EXPECT_FALSE(g.Grid->ExecuteAction(&plain));
}

TEST(GridEditActions, TheDataLinkComesFirstAndOnlyAFocusedGridTakesEditActions)
{
    ActionsGrid g;
    // Accepts g.Source alone as its target, so it can run only if the grid offers the action to
    // its data link.
    TSourceAction dataSetAction(g.Source.get());
    EXPECT_TRUE(g.Grid->ExecuteAction(&dataSetAction));
    EXPECT_EQ(dataSetAction.Executed, 1);
    EXPECT_TRUE(g.Effects().isEmpty()) << "the copy went to the data source, not the grid";

    TEditCopy copy(nullptr);
    auto* other = new TEdit(g.Form.get());
    other->SetParent(g.Form.get());
    // Takes the focus away from the grid; the events are processed so that the change has settled
    // before Focused() is read.
    other->SetFocus();
    g.Driver.ProcessEvents();
    EXPECT_FALSE(g.Grid->Focused());
    EXPECT_FALSE(g.Grid->ExecuteAction(&copy));
    EXPECT_FALSE(g.Grid->UpdateAction(&copy));
    EXPECT_TRUE(g.Effects().isEmpty());
    EXPECT_TRUE(g.Grid->ExecuteAction(&dataSetAction)) << "data-set actions need no focus";
}

TEST(GridTitleButtons, CheckButtonDisablesColumnsOutOfRangeAndAsksTheEventForTheOthers)
{
    ActionsGrid g;
    // One column makes 0 the only valid index, and 1 the first one past the end.
    g.Grid->GetColumns()->Add()->SetFieldName("N");
    std::vector<Integer> asked;
    // Records each call and answers "disabled". For -1, 1 and 5 the list stays empty, so the grid
    // itself cleared the flag; for 0 the list holds {0}, so the flag came from here.
    g.Grid->OnCheckButton = [&](TObject*, Integer ACol, TAxisBarQz*, bool& Enabled) {
        asked.push_back(ACol);
        Enabled = false;
    };
    for (Integer col : {-1, 1, 5}) {
        bool enabled = true;
        g.Grid->CheckButton(col, enabled);
        EXPECT_FALSE(enabled) << col;
    }
    EXPECT_TRUE(asked.empty());
    bool enabled = true;
    g.Grid->CheckButton(0, enabled);
    EXPECT_FALSE(enabled);
    EXPECT_EQ(asked, std::vector<Integer>{0});
}
