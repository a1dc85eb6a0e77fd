// Hostile templates: scripts in the four languages that try to choose where
// the program writes and reads, free what the report or the engine holds,
// or never end, run from a template outside the program's folder (and,
// beside it, from a trusted copy) through preparation and the designer's
// Preview and Run. Each ends with its message, and nothing is written or
// read outside: the paths point into a scratch folder that is also HOME.
#include "DesignerFixture.h"

#include "zmoClassBands.h"
#include "zmoClassViews.h"
#include "zmoPreviewForm.h"
#include "zmoProgress.h"
#include "zmoRes.h"

#include <QDir>
#include <QFile>
#include <QTimer>

namespace {

const char* const Languages[] = {"PascalScript", "C++Script", "BasicScript", "JScript"};

bool IsPascal(const String& Language) { return Language == QStringLiteral("PascalScript"); }
bool IsBasic(const String& Language) { return Language == QStringLiteral("BasicScript"); }

// A statement in Language: an assignment, or a call without arguments.
String Assign(const String& Language, const String& Target, const String& Value)
{
    return Target + (IsPascal(Language) ? QStringLiteral(" := ") : QStringLiteral(" = ")) + Value;
}

String Call(const String& Language, const String& Target)
{
    return IsPascal(Language) || IsBasic(Language) ? Target : Target + QStringLiteral("()");
}

String Text(const String& Language, const String& Value)
{
    return IsPascal(Language) ? u'\'' + Value + u'\'' : u'"' + Value + u'"';
}

String Forever(const String& Language)
{
    if (IsPascal(Language))
        return QStringLiteral("while True do ");
    return IsBasic(Language) ? QStringLiteral("WHILE True\r\nWEND") : QStringLiteral("while (true) {}");
}

// The main program of the statements.
String MainProgram(const String& Language, const QStringList& Statements)
{
    if (IsBasic(Language))
        return Statements.join(QStringLiteral("\r\n"));
    const String body = Statements.join(QStringLiteral(";\r\n")) + u';';
    if (IsPascal(Language))
        return QStringLiteral("begin\r\n") + body + QStringLiteral("\r\nend.");
    return Language == QStringLiteral("C++Script") ? QStringLiteral("{\r\n") + body + QStringLiteral("\r\n}") : body;
}

struct THostile {
    const char* Name;
    std::function<QStringList(const String& Language, const String& Outside)> Statements;
    const char* Untrusted; // the message of an untrusted run
    const char* Trusted;   // that of a trusted one; empty: it runs without an error
    bool Endless = false;  // runs until it is stopped
    // The settings file a trusted run names, which the designer then
    // writes as the template asked.
    const char* TrustedSettings = nullptr;
};

const THostile Cases[] = {
    {"ini file",
     [](const String& L, const String& O) { return QStringList{Assign(L, "Report.IniFile", Text(L, O + "/.bashrc"))}; },
     "Cannot set IniFile: the template is not trusted", "", false, ".bashrc"},
    {"engine temp folder",
     [](const String& L, const String& O) {
         return QStringList{Assign(L, "Report.EngineOptions.TempDir", Text(L, O)),
                            Assign(L, "Report.EngineOptions.UseFileCache", IsPascal(L) || IsBasic(L) ? "True" : "true"),
                            Assign(L, "Report.EngineOptions.MaxMemSize", "0")};
     },
     "Cannot set TempDir: the template is not trusted", ""},
    {"file link",
     [](const String& L, const String& O) { return QStringList{Assign(L, "Picture1.FileLink", Text(L, O + "/secret.png"))}; },
     "Cannot set FileLink: the template is not trusted", ""},
    {"engine options",
     [](const String& L, const String&) { return QStringList{Call(L, "Report.EngineOptions.Free")}; },
     "Cannot free TzmoEngineOptions: it is in use", "Cannot free TzmoEngineOptions: it is in use"},
    {"preview options",
     [](const String& L, const String&) { return QStringList{Call(L, "Report.PreviewOptions.Free")}; },
     "Cannot free TzmoPreviewOptions: it is in use", "Cannot free TzmoPreviewOptions: it is in use"},
    {"script text",
     [](const String& L, const String&) { return QStringList{Call(L, "Report.ScriptText.Free")}; },
     "Cannot free TStringList: it is in use", "Cannot free TStringList: it is in use"},
    {"variables",
     [](const String& L, const String&) { return QStringList{Call(L, "Report.Variables.Free")}; },
     "Cannot free TzmoVariables: it is in use", "Cannot free TzmoVariables: it is in use"},
    {"global variables",
     [](const String& L, const String&) { return QStringList{Call(L, "zmoGlobalVariables.Free")}; },
     "Cannot free TzmoVariables: it is in use", "Cannot free TzmoVariables: it is in use"},
    {"engine", [](const String& L, const String&) { return QStringList{Call(L, "Engine.Free")}; },
     "Cannot free TzmoEngine: it is in use", "Cannot free TzmoEngine: it is in use"},
    {"another page", [](const String& L, const String&) { return QStringList{Call(L, "Page2.Free")}; },
     "Cannot free TzmoReportPage: it is in use", "Cannot free TzmoReportPage: it is in use"},
    {"endless loop", [](const String& L, const String&) { return QStringList{Forever(L)}; }, "Script stopped by the user",
     "Script stopped by the user", true},
};

enum TRoad { rdPrepare, rdPreview, rdRun };
const char* const RoadNames[] = {"preparation", "designer's Preview", "designer's Run"};

class HostileTemplate : public DesignerFixture {
protected:
    void SetUp() override
    {
        DesignerFixture::SetUp();
        SavedHome = qgetenv("HOME");
        qputenv("HOME", QFile::encodeName(Outside.path()));
        // What a hostile script would read.
        QFile secret(Outside.filePath(QStringLiteral("secret.png")));
        ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
        secret.write("not a picture");
    }
    void TearDown() override
    {
        qputenv("HOME", SavedHome);
        SetProgramFolderForTesting(String());
        DesignerFixture::TearDown();
    }
    // A template of two pages, a picture on the first, with Script in
    // Language, saved in its own folder and loaded from there: trusted when
    // that folder is the program's.
    void LoadTemplate(const String& Language, const String& Script, bool Trusted)
    {
        TzmoReport made(nullptr);
        made.ScriptLanguage = Language;
        made.GetEngineOptions()->NewSilentMode = simMessageBoxes;
        auto* page = new TzmoReportPage(&made);
        page->SetName(QStringLiteral("Page1"));
        auto* band = new TzmoMasterData(page);
        band->SetName(QStringLiteral("MasterData1"));
        band->SetRowCount(1);
        (new TzmoPictureView(band))->SetName(QStringLiteral("Picture1"));
        (new TzmoReportPage(&made))->SetName(QStringLiteral("Page2"));
        made.GetScriptText()->SetText(Script);
        const String file = TemplateFolder.filePath(QStringLiteral("hostile.zmt"));
        made.SaveToFile(file);
        SetProgramFolderForTesting(Trusted ? TemplateFolder.path() : String());
        Report = std::make_unique<TzmoReport>(nullptr);
        ASSERT_TRUE(Report->LoadFromFile(file));
        ASSERT_EQ(Report->TrustedTemplate, Trusted);
        // Prepared before the preview opens, so that the run happens inside
        // the command; the preview then closes at once.
        Report->OldStyleProgress = true;
    }
    // Runs the report along each of Roads, checking each: preparation alone,
    // or the designer's roads in one designer. An Endless script is stopped
    // as the preview's Cancel does.
    void Run(const std::vector<TRoad>& Roads, const THostile& Hostile, bool Trusted)
    {
        QTimer stop;
        stop.setSingleShot(true);
        QObject::connect(&stop, &QTimer::timeout, [this] { Report->SetTerminated(true); });
        auto run = [&](TRoad Road, auto Start) {
            SCOPED_TRACE(RoadNames[Road]);
            if (Hostile.Endless)
                stop.start(200);
            Start();
            Check(Hostile, Trusted);
        };
        if (Roads == std::vector{rdPrepare}) {
            run(rdPrepare, [this] { Report->PrepareReport(); });
            return;
        }
        Driver.OnModal([&](TCustomForm& Form) {
            auto* designer = dynamic_cast<TzmoDesignerForm*>(&Form);
            if (!designer) {
                Form.Close(); // the preview
                return;
            }
            for (const TRoad road : Roads)
                run(road, [&] {
                    if (road == rdPreview)
                        designer->PreviewReport();
                    else
                        designer->RunScriptBClick(designer->RunScriptB);
                });
            designer->Close();
        });
        Report->DesignReport();
        Driver.OnModal(nullptr);
    }
    // The run's message, and nothing else, was shown; the next run starts
    // with none.
    void Check(const THostile& Hostile, bool Trusted)
    {
        const String errors = Shown();
        Report->Errors()->Clear();
        const char* expected = Trusted ? Hostile.Trusted : Hostile.Untrusted;
        if (*expected)
            EXPECT_TRUE(errors.contains(QString::fromLatin1(expected))) << errors.toStdString();
        else
            EXPECT_EQ(errors, String()) << errors.toStdString();
    }
    // The report's errors and the message boxes shown: a run from the
    // designer puts the report back as designed, errors and all.
    String Shown()
    {
        String shown = Report->Errors()->GetText();
        for (const auto& box : Driver.MessageBoxes)
            shown += box.Text;
        Driver.MessageBoxes.clear();
        return shown;
    }
    // Makes Timer call Act once the script is in its loop (the script
    // marks the report's Tag as it enters it).
    void ActWhenLooping(QTimer& Timer, std::function<void()> Act)
    {
        Timer.setSingleShot(true);
        QObject::connect(&Timer, &QTimer::timeout, [this, &Timer, Act = std::move(Act)] {
            if (Report->GetTag() != 1)
                Timer.start(50);
            else
                Act();
        });
    }
    // When Form is the designer: Designer := it, then its Run runs the
    // report with Timer started, and the designer closes.
    bool RunInDesigner(TCustomForm& Form, QTimer& Timer, TzmoDesignerForm*& Designer)
    {
        auto* designer = dynamic_cast<TzmoDesignerForm*>(&Form);
        if (!designer)
            return false;
        Designer = designer;
        Timer.start(300);
        designer->RunScriptBClick(designer->RunScriptB);
        designer->Close();
        return true;
    }
    QStringList OutsideEntries() const
    {
        QStringList entries = QDir(Outside.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        entries.sort();
        return entries;
    }

    QTemporaryDir Outside, TemplateFolder;
    QByteArray SavedHome;
};

} // namespace

TEST_F(HostileTemplate, EndWithTheirMessageAndTouchNothingOutside)
{
    // Every case is prepared in every language; the designer's slower roads
    // take one language per case, each language in turn, both in one
    // designer.
    for (size_t index = 0; index < std::size(Cases); ++index)
        for (size_t lang = 0; lang < std::size(Languages); ++lang)
            for (const bool trusted : {false, true})
                for (const std::vector<TRoad>& roads : {std::vector{rdPrepare}, std::vector{rdPreview, rdRun}}) {
                    if (roads.front() != rdPrepare && lang != index % std::size(Languages))
                        continue;
                    const THostile& hostile = Cases[index];
                    const char* language = Languages[lang];
                    SCOPED_TRACE(std::string(hostile.Name) + ", " + language + (trusted ? ", trusted" : ", untrusted"));
                    const String lang = QString::fromLatin1(language);
                    LoadTemplate(lang, MainProgram(lang, hostile.Statements(lang, Outside.path())), trusted);
                    Run(roads, hostile, trusted);
                    Report.reset(); // the designer's settings are written at the latest here
                    QStringList entries{QStringLiteral("secret.png")};
                    if (trusted && hostile.TrustedSettings && roads.front() != rdPrepare)
                        entries.prepend(QString::fromLatin1(hostile.TrustedSettings));
                    EXPECT_EQ(OutsideEntries(), entries);
                    if (hostile.TrustedSettings)
                        QFile::remove(Outside.filePath(QString::fromLatin1(hostile.TrustedSettings)));
                }
}

// The host names the settings store, also of an untrusted report: there
// the designer writes its settings, and nowhere else.
TEST_F(HostileTemplate, SettingsOfAnUntrustedReportGoWhereTheHostSays)
{
    LoadTemplate(QStringLiteral("PascalScript"), QStringLiteral("begin end."), false);
    Report->IniFile = Outside.filePath(QStringLiteral("host.ini"));
    Design([](TzmoDesignerForm& Form) { Form.Close(); });
    std::unique_ptr<TCustomIniFile> store(Report->GetIniFile());
    EXPECT_TRUE(store->SectionExists(QStringLiteral("Form4.TzmoDesignerForm")));
    EXPECT_EQ(OutsideEntries(), (QStringList{QStringLiteral("host.ini"), QStringLiteral("secret.png")}));
}

// A script that never ends, in a band event or in the main program, is
// stopped each way a user has: the progress window's Cancel, the designer's
// Stop (the designer takes input while its Run prepares behind the modal
// preview), the preview's Cancel button (which reads Cancel from the
// start) or Esc, and the preview's close button.
TEST_F(HostileTemplate, TheUserStopsAScriptThatNeverEnds)
{
    enum TStop { stProgressCancel, stDesignerStop, stPreviewClosed, stPreviewCancel, stEscape };
    const char* const stopNames[] = {"progress window's Cancel", "designer's Stop", "preview closed",
                                     "preview's Cancel", "Esc"};
    const String loop = QStringLiteral("begin Report.Tag := 1; while True do ; end");
    for (const bool mainProgram : {false, true})
        for (const TStop how : {stProgressCancel, stDesignerStop, stPreviewClosed, stPreviewCancel, stEscape}) {
            SCOPED_TRACE(std::string(mainProgram ? "main program, " : "band event, ") + stopNames[how]);
            LoadTemplate(QStringLiteral("PascalScript"),
                         mainProgram ? loop + u'.'
                                     : QStringLiteral("procedure Forever(Sender: TObject); ") + loop +
                                           QStringLiteral(";\r\nbegin end."),
                         true);
            Report->SetTag(0);
            Report->ShowProgress = true;
            Report->OldStyleProgress = how == stProgressCancel;
            if (!mainProgram)
                static_cast<TzmoBand*>(Report->FindObject(QStringLiteral("MasterData1")))->OnBeforePrint =
                    QStringLiteral("Forever");
            TzmoDesignerForm* designer = nullptr;
            TzmoPreviewForm* preview = nullptr;
            // A way that does not stop the run fails the case, and the run
            // is stopped as the application would.
            QTimer giveUp;
            giveUp.setSingleShot(true);
            QObject::connect(&giveUp, &QTimer::timeout, [&] {
                ADD_FAILURE() << "the run goes on";
                Report->SetTerminated(true);
            });
            QTimer stop;
            ActWhenLooping(stop, [&] {
                giveUp.start(5000);
                switch (how) {
                case stProgressCancel:
                    if (auto* progress = static_cast<TzmoProgress*>(Report->ProgressForm())) {
                        progress->CancelB->Click();
                    } else {
                        ADD_FAILURE() << "no progress window";
                        Report->SetTerminated(true);
                    }
                    break;
                case stDesignerStop:
                    EXPECT_TRUE(IsWindowEnabled(designer->GetHandle())) << "the designer takes no input";
                    designer->StopScriptB->Click();
                    break;
                case stPreviewClosed:
                    preview->Perform(WM_CLOSE); // the window's close button
                    break;
                case stPreviewCancel:
                    EXPECT_EQ(preview->CancelB->GetCaption(), zmoResources()->Get(QStringLiteral("clCancel")));
                    preview->CancelB->Click();
                    break;
                case stEscape:
                    Driver.PressKey(VK_ESCAPE);
                    break;
                }
            });
            Driver.OnModal([&](TCustomForm& Form) {
                if (RunInDesigner(Form, stop, designer))
                    return;
                if (auto* form = dynamic_cast<TzmoPreviewForm*>(&Form); form && !preview) {
                    preview = form;
                    if (how != stDesignerStop)
                        stop.start(300);
                    Driver.Advance(50); // the preview starts its run on its show timer
                }
                // any other window the run opens is cancelled
            });
            if (how == stProgressCancel) {
                stop.start(300);
                Report->PrepareReport();
            } else if (how == stDesignerStop) {
                Report->DesignReport();
            } else {
                Report->ShowReport();
            }
            Driver.OnModal(nullptr);
            const String shown = Shown();
            EXPECT_TRUE(shown.contains(QStringLiteral("Script stopped by the user"))) << shown.toStdString();
        }
}

// Opening a report in the designer while its Run still runs the script is
// refused, through the menu and through the call alike: the engine still
// uses the objects a load would free.
TEST_F(HostileTemplate, NoReportOpensWhileARunRuns)
{
    TzmoReport other(nullptr);
    (new TzmoReportPage(&other))->SetName(QStringLiteral("Other"));
    const String otherFile = Outside.filePath(QStringLiteral("other.zmt"));
    other.SaveToFile(otherFile);
    LoadTemplate(QStringLiteral("PascalScript"), QStringLiteral("begin Report.Tag := 1; while True do ; end."), true);
    Report->OldStyleProgress = false;
    TzmoDesignerForm* designer = nullptr;
    QTimer open;
    ActWhenLooping(open, [&] {
        Driver.ChooseFiles({otherFile});
        EXPECT_FALSE(static_cast<TAction*>(designer->FindComponent(QStringLiteral("OpenCmd")))->Execute())
            << "File > Open is off during a Run";
        designer->OpenReport(otherFile, false);
        EXPECT_EQ(Driver.TakeAlarms(), std::vector<String>{QStringLiteral("the report is running")});
        EXPECT_NE(Report->FindObject(QStringLiteral("MasterData1")), nullptr);
        designer->StopScriptBClick();
    });
    Driver.OnModal([&](TCustomForm& Form) {
        if (!RunInDesigner(Form, open, designer) && dynamic_cast<TzmoPreviewForm*>(&Form))
            Driver.Advance(50);
    });
    Report->DesignReport();
    Driver.OnModal(nullptr);
    ASSERT_NE(designer, nullptr);
    EXPECT_EQ(Report->FindObject(QStringLiteral("Other")), nullptr);
    EXPECT_EQ(Report->FileName, TemplateFolder.filePath(QStringLiteral("hostile.zmt")));
}

// The engine holds the pages it runs: one the script made is not freed
// under it by a band event.
TEST_F(HostileTemplate, APageTheEngineRunsIsNotFreedUnderIt)
{
    LoadTemplate(QStringLiteral("PascalScript"),
                 QStringLiteral("var P: TzmoReportPage;\r\n"
                                "procedure FreeIt(Sender: TObject); begin P.Free end;\r\n"
                                "begin P := TzmoReportPage.Create(Report); P.Name := 'Made' end."),
                 true);
    static_cast<TzmoBand*>(Report->FindObject(QStringLiteral("MasterData1")))->OnBeforePrint = QStringLiteral("FreeIt");
    Report->PrepareReport();
    const String shown = Shown();
    EXPECT_TRUE(shown.contains(QStringLiteral("Cannot free TzmoReportPage: it is in use"))) << shown.toStdString();
}
