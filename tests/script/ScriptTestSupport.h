// Helpers shared by the script engine's tests.
#pragma once

#include "kv_iilparser.h"
#include "kv_iinterpreter_p.h"
#include "kv_itools.h"
#include "kv_xml.h"

#include <QRegularExpression>

inline String StreamText(TMemoryStream& stream)
{
    return QString::fromUtf8(static_cast<const char*>(stream.GetMemory()), qsizetype(stream.GetSize()));
}

// The document as indented text with LF line ends.
inline String XMLText(const TkvXMLDocument* document)
{
    TMemoryStream stream;
    TkvXMLWriter writer(&stream, true);
    writer.WriteHeader();
    writer.WriteItem(document->Root());
    writer.Flush();
    return StreamText(stream).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// The program's children on one line, without the closing types element.
inline String Body(const TkvXMLDocument* document, bool withPositions = true)
{
    TMemoryStream stream;
    TkvXMLWriter writer(&stream, false);
    const TkvXMLItem* root = document->Root();
    for (Integer i = 0; i + 1 < root->Count(); ++i)
        writer.WriteItem(root->Items(i));
    writer.Flush();
    String text = StreamText(stream);
    if (!withPositions)
        text.remove(QRegularExpression(QStringLiteral(" pos1?=\"[^\"]*\"")));
    return text;
}

// One compilation of a source text, kept for inspection.
struct TCompiled {
    TkvScript Script{nullptr};
    TkvILParser Parser{&Script};
    bool Success = false;

    explicit TCompiled(const String& source, const String& language = QStringLiteral("PascalScript"),
                       const TkvGetUnitEvent& getUnit = nullptr)
    {
        Script.OnGetUnit = getUnit;
        Parser.LoadLanguage(language);
        Success = Parser.TranslateSource(source);
    }
    String IL() const { return XMLText(Parser.ILDocument); }
    String Body(bool withPositions = true) const { return ::Body(Parser.ILDocument, withPositions); }
    String Error() const { return Script.LastErrorText + u' ' + Script.LastErrorPos; }
};

// A small grammar: the given settings and rules, errors err1-err3 ("E1",
// "E2", "E3") and the keywords begin and end.
inline String FixtureGrammar(const String& rules, const String& settings = String())
{
    return QStringLiteral("<?xml version=\"1.0\"?><language><parser>") + settings
        + QStringLiteral("<keywords><begin/><end/></keywords><errors><err1 text=\"E1\"/><err2 text=\"E2\"/>"
                         "<err3 text=\"E3\"/></errors></parser><types><int type=\"integer\"/></types><empty/>")
        + rules + QStringLiteral("</language>");
}
