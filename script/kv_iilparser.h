// The script compiler: walks a language's grammar over the source text and
// writes the intermediate program, an XML document.
#pragma once

#include "kv_iparser.h"
#include "kv_xml.h"

#include <QList>
#include <QStringList>

class TkvScript;

// Deepest recursion of the grammar walker; each nested unit translation
// continues the count of the walk that includes it.
constexpr Integer kvMaxWalkDepth = 1000;
// An element the walk writes lies at most a few levels deeper than the walk
// that wrote it (the program root, an add line, an embedded expression).
static_assert(kvMaxXMLDepth >= kvMaxWalkDepth + 8);

class TkvILParser : public TObject {
    T_CLASS(TkvILParser, TObject)
public:
    explicit TkvILParser(TkvScript* AProgram);
    ~TkvILParser() override;

    TkvScript* Program;
    TkvXMLDocument* GrammarDoc;
    TkvXMLDocument* ILDocument;
    TkvParser* Tokenizer;
    TStringList* UnitNames;
    TStringList* WithScopes;
    String LanguageName;
    String UnitName; // empty for the main script
    bool DeclareVars = true;
    String LastErrorPos;
    TkvXMLItem* ProgramItem = nullptr;

    TkvXMLItem* GrammarRoot() const { return GrammarDoc->Root(); }
    // Loads the named grammar and configures the tokenizer from it. Raises
    // "Language '%s' not found".
    void LoadLanguage(const String& Name);
    // Translates Text into ILDocument. On failure the first error's message
    // and position go to the script's LastErrorText and LastErrorPos.
    bool TranslateSource(const String& Text);
    // The source text of a unit included by this compilation; empty when
    // there is none of that name.
    String UnitSource(const String& Name) const;

private:
    struct TUnitSource {
        String Name;
        String Text;
    };

    void ApplySetting(const String& Key, const String& Value);
    void SkipLanguageLine(const String& Text);
    void BuildILDocument();
    String ErrorMessage(const String& Code) const;
    String PositionText(Integer Pos);

    bool Walk(TkvXMLItem* E);
    bool WalkToken(TkvXMLItem* E, const String& Kind, String& Token);
    bool WalkSwitch(TkvXMLItem* E, Integer P0, bool Optional);
    bool WalkOptional(TkvXMLItem* E, Integer P0);
    bool WalkLoop(TkvXMLItem* E, Integer P0, bool Optional);
    bool TokenMatches(TkvXMLItem* E, const String& Token) const;
    void WriteEmbeddedExpression(const String& Token);
    void NodeRule(TkvXMLItem* E, Integer P0, qsizetype L0, bool Success);
    void AddRule(TkvXMLItem* E, const String& Token);
    void ErrorRule(TkvXMLItem* E, Integer P0);
    void RecordFinalError(const String& Message, const String& Pos);

    void IncludeUnits(qsizetype L0);
    void IncludeUnit(const String& Name, const String& NamePos, qsizetype& InsertAt);
    bool ReadUnitSource(const String& Name, const String& NamePos, String& Source);
    String UnitFilePath(const String& Name) const;

    QStringList FLines;
    String FErrorText;
    String FErrorPos;
    bool FTerminator = false;
    bool FErrorFinal = false; // nesting, refused or failed unit: ends the walk
    Integer FDepth = 0;
    Integer FFurthest = 1;
    QList<TUnitSource> FUnitSources;
};
