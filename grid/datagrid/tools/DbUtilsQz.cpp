/*
 * Keeps one list of provider objects for the whole process, each serving a data-set class, and
 * finds the one nearest to a given class. Registering first drops the entry of the same class. A
 * lookup counts the parent steps from the asked class to each provider's class, comparing names
 * without regard to case, and takes the smallest count. The returned pointer stays the list's own
 * and dies when its provider is replaced, unregistered or cleared.
 */
#include "DbUtilsQz.h"

#include <climits>

namespace {

std::vector<std::unique_ptr<TDataSetFeaturesProviderQz>>& Providers()
{
    static std::vector<std::unique_ptr<TDataSetFeaturesProviderQz>> providers;
    return providers;
}

// Steps from Cls up its parents to a class named like Served; INT_MAX when
// none is.
Integer ClassDistance(TClass Cls, TClass Served)
{
    const String served = ClassNameOf(Served).toUpper();
    Integer distance = 0;
    for (TClass c = Cls; c; c = c->Parent, ++distance)
        if (ClassNameOf(c).toUpper() == served)
            return distance;
    return INT_MAX;
}

} // namespace

void RegisterDataSetFeaturesProviderQz(std::unique_ptr<TDataSetFeaturesProviderQz> Provider)
{
    UnregisterDataSetFeaturesProviderQz(Provider->GetDataSetClass());
    Providers().push_back(std::move(Provider));
}

void UnregisterDataSetFeaturesProviderQz(TClass DataSetClass)
{
    std::erase_if(Providers(), [DataSetClass](const auto& p) { return p->GetDataSetClass() == DataSetClass; });
}

TDataSetFeaturesProviderQz* FindFeaturesForDataSetClass(TClass DataSetClass)
{
    TDataSetFeaturesProviderQz* nearest = nullptr;
    Integer best = INT_MAX;
    for (const auto& provider : Providers()) {
        const Integer distance = ClassDistance(DataSetClass, provider->GetDataSetClass());
        // The strict comparison keeps the earlier provider on a tie and passes over INT_MAX, the
        // distance of an unrelated class.
        if (distance < best) {
            best = distance;
            nearest = provider.get();
        }
    }
    return nearest;
}

TDataSetFeaturesProviderQz* FindFeaturesForDataSet(TDataSet* DataSet)
{
    return DataSet ? FindFeaturesForDataSetClass(DataSet->ClassType()) : nullptr;
}

void FreeDataSetFeaturesProvidersQz()
{
    Providers().clear();
}
