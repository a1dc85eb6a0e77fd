// The pages of a report: report pages with their bands, subreports, data
// pages and dialog pages.
#pragma once

#include "zmoClassBands.h"
#include "zmoClassViews.h"

// The base of report, dialog and data pages.
class TzmoPage : public TzmoComponent {
    T_CLASS(TzmoPage, TzmoComponent)
public:
    using TzmoComponent::TzmoComponent;
    static void PublishProperties(TPropPublisher& p);
};

class TzmoSubreport;

enum TzmoDuplexMode { dmNone, dmVertical, dmHorizontal, dmSimplex };
DECLARE_ENUM_TYPEINFO(TzmoDuplexMode, dmNone, dmVertical, dmHorizontal, dmSimplex)

// The longest paper side a page takes, millimetres: five metres, longer
// than any roll a printer feeds.
constexpr Extended zmoMaxPaperSide = 5000;

// A page's paper and margins, millimetres.
struct TzmoPageGeometry {
    // What a page cannot hold, the first in the order of the fields.
    enum TFault { gfNone, gfWidth, gfHeight, gfLeft, gfTop, gfRight, gfBottom };

    // gfNone when each paper side is above 0 and at most zmoMaxPaperSide,
    // no margin is negative and opposite margins leave paper between them.
    TFault Fault() const;

    Extended Width = 0;
    Extended Height = 0;
    Extended Left = 0;
    Extended Top = 0;
    Extended Right = 0;
    Extended Bottom = 0;
};

// What a change of a page's paper may alter: orientation, paper number,
// paper sides and margins.
struct TzmoPaper {
    TPrinterOrientation Orientation = poPortrait;
    Integer Size = 0;
    TzmoPageGeometry Geometry;
};

// A sheet of paper holding bands: its size and margins in millimetres,
// orientation, columns, background and dataset. Width and Height are the
// paper size in whole pixels.
class TzmoReportPage : public TzmoPage {
    T_CLASS(TzmoReportPage, TzmoPage)
public:
    explicit TzmoReportPage(TComponent* AOwner);
    ~TzmoReportPage() override;
    static void PublishProperties(TPropPublisher& p);
    String GetKindCaption() const override;

    TPrinterOrientation GetOrientation() const { return FOrientation; }
    // Swaps the paper sides and turns the margins with the paper.
    void SetOrientation(TPrinterOrientation Value);
    Extended GetPaperWidth() const { return FPaperWidth; }
    // Custom sizes: the paper becomes 256.
    virtual void SetPaperWidth(Extended Value);
    Extended GetPaperHeight() const { return FPaperHeight; }
    virtual void SetPaperHeight(Extended Value);
    Integer GetPaperSize() const { return FPaperSize; }
    // Sizes from the paper table (as oriented); 256 and above keep them.
    virtual void SetPaperSize(Integer Value);
    void SetSizeAndDimensions(Integer APaperSize, Extended APaperWidth, Extended APaperHeight);
    void UpdateDimensions();
    // Margins of 10 mm and the current printer's paper and orientation.
    virtual void SetDefaults();
    TzmoPageGeometry Geometry() const
    {
        return {FPaperWidth, FPaperHeight, LeftMargin, TopMargin, RightMargin, BottomMargin};
    }
    TzmoPaper GetPaper() const { return {FOrientation, FPaperSize, Geometry()}; }
    // Takes Value as it stands, without the paper table or a turn of the
    // margins: the page gets back a paper GetPaper gave.
    void SetPaper(const TzmoPaper& Value);

    Extended LeftMargin = 0;
    Extended RightMargin = 0;
    Extended TopMargin = 0;
    Extended BottomMargin = 0;
    bool MirrorMargins = false;
    Integer GetColumns() const { return FColumns; }
    // Divides the printable width into equal columns.
    void SetColumns(Integer Value);
    Extended ColumnWidth = 0;
    TStrings* GetColumnPositions() const { return FColumnPositions.get(); }
    void SetColumnPositions(TStrings* Value) { FColumnPositions->Assign(Value); }
    Integer Bin = 7;
    Integer BinOtherPages = 7;
    TPicture* GetBackPicture() const { return FBackground->GetPicture(); }
    void SetBackPicture(TPicture* Value) { FBackground->SetPicture(Value); }
    TColor GetColor() const { return FBackground->GetColor(); }
    void SetColor(TColor Value) { FBackground->SetColor(Value); }
    TzmoFrame* GetFrame() const { return FBackground->GetFrame(); }
    void SetFrame(TzmoFrame* Value) { FBackground->SetFrame(Value); }
    TzmoDataSet* GetDataSet() const { return FDataSet.Get(); }
    void SetDataSet(TzmoDataSet* Value);
    String GetDataSetName() const;
    void SetDataSetName(const String& Value);
    TzmoDuplexMode Duplex = dmNone;
    bool EndlessHeight = false;
    bool EndlessWidth = false;
    bool LargeDesignHeight = false;
    String OutlineText;
    bool PrintIfEmpty = true;
    bool PrintOnPreviousPage = false;
    bool ResetPageNumbers = false;
    bool TitleBeforeHeader = true;
    TStrings* GetHGuides() const { return FHGuides.get(); }
    void SetHGuides(TStrings* Value) { FHGuides->Assign(Value); }
    TStrings* GetVGuides() const { return FVGuides.get(); }
    void SetVGuides(TStrings* Value) { FVGuides->Assign(Value); }
    void ClearGuides();
    String OnAfterPrint;
    String OnBeforePrint;
    String OnManualBuild;

    // The first child band of the class; nil when none.
    TzmoBand* FindBand(TClass BandClass) const;
    // The engine's top-level master data bands with a dataset, horizontal
    // and vertical, in position order; rebuilt for every run.
    std::vector<TzmoBand*> MasterBands;
    std::vector<TzmoBand*> VMasterBands;
    // The page is printed inside a subreport object.
    bool IsSubReport() const { return FSubReport.Get() != nullptr; }
    TzmoSubreport* SubReport() const { return FSubReport.Get(); }
    void SetSubReport(TzmoSubreport* Value) { FSubReport = Value; }
    // Draws the background inside the margins.
    void DrawBackground(TCanvas* Canvas, Extended ScaleX, Extended ScaleY, Extended OffsetX, Extended OffsetY);
    // Aligns views and bands within the printable area.
    void AlignChildren() override;

private:
    TPrinterOrientation FOrientation = poPortrait;
    Extended FPaperWidth = 0;
    Extended FPaperHeight = 0;
    Integer FPaperSize = 0;
    Integer FColumns = 0;
    std::unique_ptr<TStringList> FColumnPositions;
    std::unique_ptr<TStringList> FHGuides;
    std::unique_ptr<TStringList> FVGuides;
    std::unique_ptr<TzmoPictureView> FBackground;
    TObjectRef<TzmoDataSet> FDataSet;
    String FDataSetName;
    TObjectRef<TzmoSubreport> FSubReport;
};

// Prints another report page inside a band.
class TzmoSubreport : public TzmoView {
    T_CLASS(TzmoSubreport, TzmoView)
public:
    explicit TzmoSubreport(TComponent* AOwner);
    static void PublishProperties(TPropPublisher& p);
    String GetKindCaption() const override;
    // The view's drawing, then the object's name in its own font.
    void Draw(TCanvas* Canvas, Extended ScaleX, Extended ScaleY, Extended OffsetX, Extended OffsetY) override;

    TzmoReportPage* GetPage() const { return FPage.Get(); }
    // Links the page back to this object.
    void SetPage(TzmoReportPage* Value);
    bool PrintOnParent = false;

private:
    TObjectRef<TzmoReportPage> FPage;
};

// Holds the non-visual data components.
class TzmoDataPage : public TzmoPage {
    T_CLASS(TzmoDataPage, TzmoPage)
public:
    explicit TzmoDataPage(TComponent* AOwner);
    static void PublishProperties(TPropPublisher& p);
    String GetKindCaption() const override;
};

class TzmoDialogForm;

// A page of dialog controls, shown in a window of its own (its form,
// zmoClassDialog.h); absolute positions stop at it.
class TzmoDialogPage : public TzmoPage {
    T_CLASS(TzmoDialogPage, TzmoPage)
public:
    // The form of a page made while its report is Unattended is locked.
    explicit TzmoDialogPage(TComponent* AOwner);
    // Under the model's lock.
    ~TzmoDialogPage() override;
    static void PublishProperties(TPropPublisher& p);
    String GetKindCaption() const override;

    TzmoDialogForm* Form() const { return FForm.get(); }
    // The bounds go to the form, rounded.
    void SetLeft(Extended Value) override;
    void SetTop(Extended Value) override;
    void SetWidth(Extended Value) override;
    void SetHeight(Extended Value) override;
    String GetCaption() const { return FCaption; }
    void SetCaption(const String& Value);
    TColor GetColor() const { return FColor; }
    void SetColor(TColor Value);
    TModalResult GetModalResult() const;
    void SetModalResult(TModalResult Value);
    // Applied by ShowModal.
    TFormBorderStyle BorderStyle = bsSizeable;
    TPosition Position = poScreenCenter;
    TWindowState WindowState = wsNormal;
    String OnActivate;
    String OnClick;
    String OnCloseQuery;
    String OnDeactivate;
    String OnHide;
    String OnKeyDown;
    String OnKeyPress;
    String OnKeyUp;
    String OnShow;
    String OnResize;

    // Shows the form modally; its modal result. The form stays on top
    // afterwards.
    Integer ShowModal();
    // Takes the form's position and size, where the user left it.
    void UpdateBounds();

protected:
    void FontChanged() override;

private:
    std::unique_ptr<TzmoDialogForm> FForm;
    String FCaption;
    TColor FColor = clBtnFace;
};
