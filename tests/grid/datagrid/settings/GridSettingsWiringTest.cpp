// How the grid reaches its settings objects: fonts that follow the grid's,
// components forgotten when freed, the legacy stream properties, the row
// colours, the edit-button conditions and rows sized by the user.
#include "DBGridQzGrid.h"
#include "DBGridQzStyle.h"
#include "GuiDriver.h"
#include "ImgList.h"
#include "Menus.h"
#include "MemDataSet.h"
#include "StdCtrls.h"
#include "DBGridQzGrid_p.h"

#include <gtest/gtest.h>

namespace {

// The bytes are copied out of the stream's memory, because that memory goes when the stream does.
QByteArray StoreComponent(TComponent* Source)
{
    TMemoryStream stream;
    stream.WriteComponent(Source);
    return QByteArray(static_cast<const char*>(stream.GetMemory()), qsizetype(stream.GetSize()));
}

// Whether a stored form holds a property of that exact name (names are
// stored after their length).
bool HasProperty(const QByteArray& Stored, const char* Name)
{
    const QByteArray name(Name);
    // The length byte keeps a name from matching inside a longer one. VTitleMargin is looked for
    // as 12 and the name, so it is not found in TitleParams.VTitleMargin, which is stored with
    // length 24 and has a dot before that part.
    return Stored.contains(char(name.size()) + name);
}

void ReadComponent(const QByteArray& Bytes, TComponent* Target)
{
    TMemoryStream stream;
    stream.WriteBuffer(Bytes.constData(), Integer(Bytes.size()));
    // Writing leaves the position at the end, so without the rewind there would be nothing to
    // read.
    stream.SetPosition(0);
    stream.ReadComponent(Target);
}

// A grid as an older form stored it: the legacy title and footer
// properties, written the way such forms hold them.
class TLegacyGridQz : public TDBGridQz {
    T_CLASS(TLegacyGridQz, TDBGridQz)
public:
    using TDBGridQz::TDBGridQz;
    // Has to be set before the grid is stored, because DefineProperties hands it to the filer as
    // the writer of FooterColor.
    std::function<void(TWriter*)> WriteFooterColor;

protected:
    // Each property gets no reader and a fixed true for having data, so it is written every time.
    // This class is only stored here; a plain TDBGridQz does the reading.
    void DefineProperties(TFiler* Filer) override
    {
        TDBGridQz::DefineProperties(Filer);
        // Value is captured by copy, as the filer calls the inner function later than the line
        // that names the property.
        const auto integer = [Filer](const char* Name, Integer Value) {
            Filer->DefineProperty(
                QString::fromLatin1(Name), nullptr, [Value](TWriter* Writer) { Writer->WriteInteger(Value); }, true);
        };
        integer("TitleHeight", 31);
        integer("TitleLines", 2);
        integer("VTitleMargin", 6);
        Filer->DefineProperty(
            QStringLiteral("UseMultiTitle"), nullptr, [](TWriter* Writer) { Writer->WriteBoolean(true); }, true);
        Filer->DefineProperty(QStringLiteral("FooterColor"), nullptr, WriteFooterColor, true);
    }
};

} // namespace

TEST(GridSettingsWiring, TitleAndFooterFontsAreTheSettingsFontsAndFollowTheGrid)
{
    TGuiDriver driver;
    TDBGridQz grid(nullptr);
    // These compare pointers: the grid hands out the font object of its settings, not an equal
    // copy.
    EXPECT_EQ(grid.GetTitleFont(), grid.GetTitleParams()->GetFont());
    EXPECT_EQ(grid.GetFooterFont(), grid.GetFooterParams()->GetFont());

    // A font change of the grid reaches both while they follow it.
    grid.GetFont()->SetName(QStringLiteral("Courier New"));
    grid.GetFont()->SetHeight(-17);
    // The font of the empty data info follows the grid in the same way, so it is checked along
    // with the other two.
    for (TFont* font : {grid.GetTitleFont(), grid.GetFooterFont(), grid.GetEmptyDataInfo()->GetFont()}) {
        EXPECT_EQ(font->GetName(), QStringLiteral("Courier New"));
        EXPECT_EQ(font->GetHeight(), -17);
    }

    // Setting the title font through the grid stops it following.
    TFont bold;
    // The copy starts with the grid's height of -17. When the grid then goes to -25, a title font
    // still at -17 has stopped following, while the footer font at -25 has not.
    bold.Assign(grid.GetFont());
    bold.SetStyle({fsBold});
    grid.SetTitleFont(&bold);
    EXPECT_FALSE(grid.GetTitleParams()->GetParentFont());
    grid.GetFont()->SetHeight(-25);
    EXPECT_EQ(grid.GetTitleFont()->GetHeight(), -17);
    EXPECT_TRUE(grid.GetTitleFont()->GetStyle().Contains(fsBold));
    EXPECT_EQ(grid.GetFooterFont()->GetHeight(), -25);
}

TEST(GridSettingsWiring, FreedImageListsAndMenusAreForgotten)
{
    TGuiDriver driver;
    TDBGridQz grid(nullptr);
    // Created without an owner, so the test can delete the list and the menus while the grid still
    // refers to them.
    auto* images = new TImageList(nullptr);
    auto* dropDown = new TPopupMenu(nullptr);
    auto* titleMenu = new TPopupMenu(nullptr);
    grid.SetTitleImages(images);
    grid.GetIndicatorTitle()->SetDropdownMenu(dropDown);
    grid.GetTitleParams()->SetPopupMenu(titleMenu);
    EXPECT_EQ(grid.GetTitleImages(), images);
    // Set through the grid and read through the title settings, which shows that both give the
    // same list.
    EXPECT_EQ(grid.GetTitleParams()->GetImages(), images);
    EXPECT_EQ(grid.GetIndicatorTitleDropdownMenu(), dropDown);

    // The grid outlives all three objects. The getters must return null afterwards, since a kept
    // pointer would refer to freed memory.
    delete images;
    delete dropDown;
    delete titleMenu;
    EXPECT_EQ(grid.GetTitleImages(), nullptr);
    EXPECT_EQ(grid.GetIndicatorTitleDropdownMenu(), nullptr);
    EXPECT_EQ(grid.GetTitleParams()->GetPopupMenu(), nullptr);
}

TEST(GridSettingsWiring, AChangeOfTheTitleImagesRepaintsTheGrid)
{
    TGuiDriver driver;
    TDBGridQz grid(nullptr);
    TImageList images(nullptr);
    grid.SetTitleImages(&images);
    grid.Private().TitleImageChangeLink->OnChange = nullptr; // observe the link only
    bool told = false;
    // Takes the place of the grid's own handler and notes whether the sender is this very list, so
    // a call from some other object would not count.
    grid.Private().TitleImageChangeLink->OnChange = [&](TObject* Sender) { told = Sender == &images; };
    TBitmap bitmap;
    bitmap.SetSize(16, 16);
    images.Add(&bitmap, nullptr);
    EXPECT_TRUE(told);
    grid.SetTitleImages(nullptr);
    // Cleared after the list is detached, so that only the Add below could set it again.
    told = false;
    images.Add(&bitmap, nullptr);
    EXPECT_FALSE(told);
}

TEST(GridSettingsWiring, LegacyPropertiesAreReadAndNeverWritten)
{
    TGuiDriver driver;
    // A stored colour can be an identifier or a plain number, and reading has to accept both forms
    // for FooterColor.
    const struct {
        const char* Name;
        std::function<void(TWriter*)> Write;
        TColor Expected;
    } cases[] = {
        {"identifier", [](TWriter* Writer) { Writer->WriteIdent(QStringLiteral("clYellow")); }, clYellow},
        {"integer", [](TWriter* Writer) { Writer->WriteInteger(0x00336699); }, TColor(0x00336699)},
    };
    for (const auto& c : cases) {
        TLegacyGridQz legacy(nullptr);
        legacy.WriteFooterColor = c.Write;
        TDBGridQz grid(nullptr);
        // The legacy grid writes the old names and a plain grid reads them. The 31, 2, 6 and true
        // from DefineProperties must then turn up in the title settings.
        ReadComponent(StoreComponent(&legacy), &grid);
        EXPECT_EQ(grid.GetFooterParams()->GetColor(), c.Expected) << c.Name;
        EXPECT_EQ(grid.GetTitleParams()->GetRowHeight(), 31) << c.Name;
        EXPECT_EQ(grid.GetTitleParams()->GetRowLines(), 2) << c.Name;
        EXPECT_EQ(grid.GetTitleParams()->GetVTitleMargin(), 6) << c.Name;
        EXPECT_TRUE(grid.GetTitleParams()->GetMultiTitle()) << c.Name;

        const QByteArray stored = StoreComponent(&grid);
        // Storing the grid that has just read the old names must not bring them back, even though
        // their values are now set.
        for (const char* name : {"TitleHeight", "TitleLines", "VTitleMargin", "UseMultiTitle", "FooterColor"})
            EXPECT_FALSE(HasProperty(stored, name)) << name;
        // The margin is still stored, but under its path in the title settings, so leaving out the
        // old name loses nothing.
        EXPECT_TRUE(HasProperty(stored, "TitleParams.VTitleMargin")) << c.Name;
    }
}

TEST(GridSettingsWiring, RowColoursFollowTheGridColourUntilSetAndAreStoredOnlyThen)
{
    TGuiDriver driver;
    TDBGridQz grid(nullptr);
    // Neither row colour has been set yet, so both report the grid's colour and neither is written
    // to the stream.
    grid.SetColor(clAqua);
    EXPECT_EQ(grid.GetEvenRowColor(), clAqua);
    EXPECT_EQ(grid.GetOddRowColor(), clAqua);
    QByteArray stored = StoreComponent(&grid);
    EXPECT_FALSE(HasProperty(stored, "EvenRowColor"));
    EXPECT_FALSE(HasProperty(stored, "OddRowColor"));

    // Only the odd colour is set. When the grid turns white, the even rows turn white with it and
    // the odd rows keep their green.
    grid.SetOddRowColor(clMoneyGreen);
    grid.SetColor(clWhite);
    EXPECT_EQ(grid.GetOddRowColor(), clMoneyGreen);
    EXPECT_EQ(grid.GetEvenRowColor(), clWhite);
    stored = StoreComponent(&grid);
    EXPECT_TRUE(HasProperty(stored, "OddRowColor"));
    EXPECT_FALSE(HasProperty(stored, "EvenRowColor"));

    // Setting the colour it shows already still marks it stored.
    grid.SetEvenRowColor(clWhite);
    EXPECT_TRUE(grid.IsEvenRowColorStored());
    TDBGridQz loaded(nullptr);
    ReadComponent(StoreComponent(&grid), &loaded);
    EXPECT_EQ(loaded.GetOddRowColor(), clMoneyGreen);
    EXPECT_EQ(loaded.GetEvenRowColor(), clWhite);
    // The colour alone would not prove much, as a row colour that follows a white grid is white
    // too. The flag shows that the value was read as the row's own.
    EXPECT_TRUE(loaded.IsEvenRowColorStored());
}

// A shown grid over three records whose columns show edit buttons, and an
// edit beside it.
struct ThreeRecordsFixture {
    TGuiDriver Driver;
    std::unique_ptr<TForm> Form{new TForm(nullptr)};
    std::unique_ptr<TMemDataSet> Data{new TMemDataSet(nullptr)};
    std::unique_ptr<TDataSource> Source{new TDataSource(nullptr)};
    // Owned by the form, like the edit beside it, so neither is deleted by the fixture itself.
    TDBGridQz* Grid = new TDBGridQz(Form.get());
    // Gives the focus somewhere to go, so that a test can make the grid inactive.
    TEdit* Other = new TEdit(Form.get());

    ThreeRecordsFixture()
    {
        Data->AddColumn("N", ftInteger);
        Data->AddColumn("M", ftInteger);
        for (int n = 1; n <= 3; ++n)
            Data->AddRow({Variant(n), Variant(n * 10)});
        Data->Open();
        Source->SetDataSet(Data.get());
        Form->SetBounds(0, 0, 400, 300);
        Grid->SetParent(Form.get());
        Grid->SetBounds(0, 0, 300, 200);
        Grid->SetDataSource(Source.get());
        Other->SetParent(Form.get());
        Other->SetBounds(310, 0, 80, 20);
        // Runs after the data source is connected, so that the grid has its columns for N and M.
        // Without this switch a column shows no edit button, whatever the options say.
        for (Integer i = 0; i < Grid->GetColumns()->GetCount(); ++i)
            Grid->GetColumns()->GetColumn(i)->SetAlwaysShowEditButton(true);
        Form->Show();
        Driver.ProcessEvents();
    }
};

TEST(GridSettingsWiring, EditButtonsShowWhereTheOptionsAllow)
{
    ThreeRecordsFixture f;
    TDBGridQz* grid = f.Grid;
    TColumnQz* column = grid->GetColumns()->GetColumn(0);
    TColumnQz* second = grid->GetColumns()->GetColumn(1);
    // Grid coordinates of the current cell, not a column index or a record number. The neighbours
    // are reached by adding 1: col + 1 is the second column, row + 1 the next record.
    const Integer col = grid->GetCol();
    const Integer row = grid->GetRow();
    grid->SetFocus();
    f.Driver.ProcessEvents();
    // The grid active case expects buttons, which needs the focus, so the test stops here if the
    // grid did not get it.
    ASSERT_TRUE(grid->ContainsFocus());

    // Cells: current, same row, other row.
    const struct {
        const char* Name;
        TEditButtonsShowOptionsQz Options;
        bool Editing;
        bool Current, SameRow, OtherRow;
    } cases[] = {
        {"none", {}, false, true, true, true},
        {"current cell", {sebShowOnlyForCurCellQz}, false, true, false, false},
        {"current row", {sebShowOnlyForCurRowQz}, false, true, true, false},
        {"grid active", {sebShowOnlyWhenGridActiveQz}, false, true, true, true},
        {"editing, browsing", {sebShowOnlyWhenDataEditingQz}, false, false, false, false},
        {"editing, editing", {sebShowOnlyWhenDataEditingQz}, true, true, true, true},
        {"row and editing", {sebShowOnlyForCurRowQz, sebShowOnlyWhenDataEditingQz}, true, true, true, false},
    };
    for (const auto& c : cases) {
        grid->SetEditButtonsShowOptions(c.Options);
        // Editing starts after the options are set and is cancelled after the checks, so the next
        // case begins in browse mode on the same record.
        if (c.Editing)
            f.Data->Edit();
        EXPECT_EQ(grid->ShowEditButtonsInCell(column, col, row), c.Current) << c.Name;
        EXPECT_EQ(grid->ShowEditButtonsInCell(second, col + 1, row), c.SameRow) << c.Name;
        EXPECT_EQ(grid->ShowEditButtonsInCell(column, col, row + 1), c.OtherRow) << c.Name;
        if (c.Editing)
            f.Data->Cancel();
    }

    // Only while the grid has the focus; a column without the switch never.
    grid->SetEditButtonsShowOptions({sebShowOnlyWhenGridActiveQz});
    // The options stay as they are and only the focus moves, so the lost focus alone must hide the
    // button.
    f.Other->SetFocus();
    f.Driver.ProcessEvents();
    EXPECT_FALSE(grid->ShowEditButtonsInCell(column, col, row));
    // With no options left to refuse the cell, the column's own switch is the only reason for the
    // answer.
    grid->SetEditButtonsShowOptions({});
    column->SetAlwaysShowEditButton(false);
    EXPECT_FALSE(grid->ShowEditButtonsInCell(column, col, row));
}

TEST(GridSettingsWiring, RowsSizedByTheUserGiveTheRowHeight)
{
    ThreeRecordsFixture f;
    TDBGridQz* grid = f.Grid;
    const Integer row = grid->GetTopDataOffset();
    // The row must exist in the grid before its height is set; otherwise the height checks below
    // would mean nothing.
    ASSERT_LT(row, grid->GetFixedRowCount() + grid->GetRolRowCount());
    const Integer dataRowHeight = grid->GetDataRowHeight();

    // A height set by the program leaves RowHeight alone.
    grid->SetRowContentHeight(row, dataRowHeight + 9);
    EXPECT_EQ(grid->GetRowHeight(), 0);

    // Stands in for a user dragging a row border. The flag serves one change: SetRowContentHeight
    // turns the new height into RowHeight and clears it, so every later step sets it again.
    grid->Private().RowsSizedByUser = true;
    grid->SetRowContentHeight(row, dataRowHeight + 7);
    EXPECT_EQ(grid->GetRowHeight(), dataRowHeight + 7);
    EXPECT_EQ(grid->GetRowLines(), 0);
    EXPECT_FALSE(grid->Private().RowsSizedByUser);

    // Not while the rows fit their text.
    grid->SetRowHeight(0);
    grid->SetOptionsQz(grid->GetOptionsQz() + TDBGridQzOptions{dghAutoFitRowHeight});
    grid->Private().RowsSizedByUser = true;
    grid->SetRowContentHeight(row, dataRowHeight + 5);
    EXPECT_EQ(grid->GetRowHeight(), 0);

    // Nor while a handler gives the rows their heights.
    grid->SetOptionsQz(grid->GetOptionsQz() - TDBGridQzOptions{dghAutoFitRowHeight});
    // The handler does nothing with the height it is given; having one assigned is enough.
    grid->OnGetRowHeight = [](TCustomDBGridQz*, Integer&) {};
    grid->Private().RowsSizedByUser = true;
    grid->SetRowContentHeight(row, dataRowHeight + 3);
    EXPECT_EQ(grid->GetRowHeight(), 0);
}

TEST(GridSettingsWiring, AFreedDataSetLeavesTheGridAndItsSumList)
{
    ThreeRecordsFixture f;
    // An active sum list refers to the data set itself, which gives the list something to let go
    // of when the data set is freed.
    f.Grid->GetSumList()->SetActive(true);
    ASSERT_EQ(f.Grid->GetSumList()->GetDataSet(), f.Data.get());
    // Frees the data set while the source, the grid and the sum list still exist, so each of them
    // has to drop its reference.
    f.Data.reset();
    EXPECT_EQ(f.Grid->GetSumList()->GetDataSet(), nullptr);
    EXPECT_EQ(f.Grid->GetMemTableInterface(), nullptr);
    // There is no value to compare here: painting has to get through with no data set behind the
    // grid.
    f.Grid->Repaint();
}
