// Exceptions, format settings, conversions, strings, dates and files.
#pragma once

#include "System.h"

#include <QByteArray>
#include <array>
#include <functional>
#include <optional>

// Base of every exception the layer and the libraries raise. Copyable so it
// can be thrown by value; catch it by reference.
class Exception : public TObject {
    T_CLASS(Exception, TObject)
public:
    explicit Exception(const String& msg) : FMessage(msg) {}
    Exception(const Exception& other) : TObject(), FMessage(other.FMessage), FHelpContext(other.FHelpContext) {}
    const String& Message() const { return FMessage; }
    void SetMessage(const String& msg) { FMessage = msg; }
    Integer HelpContext() const { return FHelpContext; }
    void SetHelpContext(Integer ctx) { FHelpContext = ctx; }

private:
    String FMessage;
    Integer FHelpContext = 0;
};

// Declares an exception class that adds nothing but its name.
#define DECLARE_EXCEPTION(Self, Parent)                                         \
    class Self : public Parent {                                                \
        T_CLASS(Self, Parent)                                                   \
    public:                                                                     \
        using Parent::Parent;                                                   \
    };

// Declares an exception class whose default constructor carries its
// documented text; a message can still be given.
#define DECLARE_EXCEPTION_TEXT(Self, Parent, Text)                              \
    class Self : public Parent {                                                \
        T_CLASS(Self, Parent)                                                   \
    public:                                                                     \
        using Parent::Parent;                                                   \
        Self() : Parent(QStringLiteral(Text)) {}                                \
    };

// Silent exception: the default handler shows nothing for it.
DECLARE_EXCEPTION_TEXT(EAbort, Exception, "Operation aborted")
[[noreturn]] void Abort();

DECLARE_EXCEPTION(EConvertError, Exception)
// Raised by an operation a class leaves to its descendants.
DECLARE_EXCEPTION_TEXT(EAbstractError, Exception, "Abstract Error")
[[noreturn]] void AbstractError();
DECLARE_EXCEPTION_TEXT(EInvalidCast, Exception, "Invalid class typecast")
// A handle that names no live object (System's object handles).
DECLARE_EXCEPTION(EInvalidObjectRef, Exception)
DECLARE_EXCEPTION(EExternal, Exception)
DECLARE_EXCEPTION(EIntError, EExternal)
DECLARE_EXCEPTION_TEXT(EDivByZero, EIntError, "Division by zero")
DECLARE_EXCEPTION_TEXT(ERangeError, EIntError, "Range check error")
DECLARE_EXCEPTION_TEXT(EIntOverflow, EIntError, "Integer overflow")
DECLARE_EXCEPTION(EMathError, EExternal)
DECLARE_EXCEPTION_TEXT(EZeroDivide, EMathError, "Floating point division by zero")
DECLARE_EXCEPTION_TEXT(EInvalidOp, EMathError, "Invalid floating point operation")
DECLARE_EXCEPTION_TEXT(EOverflow, EMathError, "Floating point overflow")
DECLARE_EXCEPTION_TEXT(EOutOfMemory, Exception, "Out of memory")
// A resource could not be made; the layer also raises it for a document it
// cannot read, naming the fault and where it lies.
DECLARE_EXCEPTION(EOutOfResources, Exception)

class Variant;

// One argument of Format and of other open-array calls. The constructors are
// implicit so that callers write Format("%d: %s", {n, text}). A Variant entry
// refers to a value that lives for the duration of the call.
struct TVarRec {
    enum Kind : Byte {
        vtInteger = 0,
        vtBoolean = 1,
        vtChar = 2,
        vtExtended = 3,
        vtString = 4,
        vtPointer = 5,
        vtObject = 7,
        vtCurrency = 12,
        vtVariant = 13,
        vtInt64 = 16,
    };
    Kind VType = vtInteger;
    Int64 VInt = 0;                 // vtInteger, vtInt64, vtBoolean
    Extended VExtended = 0;         // vtExtended
    Currency VCurrency;             // vtCurrency
    String VString;                 // vtString, vtChar
    const void* VPointer = nullptr; // vtPointer
    TObject* VObject = nullptr;     // vtObject
    const Variant* VVariant = nullptr;

    TVarRec(int v) : VType(vtInteger), VInt(v) {}
    TVarRec(Int64 v) : VType(vtInt64), VInt(v) {}
    TVarRec(bool v) : VType(vtBoolean), VInt(v) {}
    TVarRec(double v) : VType(vtExtended), VExtended(v) {}
    TVarRec(Extended v) : VType(vtExtended), VExtended(v) {}
    TVarRec(Currency v) : VType(vtCurrency), VCurrency(v) {}
    TVarRec(const String& v) : VType(vtString), VString(v) {}
    TVarRec(const char* v) : VType(vtString), VString(QString::fromUtf8(v)) {}
    TVarRec(const char16_t* v) : VType(vtString), VString(QString::fromUtf16(v)) {}
    TVarRec(QChar v) : VType(vtChar), VString(v) {}
    TVarRec(const void* v) : VType(vtPointer), VPointer(v) {}
    TVarRec(TObject* v) : VType(vtObject), VObject(v) {}
    TVarRec(const Variant& v) : VType(vtVariant), VVariant(&v) {}
};

// Turns a Variant argument into the plain entry of the value it holds
// (implemented with the Variant type).
TVarRec VariantToVarRec(const Variant& v);

// ---------------------------------------------------------------------------
// Format settings. The layer's one record; nothing reads the host locale.
// A default-constructed record holds the layer's values (Simplified Chinese,
// PRC, with ISO dates), so tests restore the global with `= TFormatSettings()`.

struct TFormatSettings {
    String CurrencyString = QStringLiteral("\uFFE5");
    Byte CurrencyFormat = 0;  // 0 "$1", 1 "1$", 2 "$ 1", 3 "1 $"
    Byte NegCurrFormat = 2;   // 0..15, see FloatToStrF
    Char ThousandSeparator = u',';
    Char DecimalSeparator = u'.';
    Byte CurrencyDecimals = 2;
    Char DateSeparator = u'-';
    Char TimeSeparator = u':';
    Char ListSeparator = u',';
    String ShortDateFormat = QStringLiteral("yyyy-mm-dd");
    String LongDateFormat = QStringLiteral("yyyy'\u5E74'm'\u6708'd'\u65E5'");
    String TimeAMString = QStringLiteral("\u4E0A\u5348");
    String TimePMString = QStringLiteral("\u4E0B\u5348");
    String ShortTimeFormat = QStringLiteral("hh:nn");
    String LongTimeFormat = QStringLiteral("hh:nn:ss");
    std::array<String, 12> ShortMonthNames = MonthNames(false);
    std::array<String, 12> LongMonthNames = MonthNames(true);
    std::array<String, 7> ShortDayNames = DayNames(false);
    std::array<String, 7> LongDayNames = DayNames(true);
    Word TwoDigitYearCenturyWindow = 50;

private:
    static std::array<String, 12> MonthNames(bool isLong);
    static std::array<String, 7> DayNames(bool isLong);
};

extern TFormatSettings FormatSettings;

// The locale's writing direction, and whether it is a double-byte
// (Chinese, Japanese, Korean) locale, as this program's is; tests may
// switch both.
struct TSysLocale {
    bool MiddleEast = false;
    bool FarEast = true;
};
extern TSysLocale SysLocale;

// ---------------------------------------------------------------------------
// Integer conversions. Texts: decimal, or hexadecimal after `$` or `0x`,
// with an optional sign.

String IntToStr(Int64 value);
// "True"/"False" with UseBoolStrs, else "-1"/"0".
String BoolToStr(bool B, bool UseBoolStrs = false);
Integer StrToInt(const String& s);
Int64 StrToInt64(const String& s);
Integer StrToIntDef(const String& s, Integer def);
Int64 StrToInt64Def(const String& s, Int64 def);
bool TryStrToInt(const String& s, Integer& value);
bool TryStrToInt64(const String& s, Int64& value);

// ---------------------------------------------------------------------------
// Float and currency conversions.

enum TFloatFormat { ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency };

// Shortest text of at most 15 significant digits; scientific ("1E20",
// "1.5E-7") only below 0.00001 or beyond 15 integer digits.
String FloatToStr(Extended value);
String FloatToStr(Extended value, const TFormatSettings& fs);
String FloatToStrF(Extended value, TFloatFormat format, Integer precision, Integer digits);
String FloatToStrF(Extended value, TFloatFormat format, Integer precision, Integer digits,
                   const TFormatSettings& fs);
// Sections "positive;negative;zero" of 0 # . , E+ E- e+ e- and quoted text.
String FormatFloat(const String& format, Extended value);
String FormatFloat(const String& format, Extended value, const TFormatSettings& fs);
String CurrToStrF(Currency value, TFloatFormat format, Integer digits);
String CurrToStrF(Currency value, TFloatFormat format, Integer digits, const TFormatSettings& fs);
String FormatCurr(const String& format, Currency value);
String FormatCurr(const String& format, Currency value, const TFormatSettings& fs);

// A sign, digits with at most one decimal separator, an optional exponent;
// blanks around are ignored. Anything else raises EConvertError.
Extended StrToFloat(const String& s);
Extended StrToFloat(const String& s, const TFormatSettings& fs);
Extended StrToFloatDef(const String& s, Extended def);
bool TryStrToFloat(const String& s, Extended& value);
bool TryStrToFloat(const String& s, Extended& value, const TFormatSettings& fs);

// Float to Currency rounds ties to even; out of range raises EConvertError.
Currency FloatToCurr(Extended value);
Extended CurrToFloat(Currency value);

// ---------------------------------------------------------------------------
// Format(fmt, {args}): %[index:][-][width][.prec]type with the types
// d u e f g n m p s x, `*` taking an integer argument, and %%. A specifier
// that does not fit its argument raises EConvertError.

String Format(const String& format, std::initializer_list<TVarRec> args);
String Format(const String& format, const std::vector<TVarRec>& args);
String Format(const String& format, const std::vector<TVarRec>& args, const TFormatSettings& fs);
// The same for a format from outside: a width or precision that would make
// the text longer than maxLength characters raises EOutOfMemory first.
String Format(const String& format, const std::vector<TVarRec>& args, const TFormatSettings& fs,
              qsizetype maxLength);

// ---------------------------------------------------------------------------
// Dates and times: TDateTime counts days since 1899-12-30.

constexpr Integer HoursPerDay = 24;
constexpr Integer MinsPerDay = 24 * 60;
constexpr Integer SecsPerDay = 24 * 60 * 60;
constexpr Integer MSecsPerDay = SecsPerDay * 1000;
constexpr Integer DateDelta = 693594; // days from 0001-01-01 to 1899-12-31

bool IsLeapYear(Word year);
// Days of the month; 0 for a month outside 1..12.
Word DaysInMonth(Integer year, Integer month);

TDateTime EncodeDate(Word year, Word month, Word day);
bool TryEncodeDate(Word year, Word month, Word day, TDateTime& date);
void DecodeDate(TDateTime date, Word& year, Word& month, Word& day);
TDateTime EncodeTime(Word hour, Word min, Word sec, Word msec);
bool TryEncodeTime(Word hour, Word min, Word sec, Word msec, TDateTime& time);
void DecodeTime(TDateTime time, Word& hour, Word& min, Word& sec, Word& msec);
// 1 = Sunday .. 7 = Saturday.
Integer DayOfWeek(TDateTime date);

// Now, Date and Time read one clock; tests replace it (an empty function
// restores the system clock).
TDateTime Now();
TDateTime Date();
TDateTime Time();
void SetClockForTesting(std::function<TDateTime()> clock);

String FormatDateTime(const String& format, TDateTime dateTime);
String FormatDateTime(const String& format, TDateTime dateTime, const TFormatSettings& fs);
// An empty format means "c".
void DateTimeToString(String& result, const String& format, TDateTime dateTime);
void DateTimeToString(String& result, const String& format, TDateTime dateTime,
                      const TFormatSettings& fs);
String DateToStr(TDateTime date);
String DateToStr(TDateTime date, const TFormatSettings& fs);
String TimeToStr(TDateTime time);
String TimeToStr(TDateTime time, const TFormatSettings& fs);
// Short date, a blank and the long time; the time is left out at 0:00:00.
String DateTimeToStr(TDateTime dateTime);
String DateTimeToStr(TDateTime dateTime, const TFormatSettings& fs);

// Texts in the order of ShortDateFormat with DateSeparator (a missing year is
// the current one), times as h:n[:s[.z]] with TimeSeparator and an optional
// AM/PM text.
TDateTime StrToDate(const String& s);
TDateTime StrToDate(const String& s, const TFormatSettings& fs);
bool TryStrToDate(const String& s, TDateTime& value);
bool TryStrToDate(const String& s, TDateTime& value, const TFormatSettings& fs);
TDateTime StrToTime(const String& s);
TDateTime StrToTime(const String& s, const TFormatSettings& fs);
bool TryStrToTime(const String& s, TDateTime& value);
bool TryStrToTime(const String& s, TDateTime& value, const TFormatSettings& fs);
TDateTime StrToDateTime(const String& s);
TDateTime StrToDateTime(const String& s, const TFormatSettings& fs);
bool TryStrToDateTime(const String& s, TDateTime& value);
bool TryStrToDateTime(const String& s, TDateTime& value, const TFormatSettings& fs);

// ---------------------------------------------------------------------------
// Strings. Positions are 1-based UTF-16 positions.

// Remove characters up to U+0020 only (U+3000 stays).
String Trim(const String& s);
String TrimLeft(const String& s);
String TrimRight(const String& s);
// Encloses in single quotes, doubling the quotes inside.
String QuotedStr(const String& s);
// When `src` starts with `quote`: returns the text up to the closing quote
// (doubled quotes read as one) and leaves in `src` what follows it. Otherwise
// returns "" and leaves `src` alone.
String AnsiExtractQuotedStr(String& src, Char quote);

// These fold the letters A-Z only.
String UpperCase(const String& s);
String LowerCase(const String& s);
Integer CompareText(const String& a, const String& b);
bool SameText(const String& a, const String& b);
// Ordinal comparison by UTF-16 code units.
Integer CompareStr(const String& a, const String& b);

// Full Unicode case mapping.
String AnsiUpperCase(const String& s);
String AnsiLowerCase(const String& s);
// Through the layer's one Simplified-Chinese collator.
Integer AnsiCompareStr(const String& a, const String& b);
Integer AnsiCompareText(const String& a, const String& b);

enum TReplaceFlag { rfReplaceAll = 1, rfIgnoreCase = 2 };
using TReplaceFlags = Integer; // rfReplaceAll | rfIgnoreCase
String StringReplace(const String& s, const String& oldPattern, const String& newPattern,
                     TReplaceFlags flags);

// An index below 1 counts as 1; a count past the end stops at the end.
String Copy(const String& s, Integer index, Integer count);
// 0 when absent or when `sub` is empty.
Integer Pos(const String& sub, const String& s);
// Nothing happens for an index outside the text or a count below 1.
void Delete(String& s, Integer index, Integer count);
// An index below 1 inserts at the start, past the end appends.
void Insert(const String& sub, String& s, Integer index);

// ---------------------------------------------------------------------------
// Code page 936 at file and stream edges. Characters the code page cannot
// hold become '?', and so do bytes that are not valid code page 936.

QByteArray StringToAnsi(const String& s);
String AnsiToString(const QByteArray& bytes);
bool IsAnsiEncodable(const String& s);
// Bytes of a Windows code page (936, 1252, ...); false, and nothing
// decoded, for a code page the system's converter does not know.
bool CodePageToString(const QByteArray& bytes, Integer codePage, String& text);

// ---------------------------------------------------------------------------
// Files and folders. Folder names end in the path delimiter.

constexpr Char PathDelim = u'/';

// The running program's file and folder, from /proc/self/exe.
String ProgramFileName();
String ProgramFolder();
// Tests make ProgramFolder answer another folder; an empty text restores.
void SetProgramFolderForTesting(const String& dir);

String ExtractFilePath(const String& fileName);
String ExtractFileName(const String& fileName);
// The extension with its dot; "" when the name has none.
String ExtractFileExt(const String& fileName);
String ChangeFileExt(const String& fileName, const String& extension);
String IncludeTrailingPathDelimiter(const String& path);
// destName written relative to the folder of baseName (a folder name ends in
// the delimiter): "sub/a.zmt", "../a.zmt". Names without a common first
// part (one relative, one absolute) give destName unchanged.
String ExtractRelativePath(const String& baseName, const String& destName);

// The system's reason for an error number (errno), as the Chinese system
// words the usual ones; the C library's text for the others.
String SysErrorMessage(int errorCode);
// The file errors a person reads, in Chinese: the file's or folder's name
// and the system's reason for errorCode.
String CannotOpenFileText(const String& fileName, int errorCode);
String CannotCreateFileText(const String& fileName, int errorCode);
String CannotCreateFolderText(const String& dir, int errorCode);

bool FileExists(const String& fileName);
bool DirectoryExists(const String& dir);
bool ForceDirectories(const String& dir);
bool DeleteFile(const String& fileName);
bool RenameFile(const String& oldName, const String& newName);
// New target files are created with mode 0600.
bool CopyFile(const String& source, const String& target, bool failIfExists);

// The system's temporary folder.
String TempFolder();
// A folder of this process only (mode 0700), made on first use and removed
// when the program ends.
String PrivateTempFolder();
// A fresh file name in the private folder; the file is not created.
String PrivateTempFileName(const String& prefix);

// Replaces `target` by a copy of `source` so that `target` is either the old
// file or the whole new one: the copy goes to a temporary file beside the
// target, named ".<target's name>.<process id>-" and six characters, takes
// the target's permissions (and group, where allowed), is flushed to disk
// and renamed over the target, and the folder is flushed. False on any
// failure; `source` is left in place. The copies a killed replacement of
// the same target left behind are removed first.
bool ReplaceFileAtomically(const String& source, const String& target);
// Removes the temporary copies that ReplaceFileAtomically calls on `target`
// left beside it when their process was killed.
void RemoveStaleReplacements(const String& target);

// `prefix` followed by this process's id and "-": the start of the name of
// a file or folder that a killed run would leave behind.
String ProcessTag(const String& prefix);
// Removes the files and folders in `folder` named `prefix`, a process id,
// "-" and anything, whose process has ended.
void RemoveLeftoversOfEndedProcesses(const String& folder, const String& prefix);
enum class TReplaceStep { CreateTemp, Write, Sync, Rename, SyncFolder };
// Makes the given step of ReplaceFileAtomically fail; nullopt restores.
void SetReplaceFailureForTesting(std::optional<TReplaceStep> step);

// The program's command line as main received it, given once through
// Application->Initialize(argc, argv); Qt keeps a reference to the count.
// A program that does not give it has its executable's path alone.
void SetProgramArguments(int& argc, char** argv);
int& ProgramArgumentCount();
char** ProgramArguments();
// The program's name: the file name of its first argument.
String ProgramName();

// The user's configuration folder: $XDG_CONFIG_HOME, else ~/.config. Tests
// redirect it; an empty text restores.
String UserConfigDir();
void SetUserConfigDirForTesting(const String& dir);

// ---------------------------------------------------------------------------
// The version of the window system the program runs on. The layer answers
// 6.1: every feature of version 6.0 and later is there.
inline constexpr Integer Win32MajorVersion = 6;
inline constexpr Integer Win32MinorVersion = 1;
// True when the version is AMajor.AMinor or later.
constexpr bool CheckWin32Version(Integer AMajor, Integer AMinor = 0)
{
    return Win32MajorVersion > AMajor || (Win32MajorVersion == AMajor && Win32MinorVersion >= AMinor);
}
