// An untrusted template's script stays in its sandbox through the reports it
// makes, the templates it loads and the reports it runs, and cannot free
// what is running it.
#include "fakes/ReportFakes.h"

#include "GuiDriver.h"
#include "kv_iinterpreter.h"
#include "zmoClassViews.h"
#include "zmoReportLibrary.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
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
    // What the script made and nothing holds can go; what it did not make
    // stays, held or not.
    report->GetScriptText()->SetText(
        QStringLiteral("var S: TzmoShapeView; begin S := TzmoShapeView.Create(nil); S.Free; Shape1.Free end."));
    ASSERT_TRUE(report->PrepareScript());
    try {
        report->Script()->Execute();
        ADD_FAILURE() << "Shape1 freed";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Cannot free TzmoShapeView: it is in use"));
    }
    EXPECT_NE(report->FindObject(QStringLiteral("Shape1")), nullptr);
}

TEST_F(ScriptSandbox, FileLinksOfAnUntrustedTemplateStayInItsFolder)
{
    QTemporaryDir templates;
    QImage dot(2, 2, QImage::Format_RGB32);
    dot.fill(Qt::red);
    ASSERT_TRUE(dot.save(templates.filePath(QStringLiteral("inside.bmp"))));
    ASSERT_TRUE(dot.save(elsewhere.filePath(QStringLiteral("outside.bmp"))));
    QFile big(templates.filePath(QStringLiteral("big.bmp")));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly) && big.resize(MaxGraphicDataBytes + 1)); // sparse: no disk taken
    big.close();
    report->FileName = templates.filePath(QStringLiteral("report.zmt"));
    auto* picture = new TzmoPictureView(new TzmoReportPage(report.get()));
    picture->SetName(QStringLiteral("Picture1"));
    const String outside = elsewhere.filePath(QStringLiteral("outside.bmp"));
    const String climbing = QStringLiteral("../") + QFileInfo(elsewhere.path()).fileName() + QStringLiteral("/outside.bmp");
    const struct {
        String Link;
        bool Trusted;
        Integer Width; // of the picture read, 0 for none
        const char* Error;
    } cases[] = {
        {QStringLiteral("inside.bmp"), false, 2, ""},
        {outside, false, 0, "Picture1.FileLink: cannot read '%1': the file lies outside the template's folder"},
        {climbing, false, 0, "the file lies outside the template's folder"},
        {outside, true, 2, ""},
        {climbing, true, 2, ""},
        {QStringLiteral("big.bmp"), true, 0, "the file is larger than 268435456 bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Link.toStdString());
        report->TrustedTemplate = c.Trusted;
        report->Errors()->Clear();
        picture->FileLink = c.Link;
        picture->GetData();
        EXPECT_EQ(picture->GetPicture()->GetWidth(), c.Width);
        const String expected = QString::fromLatin1(c.Error).replace(QStringLiteral("%1"), outside);
        if (expected.isEmpty())
            EXPECT_EQ(Errors(), String());
        else
            EXPECT_TRUE(Errors().contains(expected)) << Errors().toStdString();
    }
}
