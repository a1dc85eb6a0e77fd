// The script compiler: walks a language's grammar over the source text and
// writes the intermediate program, an XML document.
#pragma once

#include "kv_iparser.h"
#include "kv_xml.h"

#include "Variants.h"

#include <QList>
#include <QStringList>
#include <deque>
#include <memory>
#include <vector>

class TkvScript;
class TkvCustomVariable;
class TkvAssignmentStmt;
class TkvDesignator;
class TkvDesignatorItem;
class TkvExpression;
class TkvSetExpression;
class TkvStatement;

// Deepest recursion of the grammar walker; each nested unit translation
// continues the count of the walk that includes it.
constexpr Integer kvMaxWalkDepth = 6000;
// An element the walk writes lies at most a few levels deeper than the walk
// that wrote it (the program root, an add line, an embedded expression).
static_assert(kvMaxXMLDepth >= kvMaxWalkDepth + 8);

// The element's name is LowerName, an ASCII name in lower case, ignoring
// case. Asked for every element the builder reads, so it copies nothing.
inline bool kvIsNamed(const TkvXMLItem* E, const char* LowerName)
{
    const String& name = E->Name;
    qsizetype i = 0;
    for (; i < name.size() && LowerName[i]; ++i) {
        const char16_t c = name[i].unicode();
        if ((c >= u'A' && c <= u'Z' ? c + 32 : c) != char16_t(LowerName[i]))
            return false;
    }
    return i == name.size() && !LowerName[i];
}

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
    // The types element of the program element being built, found once per
    // program: a type name is looked up there for every declaration.
    TkvXMLItem* ProgramTypes = nullptr;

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

    // Second stage: builds the intermediate program into the script's items
    // and statements. A failed check goes to the script's LastErrorText,
    // LastErrorPos and LastErrorUnit.
    void BuildProgram();
    void BuildBlock(TkvXMLItem* Element, TkvScript* Script, TkvStatement* List);
    void BuildStatement(TkvXMLItem* Element, TkvScript* Script, TkvStatement* List);
    // Mode 0 plain, 1 constructor call, 2 destruction.
    TkvDesignator* BuildDesignator(TkvXMLItem* Element, TkvScript* Script, Integer Mode);
    TkvExpression* BuildExpression(TkvXMLItem* Element, TkvScript* Script);
    TkvSetExpression* BuildSet(TkvXMLItem* Element, TkvScript* Script);
    // Rebuilds a late-bound path at its first evaluation. Where the compile
    // time would defer again, raises instead.
    TkvDesignator* RebuildDesignator(TkvScript* Script, TkvXMLItem* Node);

private:
    // nrFinished: the rest of the path is built; nrDeferred: resolved at run time.
    enum TNodeResult { nrNext, nrDeferred, nrFinished, nrNotClaimed };

    struct TUnitSource {
        String Name;
        String Text;
    };

    // The grammar's element kinds; ekRule names a rule of the grammar.
    enum TElementKind {
        ekSwitch, ekOptionalSwitch, ekOptional, ekLoop, ekOptionalLoop, ekChar, ekKeyword, ekIdent, ekNumber,
        ekString, ekJQString, ekEol, ekEof, ekSequence, ekRule
    };
    static TElementKind ElementKind(const String& Name);

    // What the walker reads of one grammar element, read once per grammar.
    struct TGrammarElement {
        String Kind; // element name in lower case
        TElementKind Type;
        String Text;
        String LowerText;
        String Node; // lower case
        String Add;
        String AddText;
        String Err;
        bool SkipSpaces; // skip is not "0"
        bool SkipError;  // skip is "1"
        bool Terminator; // term is "1"
        bool Definition; // a rule of the grammar's root
        TkvXMLItem* Rule; // the rule a reference names; nil for other kinds
    };
    // The element's decoded form, made at its first use.
    const TGrammarElement& ElementOf(TkvXMLItem* E)
    {
        return E->Data ? *reinterpret_cast<const TGrammarElement*>(E->Data) : MakeElement(E);
    }
    const TGrammarElement& MakeElement(TkvXMLItem* E);

    // An element of the intermediate program, made in the program's arena.
    std::unique_ptr<TkvXMLItem> NewElement(const String& Name, const String& Attributes);
    std::unique_ptr<TkvXMLItem> AddElement(const String& Name, const String& Text, const String& Pos);
    void ApplySetting(const String& Key, const String& Value);
    void SkipLanguageLine(const String& Text);
    void BuildILDocument();
    String ErrorMessage(const String& Code) const;
    String PositionText(Integer Pos);

    bool Walk(TkvXMLItem* E);
    bool WalkToken(TkvXMLItem* E, const TGrammarElement& G, String& Token);
    bool WalkSwitch(TkvXMLItem* E, Integer P0, bool Optional);
    bool WalkOptional(TkvXMLItem* E, Integer P0);
    bool WalkLoop(TkvXMLItem* E, Integer P0, bool Optional);
    bool TokenMatches(const TGrammarElement& G, const String& Token) const;
    void WriteEmbeddedExpression(const String& Token);
    void NodeRule(const TGrammarElement& G, Integer P0, qsizetype L0, bool Success);
    void AddRule(const TGrammarElement& G, const String& Token);
    void ErrorRule(const TGrammarElement& G, Integer P0);
    void RecordFinalError(const String& Message, const String& Pos);

    void IncludeUnits(qsizetype L0);
    void IncludeUnit(const String& Name, const String& NamePos, qsizetype& InsertAt);
    bool ReadUnitSource(const String& Name, const String& NamePos, String& Source);
    String UnitFilePath(const String& Name) const;

    // Building (kv_iilparserBuild.cpp).
    void ReadPos(TkvXMLItem* E);
    void BuildProgramElement(TkvXMLItem* E, TkvScript* Script);
    void DeclareProcedures(TkvXMLItem* E, TkvScript* Script);
    void DeclareProcedure(TkvXMLItem* E, TkvScript* Script);
    void BuildProcedureBody(TkvXMLItem* E, TkvScript* Script);
    void BuildParameters(TkvXMLItem* E, TkvScript* Script, TkvCustomVariable* Proc);
    void BuildVariables(TkvXMLItem* E, TkvScript* Script, TkvStatement* List, TkvCustomVariable* Proc,
                        bool ByReference);
    TkvCustomVariable* BuildVariable(TkvXMLItem* E, Integer IdentIndex, Integer TypeIndex, TkvScript* Script,
                                     TkvStatement* List, bool IsParam, bool ByReference);
    Variant BuildArrayValue(TkvXMLItem* ArrayElement, TkvScript* Script, std::vector<Integer>& Bounds);
    void BuildConstant(TkvXMLItem* E, TkvScript* Script);
    void BuildUnit(TkvXMLItem* E, TkvScript* Script);
    TkvStatement* BuildAssignment(TkvXMLItem* E, TkvScript* Script);
    // The checked target and source of an assignment element.
    struct TkvAssignmentParts {
        std::unique_ptr<TkvDesignator> Target;
        std::unique_ptr<TkvExpression> Source;
    };
    TkvAssignmentParts BuildAssignmentParts(TkvXMLItem* E, TkvScript* Script);
    TkvStatement* CompleteAssignment(TkvAssignmentStmt* Statement, TkvAssignmentParts& Parts);
    TkvStatement* BuildCall(TkvXMLItem* E, TkvScript* Script);
    TkvStatement* BuildIf(TkvXMLItem* E, TkvScript* Script);
    TkvStatement* BuildCase(TkvXMLItem* E, TkvScript* Script);
    TkvStatement* BuildFor(TkvXMLItem* E, TkvScript* Script);
    TkvStatement* BuildVbFor(TkvXMLItem* E, TkvScript* Script);
    TkvStatement* BuildCppFor(TkvXMLItem* E, TkvScript* Script);
    TkvStatement* BuildWhile(TkvXMLItem* E, TkvScript* Script);
    TkvStatement* BuildRepeat(TkvXMLItem* E, TkvScript* Script);
    TkvStatement* BuildTry(TkvXMLItem* E, TkvScript* Script);
    void BuildReturn(TkvXMLItem* E, TkvScript* Script, TkvStatement* List);
    void BuildWith(TkvXMLItem* E, TkvScript* Script, TkvStatement* List);
    TkvCustomVariable* LoopVariable(TkvXMLItem* Ident, TkvScript* Script);
    TkvCustomVariable* WithVariable(TkvScript* Script, const TkvCustomVariable* Designator);
    // The type code of a type name, which becomes the alias's type when it is one.
    Byte TypeCodeOf(String& TypeName, const TkvScript* Script);
    String ResolveAlias(const String& TypeName);
    void CheckRedeclared(const String& Name, const TkvScript* Script) const;
    void CheckAssignable(const TkvCustomVariable* Target, const TkvCustomVariable* Source, const TkvScript* Script);

    // Names and expressions (kv_iilparserNames.cpp).
    TkvDesignatorItem* AddStep(TkvDesignator* D, TkvScript* Script, TkvCustomVariable* Item, const String& Pos);
    TkvCustomVariable* LookupVariable(const String& Name, TkvScript* Script);
    TNodeResult BuildNodeStep(TkvDesignator* D, TkvXMLItem* E, Integer Index, TkvScript* Script, Integer Mode);
    TNodeResult BuildFirstStep(TkvDesignator* D, TkvXMLItem* E, const String& Name, TkvScript* Script, Integer Mode);
    TNodeResult ClaimByWith(TkvDesignator* D, TkvXMLItem* E, const String& Name, TkvScript* Script, Integer Mode);
    TNodeResult BuildMemberStep(TkvDesignator* D, TkvXMLItem* E, Integer Index, const String& Name,
                                TkvScript* Script, Integer Mode);
    TNodeResult BuildOLESteps(TkvDesignator* D, TkvXMLItem* E, Integer Index, TkvScript* Script);
    TkvDesignator* FinishDesignator(TkvDesignator* D, TkvScript* Script);
    void CheckOLEPut(TkvDesignator* Target);
    TNodeResult BuildClassMember(TkvDesignator* D, TkvXMLItem* E, const String& Name, const String& ClassName,
                                 TkvScript* Script, Integer Mode);
    TNodeResult Defer(TkvDesignator* D, TkvXMLItem* E, const String& WithName, Integer Mode);
    void BuildAddress(TkvDesignator* D, TkvXMLItem* E, TkvScript* Script);
    void CheckArguments(TkvDesignator* D, TkvScript* Script);
    void ReadExpression(TkvXMLItem* E, TkvExpression* Expression, TkvScript* Script);
    String SourceBetween(const String& Pos, const String& Pos1) const;
    void SetSourceText(const String& Text);

    // The elements of the intermediate program written so far, in order; a
    // node rule makes those written since its start its children.
    std::vector<std::unique_ptr<TkvXMLItem>> FOutput;
    // Makes the elements: the arena of the program's document, which a
    // unit's compiler shares with the compiler that includes it.
    TkvXMLArena* FElementArena;
    String FErrorText;
    String FErrorPos;
    bool FTerminator = false;
    bool FErrorFinal = false; // nesting, refused or failed unit: ends the walk
    Integer FDepth = 0;
    Integer FExpressionDepth = 0; // expressions being built around the current one
    Integer FFurthest = 1;
    QList<TUnitSource> FUnitSources;
    std::deque<TGrammarElement> FElements; // a grammar element's Data holds the address of its own

    String FSourceText;
    String FTranslatedText; // the main text, for the expressions' sources
    TkvParser* FSourceLines = nullptr; // the text being built, for positions
    bool FRunTime = false; // rebuilding a late-bound path
};
