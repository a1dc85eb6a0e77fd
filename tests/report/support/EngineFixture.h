// Reports built in code over rows of a temporary SQLite database, prepared
// by the real engine into the real store, and read back line by line from
// the canonical dump of the prepared pages.
#pragma once

#include "PreparedPagesDump.h"

#include "ADODB.h"
#include "GuiDriver.h"
#include "zmoDataSets.h"
#include "zmoEngine.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// One object of a prepared page, as the dump lists it.
struct TDumpLine {
    Integer Page = 0;
    String Name;
    double Left = 0;
    double Top = 0;
    double Width = 0;
    double Height = 0;
    String Text;
};

class TEngineFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    void Exec(const String& Sql);
    // A table "t" (no INTEGER, grp TEXT, amount REAL) holding rows
    // 1 .. Count; grp is Groups[(no - 1) % size] when Groups is given.
    void FillRows(Integer Count, const QStringList& Groups = {});
    // A report dataset named Name over a query; listed in the report.
    TzmoDBDataset* Query(const String& Name, const String& Sql);
    // A4 portrait with 10 mm margins.
    TzmoReportPage* AddPage(const String& Name);
    template <class T>
    T* AddBand(TzmoComponent* Parent, const String& Name, Extended Top, Extended Height)
    {
        auto* band = new T(Parent);
        band->SetName(Name);
        band->SetBounds(0, Top, 718, Height);
        return band;
    }
    TzmoMemoView* AddMemo(TzmoComponent* Parent, const String& Name, Extended Left, Extended Top,
                          const String& Text, Extended Height = 20);
    TzmoDataBand* AddMaster(TzmoReportPage* Page, const String& Name, Extended Top, Extended Height,
                            TzmoDataSet* DataSet);

    // PrepareReport; the errors it collected go to the test's output.
    bool Prepare();
    String Dump() const { return DumpPreparedPages(report->PreviewPages()); }
    std::vector<TDumpLine> Lines() const;
    // The lines of objects whose source name ends with "." + Name.
    std::vector<TDumpLine> Lines(const String& Name) const;
    // How many lines of Name each page holds, by page index.
    std::vector<Integer> PerPage(const String& Name) const;
    // The texts of the memo Name, page by page.
    QStringList Texts(const String& Name) const;
    Integer PageCount() const { return report->PreviewPages()->Count(); }
    TzmoEngine* Engine() const { return dynamic_cast<TzmoEngine*>(report->Engine()); }

    TGuiDriver driver;
    QTemporaryDir folder;
    TADOConnection connection{nullptr};
    std::vector<std::unique_ptr<TADOQuery>> queries;
    std::unique_ptr<TComponent> owner = std::make_unique<TComponent>(nullptr);
    TzmoReport* report = nullptr;
};
