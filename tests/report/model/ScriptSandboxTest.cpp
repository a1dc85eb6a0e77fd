// An untrusted template's script stays in its sandbox through the reports it
// makes, the templates it loads and the reports it runs, and cannot free
// what is running it.
#include "fakes/ReportFakes.h"

#include "GuiDriver.h"
#include "kv_iinterpreter.h"
#include "zmoReportLibrary.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class ScriptSandbox : public ::testing::Test {
protected:
    void SetUp() override
    {
        kvscriptInitialization();
        InitializeReportLibrary();
        SetProgramFolderForTesting(app.path());
        report = NewReport(nullptr);
        report->TrustedTemplate = false; // as if loaded from outside the program's folder
        FakeLog().clear();
    }
    void TearDown() override
    {
        report.reset();
        SetProgramFolderForTesting(String());
    }
    static std::unique_ptr<TzmoReport> NewReport(TComponent* Owner)
    {
        auto made = std::make_unique<TzmoReport>(Owner);
        made->OldStyleProgress = true;
        made->GetEngineOptions()->NewSilentMode = simSilent;
        return made;
    }
    // A PascalScript statement writing Name in the temporary folder.
    String WriteStatement(const char* Name) const
    {
        return QStringLiteral("L := TStringList.Create; L.Add('x'); L.SaveToFile('%1'); L.Free;")
            .arg(elsewhere.filePath(QString::fromLatin1(Name)));
    }
    // Runs Body as the report's PascalScript program.
    bool Run(const String& Body, const String& Declarations = String())
    {
        report->GetScriptText()->SetText(Declarations + QStringLiteral("\nbegin\n") + Body + QStringLiteral("\nend."));
        return report->PrepareReport();
    }
    // The report the script left in its variable R, made without an owner.
    std::unique_ptr<TzmoReport> MadeReport() const
    {
        TkvCustomVariable* variable = report->Script()->Find(QStringLiteral("R"));
        auto* made = variable ? ObjectCast<TzmoReport>(kvVarToObject(variable->GetValue())) : nullptr;
        if (!made)
            throw std::runtime_error("no report made: " + Errors().toStdString());
        return std::unique_ptr<TzmoReport>(made);
    }
    bool Written(const char* Name) const { return QFile::exists(elsewhere.filePath(QString::fromLatin1(Name))); }
    QString Errors() const { return report->Errors()->GetText(); }

    TGuiDriver driver;
    TFakeServices services;
    QTemporaryDir app, elsewhere;
    std::unique_ptr<TzmoReport> report;
};

// Pascal text of a string literal.
String Quoted(const String& Text)
{
    String quoted = Text;
    return u'\'' + quoted.replace(u'\'', QStringLiteral("''")) + u'\'';
}

} // namespace

TEST_F(ScriptSandbox, TrustedScriptsWriteFiles)
{
    report->TrustedTemplate = true;
    ASSERT_TRUE(Run(WriteStatement("trusted.txt"), "var L: TStringList;")) << Errors().toStdString();
    EXPECT_TRUE(Written("trusted.txt"));
}

TEST_F(ScriptSandbox, ReportsAnUntrustedScriptMakesAreUntrusted)
{
    // A nested report given a script and shown.
    const String nested = QStringLiteral("R := TzmoReport.Create(nil); R.OldStyleProgress := True;"
                                         "R.ScriptText.Text := %1; R.ShowReport;")
                              .arg(Quoted(QStringLiteral("var L: TStringList; begin ") + WriteStatement("nested.txt") +
                                          QStringLiteral(" end.")));
    Run(nested, "var R: TzmoReport;");
    EXPECT_FALSE(Written("nested.txt"));
    EXPECT_FALSE(MadeReport()->TrustedTemplate);
    // One made by an expression.
    Run("R := Report.Calc('TzmoReport.Create(nil)');", "var R: TzmoReport;");
    EXPECT_FALSE(MadeReport()->TrustedTemplate);
}

TEST_F(ScriptSandbox, TemplatesAnUntrustedScriptLoadsStayUntrusted)
{
    // A template in the program's folder whose script writes files.
    auto inside = NewReport(nullptr);
    new TzmoReportPage(inside.get());
    inside->GetScriptText()->SetText(QStringLiteral("var L: TStringList; begin ") + WriteStatement("inside.txt") +
                                     QStringLiteral(" end."));
    inside->SaveToFile(app.filePath("inside.zmt"));

    Run("R := TzmoReport.Create(Report); R.OldStyleProgress := True; R.ParentReport := 'inside.zmt'; R.ShowReport;",
        "var R: TzmoReport;");
    EXPECT_FALSE(Written("inside.txt"));

    // A report made in code stays trusted after an untrusted one ran.
    auto later = NewReport(nullptr);
    EXPECT_TRUE(later->LoadFromFile(app.filePath("inside.zmt")));
    EXPECT_TRUE(later->TrustedTemplate);
}

TEST_F(ScriptSandbox, ReportsAnUntrustedScriptRunsLoseSystemAccess)
{
    // A trusted report that the untrusted script reaches and shows.
    auto other = NewReport(nullptr);
    other->SetName(QStringLiteral("Other"));
    other->GetScriptText()->SetText(QStringLiteral("var L: TStringList; begin ") + WriteStatement("other.txt") +
                                    QStringLiteral(" end."));
    report->OnBeginDoc = [&](TObject*) { report->Script()->AddObject(QStringLiteral("Other"), other.get()); };
    Run("Other.ShowReport;");
    EXPECT_FALSE(Written("other.txt"));
    EXPECT_TRUE(other->TrustedTemplate);
}

TEST_F(ScriptSandbox, ScriptsCannotFreeWhatRunsThem)
{
    report->TrustedTemplate = true;
    auto* page = new TzmoReportPage(report.get());
    page->SetName(QStringLiteral("Page1"));
    (new TzmoShapeView(page))->SetName(QStringLiteral("Shape1"));
    for (const char* statement : {"Report.Free;", "Report.Calc('Report.Free');"}) {
        Run(QString::fromLatin1(statement));
        EXPECT_TRUE(Errors().contains(QStringLiteral("Cannot free TzmoReport: it is in use")))
            << statement << ": " << Errors().toStdString();
    }
    // An event of a view on the page frees the page, or the view itself.
    for (const char* statement : {"Page1.Free", "Shape1.Free"}) {
        report->GetScriptText()->SetText(QStringLiteral("procedure Clicked(Sender: TObject); begin %1 end; begin end.")
                                             .arg(QString::fromLatin1(statement)));
        ASSERT_TRUE(report->PrepareScript()) << Errors().toStdString();
        TzmoComponent* shape = report->FindObject(QStringLiteral("Shape1"));
        EXPECT_THROW(report->DoNotifyEvent(shape, QStringLiteral("Clicked"), true), Exception) << statement;
        EXPECT_EQ(report->FindObject(QStringLiteral("Shape1")), shape);
    }
    // Objects nothing holds can go.
    report->GetScriptText()->SetText(QStringLiteral("begin Shape1.Free end."));
    ASSERT_TRUE(report->PrepareScript());
    report->Script()->Execute();
    EXPECT_EQ(report->FindObject(QStringLiteral("Shape1")), nullptr);
}
