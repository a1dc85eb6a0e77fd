// The data grid demo as the tests drive it: one demo grid on a shown form.
#pragma once

#include "DataGridDemo.h"
#include "GuiDriver.h"

#include <memory>

struct DataGridDemoFixture {
    TGuiDriver Driver;
    std::unique_ptr<TForm> Form{new TForm(nullptr)};
    TDBGridQz* Grid;

    DataGridDemoFixture()
    {
        Form->SetBounds(0, 0, 520, 360);
        Grid = BuildDataGridDemo(Form.get());
        Grid->SetBounds(10, 10, 480, 300);
        Form->Show();
        Driver.ProcessEvents();
    }
};
