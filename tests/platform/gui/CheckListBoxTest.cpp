// The check list box, and the up-down control stepping from a typed count.
#include "CheckLst.h"
#include "ComCtrls.h"
#include "ControlFixtures.h"

#include <QListWidget>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Reads each check through the public getter, so the length of the result also tells the number of
// lines.
std::vector<bool> ChecksOf(const TCheckListBox& List)
{
    std::vector<bool> checks;
    for (Integer i = 0; i < List.GetItems()->GetCount(); ++i)
        checks.push_back(List.GetChecked(i));
    return checks;
}

// The middle of the check box of a line, in the list's client coordinates.
TPoint CheckBoxOf(TCheckListBox* List, int Row)
{
    // Needs a list that is already shown, since the line's rectangle comes from the laid-out
    // widget. That rectangle is relative to the viewport, and mapTo adds the viewport's offset in
    // the list. Ten pixels in from the left falls on the check box.
    auto* widget = static_cast<QListWidget*>(List->Widget());
    const QRect line = widget->visualItemRect(widget->item(Row));
    const QPoint p = widget->viewport()->mapTo(widget, line.topLeft());
    return Point(p.x() + 10, p.y() + line.height() / 2);
}

} // namespace

TEST(CheckListBox, KeepsChecksPerLineAcrossAddedLinesAndDropsThemOnOtherChanges)
{
    FormFixture f;
    auto* list = f.Add<TCheckListBox>(10, 10, 150, 120);
    list->GetItems()->Add(u"a"_s);
    list->GetItems()->Add(u"b"_s);
    // Set before the form is shown, so the check also has to reach the widget by the time it is
    // displayed.
    list->SetChecked(1, true);
    f.ShowForm();
    list->GetItems()->Add(u"c"_s);
    EXPECT_EQ(ChecksOf(*list), (std::vector<bool>{false, true, false}));
    auto* widget = static_cast<QListWidget*>(list->Widget());
    EXPECT_EQ(widget->item(1)->checkState(), Qt::Checked) << "the widget shows the checks";
    EXPECT_EQ(widget->item(2)->checkState(), Qt::Unchecked);

    list->GetItems()->Delete(0);
    // Line b was checked and has moved up to index 0, yet both checks are off: deleting a line
    // clears the checks and does not shift them.
    EXPECT_EQ(ChecksOf(*list), (std::vector<bool>{false, false}));
    // Two lines are left, so 0 and 1 are valid; one past the end and a negative index both raise.
    EXPECT_THROW(list->GetChecked(2), EListError);
    EXPECT_THROW(list->SetChecked(-1, true), EListError);
}

TEST(CheckListBox, AClickOnACheckBoxTogglesItAndTellsWhichLine)
{
    FormFixture f;
    auto* list = f.Add<TCheckListBox>(10, 10, 150, 120);
    for (const char* line : {"one", "two", "three"})
        list->GetItems()->Add(QString::fromLatin1(line));
    std::vector<std::pair<Integer, bool>> heard;
    list->OnClickCheck = [&](TObject*) {
        // Reads the index and the check inside the event, which proves that both are already up to
        // date when the handler runs.
        heard.emplace_back(list->GetItemIndex(), list->GetChecked(list->GetItemIndex()));
    };
    f.ShowForm();

    const TPoint box = CheckBoxOf(list, 1);
    EXPECT_EQ(list->ItemAtPos(box, true), 1);
    f.Driver.Click(list, box);
    f.Driver.Click(list, CheckBoxOf(list, 2));
    f.Driver.Click(list, CheckBoxOf(list, 1));
    EXPECT_EQ(ChecksOf(*list), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(heard, (std::vector<std::pair<Integer, bool>>{{1, true}, {2, true}, {1, false}}));

    list->SetChecked(0, true);
    EXPECT_EQ(heard.size(), 3u) << "a check set by the program is not a click";
    // This point is inside the 120-pixel-high list but below its third and last line, so no item
    // is found.
    EXPECT_EQ(list->ItemAtPos(Point(5, 115), true), -1);
}

TEST(UpDown, StepsFromTheNumberTypedIntoItsAssociateAndTellsOfTheClick)
{
    FormFixture f;
    auto* edit = f.Add<TEdit>(10, 10, 40, 21);
    auto* upDown = new TUpDown(f.Form.get());
    upDown->SetMax(10);
    upDown->SetAssociate(edit);
    Integer clicks = 0;
    upDown->OnClick = [&](TObject*) { ++clicks; };
    f.ShowForm();
    edit->SetText(u"6"_s);
    // Near the top edge lies the up button. It steps from the typed 6, not from the control's
    // earlier position, and writes 7 back into the edit.
    f.Driver.Click(upDown, Point(5, 2));
    EXPECT_EQ(upDown->GetPosition(), 7);
    EXPECT_EQ(edit->GetText(), u"7"_s);
    edit->SetText(u"x"_s);
    // Near the bottom lies the down button. The x cannot be read as a number, so the step starts
    // from the kept position: 7 - 1 = 6.
    f.Driver.Click(upDown, Point(5, 18));
    EXPECT_EQ(upDown->GetPosition(), 6) << "text that is no number keeps the position";
    EXPECT_EQ(clicks, 2);
}
