// The filter cell's drop-down button pressed with the mouse on a real X
// server (run under xvfb-run with the xcb platform; skipped on any other
// platform): xdotool presses on the button of a filter cell whose editor is
// not open, drags into the list that drops down and releases on a value;
// the window system sends the drag and the release to the grid's window.
#include "DBGridQzFilterEdit.h"
#include "FilterValuesFixture.h"
#include "ListboxesQz.h"
#include "X11Desktop.h"

#include <gtest/gtest.h>

namespace {

QStringList MoveTo(const TPoint& P)
{
    return X11Desktop::MoveTo(P.X, P.Y);
}

} // namespace

TEST(FilterRowX11, ADragFromAFilterCellsButtonPicksAValue)
{
    if (!X11Desktop::OnX11())
        GTEST_SKIP() << "needs a real X server";
    FilterValuesForm f;
    X11Desktop::WaitFor([&] { return f.Form->Widget()->windowHandle() && f.Form->Widget()->windowHandle()->isExposed(); });
    f.Driver.ProcessEvents();
    const TRect cell = f.Grid->CellRect(f.Grid->DataToRawColumn(f.Column("NAME")->GetIndex()),
                                        f.Grid->GetTopDataOffset() - 1);
    const TPoint button = f.Grid->ClientToScreen(Point(cell.Right - 5, (cell.Top + cell.Bottom) / 2));
    ASSERT_TRUE(X11Desktop::XDoTool(MoveTo(button) + QStringList{QStringLiteral("mousedown"), QStringLiteral("1")}, [&] {
        return f.Grid->GetFilterEditor() && f.Grid->GetFilterEditor()->GetDroppedDown();
    })) << "the list drops down on the press";
    TInplaceFilterEditQz* editor = f.Grid->GetFilterEditor();
    TCustomListboxQz* list = editor->GetListBox();
    const TRect line = list->ItemRect(editor->GetItems()->IndexOf(QStringLiteral("a")));
    const TPoint value = list->ClientToScreen(Point(line.Left + 20, (line.Top + line.Bottom) / 2));
    const QStringList drag = MoveTo(Point(value.X, value.Y - 3)) + MoveTo(value) +
                             QStringList{QStringLiteral("mouseup"), QStringLiteral("1")};
    EXPECT_TRUE(X11Desktop::XDoTool(drag, [&] { return editor->GetText() == QStringLiteral("='a'"); }))
        << editor->GetText().toStdString();
    EXPECT_EQ(GetCaptureControl(), nullptr);
    editor->CloseUp(false);
    f.Driver.ProcessEvents();
    EXPECT_EQ(editor->GetButtonsBox()->Entry(0).Control->State(), bsUp);
}
