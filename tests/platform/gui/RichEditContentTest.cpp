// TRichEdit keeps what a document holds beyond formatted text: tables load
// as tables and are edited as such, pictures show at their size, and
// pictures, objects, fields, unknown groups and formatting it does not show
// are saved back unchanged. An outside reader (unrtf) reads the saved
// document as it read the original.
#include "ComCtrls.h"
#include "ControlFixtures.h"
#include "LinkedPictureProbe.h"
#include "MetafileChecks.h"
#include "PictureFixtures.h"
#include "RichDocument_p.h"
#include "SysUtils.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QPainter>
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
#include <QTextList>
#include <QTextTable>

#include <functional>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct EditCase {
    const char* File;
    String Word;
    String Replacement;
    size_t Pictures; // that unrtf extracts
};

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
    // Loads the document, types the replacement over the first occurrence
    // of the word and saves.
    QByteArray Edited(const QByteArray& original, const EditCase& edit)
    {
        Load(original);
        SelectWord(edit.Word);
        Edit->SetSelText(edit.Replacement);
        return Saved();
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
// white space, the texts it shows in each formatting, and the bytes of the
// pictures it extracts.
struct TOutsideReading {
    QStringList Cells;
    String Text;
    QStringList Formatted;
    std::vector<QByteArray> Pictures;
};

String PlainOfHtml(const String& html)
{
    return QTextDocumentFragment::fromHtml(html).toPlainText().remove(QRegularExpression(u"\\s"_s));
}

// The texts unrtf shows struck, raised, lowered, highlighted, bold, italic
// and underlined: for each, its texts joined; then the colours it shows.
QStringList FormattedTexts(const String& html)
{
    static const char16_t* const patterns[] = {
        u"<s>(.*?)</s>", u"<sup>(.*?)</sup>", u"<sub>(.*?)</sub>", u"<span style=\"background:[^\"]*\">(.*?)</span>",
        u"<b>(.*?)</b>", u"<i>(.*?)</i>", u"<u>(.*?)</u>",
    };
    QStringList texts;
    for (const char16_t* pattern : patterns) {
        const QRegularExpression expression(QString::fromUtf16(pattern), QRegularExpression::DotMatchesEverythingOption);
        String joined;
        for (auto it = expression.globalMatch(html); it.hasNext();)
            joined += PlainOfHtml(it.next().captured(1));
        texts << joined;
    }
    static const QRegularExpression color(u"<font color=\"([^\"]*)\">"_s);
    QStringList colors;
    for (auto it = color.globalMatch(html); it.hasNext();)
        colors << it.next().captured(1);
    colors.removeDuplicates();
    colors.removeAll(u"#000000"_s); // the automatic colour, as \cf0 shows it
    colors.sort();
    texts << colors.join(u',');
    return texts;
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
    reading.Formatted = FormattedTexts(html);
    for (const String& name : QDir(folder.path()).entryList({u"pict*"_s}, QDir::Files, QDir::Name)) {
        QFile picture(folder.filePath(name));
        if (picture.open(QIODevice::ReadOnly))
            reading.Pictures.push_back(picture.readAll());
    }
    return reading;
}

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

String ReplacedOnce(String text, const String& word, const String& replacement)
{
    const qsizetype at = text.indexOf(word);
    return at < 0 ? text : text.replace(at, word.size(), replacement);
}

// The document with the first run that holds the word holding the
// replacement instead.
bool ReplaceInBlocks(std::vector<TRichParagraph>& blocks, const String& word, const String& replacement)
{
    for (TRichParagraph& block : blocks) {
        for (TRichRow& row : block.Rows)
            for (TRichCell& cell : row.Cells)
                if (ReplaceInBlocks(cell.Paragraphs, word, replacement))
                    return true;
        for (TRichRun& run : block.Runs)
            if (run.Kept.isEmpty() && run.Text.contains(word)) {
                run.Text = ReplacedOnce(run.Text, word, replacement);
                return true;
            }
    }
    return false;
}

// Runs the check on each case with the document as read and as saved
// after the edit, unrtf at hand.
using TEditCheck = std::function<void(const EditCase& edit, RichContentFixture& f, const QByteArray& original,
                                      const QByteArray& saved)>;
void CheckEdits(std::initializer_list<EditCase> cases, const TEditCheck& check)
{
    ASSERT_FALSE(QStandardPaths::findExecutable(u"unrtf"_s).isEmpty()) << "unrtf is missing: scripts/setup installs it";
    for (const EditCase& edit : cases) {
        SCOPED_TRACE(edit.File + (" " + edit.Word.toStdString()));
        const QByteArray original = Fixture(edit.File);
        ASSERT_FALSE(original.isEmpty());
        RichContentFixture f;
        check(edit, f, original, f.Edited(original, edit));
    }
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

// A memo from a word processor: styles, spacing, lists, strike-through,
// scripts, highlighting, page settings and a table within a table, its
// Chinese as GBK bytes (Word) or as \uN (LibreOffice). One word edited, the
// rest is saved as it was.
TEST(RichEditContent, FormattingSurvivesAnEditOfOneWord)
{
    const auto check = [](const EditCase& row, RichContentFixture&, const QByteArray& original,
                          const QByteArray& saved) {
        TRichDocument expected = ReadRtf(original);
        ASSERT_TRUE(ReplaceInBlocks(expected.Paragraphs, row.Word, row.Replacement));
        EXPECT_EQ(ReadRtf(saved), expected) << saved.constData();

        const TOutsideReading before = ReadOutside(original);
        const TOutsideReading after = ReadOutside(saved);
        EXPECT_EQ(after.Text.toStdString(), ReplacedOnce(before.Text, row.Word, row.Replacement).toStdString());
        QStringList formatted;
        for (const String& text : before.Formatted)
            formatted << ReplacedOnce(text, row.Word, row.Replacement);
        EXPECT_EQ(after.Formatted.join(u'|').toStdString(), formatted.join(u'|').toStdString());
        // unrtf puts the paragraph after a table into its last cell or into
        // a row of its own.
        ASSERT_GE(after.Cells.size(), before.Cells.size());
        ASSERT_LE(after.Cells.size(), before.Cells.size() + 1);
        for (qsizetype i = 0; i < before.Cells.size(); ++i)
            EXPECT_TRUE(after.Cells[i].startsWith(ReplacedOnce(before.Cells[i], row.Word, row.Replacement)))
                << after.Cells[i].toStdString() << " after " << before.Cells[i].toStdString();
    };
    CheckEdits({{"word_memo_formatting.rtf", u"deposit"_s, u"存入"_s, 0},
                {"word_memo_formatting.rtf", u"closing"_s, u"final"_s, 0},
                {"libreoffice_memo_formatting.rtf", u"amount"_s, u"sum"_s, 0},
                {"libreoffice_memo_formatting.rtf", u"beta"_s, u"测试"_s, 0},
                {"libreoffice_memo_formatting.rtf", u"内"_s, u"里"_s, 0},
                {"wordpad_chinese.rtf", u"italic"_s, u"slanted"_s, 0}},
               check);
}

// What Qt's document can show it shows: strike-through, scripts,
// highlighting, spacing, numbered and bulleted lists, a table in a cell.
TEST(RichEditContent, FormattingShowsInQtsDocument)
{
    RichContentFixture f;
    f.Load(Fixture("word_memo_formatting.rtf"));
    QTextDocument* document = f.Edit->Editor()->document();
    const auto charFormat = [&](const String& word) {
        QTextCursor cursor = document->find(word);
        EXPECT_FALSE(cursor.isNull()) << word.toStdString();
        return cursor.charFormat();
    };
    EXPECT_TRUE(charFormat(u"old"_s).fontStrikeOut());
    EXPECT_EQ(charFormat(u"marked"_s).background().color(), QColor(255, 255, 0));
    const QTextBlock spaced = document->find(u"deposit"_s).block();
    EXPECT_NEAR(spaced.blockFormat().topMargin(), 120 / 15.0, 0.01);
    EXPECT_NEAR(spaced.blockFormat().bottomMargin(), 240 / 15.0, 0.01);
    EXPECT_EQ(spaced.blockFormat().lineHeightType(), int(QTextBlockFormat::FixedHeight));
    for (const auto& [word, style] : {std::pair(u"first"_s, QTextListFormat::ListDecimal),
                                      std::pair(u"second"_s, QTextListFormat::ListDecimal),
                                      std::pair(u"alpha"_s, QTextListFormat::ListDisc),
                                      std::pair(u"beta"_s, QTextListFormat::ListDisc)}) {
        const QTextList* list = document->find(word).block().textList();
        ASSERT_NE(list, nullptr) << word.toStdString();
        EXPECT_EQ(list->format().style(), style) << word.toStdString();
    }
    EXPECT_EQ(document->find(u"first"_s).block().textList(), document->find(u"second"_s).block().textList());
    EXPECT_EQ(document->find(u"closing"_s).block().textList(), nullptr);
    QTextCursor inner = document->find(u"inner a"_s);
    ASSERT_NE(inner.currentTable(), nullptr);
    EXPECT_NE(inner.currentTable(), f.FirstTable()) << "a table of its own within the outer table's cell";
    EXPECT_EQ(inner.currentTable()->columns(), 2);

    f.Load("{\\rtf1\\pard{\\super 2}{\\sub 3}}");
    EXPECT_EQ(charFormat(u"2"_s).verticalAlignment(), QTextCharFormat::AlignSuperScript);
    EXPECT_EQ(charFormat(u"3"_s).verticalAlignment(), QTextCharFormat::AlignSubScript);
}

TEST(RichEditContent, DocumentsEditedInOneWordKeepCellsPicturesAndText)
{
    const auto check = [](const EditCase& row, RichContentFixture& f, const QByteArray& original,
                          const QByteArray& saved) {
        ASSERT_NE(f.FirstTable(), nullptr) << "the table loads as a table";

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
    };
    CheckEdits({{"libreoffice_table_picture.rtf", u"office"_s, u"desk"_s, 1},
                {"libreoffice_table_picture.rtf", u"scanned"_s, u"photographed"_s, 1},
                {"handwritten_table_pictures_objects.rtf", u"memo"_s, u"note"_s, 4},
                {"handwritten_table_pictures_objects.rtf", u"deposit"_s, u"存入"_s, 4}},
               check);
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
    // The block Qt's document begins with is not saved as a paragraph.
    const TRichDocument saved = ReadRtf(f.Saved());
    EXPECT_EQ(saved, ReadRtf(rtf)) << f.Saved().constData();

    // A cell merged into one on its left that is merged up itself stands
    // on its own.
    RichContentFixture onMergedUp;
    onMergedUp.Load("{\\rtf1\\trowd\\clvmgf\\cellx1000\\cellx2000\\pard\\intbl a\\cell b\\cell\\row"
                    "\\trowd\\clvmrg\\cellx1000\\clmrg\\cellx2000\\pard\\intbl\\cell c\\cell\\row\\pard}");
    table = onMergedUp.FirstTable();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->cellAt(0, 0).rowSpan(), 2);
    EXPECT_EQ(table->cellAt(1, 1).columnSpan(), 1);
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

// A metafile whose text would link a picture file, or a PNG whose data is
// an SVG naming a file and a FIFO, into the SVG it is drawn through still
// draws its shapes and opens no file; an SVG given as a PNG or JPEG
// picture is not read.
TEST(RichEditContent, PicturesOpenNoFileTheyName)
{
    const struct {
        const char* Sample; // a metafile sample, or null for the probe's SVG
        const char* Kind;
    } cases[] = {
        {"metafile_emf/text_link.emf", "emfblip"},
        {"metafile_emf/text_nested_link.emf", "emfblip"},
        {"metafile_wmf/text_link.wmf", "wmetafile8"},
        {"metafile_wmf/text_nested_link.wmf", "wmetafile8"},
        {nullptr, "pngblip"},
        {nullptr, "jpegblip"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Sample ? c.Sample : c.Kind);
        TLinkedPictureProbe probe;
        RichContentFixture f;
        f.Load(RtfWithPicture(c.Kind, c.Sample ? probe.Linking(MetafileSample(c.Sample)) : probe.LinkingSvg()));
        const QImage shown = f.Driver.Grab(f.Edit).convertToFormat(QImage::Format_RGB32);
        if (c.Sample)
            EXPECT_GT(PixelsOf(shown, qRgb(0, 0, 255)), 80 * 80 / 2);
        EXPECT_EQ(PixelsOf(shown, qRgb(0, 255, 0)), 0) << "the linked picture is not drawn";
        EXPECT_FALSE(probe.PictureOpened());
    }
}

// A metafile picture too costly to draw shows nothing of it; one shown
// larger than the budget allows is drawn on as many pixels as it allows,
// never more than it shows at, and stretched: its edges blur.
TEST(RichEditContent, MetafilePicturesAreDrawnWithinTheBudget)
{
    for (const auto& [sample, kind] : {std::pair("metafile_emf/bitmaps_stretched_often.emf", "emfblip"),
                                       std::pair("metafile_wmf/bitmaps_stretched_often.wmf", "wmetafile8"),
                                       std::pair("metafile_emf/gradients_fill_frame.emf", "emfblip")}) {
        SCOPED_TRACE(sample);
        RichContentFixture f;
        f.Load(RtfWithPicture(kind, MetafileSample(sample)));
        EXPECT_EQ(PixelsOf(f.Driver.Grab(f.Edit).convertToFormat(QImage::Format_RGB32), qRgb(0, 0, 255)), 0);
    }
    RichContentFixture f;
    const QByteArray poster = MetafileSample("metafile_emf/outlines_frame_often.emf").toHex();
    f.Load("{\\rtf1{\\pict\\emfblip\\picwgoal30720\\pichgoal30720 " + poster + "}}");
    const QImage shown = f.Driver.Grab(f.Edit).convertToFormat(QImage::Format_RGB32);
    // The blue square's left side is 85 pixels into the 2048 pixels shown.
    EXPECT_GT(PixelsOf(shown, qRgb(0, 0, 255)), 10000);
    EXPECT_GT(BlendedPixels(shown, 70, 250, 40), 2);
}

// Pasted HTML shows a picture of a data link and none that names a file
// (the probe's picture or FIFO), in the edit and in the copy it prints.
TEST(RichEditContent, PastedPicturesComeFromDataLinksAlone)
{
    TLinkedPictureProbe probe;
    RichContentFixture f;
    const QByteArray png = EncodedPicture(Qt::green, QSize(16, 16), "PNG");
    const QString image = u"<img src=\"%1\" width=\"16\" height=\"16\">"_s;
    auto* mime = new QMimeData;
    mime->setHtml(image.arg(QString::fromLocal8Bit(probe.Linking(QByteArray(48, 'L'))))
                  + image.arg(QString::fromLocal8Bit(probe.Linking(QByteArray(48, 'F'))))
                  + image.arg(QString::fromLatin1("data:image/png;base64," + png.toBase64())));
    QGuiApplication::clipboard()->setMimeData(mime);
    f.Edit->PasteFromClipboard();
    const QImage shown = f.Driver.Grab(f.Edit).convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(PixelsOf(shown, qRgb(0, 255, 0)), 16 * 16);
    const std::unique_ptr<QTextDocument> copy = CloneRichDocument(*f.Edit->Editor()->document());
    QImage printed(200, 50, QImage::Format_RGB32);
    printed.fill(Qt::white);
    QPainter painter(&printed);
    copy->drawContents(&painter);
    painter.end();
    EXPECT_EQ(PixelsOf(printed, qRgb(0, 255, 0)), 16 * 16);
    EXPECT_FALSE(probe.PictureOpened());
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
