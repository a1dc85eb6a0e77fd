// The list of recently entered texts.
#include "GridFixtures.h"
#include "ToolCtrlsQz.h"

#include <gtest/gtest.h>

namespace {

std::vector<String> Texts(const TStrings* list)
{
    std::vector<String> texts;
    for (Integer i = 0; i < list->GetCount(); ++i)
        texts.push_back(list->GetStrings(i));
    return texts;
}

// The case rule is set before the first text goes in, because it decides whether a later text
// replaces an earlier one or is added beside it.
std::unique_ptr<TMRUListQz> ListOf(std::initializer_list<const char*> texts, bool caseSensitive = false)
{
    auto mru = std::make_unique<TMRUListQz>(nullptr);
    mru->SetCaseSensitive(caseSensitive);
    for (const char* t : texts)
        mru->AddItem(t);
    return mru;
}

// A target list that tells whether its update bracket was closed.
class TProbeList : public TStringList {
public:
    using TStringList::GetUpdateCount;
};

} // namespace

TEST(MRUList, DefaultsAndPublishedProperties)
{
    TMRUListQz mru(nullptr);
    EXPECT_EQ(mru.GetLimit(), 100);
    EXPECT_EQ(mru.GetRows(), 7);
    EXPECT_EQ(mru.GetWidth(), 0);
    EXPECT_TRUE(mru.GetAutoAdd());
    EXPECT_FALSE(mru.GetActive());
    EXPECT_FALSE(mru.GetCaseSensitive());
    std::vector<String> names;
    for (PPropInfo p : GetPropList(&mru))
        names.push_back(p->Name);
    // Width has a getter and a setter but is not in the published list.
    EXPECT_EQ(names, (std::vector<String>{"Active", "AutoAdd", "CaseSensitive", "Items", "Limit", "Rows"}));
}

TEST(MRUList, ReenteredTextMovesToTheEndByTheCaseRule)
{
    auto plain = ListOf({"Rent", "food", "Tax", "FOOD"});
    // "FOOD" matches "food", so the old entry moves to the end and keeps its first spelling.
    EXPECT_EQ(Texts(plain->GetItems()), (std::vector<String>{"Rent", "Tax", "food"}));
    auto exact = ListOf({"Rent", "food", "Tax", "FOOD"}, true);
    EXPECT_EQ(Texts(exact->GetItems()), (std::vector<String>{"Rent", "food", "Tax", "FOOD"}));
    exact->AddItem("Rent");
    EXPECT_EQ(Texts(exact->GetItems()), (std::vector<String>{"food", "Tax", "FOOD", "Rent"}));
}

TEST(MRUList, BlankTextsAreIgnoredAndSurroundingBlanksKept)
{
    // Tabs and line breaks count as blank too. The last text is stored with its outer blanks, so
    // trimming serves the test for blankness and not the stored value.
    auto mru = ListOf({"   ", "", "\t\r\n", " 工资 "});
    EXPECT_EQ(Texts(mru->GetItems()), (std::vector<String>{" 工资 "}));
}

TEST(MRUList, LimitDropsTheOldest)
{
    TMRUListQz mru(nullptr);
    for (int i = 1; i <= 101; ++i)
        mru.AddItem(QString("t%1").arg(i));
    EXPECT_EQ(mru.GetItems()->GetCount(), 100);
    // The 101st text pushes out "t1", so the oldest entry sits at index 0.
    EXPECT_EQ(mru.GetItems()->GetStrings(0), "t2");
    // Lowering the limit trims at once, from the front: of t2 to t101 the last five stay.
    mru.SetLimit(5);
    EXPECT_EQ(Texts(mru.GetItems()), (std::vector<String>{"t97", "t98", "t99", "t100", "t101"}));
    // Zero means that nothing is kept, not that the list is unlimited.
    mru.SetLimit(0);
    EXPECT_EQ(mru.GetItems()->GetCount(), 0);
}

TEST(MRUList, AssignCopiesAllButAutoAddAndWidth)
{
    // Each property gets a value other than its default, so a copied one can be told from one that
    // the target had already.
    auto source = ListOf({"a", "b"}, true);
    source->SetActive(true);
    source->SetLimit(10);
    source->SetRows(3);
    source->SetAutoAdd(false);
    source->SetWidth(120);
    TMRUListQz dest(nullptr);
    int activeChanges = 0;
    dest.OnActiveChanged = [&](TObject* sender) {
        EXPECT_EQ(sender, &dest);
        ++activeChanges;
    };
    dest.Assign(source.get());
    EXPECT_TRUE(dest.GetActive());
    // Active goes from false to true once, and the event reports the target, not the source.
    EXPECT_EQ(activeChanges, 1);
    EXPECT_EQ(Texts(dest.GetItems()), (std::vector<String>{"a", "b"}));
    EXPECT_EQ(dest.GetLimit(), 10);
    EXPECT_EQ(dest.GetRows(), 3);
    EXPECT_TRUE(dest.GetCaseSensitive());
    EXPECT_TRUE(dest.GetAutoAdd());
    EXPECT_EQ(dest.GetWidth(), 0);

    TStringList other;
    // A source of a foreign class is refused with the usual conversion error.
    EXPECT_THROW(dest.Assign(&other), EConvertError);
}

TEST(MRUList, SelectMatchingItemsByPrefixCaseRuleAndFilter)
{
    auto mru = ListOf({"Bank fee", "bank loan", "Rent", "Bank"});
    TProbeList target;
    // The leftover entry shows that the target is cleared before it is filled.
    target.Add("stale");
    EXPECT_TRUE(mru->SelectMatchingItems(&target, "bank"));
    EXPECT_EQ(Texts(&target), (std::vector<String>{"Bank fee", "bank loan", "Bank"}));
    EXPECT_TRUE(mru->SelectMatchingItems(&target, ""));
    EXPECT_EQ(target.GetCount(), 4);

    // The rule can change on a filled list: the items stay and only the matching differs, so "bank
    // loan" drops out for "Bank".
    mru->SetCaseSensitive(true);
    EXPECT_TRUE(mru->SelectMatchingItems(&target, "Bank"));
    EXPECT_EQ(Texts(&target), (std::vector<String>{"Bank fee", "Bank"}));

    // The filter event sees each item in turn and vetoes the second.
    int calls = 0;
    mru->OnFilterItem = [&](TObject* sender, bool& accept) {
        EXPECT_EQ(sender, mru.get());
        if (++calls == 2)
            accept = false;
    };
    EXPECT_TRUE(mru->SelectMatchingItems(&target, ""));
    // A veto skips just the one item and the walk goes on to the rest. An item whose flag the
    // handler leaves alone is accepted.
    EXPECT_EQ(calls, 4);
    EXPECT_EQ(Texts(&target), (std::vector<String>{"Bank fee", "Rent", "Bank"}));
    // Zero means that each BeginUpdate on the target was matched by an EndUpdate, also when items
    // were vetoed.
    EXPECT_EQ(target.GetUpdateCount(), 0);
}

TEST(MRUList, AWaitingKeyPressStopsTheWalkAtItsNextCheck)
{
    TwoSiblingsForm f;
    TMRUListQz mru(nullptr);
    // Under the default limit of 100 the first 150 items would be dropped and the walk would be
    // too short for this test.
    mru.SetLimit(1000);
    for (int i = 0; i < 250; ++i)
        mru.AddItem(QString("item %1").arg(i));
    int seen = 0;
    mru.OnFilterItem = [&](TObject*, bool&) {
        // The key arrives during the call for index 49. The walk does not look for input at each
        // item, so it carries on to its next check at index 100, which makes 101 calls.
        if (++seen == 50)
            PostMessage(f.Form->GetHandle(), WM_KEYDOWN, 'A', 0);
    };
    TProbeList target;
    EXPECT_FALSE(mru.SelectMatchingItems(&target, "item"));
    EXPECT_EQ(seen, 101); // stopped after index 100
    // The matches found so far stay in the target; the false result is what marks them as
    // incomplete.
    EXPECT_EQ(target.GetCount(), 101);
    EXPECT_EQ(target.GetUpdateCount(), 0);

    // A key waiting from the start stops after index 0.
    seen = 0;
    // The first walk only peeked at the key and left it in the queue, so this one stops at its
    // first check.
    EXPECT_FALSE(mru.SelectMatchingItems(&target, ""));
    EXPECT_EQ(target.GetCount(), 1);
    // Processing the events takes the key out of the queue, without which the next walk would stop
    // early as well.
    f.Driver.ProcessEvents();
    seen = 100; // no more posts
    EXPECT_TRUE(mru.SelectMatchingItems(&target, ""));
    EXPECT_EQ(target.GetCount(), 250);
}

TEST(MRUList, CloseUpAndDropDownNotifyOnlyWhenAssigned)
{
    TMRUListQz mru(nullptr);
    // With no handlers assigned both calls must do nothing.
    mru.NotifyCloseUp(true);
    mru.NotifyDropDown();
    std::vector<String> seen;
    mru.OnCloseUp = [&](TObject*, bool accept) { seen.push_back(accept ? "accept" : "cancel"); };
    mru.OnDropDown = [&](TObject*) { seen.push_back("drop"); };
    mru.NotifyDropDown();
    mru.NotifyCloseUp(false);
    EXPECT_EQ(seen, (std::vector<String>{"drop", "cancel"}));
}
