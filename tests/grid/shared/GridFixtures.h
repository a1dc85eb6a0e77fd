// Fixtures of the grid library tests: a three-record dataset made by the
// layer, a form with two sibling controls, and a guard that restores the
// layer's format settings.
#pragma once

#include "Forms.h"
#include "GuiDriver.h"
#include "MemDataSet.h"

#include <memory>

// ID (integer), Amount (float), Day (date), Note (string).
inline std::unique_ptr<TMemDataSet> MakeThreeRecords()
{
    auto ds = std::make_unique<TMemDataSet>(nullptr);
    ds->AddColumn("ID", ftInteger);
    ds->AddColumn("Amount", ftFloat);
    ds->AddColumn("Day", ftDate);
    ds->AddColumn("Note", ftWideString, 20);
    ds->AddRow({Variant(1), Variant(1234.5), VarFromDateTime(45356), Variant("早餐")});
    ds->AddRow({Variant(2), Variant(-7.25), VarFromDateTime(45357), Variant("lunch")});
    ds->AddRow({Variant(3), Variant(0.0), VarFromDateTime(45358), Null()});
    ds->Open();
    return ds;
}

// Each test that changes the format record leaves the layer's values behind.
struct FormatSettingsGuard {
    ~FormatSettingsGuard() { FormatSettings = TFormatSettings(); }
};

// A control without a window that records the presses it gets.
class TPressRecorder : public TGraphicControl {
    T_CLASS(TPressRecorder, TGraphicControl)
public:
    using TGraphicControl::TGraphicControl;
    int Presses = 0;

protected:
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override
    {
        ++Presses;
        TGraphicControl::MouseDown(Button, Shift, X, Y);
    }
};

// A shown form with two sibling controls side by side: Left at (10, 10)
// and Right at (60, 10), each 40 x 30.
struct TwoSiblingsForm {
    TGuiDriver Driver;
    std::unique_ptr<TForm> Form{new TForm(nullptr)};
    TPressRecorder* Left = Add(10);
    TPressRecorder* Right = Add(60);

    TwoSiblingsForm()
    {
        Form->SetBounds(0, 0, 200, 100);
        Form->Show();
        Driver.ProcessEvents();
    }

    TPressRecorder* Add(Integer left)
    {
        auto* c = new TPressRecorder(Form.get());
        c->SetParent(Form.get());
        c->SetBounds(left, 10, 40, 30);
        return c;
    }
};
