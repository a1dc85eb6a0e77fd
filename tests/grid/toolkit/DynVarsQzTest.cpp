// The named-variant bag and its dummy item.
#include "DynVarsQz.h"

#include <gtest/gtest.h>

namespace {

// Starts with two items at index 0 and 1. The handler is attached after they are added, so Changes
// counts from zero, and it captures this, so a Bag must not be copied or moved.
struct Bag {
    TDynVarsQz Vars{nullptr};
    int Changes = 0;
    Bag()
    {
        Vars.AddDynVar("Alpha", Variant(1));
        Vars.AddDynVar("现金", Variant("cash"));
        Vars.OnChange = [this](TObject* sender) {
            EXPECT_EQ(sender, &Vars);
            ++Changes;
        };
    }
    // Lists the names in index order, so a comparison also shows that nothing was reordered.
    std::vector<String> Names() const
    {
        std::vector<String> names;
        for (Integer i = 0; i < Vars.GetCount(); ++i)
            names.push_back(Vars.GetItem(i)->GetName());
        return names;
    }
};

// Passes only if the call raises an Exception with exactly this text. A call that raises nothing
// is reported as a failure, and the test goes on.
void ExpectMessage(const std::function<void()>& call, const String& message)
{
    try {
        call();
        ADD_FAILURE() << "no error: " << message.toStdString();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), message);
    }
}

} // namespace

TEST(DynVars, MissingNamesAddNothingAndShareOneDummy)
{
    Bag b;
    // An unknown name yields a dummy item outside the collection: it reads as empty, and neither
    // the count nor FindDynVar sees it.
    TDynVarQz* first = b.Vars.GetDynVar("Missing");
    EXPECT_TRUE(first->IsDummy());
    EXPECT_TRUE(VarIsEmpty(first->GetValue()));
    EXPECT_EQ(first->GetAsString(), "");
    TDynVarQz* second = b.Vars.GetDynVar("Other");
    // Both lookups return the same object, and the second renames it. A pointer kept from the
    // first lookup therefore now carries the name "Other".
    EXPECT_EQ(first, second);
    EXPECT_EQ(second->GetName(), "Other");
    EXPECT_EQ(b.Vars.GetCount(), 2);
    EXPECT_EQ(b.Vars.FindDynVar("Other"), nullptr);
    EXPECT_EQ(b.Changes, 0);
}

TEST(DynVars, AssigningAValueOrANameInsertsTheDummy)
{
    using Assign = std::function<void(TCustomDynVarQz*)>;
    // Each setter alone must be enough to turn the dummy into a real item. They are called through
    // the base class.
    const std::pair<const char*, Assign> setters[] = {
        {"Value", [](TCustomDynVarQz* v) { v->SetValue(Variant(5)); }},
        {"Integer", [](TCustomDynVarQz* v) { v->SetAsInteger(5); }},
        {"String", [](TCustomDynVarQz* v) { v->SetAsString("5"); }},
        {"Object", [](TCustomDynVarQz* v) { v->SetAsObject(v); }},
        {"Name", [](TCustomDynVarQz* v) { v->SetName("Renamed"); }},
    };
    for (const auto& [what, assign] : setters) {
        // A new bag per setter, so the inserted item is at index 2 each time.
        Bag b;
        TDynVarQz* dummy = b.Vars.GetDynVar("New");
        assign(dummy);
        EXPECT_FALSE(dummy->IsDummy()) << what;
        EXPECT_EQ(b.Vars.GetCount(), 3) << what;
        EXPECT_EQ(b.Vars.GetItem(2), dummy) << what;
        // Looked up by its present name, because the last setter changes "New" to "Renamed".
        EXPECT_EQ(b.Vars.GetDynVar(dummy->GetName()), dummy) << what;
        // The old dummy is now an item, so the next unknown name needs a new one; returning the
        // old one would let a lookup rename a stored item.
        TDynVarQz* fresh = b.Vars.GetDynVar("Next");
        EXPECT_NE(fresh, dummy) << what;
        EXPECT_TRUE(fresh->IsDummy()) << what;
        EXPECT_EQ(fresh->ClassType(), TDynVarQz::StaticClass()) << what;
    }
}

TEST(DynVars, NamesFoldOnlyLatinLettersAToZ)
{
    Bag b;
    b.Vars.AddDynVar("café", Variant(1));
    b.Vars.AddDynVar("ı", Variant(2)); // dotless i: not a Latin letter a-z
    // "CAFé" matches because only C, A and F are folded and é is the same. "CAFÉ" fails because É
    // is not folded to é. A partial name or one with a trailing space does not match either.
    const struct {
        const char* Name;
        bool Found;
    } cases[] = {
        {"ALPHA", true}, {"alpha", true}, {"aLpHa", true}, {"CAFé", true},
        {"CAFÉ", false}, {"现金", true}, {"现", false}, {"现金 ", false}, {"I", false}, {"Alph", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(b.Vars.FindDynVar(c.Name) != nullptr, c.Found) << c.Name;
}

TEST(DynVars, TakenNamesAndForeignDummiesRaiseAndLeaveTheBagUnchanged)
{
    Bag b;
    const String taken = "A Variable named '%1' already exists in the Collection";
    // Adding, renaming an item and renaming the dummy all meet the same check. The message repeats
    // the name as the caller wrote it, not as it is stored.
    ExpectMessage([&] { b.Vars.AddDynVar("ALPHA", Variant(9)); }, taken.arg("ALPHA"));
    ExpectMessage([&] { b.Vars.GetItem(1)->SetName("alpha"); }, taken.arg("alpha"));
    ExpectMessage([&] { b.Vars.GetDynVar("Fresh")->SetName("Alpha"); }, taken.arg("Alpha"));

    // The dummy's name was taken after the lookup.
    TDynVarQz* late = b.Vars.GetDynVar("Late");
    TDynVarsQz other(nullptr);
    other.AddDynVar("Late", Variant(0));
    // Succeeds although the dummy already bears this name, since a dummy does not count as taken.
    b.Vars.AddDynVar("Late", Variant(1));
    // Read after the legitimate addition, so only the refused calls that follow are measured.
    const int changes = b.Changes;
    ExpectMessage([&] { late->SetValue(Variant(2)); }, taken.arg("Late"));
    // Neither another bag's dummy nor an item already in the collection may be inserted; only the
    // bag's own current dummy is accepted.
    ExpectMessage([&] { b.Vars.InsertDummyVar(other.GetDynVar("x")); },
                  "DummyVar must be same as collection DummyVar");
    ExpectMessage([&] { b.Vars.InsertDummyVar(b.Vars.GetItem(0)); }, "DummyVar must be same as collection DummyVar");

    EXPECT_EQ(b.Names(), (std::vector<String>{"Alpha", "现金", "Late"}));
    EXPECT_EQ(b.Vars.GetItem(2)->GetValue().AsInteger(), 1);
    // The refused insertion leaves the dummy outside the collection, and the item of the same name
    // keeps its value 1.
    EXPECT_TRUE(late->IsDummy());
    EXPECT_EQ(b.Changes, changes);
    EXPECT_EQ(other.GetCount(), 1);

    // Setting an item's own name again, in another case, is allowed.
    b.Vars.GetItem(0)->SetName("ALPHA");
    EXPECT_EQ(b.Vars.GetItem(0)->GetName(), "ALPHA");
}

TEST(DynVars, ValueIntegerObjectAndNameReportChangesStringDoesNot)
{
    Bag b;
    TDynVarQz* alpha = b.Vars.GetDynVar("Alpha");
    // Setting the text stores the value but does not fire OnChange, while each of the other
    // setters below adds exactly one.
    alpha->SetAsString("text");
    EXPECT_EQ(b.Changes, 0);
    EXPECT_EQ(alpha->GetAsString(), "text");
    // Null is a real change of value and is counted, though it reads as an empty text.
    alpha->SetValue(Null());
    EXPECT_EQ(b.Changes, 1);
    EXPECT_EQ(alpha->GetAsString(), "");
    alpha->SetAsInteger(7);
    EXPECT_EQ(b.Changes, 2);
    alpha->SetAsObject(alpha);
    EXPECT_EQ(b.Changes, 3);
    alpha->SetName("Beta");
    EXPECT_EQ(b.Changes, 4);
}

TEST(DynVars, AssignCopiesBagsAndItemsAndRefusesOtherClasses)
{
    Bag b;
    TDynVarsQz copy(nullptr);
    // Must vanish, since Assign replaces the content and does not append: the count is 2
    // afterwards, not 3.
    copy.AddDynVar("Gone", Variant(0));
    copy.Assign(&b.Vars);
    ASSERT_EQ(copy.GetCount(), 2);
    EXPECT_EQ(copy.GetItem(1)->GetName(), "现金");
    EXPECT_EQ(copy.GetItem(1)->GetAsString(), "cash");

    TStringList list;
    // Bags and items are refused in both directions, as source and as target of a string list, and
    // the bag keeps its two items.
    EXPECT_THROW(list.Assign(&b.Vars), EConvertError);
    EXPECT_THROW(b.Vars.Assign(&list), EConvertError);
    EXPECT_THROW(list.Assign(b.Vars.GetItem(0)), EConvertError);
    EXPECT_THROW(b.Vars.GetItem(0)->Assign(&list), EConvertError);
    EXPECT_EQ(b.Vars.GetCount(), 2);
}

TEST(DynVars, ObjectsRoundTripAndReadAsNilOnceFreed)
{
    Bag b;
    auto* heap = new TStringList;
    // The address has to need more than 32 bits, or a shortened copy would still compare equal
    // below.
    ASSERT_GT(NativeUInt(heap), NativeUInt(0xFFFFFFFFu)); // a 32-bit copy of this address would be cut
    TDynVarQz* slot = b.Vars.GetDynVar("Obj");
    slot->SetAsObject(heap);
    EXPECT_EQ(b.Vars.GetDynVar("obj")->GetAsObject(), heap);
    delete heap;
    // The item must notice that the object was freed and answer nil instead of the old address.
    EXPECT_EQ(slot->GetAsObject(), nullptr);
    EXPECT_EQ(b.Vars.GetDynVar("Missing")->GetAsObject(), nullptr);
}

TEST(DynVars, NameAndValueArePublished)
{
    Bag b;
    TDynVarQz* item = b.Vars.GetItem(0);
    // Written through the published properties by name. Reading back with "name" shows that the
    // case of a property name does not matter.
    SetStrProp(item, "Name", "Gamma");
    SetVariantProp(item, "Value", Variant(3.5));
    EXPECT_EQ(GetStrProp(item, "name"), "Gamma");
    EXPECT_EQ(GetVariantProp(item, "Value").AsDouble(), 3.5);
}
