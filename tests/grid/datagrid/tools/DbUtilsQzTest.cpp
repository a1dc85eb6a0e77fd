// The dataset-features registry: a data set finds the provider of its own
// class or its nearest registered ancestor, and nothing once none applies
// or the library has shut down; a column's drop-down list filters with
// the wildcard its data set's provider or in-memory table names.
#include "DbUtilsQz.h"
#include "GridLibraryQz.h"
#include "GuiDriver.h"
#include "MemDataSet.h"
#include "MemTableFixtures.h"

#include <gtest/gtest.h>

namespace {

class TTaggedProvider : public TDataSetFeaturesProviderQz {
public:
    TTaggedProvider(TClass DataSetClass, String Tag) : TDataSetFeaturesProviderQz(DataSetClass), Tag(Tag) {}
    String Tag;
};

String TagOf(TDataSet* DataSet)
{
    auto* provider = static_cast<TTaggedProvider*>(FindFeaturesForDataSet(DataSet));
    return provider ? provider->Tag : QStringLiteral("none");
}

} // namespace

TEST(DataSetFeatures, TheNearestRegisteredClassServesTheDataSet)
{
    TMemDataSet memory(nullptr);
    EXPECT_EQ(TagOf(&memory), QStringLiteral("none"));
    EXPECT_EQ(FindFeaturesForDataSet(nullptr), nullptr);

    RegisterDataSetFeaturesProviderQz(std::make_unique<TTaggedProvider>(TDataSet::StaticClass(), "any data set"));
    EXPECT_EQ(TagOf(&memory), QStringLiteral("any data set"));
    RegisterDataSetFeaturesProviderQz(std::make_unique<TTaggedProvider>(TMemDataSet::StaticClass(), "memory"));
    EXPECT_EQ(TagOf(&memory), QStringLiteral("memory"));
    RegisterDataSetFeaturesProviderQz(std::make_unique<TTaggedProvider>(TMemDataSet::StaticClass(), "memory 2"));
    EXPECT_EQ(TagOf(&memory), QStringLiteral("memory 2"));

    UnregisterDataSetFeaturesProviderQz(TMemDataSet::StaticClass());
    EXPECT_EQ(TagOf(&memory), QStringLiteral("any data set"));
    UnregisterDataSetFeaturesProviderQz(TDataSet::StaticClass());
    EXPECT_EQ(TagOf(&memory), QStringLiteral("none"));
}

// The grid library's shutdown frees the providers; starting it again
// begins with none.
TEST(DataSetFeatures, TheLibrarysShutdownFreesTheProviders)
{
    class TCountedProvider : public TDataSetFeaturesProviderQz {
    public:
        explicit TCountedProvider(bool& Freed) : TDataSetFeaturesProviderQz(TDataSet::StaticClass()), FFreed(Freed) {}
        ~TCountedProvider() override { FFreed = true; }

    private:
        bool& FFreed;
    };
    bool freed = false;
    RegisterDataSetFeaturesProviderQz(std::make_unique<TCountedProvider>(freed));
    FinalizeGridLibraryQz();
    EXPECT_TRUE(freed);
    InitializeGridLibraryQz();
    TMemDataSet memory(nullptr);
    EXPECT_EQ(FindFeaturesForDataSet(&memory), nullptr);
}

// The typed text filters a drop-down box's list with "*", or with the
// wildcard the list's data set names: an in-memory table its own, another
// data set that of the features registered for its class.
TEST(DataSetFeatures, ADropDownListFiltersWithItsDataSetsWildcard)
{
    class TPercentProvider : public TDataSetFeaturesProviderQz {
    public:
        using TDataSetFeaturesProviderQz::TDataSetFeaturesProviderQz;
        String GetLikeWildcardForSeveralCharacters() override { return QStringLiteral("%"); }
    };
    TGuiDriver driver;
    TDBGridQz grid(nullptr);
    TColumnQz* column = grid.GetColumns()->Add();
    TColumnDropDownBoxQz* box = column->GetDropDownBox();
    TMemDataSet plain(nullptr);
    FakeMemTable table(nullptr);
    table.LikeWildcard = QStringLiteral("?");
    for (TMemDataSet* list : {static_cast<TMemDataSet*>(&plain), static_cast<TMemDataSet*>(&table)}) {
        list->AddColumn("NAME", ftWideString, 20);
        list->Open();
    }
    TDataSource source(nullptr);
    box->SetListSource(&source);
    const auto filterOf = [&](TMemDataSet* List) {
        source.SetDataSet(List);
        column->DropDownBoxApplyTextFilter(List, QStringLiteral("NAME"), QStringLiteral("O'B"), lsftContainsQz);
        return List->GetFilter();
    };

    EXPECT_EQ(filterOf(&plain), "[NAME] like '*O''B*'");
    EXPECT_EQ(filterOf(&table), "[NAME] like '?O''B?'");
    RegisterDataSetFeaturesProviderQz(std::make_unique<TPercentProvider>(TMemDataSet::StaticClass()));
    EXPECT_EQ(filterOf(&plain), "[NAME] like '%O''B%'");
    EXPECT_EQ(filterOf(&table), "[NAME] like '?O''B?'") << "the table's own wildcard comes first";
    UnregisterDataSetFeaturesProviderQz(TMemDataSet::StaticClass());
    box->SetListSource(nullptr);
    EXPECT_EQ(filterOf(&plain), "[NAME] like '*O''B*'") << "without a list source";
}
