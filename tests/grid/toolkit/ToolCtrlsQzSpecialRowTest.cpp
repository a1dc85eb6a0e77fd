// The special row of lookup lists and the splitting of its cell texts.
#include "GridFixtures.h"
#include "ToolCtrlsQz.h"

#include <gtest/gtest.h>

namespace {

// A control that owns a special row and counts its notifications.
class TSpecRowOwner : public TCustomControl {
    T_CLASS(TSpecRowOwner, TCustomControl)
public:
    // Row is created by its member initializer before this body runs, so the handler can be
    // attached here. It captures this, which ties the row's notifications to this one owner.
    explicit TSpecRowOwner(TComponent* AOwner) : TCustomControl(AOwner)
    {
        Row->OnChange = [this](TSpecRowQz*) { ++Changes; };
    }
    std::unique_ptr<TSpecRowQz> Row = std::make_unique<TSpecRowQz>(this);
    int Changes = 0;
};

// Copies the list into a vector so that one comparison checks the number, order and text of the
// items.
std::vector<String> Split(const String& text)
{
    TStringList list;
    SplitCellsText(&list, text);
    std::vector<String> items;
    for (Integer i = 0; i < list.GetCount(); ++i)
        items.push_back(list.GetStrings(i));
    return items;
}

// Names come back in the order of GetPropList, and the expected lists below depend on that order.
std::vector<String> StoredNames(TPersistent* object)
{
    std::vector<String> names;
    for (PPropInfo p : GetPropList(object))
        if (IsStoredProp(object, p))
            names.push_back(p->Name);
    return names;
}

} // namespace

TEST(SpecRow, DefaultsAndStoredProperties)
{
    TSpecRowOwner owner(nullptr);
    TSpecRowQz& row = *owner.Row;
    EXPECT_EQ(row.GetShortCut(), 32814);
    EXPECT_TRUE(row.GetShowIfNotInKeyList());
    EXPECT_TRUE(VarIsNull(row.GetValue()));
    EXPECT_FALSE(row.GetVisible());
    EXPECT_FALSE(row.GetSelected());
    EXPECT_EQ(row.GetOwner(), &owner);
    // Color, Font and Value are absent while the colour and font still come from the owner and the
    // value is Null.
    EXPECT_EQ(StoredNames(&row), (std::vector<String>{"CellsText", "ShortCut", "ShowIfNotInKeyList", "Visible"}));

    row.SetColor(clRed);
    // Editing the font through the getter is enough to make it stored; SetFont isn't needed.
    row.GetFont()->SetSize(14);
    row.SetValue(Variant(3));
    EXPECT_EQ(StoredNames(&row), (std::vector<String>{"CellsText", "Color", "Font", "ShortCut",
                                                      "ShowIfNotInKeyList", "Value", "Visible"}));
}

TEST(SpecRow, OneNotificationPerRealChangeAndNoneWhileLocked)
{
    TSpecRowOwner owner(nullptr);
    TSpecRowQz& row = *owner.Row;
    struct Step {
        const char* Name;
        std::function<void()> Change;
        int Notifications;
    };
    // The steps share one row and run in order, so each "same" step depends on the step before it.
    // Setting "a;b" counts 1, and setting it again counts 0. Changing the value's type from "x" to
    // 5 is a real change, while the short-cut and the selection change without a notification.
    const std::vector<Step> steps = {
        {"cells", [&] { row.SetCellsText("a;b"); }, 1},
        {"same cells", [&] { row.SetCellsText("a;b"); }, 0},
        {"colour", [&] { row.SetColor(clRed); }, 1},
        {"same colour", [&] { row.SetColor(clRed); }, 0},
        {"value", [&] { row.SetValue(Variant("x")); }, 1},
        {"same value", [&] { row.SetValue(Variant("x")); }, 0},
        {"value of another type", [&] { row.SetValue(Variant(5)); }, 1},
        {"null value", [&] { row.SetValue(Null()); }, 1},
        {"visible", [&] { row.SetVisible(true); }, 1},
        {"same visible", [&] { row.SetVisible(true); }, 0},
        {"show if not in key list", [&] { row.SetShowIfNotInKeyList(false); }, 1},
        {"font", [&] { row.GetFont()->SetName("Arial"); }, 1},
        {"short-cut", [&] { row.SetShortCut(0); }, 0},
        {"selected", [&] { row.SetSelected(true); }, 0},
    };
    for (const Step& step : steps) {
        // Reset before each step, so the expected figure is for that step alone and not a running
        // total.
        owner.Changes = 0;
        step.Change();
        EXPECT_EQ(owner.Changes, step.Notifications) << step.Name;
    }

    owner.Changes = 0;
    // Both changes below are real, as the cells were "a;b" and the row was visible. They stay
    // silent until the unlock, which reports them as one notification.
    row.LockChanges();
    row.SetCellsText("c");
    row.SetVisible(false);
    EXPECT_EQ(owner.Changes, 0);
    row.UnlockChanges();
    EXPECT_EQ(owner.Changes, 1);
}

TEST(SpecRow, ColorFallsBackToTheOwnerControl)
{
    TSpecRowOwner owner(nullptr);
    owner.SetColor(clYellow);
    EXPECT_EQ(owner.Row->GetColor(), clYellow);
    // Once the row has its own colour, a later change of the owner's colour no longer shows
    // through.
    owner.Row->SetColor(clBlue);
    owner.SetColor(clGreen);
    EXPECT_EQ(owner.Row->GetColor(), clBlue);
}

TEST(SpecRow, UnassignedFontFollowsTheOwnerAndAnAssignedOneStays)
{
    TSpecRowOwner owner(nullptr);
    owner.GetFont()->SetSize(20);
    EXPECT_EQ(owner.Row->GetFont()->GetSize(), 20);
    EXPECT_FALSE(owner.Row->IsFontStored());
    // Following the owner's font is not a change of the row itself, so nothing is counted.
    EXPECT_EQ(owner.Changes, 0);

    TFont bold;
    bold.SetStyle({fsBold});
    owner.Row->SetFont(&bold);
    EXPECT_TRUE(owner.Row->IsFontStored());
    // A size of 9 would appear in the row if it were still following its owner; the assigned font
    // must win.
    owner.GetFont()->SetSize(9);
    EXPECT_EQ(owner.Row->GetFont()->GetSize(), bold.GetSize());
    EXPECT_TRUE(owner.Row->GetFont()->GetStyle().Contains(fsBold));
}

TEST(SpecRow, AssignNotifiesOnceAndLeavesSelected)
{
    TSpecRowOwner source(nullptr);
    source.Row->SetCellsText("x;y");
    source.Row->SetColor(clRed);
    source.Row->SetShortCut(99);
    source.Row->SetShowIfNotInKeyList(false);
    source.Row->SetValue(Variant(7));
    source.Row->SetVisible(true);
    source.Row->SetSelected(true);

    TSpecRowOwner target(nullptr);
    target.Row->Assign(source.Row.get());
    // Six properties differ from the defaults, yet the target reports them as a single change.
    EXPECT_EQ(target.Changes, 1);
    EXPECT_EQ(target.Row->GetCellsText(), "x;y");
    EXPECT_EQ(target.Row->GetColor(), clRed);
    EXPECT_EQ(target.Row->GetShortCut(), 99);
    EXPECT_FALSE(target.Row->GetShowIfNotInKeyList());
    EXPECT_EQ(target.Row->GetValue().AsInteger(), 7);
    EXPECT_TRUE(target.Row->GetVisible());
    // Selected is left out of the copy, although the source row is selected.
    EXPECT_FALSE(target.Row->GetSelected());
    EXPECT_FALSE(target.Row->IsFontStored()); // the source's font was never assigned
}

TEST(SpecRow, CellTextByIndexOutsideTheCellsIsEmpty)
{
    // The row has no owner here, so looking up cell texts must work without one. With two cells
    // the valid indexes are 0 and 1.
    TSpecRowQz row(nullptr);
    row.SetCellsText("a;b");
    EXPECT_EQ(row.CellTextByIndex(1), "b");
    EXPECT_EQ(row.CellTextByIndex(2), "");
    EXPECT_EQ(row.CellTextByIndex(-1), "");
}

TEST(SpecRow, SplitCellsText)
{
    // Inside quotes a semicolon is plain text and a doubled quote stands for one, so the first
    // case gives a;"b" and c. Blanks after a separator are kept, but control characters and blanks
    // at the very start are skipped. A trailing separator adds no empty item, and a line break
    // before a separator is dropped.
    const struct {
        const char* Text;
        std::vector<String> Items;
    } cases[] = {
        {"\"a;\"\"b\"\"\";c", {"a;\"b\"", "c"}},
        {"a; b;  c", {"a", " b", "  c"}},
        {"\x01\x02  x;y", {"x", "y"}},
        {"a;b;", {"a", "b"}},
        {"", {}},
        {"a\r\n;b", {"a", "b"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Split(c.Text), c.Items) << c.Text;
    // A NUL ends the text, so the c after it is lost. The string is assembled from parts because a
    // plain literal would already be cut at the NUL before reaching Split.
    EXPECT_EQ(Split(String("a;b") + QChar(0) + "c"), (std::vector<String>{"a", "b"}));
}
