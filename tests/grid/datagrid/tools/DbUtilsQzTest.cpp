// The dataset-features registry: a data set finds the provider of its own
// class or its nearest registered ancestor, and nothing once none applies
// or the library has shut down.
#include "DbUtilsQz.h"
#include "GridLibraryQz.h"
#include "MemDataSet.h"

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
