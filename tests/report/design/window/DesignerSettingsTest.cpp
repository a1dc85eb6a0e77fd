// The designer window's settings store: the first-run layout on an empty
// store, the round trip of its keys through close and reopen, preview-page
// mode writing nothing, the chosen units and colours kept, and a broken
// layout giving way to the first-run one.
#include "DesignerFixture.h"
#include "IniFiles.h"
#include "zmoDesgnCtrls.h"
#include "zmoDesgnWorkspace.h"
#include "zmoDesgnWorkspaceTools.h"
#include "zmoInsp.h"
#include "zmoUtils.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>
#include <functional>
#include <limits>

#include <gtest/gtest.h>

namespace {

// The designer window's own section. Tool windows have sections of the same "Form4." shape,
// toolbars use "ToolBar4." and dock sites "Dock4.", so a test that breaks a layout has to write
// outside this one.
const String Section = QStringLiteral("Form4.TzmoDesignerForm");

// Each test seeds the store where it needs to, then opens the window through Design, whose
// callback gets the form. Stored and Write go to the store through Report->GetIniFile(), so a test
// sees what the designer reads and writes.
class DesignerSettings : public DesignerFixture {
protected:
    void SetUp() override
    {
        DesignerFixture::SetUp();
        // The page is handed Report and no pointer to it is kept here; a test that needs it looks
        // it up through Report->Pages.
        new TzmoReportPage(Report.get());
    }
    // The store as the designer reads it.
    std::unique_ptr<TCustomIniFile> Stored() { return std::unique_ptr<TCustomIniFile>(Report->GetIniFile()); }
    // Writes the value as plain text, so a test can store what no typed write would produce.
    // GetIniFile gives the caller an object to own, and it is released on return, before the
    // designer opens the store.
    void Write(const char* Key, const String& Value)
    {
        std::unique_ptr<TCustomIniFile> store(Report->GetIniFile());
        store->WriteString(Section, QString::fromLatin1(Key), Value);
    }
};

} // namespace

// Nothing is seeded, so the values checked inside the window come from the first-run layout alone.
// The part after Design then checks that closing wrote them.
TEST_F(DesignerSettings, AnEmptyStoreGivesTheFirstRunLayoutAndIsWrittenAtClose)
{
    Design([&](TzmoDesignerForm& Form) {
        EXPECT_TRUE(Form.EditAfterInsert);
        EXPECT_EQ(Form.GetWindowState(), wsMaximized);
        EXPECT_TRUE(Form.StandardTB->GetVisible());
        EXPECT_TRUE(Form.TextTB->GetVisible());
        EXPECT_TRUE(Form.FrameTB->GetVisible());
        EXPECT_FALSE(Form.AlignTB->GetVisible());
        EXPECT_FALSE(Form.ExtraToolsTB->GetVisible());
        EXPECT_EQ(Form.Units, 0);
        EXPECT_EQ(Form.Grid1, 0.1);
        EXPECT_EQ(Form.Scale, 1);
        EXPECT_EQ(Form.WorkspaceColor, clWindow);
        EXPECT_TRUE(Form.Workspace()->ShowBandCaptions);
        EXPECT_EQ(Form.Workspace()->BandsGap, 4);
        EXPECT_EQ(dynamic_cast<TzmoObjectInspector*>(Form.Inspector)->GetSplitPos(), 75);
        EXPECT_EQ(dynamic_cast<TzmoObjectInspector*>(Form.Inspector)->GetHintPanelHeight(), 65);
        EXPECT_TRUE(Form.ReportTree->GetVisible());
        Form.Close();
    });
    // The streamed message is evaluated only when the expectation fails, so front() is not called
    // on an empty list.
    EXPECT_TRUE(Driver.Exceptions.empty()) << Driver.Exceptions.front().toStdString();
    const auto stored = Stored();
    // The fallback passed to each read differs from the expected value, here 0 against 1, so a key
    // that was not written fails the check instead of passing by its default.
    EXPECT_EQ(stored->ReadFloat(Section, QStringLiteral("Scale"), 0), 1);
    EXPECT_EQ(stored->ReadInteger(Section, QStringLiteral("WorkspaceColor"), 0), LongInt(clWindow))
        << "a system colour is stored as its number";
    EXPECT_TRUE(stored->ReadBool(Section, QStringLiteral("EditAfterInsert"), false));
    EXPECT_FALSE(stored->ReadBool(Section, QStringLiteral("LocalizedOI"), true));
    EXPECT_FALSE(stored->ReadBool(QStringLiteral("ToolBar4.AlignTB"), QStringLiteral("Visible"), true));
    EXPECT_EQ(stored->ReadString(QStringLiteral("ToolBar4.TextTB"), QStringLiteral("Dock4"), String()),
              QStringLiteral("DockTop"));
}

TEST_F(DesignerSettings, ChangedSettingsComeBackWhenTheDesignerOpensAgain)
{
    // The first session sets values that differ from the first-run ones, such as Scale 2 for 1,
    // Grid1 0.5 for 0.1 and split position 60 for 75. A setting that is lost on the way therefore
    // shows up in the second session.
    Design([&](TzmoDesignerForm& Form) {
        Form.SetScale(2);
        Form.SetShowGrid(false);
        Form.SetGridAlign(false);
        Form.SetShowRulers(false);
        // View > Guides hides the workspace's guides.
        static_cast<TCustomAction*>(Form.FindComponent(QStringLiteral("ShowGuidesCmd")))->Execute();
        // Checked before closing, so that a failure of the same check after reopening points at
        // the store and not at the menu command.
        EXPECT_FALSE(static_cast<TDesignerWorkspace*>(Form.Workspace())->GetShowGuides());
        Form.Grid1 = 0.5;
        Form.Grid4 = 8;
        Form.Units = 1;
        // The first-run layout turns this on, and the second session uses it to tell a restored
        // store from a first run.
        Form.EditAfterInsert = false;
        Form.DropFields = false;
        // A name outside Latin-1 has to survive the store's text encoding.
        Form.MemoFontName = QStringLiteral("宋体");
        // Black has the colour number 0. The designer must tell a stored 0 from a missing colour,
        // because a missing one selects the first-run layout.
        Form.SetWorkspaceColor(clBlack);
        Form.SetToolsColor(clYellow);
        // The quotes keep the commas of the first expression from splitting it: the text yields
        // two items, Copy(s, 1, 2) and Total.
        Form.WatchList->SetCommaText(QStringLiteral("\"Copy(s, 1, 2)\",Total"));
        Form.TextTB->SetVisible(false);
        dynamic_cast<TzmoObjectInspector*>(Form.Inspector)->SetSplitPos(60);
        Form.Close();
    });
    Design([&](TzmoDesignerForm& Form) {
        EXPECT_EQ(Form.Scale, 2);
        EXPECT_FALSE(Form.ShowGrid);
        // The form's field and the workspace's are both checked, since a value could be read into
        // the form without being passed on to the workspace that draws.
        EXPECT_FALSE(Form.Workspace()->ShowGrid);
        EXPECT_FALSE(Form.GridAlign);
        EXPECT_FALSE(Form.ShowRulers);
        EXPECT_FALSE(Form.TopRuler->GetVisible());
        EXPECT_FALSE(Form.ShowGuides);
        EXPECT_FALSE(static_cast<TDesignerWorkspace*>(Form.Workspace())->GetShowGuides());
        EXPECT_EQ(Form.Grid1, 0.5);
        EXPECT_EQ(Form.Grid4, 8);
        EXPECT_EQ(Form.Units, 1);
        // Units is the stored choice and CurrentUnits what the window shows; on opening, the
        // second follows the first.
        EXPECT_EQ(Form.CurrentUnits, 1);
        EXPECT_FALSE(Form.EditAfterInsert) << "not the first-run layout again";
        EXPECT_FALSE(Form.DropFields);
        EXPECT_EQ(Form.MemoFontName, QStringLiteral("宋体"));
        EXPECT_EQ(Form.WorkspaceColor, clBlack) << "black is a colour like any other";
        EXPECT_EQ(Form.ToolsColor, clYellow);
        ASSERT_EQ(Form.WatchList->GetCount(), 2);
        EXPECT_EQ(Form.WatchList->GetStrings(0), QStringLiteral("Copy(s, 1, 2)"));
        EXPECT_FALSE(Form.TextTB->GetVisible());
        EXPECT_EQ(dynamic_cast<TzmoObjectInspector*>(Form.Inspector)->GetSplitPos(), 60);
    });
}

// A missing workspace colour or a scale of 0 discards the whole store for the first-run layout,
// while a bad grid step is replaced on its own. With no colour, the stored Grid1 of 0.2 is ignored
// and 0.1 shown; with a sound scale and colour, 0.2 is kept.
TEST_F(DesignerSettings, StoredValuesThatSelectDefaultsOrTheFirstRunLayout)
{
    struct Case {
        const char* Name;
        std::vector<std::pair<const char*, const char*>> Values;
        // Compared with EditAfterInsert, a key that no case stores: it is on only when the
        // first-run layout was applied.
        bool FirstRun;
        Extended Grid1;
    } cases[] = {
        {"a grid step of 0 reads as missing", {{"Scale", "1"}, {"WorkspaceColor", "0"}, {"Grid1", "0"}}, false, 0.1},
        {"no workspace colour", {{"Scale", "1"}, {"Grid1", "0.2"}}, true, 0.1},
        {"a scale of 0", {{"Scale", "0"}, {"WorkspaceColor", "0"}, {"Grid1", "0.2"}}, true, 0.1},
        {"a sound store", {{"Scale", "1.5"}, {"WorkspaceColor", "0"}, {"Grid1", "0.2"}}, false, 0.2},
    };
    for (const Case& c : cases) {
        // Removes what earlier cases left in the section. The temporary store object is gone at
        // the end of this statement, before Write opens its own.
        std::unique_ptr<TCustomIniFile>(Report->GetIniFile())->EraseSection(Section);
        for (const auto& [key, value] : c.Values)
            Write(key, QString::fromLatin1(value));
        Design([&](TzmoDesignerForm& Form) {
            EXPECT_EQ(Form.EditAfterInsert, c.FirstRun) << c.Name;
            EXPECT_EQ(Form.Grid1, c.Grid1) << c.Name;
        });
    }
}

// Each case stores a layout that could leave the designer or its tool windows out of reach. All
// cases expect the same result: the windows at their first-run places, no exception, and the
// repaired layout saved on closing.
TEST_F(DesignerSettings, ALayoutThatWouldLockTheDesignerOutGivesWayToTheFirstRunOne)
{
    const String huge = QString::number(std::numeric_limits<Integer>::max());
    TMemoryStream layout;
    WriteDockLayout(&layout, {{QStringLiteral("ObjectInspector"), Bounds(0, 0, 160, 200), true},
                              {QStringLiteral("zmoReportTreeForm"), Rect(0, 0, 2147483647, 2147483647), true}});
    // A valid layout that lists no windows, used to leave every dock site empty.
    TMemoryStream none;
    WriteDockLayout(&none, {});
    const String empty = zmoStreamToHex(&none);
    // A layout that is well formed but names Form5 beside the inspector, so reading it succeeds
    // and only the window lookup can tell that it does not fit.
    TMemoryStream foreign;
    WriteDockLayout(&foreign, {{QStringLiteral("ObjectInspector"), Bounds(0, 0, 160, 200), true},
                               {QStringLiteral("Form5"), Bounds(0, 200, 160, 200), true}});
    struct Case {
        const char* Name;
        std::vector<std::tuple<const char*, const char*, String>> Values;
    } cases[] = {
        {"the designer docked into its own inspector",
         {{"Form4.TzmoDesignerForm", "Maximized", "0"}, {"Form4.TzmoDesignerForm", "Dock4", "ObjectInspector"}}},
        {"two tool windows docked into each other",
         {{"Form4.TzmoDataTreeForm", "Dock4", "zmoReportTreeForm"},
          {"Form4.TzmoReportTreeForm", "Dock4", "zmoDataTreeForm"}}},
        {"a dock layout with bounds of 2^31-1", {{"Dock4.LeftDockSite2", "Data", zmoStreamToHex(&layout)}}},
        {"a dock site of 2^31-1", {{"Dock4.RightDockSite", "Width", huge}}},
        {"a floating tool window of 2^31-1",
         {{"Form4.TzmoObjectInspector", "Dock4", ""}, {"Form4.TzmoObjectInspector", "Height", huge}}},
        {"every window floating and every site empty, as another designer left it",
         {{"Form4.TzmoObjectInspector", "Dock4", ""},
          {"Form4.TzmoReportTreeForm", "Dock4", ""},
          {"Form4.TzmoDataTreeForm", "Dock4", ""},
          {"Form4.TzmoWatchForm", "Dock4", ""},
          {"Dock4.LeftDockSite1", "Data", empty},
          {"Dock4.LeftDockSite2", "Data", empty},
          {"Dock4.RightDockSite", "Data", empty},
          {"Dock4.CodeDockSite", "Data", empty}}},
        {"a site holding a window this designer does not have",
         {{"Dock4.LeftDockSite2", "Data", zmoStreamToHex(&foreign)}}},
    };
    for (const Case& c : cases) {
        {
            // The inner block releases the store before Design opens it again.
            std::unique_ptr<TCustomIniFile> store(Report->GetIniFile());
            TStringList sections;
            // All sections go, not just the designer's, because closing the previous case saved
            // the places of tool windows and dock sites in sections of their own. The loop runs
            // over the copied list of names, so erasing does not disturb it.
            store->ReadSections(&sections);
            for (Integer i = 0; i < sections.GetCount(); ++i)
                store->EraseSection(sections.GetStrings(i));
            // A sound scale and colour keep the store from counting as a first run. Without them
            // the first-run layout would appear for that reason, and the broken values written
            // next would prove nothing.
            store->WriteFloat(Section, QStringLiteral("Scale"), 1);
            store->WriteInteger(Section, QStringLiteral("WorkspaceColor"), LongInt(clWindow));
            for (const auto& [section, key, value] : c.Values)
                store->WriteString(QString::fromLatin1(section), QString::fromLatin1(key), value);
        }
        // The checks inside the callback run only if the window opens; this flag turns a designer
        // that never opened into a failure.
        bool opened = false;
        Design([&](TzmoDesignerForm& Form) {
            opened = true;
            // A parent here would mean that the designer itself had been docked into another
            // window, as the first case asks for.
            EXPECT_FALSE(Form.GetParent()) << c.Name;
            EXPECT_EQ(Form.Inspector->GetParent(), Form.LeftDockSite2) << c.Name;
            EXPECT_EQ(Form.ReportTree->GetParent(), Form.LeftDockSite2) << c.Name;
            EXPECT_EQ(Form.DataTree->GetParent(), Form.RightDockSite) << c.Name;
            // A width taken over from the stored 2147483647 would fail this. The next check does
            // the same for heights: the inspector shares its site with the report tree, so it has
            // to be shorter than the site.
            EXPECT_LT(Form.RightDockSite->GetWidth(), Form.GetWidth() / 2) << c.Name;
            EXPECT_LT(Form.Inspector->GetHeight(), Form.LeftDockSite2->GetHeight()) << c.Name;
            Form.Close();
        });
        EXPECT_TRUE(opened) << c.Name;
        EXPECT_TRUE(Driver.Exceptions.empty()) << c.Name;
        // Emptied so that an exception in one case is not reported again for the cases after it.
        Driver.Exceptions.clear();
        // Closing wrote the layout the designer showed over the broken one.
        EXPECT_EQ(Stored()->ReadString(QStringLiteral("Form4.TzmoReportTreeForm"), QStringLiteral("Dock4"), String()),
                  QStringLiteral("LeftDockSite2"))
            << c.Name;
    }
}

// Every checked key holds the same hostile value at once: the designer
// opens with each key's default (the split position with half the
// inspector's width, whatever it is then) and saves what it showed.
TEST_F(DesignerSettings, ValuesItCannotShowOpenWithTheirDefaultsWhichAreSaved)
{
    using TShown = std::function<Extended(TzmoDesignerForm&)>;
    auto inspector = [](TzmoDesignerForm& Form) { return dynamic_cast<TzmoObjectInspector*>(Form.Inspector); };
    // Shown reads the value as the open window has it, and IsDefault judges it. IsDefault also
    // gets the form because the split position depends on the inspector's width: for a width of
    // 200, anything from 10 to 190 passes.
    const struct {
        const char* Section;
        const char* Key;
        TShown Shown;
        std::function<bool(Extended, TzmoDesignerForm&)> IsDefault;
    } settings[] = {
        {"Form4.TzmoDesignerForm", "Scale", [](auto& F) { return F.Scale; }, [](Extended V, auto&) { return V == 1; }},
        {"Form4.TzmoDesignerForm", "Units", [](auto& F) { return F.Units; }, [](Extended V, auto&) { return V == 0; }},
        {"Form4.TzmoDesignerForm", "Grid1", [](auto& F) { return F.Grid1; },
         [](Extended V, auto&) { return V == 0.1; }},
        {"Form4.TzmoDesignerForm", "Grid3", [](auto& F) { return F.Grid3; }, [](Extended V, auto&) { return V == 4; }},
        {"Form4.TzmoDesignerForm", "ScriptFontSize", [](auto& F) { return F.ScriptFontSize; },
         [](Extended V, auto&) { return V == 10; }},
        {"Form4.TzmoDesignerForm", "MemoFontSize", [](auto& F) { return F.MemoFontSize; },
         [](Extended V, auto&) { return V == 10; }},
        {"Form4.TzmoDesignerForm", "BandsGap", [](auto& F) { return F.Workspace()->BandsGap; },
         [](Extended V, auto&) { return V == 4; }},
        {"Form4.TzmoDesignerForm", "ToolsColor", [](auto& F) { return LongInt(F.ToolsColor); },
         [](Extended V, auto&) { return V == LongInt(clWindow); }},
        {"Form4.TzmoObjectInspector", "SplitPos", [&](auto& F) { return inspector(F)->GetSplitPos(); },
         [&](Extended V, auto& F) { return V >= 10 && V <= inspector(F)->GetWidth() - 10; }},
        {"Form4.TzmoObjectInspector", "Split1Pos", [&](auto& F) { return inspector(F)->GetHintPanelHeight(); },
         [](Extended V, auto&) { return V == 65; }},
    };
    // The values fail in different ways: 1e-300 is above zero yet useless as a size, 1e300 fits no
    // integer, nan compares false with every bound and so slips past a plain range test, and the
    // two long numbers are the ends of the 32-bit range.
    const char* const hostile[] = {"0",           "-5",         "1e-300", "1e300", "nan",
                                   "-2147483648", "2147483647", "",       "text"};
    for (const char* value : hostile) {
        {
            std::unique_ptr<TCustomIniFile> store(Report->GetIniFile());
            // The colour stays sound, so that a missing colour is not what brings the defaults.
            // The loop below overwrites each checked key, including what the previous round saved.
            store->WriteInteger(Section, QStringLiteral("WorkspaceColor"), LongInt(clWindow));
            for (const auto& setting : settings)
                store->WriteString(QString::fromLatin1(setting.Section), QString::fromLatin1(setting.Key),
                                   QString::fromLatin1(value));
        }
        // Filled in the order of settings, so the same index finds a value's section and key after
        // the window has closed.
        std::vector<Extended> shown;
        Design([&](TzmoDesignerForm& Form) {
            for (const auto& setting : settings) {
                shown.push_back(setting.Shown(Form));
                EXPECT_TRUE(setting.IsDefault(shown.back(), Form))
                    << setting.Key << "=" << value << " shows " << double(shown.back());
            }
            EXPECT_EQ(Form.CurrentUnits, 0) << value;
            Form.Close();
        });
        // Stops here if the callback did not run to its end; with an empty list the loop below
        // would check nothing and pass.
        ASSERT_EQ(shown.size(), std::size(settings)) << value << ": the designer did not open";
        const auto stored = Stored();
        // The fallback of -1 is none of the expected defaults, so a key missing from the store is
        // noticed.
        for (size_t i = 0; i < shown.size(); ++i)
            EXPECT_EQ(stored->ReadFloat(QString::fromLatin1(settings[i].Section),
                                        QString::fromLatin1(settings[i].Key), -1),
                      shown[i])
                << settings[i].Key << "=" << value << ": not saved as shown";
    }
    EXPECT_TRUE(Driver.Exceptions.empty()) << Driver.Exceptions.front().toStdString();
}

// Typed into the zoom box: what cannot be drawn is no zoom.
TEST_F(DesignerSettings, TheZoomKeepsToWhatCanBeDrawn)
{
    // Zero, negative and nan requests end at a scale of 1, while positive ones are held to the
    // limits: 1e-8 is raised to MinScale, 1e300 is lowered to 20, and 1.5 passes unchanged.
    Design([&](TzmoDesignerForm& Form) {
        const struct {
            Extended Asked, Given;
        } cases[] = {{0, 1}, {-2, 1}, {std::nan(""), 1}, {1e-8, TzmoDesignerForm::MinScale}, {1e300, 20}, {1.5, 1.5}};
        for (const auto& c : cases) {
            Form.SetScale(c.Asked);
            EXPECT_EQ(Form.Scale, c.Given) << double(c.Asked);
        }
    });
}

// A page of 99999 mm at the largest zoom is millions of pixels high: the
// workspace keeps pixels for about a screen of it, wherever it is scrolled.
TEST_F(DesignerSettings, AHugePageAtTheLargestZoomKeepsAScreenOfPixels)
{
    Design([&](TzmoDesignerForm& Form) {
        TzmoReportPage* page = nullptr;
        // Stops at the first page of the report page type, which is the one SetUp added.
        for (Integer i = 0; !page && i < Report->PagesCount(); ++i)
            page = dynamic_cast<TzmoReportPage*>(Report->Pages(i));
        ASSERT_TRUE(page);
        page->SetSizeAndDimensions(256, 210, 99999);
        Form.SetPage(page);
        Form.SetScale(TzmoDesignerForm::MaxScale);
        Driver.ProcessEvents();
        TzmoDesignerWorkspace* workspace = Form.Workspace();
        // Makes sure the page really is huge, as the image limits below mean little otherwise. At
        // 96 dots per inch and a zoom of 20, 99999 mm comes to about 7.5 million pixels.
        ASSERT_GT(workspace->GetHeight(), 1000000);
        // The virtual size spans all monitors of the desktop, so the limit also holds for a window
        // wider than the primary screen.
        const QSize screen = QGuiApplication::primaryScreen()->virtualSize();
        TControlScrollBar* bar = Form.ScrollBox->GetVertScrollBar();
        for (Integer position : {0, bar->GetRange() / 2, bar->GetRange()}) {
            bar->SetPosition(position);
            // Lets the scrolling and repainting happen before the image is measured; the image is
            // fetched anew for each position.
            Driver.ProcessEvents();
            const QImage* image = workspace->BackingImage();
            ASSERT_TRUE(image);
            EXPECT_LE(image->width(), screen.width()) << position;
            EXPECT_LE(image->height(), screen.height()) << position;
        }
        Form.Close();
    });
    EXPECT_TRUE(Driver.Exceptions.empty()) << Driver.Exceptions.front().toStdString();
}

// SetUnits changes what the window shows, while Units holds the user's choice. With 1 chosen and 3
// shown, closing must store 1.
TEST_F(DesignerSettings, TheChosenUnitsAreWrittenWhateverThePageShowed)
{
    Design([&](TzmoDesignerForm& Form) {
        Form.Units = 1;
        Form.SetUnits(3); // as a dot-matrix page shows them
        Form.Close();
    });
    EXPECT_EQ(Stored()->ReadInteger(Section, QStringLiteral("Units"), -1), 1);
}

TEST_F(DesignerSettings, PreviewPageModeWritesNothing)
{
    // The handler is set before DesignPreviewPage, which opens the window modally and so returns
    // only after the handler has closed it. It is removed afterwards so that it does not answer a
    // later window.
    Driver.OnModal([&](TCustomForm& Form) {
        // Changes a setting that an ordinary session would save on closing, so there is something
        // that must not reach the store.
        dynamic_cast<TzmoDesignerForm&>(Form).SetScale(3);
        Form.Close();
    });
    Report->DesignPreviewPage();
    Driver.OnModal(nullptr);
    // The program's store holds other keys of its own: the designer's are
    // not among them.
    TStringList sections;
    std::unique_ptr<TCustomIniFile>(Report->GetIniFile())->ReadSections(&sections);
    for (Integer i = 0; i < sections.GetCount(); ++i)
        EXPECT_FALSE(sections.GetStrings(i).startsWith(QStringLiteral("Form4."))) << sections.GetStrings(i).toStdString();
}

TEST_F(DesignerSettings, WithoutLanguageFilesThereIsNoLanguageEntry)
{
    // Both entries are looked up by name and cast unchecked, so the names must belong to menu
    // items. The separator is hidden along with the language entry, leaving no stray line in the
    // menu.
    Design([&](TzmoDesignerForm& Form) {
        EXPECT_FALSE(static_cast<TMenuItem*>(Form.FindComponent(QStringLiteral("LanguageMI")))->GetVisible());
        EXPECT_FALSE(static_cast<TMenuItem*>(Form.FindComponent(QStringLiteral("LanguageSeparatorMI")))->GetVisible());
    });
}
