/*
 * Checks that a report and the objects serving it find each other, with fakes standing in for the
 * concrete classes. The report supplies its engine and preview pages, already linked to it and to
 * each other; a designer gets its report from an arguments object, and a wizard gets both from the
 * designer. In the tests that need an engine, the fakes are set up before the report is
 * constructed.
 */
#include "fakes/ReportFakes.h"

#include "kv_iinterpreter.h"

#include <gtest/gtest.h>

namespace {

// Adds only an Execute that reports false, so the links and the empty description tested below
// come from the base class.
class TFakeWizard : public TzmoCustomWizard {
    T_CLASS(TFakeWizard, TzmoCustomWizard)
public:
    using TzmoCustomWizard::TzmoCustomWizard;
    bool Execute() override { return false; }
};

} // namespace

TEST(ServiceBases, ReportMakesItsServicesThroughTheClassReferencesAndLinksThem)
{
    {
        TFakeServices services;
        TzmoReport report(nullptr);
        auto* engine = dynamic_cast<TFakeEngine*>(report.Engine());
        auto* pages = dynamic_cast<TFakePreviewPages*>(report.PreviewPages());
        ASSERT_TRUE(engine && pages);
        EXPECT_EQ(engine->Report, &report);
        EXPECT_EQ(pages->Report, &report);
        EXPECT_EQ(engine->PreviewPages, pages);
        EXPECT_EQ(pages->Engine, engine);
        ASSERT_TRUE(pages->Outline());
        EXPECT_EQ(pages->Outline()->Engine(), engine);
        // An option set on the report must show up in the engine's property of the same name.
        report.GetEngineOptions()->DoublePass = true;
        EXPECT_TRUE(GetPropValue(engine, QStringLiteral("DoublePass")).AsBoolean());
    }
    // The class reference is shared by the whole program, so it is put back as soon as the bare
    // report exists. A report built without a preview pages class has neither pages nor engine.
    const TClass ownStore = zmoPreviewPagesClass;
    zmoPreviewPagesClass = nullptr;
    TzmoReport bare(nullptr);
    zmoPreviewPagesClass = ownStore;
    EXPECT_EQ(bare.Engine(), nullptr);
    EXPECT_EQ(bare.PreviewPages(), nullptr);
}

TEST(ServiceBases, StopReportTerminatesTheReportAndItsScript)
{
    TFakeServices services;
    TzmoReport report(nullptr);
    report.Engine()->StopReport();
    EXPECT_TRUE(report.GetTerminated());
    EXPECT_TRUE(report.Script()->Terminated);
}

TEST(ServiceBases, DesignerAndWizardKnowTheirReport)
{
    TzmoReport report(nullptr);
    TFakeServices services;
    std::unique_ptr<TzmoDesignerArguments> args(new TzmoDesignerArguments(nullptr, &report, true));
    std::unique_ptr<TzmoCustomDesigner> designer(
        dynamic_cast<TzmoCustomDesigner*>(CreateInstance(zmoDesignerClass, args.get())));
    ASSERT_TRUE(designer);
    EXPECT_TRUE(designer->IsPreviewDesigner);
    EXPECT_EQ(designer->Report, &report);
    // Clearing the flag first shows that the report becomes modified through the second call and
    // not through creating the designer.
    designer->SetModified(false);
    EXPECT_FALSE(report.Modified);
    designer->SetModified(true);
    EXPECT_TRUE(designer->GetModified());
    EXPECT_TRUE(report.Modified);

    auto* wizard = new TFakeWizard(designer.get());
    EXPECT_EQ(wizard->Designer, designer.get());
    EXPECT_EQ(wizard->Report, &report);
    EXPECT_TRUE(wizard->GetDescription().isEmpty());
}
