// The data grid demo's form: its grid written whole as CSV, text and RTF,
// the CSV file read back by Python's csv module, and its clipboard keys.
#include "Clipbrd.h"
#include "DataGridDemoFixture.h"
#include "DBGridQzFilterEdit.h"
#include "ListboxesQz.h"
#include "DBGridQzGrouping.h"
#include "DBGridQzImpExp.h"
#include "DBGridQzSelection.h"
#include "GuiDriver.h"
#include "IDBGridGroupPanelViewQz.h"
#include "DBGridQzGrid_p.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>

TEST(DataGridDemo, TheGridIsWrittenAsCsvTextAndRtf)
{
    DataGridDemoFixture demo;
    TDBGridQz* grid = demo.Grid;

    QTemporaryDir folder;
    const struct {
        TClass Writer;
        const char* File;
    } formats[] = {{TDBGridQzExportAsCSV::StaticClass(), "demo.csv"},
                   {TDBGridQzExportAsText::StaticClass(), "demo.txt"},
                   {TDBGridQzExportAsRTF::StaticClass(), "demo.rtf"}};
    for (const auto& format : formats) {
        // The stream lives for one pass of the loop, so each file is closed before it is read back
        // below.
        TFileStream file(folder.filePath(format.File), fmCreate);
        WriteGridAs(format.Writer, grid, &file, true);
    }
    QFile text(folder.filePath("demo.txt"));
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    const QStringList lines = AnsiToString(text.readAll()).split(QStringLiteral("\r\n"));
    // The title line and the 200 records are among these lines. The RTF must have as many rows,
    // counted below by the mark that ends each one.
    ASSERT_EQ(lines.size(), 1 + 200 + 2);
    EXPECT_EQ(lines[0], QStringLiteral("日期\t摘要\t收入金额\t支出金额\t经办人"));
    QFile rtf(folder.filePath("demo.rtf"));
    ASSERT_TRUE(rtf.open(QIODevice::ReadOnly));
    EXPECT_EQ(rtf.readAll().count("\\row}"), 1 + 200 + 2);

    // The script parses the file as GBK with semicolons and double quotes, then writes the cells
    // joined by tabs and line feeds. That is the shape of the text export, so the two can be
    // compared as a whole. It writes UTF-8 bytes straight to the buffer, so the console's encoding
    // plays no part.
    QProcess python;
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import csv, sys\n"
                                 "with open(sys.argv[1], encoding='gbk', newline='') as f:\n"
                                 "    rows = list(csv.reader(f, delimiter=';', quotechar='\"'))\n"
                                 "sys.stdout.buffer.write('\\n'.join('\\t'.join(r) for r in rows).encode())\n"),
                  folder.filePath("demo.csv")});
    // Also fails if python3 can't be started.
    ASSERT_TRUE(python.waitForFinished(20000));
    EXPECT_EQ(QString::fromUtf8(python.readAllStandardOutput()), lines.join(u'\n'));
}

TEST(DataGridDemo, SelectAllCopyAndPasteIntoASecondGridAddTheRows)
{
    TGuiDriver driver;
    std::unique_ptr<TForm> form(new TForm(nullptr));
    form->SetBounds(0, 0, 1000, 360);
    TDBGridQz* grid = BuildDataGridDemo(form.get());
    // The grids stand side by side, 10 to 490 and 500 to 980, inside the form's width of 1000, so
    // neither covers the other.
    grid->SetBounds(10, 10, 480, 300);
    TDBGridQz* target = BuildDataGridDemo(form.get());
    target->SetBounds(500, 10, 480, 300);
    form->Show();
    grid->SetFocus();
    driver.ProcessEvents();

    // The keys go to the focused control, so the source grid needs the focus before this.
    driver.PressKey('A', {ssCtrl});
    driver.PressKey('C', {ssCtrl});
    TMemoryStream expected;
    // The same export run directly gives the expected text, so the copy is checked against the
    // writer and not against a second list of values.
    WriteGridAs(TDBGridQzExportAsText::StaticClass(), grid, &expected, true);
    const QString text = Clipboard()->GetAsText();
    // The size is passed along because the stream's memory has no terminating zero to rely on.
    EXPECT_EQ(text, AnsiToString(QByteArray(static_cast<const char*>(expected.GetMemory()), expected.GetSize())));
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 1 + 200 + 2);
    EXPECT_EQ(lines[0], QStringLiteral("日期\t摘要\t收入金额\t支出金额\t经办人"));
    // The CSV other programs read holds the same cells.
    QStringList csvLines;
    // On the clipboard the CSV is read as UTF-8, while the exported file is GBK.
    for (const QString& line : QString::fromUtf8(QGuiApplication::clipboard()->mimeData()->data("text/csv"))
                                   .split(QStringLiteral("\r\n"))) {
        QStringList cells = line.split(u';');
        // Cuts the quotes off: a quoted 张三 is four characters long, and mid(1, 2) leaves the name.
        // Splitting at semicolons works only while no cell holds a semicolon, a quote or a line
        // break.
        for (QString& cell : cells)
            cell = cell.mid(1, cell.size() - 2);
        csvLines << cells.join(u'\t');
    }
    EXPECT_EQ(csvLines, lines);

    // The second grid, emptied, takes every record through the interchange
    // stream.
    TDataSet* data = target->GetDataSource()->GetDataSet();
    target->GetDataSelection()->SelectAll();
    // The answer has to be queued first, as the deletion asks its question and waits for it before
    // it returns.
    driver.AnswerMessageBoxes({mrOk});
    DeleteGridSelection(target);
    ASSERT_EQ(data->GetRecordCount(), 0);
    target->GetDataSelection()->Clear();
    // Paste goes to the grid with the focus. The focus and the permission to paste are asserted
    // first, so that a failure there is not taken for a fault of the paste itself.
    target->SetFocus();
    driver.ProcessEvents();
    ASSERT_TRUE(target->Focused());
    ASSERT_TRUE(target->CanPasteSelection());
    driver.PressKey('V', {ssCtrl});
    EXPECT_EQ(data->GetRecordCount(), 200);
    TDataSet* source = grid->GetDataSource()->GetDataSet();
    // The last records are compared, which shows that the rows arrived to the end and in order,
    // beyond their mere number.
    source->Last();
    data->Last();
    for (const char* field : {"日期", "摘要", "收入金额", "支出金额", "经办人"})
        EXPECT_EQ(data->FieldByName(QString::fromUtf8(field))->GetAsString(),
                  source->FieldByName(QString::fromUtf8(field))->GetAsString())
            << field;
}

TEST(DataGridDemo, TheFilterRowNarrowsTheJournal)
{
    TGuiDriver driver;
    std::unique_ptr<TForm> form(new TForm(nullptr));
    form->SetBounds(0, 0, 620, 360);
    TDBGridQz* grid = BuildDataGridDemo(form.get());
    grid->SetBounds(10, 10, 600, 300);
    form->Show();
    driver.ProcessEvents();
    TDataSet* data = grid->GetDataSource()->GetDataSet();
    // Counts by walking the dataset, so only rows that pass the filter are seen. The walk leaves
    // the dataset at its end.
    auto handlerCount = [&](const char* Name) {
        Integer count = 0;
        for (data->First(); !data->GetEof(); data->Next())
            count += data->FieldByName(QStringLiteral("经办人"))->GetAsString() == QString::fromUtf8(Name);
        return count;
    };
    auto filterCell = [&](Integer DataCol) {
        TRect cell;
        // Raw rows count from 0 with the titles first, so the number of title rows is the index of
        // the row right under them, the filter row.
        grid->GetCellRect(grid->DataToRawColumn(DataCol), grid->GetTitleRowCount(), cell);
        return Point(cell.Left + 10, (cell.Top + cell.Bottom) / 2);
    };

    // A typed name, then Enter.
    driver.Click(grid, filterCell(4));
    ASSERT_TRUE(grid->IsFilterEditing());
    driver.TypeText(QStringLiteral("李四"));
    driver.PressKey(VK_RETURN);
    // Together the two checks show that each remaining row is one of 李四's: 67 rows in all and 67
    // with that name.
    EXPECT_EQ(data->GetRecordCount(), 67);
    EXPECT_EQ(handlerCount("李四"), 67);

    // Two ticked values in the cell's list: cleared first, then both.
    TInplaceFilterEditQz* editor = grid->GetFilterEditor();
    // Empty text and Enter remove the filter, so the ticks below start from all 200 rows.
    editor->SetText(String());
    driver.PressKey(VK_RETURN);
    EXPECT_EQ(data->GetRecordCount(), 200);
    editor->DropDown();
    driver.ProcessEvents();
    TCustomListboxQz* list = editor->GetListBox();
    auto lineCentre = [&](const char* Text) {
        const TRect r = list->ItemRect(editor->GetItems()->IndexOf(QString::fromUtf8(Text)));
        return Point(r.Left + 20, (r.Top + r.Bottom) / 2);
    };
    // Each click ticks one line and leaves the list open for the next. The text that results does
    // not follow the order of the clicks: 张三 is ticked first but stands last.
    driver.Click(list, lineCentre("张三"));
    driver.Click(list, lineCentre("王五"));
    EXPECT_EQ(editor->GetText(), QStringLiteral("in ('王五','张三')"));
    // The ticks alone don't filter; this line of the list, chosen with Enter, applies them.
    editor->GetListBox()->SetItemIndex(editor->GetItems()->IndexOf(QStringLiteral("(Apply filter)")));
    driver.PressKey(VK_RETURN);
    // 200 less the 67 rows of 李四.
    EXPECT_EQ(data->GetRecordCount(), 133);
    EXPECT_EQ(handlerCount("李四"), 0);

    // "(取消过滤)" brings every row back.
    editor->DropDown();
    driver.ProcessEvents();
    list->SetItemIndex(editor->GetItems()->IndexOf(QStringLiteral("(取消过滤)")));
    driver.PressKey(VK_RETURN);
    EXPECT_EQ(data->GetRecordCount(), 200);
    // The column's own expression must be gone as well, not just the rows back in view.
    EXPECT_TRUE(grid->GetColumns()->GetColumn(4)->GetSTFilter()->GetExpressionText().isEmpty());
}

// The grouping demo groups the in-memory journal by handler under a shown
// grouping panel, and its menu 导出 writes the grid in each format to the
// file chosen in the save dialog.
TEST(DataGridDemo, TheGroupingDemoGroupsByHandlerAndExportsThroughItsMenu)
{
    TGuiDriver driver;
    std::unique_ptr<TForm> form(new TForm(nullptr));
    form->SetBounds(0, 0, 620, 400);
    TDBGridQz* grid = BuildGroupingDemo(form.get());
    grid->SetBounds(10, 10, 600, 340);
    AddDemoExportMenu(form.get(), grid);
    form->Show();
    driver.ProcessEvents();

    TDBGridQzDataGroupsQz* grouping = grid->GetDataGrouping();
    ASSERT_TRUE(grouping->IsGroupingWorks());
    EXPECT_TRUE(grouping->GetGroupPanelVisible());
    TGroupDataTreeNodeQz* root = grouping->GetGroupDataTree()->GetRoot();
    ASSERT_EQ(root->GetGroupChildCount(), 3) << "张三, 李四, 王五";
    QStringList handlers;
    for (Integer i = 0; i < root->GetGroupChildCount(); ++i)
        handlers << VarToStr(root->Child(i)->GetKeyValue());
    // Sorted so that the order of the groups plays no part. QStringList sorts by character code,
    // which puts 张 (5F20) before 李 (674E) and 王 (738B), the order written below.
    handlers.sort();
    EXPECT_EQ(handlers, (QStringList{u"张三"_qs, u"李四"_qs, u"王五"_qs}));
    EXPECT_GT(grid->GetOutBoundaryData()->TopMargin, 0) << "the panel above the titles";

    TMenuItem* exportMenu = form->GetMenu()->GetItems()->Items(0);
    ASSERT_EQ(exportMenu->Count(), 5);
    QTemporaryDir folder;
    // Matched with the menu items by index, so a new or moved item needs the same change here. The
    // count asserted above keeps the loop inside the array.
    const char* const files[] = {"book.csv", "book.txt", "wide.txt", "book.rtf", "book.dbif"};
    for (Integer i = 0; i < exportMenu->Count(); ++i) {
        SCOPED_TRACE(exportMenu->Items(i)->GetCaption().toStdString());
        // The file name is queued before the click, because the save dialog opens and closes
        // within it.
        driver.ChooseFiles({folder.filePath(QString::fromUtf8(files[i]))});
        exportMenu->Items(i)->Click();
        QFile file(folder.filePath(QString::fromUtf8(files[i])));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // A lower bound of 2000 bytes, ten for each of the 200 records; a file with only its
        // header stays below it.
        EXPECT_GT(file.size(), 200 * 10) << "every record written";
    }
    QFile text(folder.filePath("book.txt"));
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    EXPECT_TRUE(AnsiToString(text.readAll()).startsWith(QStringLiteral("日期\t摘要\t收入金额\t支出金额\t经办人")));
    TFileStream interchange(folder.filePath("book.dbif"), fmOpenRead);
    TStringList names;
    ReadInterchangeHeader(&interchange, &names);
    EXPECT_EQ(names.GetCount(), 5);
    // Asserted, as back() on an empty list would be undefined.
    ASSERT_FALSE(driver.Dialogs.empty());
    EXPECT_EQ(driver.Dialogs.back().Kind, TDialogKind::SaveFile);
}

// A click on the grouping demo's chip reverses the order of its groups, as
// a title button does; a second click restores it.
TEST(DataGridDemo, TheGroupingDemosChipClickReversesItsGroups)
{
    DataGridDemoFixture demo(BuildGroupingDemo, {600, 340});
    TGuiDriver& driver = demo.Driver;
    TDBGridQz* grid = demo.Grid;

    TDBGridQzDataGroupsQz* grouping = grid->GetDataGrouping();
    // The root is fetched once and read after each click, so reordering must keep the same root
    // node and only rearrange its children.
    TGroupDataTreeNodeQz* root = grouping->GetGroupDataTree()->GetRoot();
    const auto groups = [&] {
        QStringList keys;
        for (Integer i = 0; i < root->GetGroupChildCount(); ++i)
            keys << VarToStr(root->Child(i)->GetKeyValue());
        return keys;
    };
    const QStringList ascending = groups();
    ASSERT_EQ(ascending.size(), 3);
    const TRect chip = grid->Private().GroupPanelView->GetGroupLevelChipRect(0);
    const TPoint inside = Point(chip.Left + 4, chip.Top + 4);
    // The groups start ascending, so the first click gives descending and the second ascending
    // again.
    for (TSortOrderQz order : {soDescQz, soAscQz}) {
        driver.Click(grid, inside);
        driver.ProcessEvents();
        EXPECT_EQ(grid->GetTrackingState(), 0);
        EXPECT_EQ(grouping->GetActiveLevel(0)->GetSortOrder(), order);
        QStringList expected = ascending;
        if (order == soDescQz)
            std::reverse(expected.begin(), expected.end());
        EXPECT_EQ(groups(), expected);
    }
    EXPECT_EQ(grouping->GetActiveLevelCount(), 1) << "the click moved no level";
}

// The record that was current when the chip is clicked stays current, its
// row follows it to the group's new place and is scrolled into view.
TEST(DataGridDemo, TheGroupingDemosChipClickKeepsTheCurrentRecordInView)
{
    // The grid is low on purpose: the current row has to leave the first screen when its group
    // moves, or there would be nothing to scroll.
    DataGridDemoFixture demo(BuildGroupingDemo, {480, 300});
    TGuiDriver& driver = demo.Driver;
    TDBGridQz* grid = demo.Grid;
    grid->SetFocus();
    driver.PressKey(VK_DOWN);
    driver.ProcessEvents();
    TDataSet* data = grid->GetDataSource()->GetDataSet();
    const Integer recNo = data->GetRecNo();
    TGridGroupDataTreeQz* tree = grid->GetDataGrouping()->GetGroupDataTree();
    TGroupDataTreeNodeQz* current = tree->GetCurrentNode();
    // Record numbers count from 1 and the node's record index from 0.
    ASSERT_EQ(current->GetRecordIndex(), recNo - 1);

    const TRect chip = grid->Private().GroupPanelView->GetGroupLevelChipRect(0);
    driver.Click(grid, Point(chip.Left + 4, chip.Top + 4));
    driver.ProcessEvents();
    ASSERT_EQ(grid->GetDataGrouping()->GetActiveLevel(0)->GetSortOrder(), soDescQz);
    EXPECT_EQ(data->GetRecNo(), recNo);
    // The same node object must survive the reversal. A tree built anew would fail here even if it
    // showed the right record.
    EXPECT_EQ(tree->GetCurrentNode(), current);
    // The node's place among the shown nodes, plus the rows above the data, gives its grid row.
    const Integer row = tree->IndexOfFlatNode(current) + grid->GetTopDataOffset();
    // Beyond the rows of the first screen, so the range checks below can hold only if the grid has
    // scrolled.
    EXPECT_GT(row, grid->GetTopDataOffset() + grid->GetVisibleRowCount()) << "its group went to the end";
    EXPECT_EQ(grid->GetRow(), row);
    EXPECT_GE(row, grid->GetTopRow());
    EXPECT_LT(row, grid->GetTopRow() + grid->GetVisibleRowCount()) << "scrolled into view";
}

// The footer row under the grouped rows shows the grand totals of the
// group footer, at its height from the start and after a chip click.
TEST(DataGridDemo, TheGroupingDemosFooterRowShowsTheGrandTotals)
{
    DataGridDemoFixture demo(BuildGroupingDemo, {480, 300});
    TGuiDriver& driver = demo.Driver;
    TDBGridQz* grid = demo.Grid;
    // Dark pixels inside a cell of that row, in client coordinates (the
    // grab holds the frame too).
    const auto inkIn = [&](Integer DataCol) {
        const QImage image = driver.Grab(grid);
        const TPoint client = grid->GetClientOrigin();
        // Where the client area begins within the grabbed widget. It is added to each pixel
        // position, as the cell is given in client coordinates.
        const QPoint origin = grid->Widget()->mapFromGlobal(QPoint(client.X, client.Y));
        // The footer row comes right after the ordinary rows, so its index equals their count. The
        // full row count is therefore one more, as asserted in the loop.
        TRect cell = grid->CellRect(grid->DataToRawColumn(DataCol), grid->GetRowCount());
        // Two pixels less on each side keep the grid lines out of the count, so an empty cell
        // gives exactly 0.
        InflateRect(cell, -2, -2);
        int ink = 0;
        for (int y = cell.Top; y < cell.Bottom; ++y)
            for (int x = cell.Left; x < cell.Right; ++x)
                ink += qGray(image.pixel(x + origin.x(), y + origin.y())) < 96;
        return ink;
    };
    const TRect chip = grid->Private().GroupPanelView->GetGroupLevelChipRect(0);
    // The click at the end of the first pass sets up the second.
    for (const char* when : {"shown", "after a chip click"}) {
        SCOPED_TRACE(when);
        ASSERT_EQ(grid->GetFullRowCount(), grid->GetRowCount() + 1);
        EXPECT_EQ(grid->GetRowHeights(grid->GetRowCount()), grid->GetDefaultRowHeight());
        EXPECT_GT(inkIn(2), 20) << "the income total";
        EXPECT_EQ(inkIn(1), 0) << "no total for the summaries";
        driver.Click(grid, Point(chip.Left + 4, chip.Top + 4));
        driver.ProcessEvents();
    }
}

// A column dragged onto the grouping demo's panel groups the grid and is
// hidden; a CSV export of the whole grid still writes the records as the
// table holds them, with the columns the grid shows: no group rows, and
// not the hidden column.
TEST(DataGridDemo, TheGroupedCsvExportWritesTheRecordsWithTheShownColumns)
{
    DataGridDemoFixture demo(BuildGroupingDemo, {600, 340});
    TGuiDriver& driver = demo.Driver;
    TDBGridQz* grid = demo.Grid;

    // Kept as a pointer, so that the same column can be recognised as the new level's column after
    // the drag has hidden it.
    TColumnQz* summary = grid->GetColumns()->GetColumn(1);
    const TRect title = grid->CellRect(grid->DataToRawColumn(1), 0);
    const TPoint from = Point((title.Left + title.Right) / 2, title.Top + 3);
    const TRect chip = grid->Private().GroupPanelView->GetGroupLevelChipRect(0);
    const TPoint to = Point(chip.Right + 20, chip.Top + 2);
    driver.MouseDown(grid, from);
    // The halfway move with the button held makes this a drag; a press and release at one spot
    // would be a click. The drop point lies 20 pixels right of the existing chip, so the column
    // becomes the second level.
    driver.MouseMove(grid, Point((from.X + to.X) / 2, (from.Y + to.Y) / 2), {ssLeft});
    driver.MouseMove(grid, to, {ssLeft});
    driver.MouseUp(grid, to);
    driver.ProcessEvents();
    TDBGridQzDataGroupsQz* grouping = grid->GetDataGrouping();
    ASSERT_EQ(grouping->GetActiveLevelCount(), 2);
    EXPECT_EQ(grouping->GetActiveLevel(1)->GetColumn(), summary);
    EXPECT_FALSE(summary->GetVisible());

    TMemoryStream csv;
    WriteGridAs(TDBGridQzExportAsCSV::StaticClass(), grid, &csv, true);
    const QStringList lines =
        AnsiToString(QByteArray(static_cast<const char*>(csv.GetMemory()), int(csv.GetSize()))).split(u"\r\n"_qs);
    // The title line and one line for each record. Written group rows would raise the count.
    ASSERT_EQ(lines.size(), 1 + 200);
    EXPECT_EQ(lines[0], u"\"日期\";\"收入金额\";\"支出金额\";\"经办人\""_qs);
    // The first two records have different handlers.
    EXPECT_EQ(lines[1].section(u';', -1), u"\"张三\""_qs);
    EXPECT_EQ(lines[2].section(u';', -1), u"\"李四\""_qs) << "the table's order, not the groups'";
}
