// The preview window played by a person, over a small report prepared and
// shown in it: two pages of a data band under a drill-down group with an
// outline, texts that a search finds on several pages, a page link. The
// input is read as a sequence of steps. The steps are the window's own
// commands (every toolbar button pressed with either button and every item
// of its menus, as the window made them), every key with any modifiers,
// the mouse on the pages (links, drill-down marks, the hand), the
// thumbnails, the outline and the splitter, and the wheel, a page typed
// into the page box, a zoom chosen from its box, a resize, and the roads
// the commands open: the designer on a page or on the templates, where
// objects are deleted, renamed, moved, drawn from the palette (any class
// it registers) or pasted, a preview opened from that designer and "Show
// template" again from that preview, the search and the page settings
// dialogs, and saving and opening. After each step what was freed must not
// be touched (the sanitizers see it), a prepared report saved must open
// again with the same pages, and every window must list as many pages as
// its store holds.
#include "Clipbrd.h"
#include "GuiDriver.h"
#include "Menus.h"
#include "Printers.h"
#include "ReportFuzz.h"
#include "zmoClass.h"
#include "zmoClipboard.h"
#include "zmoDesgn.h"
#include "zmoDesgnWorkspace.h"
#include "zmoObjectRegistry.h"
#include "zmoPageSettings.h"
#include "zmoPreview.h"
#include "zmoPreviewForm.h"
#include "zmoPrinter.h"
#include "zmoSearchDialog.h"

#include <QFileInfo>
#include <QMenu>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {

TGuiDriver& Driver()
{
    static TGuiDriver* driver = [] {
        StartReports();
        static const QTemporaryDir config;
        SetUserConfigDirForTesting(config.path());
        // Its hooks answer the windows.
        auto* made = new TGuiDriver;
        SetPrinterDevicesForTesting([] { return TPrinterDeviceList{}; });
        zmoFreePrinters();
        return made;
    }();
    return *driver;
}

// The input as a sequence of small numbers; zero once it is used up.
class TActions {
public:
    TActions(const uint8_t* Data, size_t Size) : FData(Data), FSize(Size) {}
    bool More() const { return FPos < FSize; }
    Integer Next(Integer Limit) { return FPos < FSize && Limit > 0 ? FData[FPos++] % Limit : 0; }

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
        std::fprintf(stderr, "preview_actions: %s\n", What);
        std::abort();
    }
}

TzmoMemoView* AddMemo(TzmoComponent* Band, const String& Name, Extended Left, const String& Text)
{
    auto* memo = new TzmoMemoView(Band);
    memo->SetName(Name);
    memo->SetBounds(Left, 0, 280, 30);
    memo->SetText(Text);
    return memo;
}

// A portrait page with a drill-down group over seven rows, whose memos
// hold texts a search finds, one of them a link to page 2; a landscape
// page of two rows.
std::unique_ptr<TzmoReport> MakeReport()
{
    auto report = std::make_unique<TzmoReport>(nullptr);
    report->GetEngineOptions()->NewSilentMode = simSilent;
    report->GetPreviewOptions()->PagesInCache = 1;
    auto* portrait = new TzmoReportPage(report.get());
    portrait->SetName(QStringLiteral("Portrait"));
    portrait->SetDefaults();
    auto* group = new TzmoGroupHeader(portrait);
    group->SetName(QStringLiteral("GroupHeader1"));
    group->SetBounds(0, 40, 700, 30);
    group->Condition = QStringLiteral("<Line> div 3");
    group->DrillDown = true;
    group->OutlineText = QStringLiteral("<Line>");
    AddMemo(group, QStringLiteral("Memo1"), 20, QStringLiteral("Group [Line]"));
    auto* master = new TzmoMasterData(portrait);
    master->SetName(QStringLiteral("MasterData1"));
    master->SetBounds(0, 80, 700, 160);
    master->SetRowCount(7);
    AddMemo(master, QStringLiteral("Memo2"), 20, QStringLiteral("Total due [Line]"));
    AddMemo(master, QStringLiteral("Memo3"), 320, QStringLiteral("现金 subtotal"))->SetURL(QStringLiteral("@2"));
    auto* landscape = new TzmoReportPage(report.get());
    landscape->SetName(QStringLiteral("Landscape"));
    landscape->SetDefaults();
    landscape->SetOrientation(poLandscape);
    auto* rows = new TzmoMasterData(landscape);
    rows->SetName(QStringLiteral("MasterData2"));
    rows->SetBounds(0, 40, 900, 40);
    rows->SetRowCount(2);
    AddMemo(rows, QStringLiteral("Memo4"), 20, QStringLiteral("total [Line]"));
    report->PrepareReport();
    return report;
}

// Every object of every page, with its place and text: what a saved
// prepared report must give back.
String PagesText(TzmoCustomPreviewPages* Pages)
{
    String text;
    for (Integer i = 0; Pages && i < Pages->Count(); ++i) {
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

// The pages of a prepared-report file as a store of a report of its own
// reads them.
String FilePagesText(const String& File)
{
    TzmoReport reader(nullptr);
    TzmoCustomPreviewPages* pages = reader.PreviewPages();
    try {
        pages->LoadFromFile(File);
    } catch (const Exception&) {
        return QStringLiteral("(refused)");
    }
    return PagesText(pages);
}

// The window's commands, as it made them: its toolbar buttons, pressed
// with the left button or with the right one (the edit button's right
// button opens its menu, the others the window's), and the items of its
// menus and of the preview's outline menu.
std::vector<std::function<void()>> CommandsOf(TzmoPreviewForm* Form)
{
    std::vector<std::function<void()>> commands;
    const TObjectRef<TzmoPreviewForm> form(Form);
    for (Integer i = 0; i < Form->ToolBar->ControlCount(); ++i) {
        const TObjectRef<TControl> control(Form->ToolBar->Controls(i));
        for (const TMouseButton pressed : {mbLeft, mbRight})
            commands.push_back([control, pressed] {
                TControl* button = control.Get();
                if (button && button->GetVisible() && button->GetEnabled() && button->GetParent()->GetVisible())
                    Driver().Click(button, Point(button->GetWidth() / 2, button->GetHeight() / 2), pressed);
            });
    }
    std::function<void(TMenuItem*)> addItems = [&](TMenuItem* Items) {
        for (Integer i = 0; i < Items->Count(); ++i) {
            TMenuItem* item = Items->Items(i);
            if (item->OnClick) {
                const TObjectRef<TMenuItem> ref(item);
                // Chosen from its menu: the window system's dispatch keeps
                // a failure from leaving the command.
                commands.push_back([ref] {
                    if (TMenuItem* chosen = ref.Get(); chosen && chosen->GetVisible() && chosen->GetEnabled())
                        RunGuarded([chosen] { chosen->Click(); });
                });
            }
            addItems(item);
        }
    };
    for (TPopupMenu* menu : {Form->RightMenu, Form->HiddenMenu, Form->ExportPopup, Form->PreviewControl()->OutlinePopup()})
        addItems(menu->GetItems());
    return commands;
}

class TPreviewPlayer;

// Answers the modal windows the steps open, from the input: the search and
// page settings dialogs, the designer, and a preview opened from it.
class TModalAnswers {
public:
    TModalAnswers(TActions& Input, const String& File) : FIn(Input), FFile(File) {}
    void Install()
    {
        Driver().OnModal([this](TCustomForm& Form) { Answer(Form); });
        SetPopupMenuHook([this](TPopupMenu&, QMenu& Shown) { Choose(Shown); });
    }
    static void Uninstall()
    {
        Driver().OnModal(nullptr);
        SetPopupMenuHook(nullptr);
    }
    static constexpr Integer MaxDepth = 2;
    // The designers and previews one input plays at most: each takes a
    // good part of a second, and an input stays within the fuzzer's time
    // limit. Those opened later close at once.
    static constexpr Integer MaxWindows = 5;
    bool WindowsLeft() const { return FWindows < MaxWindows; }

private:
    // An item of a menu shown, or none.
    void Choose(QMenu& Menu)
    {
        std::vector<QAction*> items;
        for (QAction* action : Menu.actions())
            if (!action->isSeparator() && action->isVisible() && action->isEnabled() && !action->menu())
                items.push_back(action);
        const Integer pick = FIn.Next(Integer(items.size()) + 1);
        if (pick < Integer(items.size()))
            items[size_t(pick)]->trigger();
    }
    void Answer(TCustomForm& Form);
    void Search(TzmoSearchDialog& Dialog);
    void PageSettings(TzmoPageSettingsForm& Settings);
    void InDesigner(TzmoDesignerForm& Designer);
    void DesignerStep(TzmoDesignerForm& Designer);
    void Draw(TzmoDesignerForm& Designer);
    void Paste(TzmoDesignerForm& Designer);
    void InPreview(TzmoPreviewForm& Preview);

    TActions& FIn;
    String FFile;
    Integer FDepth = 0;
    Integer FWindows = 0;
};

// Plays steps on one preview window and checks it after each.
class TPreviewPlayer {
public:
    TPreviewPlayer(TActions& Input, const TModalAnswers& Answers, TzmoPreviewForm* Form, const String& File)
        : FIn(Input), FAnswers(Answers), FForm(Form), FFile(File), FCommands(CommandsOf(Form))
    {
    }

    // One step, then the checks.
    void Step()
    {
        const QDateTime saved = QFileInfo(FFile).lastModified();
        Driver().ChooseFiles({FFile});
        Act();
        Driver().ChooseFiles({});
        Driver().ProcessEvents();
        CheckLists();
        if (TzmoPreviewForm* form = FForm.Get(); form && QFileInfo(FFile).lastModified() != saved)
            Check(FilePagesText(FFile) == PagesText(form->PreviewControl()->PreviewPages),
                  "a saved prepared report opens with other pages");
    }
    bool Current() const { return FForm.Get() != nullptr; }

    // The page lists, the current page and the page box follow the store.
    void CheckLists()
    {
        TzmoPreviewForm* form = FForm.Get();
        if (!form)
            return;
        TzmoPreview* preview = form->PreviewControl();
        if (preview->Running)
            return;
        const Integer count = preview->PageCount();
        Check(preview->Workspace()->PageList->GetCount() == count, "the page list lists other pages");
        Check(preview->Thumbnails()->PageList->GetCount() == count, "the thumbnails list other pages");
        const Integer pageNo = preview->GetPageNo();
        Check(count == 0 ? pageNo == 0 : pageNo >= 1 && pageNo <= count, "the current page lies outside the pages");
        Check(form->PageE->GetText() == IntToStr(pageNo), "the page box shows another page");
        Check(!preview->Locked, "the preview stays locked");
    }

private:
    enum TStep { Command, Key, Mouse, Wheel, TypePage, ChooseZoom, Resize, TemplateSaveOpen, StepCount };

    void Act()
    {
        TzmoPreviewForm* form = FForm.Get();
        if (!form)
            return;
        switch (FIn.Next(StepCount)) {
        case Command: FCommands[size_t(FIn.Next(Integer(FCommands.size())))](); break;
        case Key: PressKey(); break;
        case Mouse: MouseOnPreview(form->PreviewControl()); break;
        case Wheel: WheelOver(form->PreviewControl()); break;
        case TypePage: TypePageNo(form); break;
        case ChooseZoom: ChooseZoomItem(form); break;
        case Resize: form->SetBounds(0, 0, 200 + 100 * FIn.Next(8), 150 + 100 * FIn.Next(8)); break;
        default:
            if (FAnswers.WindowsLeft())
                TemplateThenSaveAndOpen(form);
            break;
        }
    }

    // Any key with any of Shift, Ctrl and Alt, to the focused control.
    void PressKey()
    {
        const Word key = Word(1 + FIn.Next(254));
        const Integer mods = FIn.Next(8);
        TShiftState shift;
        if (mods & 1)
            shift.Include(ssShift);
        if (mods & 2)
            shift.Include(ssCtrl);
        if (mods & 4)
            shift.Include(ssAlt);
        Driver().PressKey(key, shift);
    }

    // A move, a drag, a click with either button or a double click on the
    // main workspace (links, drill-down marks, the hand, the end of full
    // screen), the thumbnails, the outline's nodes or the splitter.
    void MouseOnPreview(TzmoPreview* Preview)
    {
        TControl* const places[] = {Preview->Workspace(), Preview->Workspace(), Preview->Thumbnails(),
                                    Preview->OutlineTree(), Preview->Splitter()};
        TControl* place = places[size_t(FIn.Next(Integer(std::size(places))))];
        if (!place->GetVisible())
            return;
        const TPoint at(FIn.Next(32) * place->GetWidth() / 32, FIn.Next(32) * place->GetHeight() / 32);
        const TObjectRef<TControl> ref(place);
        switch (FIn.Next(4)) {
        case 0: Driver().MouseMove(place, at); break;
        case 1: {
            const TPoint to(at.X + FIn.Next(64) - 32, at.Y + FIn.Next(64) - 32);
            Driver().MouseDown(place, at);
            if (ref.Get())
                Driver().MouseMove(place, to, {ssLeft});
            if (ref.Get())
                Driver().MouseUp(place, to);
            break;
        }
        case 2: Driver().DoubleClick(place, at); break;
        default: Driver().Click(place, at, FIn.Next(3) == 0 ? mbRight : mbLeft); break;
        }
    }

    void WheelOver(TzmoPreview* Preview)
    {
        const Integer delta = FIn.Next(2) ? 120 : -120;
        if (FIn.Next(2))
            Driver().KeyDown(VK_CONTROL, {ssCtrl});
        Driver().Wheel(Preview->Workspace(), Point(20, 20), delta);
        Driver().KeyUp(VK_CONTROL);
    }

    void TypePageNo(TzmoPreviewForm* Form)
    {
        if (!Form->PageE->GetVisible() || !Form->ToolBar->GetVisible())
            return;
        Driver().Click(Form->PageE, Point(5, 5));
        Driver().TypeText(IntToStr(FIn.Next(12) - 1));
        Driver().PressKey(VK_RETURN);
    }

    // The zoom box's list opened at its arrow and an item chosen with the
    // keys.
    void ChooseZoomItem(TzmoPreviewForm* Form)
    {
        TzmoComboBox* box = Form->ZoomCB;
        if (!box->Showing())
            return;
        Driver().Click(box, Point(box->GetWidth() - 5, box->GetHeight() / 2));
        for (Integer down = 1 + FIn.Next(box->GetItems()->GetCount()); down > 0; --down)
            Driver().PressKey(VK_DOWN);
        Driver().PressKey(VK_RETURN);
    }

    // "Show template", where the designer's steps come from the input, then
    // the prepared report saved and opened again.
    void TemplateThenSaveAndOpen(TzmoPreviewForm* Form)
    {
        TMenuItem* showTemplate = Form->HiddenMenu->GetItems()->Items(0);
        RunGuarded([showTemplate] { showTemplate->Click(); });
        if (!FForm.Get())
            return;
        TzmoPreview* preview = Form->PreviewControl();
        const String before = PagesText(preview->PreviewPages);
        RunGuarded([&] { preview->SaveToFile(FFile); });
        Check(FilePagesText(FFile) == before, "a prepared report saved opens with other pages");
        RunGuarded([&] { preview->LoadFromFile(FFile); });
        Check(PagesText(preview->PreviewPages) == before, "a prepared report opened shows other pages");
    }

    TActions& FIn;
    const TModalAnswers& FAnswers;
    TObjectRef<TzmoPreviewForm> FForm;
    String FFile;
    std::vector<std::function<void()>> FCommands;
};

void TModalAnswers::Answer(TCustomForm& Form)
{
    if (auto* search = dynamic_cast<TzmoSearchDialog*>(&Form))
        Search(*search);
    else if (auto* settings = dynamic_cast<TzmoPageSettingsForm*>(&Form))
        PageSettings(*settings);
    else if (auto* designer = dynamic_cast<TzmoDesignerForm*>(&Form))
        InDesigner(*designer);
    else if (auto* preview = dynamic_cast<TzmoPreviewForm*>(&Form))
        InPreview(*preview);
    else
        Form.SetModalResult(mrCancel);
}

void TModalAnswers::Search(TzmoSearchDialog& Dialog)
{
    static const char* const texts[] = {"total", "TOTAL", "现金", "due", "absent", "Group", ""};
    Dialog.TextE->SetText(QString::fromUtf8(texts[FIn.Next(Integer(std::size(texts)))]));
    Dialog.CaseCB->SetChecked(FIn.Next(2));
    Dialog.TopCB->SetChecked(FIn.Next(2));
    Dialog.SetModalResult(FIn.Next(4) ? mrOk : mrCancel);
}

void TModalAnswers::PageSettings(TzmoPageSettingsForm& Settings)
{
    const bool all = FIn.Next(2);
    (FIn.Next(2) ? Settings.LandscapeRB : Settings.PortraitRB)->SetChecked(true);
    Settings.ApplyToAllRB->SetChecked(all);
    Settings.ApplyToCurRB->SetChecked(!all);
    Settings.OKB->Click();
}

// A few steps on the designer, then it closes with the save question
// answered Yes or No.
void TModalAnswers::InDesigner(TzmoDesignerForm& Designer)
{
    ++FDepth;
    const bool played = WindowsLeft();
    ++FWindows;
    Designer.EditAfterInsert = false;
    for (Integer steps = played ? 1 + FIn.Next(3) : 0; steps > 0; --steps)
        RunGuarded([&] { DesignerStep(Designer); });
    Driver().AnswerMessageBoxes({played && FIn.Next(2) ? IDYES : IDNO});
    RunGuarded([&] { Designer.Close(); });
    Driver().AnswerMessageBoxes({});
    --FDepth;
}

void TModalAnswers::DesignerStep(TzmoDesignerForm& Designer)
{
    const std::vector<TzmoComponent*> objects = Designer.Report->AllObjects();
    TzmoComponent* object = objects.empty() ? nullptr : objects[size_t(FIn.Next(Integer(objects.size())))];
    const bool onPage = object && !dynamic_cast<TzmoPage*>(object);
    switch (FIn.Next(6)) {
    case 0:
        if (onPage) {
            Designer.SelectedObjects()->Clear();
            Designer.SelectedObjects()->Add(object);
            Designer.SelectionChanged(nullptr);
            Designer.DeleteCmdExecute();
        }
        break;
    case 1:
        if (onPage && !Designer.Report->FindObject(object->GetName() + QStringLiteral("X"))) {
            object->SetName(object->GetName() + QStringLiteral("X"));
            Designer.ComponentModified(Designer.Workspace());
        }
        break;
    case 2:
        if (object) {
            object->SetLeft(object->GetLeft() + 10);
            Designer.ComponentModified(Designer.Workspace());
        }
        break;
    case 3: Draw(Designer); break;
    case 4: Paste(Designer); break;
    default:
        if (FDepth < MaxDepth && WindowsLeft())
            Designer.PreviewReport();
        break;
    }
}

// Any class the palette registers, drawn on the shown page as its button
// would, also where the button is not offered.
void TModalAnswers::Draw(TzmoDesignerForm& Designer)
{
    TzmoObjectCollection* registry = zmoObjects();
    const TzmoObjectItem* item = registry->Items(FIn.Next(registry->GetCount()));
    if (!item->ClassRef || !Designer.Page)
        return;
    Designer.Workspace()->SetInsertion(item->ClassRef, 40 + FIn.Next(200), 20 + FIn.Next(60), item->Flags);
    Designer.Workspace()->Insertion.Left = FIn.Next(600);
    Designer.Workspace()->Insertion.Top = FIn.Next(300);
    Designer.InsertObject();
}

// The selection copied and pasted, or a clipboard of a class the page may
// not hold.
void TModalAnswers::Paste(TzmoDesignerForm& Designer)
{
    if (FIn.Next(2))
        Designer.ObjectClipboard()->Copy();
    else
        Clipboard()->SetAsText(QStringLiteral("#ZMT clipboard#\n\r<TzmoSubreport Name=\"Sub9\"/>"
                                              "<TzmoMemoView Name=\"Pasted\" Top=\"50\"/>"));
    Designer.PasteCmdExecute();
}

// A preview opened from the designer: a few of its commands, then closed.
void TModalAnswers::InPreview(TzmoPreviewForm& Preview)
{
    ++FDepth;
    const bool played = WindowsLeft();
    ++FWindows;
    // A file of its own: the window's saves are checked against its pages.
    TPreviewPlayer player(FIn, *this, &Preview, FFile + QString::number(FDepth));
    for (Integer steps = played ? FIn.Next(3) : 0; steps > 0 && player.Current() && Preview.GetModalResult() == mrNone;
         --steps)
        player.Step();
    if (player.Current())
        Preview.SetModalResult(mrCancel);
    --FDepth;
}

// The steps one input plays at most, within the fuzzer's time limit.
constexpr Integer MaxSteps = 24;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Driver();
    static QTemporaryDir folder;
    const String file = folder.filePath(QStringLiteral("pages.zmq"));
    for (const String& name : {file, file + u'1', file + u'2'})
        QFile::remove(name);
    TActions input(data, size);
    TModalAnswers answers(input, file);
    answers.Install();
    const bool reportFirst = input.Next(2) == 1;
    std::unique_ptr<TzmoReport> report = MakeReport();
    auto* form = new TzmoPreviewForm(nullptr);
    const TObjectRef<TzmoPreviewForm> formRef(form);
    form->SetBounds(0, 0, 700, 500);
    report->SetPreview(form->PreviewControl());
    form->Init();
    form->Show();
    Driver().ProcessEvents();
    {
        TPreviewPlayer player(input, answers, form, file);
        for (Integer steps = 0; steps < MaxSteps && input.More() && player.Current(); ++steps) {
            // Closed: a person opens it again.
            if (!formRef->GetVisible())
                formRef->Show();
            player.Step();
        }
    }
    TModalAnswers::Uninstall();
    // Either goes first: a preview outliving its report shows nothing.
    if (reportFirst)
        report.reset();
    delete formRef.Get();
    report.reset();
    Driver().ProcessEvents();
    return 0;
}
