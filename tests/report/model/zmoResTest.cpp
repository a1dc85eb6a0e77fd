/*
 * Checks the resource store: its texts, languages, image lists and help calls, together with the
 * unpacking and cutting of the data it is fed. Most tests make a TzmoResources of their own over a
 * private temporary folder, so they do not disturb the shared one from zmoResources(). Two things
 * still reach beyond such an object, the script engine's messages and the help launcher, and the
 * tests that change them put them back. The helpers at the top write language files, build gzip
 * data and draw a strip with known colours, so results can be compared exactly.
 */
#include "zmoRes.h"

#include "GuiDriver.h"
#include "kv_iconst.h"
#include "kv_iinterpreter.h"
#include "zmoUtils.h"
#include "zmorcClass.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QPainter>

#include <zlib.h>

namespace {

// Stands for the designer window in the help table.
class TzmoDesignerForm : public TComponent {
    // The class adds nothing to TComponent but its identity, so a topic found for it can come from
    // nothing else.
    T_CLASS(TzmoDesignerForm, TComponent)
public:
    using TComponent::TComponent;
};

// Lines that start with an equals sign are group headings or lack a key, so they are left out. The
// key ends at the first equals sign, as the text may hold more of them.
QStringList BuiltinKeys()
{
    QStringList keys;
    for (const QString& line : zmorcClassTexts().split(u'\n', Qt::SkipEmptyParts))
        if (!line.startsWith(u'='))
            keys << line.left(line.indexOf(u'='));
    return keys;
}

// Both ends are included: Numbers(1, 9) gives nine keys.
QStringList Numbers(int from, int to)
{
    QStringList keys;
    for (int i = from; i <= to; ++i)
        keys << QString::number(i);
    return keys;
}

// The subfolder must end in a slash, because the name is appended directly. The file is closed
// when the QFile goes out of scope, so the caller can read it at once.
String WriteFile(const String& name, const QByteArray& bytes, const String& subfolder = QStringLiteral("lang/"))
{
    const String folder = PrivateTempFolder() + subfolder;
    ForceDirectories(folder);
    QFile file(folder + name);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return folder + name;
}

// A gzip member as the engine's resources hold it: deflate data, the file
// name, and the Adler-32 (big-endian) in the time field.
QByteArray GzipMember(const QByteArray& data)
{
    z_stream z{};
    // The negative window size makes zlib write bare deflate data, without its own header and
    // checksum; the gzip framing is added by hand below.
    deflateInit2(&z, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    // deflateBound() gives the worst-case size, so one deflate() call with Z_FINISH has room for
    // everything; the array is cut to the bytes really written afterwards.
    QByteArray deflated(int(deflateBound(&z, uLong(data.size()))), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    z.avail_in = uInt(data.size());
    z.next_out = reinterpret_cast<Bytef*>(deflated.data());
    z.avail_out = uInt(deflated.size());
    deflate(&z, Z_FINISH);
    deflated.resize(qsizetype(z.total_out));
    deflateEnd(&z);
    // The inner call yields the Adler-32 starting value, which is 1 and not 0.
    const uLong adler = adler32(adler32(0, nullptr, 0), reinterpret_cast<const Bytef*>(data.constData()),
                                uInt(data.size()));
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(data.constData()), uInt(data.size()));
    QByteArray member("\x1F\x8B\x08\x08", 4);
    for (int shift : {24, 16, 8, 0})
        member += char(adler >> shift & 0xFF);
    // The length is given because the name's closing zero belongs to the data: 2 bytes, 9
    // characters and the zero make 12.
    member += QByteArray("\x02\x03strip.bmp\0", 12);
    member += deflated;
    // The trailer is the CRC-32 and then the unpacked size, both lowest byte first, the reverse of
    // the Adler value in the header.
    for (uLong v : {crc, uLong(data.size())})
        for (int shift : {0, 8, 16, 24})
            member += char(v >> shift & 0xFF);
    return member;
}

QByteArray BmpOf(const QImage& image)
{
    TBitmap bitmap;
    bitmap.SetImage(image);
    TMemoryStream out;
    bitmap.SaveToStream(&out);
    // Copies the bytes, since the stream's memory goes away with it on return.
    return QByteArray(static_cast<const char*>(out.GetMemory()), qsizetype(out.GetSize()));
}

// Four 16 x 16 cells on an olive background, cell i with a square of
// colour Colors[i].
const QColor Colors[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow};

// The square in cell i starts at i * 16 + 4 and is 8 wide, which leaves a 4 pixel border of
// background around it.
QImage FourCellStrip()
{
    QImage strip(64, 16, QImage::Format_RGB32);
    strip.fill(QColor(128, 128, 0));
    QPainter painter(&strip);
    for (int i = 0; i < 4; ++i)
        painter.fillRect(i * 16 + 4, 4, 8, 8, Colors[i]);
    return strip;
}

// Pixel 8, 8 lies inside the square, which covers 4 to 11 both ways.
QColor CentreOf(TCustomImageList* list, Integer index)
{
    return list->Image(index).pixelColor(8, 8);
}

} // namespace

TEST(ReportResources, BuiltinBlockHasItsKeysInOrder)
{
    // The number runs have gaps, such as 143 to 149 and 215. The order counts as well as the keys,
    // so a new text needs its key at the same place here and a higher total than 177.
    QStringList expected = Numbers(1, 9) + Numbers(100, 142) + Numbers(150, 152);
    expected << "zmPageWidth" << "zmWholePage";
    expected += Numbers(200, 214);
    expected << "216" << "ppAll" << "ppOdd" << "ppEven" << "pgDefault" << "pmDefault" << "pmSplit" << "pmJoin"
             << "pmScale" << "poDirect" << "poReverse";
    expected += Numbers(300, 305) + Numbers(400, 414) + Numbers(500, 510);
    expected << "mbConfirm" << "mbError" << "mbInfo" << "xrCantFindClass" << "prVirtual" << "prDefault"
             << "prCustom" << "enUnconnHeader" << "enUnconnGroup" << "enUnconnGFooter" << "enBandPos"
             << "dbNotConn" << "dbFldNotFound" << "clDSNotIncl" << "clUnknownVar" << "clScrError"
             << "clDSNotExist" << "clErrors" << "clExprError" << "clZMQfiles" << "clSaving" << "clCancel"
             << "clClose" << "clPrinting" << "clLoading" << "clPageOf" << "clFirstPass" << "clNoPrinters"
             << "clDecompressError" << "crFillMx" << "crBuildMx" << "prRunningFirst" << "prRunning"
             << "prPrinting" << "prExporting" << "uCm" << "uInch" << "uPix" << "uChar" << "dupDefault"
             << "dupVert" << "dupHorz" << "dupSimpl" << "SLangNotFound" << "SInvalidLanguage" << "SIdRedeclared"
             << "SUnknownType" << "SIncompatibleTypes" << "SIdUndeclared" << "SClassRequired" << "SIndexRequired"
             << "SStringError" << "SClassError" << "SArrayRequired" << "SVarRequired" << "SNotEnoughParams"
             << "STooManyParams" << "SLeftCantAssigned" << "SForError" << "SEventError" << "600" << "601";
    EXPECT_EQ(expected.size(), 177);
    EXPECT_EQ(BuiltinKeys(), expected);
}

TEST(ReportResources, BuiltinTexts)
{
    // Fills the shared resources with the built-in English texts that the table below is compared
    // with.
    zmorcClassInitialization();
    TzmoResources* res = zmoResources();
    const struct {
        const char* Key;
        const char* Text;
    } cases[] = {
        {"1", "OK"}, {"2", "Cancel"},
        {"9", "Enter page numbers and/or page ranges, separated by commas. For example, 1,3,5-12"},
        {"100", "Preview"}, {"207", "Other"}, {"211", "Order"}, {"poDirect", "Direct (1-9)"},
        {"poReverse", "Reverse (9-1)"}, {"mbConfirm", "Confirm"}, {"mbError", "Error"}, {"mbInfo", "Information"},
        {"xrCantFindClass", "Cannot find class"}, {"prDefault", "Default"},
        {"dbNotConn", "DataSet %s is not connected to data"}, {"dbFldNotFound", "Field not found:"},
        {"clDSNotIncl", "(dataset is not included in Report.DataSets)"},
        {"clUnknownVar", "Unknown variable or datafield:"}, {"clScrError", "Script error at %s: %s"},
        {"clDSNotExist", "Dataset \"%s\" does not exist"}, {"clErrors", "The following error(s) have occured:"},
        {"clExprError", "Error in expression"}, {"clDecompressError", "Stream decompress error"},
        {"prRunningFirst", "First pass: page %d"}, {"prRunning", "Preparing page %d"},
        {"prPrinting", "Printing page %d"}, {"prExporting", "Exporting page %d"},
        {"SLangNotFound", "Language '%s' not found"}, {"SEventError", "Event handler must be a procedure"},
        // fixed by the engine's other parts
        {"clZMQfiles", "Prepared Report"}, {"clNoPrinters", "No printers installed on your system"},
        {"enUnconnGroup", "No data band for the group"}, {"enUnconnGFooter", "No group header for"},
        {"enUnconnHeader", "Unconnected header/footer"}, {"enBandPos", "Incorrect band position:"},
        {"prCustom", "Custom"}, {"prVirtual", "Virtual"},
        // window captions
        {"200", "Print"}, {"300", "Find Text"}, {"400", "Page Settings"}, {"216", "Duplex"},
        {"zmWholePage", "Whole page"}, {"clClose", "Close"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(res->Get(QString::fromLatin1(c.Key)), QString::fromLatin1(c.Text)) << c.Key;
    EXPECT_EQ(ResourceText(100), QStringLiteral("Preview"));
    // Keys are found whatever their case.
    EXPECT_EQ(res->Get(QStringLiteral("MBERROR")), QStringLiteral("Error"));
    // The designer's block, not this one, holds the report's kind.
    TzmoResources engineOnly(PrivateTempFolder());
    engineOnly.AddStrings(zmorcClassTexts());
    // A key without an entry comes back as its own text, which is how its absence shows.
    EXPECT_EQ(engineOnly.Get(QStringLiteral("obReport")), QStringLiteral("obReport"));
}

TEST(ReportResources, EntryLinesAndLanguageFiles)
{
    TzmoResources res(PrivateTempFolder());
    // The line without a key is skipped, b is split at its first equals sign, the heading adds
    // nothing, and A replaces a because case does not count.
    res.AddStrings(QStringLiteral("a=1\r\n=nokey\r\nnotext=\r\nb=x=y\r\n======== group ========\r\nA=2"));
    EXPECT_EQ(res.Get(QStringLiteral("a")), QStringLiteral("2")); // replaced
    EXPECT_EQ(res.Get(QStringLiteral("b")), QStringLiteral("x=y"));
    // An empty text is treated like a missing one, so the key comes back.
    EXPECT_EQ(res.Get(QStringLiteral("notext")), QStringLiteral("notext"));
    EXPECT_EQ(res.Get(QStringLiteral("")), String());

    // Language files hold bytes in the ANSI encoding, so the Chinese text is converted before it
    // is written.
    const String file = WriteFile(QStringLiteral("chinese.zmv"),
                                  StringToAnsi(QStringLiteral(u"100=预览\r\nSIdUndeclared=未声明的标识符: \r\n")));
    res.LoadFromFile(file);
    EXPECT_EQ(res.Get(QStringLiteral("100")), QStringLiteral(u"预览"));
    EXPECT_EQ(res.Get(QStringLiteral("a")), QStringLiteral("a")); // the table was replaced
    // A file that does not exist leaves the loaded table as it was.
    res.LoadFromFile(file + QStringLiteral(".missing"));
    EXPECT_EQ(res.Get(QStringLiteral("100")), QStringLiteral(u"预览"));

    kvscriptInitialization();
    TkvScript script(nullptr);
    // Nowhere is not declared, so compiling fails with the undeclared identifier message. Its
    // wording shows that loading a language also replaced the script engine's own messages,
    // although res is not the shared object.
    script.GetLines()->SetText(QStringLiteral("begin Nowhere := 1 end."));
    EXPECT_FALSE(script.Compile());
    EXPECT_TRUE(script.LastErrorText.startsWith(QStringLiteral(u"未声明的标识符: "))) << script.LastErrorText.toStdString();
    zmorcClassInitialization();
    // Puts the English messages back from the shared resources; otherwise later tests in the same
    // process would see the Chinese ones.
    zmoResources()->UpdateScriptMessages();
    EXPECT_EQ(SIdUndeclared, QStringLiteral("Undeclared identifier: "));
}

TEST(ReportResources, LanguagesAreTheFilesOfTheFolder)
{
    // A folder apart from lang/, so that the Chinese file written by another test cannot appear in
    // the list.
    const String folder = QStringLiteral("languages/");
    WriteFile(QStringLiteral("deutsch.zmv"), "100=Vorschau\r\n", folder);
    WriteFile(QStringLiteral("ENGLISH.ZMV"), "100=Preview\r\n", folder);
    WriteFile(QStringLiteral("notes.txt"), "", folder);
    TzmoResources res(PrivateTempFolder() + folder);
    QStringList names;
    for (Integer i = 0; i < res.Languages()->GetCount(); ++i)
        names << res.Languages()->GetStrings(i);
    // The extension is matched in either case, the text file is left out, and both names come back
    // with one capital, whatever the spelling on disk.
    EXPECT_EQ(names, (QStringList{"Deutsch", "English"}));
    EXPECT_EQ(res.HelpFile, QStringLiteral("JQUser.chm"));
}

TEST(ReportResources, GzipMembersUnpack)
{
    const QByteArray bmp = BmpOf(FourCellStrip());
    TMemoryStream source;
    const QByteArray member = GzipMember(bmp);
    source.WriteBuffer(member.constData(), Integer(member.size()));
    // Writing leaves the stream at its end, so it is rewound before it is read.
    source.SetPosition(0);
    TMemoryStream target;
    zmoUnGZip(&source, &target);
    EXPECT_EQ(QByteArray(static_cast<const char*>(target.GetMemory()), qsizetype(target.GetSize())), bmp);

    // The header takes 4 + 4 + 12 = 20 bytes. Damage from byte 30 on leaves it intact and hits
    // what follows, so the error must come from unpacking.
    QByteArray damaged = member;
    for (int i = 30; i < 60; ++i)
        damaged[i] = char(0xFF);
    TMemoryStream bad;
    bad.WriteBuffer(damaged.constData(), Integer(damaged.size()));
    bad.SetPosition(0);
    TMemoryStream nothing;
    EXPECT_THROW(zmoUnGZip(&bad, &nothing), EZDecompressionError);

    const QByteArray plain = "not compressed";
    EXPECT_THROW(InflateToBuffer(plain.constData(), Integer(plain.size()), 0), EZDecompressionError);
}

TEST(ReportResources, StripsAreCutIntoCells)
{
    // Declared first, so it is destroyed after the bitmaps and lists below.
    TGuiDriver driver;
    TBitmap strip;
    strip.SetImage(FourCellStrip());
    TImageList main(nullptr, 16, 16), twin(nullptr, 16, 16);
    // With two lists the cells are dealt out in turn: 0 and 2 go to main, 1 and 3 to twin. The
    // twin list comes first in the call.
    zmoCutBitmapToImages(&strip, 16, 16, &twin, &main);
    ASSERT_EQ(main.Count(), 2);
    ASSERT_EQ(twin.Count(), 2);
    EXPECT_EQ(CentreOf(&main, 0), Colors[0]);
    EXPECT_EQ(CentreOf(&twin, 0), Colors[1]);
    EXPECT_EQ(CentreOf(&main, 1), Colors[2]);
    EXPECT_EQ(CentreOf(&twin, 1), Colors[3]);
    EXPECT_EQ(main.Image(0).pixelColor(0, 15).alpha(), 0); // the background is transparent

    TzmoResources res(PrivateTempFolder());
    res.SetObjectImages(&strip, true);
    // False appends to the list and true starts it afresh: 4 + 4 = 8 here, then 4 again. Without a
    // twin list all four cells of the strip go into the one list.
    res.SetObjectImages(&strip, false);
    EXPECT_EQ(res.ObjectImages()->Count(), 8);
    res.SetObjectImages(&strip, true);
    EXPECT_EQ(res.ObjectImages()->Count(), 4);
}

TEST(ReportResources, BuiltinImagesFillTheirLists)
{
    TGuiDriver driver;
    TzmoResources res(PrivateTempFolder());
    const struct {
        TCustomImageList* List;
        Integer Size;
        Integer AtLeast;
    } lists[] = {
        {res.DesignerButtonImages(), 16, 100},
        {res.DisabledButtonImages(), 16, 2},
        {res.PreviewButtonImages(), 16, 25},
        {res.ObjectImages(), 16, 67},
        {res.WizardImages(), 32, 1},
    };
    // The counts are lower bounds, so images can be added without changing the table; the cell
    // size must match exactly.
    for (const auto& l : lists) {
        EXPECT_GE(l.List->Count(), l.AtLeast);
        EXPECT_EQ(l.List->GetWidth(), l.Size);
        for (Integer i = 0; i < l.List->Count(); ++i)
            EXPECT_EQ(l.List->Image(i).size(), QSize(l.Size, l.Size));
    }
    // Both lists must be equally long, so that an index valid in one is valid in the other.
    EXPECT_EQ(res.DesignerButtonImages()->Count(), res.DisabledButtonImages()->Count());
    const Integer objects = res.ObjectImages()->Count();
    EXPECT_EQ(res.ObjectImages()->Count(), objects); // filled once
}

TEST(ReportResources, HelpOpensTheTopicOfTheWindowClass)
{
    std::vector<String> opened;
    // The launcher is set for the whole program and refers to the local vector, so it has to be
    // removed before this test returns.
    zmoSetHelpLauncher([&](HWND, const String& text) { opened.push_back(text); });
    TzmoResources res(PrivateTempFolder());
    TzmoDesignerForm designer(nullptr);
    TComponent other(nullptr);
    res.Help(&designer);
    // A component without a topic of its own, or none at all, opens the help file without a topic.
    res.Help(&other);
    res.Help(nullptr);
    zmoSetHelpLauncher(nullptr);
    res.Help(&designer); // the default launcher does nothing
    // Three, not four: the last call came after the recording launcher was removed.
    ASSERT_EQ(opened.size(), 3u);
    EXPECT_EQ(opened[0], ProgramFolder() + QStringLiteral("JQUser.chm::/Designer.htm"));
    EXPECT_EQ(opened[1], ProgramFolder() + QStringLiteral("JQUser.chm"));
    EXPECT_EQ(opened[2], ProgramFolder() + QStringLiteral("JQUser.chm"));
}
