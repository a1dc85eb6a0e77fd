// Grouped tool buttons, the up-down control and files dropped on a window.
#include "ComCtrls.h"
#include "ControlFixtures.h"
#include "ShellAPI.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A form that records the files dropped on it.
class TDropForm : public TForm {
    T_CLASS(TDropForm, TForm)
public:
    using TForm::TForm;
    QStringList Dropped;
    // Decides whether the handler releases the drop handle itself; the test expects the same paths
    // with either value.
    bool Finish = true;

protected:
    BEGIN_MESSAGE_MAP
        MESSAGE_HANDLER(WM_DROPFILES, TMessageView, WMDropFiles)
    END_MESSAGE_MAP
    void WMDropFiles(TMessageView& Message)
    {
        const HDROP drop = HDROP(Message.Message.WParam);
        // The index 0xFFFFFFFF asks for the number of files instead of a name.
        const UINT count = DragQueryFile(drop, 0xFFFFFFFF, nullptr);
        for (UINT i = 0; i < count; ++i) {
            String name;
            // The returned length counts characters without a terminator, so it must equal the
            // size of the string that was filled in.
            const UINT length = DragQueryFile(drop, i, &name);
            EXPECT_EQ(length, UINT(name.size()));
            Dropped << name;
        }
        // Valid indexes end at count - 1, so asking for count itself must yield 0.
        EXPECT_EQ(DragQueryFile(drop, count, nullptr), 0u);
        if (Finish)
            DragFinish(drop);
    }
};

} // namespace

TEST(ToolButton, GroupedCheckButtonsKeepOneDown)
{
    FormFixture f;
    auto* bar = f.Add<TToolBar>(0, 0, 300, 29);
    std::vector<TToolButton*> buttons;
    // Buttons 0 to 2 form one group, the separator stands at index 3, and button 4 is a group of
    // its own although it is marked as grouped too.
    for (TToolButtonStyle style : {tbsCheck, tbsCheck, tbsCheck, tbsSeparator, tbsCheck}) {
        auto* b = new TToolButton(f.Form.get());
        b->SetStyle(style);
        b->SetGrouped(style == tbsCheck);
        b->SetParent(bar);
        buttons.push_back(b);
    }
    f.ShowForm();
    auto downs = [&] {
        std::vector<bool> d;
        for (TToolButton* b : buttons)
            d.push_back(b->GetDown());
        return d;
    };
    // Button 4 goes down first, so that the click on button 0 would release it if the group
    // reached across the separator.
    buttons[4]->Click();
    buttons[0]->Click();
    EXPECT_EQ(downs(), (std::vector<bool>{true, false, false, false, true})) << "the separator ends the group";
    buttons[2]->Click();
    EXPECT_EQ(downs(), (std::vector<bool>{false, false, true, false, true}));
    buttons[2]->Click();
    EXPECT_TRUE(buttons[2]->GetDown()) << "a grouped button stays down";
    buttons[1]->SetDown(true);
    EXPECT_EQ(downs(), (std::vector<bool>{false, true, false, false, true}));
    // Not grouped: a check button toggles.
    buttons[4]->SetGrouped(false);
    buttons[4]->Click();
    EXPECT_FALSE(buttons[4]->GetDown());
}

TEST(UpDown, StepsItsPositionWithinTheRangeAndShowsItInTheAssociate)
{
    FormFixture f;
    auto* edit = f.Add<TEdit>(10, 10, 40, 21);
    auto* upDown = new TUpDown(f.Form.get());
    upDown->SetMin(1);
    upDown->SetMax(3);
    upDown->SetPosition(2);
    upDown->SetAssociate(edit);
    f.ShowForm();
    // The test sets neither parent nor position: both follow from the associated edit, whose right
    // edge is 10 + 40 = 50 and whose height is 21.
    EXPECT_EQ(upDown->GetParent(), f.Form.get());
    EXPECT_EQ(upDown->GetLeft(), 50);
    EXPECT_EQ(upDown->GetHeight(), 21);
    EXPECT_EQ(edit->GetText(), u"2"_s);
    // A click near the top steps up: 2 becomes 3, and the second click is held at the maximum.
    f.Driver.Click(upDown, Point(5, 2));
    f.Driver.Click(upDown, Point(5, 2));
    EXPECT_EQ(upDown->GetPosition(), 3);
    EXPECT_EQ(edit->GetText(), u"3"_s);
    // At y = 18 of 21 the click steps down: 3, 2, 1, and the last two clicks are held at the
    // minimum.
    for (int i = 0; i < 4; ++i)
        f.Driver.Click(upDown, Point(5, 18));
    EXPECT_EQ(upDown->GetPosition(), 1);
    EXPECT_EQ(edit->GetText(), u"1"_s);
    delete edit;
    EXPECT_EQ(upDown->GetAssociate(), nullptr);
    // The range still applies without an associate, so 9 is cut to 3.
    upDown->SetPosition(9);
    EXPECT_EQ(upDown->GetPosition(), 3);
}

TEST(DropFiles, AWindowThatAcceptsFilesReceivesTheirPaths)
{
    TGuiDriver driver;
    QTemporaryDir folder;
    // The files are never created; only their paths travel through the drop. One name is not
    // ASCII, so the test also covers its conversion.
    const QStringList paths{folder.filePath(u"a.rtf"_s), folder.filePath(u"中文.txt"_s)};
    for (bool finish : {true, false}) {
        // A new form for each pass starts with an empty Dropped and without accepting files.
        auto form = std::make_unique<TDropForm>(nullptr);
        form->Finish = finish;
        form->SetClientSize(200, 100);
        form->Show();
        driver.DropFiles(form.get(), Point(10, 10), paths);
        EXPECT_TRUE(form->Dropped.isEmpty()) << "not accepting yet";
        DragAcceptFiles(form->GetHandle(), true);
        driver.DropFiles(form.get(), Point(10, 10), paths);
        EXPECT_EQ(form->Dropped, paths);
        DragAcceptFiles(form->GetHandle(), false);
        driver.DropFiles(form.get(), Point(10, 10), paths);
        // Still the two paths of the accepted drop; the third drop added nothing.
        EXPECT_EQ(form->Dropped.size(), 2);
    }
}
