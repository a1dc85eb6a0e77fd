// Modal forms opened from a button's click inside another modal form's loop:
// each takes typed characters and clicks while it is up, and closing it
// gives the input back to the form below.
#include "Buttons.h"
#include "ComCtrls.h"
#include "ControlFixtures.h"
#include "StdCtrls.h"

#include <gtest/gtest.h>

namespace {

// A form with an edit (first in the tab order) and a 确定 button that closes
// it with mrOk.
struct ModalStep {
    std::unique_ptr<TForm> Form{new TForm(nullptr)};
    TEdit* Edit = new TEdit(Form.get());
    TButton* Ok = new TButton(Form.get());

    explicit ModalStep(const String& Caption)
    {
        Form->SetCaption(Caption);
        Form->SetClientSize(320, 160);
        Edit->SetParent(Form.get());
        Edit->SetBounds(8, 8, 200, 21);
        Ok->SetParent(Form.get());
        Ok->SetBounds(8, 120, 75, 25);
        Ok->SetCaption(u"确定"_qs);
        Ok->SetModalResult(mrOk);
    }
};

} // namespace

TEST(NestedModal, EachFormOpenedByAClickTakesInputUntilItCloses)
{
    FormFixture f;
    auto* open1 = f.Add<TButton>(8, 8, 90, 25);
    ModalStep step1(u"一"_qs), step2(u"二"_qs), step3(u"三"_qs);

    // A push button opens the first form, a button with a glyph the second
    // and a tool button the third.
    auto* open2 = new TBitBtn(step1.Form.get());
    open2->SetParent(step1.Form.get());
    open2->SetBounds(8, 40, 120, 30);
    open2->SetCaption(u"打开"_qs);
    auto* bar = new TToolBar(step2.Form.get());
    bar->SetParent(step2.Form.get());
    bar->SetTop(40);
    bar->SetShowCaptions(true);
    auto* open3 = new TToolButton(step2.Form.get());
    open3->SetCaption(u"打开"_qs);
    open3->SetParent(bar);

    std::vector<Integer> results;
    auto opener = [&](ModalStep& step) {
        return [&results, &step](TObject*) { results.push_back(step.Form->ShowModal()); };
    };
    open1->OnClick = opener(step1);
    open2->OnClick = opener(step2);
    open3->OnClick = opener(step3);
    f.ShowForm();

    std::map<TCustomForm*, std::pair<ModalStep*, TControl*>> next{
        {step1.Form.get(), {&step1, open2}}, {step2.Form.get(), {&step2, open3}}, {step3.Form.get(), {&step3, nullptr}}};
    f.Driver.OnModal([&](TCustomForm& form) {
        auto [step, opener] = next.at(&form);
        EXPECT_EQ(Screen->GetActiveForm(), &form);
        f.Driver.TypeText(u"ab"_qs);
        if (opener) {
            f.Driver.Click(opener, Point(5, 5));
            f.Driver.ProcessEvents();
            EXPECT_EQ(Screen->GetActiveForm(), &form) << "the form below is active again";
        }
        f.Driver.Click(step->Edit, Point(150, 5)); // after the text
        f.Driver.TypeText(u"c"_qs);
        f.Driver.Click(step->Ok, Point(10, 10));
    });
    f.Driver.Click(open1, Point(10, 10));
    f.Driver.ProcessEvents();

    EXPECT_EQ(results, (std::vector<Integer>{mrOk, mrOk, mrOk})) << "innermost first";
    for (ModalStep* step : {&step1, &step2, &step3}) {
        EXPECT_EQ(step->Edit->GetText(), u"abc"_qs) << step->Form->GetCaption().toStdString();
        EXPECT_FALSE(step->Form->GetVisible());
    }
    EXPECT_EQ(f.Driver.ModalCaptions, (std::vector<String>{u"一"_qs, u"二"_qs, u"三"_qs}));
}
