// Small routines shared by the report model, the engine, the preview and
// the designer.
#pragma once

#include "Classes.h"
#include "Forms.h"
#include "Graphics.h"
#include "ImgList.h"

#include <memory>
#include <vector>

struct TzmoFloatRect {
    Extended Left = 0;
    Extended Top = 0;
    Extended Right = 0;
    Extended Bottom = 0;
};

struct TzmoFloatPoint {
    Extended X = 0;
    Extended Y = 0;
};

TzmoFloatRect MakeFloatRect(Extended Left, Extended Top, Extended Right, Extended Bottom);
TzmoFloatPoint MakeFloatPoint(Extended X, Extended Y);

class TzmoComponent;

// An area for overlap tests; extents that overlap by no more than 1e-4
// only touch.
// Extents that overlap by no more than this do not overlap.
inline constexpr Extended zmoTolerance = 1e-4;

class TzmoRectArea : public TObject {
    T_CLASS(TzmoRectArea, TObject)
public:
    TzmoRectArea() = default;
    TzmoRectArea(Extended ALeft, Extended ATop, Extended ARight, Extended ABottom);
    // The component's absolute bounds.
    explicit TzmoRectArea(const TzmoComponent* Component);

    Extended Left = 0;
    Extended Top = 0;
    Extended Right = 0;
    Extended Bottom = 0;

    bool InterceptsX(const TzmoRectArea& Other) const;
    bool InterceptsY(const TzmoRectArea& Other) const;
    // The common horizontal extent (Top and Bottom 0); nil without one.
    std::unique_ptr<TzmoRectArea> InterceptX(const TzmoRectArea& Other) const;
};

// True when A and B differ by more than 1e-4.
bool zmoFloatDiffers(Extended A, Extended B);
// X rounded to eight decimals (ties to even).
Extended zmoRound8(Extended X);
// The largest number a report file may hold where a number is read: ten
// million pixels is 2.6 km of paper, and device coordinates made from such
// numbers stay far from the 32-bit limits.
constexpr Extended zmoMaxFileNumber = 1e7;
// Reads "," and "." alike as the decimal separator and ignores blanks;
// raises EConvertError for bad text and for numbers beyond
// zmoMaxFileNumber either way.
Extended zmoStrToFloat(const String& Text);
// Most columns a page or a data band may have.
constexpr Integer zmoMaxColumns = 1000;
// Most rows a data band may print without a data set.
constexpr Integer zmoMaxRowCount = 1000000;
// Most copies one print may ask for, as the print dialog allows.
constexpr Integer zmoMaxCopies = 32767;
// A count read from a file, when it lies in 0 .. Limit; raises
// EConvertError naming What otherwise.
Integer zmoCheckedCount(Int64 Value, Integer Limit, const char* What);
// "%2.2f" when X has a fractional part, else FloatToStr.
String zmoFloatToStr(Extended X);

// Fills List with the decimal page numbers of a text like "1,3,5-12";
// "7-" runs to LastPage, and so does any range end beyond it. Raises
// EConvertError for a piece that is no number.
void ParsePageNumbers(const String& Text, TStrings* List, Integer LastPage);

// Finds the expression opened at StartPos (1-based, at an Open delimiter)
// and its matching Close, counting nested pairs outside quotes. Expr gets
// the text between them and EndPos the position of the last character of
// the closing delimiter; StartPos moves to the first Open found.
void ExtractDelimitedExpr(const String& Text, const String& Open, const String& Close, String& Expr,
                          Integer& EndPos, Integer& StartPos);

// An expression of a text: its opening delimiter starts at Start and its
// closing one ends before End (0-based).
struct TzmoDelimitedExpr {
    qsizetype Start = 0;
    qsizetype End = 0;
    String Expr;
};

// The Open...Close expressions of Text as ExtractDelimitedExpr reads them,
// each looked for after the previous one; an opening delimiter without its
// closing one stays text. One pass over the text, however many delimiters
// stay unclosed.
std::vector<TzmoDelimitedExpr> FindDelimitedExprs(const String& Text, const String& Open, const String& Close);

// List gets the pieces of Text between the delimiters; two delimiters in a
// row give an empty piece, a final one none.
void SplitToStrings(const String& Text, TStrings* List, Char Delimiter);

// The whole stream, from position 0, as upper-case hexadecimal.
String zmoStreamToHex(TStream* Stream);
// Decodes the text's pairs of hex digits into Stream from position 0; an
// odd last digit is ignored and decoding stops at a pair that is no hex.
void zmoHexToStream(const String& Text, TStream* Stream);
// CRC-32 (zlib's) of the whole stream.
Cardinal zmoStreamChecksum(TMemoryStream* Stream);

// Message boxes captioned by the language texts of "mbError", "mbConfirm"
// and "mbInfo".
void zmoErrorMsg(const String& Text);
Integer zmoConfirmMsg(const String& Text, Integer Buttons);
void zmoInfoMsg(const String& Text);

// Cuts Bitmap into cells, row by row, each masked by its transparent
// colour; with a twin list the cells alternate between List and TwinList.
void zmoCutBitmapToImages(TBitmap* Bitmap, Integer CellWidth, Integer CellHeight, TCustomImageList* TwinList,
                          TCustomImageList* List);
// Draws Bitmap at X, Y without its transparent colour; nothing for nil.
void DrawTransparentBitmap(TCanvas* Canvas, Integer X, Integer Y, TBitmap* Bitmap);
// Stretches Graphic into Rect; HighQuality scales a picture of the
// graphic's own size smoothly. A metafile is always drawn as vectors.
void zmoStretchGraphic(TCanvas* Canvas, const TRect& Rect, TGraphic* Graphic, bool HighQuality);

// Creates a new file "jq..." (mode 0600) in Folder, or in the program's
// private temporary folder when Folder is empty, and returns its name.
// Raises EFCreateError when no file can be made there.
String zmoGetTempFileName(const String& Folder);
// Write fills a temporary file that then replaces FileName atomically;
// raises EFCreateError when that fails, the old file left whole.
void zmoSaveFileAtomically(const String& FileName, const std::function<void(TStream*)>& Write);
// The program's folder, ending in "/".
String GetAppFolder();
// FileName exists inside Folder, once links are resolved.
bool zmoLiesInFolder(const String& FileName, const String& Folder);
// An absolute name, or one that climbs out of its folder.
bool zmoIsOutsideName(const String& Name);

// The hidden form that parents dialog controls not on a shown dialog. Its
// messages WM_USER + 1 and WM_USER + 2 make and drop the window of the
// control whose object handle is in WParam.
class TParentForm : public TForm {
    T_CLASS(TParentForm, TForm)
public:
    explicit TParentForm(TComponent* AOwner);
    void WndProc(TMessage& Message) override;
};

constexpr Cardinal zmoCreateControlHandle = WM_USER + 1;
constexpr Cardinal zmoDestroyControlHandle = WM_USER + 2;

// The hidden parent form, made with its window on first use. At program
// end every control still on it is taken off before it is freed.
TParentForm* zmoParentForm();
