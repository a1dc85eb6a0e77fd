// Datasets with fixed fields and display widths for the report wizard's
// tests: a user dataset for building reports directly, a database dataset
// for the wizard dialog, which offers only those.
#pragma once

#include "zmoDataSets.h"

#include <utility>
#include <vector>

template <class TBase>
class TWizardDataSet : public TBase {
public:
    TWizardDataSet(const String& UserName, std::vector<std::pair<String, Integer>> Fields)
        : TBase(nullptr)
        , FFields(std::move(Fields))
    {
        this->SetUserName(UserName);
    }
    void GetFieldList(TStrings* List) override
    {
        List->Clear();
        for (const auto& field : FFields)
            List->Add(field.first);
    }
    Integer DisplayWidth(const String& FieldName) override
    {
        for (const auto& field : FFields)
            if (field.first == FieldName)
                return field.second;
        return 0;
    }

private:
    std::vector<std::pair<String, Integer>> FFields;
};

using TWizardUserDataSet = TWizardDataSet<TzmoUserDataSet>;
using TWizardDBDataSet = TWizardDataSet<TzmoCustomDBDataSet>;
