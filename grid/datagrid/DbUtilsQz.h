// Data utilities of the data grid: the grid text search, the filter text
// built from the grid's column filters, and the registry of dataset-feature
// providers that the grid's behaviour centre asks before doing the work
// itself. The search and the filter text are interfaces here: they answer
// neutrally and record their calls; providers are looked up by the data
// set's nearest registered class.
#pragma once

#include "DB.h"

#include <memory>
#include <vector>

class TCustomDBGridQz;
class TColumnQz;
class TBMListQz;
class TStrings;

// Bit flags of a text search.
enum : Byte {
    tsoCaseInsensitiveQz = 1,
    tsoAllColumnsQz = 2,
    tsoDisplayTextQz = 4,
    tsoStopOnEscapeQz = 16,
    tsoInSelectionQz = 32,
};
using TTextSearchOptionsQz = Byte;
enum TTextSearchDirectionQz : Byte { tsdUpQz, tsdDownQz, tsdAllQz };
enum TTextSearchMatchQz : Byte { tsmAnyPartQz, tsmWholeFieldQz, tsmFromBeginningQz };
enum TTreeSearchRangeQz : Byte { tsrAllNodesQz, tsrExpandedNodesQz, tsrCurrentLevelQz, tsrCurrentNodeQz };

// One call of the grid text search or the filter-text builder, as tests
// read it back.
struct TDbUtilsCallQz {
    String Routine;
    TCustomDBGridQz* Grid = nullptr;
    String FieldName;
    String Text;
};
std::vector<TDbUtilsCallQz>& DbUtilsCallsQz();

// Searches the grid's searchable columns for Text and moves to the first
// match. Not built yet: records the call and answers False.
bool LocateTextInGrid(TCustomDBGridQz* Grid, const String& FieldName, const String& Text, TTextSearchOptionsQz Options,
                      TTextSearchDirectionQz Direction, TTextSearchMatchQz Matching, Cardinal TimeLimit);

// The data-set filter text of the grid's column filters. Not built yet:
// records the call and gives an empty text.
void BuildGridFilterString(TCustomDBGridQz* Grid, String& Text);

// What a data set of some class adds to the grid: each operation is asked
// by the grid's behaviour centre before its own default. The bases do
// nothing and answer False.
class TDataSetFeaturesProviderQz : public TObject {
    T_CLASS(TDataSetFeaturesProviderQz, TObject)
public:
    explicit TDataSetFeaturesProviderQz(TClass DataSetClass) : FDataSetClass(DataSetClass) {}
    TClass GetDataSetClass() const { return FDataSetClass; }

    // The wildcard for several characters in like-patterns.
    virtual String GetLikeWildcardForSeveralCharacters() { return QStringLiteral("*"); }
    virtual bool LocateText(TCustomDBGridQz* Grid, const String& FieldName, const String& Text,
                            TTextSearchOptionsQz Options, TTextSearchDirectionQz Direction,
                            TTextSearchMatchQz Matching, TTreeSearchRangeQz TreeRange, Cardinal TimeLimit)
    {
        return false;
    }
    virtual bool MoveRecords(TCustomDBGridQz* Grid, TBMListQz* BookmarkList, Integer ToRecNo, bool CheckOnly,
                             Integer TreeLevel)
    {
        return false;
    }
    virtual bool ApplyFilter(TCustomDBGridQz* Grid, TDataSet* DataSet, bool IsReopen) { return false; }
    virtual void ApplyFilterText(TDataSet* DataSet, const String& Text1, const String& Text2, bool Flag) {}
    virtual void ApplySorting(TCustomDBGridQz* Grid, TDataSet* DataSet, bool IsReopen) {}
    virtual void ShowFindDialog(TCustomDBGridQz* Grid, const String& Text, bool Modal, const String& FieldName) {}
    virtual void FillSTFilterListValues(TCustomDBGridQz* Grid, TColumnQz* Column, TStrings* Items) {}

private:
    TClass FDataSetClass;
};

// The registry owns its providers; one per data-set class (a second
// registration for the same class replaces the first).
void RegisterDataSetFeaturesProviderQz(std::unique_ptr<TDataSetFeaturesProviderQz> Provider);
void UnregisterDataSetFeaturesProviderQz(TClass DataSetClass);
// The provider whose class is DataSetClass or its nearest ancestor; on
// equal distance the first registered. nil when none applies.
TDataSetFeaturesProviderQz* FindFeaturesForDataSetClass(TClass DataSetClass);
TDataSetFeaturesProviderQz* FindFeaturesForDataSet(TDataSet* DataSet);
