// tour OUTDIR: walks through every window of the program as a user would,
// without a display, on a small journal made for the purpose in a temporary
// folder, and saves one picture per step into OUTDIR, named after the step.
// The keys and clicks go through the layer's test driver, which also answers
// the message boxes with their default buttons; a confirmation box and the
// export's save dialog are shown as Qt's own windows and pictured. A field
// is clicked into before it is typed into, and the tour fails when the text
// lands anywhere else.

#include "AppFolder.h"
#include "DBCtrlsQzCombo.h"
#include "DBGridQzFindDlgs.h"
#include "IniFiles.h"
#include "JournalDatabase.h"
#include "Startup.h"
#include "Unit1.h"
#include "Unit10.h"
#include "Unit12.h"
#include "Unit13.h"
#include "Unit2.h"
#include "Unit3.h"
#include "Unit4.h"
#include "Unit5.h"
#include "Unit6.h"
#include "Unit8.h"
#include "Unit9.h"
#include "testing/GuiDriver.h"
#include "testing/X11Desktop.h"
#include "zmoDataTree.h"
#include "zmoDesgn.h"
#include "zmoDesgnCtrls.h"
#include "zmoDesgnWorkspace.h"
#include "zmoEditPage.h"
#include "zmoEditFrame.h"
#include "zmoEditMemo.h"
#include "zmoClassBands.h"
#include "zmoClassMemo.h"
#include "zmoClassStyles.h"
#include "zmoClassVariables.h"
#include "zmoEditStyle.h"
#include "zmoEditVar.h"
#include "zmoReportTree.h"
#include "zmoInsp.h"
#include "zmoNewItem.h"
#include "zmoPopupForm.h"
#include "zmoPreviewForm.h"
#include "zmoPrintDialog.h"
#include "zmoWatchForm.h"
#include "zmoAbout.h"
#include "zmoConnEditor.h"
#include "zmoConnections.h"
#include "zmoStdWizard.h"

#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QTimer>
#include <QWidget>
#include <QTemporaryDir>

#include <iostream>
#include <map>
#include <string_view>
#include <tuple>
#include <vector>

namespace {

const String FirstPassword = QStringLiteral("1234");

struct TJournalRow {
    String Date, Summary;
    double Income, Expense;
    String Person;
};

// The opening balance, four May rows, two rows a day from 17 to 30 May, so
// that the windows show a full grid, and one June row; each with its balance.
std::vector<TJournalRow> JournalRows()
{
    std::vector<TJournalRow> rows = {
        {QStringLiteral("2016-05-01"), QStringLiteral(u"期初余额"), 0, 0, QStringLiteral(u"王会计")},
        {QStringLiteral("2016-05-03"), QStringLiteral(u"提取备用金"), 1000, 0, QStringLiteral(u"李出纳")},
        {QStringLiteral("2016-05-09"), QStringLiteral(u"支付差旅费"), 0, 500, QStringLiteral(u"张三")},
        {QStringLiteral("2016-05-16"), QStringLiteral(u"购买办公用品"), 0, 86.5, QStringLiteral(u"李出纳")},
    };
    for (int day = 17; day <= 30; ++day) {
        const String date = QStringLiteral("2016-05-%1").arg(day);
        rows.push_back({date, QStringLiteral(u"报销市内交通费"), 0, 12.5 + day % 4, QStringLiteral(u"张三")});
        rows.push_back({date, QStringLiteral(u"收到零星销售款"), 30.0 + 5 * (day % 3), 0, QStringLiteral(u"李出纳")});
    }
    rows.push_back({QStringLiteral("2016-06-02"), QStringLiteral(u"退回差旅费余款"), 120, 0, QStringLiteral(u"张三")});
    return rows;
}

void AddJournalRows(TADOConnection& Connection)
{
    const auto amount = [](double Value) { return Value == 0 ? QStringLiteral("NULL") : u'\'' + QString::number(Value) + u'\''; };
    double balance = 2000;
    int serial = 20160501;
    for (const TJournalRow& row : JournalRows()) {
        balance += row.Income - row.Expense;
        TADOQuery query(nullptr);
        query.SetConnection(&Connection);
        query.SQL()->Add(QStringLiteral(u"insert into xianjing(序号, 日期, 摘要, 收入金额, 支出金额, 余额, 经办人, 年, 月) "
                                        u"values(%1, '%2', '%3', %4, %5, '%6', '%7', '%8', '%9')")
                             .arg(serial++)
                             .arg(row.Date, row.Summary, amount(row.Income), amount(row.Expense), QString::number(balance),
                                  row.Person, row.Date.left(4), row.Date.mid(5, 2)));
        query.ExecSQL();
    }
}

// Two users, three common summaries and the journal rows above.
void MakeJournal(const String& File)
{
    CreateJournalDatabase(File, DatabasePassword(), QStringLiteral(u"王会计"), FirstPassword);
    TADOConnection connection(nullptr);
    connection.SetConnectionString(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + File +
                                   QStringLiteral(";Jet OLEDB:Database Password=") + DatabasePassword() + u';');
    const char16_t* statements[] = {
        u"insert into xingmin(姓名, 密码, 电话, 备注) values('李出纳', '', '13800000000', '出纳')",
        u"insert into changyongzheyao values('提取备用金')",
        u"insert into changyongzheyao values('支付差旅费')",
        u"insert into changyongzheyao values('购买办公用品')",
    };
    for (const char16_t* sql : statements) {
        TADOQuery query(nullptr);
        query.SetConnection(&connection);
        query.SQL()->Add(QString::fromUtf16(sql));
        query.ExecSQL();
    }
    AddJournalRows(connection);
}

class TTour {
public:
    explicit TTour(const String& OutDir) : FOut(OutDir) {}

    void Run()
    {
        InitializeLibraries();
        CreateApplicationForms();
        FDriver.OnModal([this](TCustomForm& form) { InModal(form); });
        Form1->Show();
        // The login window fills its name list once the journal has opened.
        Form1->ADOConnection1->Open();
        FDriver.ProcessEvents();

        WaitActive(*Form2);
        Type(Form2->Edit1, FirstPassword);
        Shot("login", Form2);
        Press(Form2->BitBtn1);
        Shot("main", Form1);

        Press(Form1->ToolButton1);  // 日记帐录入
        Press(Form1->ToolButton4);  // 用户设置
        Press(Form1->ToolButton5);  // 密码修改
        Press(Form1->ToolButton18); // 压缩与修复

        // No command shows the general help; it is looked at all the same.
        Form9->Show();
        FDriver.ProcessEvents();
        Shot("general-help", Form9);
        Press(Form9->BitBtn1);
        StylesReport();

        Press(Form1->ToolButton11); // 退出
        CheckAlarms("the end");
        for (const auto& box : FDriver.MessageBoxes)
            std::cout << "message box: " << box.Text.toStdString() << "\n";
        for (const String& e : FDriver.Exceptions)
            std::cout << "error: " << e.toStdString() << "\n";
    }

    int Pictures() const { return FStep; }
    bool Failed() const { return !FDriver.Exceptions.empty() || FFailed; }

private:
    void InModal(TCustomForm& Form)
    {
        WaitActive(Form);
        if (&Form == Form4)
            Entry();
        else if (&Form == Form3)
            Summaries();
        else if (&Form == Form5)
            Query();
        else if (&Form == Form10)
            Shot("query-help", Form10), Press(Form10->BitBtn1);
        else if (&Form == Form6)
            Users();
        else if (&Form == Form8)
            PasswordWindow(), Press(Form8->BitBtn2);
        else if (&Form == Form13)
            Repair();
        else if (Form.InheritsFrom(TDBGridQzFindDlg::StaticClass()))
            FindDialog(Form);
        else if (FDebugged && Form.InheritsFrom(TzmoPreviewForm::StaticClass()))
            FDriver.Advance(60), FDriver.ProcessEvents(); // the run pauses in here
        else if (Form.InheritsFrom(TzmoPreviewForm::StaticClass()))
            Preview(Form);
        else if (Form.InheritsFrom(TzmoNewItemForm::StaticClass()))
            WizardGallery(static_cast<TzmoNewItemForm&>(Form));
        else if (Form.InheritsFrom(TzmoStdWizardForm::StaticClass()))
            WizardDialog(static_cast<TzmoStdWizardForm&>(Form));
        else if (FWizardTour && Form.InheritsFrom(TzmoDesignerForm::StaticClass()))
            WizardDesigner(static_cast<TzmoDesignerForm&>(Form));
        else if (Form.InheritsFrom(TzmoDesignerForm::StaticClass()))
            Designer(static_cast<TzmoDesignerForm&>(Form)); // left open: closed without changes
        else if (Form.InheritsFrom(TzmoPrintDialog::StaticClass()))
            Shot("print-dialog", &Form); // left open: cancelled
        else if (Form.InheritsFrom(TzmoPageEditorForm::StaticClass()))
            Shot("designer-page-options", &Form); // left open: cancelled
        else if (Form.InheritsFrom(TzmoAboutForm::StaticClass()))
            Shot("designer-about", &Form); // left open: closed
        else if (Form.InheritsFrom(TzmoConnEditorForm::StaticClass()))
            ConnectionsEditor(static_cast<TzmoConnEditorForm&>(Form)); // left open: cancelled
        else if (Form.InheritsFrom(TzmoFrameEditorForm::StaticClass()))
            FrameEditor(static_cast<TzmoFrameEditorForm&>(Form));
        else if (Form.InheritsFrom(TzmoMemoEditorForm::StaticClass()))
            TextEditor(static_cast<TzmoMemoEditorForm&>(Form)); // left open: cancelled
        else if (Form.InheritsFrom(TzmoVarEditorForm::StaticClass()))
            VariablesEditor(static_cast<TzmoVarEditorForm&>(Form)); // left open: cancelled
        else if (Form.InheritsFrom(TzmoStyleEditorForm::StaticClass()))
            StyleEditor(static_cast<TzmoStyleEditorForm&>(Form)); // left open: cancelled
    }

    void Entry()
    {
        Shot("entry", Form4);
        Press(Form4->BitBtn2); // 选择常用摘要
        TypeDate(Form4->dtp, EncodeDate(2016, 6, 6));
        Type(Form4->ComboBox1, QStringLiteral(u"支付差旅费"));
        Type(Form4->Edit2, QStringLiteral("35.5"));
        Type(Form4->Edit5, QStringLiteral(u"李出纳"));
        Shot("entry-filled", Form4);
        Press(Form4->ToolButton1); // 保存记录
        Shot("entry-saved", Form4);
        FDriver.ShowNextBox([this](QWidget& Box) { Shot("delete-confirm", Box); }); // answered 否 by Esc
        Press(Form4->ToolButton2); // 删除
        Press(Form4->ToolButton8); // 帮助, shown beside the entry window
        Shot("entry-help", Form12);
        Press(Form12->BitBtn1);
        WaitActive(*Form4); // the press below must not land before the manager gives the window back
        Press(Form4->DBGridQz1);
        FDriver.PressKey('F', {ssCtrl}); // the find dialog
        Press(Form4->ToolButton3); // 查询
        Press(Form4->ToolButton4); // 返回
    }

    // Finds an entry by a word of its summary in any column, then closes.
    void FindDialog(TCustomForm& Form)
    {
        TDBComboBoxQz* findIn = static_cast<TDBGridQzFindDlg&>(Form).cbFindIn;
        findIn->SetItemIndex(findIn->GetItems()->GetCount() - 1); // <All>
        FDriver.TypeText(QStringLiteral(u"差旅"));
        Shot("find-dialog", &Form);
        FDriver.PressKey(VK_RETURN);
        FDriver.ProcessEvents();
        Shot("entry-found", Form4);
        FDriver.PressKey(VK_ESCAPE);
        FDriver.ProcessEvents();
    }

    void Summaries()
    {
        Shot("summaries", Form3);
        Type(Form3->Edit2, QStringLiteral(u"交通费"));
        FDriver.PressKey(VK_RETURN); // adds it
        FDriver.ProcessEvents();
        Shot("summaries-added", Form3);
        Press(Form3->ToolButton4); // 选中: the added one, the current row
    }

    void Query()
    {
        Type(Form5->Edit1, QStringLiteral(u"差旅"));
        Shot("query-search", Form5);
        Type(Form5->Edit1, String());
        TypeDate(Form5->dtp1, EncodeDate(2016, 5, 2));
        TypeDate(Form5->dtp2, EncodeDate(2016, 5, 31));
        Press(Form5->ToolButton6); // 查   找
        Shot("query-dates", Form5);
        FDriver.ShowNextBox([this](QWidget& Dialog) { Shot("export-save", Dialog); }); // cancelled by Esc
        Press(Form5->ToolButton10); // 导出
        Press(Form5->ToolButton3);  // 打印
        Press(Form5->ToolButton1);  // 打印预览
        WizardTour();
        Press(Form5->ToolButton4); // 帮助
        Press(Form5->ToolButton5); // 返回
    }

    // A new user's name, telephone and remark typed and added.
    void Users()
    {
        Shot("users", Form6);
        Type(Form6->Edit1, QStringLiteral(u"王会计"));
        Type(Form6->Edit2, QStringLiteral("13900000000"));
        Type(Form6->Edit3, QStringLiteral(u"会计"));
        Shot("users-filled", Form6);
        Press(Form6->ToolButton1); // 增加姓名
        Shot("users-added", Form6);
        Press(Form6->ToolButton4); // 返回
    }

    void PasswordWindow()
    {
        Type(Form8->Edit1, FirstPassword);
        Type(Form8->Edit2, QStringLiteral("5678"));
        Shot("password", Form8);
    }

    // The preview once its pages are prepared, then the designer on its
    // first page (Edit) and on the template pages ("Show template" on a
    // right click of Edit); left open, it closes.
    void Preview(TCustomForm& Form)
    {
        FDriver.Advance(60);
        FDriver.ProcessEvents();
        Shot("preview", &Form);
        auto& preview = static_cast<TzmoPreviewForm&>(Form);
        FDesignerStep = "designer-page";
        Press(preview.DesignerB);
        FDesignerStep = "designer-template";
        ShowTemplate(preview);
    }

    // A right click on Edit: its hidden menu (not the window's context
    // menu) opens, and "Show template" is chosen in it.
    void ShowTemplate(TzmoPreviewForm& Preview)
    {
        bool hidden = false;
        SetPopupMenuHook([&](TPopupMenu& Menu, QMenu& Shown) {
            if (&Menu != Preview.HiddenMenu)
                return;
            hidden = true;
            MenuItemAction(Shown, Menu.GetItems()->Items(0))->trigger();
        });
        FDriver.Click(Preview.DesignerB, TPoint(Preview.DesignerB->GetWidth() / 2, Preview.DesignerB->GetHeight() / 2),
                      mbRight);
        SetPopupMenuHook(nullptr);
        FDriver.ProcessEvents();
        if (!hidden) {
            std::cerr << "tour: a right click on Edit did not open its menu\n";
            FFailed = true;
        }
    }

    // The title memo chosen in the workspace, its HAlign row's value list
    // dropped down in the docked inspector; the list closes unused.
    void Inspector(TzmoDesignerForm& Designer)
    {
        auto* inspector = static_cast<TzmoObjectInspector*>(Designer.Inspector);
        TzmoDesignerWorkspace* space = Designer.Workspace();
        TzmoComponent* memo = Designer.Report->FindObject(QStringLiteral("Memo12"));
        if (!inspector || !memo) {
            std::cerr << "tour: no inspector or title memo\n";
            FFailed = true;
            return;
        }
        FDriver.Click(space, TPoint(Integer(memo->AbsLeft() * space->Scale) + 5, Integer(memo->AbsTop() * space->Scale) + 5));
        FDriver.Advance(1000);
        const Integer row = inspector->Rows.FindRow(QStringLiteral("HAlign"));
        FDriver.Click(inspector->PB, TPoint(20, row * inspector->RowHeight() + 4));
        FDriver.Advance(1000);
        Press(inspector->ComboBtn);
        TzmoPopupForm* list = inspector->DropDownForm();
        Save("designer-inspector", list ? WithDropDown(&Designer, list->Widget(), FDriver.Grab(list))
                                        : FDriver.Grab(&Designer));
        if (list)
            list->Close();
        FDriver.ProcessEvents();
    }

    // The title memo's measures in centimetres with its frame's style list
    // dropped down; then the Frame row's button opens the frame editor.
    void InspectorUnits(TzmoDesignerForm& Designer)
    {
        auto* inspector = static_cast<TzmoObjectInspector*>(Designer.Inspector);
        const auto rowAt = [&](const char* Name) {
            const Integer row = inspector->Rows.FindRow(QString::fromLatin1(Name));
            inspector->Box->GetVertScrollBar()->SetPosition(std::max<Integer>(0, row - 4) * inspector->RowHeight());
            FDriver.ProcessEvents();
            return TPoint(0, row * inspector->RowHeight() + 4);
        };
        TPoint frame = rowAt("Frame");
        FDriver.Click(inspector->PB, TPoint(5, frame.Y)); // opens its sub-rows
        FDriver.Advance(1000);
        const TPoint style = rowAt("Style");
        FDriver.Click(inspector->PB, TPoint(30, style.Y));
        FDriver.Advance(1000);
        Press(inspector->ComboBtn);
        TzmoPopupForm* list = inspector->DropDownForm();
        Save("designer-inspector-units", list ? WithDropDown(&Designer, list->Widget(), FDriver.Grab(list))
                                              : FDriver.Grab(&Designer));
        if (list)
            list->Close();
        FDriver.ProcessEvents();
        Designer.Show();
        frame = rowAt("Frame");
        FDriver.Click(inspector->PB, TPoint(5, frame.Y)); // closes them again
        FDriver.Advance(1000);
        FDriver.Click(inspector->PB, TPoint(30, frame.Y));
        FDriver.Advance(1000);
        Press(inspector->EditBtn);
    }

    // All four lines, two pixels wide, with a shadow; cancelled.
    void FrameEditor(TzmoFrameEditorForm& Form)
    {
        Press(Form.FrameAllB);
        Form.FrameWidthCB->SetText(QStringLiteral("2"));
        Form.ControlClick(Form.FrameWidthCB);
        Press(Form.ShadowB);
        Shot("designer-frame-editor", &Form);
        Press(Form.CancelB);
    }

    // The title memo's text object editor, opened from the inspector's
    // Memo row.
    void OpenTextEditor(TzmoDesignerForm& Designer)
    {
        auto* inspector = static_cast<TzmoObjectInspector*>(Designer.Inspector);
        const Integer row = inspector ? inspector->Rows.FindRow(QStringLiteral("Memo")) : -1;
        if (row < 0) {
            std::cerr << "tour: no Memo row\n";
            FFailed = true;
            return;
        }
        inspector->Box->GetVertScrollBar()->SetPosition(row * inspector->RowHeight());
        FDriver.ProcessEvents();
        FDriver.Click(inspector->PB, TPoint(20, row * inspector->RowHeight() + 4));
        FDriver.Advance(1000);
        Press(inspector->EditBtn);
    }

    // The text object editor's three tabs side by side: the text, the
    // display format and the highlight.
    void TextEditor(TzmoMemoEditorForm& Editor)
    {
        std::vector<QImage> tabs;
        for (Integer i = 0; i < Editor.PageControl1->PageCount(); ++i) {
            Editor.PageControl1->SetActivePageIndex(i);
            FDriver.ProcessEvents();
            tabs.push_back(FDriver.Grab(&Editor));
        }
        QImage picture(tabs[0].width() * Integer(tabs.size()) + 8 * Integer(tabs.size() - 1), tabs[0].height(),
                       QImage::Format_RGB32);
        picture.fill(Qt::white);
        QPainter painter(&picture);
        for (size_t i = 0; i < tabs.size(); ++i)
            painter.drawImage(Integer(i) * (tabs[0].width() + 8), 0, tabs[i]);
        painter.end();
        Save("designer-text-editor", picture);
    }

    // The designer: on the preview's page also its toolbars with the title
    // selected, the inspector with a value list dropped down and the palette
    // with the page zoomed by the zoom tool; on the template the code page.
    void Designer(TzmoDesignerForm& Form)
    {
        if (std::string_view(FDesignerStep) == "designer-styles") {
            static_cast<TMenuItem*>(Form.FindComponent(QStringLiteral("ReportStylesMI")))->Click();
            return;
        }
        Shot(FDesignerStep, &Form);
        if (std::string_view(FDesignerStep) == "designer-template") {
            DesignerTrees(Form);
            static_cast<TMenuItem*>(Form.FindComponent(QStringLiteral("VariablesMI")))->Click();
            FileMenu(Form);
            AboutAndConnections(Form);
            DebugRun(Form);
            CodePage(Form);
            return;
        }
        Toolbars(Form);
        Inspector(Form);
        InspectorUnits(Form);
        DesignerPopup(Form);
        OpenTextEditor(Form);
        Press(static_cast<TControl*>(Form.FindComponent(QStringLiteral("ZoomToolB"))));
        FDriver.Click(Form.Workspace(), TPoint(120, 60));
        Shot("designer-palette", &Form);
        Docking(Form);
        PageOptions(Form);
    }

    // The inspector dragged by its caption onto the workspace, where it
    // floats; the Text toolbar dragged by its handle into the bottom band.
    // Both go back, the inspector by a double click on its caption, so that
    // the designer keeps its own layout for the next visits.
    void Docking(TzmoDesignerForm& Designer)
    {
        const TPoint caption(20, -8);
        TzmoScrollBox* space = Designer.ScrollBox;
        DragTo(Designer.Inspector, caption, Designer, space->ClientToScreen(TPoint(space->GetClientWidth() - 260, 60)));
        TFloatingDockForm* host = FloatingDockHost(Designer.Inspector);
        if (!host) {
            std::cerr << "tour: the inspector did not float\n";
            FFailed = true;
            return;
        }
        Save("designer-floating-inspector", WithDropDown(&Designer, host->Widget(), FDriver.Grab(host)));
        FDriver.DoubleClick(host, TPoint(30, -8));
        FDriver.ProcessEvents();

        TToolBar* text = Designer.TextTB;
        const TPoint handle(text->GetLeft() - 4, text->GetTop() + 5);
        const TPoint back = Designer.DockTop->ClientToScreen(handle);
        DragTo(Designer.DockTop, handle, Designer, Designer.DockBottom->ClientToScreen(TPoint(200, 0)));
        const bool moved = text->GetParent() == Designer.DockBottom;
        if (moved)
            Shot("designer-moved-toolbar", &Designer);
        DragTo(text->GetParent(), TPoint(text->GetLeft() - 4, text->GetTop() + 5), Designer, back);
        if (!moved || text->GetParent() != Designer.DockTop || FloatingDockHost(Designer.Inspector)) {
            std::cerr << "tour: the toolbar or the inspector did not move as dragged\n";
            FFailed = true;
        }
    }

    // A press at a client point of From, a drag past the threshold and the
    // release at a screen point.
    void DragTo(TControl* From, const TPoint& P, TzmoDesignerForm& Designer, const TPoint& To)
    {
        const TPoint at = Designer.ScreenToClient(To);
        FDriver.MouseDown(From, P);
        FDriver.MouseMove(&Designer, at, {ssLeft});
        FDriver.MouseUp(&Designer, at);
        FDriver.ProcessEvents();
    }

    // File, Page Settings...: the page options dialog on the previewed page.
    void PageOptions(TzmoDesignerForm& Designer)
    {
        static_cast<TCustomAction*>(Designer.FindComponent(QStringLiteral("PageSettingsCmd")))->Execute();
    }

    // The page popup of the title memo, opened by a right click on it.
    void DesignerPopup(TzmoDesignerForm& Designer)
    {
        TzmoDesignerWorkspace* space = Designer.Workspace();
        TzmoComponent* title = Designer.Report->FindObject(QStringLiteral("Memo12"));
        const TPoint at(Integer(title->AbsLeft() * space->Scale) + 5, Integer(title->AbsTop() * space->Scale) + 5);
        QImage picture;
        SetPopupMenuHook([&](TPopupMenu&, QMenu& Menu) {
            FDriver.ProcessEvents();
            picture = WithDropDown(&Designer, &Menu, Menu.grab().toImage());
            Menu.close();
        });
        FDriver.MouseMove(space, at);
        FDriver.MouseDown(space, at, mbRight);
        FDriver.MouseUp(space, at, mbRight);
        SetPopupMenuHook(nullptr);
        if (picture.isNull()) {
            std::cerr << "tour: the page popup did not open\n";
            FFailed = true;
            return;
        }
        Save("designer-popup", picture);
    }

    // The page designer with the title selected: the formatting toolbars
    // show its font and frame, the status bar where it is.
    void Toolbars(TzmoDesignerForm& Designer)
    {
        TzmoDesignerWorkspace* space = Designer.Workspace();
        TzmoComponent* title = Designer.Report->FindObject(QStringLiteral("Memo12"));
        FDriver.Click(space, TPoint(Integer(title->AbsLeft() * space->Scale) + 5,
                                    Integer(title->AbsTop() * space->Scale) + 5));
        Shot("designer-toolbars", &Designer);
    }

    // The designer's two trees: the title memo picked in the report tree,
    // the data tree on its Variables tab.
    void DesignerTrees(TzmoDesignerForm& Designer)
    {
        auto* reportTree = dynamic_cast<TzmoReportTreeForm*>(Designer.ReportTree);
        auto* dataTree = dynamic_cast<TzmoDataTreeForm*>(Designer.DataTree);
        TTreeNode* title = reportTree ? reportTree->NodeOf(Designer.Report->FindObject(QStringLiteral("Memo12")))
                                      : nullptr;
        if (!title || !dataTree) {
            std::cerr << "tour: the designer has no trees\n";
            FFailed = true;
            return;
        }
        reportTree->Tree->SetSelected(title);
        dataTree->SetActiveTab(TzmoDataTreeForm::VariablesTab);
        Shot("designer-trees", &Designer);
    }

    // The template saved with Save As into the program's folder: the title
    // names the file, and the File menu, dropped down, lists it.
    void FileMenu(TzmoDesignerForm& Designer)
    {
        FDriver.ChooseFiles({QDir(AppFolder()).filePath(QStringLiteral(u"现金日记帐.zmt"))});
        static_cast<TAction*>(Designer.FindComponent(QStringLiteral("SaveAsCmd")))->Execute();
        auto* bar = Designer.Widget()->findChild<QMenuBar*>();
        QMenu* file = bar && !bar->actions().isEmpty() ? bar->actions().constFirst()->menu() : nullptr;
        if (!file) {
            std::cerr << "tour: the designer has no File menu\n";
            FFailed = true;
            return;
        }
        bar->setActiveAction(bar->actions().constFirst());
        FDriver.ProcessEvents();
        const QImage picture = WithDropDown(&Designer, file, file->grab().toImage());
        file->close();
        FDriver.ProcessEvents();
        Save("designer-file-menu", picture);
    }

    // Help, About; then the connections editor over a machine-wide and a
    // user's connection (the program has no road to it: it is opened as a
    // report of a standalone designer would).
    void AboutAndConnections(TzmoDesignerForm& Designer)
    {
        static_cast<TMenuItem*>(Designer.FindComponent(QStringLiteral("AboutMI")))->Click();
        TRegistry registry;
        for (const auto& [root, name, text] :
             {std::tuple{HKEY_LOCAL_MACHINE, "Shared journal", "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=\\\\server\\wvk.mdb;Jet OLEDB:Database Password=secret"},
              std::tuple{HKEY_CURRENT_USER, "Local journal", "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\data\\wvk.mdb;Password=1234"}}) {
            registry.SetRootKey(root);
            registry.OpenKey(zmoConnections::KeyName, true);
            registry.WriteString(QString::fromLatin1(name), QString::fromLatin1(text));
        }
        zmoEditConnections(&Designer, Designer.Report);
    }

    // The user's row selected: the edit panel over it.
    void ConnectionsEditor(TzmoConnEditorForm& Form)
    {
        TListItem* row = Form.ConnLV->Items()->Count() > 1 ? Form.ConnLV->Items()->Item(1) : nullptr;
        if (!row) {
            std::cerr << "tour: the connections editor lists no user row\n";
            FFailed = true;
            return;
        }
        FDriver.Click(Form.ConnLV, TPoint(200, row->GetPosition().Y + 5));
        Shot("designer-connections", &Form);
    }

    // The template designer's code page with a script in colour and every
    // mark the editor draws: a bookmark, a breakpoint, executable lines,
    // the line a paused script stands on and the message bar.
    // A script run under the debugger, paused at its breakpoint with the
    // watch window showing the value; then run on to the end.
    void DebugRun(TzmoDesignerForm& Designer)
    {
        Designer.SetPage(nullptr);
        TStringList script;
        script.SetText(QStringLiteral(u"var\n  S: String;\nbegin\n  S := '合计';\n  S := S + '!';\nend."));
        Designer.CodeEditor()->SetLines(&script);
        Designer.CodeEditor()->AddBreakpoint(5, String());
        static_cast<TzmoWatchForm*>(Designer.WatchWindow)->Watches()->Add(QStringLiteral("S"));
        QTimer pause;
        pause.setInterval(0);
        QObject::connect(&pause, &QTimer::timeout, [&] {
            if (!Designer.Paused)
                return;
            pause.stop();
            Shot("designer-debug", &Designer);
            Designer.RunScriptBClick(Designer.RunScriptB);
        });
        pause.start();
        FDebugged = &Designer;
        Designer.RunScriptBClick(Designer.RunScriptB);
        FDebugged = nullptr;
    }

    void CodePage(TzmoDesignerForm& Designer)
    {
        Designer.SetPage(nullptr);
        TzmoSyntaxMemo* editor = Designer.CodeEditor();
        TStringList script;
        script.SetText(QStringLiteral(u"procedure Memo1OnBeforePrint(Sender: TzmoComponent);\n"
                                      u"var\n"
                                      u"  Total: Extended;\n"
                                      u"begin\n"
                                      u"  { 收入合计 }\n"
                                      u"  Total := Total + 12.50;\n"
                                      u"  if Total > $FF then\n"
                                      u"    ShowMessage('合计 ' + FloatToStr(Total)); // 提示\n"
                                      u"end;\n"
                                      u"\n"
                                      u"begin\n"
                                      u"  Total := 0;\n"
                                      u"end."));
        editor->SetLines(&script);
        editor->SetFocus();
        editor->SetCaretPos(5, 7);
        FDriver.PressKey('1', {ssCtrl, ssShift});
        editor->AddBreakpoint(8, String());
        // Run: the main block's Total is undeclared, and the message bar
        // shows the script engine's message.
        Designer.RunScriptBClick(Designer.RunScriptB);
        for (Integer line : {6, 7, 8, 12})
            editor->SetExecutableLine(line, true);
        editor->SetActiveLine(6);
        editor->SetSelection(Point(3, 12), Point(8, 12));
        Shot("designer-code", &Designer);
    }

    // The variables editor on the template: a category with a variable
    // and its expression, the data tree beside it on its Variables tab.
    void VariablesEditor(TzmoVarEditorForm& Editor)
    {
        Editor.NewCategoryB->Click();
        TTreeNode* category = Editor.VarTree->GetSelected();
        category->Text = QStringLiteral(u"合计");
        Editor.Variables()->Items(Editor.Variables()->GetCount() - 1)->Name = QStringLiteral(u" 合计");
        Editor.NewVarB->Click();
        Editor.VarTree->GetSelected()->EditText();
        Editor.VarTree->Editor()->SetText(QStringLiteral(u"税率"));
        FDriver.PressKey(VK_RETURN);
        Editor.ExprMemo->SetText(QStringLiteral("0.17"));
        Editor.DataTree()->SetActiveTab(TzmoDataTreeForm::VariablesTab);
        Shot("designer-variables", &Editor);
    }

    // A report of its own in the designer, for the style editor that the
    // program's designer roads do not offer.
    void StylesReport()
    {
        TzmoReport report(nullptr);
        auto* page = new TzmoReportPage(&report);
        page->SetName(QStringLiteral("Page1"));
        page->SetDefaults();
        auto* band = new TzmoReportTitle(page);
        band->SetName(QStringLiteral("ReportTitle1"));
        band->SetBounds(0, 20, 700, 60);
        auto* memo = new TzmoMemoView(band);
        memo->SetName(QStringLiteral("Memo1"));
        memo->SetBounds(10, 10, 200, 20);
        for (const char* name : {"Heading", "Total"})
            report.Styles()->Add()->SetName(QString::fromLatin1(name));
        FDesignerStep = "designer-styles";
        report.DesignReport();
    }

    // The second style, bold and red on yellow with a frame, as the sample
    // shows it.
    void StyleEditor(TzmoStyleEditorForm& Editor)
    {
        Editor.StylesTV->SetSelected(Editor.StylesTV->Items()->Root(1));
        TzmoStyleItem* style = Editor.SelectedStyle();
        style->Color = clYellow;
        style->GetFont()->SetStyle({fsBold});
        style->GetFont()->SetColor(clRed);
        style->GetFont()->SetSize(14);
        style->GetFrame()->SetTyp({ftLeft, ftRight, ftTop, ftBottom});
        Editor.PaintBox->Invalidate();
        Shot("designer-styles", &Editor);
    }

    // A report the program designs itself, started from the query window:
    // File, New..., the Standard Report Wizard on the journal query's
    // dataset, its layout and style pages, and the report it built.
    void WizardTour()
    {
        TzmoReport report(nullptr);
        FWizardTour = true;
        report.DesignReport();
        FWizardTour = false;
    }

    void WizardDesigner(TzmoDesignerForm& Designer)
    {
        static_cast<TMenuItem*>(Designer.FindComponent(QStringLiteral("NewItemMI")))->Click();
        FDriver.ProcessEvents();
        Shot("designer-wizard-result", &Designer);
        FDriver.AnswerMessageBoxes({IDNO}); // left open: closed without saving
    }

    void WizardGallery(TzmoNewItemForm& Gallery)
    {
        TListItem* wizard = Gallery.ItemsLV->Items()->Item(0);
        const TRect icon = wizard->DisplayRect(drIcon);
        FDriver.DoubleClick(Gallery.ItemsLV, TPoint((icon.Left + icon.Right) / 2, (icon.Top + icon.Bottom) / 2));
        FDriver.ProcessEvents();
    }

    void WizardDialog(TzmoStdWizardForm& Wizard)
    {
        Wizard.DatasetsCB->SetItemIndex(Wizard.DatasetsCB->GetItems()->IndexOf(QStringLiteral("zmoDBDataset1")));
        Wizard.DatasetsCB->OnSelect(Wizard.DatasetsCB);
        TListBox* fields = Wizard.FieldsLB;
        for (Integer i = 0; i < fields->GetItems()->GetCount(); ++i) {
            const String name = fields->GetItems()->GetStrings(i);
            fields->SetSelected(i, name == QStringLiteral(u"日期") || name == QStringLiteral(u"摘要") ||
                                       name == QStringLiteral(u"收入金额") || name == QStringLiteral(u"余额"));
        }
        Press(Wizard.AddFieldB);
        Press(Wizard.NextB);
        Press(Wizard.NextB);
        Wizard.AvailableFieldsLB->SetItemIndex(Wizard.AvailableFieldsLB->GetItems()->IndexOf(QStringLiteral(u"日期")));
        Press(Wizard.AddGroupB);
        Press(Wizard.NextB);
        Shot("designer-wizard-layout", &Wizard);
        Press(Wizard.NextB);
        Wizard.StyleLB->SetItemIndex(3);
        Wizard.StyleLB->OnClick(Wizard.StyleLB);
        Shot("designer-wizard-style", &Wizard);
        Press(Wizard.FinishB);
    }

    void Repair()
    {
        Shot("repair", Form13);
        Press(Form13->BitBtn1); // 修复
        Press(Form13->BitBtn2); // 返回
    }

    // Clicks into the field, selects its text and types over it; the text
    // must land in that field alone.
    void Type(TWinControl* Field, const String& Text)
    {
        const std::map<TWinControl*, String> before = FieldTexts(*GetParentForm(Field));
        ClickInto(Field, TPoint(Field->GetWidth() / 2, Field->GetHeight() / 2));
        FDriver.PressKey('A', {ssCtrl});
        FDriver.PressKey(VK_DELETE);
        FDriver.TypeText(Text);
        FDriver.ProcessEvents();
        CheckLanding(Field, Text, before);
    }

    // The typed Text is in Field, and every other edit or combo box of its
    // window holds what it held Before.
    void CheckLanding(TWinControl* Field, const String& Text, const std::map<TWinControl*, String>& Before)
    {
        for (const auto& [field, text] : FieldTexts(*GetParentForm(Field))) {
            const String expected = field == Field ? Text : Before.at(field);
            if (text != expected) {
                std::cerr << "tour: typing \"" << Text.toStdString() << "\" into " << Named(Field) << " left \""
                          << text.toStdString() << "\" in " << Named(field) << "\n";
                FFailed = true;
            }
        }
    }

    // Clicks into the date picker's year and types the date's digits, each
    // part filling its place.
    void TypeDate(TDateTimePicker* Picker, TDateTime Date)
    {
        const std::map<TWinControl*, String> before = FieldTexts(*GetParentForm(Picker));
        ClickInto(Picker, TPoint(8, Picker->GetHeight() / 2));
        const String digits = FormatDateTime(QStringLiteral("yyyymmdd"), Date);
        FDriver.TypeText(digits);
        FDriver.ProcessEvents();
        CheckLanding(Picker, digits, before);
        if (Picker->GetDate() != Date) {
            std::cerr << "tour: typing a date into " << Named(Picker) << " left "
                      << DateToStr(Picker->GetDate()).toStdString() << "\n";
            FFailed = true;
        }
    }

    void ClickInto(TWinControl* Field, const TPoint& At)
    {
        FDriver.Click(Field, At);
        FDriver.ProcessEvents();
        // On a loaded machine the window system hands the focus over late.
        if (!X11Desktop::WaitFor([&] { return Field->Focused(); }, 3000)) {
            std::cerr << "tour: " << Named(Field) << " did not take the focus\n";
            FFailed = true;
        }
    }

    // A field by its name, else by its class and place.
    static std::string Named(const TControl* Field)
    {
        if (!Field->GetName().isEmpty())
            return Field->GetName().toStdString();
        return QStringLiteral("%1 at %2,%3").arg(Field->ClassName()).arg(Field->GetLeft()).arg(Field->GetTop()).toStdString();
    }

    // The texts of a window's edit and combo boxes.
    static std::map<TWinControl*, String> FieldTexts(TCustomForm& Window)
    {
        std::map<TWinControl*, String> texts;
        for (Integer i = 0; i < Window.GetComponentCount(); ++i)
            if (auto* field = dynamic_cast<TWinControl*>(Window.GetComponent(i));
                dynamic_cast<TCustomEdit*>(field) || dynamic_cast<TCustomComboBox*>(field))
                texts[field] = field->GetText();
        return texts;
    }

    void Press(TControl* Control)
    {
        if (!Control->GetVisible() || !Control->GetEnabled()) {
            std::cerr << "tour: cannot press " << Control->GetCaption().toStdString() << "\n";
            FFailed = true;
            return;
        }
        FDriver.Click(Control, TPoint(Control->GetWidth() / 2, Control->GetHeight() / 2));
        FDriver.ProcessEvents();
    }

    // Window's picture with a dropped-down window's Picture painted over it
    // where it stands on the screen.
    QImage WithDropDown(TWinControl* Window, QWidget* DropDown, const QImage& Picture)
    {
        QImage picture = FDriver.Grab(Window);
        QPainter painter(&picture);
        painter.drawImage(DropDown->mapToGlobal(QPoint()) - Window->Widget()->mapToGlobal(QPoint()), Picture);
        painter.end();
        return picture;
    }

    void Shot(const char* Step, TWinControl* Window)
    {
        FDriver.ProcessEvents();
        Save(Step, FDriver.Grab(Window));
    }

    // A window of Qt's own (a message box, a file dialog).
    void Shot(const char* Step, QWidget& Window) { Save(Step, Window.grab().toImage()); }

    // An error or warning box that no step expected fails the tour; it is
    // named with the step before which it appeared.
    void CheckAlarms(const String& Step)
    {
        for (const String& text : FDriver.TakeAlarms()) {
            std::cerr << "tour: unexpected box before " << Step.toStdString() << ": " << text.toStdString() << "\n";
            FFailed = true;
        }
    }

    // Under a window manager a window takes the keys only once the manager
    // has activated it: keys sent before go to the window that had them, as
    // they would for a person typing that fast. A window the manager leaves
    // inactive is activated as a person's click into it would.
    void WaitActive(TCustomForm& Form)
    {
        const auto active = [&] { return QApplication::activeWindow() == Form.Widget(); };
        if (X11Desktop::WaitFor(active, 1000))
            return;
        Form.Widget()->activateWindow();
        if (!X11Desktop::WaitFor(active, 3000)) {
            std::cerr << "tour: " << Form.GetCaption().toStdString() << " did not become active\n";
            FFailed = true;
        }
    }

    void Save(const char* Step, const QImage& Picture)
    {
        CheckAlarms(QString::fromLatin1(Step));
        const String name = QStringLiteral("%1-%2.png").arg(++FStep, 2, 10, QLatin1Char('0')).arg(QLatin1String(Step));
        if (!Picture.save(QDir(FOut).filePath(name))) {
            std::cerr << "tour: cannot write " << name.toStdString() << "\n";
            FFailed = true;
        }
        std::cout << name.toStdString() << "\n";
    }

    TGuiDriver FDriver;
    String FOut;
    int FStep = 0;
    const char* FDesignerStep = "";
    TzmoDesignerForm* FDebugged = nullptr; // while its script runs
    bool FWizardTour = false;
    bool FFailed = false;
};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: tour OUTDIR\n";
        return 2;
    }
    const String out = QString::fromLocal8Bit(argv[1]);
    QTemporaryDir folder;
    if (!QDir().mkpath(out) || !folder.isValid()) {
        std::cerr << "tour: no folder to work in\n";
        return 1;
    }
    SetAppFolderForTesting(folder.path());
    SetUserConfigDirForTesting(folder.path());
    {
        // The PDF printer, so that the print dialog has a printer to show.
        TIniFile printing(folder.path() + QStringLiteral("/printing.ini"));
        printing.WriteString(QStringLiteral("Printing"), QStringLiteral("PdfFile"), folder.path() + QStringLiteral("/journal.pdf"));
        printing.WriteString(QStringLiteral("Printing"), QStringLiteral("Default"), QStringLiteral("PDF"));
    }
    SetClockForTesting([] { return EncodeDate(2016, 6, 6) + EncodeTime(10, 30, 0, 0); });
    MakeJournal(folder.path() + QStringLiteral("/wvk.mdb"));
    TTour tour(out);
    tour.Run();
    std::cout << tour.Pictures() << " pictures in " << out.toStdString() << "\n";
    return tour.Failed() ? 1 : 0;
}
