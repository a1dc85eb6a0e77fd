// The data grid demo as the tests drive it: one demo grid on a shown form.
#pragma once

#include "DataGridDemo.h"
#include "GuiDriver.h"

#include <memory>

struct DataGridDemoFixture {
    TGuiDriver Driver;
    std::unique_ptr<TForm> Form{new TForm(nullptr)};
    TDBGridQz* Grid;

    // Build makes the demo's grid on the form, at 10, 10 in GridSize.
    explicit DataGridDemoFixture(TDBGridQz* (*Build)(TForm*) = BuildDataGridDemo, TSize GridSize = {480, 300})
    {
        Form->SetBounds(0, 0, GridSize.cx + 40, GridSize.cy + 60);
        Grid = Build(Form.get());
        Grid->SetBounds(10, 10, GridSize.cx, GridSize.cy);
        Form->Show();
        Driver.ProcessEvents();
    }
};
