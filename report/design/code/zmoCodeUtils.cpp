/*
 * Finds and inserts event handlers in report script text for four languages. The keywords and
 * parameter lists are registered as resource strings, so zmoRegisterScriptTemplates has to run
 * before the other functions can find them. zmoGetSyntaxValue and zmoGetEventSignature read them
 * back, and the search and insert functions build on these two. The script is handled as plain
 * lines, not parsed, so a handler is recognised only by how its header line is written.
 */
#include "zmoCodeUtils.h"

#include "SysUtils.h"
#include "zmoRes.h"

namespace {

// Each value is a list of name="value" pairs parted by spaces, the form zmoGetSyntaxValue
// searches. An empty value means that the language has no such word.
const char* const Templates[][2] = {
    {"PascalScript", "proc=\"procedure\" begin=\"begin\" end=\"end;\" lastend=\"end.\""},
    {"C++Script", "proc=\"void\" begin=\"{\" end=\"}\" lastend=\"}\""},
    {"BasicScript", "proc=\"sub\" begin=\"\" end=\"end sub\" lastend=\"\""},
    {"JScript", "proc=\"function\" begin=\"{\" end=\"}\" lastend=\"\""},
};

// One line per language, as language=parameters. zmoGetEventHandlers compares this text with the
// script's headers, so a changed space here stops existing handlers from being listed.
const char* const Signatures[][2] = {
    {"TzmoNotifyEvent", "PascalScript=(Sender: TzmoComponent);\r\n"
                        "C++Script=(TzmoComponent Sender)\r\n"
                        "BasicScript=(Sender)\r\n"
                        "JScript=(Sender)"},
    {"TzmoCloseQueryEvent", "PascalScript=(Sender: TzmoComponent; var CanClose: Boolean);\r\n"
                            "C++Script=(TzmoComponent Sender, bool &CanClose)\r\n"
                            "BasicScript=(Sender, byref CanClose)\r\n"
                            "JScript=(Sender, &CanClose)"},
    {"TzmoKeyEvent", "PascalScript=(Sender: TzmoComponent; var Key: Word; Shift: Integer);\r\n"
                     "C++Script=(TzmoComponent Sender, word &Key, int Shift)\r\n"
                     "BasicScript=(Sender, byref Key, Shift)\r\n"
                     "JScript=(Sender, &Key, Shift)"},
    {"TzmoKeyPressEvent", "PascalScript=(Sender: TzmoComponent; var Key: Char);\r\n"
                          "C++Script=(TzmoComponent Sender, char &Key)\r\n"
                          "BasicScript=(Sender, byref Key)\r\n"
                          "JScript=(Sender, &Key)"},
    {"TzmoMouseEvent", "PascalScript=(Sender: TzmoComponent; Button: TMouseButton; Shift: Integer; X, Y: Integer);\r\n"
                       "C++Script=(TzmoComponent Sender, TMouseButton Button, int Shift, int X, int Y)\r\n"
                       "BasicScript=(Sender, Button, Shift, X, Y)\r\n"
                       "JScript=(Sender, Button, Shift, X, Y)"},
    {"TzmoMouseMoveEvent", "PascalScript=(Sender: TzmoComponent; Shift: Integer; X, Y: Integer);\r\n"
                           "C++Script=(TzmoComponent Sender, int Shift, int X, int Y)\r\n"
                           "BasicScript=(Sender, Shift, X, Y)\r\n"
                           "JScript=(Sender, Shift, X, Y)"},
    {"TzmoPreviewClickEvent",
     "PascalScript=(Sender: TzmoView; Button: TMouseButton; Shift: Integer; var Modified: Boolean);\r\n"
     "C++Script=(TzmoView Sender, TMouseButton Button, int Shift, bool &Modified)\r\n"
     "BasicScript=(Sender, Button, Shift, byref Modified)\r\n"
     "JScript=(Sender, Button, Shift, &Modified)"},
    {"TzmoRunDialogsEvent", "PascalScript=(var Result: Boolean);\r\n"
                            "C++Script=(bool &Result)\r\n"
                            "BasicScript=(byref Result)\r\n"
                            "JScript=(&Result)"},
};

String Upper(const String& S)
{
    return S.toUpper();
}

// Upper case of the letters a-z only, as header patterns are compared.
String AsciiUpper(const String& S)
{
    String result = S;
    // Letters are replaced one for one, so the length stays the same. Others keep their case:
    // handler names that differ only in the case of an accented letter remain different.
    for (QChar& c : result)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - u'a' + u'A');
    return result;
}

} // namespace

void zmoRegisterScriptTemplates()
{
    for (const auto& entry : Templates)
        zmoResources()->Add(QString::fromLatin1(entry[0]), QString::fromLatin1(entry[1]));
    for (const auto& entry : Signatures)
        zmoResources()->Add(QString::fromLatin1(entry[0]), QString::fromLatin1(entry[1]));
}

String zmoGetSyntaxValue(const String& Language, const String& Name)
{
    const String text = zmoResources()->Get(Language);
    // A resource lookup that returns the key itself is taken as not found, so an unknown language
    // gives an empty string.
    if (text == Language)
        return String();
    // Positions found in the upper case text are used in the original, so both need the same
    // length. That holds for ASCII templates; a letter such as "ß" would become two and shift the
    // rest.
    const String upper = Upper(text);
    const String pattern = Upper(Name) + QStringLiteral("=\"");
    for (qsizetype at = upper.indexOf(pattern); at >= 0; at = upper.indexOf(pattern, at + 1)) {
        // A name must start the text or follow a space; otherwise a search for end could stop
        // inside lastend.
        if (at > 0 && upper[at - 1] != u' ')
            continue;
        const qsizetype from = at + pattern.size();
        const qsizetype to = text.indexOf(u'"', from);
        return text.mid(from, to < 0 ? -1 : to - from);
    }
    return String();
}

String zmoGetEventSignature(PTypeInfo EventType, const String& Language)
{
    if (!EventType)
        return String();
    const String text = zmoResources()->Get(EventType->Name);
    if (text == EventType->Name)
        return String();
    TStringList lines;
    lines.SetText(text);
    // For TzmoNotifyEvent and JScript this gives "(Sender)"; the Pascal text includes the closing
    // semicolon.
    return lines.GetValues(Language);
}

void zmoGetEventHandlers(TStrings* Code, const String& Language, PTypeInfo EventType, TStrings* Names)
{
    Names->Clear();
    const String signature = zmoGetEventSignature(EventType, Language);
    const String proc = Upper(zmoGetSyntaxValue(Language, QStringLiteral("proc")));
    for (Integer i = 0; i < Code->GetCount(); ++i) {
        const String line = Code->GetStrings(i);
        // The header has to start in the first column; an indented one is passed over.
        if (!Upper(line).startsWith(proc))
            continue;
        const String rest = line.mid(proc.size());
        const qsizetype bracket = rest.indexOf(u'(');
        if (bracket < 0)
            continue;
        // From "procedure Button1OnClick(Sender: TzmoComponent);" the name is Button1OnClick, and
        // the parameters run from the bracket to the end of the line.
        const String name = rest.left(bracket).trimmed();
        const String params = rest.mid(bracket, 255).trimmed();
        // Case is ignored but spacing is not, and the whole parameter list has to stand on the
        // header's line.
        if (params.compare(signature, Qt::CaseInsensitive) == 0)
            Names->Add(name);
    }
}

Integer zmoFindEventHandler(TStrings* Code, const String& Language, const String& Name)
{
    // The bracket ends the pattern, so a search for Button1 does not stop at Button10. Parameters
    // are not compared.
    const String pattern =
        AsciiUpper(zmoGetSyntaxValue(Language, QStringLiteral("proc")) + u' ' + Name + u'(');
    for (Integer i = 0; i < Code->GetCount(); ++i)
        if (AsciiUpper(Code->GetStrings(i)).startsWith(pattern))
            return i;
    return -1;
}

Integer zmoFindMainProc(TStrings* Code, const String& Language)
{
    const String lastEnd = Upper(zmoGetSyntaxValue(Language, QStringLiteral("lastend")));
    // A language without a closing word gives no block to match, so the index of the last line is
    // returned, which is -1 for an empty script.
    if (lastEnd.isEmpty())
        return Code->GetCount() - 1;
    Integer closing = Code->GetCount() - 1;
    while (closing >= 0 && !Upper(Code->GetStrings(closing)).contains(lastEnd))
        --closing;
    // A closing word on the first line leaves no line above it for the opening one, so this counts
    // as not found too.
    if (closing <= 0)
        return -1;
    const String beginWord = Upper(zmoGetSyntaxValue(Language, QStringLiteral("begin")));
    const String endWord = Upper(zmoGetSyntaxValue(Language, QStringLiteral("end")));
    Integer depth = 1;
    for (Integer i = closing - 1; i >= 0; --i) {
        const String line = Upper(Code->GetStrings(i));
        // Both words are tested on each line, so "} else {" raises and lowers the depth and leaves
        // it unchanged.
        if (!endWord.isEmpty() && line.contains(endWord))
            ++depth;
        if (!beginWord.isEmpty() && line.contains(beginWord))
            --depth;
        if (depth == 0)
            return i;
    }
    // The blocks did not balance; the start of the script is used instead.
    return 0;
}

Integer zmoInsertEventHandler(TStrings* Code, const String& Language, PTypeInfo EventType, const String& Name)
{
    const Integer at = zmoFindMainProc(Code, Language);
    // Raised before the first insert, so the script is unchanged when no place is found.
    if (at == -1)
        throw Exception(zmoResources()->Get(QStringLiteral("dsCantFindProc")));
    // Always five lines, even for BasicScript, whose begin is empty, so the offset returned below
    // fits each language.
    const String lines[] = {
        zmoGetSyntaxValue(Language, QStringLiteral("proc")) + u' ' + Name + zmoGetEventSignature(EventType, Language),
        zmoGetSyntaxValue(Language, QStringLiteral("begin")),
        String(),
        zmoGetSyntaxValue(Language, QStringLiteral("end")),
        String(),
    };
    Code->BeginUpdate();
    for (Integer i = 0; i < 5; ++i)
        Code->Insert(at + i, lines[i]);
    Code->EndUpdate();
    // With the header at 0, begin is at 1, the empty body at 2 and the end word at 3. So this is
    // the end line counted from 0, or the body line counted from 1.
    return at + 3;
}

void zmoGetEmptyScript(TStrings* Code, const String& Language)
{
    Code->BeginUpdate();
    Code->Clear();
    const String lastEnd = zmoGetSyntaxValue(Language, QStringLiteral("lastend"));
    if (!lastEnd.isEmpty()) {
        Code->Add(zmoGetSyntaxValue(Language, QStringLiteral("begin")));
        Code->Add(String());
        Code->Add(lastEnd);
    }
    Code->EndUpdate();
}

Integer zmoFindOrInsertEventHandler(TStrings* Code, const String& Language, PTypeInfo EventType,
                                    const String& Name)
{
    const Integer found = zmoFindEventHandler(Code, Language, Name);
    if (found >= 0)
        return found + 3;
    return zmoInsertEventHandler(Code, Language, EventType, Name);
}
