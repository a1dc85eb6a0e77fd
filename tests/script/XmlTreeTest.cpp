/*
 * Checks the XML tree from three sides: reading and writing whole documents, converting escaped
 * values, and editing items directly. The document tests pass bytes through a memory stream by way
 * of LoadText and SavedBytes, and Roundtrip chains the two for the tables of accepted and rejected
 * inputs. An item keeps its attributes as one escaped string in Text, which GetProp decodes and
 * SetProp rewrites in place. The tests build their own trees and share no state.
 */
#include "ScriptTestSupport.h"

#include <gtest/gtest.h>

namespace {

void LoadText(TkvXMLDocument& document, const QByteArray& bytes)
{
    TMemoryStream stream;
    stream.WriteBuffer(bytes.constData(), Integer(bytes.size()));
    // Writing leaves the position at the end, so without this rewind the load would start after
    // the last byte.
    stream.SetPosition(0);
    document.LoadFromStream(&stream);
}

QByteArray SavedBytes(const TkvXMLDocument& document)
{
    TMemoryStream stream;
    document.SaveToStream(&stream);
    // The explicit size matters because nothing here puts a terminating null after the stream's
    // bytes; the array copies them, so it outlives the stream.
    return QByteArray(static_cast<const char*>(stream.GetMemory()), qsizetype(stream.GetSize()));
}

// The document read from text and written back on one line, without header.
String Roundtrip(const QByteArray& text)
{
    TkvXMLDocument document;
    LoadText(document, text);
    // The XML header is 21 characters long, and without IndentOutput the root element follows it
    // directly.
    return QString::fromUtf8(SavedBytes(document)).mid(21);
}

// The text read character by character in this file, where the sanitizer
// checks every read.
String CheckedText(const String& text)
{
    String result;
    for (qsizetype i = 0; i < text.size(); ++i)
        result += text.constData()[i];
    return result;
}

QByteArray Nested(Integer depth)
{
    // The elements are left open, which the loader accepts at the end of input, so depth alone
    // decides the outcome.
    return "<?xml version=\"1.0\"?>" + QByteArray("<a>").repeated(depth);
}

} // namespace

TEST(XmlTreeTest, LoadsTheDialect)
{
    // The cases show where the dialect is looser than XML. In the second one the run of three
    // dashes does not close the comment, so the b element is swallowed up to the next terminator.
    // Text between tags is dropped, elements still open at the end of input are closed, and end
    // tags match regardless of case while the start tag's spelling is kept.
    struct Case {
        const char* Text;
        const char* Expected;
    } cases[] = {
        {"<?xml version=\"1.0\"?><!-- c > d --><a><!-- x --><b/></a>", "<a><b/></a>"},
        {"<?xml version=\"1.0\"?><a><!-- x ---><b/> --><c/></a>", "<a><c/></a>"},
        {"<?xml version=\"1.0\"?><a><b x=\"1\" /><c x=\"1\"/><d /><e/></a>", "<a><b x=\"1\"/><c x=\"1\"/><d/><e/></a>"},
        {"<?xml version=\"1.0\"?><a>text<b>more</b> tail</a>", "<a><b/></a>"},
        {"<?xml version=\"1.0\"?>\r\n<a k=\"v\" l=\"w\">\r\n  <b>\r\n", "<a k=\"v\" l=\"w\"><b/></a>"},
        {"<?xml version=\"1.0\"?><A><b></B></a>", "<A><b/></A>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Roundtrip(c.Text), QString::fromUtf8(c.Expected)) << c.Text;
}

TEST(XmlTreeTest, RejectsMalformedDocuments)
{
    // The first two lack the header. An element may stay open at the end of input, but a tag or
    // comment cut short may not.
    const char* cases[] = {
        "<a/>",
        "<!-- only a comment -->",
        "<?xml version=\"1.0\"?><a></b>",
        "<?xml version=\"1.0\"?><a <b>",
        "<?xml version=\"1.0\"?><a",
        "<?xml version=\"1.0\"?><a><!-- open",
    };
    for (const char* text : cases) {
        try {
            Roundtrip(text);
            ADD_FAILURE() << "accepted " << text;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), u"Invalid file format") << text;
        }
    }
}

TEST(XmlTreeTest, RefusesNestingBeyondTheLimit)
{
    TkvXMLDocument document;
    // The limit is inclusive: kvMaxXMLDepth open elements load and one more raises.
    EXPECT_NO_THROW(LoadText(document, Nested(kvMaxXMLDepth)));
    EXPECT_THROW(LoadText(document, Nested(kvMaxXMLDepth + 1)), Exception);
}

TEST(XmlTreeTest, WritesExactBytes)
{
    TkvXMLDocument document;
    document.Root()->Name = QStringLiteral("a");
    document.Root()->Text = QStringLiteral("x=\"1\"");
    document.Root()->Add()->Name = QStringLiteral("b");
    document.Root()->Add()->Name = QStringLiteral("c");
    document.Root()->Items(1)->Add()->Name = QStringLiteral("d");

    EXPECT_EQ(SavedBytes(document), "<?xml version=\"1.0\"?><a x=\"1\"><b/><c><d/></c></a>");
    document.IndentOutput = true;
    // Indenting takes two spaces per level and ends each line with CR LF, including the last.
    EXPECT_EQ(SavedBytes(document),
              "<?xml version=\"1.0\"?>\r\n<a x=\"1\">\r\n  <b/>\r\n  <c>\r\n    <d/>\r\n  </c>\r\n</a>\r\n");
}

TEST(XmlTreeTest, LeavesTheStreamAfterTheDocument)
{
    const QByteArray text = "<?xml version=\"1.0\"?><a><b/></a>rest";
    TMemoryStream stream;
    stream.WriteBuffer(text.constData(), Integer(text.size()));
    stream.SetPosition(0);
    TkvXMLDocument document;
    document.LoadFromStream(&stream);
    // The header takes 21 bytes and the elements 11, so the position must be 32, where the next
    // reader of the stream would carry on.
    EXPECT_EQ(stream.GetPosition(), text.indexOf("rest"));
}

TEST(XmlTreeTest, ReadsACharacterSplitByTheReadBuffer)
{
    // The three bytes of 账 straddle the end of the first 4096-byte block.
    const QByteArray head = "<?xml version=\"1.0\"?><a v=\"";
    // The head is 27 bytes, so 4068 bytes of padding bring the total to 4095: the character's
    // first byte ends the block and its other two start the next.
    const QByteArray padding(4095 - head.size(), 'x');
    TkvXMLDocument document;
    LoadText(document, head + padding + QStringLiteral("账\"/>").toUtf8());
    EXPECT_EQ(document.Root()->GetProp(QStringLiteral("v")), QString::fromLatin1(padding) + QStringLiteral("账"));
}

TEST(XmlTreeTest, FilesRoundTrip)
{
    const String name = PrivateTempFolder() + QStringLiteral("tree.xml");
    TkvXMLDocument document;
    document.Root()->Name = QStringLiteral("程序");
    document.Root()->SetProp(QStringLiteral("text"), QStringLiteral("现金"));
    document.SaveToFile(name);
    TkvXMLDocument loaded;
    loaded.LoadFromFile(name);
    EXPECT_EQ(loaded.Root()->Name, u"程序");
    EXPECT_EQ(loaded.Root()->GetProp(QStringLiteral("text")), u"现金");
    DeleteFile(name);
}

TEST(XmlTreeTest, EscapesValues)
{
    // An ampersand is escaped just where decoding would take it for a reference, so the one in "a
    // & b" stays. Decoding must be a single pass: &#38;#65; gives &#65; and must not go on to
    // become A.
    struct Case {
        const char16_t* Plain;
        const char16_t* Escaped;
    } cases[] = {
        {u"a<b>\"c\"\r\n\t", u"a&#60;b&#62;&#34;c&#34;&#13;&#10;\t"},
        {u"a & b", u"a & b"},
        {u"&#65;&quot;", u"&#38;#65;&#38;quot;"},
        {u"&amp;", u"&amp;"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(kvStrToXML(QString::fromUtf16(c.Plain)), QString::fromUtf16(c.Escaped));
        EXPECT_EQ(kvXMLToStr(QString::fromUtf16(c.Escaped)), QString::fromUtf16(c.Plain));
    }
}

TEST(XmlTreeTest, UnescapesReferences)
{
    // Decimal references and &quot; are decoded; other named ones stay as they are, as does a
    // reference without its semicolon or digits. 128512 lies above 65535 and so becomes two UTF-16
    // units.
    struct Case {
        const char16_t* Escaped;
        const char16_t* Plain;
    } cases[] = {
        {u"&quot;x&#60;", u"\"x<"},
        {u"&#26376;&#128512;", u"月😀"},
        {u"a&#65", u"a&#65"},
        {u"&#;", u"&#;"},
        {u"&lt;&amp;", u"&lt;&amp;"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kvXMLToStr(QString::fromUtf16(c.Escaped)), QString::fromUtf16(c.Plain));
    // Hexadecimal digits are refused, and 1114112 is one past the last Unicode code point. An
    // empty reference raises once another semicolon follows later in the text.
    for (const char16_t* bad : {u"&#x41;", u"&#1114112;", u"&#99999999999999999999;", u"&#;x;"})
        EXPECT_THROW(kvXMLToStr(QString::fromUtf16(bad)), EConvertError) << QString::fromUtf16(bad).toStdString();
}

TEST(XmlTreeTest, ReadsAndWritesAttributes)
{
    TkvXMLItem item;
    item.Text = QStringLiteral("xtext=\"1\" text=\"a&#34;b\"");
    // The name matches whole and regardless of case, so the earlier xtext is not mistaken for
    // text.
    EXPECT_EQ(item.GetProp(QStringLiteral("TEXT")), u"a\"b");
    EXPECT_EQ(item.GetProp(QStringLiteral("missing")), u"");

    item.SetProp(QStringLiteral("text"), QStringLiteral("<2>"));
    EXPECT_EQ(item.Text, u"xtext=\"1\" text=\"&#60;2&#62;\"");
    item.SetProp(QStringLiteral("xtext"), QStringLiteral("3"));
    item.SetProp(QStringLiteral("pos"), QStringLiteral("1:2"));
    // Existing attributes keep their places and a new one goes to the end after a space.
    EXPECT_EQ(item.Text, u"xtext=\"3\" text=\"&#60;2&#62;\" pos=\"1:2\"");

    TkvXMLItem empty;
    empty.SetProp(QStringLiteral("a"), QStringLiteral("1"));
    EXPECT_EQ(empty.Text, u"a=\"1\"");
}

TEST(XmlTreeTest, MovesAndCopiesItems)
{
    TkvXMLItem root;
    TkvXMLItem* a = root.Add();
    a->Name = QStringLiteral("a");
    TkvXMLItem* b = root.Add();
    b->Name = QStringLiteral("b");
    b->Data = 7;
    // Adding an item that is already a child moves it to the end, giving b, a instead of a second
    // entry.
    root.AddItem(a);
    EXPECT_EQ(root.Items(1), a);
    root.InsertItem(0, a);
    EXPECT_EQ(root.Items(0), a);

    a->AddItem(b);
    EXPECT_EQ(root.Count(), 1);
    EXPECT_EQ(b->Root(), &root);
    EXPECT_EQ(root.Find(QStringLiteral("A")), 0);
    // Find only looks, but FindItem creates the missing c, which raises the count from 1 to 2.
    EXPECT_EQ(root.FindItem(QStringLiteral("c"))->Name, u"c");
    EXPECT_EQ(root.Count(), 2);

    TkvXMLItem copy;
    copy.Assign(a);
    EXPECT_EQ(copy.Items(0)->Data, 7);
    // Deleting an item takes it out of its parent's list, so a holds no dangling entry.
    delete b;
    EXPECT_EQ(a->Count(), 0);
    EXPECT_THROW(a->Items(0), EListError);
}

// Items made by a document's arena behave like any others, an item freed
// early leaves the tree, and copies outlive the document.
TEST(XmlTreeTest, ArenaItemsLiveInTheirDocument)
{
    TkvXMLItem copy;
    {
        TkvXMLDocument document;
        TkvXMLItem* root = document.Arena.NewItem(QStringLiteral("program"), {});
        document.Root()->AddItem(root);
        for (Integer i = 0; i < 2000; ++i) {
            TkvXMLItem* item = document.Arena.NewItem(QStringLiteral("e"), QStringLiteral("pos=\"%1:1\"").arg(i));
            root->AddItem(item);
            if (i % 2 == 1)
                TObject::Free(item);
        }
        ASSERT_EQ(root->Count(), 1000);
        // The 1000 survivors have even numbers, so index 999 holds 2 * 999 = 1998.
        EXPECT_EQ(root->Items(999)->GetProp(QStringLiteral("pos")), u"1998:1");
        TkvXMLItem* last = document.Arena.NewItem(QStringLiteral("v"), QStringLiteral("text=\"a\" pos=\"1:2\""));
        root->AddItem(last);
        last->SetProp(QStringLiteral("text"), QStringLiteral("b<"));
        EXPECT_EQ(last->Text, u"text=\"b&#60;\" pos=\"1:2\"");
        root->InsertItem(0, last);
        copy.Assign(root);
    }
    ASSERT_EQ(copy.Count(), 1001);
    EXPECT_EQ(copy.Items(0)->GetProp(QStringLiteral("text")), u"b<");
    // With last moved to the front, the item numbered 0 is now at index 1.
    EXPECT_EQ(CheckedText(copy.Items(1)->Text), u"pos=\"0:1\"");
    EXPECT_EQ(copy.Items(1000)->GetProp(QStringLiteral("pos")), u"1998:1");
}
