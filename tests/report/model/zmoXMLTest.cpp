/*
 * Takes XML through escaping, reading, editing, writing and swapping, and compares the resulting
 * trees and bytes. The reader turns elements into TzmoXMLItem nodes that keep their attributes as
 * one escaped string in Text, which GetProp and SetProp search and edit. The writer turns such a
 * tree back into UTF-8. The swap tests leave or put an item's children in a stream: the item then
 * keeps its attributes but has no children until LoadItem, while a save must still contain them.
 */
#include "zmoXML.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Copies the whole content whatever the position is, so the result stays valid after the stream is
// gone.
QByteArray Bytes(TMemoryStream& stream)
{
    return QByteArray(static_cast<const char*>(stream.GetMemory()), qsizetype(stream.GetSize()));
}

void Fill(TMemoryStream& stream, const QByteArray& bytes)
{
    stream.Clear();
    stream.WriteBuffer(bytes.constData(), Integer(bytes.size()));
    stream.SetPosition(0);
}

QByteArray Save(TzmoXMLDocument& doc)
{
    TMemoryStream out;
    doc.SaveToStream(&out);
    return Bytes(out);
}

// The subtree as the writer puts it, without indentation.
QByteArray Written(TzmoXMLItem* item)
{
    TMemoryStream out;
    TzmoXMLWriter writer(&out, false);
    writer.WriteItem(item);
    // Flush comes before the bytes are taken, since anything the writer still held back would be
    // missing from them.
    writer.Flush();
    return Bytes(out);
}

} // namespace

TEST(ReportXmlEscaping, CharactersBecomeReferencesAndReadBack)
{
    // Each pair is checked in both directions. Markup characters and line breaks become decimal
    // references, such as 60 for "<", while tabs and characters beyond ASCII stay as they are.
    const struct {
        String Text;
        String Escaped;
    } cases[] = {
        {QStringLiteral("a<b"), QStringLiteral("a&#60;b")},
        {QStringLiteral("x>y"), QStringLiteral("x&#62;y")},
        {QStringLiteral("R&D"), QStringLiteral("R&#38;D")},
        {QStringLiteral("\"\""), QStringLiteral("&#34;&#34;")},
        {QStringLiteral("1\r\n2"), QStringLiteral("1&#13;&#10;2")},
        {QStringLiteral("a\tb"), QStringLiteral("a\tb")},
        // A literal "&quot;" is text, not a quote: it survives the trip.
        {QStringLiteral("say &quot;"), QStringLiteral("say &#38;quot;")},
        {QStringLiteral(u"现金日记帐 \U0001F4B0"), QStringLiteral(u"现金日记帐 \U0001F4B0")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(zmoStrToXML(c.Text), c.Escaped) << c.Text.toStdString();
        EXPECT_EQ(zmoXMLToStr(c.Escaped), c.Text) << c.Text.toStdString();
    }
}

TEST(ReportXmlEscaping, UnescapingEdgeCases)
{
    EXPECT_EQ(zmoXMLToStr(QStringLiteral("&quot;x&quot;")), QStringLiteral("\"x\""));
    // An ampersand that starts no complete reference is kept as text, and so is a numeric one that
    // lacks its semicolon.
    EXPECT_EQ(zmoXMLToStr(QStringLiteral("a&b &c")), QStringLiteral("a&b &c"));
    EXPECT_EQ(zmoXMLToStr(QStringLiteral("end&#")), QStringLiteral("end&#"));
    EXPECT_EQ(zmoXMLToStr(QStringLiteral("open&#12")), QStringLiteral("open&#12"));
    // 128176 is U+1F4B0, which does not fit in 16 bits and must become the surrogate pair D83D
    // DCB0.
    EXPECT_EQ(zmoXMLToStr(QStringLiteral("&#128176;")), QStringLiteral(u"\U0001F4B0"));
    EXPECT_EQ(zmoXMLToStr(QStringLiteral("&#29616;")), QStringLiteral(u"现"));
    // Once the semicolon is there, the part between has to be a decimal code point. 1114112 is
    // hexadecimal 110000, one past the last code point of Unicode.
    EXPECT_THROW(zmoXMLToStr(QStringLiteral("&#1a;")), EConvertError);
    EXPECT_THROW(zmoXMLToStr(QStringLiteral("&#;")), EConvertError);
    EXPECT_THROW(zmoXMLToStr(QStringLiteral("&#1114112;")), EConvertError);
}

TEST(ReportXmlEscaping, ValuesAsText)
{
    EXPECT_EQ(zmoValueToXML(Variant(42)), QStringLiteral("42"));
    EXPECT_EQ(zmoValueToXML(Variant(Int64(-7))), QStringLiteral("-7"));
    EXPECT_EQ(zmoValueToXML(Variant(2.5)), QStringLiteral("2.5"));
    // Booleans are written as digits, not as words.
    EXPECT_EQ(zmoValueToXML(Variant(true)), QStringLiteral("1"));
    EXPECT_EQ(zmoValueToXML(Variant(false)), QStringLiteral("0"));
    // Text values are escaped here already, so a caller that escaped the result again would turn
    // "&#60;" into "&#38;#60;".
    EXPECT_EQ(zmoValueToXML(Variant(QStringLiteral("a<b"))), QStringLiteral("a&#60;b"));
    EXPECT_EQ(zmoValueToXML(Variant()), String());
}

TEST(ReportXmlItem, GetPropAndSetProp)
{
    TzmoXMLItem item;
    item.SetProp(QStringLiteral("Name"), QStringLiteral("Memo1"));
    EXPECT_EQ(item.Text, QStringLiteral("Name=\"Memo1\"")); // no leading blank
    item.SetProp(QStringLiteral("Left"), QStringLiteral("10"));
    EXPECT_EQ(item.Text, QStringLiteral("Name=\"Memo1\" Left=\"10\""));
    // Names match without regard to case, and the new spelling replaces the old. The value grows
    // by one character, so the attributes behind it must shift intact.
    item.SetProp(QStringLiteral("name"), QStringLiteral("Memo12"));
    EXPECT_EQ(item.Text, QStringLiteral("name=\"Memo12\" Left=\"10\"")); // replaced in place
    // Text that already ends in a blank must not get a second one before the next attribute.
    item.Text += u' ';
    item.SetProp(QStringLiteral("Text"), QStringLiteral("a\"<b>\r\n"));
    EXPECT_EQ(item.Text, QStringLiteral("name=\"Memo12\" Left=\"10\" Text=\"a&#34;&#60;b&#62;&#13;&#10;\""));
    EXPECT_EQ(item.GetProp(QStringLiteral("NAME")), QStringLiteral("Memo12"));
    EXPECT_EQ(item.GetProp(QStringLiteral("text")), QStringLiteral("a\"<b>\r\n"));
    // "Lef" is only the beginning of "Left", and a partial name must not match.
    EXPECT_EQ(item.GetProp(QStringLiteral("Lef")), String());
    EXPECT_EQ(item.GetProp(QStringLiteral("Top")), String());
    // "Left" stands between two others, so emptying it must leave "Text" behind it readable.
    item.SetProp(QStringLiteral("Left"), String());
    EXPECT_EQ(item.GetProp(QStringLiteral("Left")), String());
    EXPECT_EQ(item.GetProp(QStringLiteral("Text")), QStringLiteral("a\"<b>\r\n"));
}

TEST(ReportXmlItem, ChildrenFindAndMove)
{
    TzmoXMLItem root;
    EXPECT_EQ(root.Count(), 0);
    TzmoXMLItem* a = root.Add();
    a->Name = QStringLiteral("a");
    // FindItem adds an item when no child has the name, which is why the count rises to 2. Find
    // only searches: it returns an index, or -1 without adding anything.
    TzmoXMLItem* b = root.FindItem(QStringLiteral("B"));
    EXPECT_EQ(root.Count(), 2);
    EXPECT_EQ(root.FindItem(QStringLiteral("b")), b);
    EXPECT_EQ(root.Find(QStringLiteral("A")), 0);
    EXPECT_EQ(root.Find(QStringLiteral("c")), -1);
    auto* c = new TzmoXMLItem;
    root.InsertItem(0, c);
    EXPECT_EQ(root.IndexOf(c), 0);
    EXPECT_EQ(c->Parent(), &root);
    // An item has one parent at a time. The root held a, b and c, so it drops to 2 when c goes to
    // a.
    a->AddItem(c); // moves it
    EXPECT_EQ(root.Count(), 2);
    EXPECT_EQ(a->Count(), 1);
    // Deleting an item also takes it out of its parent's list, so no dangling entry remains there.
    delete b;
    EXPECT_EQ(root.Count(), 1);
    EXPECT_THROW(root.Items(5), EListError);
}

TEST(ReportXmlReader, MalformedInputIsRefused)
{
    const char* cases[] = {
        "<a></a>",                                    // no header
        "<?xml version=\"1.0\"?><a <b/></a>",         // "<" inside a tag
        "<?xml version=\"1.0\"?><a><b",               // missing ">"
        "<?xml version=\"1.0\"?><a><b></c></a>",      // mismatched end tag
        "<?xml version=\"1.0\"?><a><b/><c>",          // cut inside the root
        "<?xml version=\"1.0\"?><a><b/>",             // root never closed
        "<?xml version=\"1.0\"?>",                    // no root at all
        "<?xml version=\"1.0\"?><a><!-- open comment", // cut inside a comment
    };
    for (const char* text : cases) {
        TMemoryStream stream;
        Fill(stream, text);
        // A new document for each text keeps one failed load from influencing the next.
        TzmoXMLDocument doc;
        EXPECT_THROW(doc.LoadFromStream(&stream), TzmoInvalidXMLException) << text;
    }
    TzmoInvalidXMLException e;
    EXPECT_EQ(e.Message(), QStringLiteral("Invalid file format"));
}

TEST(ReportXmlReader, DeepNestingIsRefusedNotACrash)
{
    QByteArray text = "<?xml version=\"1.0\"?>";
    // Each tag opens one more level. A reader that descends without a limit could use up the call
    // stack, so the refusal has to come as the ordinary format exception.
    for (int i = 0; i < 5000; ++i)
        text += "<a>";
    TMemoryStream stream;
    Fill(stream, text);
    TzmoXMLDocument doc;
    EXPECT_THROW(doc.LoadFromStream(&stream), TzmoInvalidXMLException);
}

TEST(ReportXmlReader, ElementsCommentsAndEndTags)
{
    TMemoryStream stream;
    // The input mixes forms the reader must accept: comments before and inside the root, one of
    // them closed by an extra dash, end tags in another case, a blank before "/>", and a title in
    // UTF-8 bytes.
    Fill(stream, "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
                 "<!-- a comment with <tags> and -- dashes -->"
                 "<Report Name=\"R\">text is skipped"
                 "<one/><two a=\"1\"/><three a=\"2\" />"
                 "<!--x--->"
                 "<Page Title=\"\xE7\x8E\xB0\xE9\x87\x91\"><Band></BAND></page>"
                 "</REPORT>");
    TzmoXMLDocument doc;
    doc.LoadFromStream(&stream);
    TzmoXMLItem* root = doc.Root();
    EXPECT_EQ(root->Name, QStringLiteral("Report"));
    EXPECT_EQ(root->GetProp(QStringLiteral("Name")), QStringLiteral("R"));
    // Neither the comments nor the loose text count as children. The check is fatal because the
    // lines below index these four items.
    ASSERT_EQ(root->Count(), 4);
    EXPECT_EQ(root->Items(0)->Name, QStringLiteral("one"));
    EXPECT_EQ(root->Items(1)->Name, QStringLiteral("two"));
    // Text holds just the attributes, without the blank after the name or the closing slash.
    EXPECT_EQ(root->Items(1)->Text, QStringLiteral("a=\"1\""));
    EXPECT_EQ(root->Items(2)->GetProp(QStringLiteral("a")), QStringLiteral("2"));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(root->Items(i)->Count(), 0);
    EXPECT_EQ(root->Items(3)->GetProp(QStringLiteral("Title")), QStringLiteral(u"现金"));
    EXPECT_EQ(root->Items(3)->Items(0)->Name, QStringLiteral("Band"));
    EXPECT_EQ(root->Value, String());
}

TEST(ReportXmlReader, RootItemsOneAfterAnother)
{
    TMemoryStream stream;
    Fill(stream, "<TzmoMemoView Name=\"M1\"/>\r\n<TzmoBand Name=\"B1\"><TzmoShapeView/></TzmoBand>\r\n");
    TzmoXMLReader reader(&stream);
    TzmoXMLItem item;
    // No XML header is needed here: each call reads the next complete element from where the last
    // one ended.
    reader.ReadRootItem(&item, false);
    EXPECT_EQ(item.Name, QStringLiteral("TzmoMemoView"));
    EXPECT_EQ(item.GetProp(QStringLiteral("Name")), QStringLiteral("M1"));
    // The same item is reused, so each call has to replace its name, attributes and children.
    reader.ReadRootItem(&item, false);
    EXPECT_EQ(item.Name, QStringLiteral("TzmoBand"));
    EXPECT_EQ(item.Count(), 1);
    // Only a line break is left. The end of the input shows as an empty name and no children, not
    // as an exception.
    reader.ReadRootItem(&item, false);
    EXPECT_EQ(item.Name, String());
    EXPECT_EQ(item.Count(), 0);

    // A new reader is made for the rewound stream, so nothing the first one holds can carry over.
    stream.SetPosition(0);
    TzmoXMLReader heads(&stream);
    heads.ReadRootItem(&item, true);
    EXPECT_EQ(item.Name, QStringLiteral("TzmoMemoView"));
    EXPECT_EQ(item.Text, QStringLiteral("Name=\"M1\""));
}

TEST(ReportXmlWriter, IndentedDocumentMatchesFixture)
{
    TzmoXMLDocument doc;
    doc.Indented = true;
    TzmoXMLItem* root = doc.Root();
    root->Name = QStringLiteral("TzmoReport");
    root->SetProp(QStringLiteral("Version"), QStringLiteral("4"));
    TzmoXMLItem* page = root->Add();
    page->Name = QStringLiteral("TzmoReportPage");
    page->SetProp(QStringLiteral("Name"), QStringLiteral("Page1"));
    TzmoXMLItem* memo = page->Add();
    memo->Name = QStringLiteral("TzmoMemoView");
    memo->SetProp(QStringLiteral("Text"), QStringLiteral(u"现金<日记>"));
    TzmoXMLItem* value = root->Add();
    value->Name = QStringLiteral("Script");
    value->Value = QStringLiteral("begin end.");
    root->Add()->Name = QStringLiteral("Empty");

    // The layout is compared byte for byte: CR LF breaks, two blanks for each level, "/>" for an
    // item with neither children nor value, and a value directly between its tags. The u prefix on
    // the first literal applies to all the joined pieces.
    const QByteArray expected = QStringLiteral(
        u"<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
        "<TzmoReport Version=\"4\">\r\n"
        "  <TzmoReportPage Name=\"Page1\">\r\n"
        "    <TzmoMemoView Text=\"现金&#60;日记&#62;\"/>\r\n"
        "  </TzmoReportPage>\r\n"
        "  <Script>begin end.</Script>\r\n"
        "  <Empty/>\r\n"
        "</TzmoReport>\r\n").toUtf8();
    EXPECT_EQ(Save(doc), expected);

    TMemoryStream in;
    Fill(in, expected);
    TzmoXMLDocument reread;
    reread.Indented = true;
    reread.LoadFromStream(&in);
    reread.Root()->Items(1)->Value = QStringLiteral("begin end."); // the reader keeps no values
    EXPECT_EQ(Save(reread), expected);
}

TEST(ReportXmlWriter, LongDocumentCrossesBuffers)
{
    TzmoXMLDocument doc;
    doc.Root()->Name = QStringLiteral("root");
    // The items come to roughly 40 KB. Their length changes with the digits of the number, so the
    // multi-byte characters fall at shifting offsets and may be cut by the end of a buffer.
    for (int i = 0; i < 2000; ++i)
        doc.Root()->Add()->SetProp(QStringLiteral("T"), QStringLiteral(u"行%1 \U0001F4B0").arg(i));
    for (int i = 0; i < doc.Root()->Count(); ++i)
        doc.Root()->Items(i)->Name = QStringLiteral("i");
    const QByteArray saved = Save(doc);
    TMemoryStream in;
    Fill(in, saved);
    TzmoXMLDocument reread;
    reread.LoadFromStream(&in);
    ASSERT_EQ(reread.Root()->Count(), 2000);
    EXPECT_EQ(reread.Root()->Items(1999)->GetProp(QStringLiteral("T")), QStringLiteral(u"行1999 \U0001F4B0"));
    EXPECT_EQ(Save(reread), saved);
}

namespace {

// A document with three pages, the last two unloadable.
QByteArray PagesDocument()
{
    // Saves are compared with this text byte for byte. The double blank in page2 is what the
    // writer puts for a marked item with empty Text, so tidying it would break the partial loading
    // test.
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
           "<previewpages>"
           "<page0 n=\"0\"><m t=\"a\"/></page0>"
           "<page1 n=\"1\" ld=\"0\"><m t=\"b\"/><m t=\"c\"><x/></m></page1>"
           "<page2  ld=\"0\"><m t=\"d\"/></page2>"
           "</previewpages>";
}

} // namespace

TEST(ReportXmlSwap, PartialLoadingLeavesMarkedItemsInTheSource)
{
    TMemoryStream source;
    Fill(source, PagesDocument());
    TzmoXMLDocument doc;
    // With true, items marked ld="0" get their name and attributes, but their children stay in the
    // stream.
    doc.LoadFromStream(&source, true);
    TzmoXMLItem* root = doc.Root();
    ASSERT_EQ(root->Count(), 3);
    EXPECT_TRUE(root->Items(0)->InMemory);
    EXPECT_EQ(root->Items(0)->Count(), 1);
    TzmoXMLItem* page1 = root->Items(1);
    EXPECT_FALSE(page1->InMemory);
    EXPECT_TRUE(page1->Unloadable);
    EXPECT_EQ(page1->Count(), 0);
    // The ld mark is turned into the flags above and does not show up among the attributes.
    EXPECT_EQ(page1->Text, QStringLiteral("n=\"1\""));
    EXPECT_EQ(root->Items(2)->Text, String());
    // The document goes on reading from the caller's own stream, not a copy. The stream must
    // therefore outlive it, as the order of declaration ensures here.
    EXPECT_EQ(doc.SwapStream(), &source);

    doc.LoadItem(page1);
    EXPECT_TRUE(page1->InMemory);
    ASSERT_EQ(page1->Count(), 2);
    EXPECT_EQ(page1->Items(1)->GetProp(QStringLiteral("t")), QStringLiteral("c"));
    EXPECT_EQ(page1->Text, QStringLiteral("n=\"1\""));

    // Saving writes the item still in the source in full.
    const QByteArray saved = Save(doc);
    // page1 is now in memory and page2 is not, yet both are written in full and with their mark.
    EXPECT_EQ(saved, PagesDocument());
    // Saving takes page2 from the source without loading it into the tree.
    EXPECT_FALSE(root->Items(2)->InMemory);
}

TEST(ReportXmlSwap, UnloadAndLoadGiveTheSameSubtree)
{
    TMemoryStream source;
    Fill(source, PagesDocument());
    TzmoXMLDocument doc;
    doc.LoadFromStream(&source);
    TzmoXMLItem* page = doc.Root()->Items(0);
    // page0 carries no mark, so the flag is set by hand. The snapshot follows it, so that both
    // snapshots are written with the same flag.
    page->Unloadable = true;
    const QByteArray before = Written(page);
    doc.UnloadItem(page);
    EXPECT_FALSE(page->InMemory);
    EXPECT_EQ(page->Count(), 0);
    doc.LoadItem(page);
    EXPECT_TRUE(page->InMemory);
    EXPECT_EQ(Written(page), before);

    // Unloaded again, the document still saves it in full.
    const QByteArray whole = Save(doc);
    doc.UnloadItem(page);
    EXPECT_EQ(Save(doc), whole);
}

TEST(ReportXmlSwap, UnloadingAfterPartialLoadKeepsItemsOfTheSource)
{
    TMemoryStream source;
    Fill(source, PagesDocument());
    TzmoXMLDocument doc;
    doc.LoadFromStream(&source, true);
    // Taken while both marked pages still lie in the source, as the reference for the save at the
    // end.
    const QByteArray whole = Save(doc);
    TzmoXMLItem* page1 = doc.Root()->Items(1);
    doc.LoadItem(page1);
    doc.UnloadItem(page1); // now the document makes its own swap file
    EXPECT_TRUE(doc.SwapFileCreated());
    // page2 was never loaded, so its content must remain reachable after the document has changed
    // to its own swap file.
    EXPECT_EQ(Save(doc), whole);
}

TEST(ReportXmlSwap, SwapFileInALongFolderIsPrivateAndRemoved)
{
    const String folder = PrivateTempFolder() + String(80, u'f') + u'/';
    ASSERT_TRUE(ForceDirectories(folder));
    // The first round removes the swap file through Clear while the document lives, the second
    // through its destruction.
    for (int destroy = 0; destroy < 2; ++destroy) {
        String name;
        {
            TMemoryStream source;
            Fill(source, PagesDocument());
            TzmoXMLDocument doc;
            doc.SwapFolder = folder;
            // A full load, so the source does not serve as the swap stream and UnloadItem has to
            // create a file.
            doc.LoadFromStream(&source);
            doc.Root()->Items(0)->Unloadable = true;
            doc.UnloadItem(doc.Root()->Items(0));
            name = doc.SwapFileName();
            EXPECT_TRUE(name.startsWith(folder + QStringLiteral("jq")));
            // The keyword struct is needed because the function stat hides the type of the same
            // name.
            struct stat st {};
            ASSERT_EQ(stat(name.toLocal8Bit().constData(), &st), 0);
            // The mask drops the file type bits; 0600 lets only the owner read and write.
            EXPECT_EQ(st.st_mode & 0777, 0600u);
            if (!destroy) {
                doc.Clear();
                EXPECT_FALSE(FileExists(name));
                EXPECT_EQ(doc.SwapStream(), nullptr);
            }
        }
        // The inner scope has ended, so in the second round the destructor must have deleted the
        // file.
        EXPECT_FALSE(FileExists(name));
    }
}
