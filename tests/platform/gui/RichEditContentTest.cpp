// TRichEdit keeps what a document holds beyond formatted text: tables load
// as tables and are edited as such, pictures show at their size, and
// pictures, objects, fields and unknown groups are saved back unchanged. An
// outside reader (unrtf) reads the saved document as it read the original.
#include "ComCtrls.h"
#include "ControlFixtures.h"
#include "LinkedPictureProbe.h"
#include "SysUtils.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QTextLayout>
#include <QTextTable>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct RichContentFixture : FormFixture {
    TRichEdit* Edit = Add<TRichEdit>(8, 8, 500, 300);

    RichContentFixture()
    {
        ShowForm();
        Edit->SetFocus();
    }
    void Load(const QByteArray& bytes)
    {
        TMemoryStream stream;
        stream.WriteBuffer(bytes.constData(), Integer(bytes.size()));
        stream.SetPosition(0);
        Edit->GetLines()->LoadFromStream(&stream);
    }
    QByteArray Saved()
    {
        TMemoryStream stream;
        Edit->GetLines()->SaveToStream(&stream);
        return QByteArray(static_cast<const char*>(stream.GetMemory()), qsizetype(stream.GetSize()));
    }
    // Selects the first occurrence of the word.
    void SelectWord(const String& word)
    {
        const QTextCursor found = Edit->Editor()->document()->find(word);
        ASSERT_FALSE(found.isNull()) << word.toStdString();
        Edit->SetSelStart(found.selectionStart());
        Edit->SetSelLength(Integer(word.size()));
    }
    QTextTable* FirstTable()
    {
        for (QTextBlock b = Edit->Editor()->document()->begin(); b.isValid(); b = b.next())
            if (QTextTable* table = QTextCursor(b).currentTable())
                return table;
        return nullptr;
    }
};

QByteArray Fixture(const char* name)
{
    QFile file(QDir(QStringLiteral(CJ_RTF_CORPUS)).filePath(QLatin1String(name)));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What unrtf reads from a document: its cells' texts, its text without
// white space, and the bytes of the pictures it extracts.
struct TOutsideReading {
    QStringList Cells;
    String Text;
    std::vector<QByteArray> Pictures;
};

String PlainOfHtml(const String& html)
{
    return QTextDocumentFragment::fromHtml(html).toPlainText().remove(QRegularExpression(u"\\s"_s));
}

TOutsideReading ReadOutside(const QByteArray& rtf)
{
    TOutsideReading reading;
    QTemporaryDir folder;
    QFile file(folder.filePath(u"document.rtf"_s));
    if (!file.open(QIODevice::WriteOnly))
        return reading;
    file.write(rtf);
    file.close();
    QProcess process;
    process.setWorkingDirectory(folder.path());
    process.start(QStandardPaths::findExecutable(u"unrtf"_s), {u"--html"_s, file.fileName()});
    if (!process.waitForFinished(20000))
        return reading;
    const String html = QString::fromUtf8(process.readAllStandardOutput());
    static const QRegularExpression cell(u"<td[^>]*>(.*?)</td>"_s, QRegularExpression::DotMatchesEverythingOption);
    for (auto it = cell.globalMatch(html); it.hasNext();)
        reading.Cells << PlainOfHtml(it.next().captured(1));
    reading.Text = PlainOfHtml(html).remove(QChar(RichObjectChar));
    for (const String& name : QDir(folder.path()).entryList({u"pict*"_s}, QDir::Files, QDir::Name)) {
        QFile picture(folder.filePath(name));
        if (picture.open(QIODevice::ReadOnly))
            reading.Pictures.push_back(picture.readAll());
    }
    return reading;
}

struct EditCase {
    const char* File;
    String Word;
    String Replacement;
    size_t Pictures; // that unrtf extracts
};

String Edited(String text, const EditCase& edit)
{
    return text.replace(edit.Word, edit.Replacement).remove(QRegularExpression(u"\\s"_s)).remove(QChar(RichObjectChar));
}

// Each wanted text found in order: as the start of one of the found
// cells, or within the found text.
bool InOrder(const QStringList& wanted, const QStringList& found, bool cells)
{
    qsizetype item = 0, at = 0;
    for (const String& text : wanted) {
        if (cells) {
            while (item < found.size() && !found[item].startsWith(text))
                ++item;
            if (item++ >= found.size())
                return false;
        } else {
            at = found.value(0).indexOf(text, at);
            if (at < 0)
                return false;
            at += text.size();
        }
    }
    return true;
}


// The samples of tools/make-metafile-samples.py.
QByteArray MetafileSample(const char* Name)
{
    QFile file(QStringLiteral(CJ_METAFILE_SAMPLES "/") + QString::fromLatin1(Name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A text of one picture of a metafile sample's size, 2880 x 1440 twips.
QByteArray RtfWithPicture(const char* Kind, const QByteArray& Data)
{
    return "{\\rtf1{\\pict\\" + QByteArray(Kind) + "\\picwgoal2880\\pichgoal1440 " + Data.toHex() + "}}";
}

int PixelsOf(const QImage& Image, QRgb Colour)
{
    int count = 0;
    for (int y = 0; y < Image.height(); ++y)
        for (int x = 0; x < Image.width(); ++x)
            count += Image.pixel(x, y) == Colour ? 1 : 0;
    return count;
}

} // namespace

TEST(RichEditContent, DocumentsEditedInOneWordKeepCellsPicturesAndText)
{
    ASSERT_FALSE(QStandardPaths::findExecutable(u"unrtf"_s).isEmpty()) << "unrtf is missing: scripts/setup installs it";
    const EditCase cases[] = {
        {"libreoffice_table_picture.rtf", u"office"_s, u"desk"_s, 1},
        {"libreoffice_table_picture.rtf", u"scanned"_s, u"photographed"_s, 1},
        {"handwritten_table_pictures_objects.rtf", u"memo"_s, u"note"_s, 4},
        {"handwritten_table_pictures_objects.rtf", u"deposit"_s, u"存入"_s, 4},
    };
    for (const EditCase& row : cases) {
        SCOPED_TRACE(row.File + (" " + row.Word.toStdString()));
        const QByteArray original = Fixture(row.File);
        ASSERT_FALSE(original.isEmpty());
        RichContentFixture f;
        f.Load(original);
        ASSERT_NE(f.FirstTable(), nullptr) << "the table loads as a table";
        f.SelectWord(row.Word);
        f.Edit->SetSelText(row.Replacement);
        const QByteArray saved = f.Saved();

        // unrtf misreads GBK bytes within cells, so the original's text and
        // cells come from our own reader; the pictures from unrtf both ways.
        const TOutsideReading before = ReadOutside(original);
        const TOutsideReading after = ReadOutside(saved);
        EXPECT_EQ(before.Pictures.size(), row.Pictures);
        EXPECT_EQ(after.Pictures, before.Pictures);
        QStringList cells, pieces;
        for (const TRichParagraph& block : ReadRtf(original).Paragraphs) {
            for (const TRichRow& tableRow : block.Rows)
                for (const TRichCell& cell : tableRow.Cells)
                    for (const TRichParagraph& paragraph : cell.Paragraphs)
                        cells << Edited(paragraph.Text(), row);
            if (!block.IsTable())
                for (const String& piece : block.Text().split(QChar(RichObjectChar), Qt::SkipEmptyParts))
                    pieces << Edited(piece, row);
        }
        // unrtf adds the paragraph after a table to its last cell.
        EXPECT_TRUE(InOrder(cells, after.Cells, true)) << cells.join(u'|').toStdString() << " in "
                                                       << after.Cells.join(u'|').toStdString();
        EXPECT_TRUE(InOrder(pieces, {after.Text}, false)) << pieces.join(u'|').toStdString() << " in "
                                                          << after.Text.toStdString();
        // Our own reader agrees, Chinese included.
        EXPECT_EQ(ReadRtf(saved).Text(), ReadRtf(original).Text().replace(row.Word, row.Replacement));
    }
}

TEST(RichEditContent, TabMovesBetweenCellsAndTypingGoesIntoThem)
{
    for (const bool wantTabs : {true, false}) {
        SCOPED_TRACE(wantTabs ? "WantTabs" : "without WantTabs");
        RichContentFixture f;
        f.Edit->SetWantTabs(wantTabs);
        f.Load("{\\rtf1 before\\par\\trowd\\cellx1000\\cellx2000\\pard\\intbl a\\cell b\\cell\\row"
               "\\trowd\\cellx1000\\cellx2000\\pard\\intbl c\\cell d\\cell\\row\\pard after}");
        QTextTable* table = f.FirstTable();
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table->rows(), 2);
        EXPECT_EQ(table->columns(), 2);
        f.Edit->SetSelStart(table->cellAt(0, 0).firstPosition());
        f.Driver.PressKey(VK_TAB);
        f.Driver.TypeText(u"x"_s);
        f.Driver.PressKey(VK_TAB);
        f.Driver.TypeText(u"y"_s);
        f.Driver.PressKey(VK_TAB, {ssShift});
        f.Driver.PressKey(VK_TAB, {ssShift});
        f.Driver.TypeText(u"z"_s);
        EXPECT_TRUE(f.Edit->Focused());
        const TRichDocument saved = ReadRtf(f.Saved());
        EXPECT_EQ(saved.Text(), u"before\r\nza\txb\r\nyc\td\r\nafter"_s);
        EXPECT_TRUE(saved.Paragraphs.at(1).IsTable());
    }
}

TEST(RichEditContent, MergedCellsSpanAndComeBackAsTheRowsDefinedThem)
{
    RichContentFixture f;
    const QByteArray rtf = "{\\rtf1\\trowd\\clvmgf\\cellx1000\\clmgf\\cellx2000\\clmrg\\cellx3000\\pard\\intbl a\\cell b\\cell\\cell\\row"
                           "\\trowd\\clvmrg\\cellx1000\\cellx1500\\cellx3000\\pard\\intbl\\cell c\\cell d\\cell\\row\\pard}";
    f.Load(rtf);
    QTextTable* table = f.FirstTable();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->columns(), 4) << "the edges 0, 1000, 1500, 2000 and 3000";
    EXPECT_EQ(table->cellAt(0, 0).rowSpan(), 2);
    EXPECT_EQ(table->cellAt(0, 1).columnSpan(), 3);
    EXPECT_EQ(table->cellAt(1, 2).columnSpan(), 2);
    // Qt's document begins with a block: an empty paragraph comes before
    // the table.
    const TRichDocument saved = ReadRtf(f.Saved());
    ASSERT_EQ(saved.Paragraphs.size(), 3u);
    EXPECT_EQ(saved.Paragraphs[0], TRichParagraph());
    EXPECT_EQ(saved.Paragraphs[1], ReadRtf(rtf).Paragraphs[0]) << f.Saved().constData();
}

// EMF and WMF pictures are drawn at the size the text gives them (2880 x
// 1440 twips: the samples' 192 x 96 pixel frame, a blue square and a red
// circle) and saved with their bytes.
TEST(RichEditContent, MetafilePicturesAreDrawnAndKept)
{
    for (const auto& [sample, kind] : {std::pair("metafile_emf/shapes.emf", "emfblip"),
                                       std::pair("metafile_wmf/shapes_plain.wmf", "wmetafile8")}) {
        SCOPED_TRACE(sample);
        const QByteArray data = MetafileSample(sample);
        ASSERT_FALSE(data.isEmpty());
        RichContentFixture f;
        f.Load(RtfWithPicture(kind, data));
        const QImage shown = f.Driver.Grab(f.Edit).convertToFormat(QImage::Format_RGB32);
        EXPECT_NEAR(PixelsOf(shown, qRgb(0, 0, 255)), 80 * 80, 80 * 80 / 8);
        EXPECT_NEAR(PixelsOf(shown, qRgb(255, 0, 0)), 3.1416 * 40 * 40, 3.1416 * 40 * 40 / 8);
        const QByteArray saved = f.Saved();
        const qsizetype group = saved.indexOf("{\\pict");
        ASSERT_GE(group, 0) << saved.constData();
        EXPECT_EQ(ReadRtfPicture(saved.mid(group)).Data, data);
    }
}

// A metafile whose text would link a picture file into the SVG it is
// drawn through still draws its shapes and opens no file.
TEST(RichEditContent, MetafilePicturesOpenNoFileTheirTextNames)
{
    for (const auto& [sample, kind] : {std::pair("metafile_emf/text_link.emf", "emfblip"),
                                       std::pair("metafile_wmf/text_link.wmf", "wmetafile8")}) {
        SCOPED_TRACE(sample);
        TLinkedPictureProbe probe;
        RichContentFixture f;
        f.Load(RtfWithPicture(kind, probe.Linking(MetafileSample(sample))));
        const QImage shown = f.Driver.Grab(f.Edit).convertToFormat(QImage::Format_RGB32);
        EXPECT_GT(PixelsOf(shown, qRgb(0, 0, 255)), 80 * 80 / 2);
        EXPECT_EQ(PixelsOf(shown, qRgb(0, 255, 0)), 0) << "the linked picture is not drawn";
        EXPECT_FALSE(probe.PictureOpened());
    }
}

TEST(RichEditContent, PicturesShowAtTheirSizeAndGoOnlyWhenDeleted)
{
    RichContentFixture f;
    // A metafile that cannot be read shows as a box of its size: 1134
    // twips are 75.6 pixels.
    f.Load("{\\rtf1 a{\\pict\\emfblip\\picwgoal1134\\pichgoal1134 0100}b{\\*\\bkmkstart m}c}");
    QTextDocument* document = f.Edit->Editor()->document();
    document->documentLayout()->documentSize(); // lays out every block
    const QTextBlock block = document->begin();
    EXPECT_NEAR(block.layout()->lineAt(0).height(), 75.6, 8);
    EXPECT_EQ(f.Edit->GetText(), u"a\uFFFCb\uFFFCc"_s);
    EXPECT_TRUE(f.Saved().contains("{\\pict\\emfblip\\picwgoal1134\\pichgoal1134 0100}"));

    f.Edit->SetSelStart(1);
    f.Edit->SetSelLength(1);
    f.Edit->SetSelText(String());
    const QByteArray saved = f.Saved();
    EXPECT_FALSE(saved.contains("\\pict")) << saved.constData();
    EXPECT_TRUE(saved.contains("{\\*\\bkmkstart m}"));
    EXPECT_EQ(ReadRtf(saved).Text(), u"ab\uFFFCc"_s);
}
