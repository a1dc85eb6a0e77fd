// A script component with the adapter modules and a Print procedure that
// collects its output, for tests that compile and run whole programs.
#pragma once

#include "InterpreterTestSupport.h"
#include "kv_iilparser.h"
#include "kv_xml.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace kvtest {

class TRunner {
public:
    TRunner()
    {
        Script.AddRTTI();
        Host([this] {
            Script.AddMethod(QStringLiteral("procedure Print(Value: Variant)"),
                             [this](TObject*, TClass, const String&, TkvMethodHelper* Caller) {
                                 Output << VarToStr(Caller->GetParam(0));
                                 return Variant();
                             });
        });
    }

    // Registrations of the host, which stay when another text is compiled.
    void Host(const std::function<void()>& Registration)
    {
        Script.AddedBy = kvStampOf(&Script);
        Registration();
        Script.AddedBy = 0;
    }

    // Compiles Source in place of the text compiled before.
    bool Compile(const String& Source)
    {
        Script.ClearItems(nullptr);
        Script.GetLines()->SetText(Source);
        return Script.Compile();
    }
    // The lines printed by Source, which must compile.
    QStringList Run(const String& Source)
    {
        Output.clear();
        if (!Compile(Source)) {
            ADD_FAILURE() << Error().toStdString() << " in " << Source.toStdString();
            return {};
        }
        Script.Execute();
        return Output;
    }
    String Printed(const String& Source) { return Run(Source).join(u' '); }
    // Message, then position, as "message @line:column".
    String Error() const { return Script.LastErrorText + QStringLiteral(" @") + Script.LastErrorPos; }

    TkvScript Script{nullptr};
    QStringList Output;
};

inline std::string Str(const String& Text)
{
    return Text.toStdString();
}

inline void LoadIL(TkvXMLDocument* Document, const String& Text)
{
    const QByteArray bytes = Text.toUtf8();
    TMemoryStream stream;
    stream.WriteBuffer(bytes.constData(), Integer(bytes.size()));
    stream.SetPosition(0);
    Document->LoadFromStream(&stream);
}

// Builds a hand-written intermediate program into Runner's script, as the
// second stage of a compilation does; true when it builds.
inline bool BuildIL(TRunner& Runner, const String& Program, bool DeclareVars = true)
{
    TkvILParser parser(&Runner.Script);
    parser.LoadLanguage(QStringLiteral("PascalScript"));
    parser.DeclareVars = DeclareVars;
    LoadIL(parser.ILDocument, QStringLiteral("<?xml version=\"1.0\"?><program>") + Program + QStringLiteral("<types/></program>"));
    Runner.Script.LastErrorText.clear();
    parser.BuildProgram();
    return Runner.Script.LastErrorText.isEmpty();
}

} // namespace kvtest
