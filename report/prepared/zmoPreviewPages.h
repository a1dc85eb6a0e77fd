// The store of prepared pages. Pages are not kept as objects: one XML tree
// holds every prepared page as an element whose children record each
// printed object by a short alias of its template object plus the
// attributes in which the printed copy differs from it. The templates are
// copies of the report's pages made at the start of a run. Pages are built
// back into objects on demand and kept in a small cache; finished pages can
// move to a swap file while a report is prepared. The whole tree, with the
// templates, the aliases and the pictures, is the prepared-report file.
#pragma once

#include "zmoClassBases.h"
#include "zmoPictureCache.h"
#include "zmoXML.h"

#include <QHash>
#include <QSet>
#include <functional>
#include <map>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

class TzmoXMLSerializer;
struct TzmoClassPrototype;

// The aliases of the template objects: alias -> source name
// ("Page" + template index + "." + object name) and template object.
class TzmoDictionary : public TObject {
    T_CLASS(TzmoDictionary, TObject)
public:
    TzmoDictionary();
    ~TzmoDictionary() override;

    void Clear();
    void Add(const String& Alias, const String& SourceName, TObject* Object);
    // Alias := CreateUniqueName(Base), then Add.
    void AddUnique(const String& Base, const String& SourceName, String& Alias, TObject* Object);
    // Base + a number no alias has: probes 10000, 5000, ... down to 1 for
    // a taken one, then counts on from the last probe. The count skips the
    // runs of taken numbers earlier calls crossed, so that naming many
    // objects takes linear time.
    String CreateUniqueName(const String& Base) const;
    // Nil / empty for an unknown alias.
    TObject* GetObject(const String& Alias) const;
    String GetSourceName(const String& Alias) const;
    // The aliases in sorted order.
    QStringList Aliases() const;

    // Source names, whose objects are the template objects.
    TStringList* SourcePageNames() const { return FSourcePageNames.get(); }

private:
    struct TAliasLess {
        bool operator()(const String& A, const String& B) const;
    };
    using TNames = std::map<String, Integer, TAliasLess>;
    // Runs of taken numbers of one base: N -> M means that Base + N up to
    // Base + (M - 1) are all aliases.
    using TTakenRuns = std::unordered_map<Integer, Integer>;
    // Alias -> index into SourcePageNames.
    TNames FNames;
    // The entry of each alias as written: a page being built looks its
    // aliases up by the very names they were added with.
    QHash<String, TNames::const_iterator> FExact;
    TNames::const_iterator Find(const String& Alias) const;
    // The first number from N on that no alias Base + number has; records
    // the run it crossed.
    Integer FirstFreeNumber(const String& Base, TTakenRuns& Runs, Integer N) const;
    std::unique_ptr<TStringList> FSourcePageNames;
    // What the searches for free numbers learnt, by base. Aliases are only
    // added (until Clear), so a number once taken stays taken.
    mutable QHash<String, TTakenRuns> FTakenRuns;
};

class TzmoPreviewPages;
class TzmoExportFilter;

// The deepest level of an outline: as deep as a prepared-report file,
// whose outline items lie below its root and outline elements, can be read
// back.
constexpr Integer zmoMaxOutlineDepth = zmoMaxXMLDepth - 2;

class TzmoOutline : public TzmoCustomOutline {
    T_CLASS(TzmoOutline, TzmoCustomOutline)
public:
    explicit TzmoOutline(TzmoCustomPreviewPages* APreviewPages);

    Integer ItemCount() override;
    // A child of the current level, which becomes the current level. At
    // the deepest level it is a sibling instead: a script that nests items
    // without end cannot build an outline the file cannot hold, nor one
    // whose walks exhaust the stack.
    void AddItem(const String& Text, Integer Top) override;
    void LevelInto(Integer Index) override;
    void LevelRoot() override;
    // Back to the parent level, once the levels that were added below the
    // deepest one are closed.
    void LevelUp() override;
    // Page and Top stay as they are where the item has no value.
    void ReadItem(Integer Index, String& Text, Integer& Page, Integer& Top) override;
    // Moves the next sibling of From with its subtree one page on and to
    // NewTop; nothing for nil.
    void ShiftFollowingItems(TzmoXMLItem* From, Integer NewTop) override;
    TzmoXMLItem* LastItem() override;

private:
    TzmoXMLItem* Root() const;
    // The current level; the outline element until one was chosen.
    TzmoXMLItem* Current();

    Integer FLevel = 0;       // of CurrentItem, the outline element's being 0
    Integer FLevelsBelow = 0; // added below the deepest level and not closed
};

class TzmoPreviewPages : public TzmoCustomPreviewPages {
    T_CLASS(TzmoPreviewPages, TzmoCustomPreviewPages)
public:
    explicit TzmoPreviewPages(TzmoReport* AReport);
    ~TzmoPreviewPages() override;

    Integer Count() override;
    TzmoComponent* GetPage(Integer Index) override;
    TPoint GetPageSize(Integer Index) override;
    void Clear() override;
    void Initialize() override;
    void AddObject(TzmoReportComponent* Obj) override;
    void AddPage(TzmoPage* Page) override;
    void AddSourceObjects(TzmoPage* Page) override;
    void AddToSourcePage(TzmoReportComponent* Obj) override;
    void BeginPass() override;
    void ClearFirstPassPages() override;
    void CutObjects(Integer FromIndex) override;
    void Finish() override;
    void IncLogicalPageNumber() override;
    void ResetLogicalPageNumber() override;
    void PasteObjects(Extended X, Extended Y) override;
    void ShiftAnchors(Integer From, Integer NewTop) override;
    void AddPicture(TzmoPictureView* Picture) override;
    bool BandExists(TzmoBand* Band) override;
    Integer CurPageObjectCount() override;
    Integer GetAnchorCur() override;
    Extended GetLastY() override;
    Integer GetLogicalPageNo() override;
    Integer GetLogicalTotalPages() override;
    void InsertEmptyPage(Integer Index) override;
    void DeletePage(Integer Index) override;
    void ReplacePage(Integer Index, TzmoPage* Page) override;
    void DrawPage(Integer Index, TCanvas* Canvas, Extended ScaleX, Extended ScaleY, Extended OffsetX,
                  Extended OffsetY) override;
    void ObjectOver(Integer Index, Integer X, Integer Y, TMouseButton Button, TShiftState Shift, Extended Scale,
                    Integer OffsetX, Integer OffsetY, bool Click, TCursor& Cursor) override;
    void AppendReport(TzmoReport* AReport) override;
    // Checks what it reads: a damaged file raises TzmoInvalidXMLException
    // and leaves the store as it was.
    void LoadFromStream(TStream* AStream, bool AllowPartialLoading = false) override;
    void SaveToStream(TStream* AStream) override;
    bool LoadFromFile(const String& FileName, bool RaiseIfMissing = true) override;
    void SaveToFile(const String& FileName) override;
    bool Print() override;
    bool Export(TComponent* Filter) override;
    void AddAnchor(const String& Text) override;
    Integer GetAnchorPage(const String& Text) override;
    // The last anchor named Text (ignoring case): its page index and top.
    bool FindAnchor(const String& Text, Integer& PageIndex, Integer& Top) const;
    // Endless pages: the template of ReportPage, and so every page made
    // from it, gets this size in pixels.
    void SetPageSize(TzmoPage* ReportPage, Extended Height, Extended Width);
    void ClearPageCache();

    TzmoXMLDocument* Document() const { return FDocument.get(); }
    TzmoDictionary* AliasDictionary() const { return FAliasDictionary.get(); }
    TzmoPictureCache* PictureCache() const { return FPictureCache.get(); }
    Integer TemplateCount() const { return Integer(FTemplatePages.size()); }
    TzmoReportPage* TemplatePages(Integer Index) const { return FTemplatePages[size_t(Index)].get(); }
    // Forgets what was read once from the template pages: called after
    // they were edited.
    void TemplatesChanged();
    // Puts Pages in place of the template pages, one for one (a nil entry
    // keeps its template), each keeping the twin of the page it replaces,
    // so that pages built afterwards show the edited objects; nothing when
    // the counts differ.
    void ReplaceTemplatePages(std::vector<std::unique_ptr<TzmoReportPage>> Pages);
    // The names (lower case) of the template objects the aliases name,
    // also of those deleted since.
    QSet<String> AliasedNames() const;
    // Whether a report made of the template pages may run their script
    // with the rights of the report that prepared them: never when the
    // pages were read from a prepared-report file.
    bool TemplatesTrusted() const { return !FTemplatesRead && Report->TrustedTemplate; }
    // The element of the prepared page Index, read back when it was swapped
    // out; nil out of range.
    TzmoXMLItem* PageElement(Integer Index);

    bool PartialLoad = false;
    Integer CopyNo = 0;
    Integer PassStartPage = -1;
    Integer PassStartObject = 0;
    Integer LogicalPageCounter = 0;
    Extended PrintScale = 1;
    Integer UnflushedSize = 0;

private:
    // The child of the root named Name, made on first use.
    TzmoXMLItem* Section(const String& Name);
    // Nil when the root has no such child.
    TzmoXMLItem* FindSection(const String& Name) const;
    TzmoXMLItem* PagesItem();
    TzmoXMLItem* CurrentPageElement();
    bool FinalOfDoublePass() const;
    // The end of a print: the after-print event, CopyNo 0, the print
    // options as they were before.
    void FinishPrint(TzmoPrintOptions& Saved);
    // ObjectOver's reactions to a view, to a drill-down group header, and
    // to a clicked hyperlink.
    void ViewOver(Integer Index, TzmoPage* Page, TzmoView* View, TMouseButton Button, TShiftState Shift, bool Click,
                  TCursor& Cursor);
    void DrillOver(TzmoGroupHeader* Group, bool Toggle, TCursor& Cursor);
    void FollowURL(const String& URL);
    // The export's page walk, and its parts.
    void RunExport(TzmoExportFilter* Filter, TStrings* PageList);
    void FinishExport(TzmoExportFilter* Filter, TzmoCustomPreview* Preview);
    void ExportPage(TzmoExportFilter* Filter, Integer Index, TCanvas* Work);
    void FinishExportPage(TzmoExportFilter* Filter, TzmoReportPage* Page, Integer Index);
    void ExportBackground(TzmoExportFilter* Filter, TzmoReportPage* Page);
    void ExportObject(TzmoExportFilter* Filter, TzmoComponent* Object, TCanvas* Work);
    Integer TemplateIndexOf(const TzmoComponent* ReportPage) const;
    TzmoReportPage* CopyTemplatePage(TzmoPage* Page);
    // Copies Source's children below Copy; Pairs gets (object, copy) in
    // tree order.
    void CopyChildren(TzmoComponent* Source, TzmoComponent* Copy,
                      std::vector<std::pair<TzmoComponent*, TzmoComponent*>>& Pairs);
    void EnterTemplateObject(TzmoComponent* Object, TzmoComponent* Copy, Integer PageIndex);
    // The class text a prepared object of Copy's alias is built from.
    static void SetClassStem(TzmoComponent* Copy);
    void WriteObject(TzmoComponent* Obj, TzmoXMLItem* Parent);
    void ApplyMemoryLimit();
    TzmoPage* BuildPage(TzmoXMLItem* Element);
    void BuildObjects(TzmoXMLItem* Element, TzmoComponent* Parent, TzmoXMLSerializer& Serializer);
    // The class string of the template object of Alias, read once.
    const TzmoClassPrototype& PrototypeOf(const String& Alias, TzmoComponent* Source,
                                          TzmoXMLSerializer& Serializer);
    // The stored form of template page Index without its objects, as a
    // page copies it, written once.
    TzmoXMLItem* TemplateForm(Integer Index);
    void TrimPageCache();
    void ReadReportSection();
    // Reads a prepared-report file into this new store; raises
    // TzmoInvalidXMLException when it does not read.
    void ReadStream(TStream* AStream, bool AllowPartialLoading);
    // Empties this store and takes From's pages, templates, aliases and
    // pictures.
    void TakeContents(TzmoPreviewPages& From);
    void ReadSourcePages();
    void DropClashingPageNames();
    void ReadDictionary();
    void CheckPageElements();

    std::unique_ptr<TzmoDictionary> FAliasDictionary;
    std::vector<std::unique_ptr<TzmoReportPage>> FTemplatePages;
    std::unique_ptr<TzmoXMLDocument> FDocument;
    // Built pages by page index, the one used last first.
    std::vector<std::pair<Integer, std::unique_ptr<TzmoPage>>> FPageCache;
    std::unique_ptr<TzmoPictureCache> FPictureCache;
    // Read class strings by alias: found for every object of every page built.
    std::unordered_map<String, std::unique_ptr<TzmoClassPrototype>> FPrototypes;
    std::map<Integer, std::unique_ptr<TzmoXMLDocument>> FTemplateForms;
    TStream* FStream = nullptr;
    // The template pages came from a stream, not from a preparation.
    bool FTemplatesRead = false;
};

// Shows the print dialog for the report before it prints: false when
// the user cancelled; Duplex gets the duplex mode chosen. Unset: printing
// shows no dialog.
extern std::function<bool(TzmoReport* Report, TzmoDuplexMode& Duplex)> zmoExecutePrintDialog;

// Whether objects of Class may stand in the template pages of prepared
// pages: the bands and views that are copied to prepared pages. The store
// writes and reads no others, and the designer offers no others while it
// edits a prepared report's template pages.
bool zmoIsPreparedObjectClass(TClass Class);
// Whether Report may take objects of Class: any, unless it lends a
// prepared report's template pages; nil takes any.
bool zmoReportMayHold(const TzmoReport* Report, TClass Class);

// Makes TzmoPreviewPages the report's store.
void zmoPreviewPagesInitialization();
