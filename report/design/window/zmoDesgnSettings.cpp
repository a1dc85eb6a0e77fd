// The designer window's settings: options, the layout of its tool windows,
// toolbars and dock sites, the recent files and the watches, kept in the
// report's settings store between runs; the built-in first-run layout; and
// the choice of a language file for the designer's texts.
#include "IniFiles.h"
#include "Registry.h"
#include "zmoDesgn.h"
#include "zmoWatchForm.h"
#include "zmoDesgnWorkspace.h"
#include "zmoDesignerFiles.h"
#include "zmoDock.h"
#include "zmoInsp.h"
#include "zmoRes.h"
#include "zmoUtils.h"

#include <algorithm>

namespace {

// The section names have to match those in FirstRunText, since one reader serves both the stored
// settings and the first-run layout.
const String DesignerSection = QStringLiteral("Form4.TzmoDesignerForm");
const String InspectorSection = QStringLiteral("Form4.TzmoObjectInspector");
const String LanguageKey = QStringLiteral("\\Software\\Halvorn\\Resources");
const String LanguageValue = QStringLiteral("Language");

// The first-run layout, one ini line per ";"-separated entry. The dock
// sites' "Data" are added in code: they are saved layouts of the windows.
const char* const FirstRunText =
    "[Form4.TzmoObjectInspector];Width=159;SplitPos=75;Split1Pos=65;Dock4=LeftDockSite2;"
    "[Form4.TzmoDesignerForm];EditAfterInsert=1;Maximized=1;"
    "[Form4.TzmoDataTreeForm];Width=143;Dock4=RightDockSite;"
    "[Form4.TzmoReportTreeForm];Width=159;Dock4=LeftDockSite2;"
    "[Form4.TzmoWatchForm];Height=100;Dock4=CodeDockSite;"
    "[ToolBar4.StandardTB];Float=0;Visible=1;Left=0;Top=0;Width=576;Height=27;Dock4=DockTop;"
    "[ToolBar4.TextTB];Float=0;Visible=1;Left=0;Top=27;Width=651;Height=27;Dock4=DockTop;"
    "[ToolBar4.FrameTB];Float=0;Visible=1;Left=651;Top=27;Width=305;Height=27;Dock4=DockTop;"
    "[ToolBar4.AlignTB];Visible=0;"
    "[ToolBar4.ExtraToolsTB];Visible=0;"
    "[Dock4.LeftDockSite2];Width=160;"
    "[Dock4.RightDockSite];Width=160";

// A saved dock layout of the given windows stacked from the top of a site
// 160 pixels wide; windows that do not exist are left out.
String StackedLayout(std::initializer_list<TForm*> Windows)
{
    // Each window takes 200 pixels of height: two windows get 0 to 200 and 200 to 400. A null
    // window is skipped before top moves on, so it leaves no gap.
    std::vector<TDockLayoutEntry> entries;
    Integer top = 0;
    for (TForm* window : Windows)
        if (window) {
            entries.push_back({window->GetName(), Rect(0, top, 160, top + 200), true});
            top += 200;
        }
    TMemoryStream stream;
    WriteDockLayout(&stream, entries);
    // The binary layout is stored as hex text, because an ini value has to be a single line of
    // text.
    return zmoStreamToHex(&stream);
}

// Stored values the designer cannot show (out of range, not numbers) read
// as missing: the default takes their place, and is saved at close.
Extended ReadFloatIn(TCustomIniFile* Store, const String& Section, const char* Key, Extended Default, Extended Low,
                     Extended High)
{
    const Extended value = Store->ReadFloat(Section, QString::fromLatin1(Key), Default);
    // Both limits are included. A value that is not a number fails both comparisons and so gives
    // the default as well.
    return value >= Low && value <= High ? value : Default;
}

// The whole-number twin of ReadFloatIn. An out-of-range value is replaced by the default, not
// moved to the nearest limit: with a default of 4 and limits 0 to 1000, a stored 5000 reads as 4.
Integer ReadIntegerIn(TCustomIniFile* Store, const String& Section, const char* Key, Integer Default, Integer Low,
                      Integer High)
{
    const Integer value = Store->ReadInteger(Section, QString::fromLatin1(Key), Default);
    return value >= Low && value <= High ? value : Default;
}

// A grid step in the given units: a stored 0 counts as missing, and a step
// counts only when the grid it makes is 0.1 to 1000 pixels wide.
Extended ReadGridStep(TCustomIniFile* Store, const char* Key, Extended Default, Extended PixelsPerUnit)
{
    // The pixel limits are turned into units: at 37.7953 pixels per unit a step may run from about
    // 0.0026 to about 26.5, at 1 pixel per unit from 0.1 to 1000.
    return ReadFloatIn(Store, DesignerSection, Key, Default, 0.1 / PixelsPerUnit, 1000 / PixelsPerUnit);
}

// A colour value of RGB or of the system's colour table.
TColor ReadColor(TCustomIniFile* Store, const char* Key)
{
    const LongInt value = Store->ReadInteger(DesignerSection, QString::fromLatin1(Key), LongInt(clWindow));
    const bool rgb = value >= 0 && value <= 0xFFFFFF;
    const bool system = value >= LongInt(clScrollBar) && value <= LongInt(clMenuBar);
    // A number that is neither an RGB value nor in the system range becomes the window colour,
    // which is also the default for a missing entry.
    return TColor(rgb || system ? value : LongInt(clWindow));
}

String ReadFontName(TCustomIniFile* Store, const char* Key, const char* Default)
{
    // Trimmed first, so a name made of blanks alone counts as missing and gives the default font.
    const String name = Store->ReadString(DesignerSection, QString::fromLatin1(Key), String()).trimmed();
    return name.isEmpty() ? QString::fromLatin1(Default) : name;
}

// The sizes the font dialog offers.
Integer ReadFontSize(TCustomIniFile* Store, const char* Key)
{
    return ReadIntegerIn(Store, DesignerSection, Key, 10, 1, 1638);
}

// A layout that leaves every site empty is one whose windows another
// designer took away (they floated over a window they did not belong to):
// it counts as broken, and the first-run layout takes its place.
void CheckSomeWindowDocked(const std::vector<TzmoDockSite*>& Sites)
{
    // The exception is the signal to LoadSettings, which catches it and reads the first-run
    // layout. A single docked window in any of the sites is enough to pass.
    if (std::ranges::all_of(Sites, [](TzmoDockSite* site) { return DockClients(site).empty(); }))
        throw EReadError(QStringLiteral("Invalid window layout: no window docked"));
}

} // namespace

// Builds the layout in memory, in the same form as the settings store, so ReadSettings needs no
// special case for it.
std::unique_ptr<TMemIniFile> TzmoDesignerForm::FirstRunLayout() const
{
    auto layout = std::make_unique<TMemIniFile>(String());
    TStringList lines;
    // The text is cut at each semicolon, so no value in FirstRunText may contain one.
    for (const String& line : QString::fromLatin1(FirstRunText).split(u';'))
        lines.Add(line);
    layout->SetStrings(&lines);
    // Written after SetStrings, which replaces the whole content and would drop these entries. The
    // report tree comes on top and the inspector below it; if one of them does not exist, the
    // other takes the top place.
    layout->WriteString(QStringLiteral("Dock4.LeftDockSite2"), QStringLiteral("Data"),
                        StackedLayout({ReportTree, Inspector}));
    layout->WriteString(QStringLiteral("Dock4.RightDockSite"), QStringLiteral("Data"), StackedLayout({DataTree}));
    return layout;
}

// Picks the source, either the stored settings or the first-run layout, and lets ReadSettings
// apply it.
void TzmoDesignerForm::LoadSettings(bool RestoreDefaults, bool WindowStateOnly)
{
    std::unique_ptr<TCustomIniFile> store(Report->GetIniFile());
    std::unique_ptr<TMemIniFile> firstRun;
    // A store never written by a designer has no scale and no workspace
    // colour; black is a colour like any other.
    if (RestoreDefaults || store->ReadFloat(DesignerSection, QStringLiteral("Scale"), 0) == 0 ||
        !store->ValueExists(DesignerSection, QStringLiteral("WorkspaceColor")))
        firstRun = FirstRunLayout();
    try {
        ReadSettings(firstRun ? firstRun.get() : store.get(), WindowStateOnly);
    } catch (const Exception&) {
        // A failure halfway through may leave some settings applied, so the first-run layout is
        // read from the start over them. An exception from this second reading is not caught here.
        firstRun = FirstRunLayout();
        ReadSettings(firstRun.get(), WindowStateOnly);
    }
    // Reached when one of the readings has succeeded. SaveSettings checks this flag, so a window
    // that failed to load does not write its state over the stored one.
    FSettingsRead = true;
}

// Applies one store to the window. Plain options come first, then the tool windows, the toolbars
// and the dock sites; the docking check near the end may throw, and LoadSettings relies on that.
void TzmoDesignerForm::ReadSettings(TCustomIniFile* Store, bool WindowStateOnly)
{
    if (WindowStateOnly) {
        zmoRestoreFormState(Store, this);
        return;
    }
    if (auto* inspector = dynamic_cast<TzmoObjectInspector*>(Inspector)) {
        const Integer width = inspector->GetWidth();
        // The split must stay at least 10 pixels from either edge: for an inspector 159 wide the
        // limits are 10 and 149, and the default is 79.
        inspector->SetSplitPos(ReadIntegerIn(Store, InspectorSection, "SplitPos", width / 2, 10, width - 10));
        inspector->SetHintPanelHeight(ReadIntegerIn(Store, InspectorSection, "Split1Pos", 65, 10, Screen->GetHeight()));
    }
    const String& s = DesignerSection;
    SetScale(ReadFloatIn(Store, s, "Scale", 1, MinScale, MaxScale));
    SetShowGrid(Store->ReadBool(s, QStringLiteral("ShowGrid"), true));
    SetGridAlign(Store->ReadBool(s, QStringLiteral("GridAlign"), true));
    SetShowRulers(Store->ReadBool(s, QStringLiteral("ShowRulers"), true));
    SetShowGuides(Store->ReadBool(s, QStringLiteral("ShowGuides"), true));
    // Each grid has its own scale: the first two steps are in units of 37.7953 and 96 pixels, the
    // last two in single pixels. The scale matters just for the limits; the step is kept in its
    // own unit.
    Grid1 = ReadGridStep(Store, "Grid1", 0.1, 37.7953);
    Grid2 = ReadGridStep(Store, "Grid2", 0.1, 96);
    Grid3 = ReadGridStep(Store, "Grid3", 4, 1);
    Grid4 = ReadGridStep(Store, "Grid4", 4, 1);
    SetUnits(ReadIntegerIn(Store, s, "Units", 0, 0, 3));
    // Units keeps the user's choice, while CurrentUnits may later follow the shown page.
    // SaveSettings stores Units for that reason.
    Units = CurrentUnits;
    ScriptFontName = ReadFontName(Store, "ScriptFontName", "Courier New");
    ScriptFontSize = ReadFontSize(Store, "ScriptFontSize");
    // The script font is set on the editor at once, whereas the memo font below is just remembered
    // in fields.
    FCodeEditor->GetFont()->SetName(ScriptFontName);
    FCodeEditor->GetFont()->SetSize(ScriptFontSize);
    MemoFontName = ReadFontName(Store, "MemoFontName", "Arial");
    MemoFontSize = ReadFontSize(Store, "MemoFontSize");
    UseObjectFont = Store->ReadBool(s, QStringLiteral("UseObjectFont"), true);
    SetWorkspaceColor(ReadColor(Store, "WorkspaceColor"));
    SetToolsColor(ReadColor(Store, "ToolsColor"));
    FWorkspace->GridLCD = Store->ReadBool(s, QStringLiteral("GridLCD"), false);
    EditAfterInsert = Store->ReadBool(s, QStringLiteral("EditAfterInsert"), false);
    FFiles->RecentFiles()->SetCommaText(Store->ReadString(s, QStringLiteral("RecentFiles"), String()));
    FWorkspace->FreeBands = Store->ReadBool(s, QStringLiteral("FreeBands"), false);
    FWorkspace->BandsGap = ReadIntegerIn(Store, s, "BandsGap", 4, 0, 1000);
    FWorkspace->SetShowBandCaptions(Store->ReadBool(s, QStringLiteral("ShowBandCaptions"), true));
    DropFields = Store->ReadBool(s, QStringLiteral("DropFields"), true);
    ShowStartup = Store->ReadBool(s, QStringLiteral("ShowStartup"), true);
    // The watches as comma text, quoted where needed: a value of an ini
    // file holds one line only.
    WatchList->SetCommaText(Store->ReadString(s, QStringLiteral("WatchList"), String()));
    // Refreshed after the list is filled, so the watch window shows the expressions just read.
    if (auto* watches = dynamic_cast<TzmoWatchForm*>(WatchWindow))
        watches->UpdateWatches();

    if (Inspector)
        zmoRestoreFormState(Store, Inspector);
    // The preview designer restores neither these tool windows nor the dock sites, and so skips
    // the docking check as well.
    if (!IsPreviewDesigner)
        for (TForm* window : {DataTree, ReportTree, WatchWindow})
            if (window)
                zmoRestoreFormState(Store, window);
    for (TToolBar* bar : Toolbars())
        zmoRestoreToolbarState(Store, bar);
    if (!IsPreviewDesigner) {
        // Follows the windows' own state: the dock sites place windows that have already been
        // restored. The check after the loop needs every site filled, as one site alone may
        // rightly be empty.
        for (TzmoDockSite* site : DockSites())
            zmoRestoreDockState(Store, site);
        CheckSomeWindowDocked(DockSites());
    }
    if (WatchWindow) {
        // The watch window is shown whatever the store says, and one left floating is docked
        // beneath the code, so it does not stay a separate window after loading.
        WatchWindow->SetVisible(true);
        if (FloatingDockHost(WatchWindow))
            ManualDock(WatchWindow, CodeDockSite);
    }
}

void TzmoDesignerForm::SaveSettings()
{
    // The preview designer shares the store but does not write to it. Without a successful load
    // the fields would hold starting values, and saving them would lose the user's settings.
    if (IsPreviewDesigner || !FSettingsRead)
        return;
    std::unique_ptr<TCustomIniFile> store(Report->GetIniFile());
    if (auto* inspector = dynamic_cast<TzmoObjectInspector*>(Inspector)) {
        // The counterpart of ReadSettings: a key written here must keep the name and type it is
        // read with there, or the setting quietly falls back to its default.
        store->WriteInteger(InspectorSection, QStringLiteral("SplitPos"), inspector->GetSplitPos());
        store->WriteInteger(InspectorSection, QStringLiteral("Split1Pos"), inspector->GetHintPanelHeight());
    }
    const String& s = DesignerSection;
    store->WriteFloat(s, QStringLiteral("Scale"), Scale);
    store->WriteBool(s, QStringLiteral("ShowGrid"), ShowGrid);
    store->WriteBool(s, QStringLiteral("GridAlign"), GridAlign);
    store->WriteBool(s, QStringLiteral("ShowRulers"), ShowRulers);
    store->WriteBool(s, QStringLiteral("ShowGuides"), ShowGuides);
    store->WriteFloat(s, QStringLiteral("Grid1"), Grid1);
    store->WriteFloat(s, QStringLiteral("Grid2"), Grid2);
    store->WriteFloat(s, QStringLiteral("Grid3"), Grid3);
    store->WriteFloat(s, QStringLiteral("Grid4"), Grid4);
    // A dot-matrix or dialog page shows other units than the chosen ones.
    CurrentUnits = Units;
    store->WriteInteger(s, QStringLiteral("Units"), Units);
    store->WriteString(s, QStringLiteral("ScriptFontName"), ScriptFontName);
    store->WriteInteger(s, QStringLiteral("ScriptFontSize"), ScriptFontSize);
    store->WriteString(s, QStringLiteral("MemoFontName"), MemoFontName);
    store->WriteInteger(s, QStringLiteral("MemoFontSize"), MemoFontSize);
    store->WriteBool(s, QStringLiteral("UseObjectFont"), UseObjectFont);
    store->WriteInteger(s, QStringLiteral("WorkspaceColor"), LongInt(WorkspaceColor));
    store->WriteInteger(s, QStringLiteral("ToolsColor"), LongInt(ToolsColor));
    store->WriteBool(s, QStringLiteral("GridLCD"), FWorkspace->GridLCD);
    store->WriteBool(s, QStringLiteral("EditAfterInsert"), EditAfterInsert);
    store->WriteBool(s, QStringLiteral("LocalizedOI"), false);
    // Saved as comma text, as is the watch list, so that a whole list fits in one ini value.
    store->WriteString(s, QStringLiteral("RecentFiles"), FFiles->RecentFiles()->GetCommaText());
    store->WriteBool(s, QStringLiteral("FreeBands"), FWorkspace->FreeBands);
    store->WriteInteger(s, QStringLiteral("BandsGap"), FWorkspace->BandsGap);
    store->WriteBool(s, QStringLiteral("ShowBandCaptions"), FWorkspace->ShowBandCaptions);
    store->WriteBool(s, QStringLiteral("DropFields"), DropFields);
    store->WriteBool(s, QStringLiteral("ShowStartup"), ShowStartup);
    store->WriteString(s, QStringLiteral("WatchList"), WatchList->GetCommaText());

    // The window's own state is saved here, though ReadSettings restores it just in its
    // WindowStateOnly mode.
    zmoSaveFormState(store.get(), this);
    for (TForm* window : {Inspector, DataTree, ReportTree, WatchWindow})
        if (window)
            zmoSaveFormState(store.get(), window);
    for (TToolBar* bar : Toolbars())
        zmoSaveToolbarState(store.get(), bar);
    for (TzmoDockSite* site : DockSites())
        zmoSaveDockState(store.get(), site);
    // The values may be held in memory until this call writes them out, so it has to stay the last
    // step.
    store->UpdateFile();
}

// Loading and saving both go through this list, so a new toolbar added here is covered by both.
std::vector<TToolBar*> TzmoDesignerForm::Toolbars() const
{
    return {StandardTB, TextTB, FrameTB, AlignTB, ExtraToolsTB};
}

// Shared by loading, saving and the docking check: a site missing here would lose its layout, and
// windows docked in it would not count as docked.
std::vector<TzmoDockSite*> TzmoDesignerForm::DockSites() const
{
    return {LeftDockSite1, LeftDockSite2, RightDockSite, CodeDockSite};
}

// ---------------------------------------------------------------------------
// Language

void TzmoDesignerForm::CreateLanguageMenu()
{
    auto* menu = static_cast<TMenuItem*>(FindComponent(QStringLiteral("LanguageMI")));
    auto* separator = static_cast<TMenuItem*>(FindComponent(QStringLiteral("LanguageSeparatorMI")));
    // Emptied first, so that building the menu again does not repeat the languages.
    menu->Clear();
    const TStringList* languages = zmoResources()->Languages();
    // The menu and its separator appear together, and just when there is a language to choose.
    menu->SetVisible(languages->GetCount() > 0);
    separator->SetVisible(languages->GetCount() > 0);
    String chosen;
    TRegistry registry;
    // Opened for reading alone, so building the menu changes nothing in the registry.
    if (registry.OpenKeyReadOnly(LanguageKey) && registry.ValueExists(LanguageValue))
        chosen = registry.ReadString(LanguageValue);
    for (Integer i = 0; i < languages->GetCount(); ++i) {
        auto* item = new TMenuItem(this);
        item->SetCaption(languages->GetStrings(i));
        item->SetRadioItem(true);
        // One group for all the items, so checking one language clears the mark on the others.
        item->SetGroupIndex(1);
        // The comparison ignores case: a stored "german" marks the item "German".
        item->SetChecked(SameText(languages->GetStrings(i), chosen));
        item->OnClick = [this](TObject* Sender) { LangSelectClick(Sender); };
        menu->Add(item);
    }
}

void TzmoDesignerForm::LangSelectClick(TObject* Sender)
{
    auto* item = static_cast<TMenuItem*>(Sender);
    item->SetChecked(true);
    // The caption serves as the menu text, the file name and the stored value at once: choosing
    // "German" loads German.zmv from the program folder. Changing the captions would break the
    // other two uses.
    const String name = item->GetCaption();
    zmoResources()->LoadFromFile(IncludeTrailingPathDelimiter(ProgramFolder()) + name + QStringLiteral(".zmv"));
    // The texts have to be loaded before this call, which puts them on the window.
    Localize();
    TRegistry registry;
    // With false the key is not created. Where it does not exist the new language still applies to
    // this window, but the choice is not stored.
    if (registry.OpenKey(LanguageKey, false))
        registry.WriteString(LanguageValue, name);
}
