#include "kv_iilparser.h"

#include "Cleanup.h"
#include "kv_iconst.h"
#include "kv_iinterpreter_p.h"
#include "kv_istack.h"
#include "kv_itools.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QStringBuilder>

#include <algorithm>
#include <map>

namespace {

void CopyStrings(const TStrings* from, TStrings* to)
{
    to->Clear();
    for (Integer i = 0; i < from->GetCount(); ++i)
        to->Add(from->GetStrings(i));
}

// Attribute texts are put together with QStringBuilder, in one allocation:
// every element of the intermediate program has one.
String PosAttribute(const String& pos)
{
    return QStringLiteral("pos=\"") % pos % u'"';
}

void LoadDocumentText(TkvXMLDocument* document, const String& text)
{
    const QByteArray bytes = text.toUtf8();
    TMemoryStream stream;
    stream.WriteBuffer(bytes.constData(), Integer(bytes.size()));
    stream.SetPosition(0);
    document->LoadFromStream(&stream);
}

// A language's grammar as read from its text, kept by that text: every
// compile starts from a copy of it instead of reading the text again.
const TkvXMLItem* ReadGrammar(const String& text)
{
    static std::map<String, std::unique_ptr<TkvXMLDocument>> read;
    std::unique_ptr<TkvXMLDocument>& document = read[text];
    if (!document) {
        auto made = std::make_unique<TkvXMLDocument>();
        LoadDocumentText(made.get(), text);
        document = std::move(made);
    }
    return document->Root();
}

bool IsAbsoluteName(const String& name)
{
    const bool driveLetter = name.size() >= 2 && name[1] == u':'
        && ((name[0] >= u'A' && name[0] <= u'Z') || (name[0] >= u'a' && name[0] <= u'z'));
    return name.startsWith(u'/') || driveLetter;
}

} // namespace

std::unique_ptr<TkvXMLItem> TkvILParser::NewElement(const String& Name, const String& Attributes)
{
    return std::unique_ptr<TkvXMLItem>(FElementArena->NewItem(Name, Attributes));
}

// The element of an add rule: the token's text and the position after it.
std::unique_ptr<TkvXMLItem> TkvILParser::AddElement(const String& Name, const String& Text, const String& Pos)
{
    return NewElement(Name, QStringLiteral("text=\"") % kvStrToXML(Text) % QStringLiteral("\" pos=\"") % Pos % u'"');
}

TkvILParser::TkvILParser(TkvScript* AProgram)
    : Program(AProgram)
    , GrammarDoc(new TkvXMLDocument)
    , ILDocument(new TkvXMLDocument)
    , Tokenizer(new TkvParser)
    , UnitNames(new TStringList)
    , WithScopes(new TStringList)
    , FElementArena(&ILDocument->Arena)
{
}

TkvILParser::~TkvILParser()
{
    FOutput.clear(); // before the arena that made them
    delete FSourceLines;
    delete WithScopes;
    delete UnitNames;
    delete Tokenizer;
    delete ILDocument;
    delete GrammarDoc;
}

// ---------------------------------------------------------------------------
// Language

void TkvILParser::LoadLanguage(const String& Name)
{
    Tokenizer->Reset();
    // A language line may switch away from a language with other settings;
    // the grammar can only turn these on or off, so start from the defaults.
    Tokenizer->CaseSensitive = false;
    Tokenizer->LineComment2.clear();
    DeclareVars = true;
    LanguageName = Name;
    FElements.clear();
    GrammarRoot()->Assign(ReadGrammar(kvGetLanguage(Name)));

    TkvXMLItem* parser = GrammarRoot()->FindItem(QStringLiteral("parser"));
    TkvXMLItem* keywords = parser->FindItem(QStringLiteral("keywords"));
    for (Integer i = 0; i < keywords->Count(); ++i)
        Tokenizer->KeywordList()->Add(keywords->Items(i)->Name);
    for (Integer i = 0; i < parser->Count(); ++i)
        ApplySetting(parser->Items(i)->Name.toLower(), parser->Items(i)->GetProp(QStringLiteral("text")));
    // The text is Unicode: national letters, Chinese among them, lie beyond 255.
    if (Program->NationalIdents)
        Tokenizer->AddIdentChars(128, 0xFFFF);
}

void TkvILParser::ApplySetting(const String& Key, const String& Value)
{
    if (Key == u"identchars")
        Tokenizer->SetIdentChars(Value);
    else if (Key == u"commentline1")
        Tokenizer->LineComment1 = Value;
    else if (Key == u"commentline2")
        Tokenizer->LineComment2 = Value;
    else if (Key == u"commentblock1")
        Tokenizer->SetBlockComment1(Value);
    else if (Key == u"commentblock2")
        Tokenizer->SetBlockComment2(Value);
    else if (Key == u"stringquotes")
        Tokenizer->QuoteChars = Value;
    else if (Key == u"hexsequence")
        Tokenizer->HexPrefix = Value;
    else if (Key == u"skipchar")
        Tokenizer->SkipChar = Value;
    else if (Key == u"skipeol" && Value == u"0")
        Tokenizer->SkipLineEnds = false;
    else if (Key == u"casesensitive" && Value == u"1")
        Tokenizer->CaseSensitive = true;
    else if (Key == u"declarevars" && Value == u"0")
        DeclareVars = false;
}

// ---------------------------------------------------------------------------
// Translation

bool TkvILParser::TranslateSource(const String& Text)
{
    FOutput.clear();
    FErrorText.clear();
    FErrorPos.clear();
    FTerminator = false;
    FErrorFinal = false;
    FFurthest = 1;
    if (UnitName.isEmpty())
        Program->LastErrorUnit.clear();
    Tokenizer->SetText(Text);
    FTranslatedText = Text;
    SkipLanguageLine(Text);

    const Integer start = GrammarRoot()->Find(QStringLiteral("program"));
    if (start < 0)
        throw Exception(SInvalidLanguage);
    const bool matched = Walk(GrammarRoot()->Items(start));
    // A walk that failed without a message of its own still fails: with no
    // text it would count as a compiled script with nothing built.
    if (!matched && FErrorText.isEmpty()) {
        const String message = ErrorMessage(QStringLiteral("err3"));
        FErrorText = message.isEmpty() ? kvSyntaxMessage(QStringLiteral("Statement expected")) : message;
        FErrorPos = PositionText(FFurthest);
    }
    const bool success = matched && FErrorText.isEmpty();
    if (success) {
        FErrorPos.clear();
        BuildILDocument();
    }
    Program->LastErrorText = FErrorText;
    Program->LastErrorPos = FErrorPos;
    return success;
}

// A first line "#language Name" selects another language; the walk then
// starts after that line's end.
void TkvILParser::SkipLanguageLine(const String& Text)
{
    if (!Text.startsWith(u'#'))
        return;
    Tokenizer->SetPosition(2);
    if (Tokenizer->GetWord().compare(QStringLiteral("language"), Qt::CaseInsensitive) != 0) {
        Tokenizer->SetPosition(1);
        return;
    }
    const Integer nameStart = Tokenizer->GetPosition();
    Integer lineEnd = nameStart;
    while (lineEnd <= Text.size() && Text[lineEnd - 1] != u'\r' && Text[lineEnd - 1] != u'\n')
        ++lineEnd;
    LoadLanguage(Trim(Text.mid(nameStart - 1, lineEnd - nameStart)));
    if (lineEnd <= Text.size())
        lineEnd += Text.mid(lineEnd - 1, 2) == u"\r\n" ? 2 : 1;
    Tokenizer->SetPosition(lineEnd);
}

void TkvILParser::BuildILDocument()
{
    TkvXMLItem* root = ILDocument->Root();
    root->Clear();
    root->Name = QStringLiteral("program");
    root->Text.clear();
    root->ReserveItems(Integer(FOutput.size()) + 1);
    for (std::unique_ptr<TkvXMLItem>& element : FOutput)
        root->AddItem(element.release());
    FOutput.clear();
    root->Add()->Assign(GrammarRoot()->FindItem(QStringLiteral("types")));
}

String TkvILParser::ErrorMessage(const String& Code) const
{
    const Integer parser = GrammarRoot()->Find(QStringLiteral("parser"));
    if (parser < 0)
        return String();
    TkvXMLItem* parserItem = GrammarRoot()->Items(parser);
    const Integer errors = parserItem->Find(QStringLiteral("errors"));
    if (errors < 0)
        return String();
    TkvXMLItem* errorsItem = parserItem->Items(errors);
    const Integer index = errorsItem->Find(Code);
    return index < 0 ? String() : kvSyntaxMessage(errorsItem->Items(index)->GetProp(QStringLiteral("text")));
}

String TkvILParser::PositionText(Integer Pos)
{
    const Integer saved = Tokenizer->GetPosition();
    Tokenizer->SetPosition(Pos);
    const String text = Tokenizer->GetXYPosition();
    Tokenizer->SetPosition(saved);
    return text;
}

String TkvILParser::UnitSource(const String& Name) const
{
    for (const TUnitSource& unit : FUnitSources)
        if (unit.Name.compare(Name, Qt::CaseInsensitive) == 0)
            return unit.Text;
    return String();
}

// ---------------------------------------------------------------------------
// The walker

TkvILParser::TElementKind TkvILParser::ElementKind(const String& Name)
{
    static const QHash<String, TElementKind> kinds{
        {QStringLiteral("switch"), ekSwitch},
        {QStringLiteral("optionalswitch"), ekOptionalSwitch},
        {QStringLiteral("optional"), ekOptional},
        {QStringLiteral("loop"), ekLoop},
        {QStringLiteral("optionalloop"), ekOptionalLoop},
        {QStringLiteral("char"), ekChar},
        {QStringLiteral("keyword"), ekKeyword},
        {QStringLiteral("ident"), ekIdent},
        {QStringLiteral("number"), ekNumber},
        {QStringLiteral("string"), ekString},
        {QStringLiteral("jqstring"), ekJQString},
        {QStringLiteral("eol"), ekEol},
        {QStringLiteral("eof"), ekEof},
        {QStringLiteral("sequence"), ekSequence},
    };
    return kinds.value(Name, ekRule);
}

const TkvILParser::TGrammarElement& TkvILParser::MakeElement(TkvXMLItem* E)
{
    TGrammarElement& g = FElements.emplace_back();
    E->Data = reinterpret_cast<NativeInt>(&g);
    g.Kind = E->Name.toLower();
    g.Type = ElementKind(g.Kind);
    g.Text = E->GetProp(QStringLiteral("text"));
    g.LowerText = g.Text.toLower();
    g.Node = E->GetProp(QStringLiteral("node")).toLower();
    g.Add = E->GetProp(QStringLiteral("add"));
    g.AddText = E->GetProp(QStringLiteral("addtext"));
    g.Err = E->GetProp(QStringLiteral("err"));
    const String skip = E->GetProp(QStringLiteral("skip"));
    g.SkipSpaces = skip != u"0";
    g.SkipError = skip == u"1";
    g.Terminator = E->GetProp(QStringLiteral("term")) == u"1";
    g.Definition = E->Parent() == GrammarRoot();
    const Integer rule = g.Definition ? -1 : GrammarRoot()->Find(g.Kind);
    g.Rule = rule < 0 ? nullptr : GrammarRoot()->Items(rule);
    return g;
}

bool TkvILParser::Walk(TkvXMLItem* E)
{
    if (FErrorFinal)
        return false;
    if (FDepth >= kvMaxWalkDepth || kvStackExhausted()) {
        RecordFinalError(SNestingTooDeep, Tokenizer->GetXYPosition());
        return false;
    }
    const TRestorer depth(FDepth, FDepth + 1);
    const Integer P0 = Tokenizer->GetPosition();
    const qsizetype L0 = qsizetype(FOutput.size());
    const TGrammarElement& g = ElementOf(E);
    const bool definition = g.Definition;

    if (!definition) {
        switch (g.Type) {
        case ekSwitch:
        case ekOptionalSwitch: return WalkSwitch(E, P0, g.Type == ekOptionalSwitch);
        case ekOptional: return WalkOptional(E, P0);
        case ekLoop:
        case ekOptionalLoop: return WalkLoop(E, P0, g.Type == ekOptionalLoop);
        default: break;
        }
    }

    String token;
    bool matched = definition || WalkToken(E, g, token);
    if (matched) {
        if (!definition)
            NodeRule(g, P0, L0, true);
        AddRule(g, token);
        for (Integer i = 0; matched && i < E->Count(); ++i)
            matched = Walk(E->Items(i));
    } else {
        ErrorRule(g, P0);
    }
    if (!matched)
        Tokenizer->SetPosition(P0);
    if (definition)
        NodeRule(g, P0, L0, matched);
    return matched;
}

// The token kinds, sequences and rule references.
bool TkvILParser::WalkToken(TkvXMLItem* E, const TGrammarElement& G, String& Token)
{
    switch (G.Type) {
    case ekChar:
        if (G.SkipSpaces)
            Tokenizer->SkipSpaces();
        Token = Tokenizer->GetChar();
        break;
    case ekKeyword: Token = Tokenizer->GetKeyword(); break;
    case ekIdent: Token = Tokenizer->GetIdent(); break;
    case ekNumber: Token = Tokenizer->GetNumber(); break;
    case ekString: Token = Tokenizer->GetString(); break;
    case ekJQString:
        Token = Tokenizer->GetJQString();
        WriteEmbeddedExpression(Token);
        break;
    case ekEol:
    case ekEof: {
        const bool matched = G.Type == ekEol ? Tokenizer->GetEOL() : Tokenizer->GetEOF();
        FFurthest = std::max(FFurthest, Tokenizer->GetPosition());
        return matched;
    }
    case ekSequence: return true;
    default:
        if (!G.Rule)
            throw Exception(SInvalidLanguage);
        return Walk(G.Rule);
    }
    FFurthest = std::max(FFurthest, Tokenizer->GetPosition());
    return TokenMatches(G, Token);
}

bool TkvILParser::TokenMatches(const TGrammarElement& G, const String& Token) const
{
    if (Token.isEmpty())
        return false;
    const String& text = G.LowerText;
    if (text.isEmpty())
        return true;
    return Tokenizer->CaseSensitive ? Token == text : Token.compare(text, Qt::CaseInsensitive) == 0;
}

bool TkvILParser::WalkSwitch(TkvXMLItem* E, Integer P0, bool Optional)
{
    for (Integer i = 0; i < E->Count(); ++i) {
        if (Walk(E->Items(i)))
            return true;
        if (FErrorFinal)
            return false;
    }
    if (Optional)
        return true;
    ErrorRule(ElementOf(E), P0);
    Tokenizer->SetPosition(P0);
    return false;
}

bool TkvILParser::WalkOptional(TkvXMLItem* E, Integer P0)
{
    for (Integer i = 0; i < E->Count(); ++i) {
        if (!Walk(E->Items(i))) {
            Tokenizer->SetPosition(P0);
            break;
        }
    }
    return !FErrorFinal;
}

bool TkvILParser::WalkLoop(TkvXMLItem* E, Integer P0, bool Optional)
{
    const String separator = ElementOf(E).Text;
    Integer iterations = 0;
    Integer lastEnd = P0;
    bool lastMatched = false;
    for (;;) {
        ++iterations;
        const Integer I0 = Tokenizer->GetPosition();
        lastMatched = true;
        for (Integer i = 0; lastMatched && i < E->Count(); ++i)
            lastMatched = Walk(E->Items(i));
        lastEnd = Tokenizer->GetPosition();
        if (!lastMatched || FErrorFinal)
            break;
        if (!separator.isEmpty()) {
            Tokenizer->SkipSpaces();
            if (Tokenizer->GetChar() != separator) {
                Tokenizer->SetPosition(lastEnd);
                break;
            }
        }
        if (Tokenizer->GetPosition() == I0)
            break;
    }

    bool matched = lastMatched;
    if (FErrorFinal) {
        matched = false;
    } else if (iterations >= 2) {
        // The last, incomplete iteration was the natural end of the list;
        // the error recorded so far is dropped when the loop or the element
        // that recorded it says so, also one an alternative tried before
        // the list recorded: the walk went on past it.
        matched = true;
        Tokenizer->SetPosition(lastEnd);
        if (!FErrorText.isEmpty() && (ElementOf(E).SkipError || FTerminator)) {
            FErrorText.clear();
            FErrorPos.clear();
            FTerminator = false;
        }
    }
    if (matched)
        return true;
    if (Optional && !FErrorFinal) {
        Tokenizer->SetPosition(P0);
        return true;
    }
    // A failed loop goes back to where it began, as every failed element
    // does: the switch around it tries its next alternative from there, not
    // from the middle of the loop's first item.
    ErrorRule(ElementOf(E), P0);
    Tokenizer->SetPosition(P0);
    return false;
}

// An embedded report expression becomes a call of Get with its text.
void TkvILParser::WriteEmbeddedExpression(const String& Token)
{
    const String pos = Tokenizer->GetXYPosition();
    std::unique_ptr<TkvXMLItem> designator = NewElement(QStringLiteral("dsgn"), PosAttribute(pos));
    designator->AddItem(AddElement(QStringLiteral("node"), QStringLiteral("Get"), pos).release());
    TkvXMLItem* expression = NewElement(QStringLiteral("expr"), PosAttribute(pos)).release();
    designator->AddItem(expression);
    expression->AddItem(AddElement(QStringLiteral("string"), u'\'' + Token + u'\'', pos).release());
    FOutput.push_back(std::move(designator));
}

void TkvILParser::NodeRule(const TGrammarElement& G, Integer P0, qsizetype L0, bool Success)
{
    const String& node = G.Node;
    if (node.isEmpty())
        return;
    if (node == u"uses") {
        IncludeUnits(L0);
        return;
    }
    if (!Success) {
        FOutput.erase(FOutput.begin() + L0, FOutput.end());
        return;
    }
    const Integer end = Tokenizer->GetPosition();
    Tokenizer->SetPosition(P0);
    Tokenizer->SkipSpaces();
    String attributes = PosAttribute(Tokenizer->GetXYPosition());
    Tokenizer->SetPosition(end);
    if (node == u"expr")
        attributes += QStringLiteral(" pos1=\"") % Tokenizer->GetXYPosition() % u'"';
    // The elements written since L0 become the children of the node.
    std::unique_ptr<TkvXMLItem> element = NewElement(node, attributes);
    element->ReserveItems(Integer(FOutput.size() - L0));
    for (auto child = FOutput.begin() + L0; child != FOutput.end(); ++child)
        element->AddItem(child->release());
    FOutput.erase(FOutput.begin() + L0, FOutput.end());
    FOutput.push_back(std::move(element));
}

void TkvILParser::AddRule(const TGrammarElement& G, const String& Token)
{
    const String& add = G.Add;
    if (add.isEmpty())
        return;
    const String& addText = G.AddText;
    FOutput.push_back(AddElement(add, addText.isEmpty() ? Token : addText, Tokenizer->GetXYPosition()));
}

void TkvILParser::ErrorRule(const TGrammarElement& G, Integer P0)
{
    const String& code = G.Err;
    if (code.isEmpty() || !FErrorText.isEmpty())
        return;
    const String message = ErrorMessage(code);
    if (message.isEmpty())
        return;
    // The end of the text is missed at the first token left, past line ends.
    Tokenizer->SetPosition(P0);
    if (G.Type == ekEof)
        Tokenizer->GetEOF();
    else
        Tokenizer->SkipSpaces();
    FErrorText = message;
    FErrorPos = Tokenizer->GetXYPosition();
    FTerminator = G.Terminator;
}

// An error no loop may clear; it replaces an ordinary one and ends the walk.
void TkvILParser::RecordFinalError(const String& Message, const String& Pos)
{
    if (FErrorFinal)
        return;
    FErrorText = Message;
    FErrorPos = Pos;
    FErrorFinal = true;
}

// ---------------------------------------------------------------------------
// Units

// The elements since L0 are the uses clause's file names; from the last to
// the first, each is replaced by that unit's uses element.
void TkvILParser::IncludeUnits(qsizetype L0)
{
    std::vector<std::unique_ptr<TkvXMLItem>> files;
    std::move(FOutput.begin() + L0, FOutput.end(), std::back_inserter(files));
    FOutput.erase(FOutput.begin() + L0, FOutput.end());
    qsizetype insertAt = L0;
    for (auto file = files.rbegin(); file != files.rend() && !FErrorFinal; ++file) {
        const String name = (*file)->GetProp(QStringLiteral("text"));
        IncludeUnit(name.mid(1, name.size() - 2), (*file)->GetProp(QStringLiteral("pos")), insertAt);
    }
}

void TkvILParser::IncludeUnit(const String& Name, const String& NamePos, qsizetype& InsertAt)
{
    if (UnitNames->IndexOf(Name) >= 0)
        return;
    UnitNames->Add(Name);
    String source;
    if (!ReadUnitSource(Name, NamePos, source))
        return;
    FUnitSources.append({Name, source});

    std::unique_ptr<TkvXMLItem> uses = NewElement(QStringLiteral("uses"), QStringLiteral("unit=\"") + kvStrToXML(Name) + u'"');
    if (!source.isEmpty()) {
        TkvILParser unit(Program);
        // The unit's elements join this program's tree.
        unit.FElementArena = FElementArena;
        unit.UnitName = Name;
        unit.FDepth = FDepth + 2;
        unit.LoadLanguage(LanguageName);
        CopyStrings(UnitNames, unit.UnitNames);
        if (unit.TranslateSource(source)) {
            CopyStrings(unit.UnitNames, UnitNames);
            FUnitSources += unit.FUnitSources;
            uses->AddItem(unit.ILDocument->Root());
        } else {
            RecordFinalError(Program->LastErrorText, Program->LastErrorPos);
            if (Program->LastErrorUnit.isEmpty())
                Program->LastErrorUnit = Name;
        }
    }
    FOutput.insert(FOutput.begin() + InsertAt++, std::move(uses));
}

// The unit's source from the host, or else from a file inside the units
// folder. False, with the error recorded, for a name that leaves the folder.
bool TkvILParser::ReadUnitSource(const String& Name, const String& NamePos, String& Source)
{
    if (Program->OnGetUnit) {
        Program->OnGetUnit(Program, Name, Source);
        return true;
    }
    const String path = UnitFilePath(Name);
    if (path.isEmpty()) {
        RecordFinalError(SUnitNotAllowed + u'\'' + Name + u'\'', NamePos);
        return false;
    }
    TStringList lines;
    lines.LoadFromFile(path);
    Source = lines.GetText();
    return true;
}

// The file of a unit name inside the units folder; empty when the name is
// absolute, climbs with "..", or its real path lies outside the folder.
String TkvILParser::UnitFilePath(const String& Name) const
{
    String name = Name;
    name.replace(u'\\', u'/');
    if (IsAbsoluteName(name) || name.split(u'/').contains(QStringLiteral("..")))
        return String();
    const String folder = Program->UnitsFolder.isEmpty() ? ProgramFolder() : Program->UnitsFolder;
    const String path = QDir(folder).filePath(name);
    const QFileInfo file(path);
    if (!file.exists())
        return path;
    String inside = QFileInfo(folder).canonicalFilePath();
    if (!inside.endsWith(u'/'))
        inside += u'/';
    return file.canonicalFilePath().startsWith(inside) ? path : String();
}

// ---------------------------------------------------------------------------
// Building units

// A used unit's items and statements go into the including script. The
// host may hand over the unit's intermediate program; its expressions then
// have no source text.
void TkvILParser::BuildUnit(TkvXMLItem* E, TkvScript* Script)
{
    const String savedUnit = UnitName;
    const String savedSource = FSourceText;
    UnitName = E->GetProp(QStringLiteral("unit"));
    String ilText;
    if (Program->OnGetILUnit)
        Program->OnGetILUnit(Program, UnitName, ilText);
    if (!ilText.isEmpty()) {
        TkvXMLDocument unit;
        LoadDocumentText(&unit, ilText);
        SetSourceText(String());
        BuildProgramElement(unit.Root(), Script);
    } else {
        SetSourceText(UnitSource(UnitName));
        for (Integer i = 0; i < E->Count(); ++i)
            if (E->Items(i)->Name.compare(QStringLiteral("program"), Qt::CaseInsensitive) == 0)
                BuildProgramElement(E->Items(i), Script);
    }
    UnitName = savedUnit;
    SetSourceText(savedSource);
}

void TkvILParser::SetSourceText(const String& Text)
{
    if (!FSourceLines)
        FSourceLines = new TkvParser;
    FSourceText = Text;
    FSourceLines->SetText(Text);
}

// The text between two positions of the text being built; empty when
// either is missing or lies outside it.
String TkvILParser::SourceBetween(const String& Pos, const String& Pos1) const
{
    if (Pos.isEmpty() || Pos1.isEmpty() || !FSourceLines)
        return String();
    const QPoint from = kvPosToPoint(Pos);
    const QPoint to = kvPosToPoint(Pos1);
    const Integer start = FSourceLines->XYToPosition(from.x(), from.y());
    const Integer end = FSourceLines->XYToPosition(to.x(), to.y());
    if (start < 1 || end < start || end - 1 > FSourceText.size())
        return String();
    return FSourceText.mid(start - 1, end - start);
}
