/*
 * Shared helpers for report code: tolerant overlap tests, number and page-list reading, delimited
 * expressions, stream encoding, message boxes, bitmap work, file handling and a hidden parent
 * form. The routines keep nothing of their own between calls except that form, which lives in a
 * function-local static. Number texts try a quick whole-number path before the general one, and
 * both end in the same range check. Expression search first pairs the delimiters and then walks
 * the pairs from left to right. A save builds on the temporary file routine: the file is filled,
 * closed and only then put in place.
 */
#include "zmoUtils.h"

#include "Cleanup.h"
#include "Math.h"
#include "zmoClassComponent.h"
#include "zmoRes.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>

#include <cerrno>
#include <cmath>
#include <stdlib.h>
#include <unistd.h>
#include <zlib.h>

TzmoFloatRect MakeFloatRect(Extended Left, Extended Top, Extended Right, Extended Bottom)
{
    return TzmoFloatRect{Left, Top, Right, Bottom};
}

TzmoFloatPoint MakeFloatPoint(Extended X, Extended Y)
{
    return TzmoFloatPoint{X, Y};
}

// ---------------------------------------------------------------------------

namespace {

// Both ends must pass by more than the tolerance. With a = 0..10, b = 9.99995..20 fails because
// 9.99995 is not below 9.9999, while b = 9.99..20 overlaps. An extent of no width still overlaps
// one that surrounds it: 5..5 lies in 0..10.
bool Overlap(Extended aLow, Extended aHigh, Extended bLow, Extended bHigh)
{
    return bLow < aHigh - zmoTolerance && bHigh > aLow + zmoTolerance;
}

} // namespace

TzmoRectArea::TzmoRectArea(Extended ALeft, Extended ATop, Extended ARight, Extended ABottom)
    : Left(ALeft)
    , Top(ATop)
    , Right(ARight)
    , Bottom(ABottom)
{
}

// Takes a snapshot of the bounds; moving or resizing the component later does not change the area.
TzmoRectArea::TzmoRectArea(const TzmoComponent* Component)
    : TzmoRectArea(Component->AbsLeft(), Component->AbsTop(), Component->AbsLeft() + Component->GetWidth(),
                   Component->AbsTop() + Component->GetHeight())
{
}

bool TzmoRectArea::InterceptsX(const TzmoRectArea& Other) const
{
    return Overlap(Left, Right, Other.Left, Other.Right);
}

bool TzmoRectArea::InterceptsY(const TzmoRectArea& Other) const
{
    return Overlap(Top, Bottom, Other.Top, Other.Bottom);
}

std::unique_ptr<TzmoRectArea> TzmoRectArea::InterceptX(const TzmoRectArea& Other) const
{
    if (!InterceptsX(Other))
        return nullptr;
    // 0..10 and 4..20 give 4..10. The test above ensures that the left result lies below the right
    // one.
    return std::make_unique<TzmoRectArea>(qMax(Left, Other.Left), 0, qMin(Right, Other.Right), 0);
}

bool zmoFloatDiffers(Extended A, Extended B)
{
    return std::abs(A - B) > zmoTolerance;
}

Extended zmoRound8(Extended X)
{
    // Scales, rounds to a whole number and scales back: 0.123456789 becomes 12345678.9, then
    // 12345679, then 0.12345679.
    return Extended(Round(X * 1e8)) / 1e8;
}

namespace {

// A whole number of at most 18 digits, with or without a minus, read
// directly: it is exact as an Extended, as the general reader makes it, and
// a template's positions and sizes are mostly such numbers.
bool TryWholeNumber(const String& Text, Extended& Value)
{
    const bool negative = Text.startsWith(u'-');
    const qsizetype first = negative ? 1 : 0;
    // Refuses an empty text and a lone minus, which have no digits. The limit of 18 digits keeps
    // the sum below 10^18, so the quint64 cannot overflow in the loop.
    if (Text.size() == first || Text.size() - first > 18)
        return false;
    quint64 number = 0;
    for (qsizetype i = first; i < Text.size(); ++i) {
        if (Text[i] < u'0' || Text[i] > u'9')
            return false;
        number = number * 10 + (Text[i].unicode() - u'0');
    }
    // The minus is applied after the conversion because number is unsigned.
    Value = negative ? -Extended(number) : Extended(number);
    return true;
}

// Text with either separator as the decimal one and without spaces.
String WithDecimalSeparator(const String& Text)
{
    String s;
    s.reserve(Text.size());
    for (QChar c : Text) {
        // There is no thousands separator: "1,234" reads as 1.234, and "1 234,5" as 1234.5 since
        // the blank is dropped.
        if (c == u',' || c == u'.')
            s += FormatSettings.DecimalSeparator;
        else if (c != u' ')
            s += c;
    }
    return s;
}

} // namespace

Extended zmoStrToFloat(const String& Text)
{
    Extended value;
    if (!TryWholeNumber(Text, value))
        value = StrToFloat(WithDecimalSeparator(Text));
    // Written as a negated "<=" so that NaN, for which every comparison is false, is refused too.
    // Numbers from the quick path are checked here as well: "20000000" parses but raises.
    if (!(std::abs(value) <= zmoMaxFileNumber))
        throw EConvertError(QStringLiteral("'%1' is out of range %2..%3").arg(Text).arg(-zmoMaxFileNumber, 0, 'f', 0).arg(zmoMaxFileNumber, 0, 'f', 0));
    return value;
}

Integer zmoCheckedCount(Int64 Value, Integer Limit, const char* What)
{
    // The test runs on the 64-bit value before it is narrowed; 4294967297 cut to 32 bits first
    // would pass as 1.
    if (Value < 0 || Value > Limit)
        throw EConvertError(QStringLiteral("%1 %2 is out of range 0..%3").arg(QString::fromLatin1(What)).arg(Value).arg(Limit));
    return Integer(Value);
}

String zmoFloatToStr(Extended X)
{
    // The text may hold less than the number: 3.14159 gives "3.14" and 2.999 gives "3.00", while
    // 12 stays "12".
    if (Frac(X) != 0)
        return Format(QStringLiteral("%2.2f"), {X});
    return FloatToStr(X);
}

// ---------------------------------------------------------------------------

void ParsePageNumbers(const String& Text, TStrings* List, Integer LastPage)
{
    List->Clear();
    String s = Text;
    s.remove(u' ');
    if (s.isEmpty())
        return;
    // An open end is completed before parsing: "1,5-" with LastPage 7 becomes "1,5-7" and lists 1,
    // 5, 6, 7.
    if (s.endsWith(u'-'))
        s += QString::number(LastPage);
    // The loop handles a piece only when it meets the separator after it, so this added comma
    // brings out the last one.
    s += u',';
    qsizetype pieceStart = 0;
    bool range = false;
    Integer rangeStart = 0;
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] != u'-' && s[i] != u',')
            continue;
        // An empty piece, as in "1,,3" or "-5", reaches StrToInt too and raises. Pages added
        // before that stay in List.
        const Integer number = StrToInt(s.mid(pieceStart, i - pieceStart));
        pieceStart = i + 1;
        if (s[i] == u'-') {
            rangeStart = number;
            range = true;
        } else if (!range) {
            // A single number is listed as given; only range ends are held to LastPage.
            List->Add(QString::number(number));
        } else {
            // Pages beyond the last do not exist: a range stops there.
            const Integer rangeEnd = qMin(number, LastPage);
            for (Integer page = rangeStart; page <= rangeEnd; ++page)
                List->Add(QString::number(page));
            range = false;
        }
    }
}

void ExtractDelimitedExpr(const String& Text, const String& Open, const String& Close, String& Expr,
                          Integer& EndPos, Integer& StartPos)
{
    // Set before the checks, so a StartPos outside the text returns an empty Expr and EndPos equal
    // to StartPos.
    Expr.clear();
    EndPos = StartPos;
    if (Text.isEmpty() || StartPos < 1 || StartPos > Text.size())
        return;
    qsizetype pos = StartPos - 1; // 0-based
    Integer depth = 0;
    bool inDouble = false;
    bool inSingle = false;
    for (; pos < Text.size(); ++pos) {
        if (!inDouble && !inSingle) {
            // Open is tested before Close, so if the two are equal each one found counts as an
            // opening and nothing closes.
            if (QStringView(Text).mid(pos).startsWith(Open)) {
                if (depth == 0)
                    StartPos = Integer(pos) + 1;
                ++depth;
            } else if (QStringView(Text).mid(pos).startsWith(Close)) {
                --depth;
            }
        }
        // A quote of one kind inside the other is plain text. In ["]"] the first "]" is therefore
        // skipped and the second one closes.
        const QChar c = Text[pos];
        if (c == u'"' && !inSingle)
            inDouble = !inDouble;
        else if (c == u'\'' && !inDouble)
            inSingle = !inSingle;
        // Reached at the matching Close, or at once when no Open stands at StartPos. An expression
        // that is never closed runs the loop to the end: "[ab" from 1 gives Expr "ab" and EndPos
        // 4, one past the text.
        if (depth == 0)
            break;
    }
    EndPos = Integer(pos) + 1;
    const qsizetype exprStart = StartPos - 1 + Open.size();
    if (EndPos - 1 > exprStart)
        Expr = Text.mid(exprStart, EndPos - 1 - exprStart);
    // EndPos is so far the first character of Close; this moves it to the last one.
    if (EndPos > StartPos)
        EndPos += Integer(Close.size()) - 1;
}

namespace {

// For each place of Text where Open starts, where the Close that ends the
// expression opened there starts, as ExtractDelimitedExpr finds it; -1 for
// none. A scan from an opening delimiter counts delimiters outside quotes
// only, its quotes starting closed there, so scans begun at different
// places can be in different quote states at one place. All scans in one
// state (outside, in "...", in '...') read the rest of the text alike, so
// each state keeps a stack of the delimiters still open in its scans, and a
// quote swaps two states' stacks as it moves their scans between them.
std::vector<qsizetype> MatchingCloses(const String& Text, const String& Open, const String& Close)
{
    std::vector<qsizetype> closing(size_t(Text.size()), -1);
    std::vector<qsizetype> outside, inDouble, inSingle;
    const QStringView text(Text);
    for (qsizetype pos = 0; pos < text.size(); ++pos) {
        // In ['[x]'] the opening at 0 is set aside by the quote at 1. The one at 2 starts on the
        // now empty stack and closes at 4, the quote at 5 brings 0 back, and 6 closes it.
        if (text.mid(pos).startsWith(Open)) {
            outside.push_back(pos);
        } else if (!outside.empty() && text.mid(pos).startsWith(Close)) {
            closing[size_t(outside.back())] = pos;
            outside.pop_back();
        }
        if (text[pos] == u'"')
            outside.swap(inDouble);
        else if (text[pos] == u'\'')
            outside.swap(inSingle);
    }
    return closing;
}

} // namespace

std::vector<TzmoDelimitedExpr> FindDelimitedExprs(const String& Text, const String& Open, const String& Close)
{
    std::vector<TzmoDelimitedExpr> found;
    // An empty delimiter matches everywhere, even at the text's end, which is one past the last
    // entry of closing.
    if (Open.isEmpty() || Close.isEmpty())
        return found;
    const std::vector<qsizetype> closing = MatchingCloses(Text, Open, Close);
    for (qsizetype start = Text.indexOf(Open); start >= 0;) {
        const qsizetype close = closing[size_t(start)];
        // Only the unclosed delimiter itself is passed over, so a closed expression after or
        // inside it is still found.
        if (close < 0) {
            start = Text.indexOf(Open, start + 1);
            continue;
        }
        const qsizetype exprStart = start + Open.size();
        const qsizetype end = close + Close.size();
        // Open and Close may share characters: with "<%" and "%>", the text "<%>" closes at 1,
        // before exprStart 2, and gets an empty Expr.
        found.push_back({start, end, close > exprStart ? Text.mid(exprStart, close - exprStart) : String()});
        // Going on behind the closing delimiter leaves out nested expressions; they stay part of
        // the outer Expr.
        start = Text.indexOf(Open, end);
    }
    return found;
}

void SplitToStrings(const String& Text, TStrings* List, Char Delimiter)
{
    List->Clear();
    qsizetype pos = 0;
    while (pos < Text.size()) {
        qsizetype next = Text.indexOf(Delimiter, pos);
        // The last piece runs to the end of the text, and pos then passes the size and ends the
        // loop. "a,,b," gives "a", "" and "b".
        if (next < 0)
            next = Text.size();
        List->Add(Text.mid(pos, next - pos));
        pos = next + 1;
    }
}

// ---------------------------------------------------------------------------

String zmoStreamToHex(TStream* Stream)
{
    const Int64 size = Stream->GetSize();
    QByteArray bytes(size, '\0');
    // The caller may have left the stream anywhere, so it is rewound first; afterwards it stands
    // at its end.
    Stream->SetPosition(0);
    Stream->ReadBuffer(bytes.data(), Integer(size));
    return QString::fromLatin1(bytes.toHex().toUpper());
}

namespace {

int HexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    return -1;
}

} // namespace

void zmoHexToStream(const String& Text, TStream* Stream)
{
    QByteArray bytes;
    bytes.reserve(Text.size() / 2);
    // "4A6F7" gives the bytes 74 and 111, 74 being 4 * 16 + 10, and the single 7 is left over.
    for (qsizetype i = 0; i + 1 < Text.size(); i += 2) {
        const int high = HexDigit(Text[i]);
        const int low = HexDigit(Text[i + 1]);
        if (high < 0 || low < 0)
            break;
        bytes += char(high * 16 + low);
    }
    // Written in one go after decoding. A stream that was longer keeps its old bytes behind the
    // new ones.
    Stream->SetPosition(0);
    Stream->WriteBuffer(bytes.constData(), Integer(bytes.size()));
}

Cardinal zmoStreamChecksum(TMemoryStream* Stream)
{
    const auto* data = static_cast<const Bytef*>(Stream->GetMemory());
    // The inner call returns zlib's starting value. The memory is read directly, so the stream's
    // position does not move.
    return Cardinal(crc32_z(crc32_z(0, nullptr, 0), data, size_t(Stream->GetSize())));
}

// ---------------------------------------------------------------------------

void zmoErrorMsg(const String& Text)
{
    Application->MessageBox(Text, zmoResources()->Get(QStringLiteral("mbError")), MB_ICONERROR);
}

Integer zmoConfirmMsg(const String& Text, Integer Buttons)
{
    // Buttons should hold only button flags, since the question icon is combined with them here.
    // The result is the message box's own.
    return Application->MessageBox(Text, zmoResources()->Get(QStringLiteral("mbConfirm")),
                                   UINT(Buttons) | MB_ICONQUESTION);
}

void zmoInfoMsg(const String& Text)
{
    Application->MessageBox(Text, zmoResources()->Get(QStringLiteral("mbInfo")), MB_ICONINFORMATION);
}

// ---------------------------------------------------------------------------

void zmoCutBitmapToImages(TBitmap* Bitmap, Integer CellWidth, Integer CellHeight, TCustomImageList* TwinList,
                          TCustomImageList* List)
{
    const QImage& source = Bitmap->Image();
    Integer cell = 0;
    // Both cell sizes must be above 0, or the loops do not end. A cell that sticks out over the
    // edge still counts: a width of 40 with cells of 16 makes three per row.
    for (Integer top = 0; top < source.height(); top += CellHeight) {
        for (Integer left = 0; left < source.width(); left += CellWidth) {
            TBitmap cellBitmap;
            cellBitmap.SetImage(source.copy(left, top, CellWidth, CellHeight));
            // The count runs on across rows, so with three cells in a row the second row starts
            // with cell 3, which goes to TwinList.
            TCustomImageList* target = TwinList && cell % 2 == 1 ? TwinList : List;
            target->AddMasked(&cellBitmap, cellBitmap.GetTransparentColor());
            ++cell;
        }
    }
}

void DrawTransparentBitmap(TCanvas* Canvas, Integer X, Integer Y, TBitmap* Bitmap)
{
    if (!Bitmap)
        return;
    TImageList list(nullptr, Bitmap->GetWidth(), Bitmap->GetHeight());
    list.AddMasked(Bitmap, Bitmap->GetTransparentColor());
    list.Draw(Canvas, X, Y, 0);
}

void zmoStretchGraphic(TCanvas* Canvas, const TRect& Rect, TGraphic* Graphic, bool HighQuality)
{
    const Integer width = Rect.Right - Rect.Left;
    const Integer height = Rect.Bottom - Rect.Top;
    const bool metafile = dynamic_cast<TMetafile*>(Graphic) != nullptr;
    // An empty graphic or target rectangle leaves nothing to scale smoothly, so these cases take
    // the plain path too.
    if (metafile || !HighQuality || Graphic->GetEmpty() || width <= 0 || height <= 0) {
        Canvas->StretchDraw(Rect, Graphic);
        return;
    }
    TBitmap picture;
    picture.SetSize(Graphic->GetWidth(), Graphic->GetHeight());
    picture.GetCanvas()->Draw(0, 0, Graphic);
    TBitmap scaled;
    scaled.SetImage(picture.Image().scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    Canvas->Draw(Rect.Left, Rect.Top, &scaled);
}

// ---------------------------------------------------------------------------

String zmoGetTempFileName(const String& Folder)
{
    const String folder = Folder.isEmpty() ? PrivateTempFolder() : IncludeTrailingPathDelimiter(Folder);
    // mkstemp needs the six X at the end and overwrites them in place, so the buffer must be
    // writable and the final name is read back from it.
    QByteArray pattern = (folder + QStringLiteral("jqXXXXXX")).toLocal8Bit();
    const int fd = mkstemp(pattern.data()); // exclusive, mode 0600
    if (fd < 0)
        throw EFCreateError(CannotCreateFileText(folder + QStringLiteral("jq"), errno));
    // Only the name is handed on. The file stays on disk, empty, and the caller must remove it.
    close(fd);
    return QString::fromLocal8Bit(pattern);
}

void zmoSaveFileAtomically(const String& FileName, const std::function<void(TStream*)>& Write)
{
    const String temp = zmoGetTempFileName(String());
    bool replaced = false;
    {
        // Runs on each way out of the block, also when Write raises; FileName has not been touched
        // in that case.
        auto removeTemp = qScopeGuard([&temp] { DeleteFile(temp); });
        {
            // The inner block closes the stream before the replacement, so the file is complete
            // when it takes the place of the old one.
            TFileStream stream(temp, fmCreate);
            Write(&stream);
        }
        replaced = ReplaceFileAtomically(temp, FileName);
    }
    if (!replaced)
        throw EFCreateError(Format(QStringLiteral("Cannot create file \"%s\""), {FileName}));
}

String GetAppFolder()
{
    return ProgramFolder();
}

bool zmoLiesInFolder(const String& FileName, const String& Folder)
{
    // canonicalFilePath is empty for a path that does not exist, so a missing file or folder gives
    // false. The added delimiter keeps "/data/reports/x" from counting as inside "/data/rep".
    const String folder = QFileInfo(Folder).canonicalFilePath();
    const String file = QFileInfo(FileName).canonicalFilePath();
    return !folder.isEmpty() && !file.isEmpty() && file.startsWith(IncludeTrailingPathDelimiter(folder));
}

bool zmoIsOutsideName(const String& Name)
{
    // The second test catches drive names such as "C:x", which are not absolute paths to Qt on
    // Linux.
    if (QDir::isAbsolutePath(Name) || (Name.size() > 1 && Name[1] == u':'))
        return true;
    // Judges the text alone, with either slash. Whole parts are compared, so "a..b" is allowed,
    // while "sub/../x" counts as outside although it would end up in the folder.
    const QStringList parts = String(Name).replace(u'\\', u'/').split(u'/');
    return parts.contains(QStringLiteral(".."));
}

// ---------------------------------------------------------------------------

TParentForm::TParentForm(TComponent* AOwner)
    : TForm(AOwner)
{
}

void TParentForm::WndProc(TMessage& Message)
{
    if (Message.Msg != zmoCreateControlHandle && Message.Msg != zmoDestroyControlHandle) {
        TForm::WndProc(Message);
        return;
    }
    // WParam carries an object handle, not a pointer. One that yields no windowed control is
    // ignored.
    auto* control = dynamic_cast<TWinControl*>(TryHandleToObject(Integer(Message.WParam)));
    if (!control)
        return;
    if (Message.Msg == zmoCreateControlHandle)
        control->HandleNeeded();
    else
        control->DestroyHandle();
}

namespace {

// Made on first use, after the layer's window objects exist, so that it is
// freed before them at exit.
struct ParentFormHolder {
    std::unique_ptr<TParentForm> Form;
    ~ParentFormHolder()
    {
        if (!Form)
            return;
        // Each SetParent takes one control off the form, which is what lets the loop end. Controls
        // left on it would go down with their parent.
        while (Form->ControlCount() > 0)
            Form->Controls(Form->ControlCount() - 1)->SetParent(nullptr);
    }
};

} // namespace

TParentForm* zmoParentForm()
{
    static ParentFormHolder holder;
    if (!holder.Form) {
        // Made without an owner, so the holder alone frees it.
        holder.Form = std::make_unique<TParentForm>(nullptr);
        holder.Form->HandleNeeded();
    }
    return holder.Form.get();
}
