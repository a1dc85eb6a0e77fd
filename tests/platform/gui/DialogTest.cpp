// Dialogs answered by a scripted handler: message and input boxes with
// their Chinese captions and buttons, the file, colour, font and print
// dialogs, cancel, the overwrite prompt, and counted beeps.
#include "Dialogs.h"
#include "GuiDriver.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileSystemModel>
#include <QFontDatabase>
#include <QFontDialog>
#include <QHeaderView>
#include <QLocale>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>

#include <deque>

#include <gtest/gtest.h>

namespace {

// Answers each dialog with the next scripted answer and records it.
struct DialogFixture {
    // As a member it is built before the constructor body runs, so the handler installed there
    // comes after whatever the driver sets up for itself.
    TGuiDriver Driver;
    // Copies taken before the answer runs: they show what the dialog was asked with, not what the
    // answer wrote into the request.
    std::vector<TDialogRequest> Asked;
    // Used up from the front, one for each dialog. An answer gets the request by reference, so it
    // can fill in a value or work on the dialog object before it returns the result.
    std::deque<std::function<Integer(TDialogRequest&)>> Answers;

    DialogFixture()
    {
        SetDialogHandler([this](TDialogRequest& r) {
            Asked.push_back(r);
            // With nothing scripted the dialog acts as if Escape was pressed: the escape button if
            // the request names one, otherwise mrCancel.
            if (Answers.empty())
                return r.EscapeId ? r.EscapeId : Integer(mrCancel);
            // Taken off the queue before it is called, so an answer that leads to another dialog
            // finds the next entry at the front and not itself.
            auto answer = std::move(Answers.front());
            Answers.pop_front();
            return answer(r);
        });
    }
    // The handler holds a pointer to this fixture, so it must not outlive it.
    ~DialogFixture() { SetDialogHandler(nullptr); }
    void Answer(Integer result)
    {
        Answers.push_back([result](TDialogRequest&) { return result; });
    }
};

std::vector<String> Texts(std::initializer_list<const char16_t*> texts)
{
    std::vector<String> result;
    for (const char16_t* t : texts)
        result.push_back(String::fromUtf16(t));
    return result;
}

} // namespace

TEST(MessageDlg, CaptionButtonsAndResult)
{
    DialogFixture f;
    // Needed for the mtCustom row, whose caption is the application title; the other types have
    // captions of their own.
    Application->SetTitle(QStringLiteral(u"现金日记帐"));
    // Buttons are expected in the layer's fixed order, not the order listed: {mbHelp, mbYesToAll,
    // mbNoToAll, mbAll} comes out as all, no to all, yes to all, help. In these rows the default
    // is the first button shown.
    struct Case {
        TMsgDlgType Type;
        TMsgDlgButtons Buttons;
        Integer Answer;
        const char16_t* Caption;
        std::vector<String> ButtonTexts;
        Integer Default;
    } cases[] = {
        {mtConfirmation, {mbYes, mbNo}, mrNo, u"确认", Texts({u"是", u"否"}), mrYes},
        {mtWarning, mbOKCancel, mrOk, u"警告", Texts({u"确定", u"取消"}), mrOk},
        {mtError, mbAbortRetryIgnore, mrRetry, u"错误", Texts({u"中止", u"重试", u"忽略"}), mrAbort},
        {mtInformation, {mbHelp, mbYesToAll, mbNoToAll, mbAll}, mrYesToAll, u"信息",
         Texts({u"全部", u"全否", u"全是", u"帮助"}), mrAll},
        {mtCustom, {mbOK}, mrOk, u"现金日记帐", Texts({u"确定"}), mrOk},
    };
    for (const Case& c : cases) {
        f.Answer(c.Answer);
        EXPECT_EQ(MessageDlg(QStringLiteral(u"删除这一行?"), c.Type, c.Buttons, 0), c.Answer);
        const TDialogRequest& r = f.Asked.back();
        EXPECT_EQ(r.Caption, String::fromUtf16(c.Caption));
        EXPECT_EQ(r.Text, QStringLiteral(u"删除这一行?"));
        EXPECT_EQ(r.ButtonTexts, c.ButtonTexts) << r.Caption.toStdString();
        EXPECT_EQ(r.DefaultId, c.Default) << r.Caption.toStdString();
    }
    // Result values of the buttons.
    EXPECT_EQ(f.Asked[3].ButtonIds, (std::vector<Integer>{8, 9, 10, 0}));
    // With only Yes and No to choose from, Escape means No.
    EXPECT_EQ(f.Asked[0].EscapeId, mrNo);
    // Unanswered: the escape button.
    EXPECT_EQ(MessageDlg(QStringLiteral("x"), mtConfirmation, mbYesNoCancel, 0), mrCancel);
    // Application is shared with the other tests, so the title is cleared again.
    Application->SetTitle({});
}

TEST(MessageDlg, ShowMessageUsesTheApplicationTitle)
{
    DialogFixture f;
    Application->SetTitle(QStringLiteral(u"你好"));
    ShowMessage(QStringLiteral(u"摘要不能为空"));
    ASSERT_EQ(f.Asked.size(), 1u);
    EXPECT_EQ(f.Asked[0].Caption, QStringLiteral(u"你好"));
    EXPECT_EQ(f.Asked[0].Text, QStringLiteral(u"摘要不能为空"));
    EXPECT_EQ(f.Asked[0].ButtonTexts, Texts({u"确定"}));
    Application->SetTitle({});
}

TEST(DialogInput, ValueChangesOnlyOnOk)
{
    DialogFixture f;
    // Queues an answer that types a text and then presses a button. The inner lambda captures by
    // value because it runs later, when the arguments of this call are gone.
    auto typeAndAnswer = [&](const String& typed, Integer result) {
        f.Answers.push_back([=](TDialogRequest& r) {
            r.Value = typed;
            return result;
        });
    };
    String value = QStringLiteral("old");
    typeAndAnswer(QStringLiteral(u"新值"), mrOk);
    EXPECT_TRUE(InputQuery(QStringLiteral(u"改名"), QStringLiteral(u"名字:"), value));
    EXPECT_EQ(value, QStringLiteral(u"新值"));
    EXPECT_EQ(f.Asked[0].Kind, TDialogKind::Input);
    EXPECT_EQ(f.Asked[0].Caption, QStringLiteral(u"改名"));
    EXPECT_EQ(f.Asked[0].Text, QStringLiteral(u"名字:"));
    // The box opens with the caller's current value; the recorded copy still has it although the
    // answer has since written the new one.
    EXPECT_EQ(f.Asked[0].Value, QStringLiteral("old"));
    EXPECT_EQ(f.Asked[0].ButtonTexts, Texts({u"确定", u"取消"}));

    typeAndAnswer(QStringLiteral("ignored"), mrCancel);
    EXPECT_FALSE(InputQuery(QStringLiteral("c"), QStringLiteral("p"), value));
    // The typed text reached the request, but Cancel keeps it out of the caller's variable.
    EXPECT_EQ(value, QStringLiteral(u"新值"));

    typeAndAnswer(QStringLiteral("typed"), mrOk);
    EXPECT_EQ(InputBox(QStringLiteral("c"), QStringLiteral("p"), QStringLiteral("def")), QStringLiteral("typed"));
    typeAndAnswer(QStringLiteral("typed"), mrCancel);
    // InputBox has no way to report a cancel; it returns the default it was given.
    EXPECT_EQ(InputBox(QStringLiteral("c"), QStringLiteral("p"), QStringLiteral("def")), QStringLiteral("def"));
}

TEST(DialogFile, OpenAndSaveAnsweredWithoutADisplay)
{
    DialogFixture f;
    TSaveDialog save(nullptr);
    save.SetFilter(QStringLiteral(u"Excel文件|*.xls|所有文件|*.*"));
    save.SetDefaultExt(QStringLiteral("xls"));
    save.SetInitialDir(QStringLiteral("/tmp"));
    save.SetTitle(QStringLiteral(u"导出"));
    // The request carries the dialog object itself, so the answer can check what was set up and
    // then choose a name and a filter as a user would.
    f.Answers.push_back([](TDialogRequest& r) {
        auto* d = static_cast<TOpenDialog*>(r.Dialog);
        EXPECT_EQ(d->GetFilter(), QStringLiteral(u"Excel文件|*.xls|所有文件|*.*"));
        EXPECT_EQ(d->GetInitialDir(), QStringLiteral("/tmp"));
        d->SetFileName(QStringLiteral(u"/tmp/日记帐"));
        // The second filter is the one for all files, yet xls is still added below: the extension
        // comes from SetDefaultExt and not from the chosen filter.
        d->SetFilterIndex(2);
        return Integer(mrOk);
    });
    EXPECT_TRUE(save.Execute());
    EXPECT_EQ(f.Asked[0].Kind, TDialogKind::SaveFile);
    EXPECT_EQ(save.GetFileName(), QStringLiteral(u"/tmp/日记帐.xls")); // default extension added
    EXPECT_EQ(save.GetFilterIndex(), 2);

    // Cancel: False, the old name stays.
    f.Answers.push_back([](TDialogRequest& r) {
        static_cast<TOpenDialog*>(r.Dialog)->SetFileName(QStringLiteral("/tmp/other.xls"));
        return Integer(mrCancel);
    });
    EXPECT_FALSE(save.Execute());
    // The answer set the new name on the dialog object itself, so Execute has to put the old one
    // back when it is cancelled.
    EXPECT_EQ(save.GetFileName(), QStringLiteral(u"/tmp/日记帐.xls"));

    TOpenDialog open(nullptr);
    open.SetOptions({ofAllowMultiSelect, ofFileMustExist});
    f.Answers.push_back([](TDialogRequest& r) {
        auto* d = static_cast<TOpenDialog*>(r.Dialog);
        d->GetFiles()->Add(QStringLiteral("/a.txt"));
        d->GetFiles()->Add(QStringLiteral("/b.txt"));
        return Integer(mrOk);
    });
    EXPECT_TRUE(open.Execute());
    EXPECT_EQ(f.Asked.back().Kind, TDialogKind::OpenFile);
    EXPECT_EQ(open.GetFiles()->GetCount(), 2);
    // The answer only filled the list; the single file name follows from its first entry.
    EXPECT_EQ(open.GetFileName(), QStringLiteral("/a.txt"));
}

// Two queues are at work: the file dialog takes its answer from the fixture, while the question
// about overwriting is a message box and takes its answer from the driver. Each Execute therefore
// needs a chosen name, and a Yes or No as well when the file exists.
TEST(DialogFile, OverwritePromptAsksThroughMessageBox)
{
    DialogFixture f;
    QTemporaryDir dir;
    const String existing = dir.filePath(QStringLiteral("journal.xls"));
    // Opening for writing creates the empty file, and the temporary object closes it at the end of
    // the statement.
    QFile(existing).open(QIODevice::WriteOnly);
    TSaveDialog save(nullptr);
    save.SetOptions({ofOverwritePrompt});
    auto choose = [&](const String& name) {
        f.Answers.push_back([name](TDialogRequest& r) {
            static_cast<TOpenDialog*>(r.Dialog)->SetFileName(name);
            return Integer(mrOk);
        });
    };
    choose(existing);
    f.Driver.AnswerMessageBoxes({IDNO});
    // No to the overwrite question makes the whole dialog count as not confirmed.
    EXPECT_FALSE(save.Execute());
    ASSERT_EQ(f.Driver.MessageBoxes.size(), 1u);
    EXPECT_TRUE(f.Driver.MessageBoxes[0].Text.contains(existing));
    EXPECT_EQ(f.Driver.MessageBoxes[0].Buttons, Texts({u"是", u"否"}));

    choose(existing);
    f.Driver.AnswerMessageBoxes({IDYES});
    EXPECT_TRUE(save.Execute());
    choose(dir.filePath(QStringLiteral("new.xls")));
    EXPECT_TRUE(save.Execute());
    EXPECT_EQ(f.Driver.MessageBoxes.size(), 2u); // a new file asks nothing
}

TEST(DialogColorFontPrint, AnsweredOrCancelled)
{
    DialogFixture f;
    TColorDialog color(nullptr);
    color.SetColor(clRed);
    f.Answers.push_back([](TDialogRequest& r) {
        // The dialog starts from the colour set by the caller.
        EXPECT_EQ(static_cast<TColorDialog*>(r.Dialog)->GetColor(), clRed);
        static_cast<TColorDialog*>(r.Dialog)->SetColor(clBlue);
        return Integer(mrOk);
    });
    EXPECT_TRUE(color.Execute());
    EXPECT_EQ(color.GetColor(), clBlue);
    f.Answers.push_back([](TDialogRequest& r) {
        static_cast<TColorDialog*>(r.Dialog)->SetColor(clLime);
        return Integer(mrCancel);
    });
    EXPECT_FALSE(color.Execute());
    // Lime was set on the dialog before the cancel and must be undone, leaving the blue confirmed
    // earlier.
    EXPECT_EQ(color.GetColor(), clBlue);

    TFontDialog font(nullptr);
    font.GetFont()->SetName(QStringLiteral(u"宋体"));
    f.Answers.push_back([](TDialogRequest& r) {
        // Changes the dialog's own font object in place, so a cancelled dialog has to restore the
        // font's contents, as the Arial case below checks.
        static_cast<TFontDialog*>(r.Dialog)->GetFont()->SetSize(14);
        return Integer(mrOk);
    });
    EXPECT_TRUE(font.Execute());
    EXPECT_EQ(font.GetFont()->GetSize(), 14);
    f.Answers.push_back([](TDialogRequest& r) {
        static_cast<TFontDialog*>(r.Dialog)->GetFont()->SetName(QStringLiteral("Arial"));
        return Integer(mrCancel);
    });
    EXPECT_FALSE(font.Execute());
    EXPECT_EQ(font.GetFont()->GetName(), QStringLiteral(u"宋体"));

    TPrintDialog print(nullptr);
    f.Answers.push_back([](TDialogRequest& r) {
        static_cast<TPrintDialog*>(r.Dialog)->SetCopies(2);
        return Integer(mrOk);
    });
    EXPECT_TRUE(print.Execute());
    EXPECT_EQ(print.GetCopies(), 2);
    TPrinterSetupDialog setup(nullptr);
    EXPECT_FALSE(setup.Execute()); // unanswered: cancelled
    // Six dialogs were shown in all, the cancelled and unanswered ones included, and each reported
    // its own kind in the order shown.
    std::vector<TDialogKind> kinds;
    for (const TDialogRequest& r : f.Asked)
        kinds.push_back(r.Kind);
    EXPECT_EQ(kinds, (std::vector<TDialogKind>{TDialogKind::Color, TDialogKind::Color, TDialogKind::Font,
                                               TDialogKind::Font, TDialogKind::Print, TDialogKind::PrinterSetup}));
}

TEST(DialogTypes, OptionSetsKeepTheirScriptOrder)
{
    // The type information of a set leads through CompType to the names of its elements. An
    // element's index is its position in the enumeration, so adding or moving a name in the middle
    // shifts those after it; the count and the sampled positions catch that.
    PTypeInfo open = TypeInfo<TOpenOptions>();
    EXPECT_EQ(open->Name, QStringLiteral("TOpenOptions"));
    EXPECT_EQ(open->CompType->ElementNames.size(), 20);
    EXPECT_EQ(open->CompType->ElementNames[7], QStringLiteral("ofExtensionDifferent"));
    EXPECT_EQ(TypeInfo<TMsgDlgButtons>()->CompType->ElementNames.last(), QStringLiteral("mbHelp"));
    EXPECT_EQ(TypeInfo<TFontDialogOptions>()->CompType->ElementNames[10], QStringLiteral("fdNoVectorFonts"));
}

TEST(DialogBeep, BeepsAreCounted)
{
    int beeps = 0;
    SetBeepHook([&] { ++beeps; });
    Beep();
    Beep();
    // The hook refers to a local counter, so it is removed before the test ends.
    SetBeepHook(nullptr);
    EXPECT_EQ(beeps, 2);
}

TEST(DialogBeep, DriverAnswersDialogsAndCountsBeepsItself)
{
    // No fixture here: the driver's own handling of dialogs is under test.
    TGuiDriver driver;
    // Scripted message box results serve MessageDlg too. Only one is given, so the message and the
    // file dialog after it run without a scripted answer, and the file dialog then counts as
    // cancelled.
    driver.AnswerMessageBoxes({mrNo});
    EXPECT_EQ(MessageDlg(u"删除?"_qs, mtConfirmation, mbYesNoCancel, 0), mrNo);
    ShowMessage(u"完成"_qs);
    TOpenDialog open(nullptr);
    EXPECT_FALSE(open.Execute());
    // Every dialog is recorded, answered or not, in the order shown.
    ASSERT_EQ(driver.Dialogs.size(), 3u);
    EXPECT_EQ(driver.Dialogs[0].Text, u"删除?"_qs);
    EXPECT_EQ(driver.Dialogs[1].Text, u"完成"_qs);
    EXPECT_EQ(driver.Dialogs[2].Kind, TDialogKind::OpenFile);
    Beep();
    Beep();
    EXPECT_EQ(driver.Beeps, 2);
}

// Only errors and warnings count as alarms, whether they come as message
// boxes or as MessageDlg; taking them forgets them.
TEST(DialogAlarms, ErrorsAndWarningsAreRecorded)
{
    TGuiDriver driver;
    Application->MessageBox(u"出错了"_qs, u"错误"_qs, MB_ICONERROR);
    Application->MessageBox(u"小心"_qs, u"警告"_qs, MB_ICONWARNING | MB_OKCANCEL);
    Application->MessageBox(u"完成"_qs, u"信息"_qs, MB_ICONINFORMATION);
    Application->MessageBox(u"保存?"_qs, u"确认"_qs, MB_ICONQUESTION | MB_YESNO);
    MessageDlg(u"文件已损坏"_qs, mtError, {mbOK}, 0);
    MessageDlg(u"磁盘将满"_qs, mtWarning, {mbOK}, 0);
    MessageDlg(u"删除?"_qs, mtConfirmation, mbYesNoCancel, 0);
    ShowMessage(u"好了"_qs);
    // Of the eight boxes, the information and question ones and the plain message are left out;
    // the other four come back in the order they appeared, whichever call raised them.
    EXPECT_EQ(driver.TakeAlarms(), Texts({u"出错了", u"小心", u"文件已损坏", u"磁盘将满"}));
    EXPECT_TRUE(driver.Alarms.empty());
}

// The file dialog the layer shows, built as the layer builds it: its buttons
// speak Chinese once Qt's own translations are installed.
TEST(QtTranslations, FileDialogSpeaksChinese)
{
    TGuiDriver driver;
    // Made before the translations are installed, to show that the label does start out in
    // English.
    QFileDialog english;
    // A native dialog would bring the system's labels; only Qt's own goes through Qt's
    // translations.
    english.setOption(QFileDialog::DontUseNativeDialog);
    english.setAcceptMode(QFileDialog::AcceptSave);
    EXPECT_EQ(english.labelText(QFileDialog::Accept), u"&Save"_qs);

    ASSERT_TRUE(InstallQtTranslations(u"zh_CN"_qs)) << "Qt's Chinese translations are installed by scripts/setup";
    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    EXPECT_EQ(dialog.labelText(QFileDialog::Accept), u"保存(&S)"_qs);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    EXPECT_EQ(dialog.labelText(QFileDialog::Accept), u"打开(&O)"_qs);
    EXPECT_EQ(QFileIconProvider().type(QFileInfo(QDir::tempPath())), u"文件夹"_qs) << "the list's type column";
    EXPECT_EQ(QLocale().language(), QLocale::Chinese) << "the program's language";
    // A language without translations is reported as false, and must not disturb the locale
    // already set.
    EXPECT_FALSE(InstallQtTranslations(u"xx_XX"_qs));
    EXPECT_EQ(QLocale().language(), QLocale::Chinese) << "kept when no translations load";
}

namespace {

// Runs Show with no answering handler, so that the layer shows its Qt
// dialog; Look reads the dialog once it is up, and the dialog is closed,
// cancelled unless Accept.
void LookAtShownDialog(const std::function<void()>& Show, const std::function<void(QDialog&)>& Look,
                       bool Accept = false)
{
    Application->Initialize();
    bool seen = false;
    // Queued before Show because Show does not return while the dialog is open. The timer fires
    // inside the dialog's own event loop, which is the only chance to look at it and close it.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        seen = true;
        // A failed ASSERT inside Look leaves only Look, so the dialog is still closed below and
        // the test goes on.
        Look(*dialog);
        if (Accept)
            dialog->accept();
        else
            dialog->reject();
    });
    Show();
    // Catches a Show that came back without the dialog having been looked at, in which case none
    // of the checks in Look ran.
    EXPECT_TRUE(seen);
}

} // namespace

// Filter texts that hold their patterns are shown as they are; others get
// their patterns added, ';' written as Qt separates patterns.
TEST(DialogFile, FilterTextsAreNotGivenTheirPatternsTwice)
{
    TOpenDialog open(nullptr);
    // "Text" with *.txt;*.csv gains "(*.txt *.csv)", while "Pictures (*.bmp;*.jpg)" already holds
    // its whole pattern and stays. "Bitmaps (*.bmp)" names only part of *.bmp;*.dib, so the full
    // list is added after it.
    open.SetFilter(u"Report (*.zmt)|*.zmt|Text|*.txt;*.csv|Pictures (*.bmp;*.jpg)|*.bmp;*.jpg|"
                   u"Bitmaps (*.bmp)|*.bmp;*.dib"_qs);
    // Copied out while the dialog is up and compared once it has closed.
    QStringList shown;
    LookAtShownDialog([&] { EXPECT_FALSE(open.Execute()); },
                      [&](QDialog& d) { shown = static_cast<QFileDialog&>(d).nameFilters(); });
    EXPECT_EQ(shown, (QStringList{u"Report (*.zmt)"_qs, u"Text (*.txt *.csv)"_qs, u"Pictures (*.bmp;*.jpg)"_qs,
                                  u"Bitmaps (*.bmp) (*.bmp *.dib)"_qs}));
}

// A file dialog without a title of its own takes the dialog's own, not the
// program's name; its size column is as wide as the sizes it shows.
TEST(DialogFile, UntitledDialogsTakeTheirOwnTitleAndShowWholeSizes)
{
    QTemporaryDir folder;
    {
        // The inner block closes the file, so that all its bytes are written before a dialog lists
        // the folder.
        QFile file(folder.filePath(QStringLiteral("journal.dat")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // About 25.4 KB, to give the size column a text of several characters.
        file.write(QByteArray(26000, 'x'));
    }
    TOpenDialog open(nullptr);
    TSaveDialog save(nullptr);
    TSaveDialog export_(nullptr);
    export_.SetTitle(u"导出"_qs);
    // The first two have no title and must show the standard one for opening or saving; the third
    // must keep the title it was given.
    const struct {
        TOpenDialog* Dialog;
        String Title;
    } cases[] = {{&open, u"打开"_qs}, {&save, u"另存为"_qs}, {&export_, u"导出"_qs}};
    for (const auto& c : cases) {
        c.Dialog->SetInitialDir(folder.path());
        LookAtShownDialog([&] { c.Dialog->Execute(); },
                          [&](QDialog& d) {
                              EXPECT_EQ(d.windowTitle(), c.Title);
                              auto* list = d.findChild<QTreeView*>();
                              ASSERT_NE(list, nullptr);
                              auto* files = qobject_cast<QFileSystemModel*>(list->model());
                              ASSERT_NE(files, nullptr);
                              // The model reads the folder in the background and its rows arrive
                              // through events, so the wait has to run the event loop. It gives up
                              // after ten seconds, and the row count below then fails instead of
                              // the test hanging.
                              QDeadlineTimer loading(10000);
                              while (files->rowCount(list->rootIndex()) == 0 && !loading.hasExpired())
                                  QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
                              ASSERT_EQ(files->rowCount(list->rootIndex()), 1);
                              // One more round, so that work queued by the new row is done before
                              // the widths are measured.
                              QCoreApplication::processEvents();
                              // Column 1 of the file system model is the size. The cast is needed
                              // because QTreeView makes sizeHintForColumn protected, while its
                              // base class has it public.
                              EXPECT_GE(list->header()->sectionSize(1), static_cast<QAbstractItemView*>(list)->sizeHintForColumn(1))
                                  << "the size " << files->index(0, 1, list->rootIndex()).data().toString().toStdString();
                          });
    }
}

// A font the screen lacks is kept when the font dialog is confirmed without
// another family chosen: the family shown for it only stands in.
TEST(DialogFont, AMissingFontIsKeptWhenConfirmedUnchanged)
{
    TFontDialog dialog(nullptr);
    dialog.GetFont()->SetName(QStringLiteral("Brevane"));
    dialog.GetFont()->SetSize(10);
    LookAtShownDialog([&] { EXPECT_TRUE(dialog.Execute()); },
                      [&](QDialog& d) {
                          // Checks the premise: the dialog must be showing a substitute family, or
                          // keeping the name would prove nothing.
                          EXPECT_NE(static_cast<QFontDialog&>(d).currentFont().family(), u"Brevane"_qs)
                              << "the screen has no such font";
                      },
                      true);
    // The dialog was accepted with the substitute on show, yet the name asked for has to survive,
    // and the size with it.
    EXPECT_EQ(dialog.GetFont()->GetName(), u"Brevane"_qs);
    EXPECT_EQ(dialog.GetFont()->GetSize(), 10);
}

// Message and input boxes paint with the program's button face, as its
// windows do, not with Qt's own grey.
TEST(MessageDlg, BoxesTakeTheProgramsColours)
{
    const QColor face = QColor(212, 208, 200);
    // The pixel checks use a fixed colour, so the program's button face must resolve to the same
    // one first.
    ASSERT_EQ(ColorToRGB(clBtnFace), Integer(RGB(212, 208, 200)));
    // Checks the palette and then the painted result, since a style may paint something else than
    // the palette says. The two pixels lie two in from opposite corners, clear of the outer edge
    // and of the contents.
    const auto looksLikeTheProgram = [&](QDialog& d) {
        EXPECT_EQ(d.palette().color(QPalette::Window), face);
        const QImage image = d.grab().toImage();
        EXPECT_EQ(image.pixelColor(2, 2), face) << "the box's face";
        EXPECT_EQ(image.pixelColor(image.width() - 3, image.height() - 3), face);
    };
    // The same check runs on each way to raise a box: MessageDlg, the plain message, Application's
    // message box and, last, the input box.
    LookAtShownDialog([] { MessageDlg(u"文本"_qs, mtInformation, {mbOK}, 0); }, looksLikeTheProgram);
    LookAtShownDialog([] { ShowMessageDialog(u"文本"_qs); }, looksLikeTheProgram);
    LookAtShownDialog([] { Application->MessageBox(u"保存修改吗?"_qs, u"你好!"_qs, MB_YESNOCANCEL); },
                      looksLikeTheProgram);
    String value;
    LookAtShownDialog([&] { InputQuery(u"标题"_qs, u"提示"_qs, value); }, looksLikeTheProgram);
}

// A box with a short text is still as wide as its caption in the title bar
// and the window manager's buttons beside it: the caption is not clipped.
TEST(MessageDlg, BoxesAreWideEnoughForTheirCaptions)
{
    const String caption = u"现金日记帐管理 数据库"_qs;
    // The 80 pixels on top of the caption's width, measured in the system's title font, leave room
    // for the window buttons.
    const auto wideEnough = [&](QDialog& d) {
        const QFontMetrics title(QFontDatabase::systemFont(QFontDatabase::TitleFont));
        EXPECT_GT(d.width(), title.horizontalAdvance(d.windowTitle()) + 80) << d.windowTitle().toStdString();
    };
    // The text is shorter than the caption, so a box sized by its contents alone could come out
    // too narrow.
    LookAtShownDialog([&] { Application->MessageBox(u"文件格式无效"_qs, caption, MB_OK | MB_ICONSTOP); }, wideEnough);
    // The plain message takes no caption of its own and shows the application title, so the long
    // caption is set there for the call and the old title put back afterwards.
    const String title = Application->GetTitle();
    Application->SetTitle(caption);
    LookAtShownDialog([] { ShowMessageDialog(u"好"_qs); }, wideEnough);
    Application->SetTitle(title);
}
