// The objects every data grid shares, made once when the grid library
// starts and freed when it ends: the style and centre, the glyph lists, the
// sort-index font, the shared cell parameters, the shortcuts, colours and
// time-out of searching, and the items of the title-filter lists.
#include "DBGridQzUnit.h"
#include "DBGridQzCenter.h"
#include "DBGridQzColumns.h"
#include "DBGridQzFilter.h"
#include "DBGridQzKeys.h"
#include "DBGridQzMenus.h"
#include "DBGridQzStorage.h"
#include "DBGridQzStyle.h"
#include "DbUtilsQz.h"

#include <array>

// The first InitializeDBGridQz call builds these shared objects in dependency order, and the
// FinalizeDBGridQz call that balances the last open one tears them down. The search colours are
// set before the image lists, because the highlighted search glyph is painted from them. The popup
// item getters read PopupItems without a null check, so they may be called only between those two
// calls, and what they return stays owned here.
TFont* SortMarkerFont = nullptr;
TCustomImageList* IndicatorImages = nullptr;
TCustomImageList* SortMarkerImages = nullptr;
TColCellParamsQz* ColCellParamsQz = nullptr;
TShortCut IncSearchShortCut = 0;
TShortCut IncSearchNextShortCut = 0;
TShortCut IncSearchPriorShortCut = 0;
TShortCut CopyFromPriorRowShortCut = 0;
TShortCut FindDialogShortCut = 0;
TShortCut FilterDropDownShortCut = 0;
Integer IncSearchTimeoutDefault = 0;
TColor IncSearchHighlightColor = 0;
TColor IncSearchHighlightFontColor = 0;

namespace {

// Initialize calls not yet balanced by a finalize. After two initializes and one finalize it is 1,
// and the objects stay alive.
Integer InitCount = 0;

struct TPopupItems {
    std::unique_ptr<TPopupListboxItemQzLine> Line;
    std::array<std::unique_ptr<TPopupListboxItemQzSort>, 2> Sort; // kind 1, kind 2
    std::array<std::unique_ptr<TPopupListboxItemQzSpec>, 6> Special; // kinds 0-5
    std::unique_ptr<TPopupListboxItemQzData> Data;
};
TPopupItems* PopupItems = nullptr;

// TColor keeps blue in the high byte, so this is blue 128, green 128, red 0.
// BuildIncSearchIndicatorGlyph compares the highlight colour with it.
constexpr TColor TealColor = 0x00808000;

void AddBitmap(TCustomImageList* List, const char* Name, TColor MaskColor)
{
    TBitmap bitmap;
    bitmap.LoadFromResourceName(0, QString::fromLatin1(Name));
    List->AddMasked(&bitmap, MaskColor);
}

// A list sized by its first bitmap.
TCustomImageList* NewImageList(const char* FirstName)
{
    TBitmap first;
    first.LoadFromResourceName(0, QString::fromLatin1(FirstName));
    return new TImageList(nullptr, first.GetWidth(), first.GetHeight());
}

void CreateSortMarkerFont()
{
    SortMarkerFont = new TFont();
    TBitmap bitmap;
    bitmap.LoadFromResourceName(0, QStringLiteral("DBSMDOWNQZ"));
    // A negative font height gives the character height without internal leading. A 9 pixel high
    // glyph gives 1 - 9 = -8.
    SortMarkerFont->SetHeight(1 - bitmap.GetHeight());
    SortMarkerFont->SetName(QStringLiteral("Arial"));
}

void SetSearchDefaults()
{
    IncSearchShortCut = ShortCut(70, TShiftState{ssCtrl});
    IncSearchNextShortCut = ShortCut(13, TShiftState{ssCtrl});
    IncSearchPriorShortCut = ShortCut(13, TShiftState{ssShift, ssCtrl});
    CopyFromPriorRowShortCut = ShortCut(222, TShiftState{ssCtrl});
    FindDialogShortCut = ShortCut(70, TShiftState{ssCtrl});
    FilterDropDownShortCut = ShortCut(84, TShiftState{ssCtrl});
    IncSearchTimeoutDefault = 1500;
    IncSearchHighlightColor = 0x0000FFFF;
    IncSearchHighlightFontColor = 0;
}

// The order of the AddBitmap calls fixes the image indexes that painting code uses, so a new glyph
// put in the middle would shift those after it.
void BuildImageLists()
{
    IndicatorImages = NewImageList("DBGARROWQZ");
    for (const char* name : {"DBGARROWQZ", "DBEDITQZ", "DBINSERTQZ", "DBMULTIDOTQZ", "DBMULTIARROWQZ"})
        AddBitmap(IndicatorImages, name, clWhite);
    // Teal is the transparent colour here, so any white in this bitmap stays opaque, unlike in the
    // five glyphs before it.
    AddBitmap(IndicatorImages, "DBGARROWQZW", TealColor);
    BuildIncSearchIndicatorGlyph();

    SortMarkerImages = NewImageList("DBSMDOWNQZ");
    AddBitmap(SortMarkerImages, "DBSMDOWNQZ", clFuchsia);
    AddBitmap(SortMarkerImages, "DBSMUPQZ", clFuchsia);
    AddBitmap(SortMarkerImages, "DROPDOWNQZ", clWhite);
    AddBitmap(SortMarkerImages, "DBSMDOWNQZ_1", clFuchsia);
    AddBitmap(SortMarkerImages, "DBSMUPQZ_1", clFuchsia);
}

void CreatePopupItems()
{
    PopupItems = new TPopupItems();
    PopupItems->Line = std::make_unique<TPopupListboxItemQzLine>();
    // A sort kind lives at slot kind - 1, while the special items below use their kind as the
    // index.
    PopupItems->Sort[1] = std::make_unique<TPopupListboxItemQzSort>(2);
    PopupItems->Sort[0] = std::make_unique<TPopupListboxItemQzSort>(1);
    for (Integer kind = 0; kind < Integer(PopupItems->Special.size()); ++kind)
        PopupItems->Special[kind] = std::make_unique<TPopupListboxItemQzSpec>(kind);
    PopupItems->Data = std::make_unique<TPopupListboxItemQzData>();
}

template <class T>
void FreeAndNil(T*& Object)
{
    delete Object;
    Object = nullptr;
}

// A drop-down box's list filter takes the wildcard of the features
// registered for its data set's class.
void TakeFeaturesLikeWildcard(TDataSet* DataSet, String& Wildcard)
{
    // Without registered features the caller's wildcard stays as it was.
    if (TDataSetFeaturesProviderQz* features = FindFeaturesForDataSet(DataSet))
        Wildcard = features->GetLikeWildcardForSeveralCharacters();
}

} // namespace

// Masks out the arrow's white so that the scratch list's background shows through, reads the
// result back as an opaque bitmap and adds it with teal transparent. The colour is baked in, so a
// changed IncSearchHighlightColor shows only after another call. IndicatorImages must already hold
// the six fixed glyphs.
void BuildIncSearchIndicatorGlyph()
{
    TBitmap arrow;
    arrow.LoadFromResourceName(0, QStringLiteral("DBGARROWQZW"));
    TImageList scratch(nullptr, arrow.GetWidth(), arrow.GetHeight());
    // A background equal to the mask colour would make the glyph vanish.
    scratch.SetBkColor(IncSearchHighlightColor == TealColor ? RGB(0, 127, 127) : IncSearchHighlightColor);
    scratch.AddMasked(&arrow, clWhite);
    TBitmap highlighted;
    scratch.GetBitmap(0, &highlighted);
    // Seven images mean an earlier highlighted glyph sits at index 6; deleting it lets the new one
    // take the same index. On the first build the count is 6 and nothing is deleted.
    if (IndicatorImages->Count() == 7)
        IndicatorImages->Delete(6);
    IndicatorImages->AddMasked(&highlighted, TealColor);
}

TPopupListboxItemQzSort* GetPopupListboxItemQzSort(Integer Kind)
{
    // Kind 1 reads slot 0 and kind 2 slot 1; for any other kind at() throws std::out_of_range.
    return PopupItems->Sort.at(Kind - 1).get();
}

TPopupListboxItemQzLine* GetPopupListboxItemQzLine()
{
    return PopupItems->Line.get();
}

TPopupListboxItemQzSpec* GetPopupListboxItemQzSpec(Integer Kind)
{
    return PopupItems->Special.at(Kind).get();
}

TPopupListboxItemQzData* GetPopupListboxItemQzData()
{
    return PopupItems->Data.get();
}

void InitializeDBGridQz()
{
    if (InitCount++ > 0)
        return;
    RegisterDBGridQzStorageInterceptors();
    DBGridDefaultStyle = new TDBGridQzStyle(nullptr);
    DBGridDefaultCenter = new TDBGridQzCenter();
    CreateSortMarkerFont();
    SetSearchDefaults();
    BuildImageLists();
    ColCellParamsQz = new TColCellParamsQz();
    // Forms stream the row-detail control by its class name.
    RegisterClass(TRowDetailPanelControlQz::StaticClass());
    CreatePopupItems();
    DataSetLikeWildcardHookQz = TakeFeaturesLikeWildcard;
}

void FinalizeDBGridQz()
{
    // Testing for zero first keeps an unmatched call from driving the count negative, which would
    // make a later initialize build at the wrong time.
    if (InitCount == 0 || --InitCount > 0)
        return;
    FreeAndNil(IndicatorImages);
    FreeAndNil(SortMarkerImages);
    FreeAndNil(SortMarkerFont);
    delete DBGridDefaultStyle;
    delete DBGridDefaultCenter;
    FreeAndNil(ColCellParamsQz);
    FreeDBGridQzSharedMenus();
    FreeDBGridQzGlobalPopupMenu();
    FreeAndNil(PopupItems);
    DataSetLikeWildcardHookQz = nullptr;
}
