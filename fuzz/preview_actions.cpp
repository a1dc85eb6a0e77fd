// The preview window played by a person: the input is read as a sequence
// of actions on a small prepared report shown in the preview window: page
// moves, zoom, search and F3, editing a page in the designer, "Show
// template" with a deletion or a renaming that is saved, saving the
// prepared report and opening it again, page settings, added and deleted
// pages, clicks on the pages. After each action the windows must list what
// the store holds, and what was saved must open with the same pages.
#include "ReportFuzz.h"

#include "Forms.h"
#include "zmoClass.h"
#include "Messages.h"
#include "zmoDesgn.h"
#include "zmoDesgnWorkspace.h"
#include "zmoPageSettings.h"
#include "zmoPreview.h"
#include "zmoPreviewForm.h"
#include "zmoSearchDialog.h"

#include <QDir>
#include <QTemporaryDir>

#include <cstdlib>
#include <functional>

namespace {

// The input as a sequence of small numbers; zero once it is used up.
class TActions {
public:
    TActions(const uint8_t* Data, size_t Size) : FData(Data), FSize(Size) {}
    bool More() const { return FPos < FSize; }
    Integer Next(Integer Limit) { return FPos < FSize ? FData[FPos++] % Limit : 0; }

private:
    const uint8_t* FData;
    size_t FSize;
    size_t FPos = 0;
};

// A fault the sanitizers cannot see: the windows or the saved file
// disagree with the store.
void Check(bool Holds, const char* What)
{
    if (!Holds) {
        fprintf(stderr, "preview_actions: %s\n", What);
        std::abort();
    }
}

// Two template pages, each with a band of two memos; pages of both kinds,
// their texts partly shared, so that a search finds text on several pages.
class TSampleReport {
public:
    TSampleReport()
    {
        Report = std::make_unique<TzmoReport>(nullptr);
        Report->GetEngineOptions()->NewSilentMode = simSilent;
        Report->GetPreviewOptions()->PagesInCache = 1;
        Report->Engine()->FinalPass = true;
        Pages = dynamic_cast<TzmoPreviewPages*>(Report->PreviewPages());
        Portrait = NewPage(QStringLiteral("Portrait"), 9, poPortrait);
        Landscape = NewPage(QStringLiteral("Landscape"), 11, poLandscape);
        Fill();
    }

    std::unique_ptr<TzmoReport> Report;
    TzmoPreviewPages* Pages = nullptr;

private:
    TzmoReportPage* NewPage(const String& Name, Integer Paper, TPrinterOrientation Orientation)
    {
        auto* page = new TzmoReportPage(Report.get());
        page->SetName(Name);
        page->SetPaperSize(Paper);
        page->SetOrientation(Orientation);
        auto* band = new TzmoMasterData(page);
        band->SetName(Name + QStringLiteral("Band"));
        band->SetBounds(0, 40, 700, 40);
        for (Integer i = 1; i <= 2; ++i) {
            auto* memo = new TzmoMemoView(band);
            memo->SetName(Name + QStringLiteral("Memo%1").arg(i));
            memo->SetBounds(20 + 300 * (i - 1), 0, 280, 30);
            memo->SetURL(i == 2 ? QStringLiteral("@1") : String());
        }
        return page;
    }
    void Fill()
    {
        const QStringList texts = {QStringLiteral("Total due"), QStringLiteral("subtotal"), QStringLiteral("现金 total"),
                                   QStringLiteral("nothing")};
        Pages->Initialize();
        Pages->AddSourceObjects(Portrait);
        Pages->AddSourceObjects(Landscape);
        Pages->BeginPass();
        for (Integer i = 0; i < 5; ++i) {
            TzmoReportPage* page = i % 3 == 1 ? Landscape : Portrait;
            Pages->AddPage(page);
            TzmoComponent* band = page->FindObject(page->GetName() + QStringLiteral("Band"));
            for (Integer row = 0; row < 1 + i % 2; ++row) {
                band->SetTop(40 + 40 * row);
                for (TzmoComponent* memo : band->Objects())
                    static_cast<TzmoMemoView*>(memo)->SetText(texts[(i + row) % texts.size()]);
                Pages->AddObject(dynamic_cast<TzmoReportComponent*>(band));
            }
        }
        Pages->Finish();
    }

    TzmoReportPage* Portrait = nullptr;
    TzmoReportPage* Landscape = nullptr;
};

// Every object of every page, with its place and text: what a saved
// prepared report must give back.
String PagesText(TzmoCustomPreviewPages* Pages)
{
    String text;
    for (Integer i = 0; i < Pages->Count(); ++i) {
        TzmoComponent* page = Pages->GetPage(i);
        if (!page)
            continue;
        const TPoint size = Pages->GetPageSize(i);
        text += QStringLiteral("page %1 %2x%3\n").arg(i).arg(size.X).arg(size.Y);
        for (const TzmoComponent* object : page->AllObjects()) {
            text += QStringLiteral("%1 %2 %3 %4 %5 %6")
                        .arg(object->ClassName(), object->GetName())
                        .arg(double(object->AbsLeft()), 0, 'f', 3)
                        .arg(double(object->AbsTop()), 0, 'f', 3)
                        .arg(double(object->GetWidth()), 0, 'f', 3)
                        .arg(double(object->GetHeight()), 0, 'f', 3);
            if (const auto* memo = dynamic_cast<const TzmoCustomMemoView*>(object))
                text += u' ' + memo->GetText();
            text += u'\n';
        }
    }
    return text;
}

class TPreviewActions {
public:
    TPreviewActions(TActions& Input, const String& Folder) : FIn(Input), FFile(Folder + QStringLiteral("/pages.zmq"))
    {
        FForm = new TzmoPreviewForm(nullptr);
        FForm->SetBounds(0, 0, 700, 500);
        FPreview = FForm->PreviewControl();
        FSample.Report->SetPreview(FPreview);
        FForm->Init();
        FForm->Show();
        Application->ProcessMessages();
    }
    ~TPreviewActions()
    {
        SetShowModalHook([](TCustomForm& Form) { Form.SetModalResult(mrCancel); });
        // Either goes first: a preview outliving its report shows nothing.
        if (FReportFirst)
            FSample.Report.reset();
        delete FForm;
    }

    void Run()
    {
        FReportFirst = FIn.Next(2) == 1;
        while (FIn.More()) {
            Act(FIn.Next(16));
            CheckLists();
        }
    }

private:
    void Act(Integer Action)
    {
        switch (Action) {
        case 0: MovePage(); break;
        case 1: Zoom(); break;
        case 2: Find(); break;
        case 3: FPreview->FindNext(); break;
        case 4: EditPage(); break;
        case 5: EditTemplate(); break;
        case 6: SaveAndOpen(); break;
        case 7: PageSettings(); break;
        case 8: FPreview->AddPage(); break;
        case 9: FPreview->DeletePage(); break;
        case 10: ClickPage(); break;
        case 11: FPreview->SetThumbnailVisible(!FPreview->GetThumbnailVisible()); break;
        case 12: FPreview->SetOutlineVisible(!FPreview->GetOutlineVisible()); break;
        case 13: FForm->SetBounds(0, 0, 200 + 100 * FIn.Next(8), 150 + 100 * FIn.Next(8)); break;
        case 14: FPreview->Print(); break;
        default: FPreview->Export(nullptr); break;
        }
        Paint();
    }

    void MovePage()
    {
        switch (FIn.Next(6)) {
        case 0: FPreview->First(); break;
        case 1: FPreview->Next(); break;
        case 2: FPreview->Prior(); break;
        case 3: FPreview->Last(); break;
        case 4: FPreview->SetPageNo(FIn.Next(9) - 1); break;
        default: FPreview->MouseWheelScroll(FIn.Next(2) ? 120 : -120, false, false); break;
        }
    }

    void Zoom()
    {
        switch (FIn.Next(5)) {
        case 0: FForm->ZoomPlusB->Click(); break;
        case 1: FForm->ZoomMinusB->Click(); break;
        case 2: FPreview->SetZoomMode(TzmoZoomMode(FIn.Next(4))); break;
        case 3: FPreview->MouseWheelScroll(FIn.Next(2) ? 120 : -120, false, true); break;
        default: FPreview->SetZoom(FIn.Next(40) / 10.0L); break;
        }
    }

    void Find()
    {
        static const char* const texts[] = {"total", "TOTAL", "现金", "due", "absent", ""};
        const Integer text = FIn.Next(6);
        const bool matchCase = FIn.Next(2);
        const bool fromTop = FIn.Next(2);
        SetShowModalHook([&](TCustomForm& Form) {
            if (auto* dialog = dynamic_cast<TzmoSearchDialog*>(&Form)) {
                dialog->TextE->SetText(QString::fromUtf8(texts[text]));
                dialog->CaseCB->SetChecked(matchCase);
                dialog->TopCB->SetChecked(fromTop);
                dialog->SetModalResult(mrOk);
            } else
                Form.SetModalResult(mrCancel);
        });
        FPreview->Find();
    }

    // In the designer: delete, rename or move object n, then close with
    // the save question answered Yes or No.
    void InDesigner(TzmoDesignerForm& Designer)
    {
        const std::vector<TzmoComponent*> objects = Designer.Report->AllObjects();
        if (!objects.empty()) {
            TzmoComponent* object = objects[size_t(FIn.Next(Integer(objects.size())))];
            switch (FIn.Next(3)) {
            case 0:
                if (!dynamic_cast<TzmoPage*>(object)) {
                    Designer.SelectedObjects()->Clear();
                    Designer.SelectedObjects()->Add(object);
                    Designer.SelectionChanged(nullptr);
                    Designer.DeleteCmdExecute();
                }
                break;
            case 1:
                if (!dynamic_cast<TzmoPage*>(object))
                    object->SetName(object->GetName() + QStringLiteral("X"));
                Designer.ComponentModified(Designer.Workspace());
                break;
            default:
                object->SetLeft(object->GetLeft() + 10);
                Designer.ComponentModified(Designer.Workspace());
                break;
            }
        }
        const Integer answer = FIn.Next(2) ? IDYES : IDNO;
        SetMessageBoxHook([answer](const TMessageBoxInfo&) { return answer; });
        Designer.Close();
        SetMessageBoxHook([](const TMessageBoxInfo& Box) { return Box.EscapeId ? Box.EscapeId : Box.DefaultId; });
    }

    void WithDesigner(const std::function<void()>& Road)
    {
        SetShowModalHook([this](TCustomForm& Form) {
            if (auto* designer = dynamic_cast<TzmoDesignerForm*>(&Form))
                InDesigner(*designer);
            else
                Form.SetModalResult(mrCancel);
        });
        Road();
    }

    void EditPage()
    {
        WithDesigner([this] { FPreview->Edit(); });
    }

    void EditTemplate()
    {
        WithDesigner([this] { FForm->HiddenMenu->GetItems()->Items(0)->Click(); });
    }

    // What is saved opens again with the same pages.
    void SaveAndOpen()
    {
        TzmoCustomPreviewPages* pages = FPreview->PreviewPages;
        if (!pages)
            return;
        const String before = PagesText(pages);
        FPreview->SaveToFile(FFile);
        FPreview->LoadFromFile(FFile);
        Check(PagesText(pages) == before, "a saved prepared report opens with other pages");
    }

    void PageSettings()
    {
        const bool all = FIn.Next(2);
        const bool landscape = FIn.Next(2);
        SetShowModalHook([&](TCustomForm& Form) {
            if (auto* settings = dynamic_cast<TzmoPageSettingsForm*>(&Form)) {
                // Drawing other pages meanwhile empties the page cache.
                if (auto* pages = dynamic_cast<TzmoPreviewPages*>(FPreview->PreviewPages))
                    pages->ClearPageCache();
                (landscape ? settings->LandscapeRB : settings->PortraitRB)->SetChecked(true);
                settings->ApplyToAllRB->SetChecked(all);
                settings->ApplyToCurRB->SetChecked(!all);
                settings->OKB->Click();
            } else
                Form.SetModalResult(mrCancel);
        });
        FPreview->PageSetupDlg();
    }

    void ClickPage()
    {
        TzmoPreviewWorkspace* space = FIn.Next(4) == 0 ? FPreview->Thumbnails() : FPreview->Workspace();
        const TPoint at(FIn.Next(32) * space->GetWidth() / 32, FIn.Next(32) * space->GetHeight() / 32);
        space->Perform(WM_MOUSEMOVE, 0, PointToLParam(at.X, at.Y));
        space->Perform(WM_LBUTTONDOWN, MK_LBUTTON, PointToLParam(at.X, at.Y));
        space->Perform(WM_LBUTTONUP, 0, PointToLParam(at.X, at.Y));
    }

    void Paint()
    {
        for (TzmoPreviewWorkspace* space : {FPreview->Workspace(), FPreview->Thumbnails()})
            if (space->GetVisible())
                space->Repaint();
        Application->ProcessMessages();
    }

    // The page lists, the current page and the page edit follow the store.
    void CheckLists()
    {
        const Integer count = FPreview->PageCount();
        Check(FPreview->Workspace()->PageList->GetCount() == count, "the page list lists other pages");
        Check(FPreview->Thumbnails()->PageList->GetCount() == count, "the thumbnails list other pages");
        const Integer pageNo = FPreview->GetPageNo();
        Check(count == 0 ? pageNo == 0 : pageNo >= 1 && pageNo <= count, "the current page lies outside the pages");
        Check(FForm->PageE->GetText() == IntToStr(FPreview->GetPageNo()), "the page edit shows another page");
        Check(!FPreview->Locked, "the preview stays locked");
    }

    TActions& FIn;
    String FFile;
    TSampleReport FSample;
    TzmoPreviewForm* FForm = nullptr;
    TzmoPreview* FPreview = nullptr;
    bool FReportFirst = false;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StartReports();
    static QTemporaryDir folder;
    TActions input(data, size);
    TPreviewActions(input, folder.path()).Run();
    SetShowModalHook([](TCustomForm& Form) { Form.SetModalResult(mrCancel); });
    return 0;
}
