// Report objects through the clipboard: what Copy writes, what Paste makes
// of text on each kind of page, the classes it refuses, and the paste state
// that follows the clipboard's change notice.
#include "Clipbrd.h"
#include "DesignerFixture.h"
#include "zmoClassDialog.h"
#include "zmoClassMemo.h"
#include "zmoDMPClass.h"
#include "zmoClipboard.h"
#include "zmoDataSets.h"
#include "zmoDesgn.h"
#include "zmoObjectRegistry.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// Adds nothing to its base but a class name of its own, which the pasted text uses as an element
// tag to stand for a dialog control.
class TClipDialogControl : public TzmoDialogControl {
    T_CLASS(TClipDialogControl, TzmoDialogControl)
public:
    using TzmoDialogControl::TzmoDialogControl;
};

// Pasted in two cases below: refused on Page1 and made on Data.
class TClipDatabase : public TzmoCustomDatabase {
    T_CLASS(TClipDatabase, TzmoCustomDatabase)
public:
    using TzmoCustomDatabase::TzmoCustomDatabase;
};

// A palette object whose making fails after others were made.
class TClipFailingView : public TzmoView {
    T_CLASS(TClipFailingView, TzmoView)
public:
    explicit TClipFailingView(TComponent* AOwner) : TzmoView(AOwner)
    {
        // Thrown once the TzmoView base is built, so the language destroys the base again and the
        // caller gets no object to clean up.
        throw Exception(QStringLiteral("cannot make"));
    }
};

// The break after the text is a line feed and then a carriage return. Copied text must start with
// exactly these 17 characters.
const String Marker = QStringLiteral("#ZMT clipboard#\n\r");

class DesignerClipboard : public DesignerFixture {
protected:
    // The base runs first because the page made here needs the fixture's Report as its owner.
    void SetUp() override
    {
        DesignerFixture::SetUp();
        zmoObjects()->RegisterObject(TClipDialogControl::StaticClass(), nullptr);
        zmoObjects()->RegisterObject(TClipDatabase::StaticClass(), nullptr);
        zmoObjects()->RegisterObject(TClipFailingView::StaticClass(), nullptr);
        Page = new TzmoReportPage(Report.get());
        Page->SetName(QStringLiteral("Page1"));
    }
    // Left and Top count from Parent, not from the page, and the width is fixed at 100. The name
    // has to be set for Select to find the object.
    template <class T>
    T* Add(TzmoComponent* Parent, const char* Name, Extended Left, Extended Top, Extended Height = 20)
    {
        auto* object = new T(Parent);
        object->SetName(QString::fromLatin1(Name));
        object->SetBounds(Left, Top, 100, Height);
        return object;
    }
    // Replaces the selection. The names are looked up in the report, so a name must already belong
    // to an object there.
    static void Select(TzmoDesignerForm& Form, std::initializer_list<const char*> Names)
    {
        Form.SelectedObjects()->Clear();
        for (const char* name : Names)
            Form.SelectedObjects()->Add(Form.Report->FindObject(QString::fromLatin1(name)));
    }
    // "Name@Parent Left,Top" of every object the paste made, in report order.
    static QStringList Pasted(TzmoReport* Report, const std::vector<TzmoComponent*>& Before)
    {
        // Objects are told apart by address, so Before has to be taken right before the paste. An
        // old object that merely moved is not listed.
        QStringList result;
        for (TzmoComponent* object : Report->AllObjects())
            if (std::find(Before.begin(), Before.end(), object) == Before.end())
                result << QStringLiteral("%1@%2 %3,%4")
                              .arg(object->GetName(), object->Parent()->GetName())
                              .arg(double(object->GetLeft()))
                              .arg(double(object->GetTop()));
        return result;
    }
    static QStringList ElementNames(const String& Text)
    {
        QStringList names;
        // Matches elements whose first attribute is a non-empty Name: <TzmoMemoView Name="Memo1"
        // gives Memo1.
        QRegularExpression element(QStringLiteral("<\\w+ Name=\"(\\w+)\""));
        for (auto it = element.globalMatch(Text); it.hasNext();)
            names << it.next().captured(1);
        return names;
    }

    TzmoReportPage* Page = nullptr;
};

} // namespace

TEST_F(DesignerClipboard, CopyWritesTheMarkerThenTheSelectionFromItsTopLeft)
{
    auto* band = Add<TzmoMasterData>(Page, "Band1", 0, 300, 50);
    Add<TzmoMemoView>(band, "BandMemo1", 10, 5);
    Add<TzmoMemoView>(band, "BandMemo2", 20, 5);
    Add<TzmoMemoView>(Page, "Memo1", 50, 120);
    Add<TzmoMemoView>(Page, "Memo2", 80, 200);
    // A band selected alone brings its children along, while a band selected with one child brings
    // just that child. The last case selects Memo2 before Memo1 and expects report order. The
    // cases' order matters too, because the paste after the loop uses what the last one copied.
    struct Case {
        std::initializer_list<const char*> Selection;
        QStringList Written;
    } cases[] = {
        {{"Band1"}, {"Band1", "BandMemo1", "BandMemo2"}},
        {{"Band1", "BandMemo2"}, {"Band1", "BandMemo2"}},
        {{"Memo2", "Memo1"}, {"Memo1", "Memo2"}},
    };
    Design([&](TzmoDesignerForm& form) {
        for (const Case& c : cases) {
            Select(form, c.Selection);
            form.ObjectClipboard()->Copy();
            const String text = Clipboard()->GetAsText();
            EXPECT_TRUE(text.startsWith(Marker)) << text.left(20).toStdString();
            EXPECT_EQ(ElementNames(text), c.Written) << text.toStdString();
            EXPECT_TRUE(form.ObjectClipboard()->PasteAvailable());
        }

        // Pasted back onto the page: new names, the selection's corner at 0, 0.
        const std::vector<TzmoComponent*> before = Report->AllObjects();
        // The clipboard still holds Memo1 from 50,120 and Memo2 from 80,200. Measured from the
        // corner 50,120, Memo2 lies at 80 - 50 = 30 and 200 - 120 = 80.
        form.ObjectClipboard()->Paste();
        EXPECT_EQ(Pasted(Report.get(), before), QStringList({"Memo3@Page1 0,0", "Memo4@Page1 30,80"}));
        EXPECT_EQ(form.SelectedObjects()->GetCount(), 2);
        // The designer keeps its own object list beside the report's, and a pasted object must be
        // in both.
        EXPECT_GE(form.Objects()->IndexOf(Report->FindObject(QStringLiteral("Memo4"))), 0);
    });
}

TEST_F(DesignerClipboard, PasteKeepsWhatTheTargetPageAllows)
{
    // This header is what makes the pasted one a second header, which is dropped while the memo
    // after it is still made.
    Add<TzmoPageHeader>(Page, "PageHeader1", 0, 0, 40);
    Add<TzmoMemoView>(Page, "Taken", 0, 0);
    auto* dialog = new TzmoDialogPage(Report.get());
    dialog->SetName(QStringLiteral("Dialog1"));
    auto* dmp = new TzmoDMPPage(Report.get());
    dmp->SetName(QStringLiteral("Dot1"));
    // Extra follows the closing quote of Top directly, so it must bring its own leading space.
    const auto memo = [](const char* Name, const char* Extra = "") {
        return QStringLiteral("<TzmoMemoView Name=\"%1\" Left=\"10\" Top=\"120\"%2/>").arg(QLatin1String(Name), QLatin1String(Extra));
    };
    // An empty Expected means that the paste makes nothing. Positions are taken as written,
    // without moving the corner to 0,0. In the band case Data9 spans 100 to 150, so the memo at
    // 120 falls inside it and its top becomes 120 - 100 = 20.
    struct Case {
        const char* What;
        const char* Target;
        String Elements;
        QStringList Expected;
    } cases[] = {
        {"names kept, group cleared", "Page1", memo("Fresh", " GroupIndex=\"3\""), {"Fresh@Page1 10,120"}},
        {"a taken name made unique", "Page1", memo("Taken"), {"Memo1@Page1 10,120"}},
        {"no name", "Page1", memo(""), {"Memo1@Page1 10,120"}},
        {"a second page header dropped", "Page1",
         QStringLiteral("<TzmoPageHeader Name=\"Head\" Height=\"30\"/>") + memo("Fresh"), {"Fresh@Page1 10,120"}},
        {"an object inside a pasted band goes into it", "Page1",
         QStringLiteral("<TzmoMasterData Name=\"Data9\" Top=\"100\" Height=\"50\"/>") + memo("Fresh"),
         {"Data9@Page1 0,100", "Fresh@Data9 10,20"}},
        {"memos not on a dialog page", "Dialog1", memo("Fresh"), {}},
        {"dialog controls on a dialog page", "Dialog1", QStringLiteral("<TClipDialogControl Name=\"Ctl\"/>"),
         {"Ctl@Dialog1 0,0"}},
        {"dialog controls not on a report page", "Page1", QStringLiteral("<TClipDialogControl Name=\"Ctl\"/>"), {}},
        {"dot-matrix memos only on a dot-matrix page", "Page1", QStringLiteral("<TzmoDMPMemoView Name=\"Dm\"/>"), {}},
        {"dot-matrix page takes dot-matrix memos, not memos", "Dot1",
         QStringLiteral("<TzmoDMPMemoView Name=\"Dm\"/>") + memo("Fresh"), {"Dm@Dot1 0,0"}},
        {"only report-object classes are made", "Page1",
         QStringLiteral("<TzmoDesigner Name=\"D\"/><TzmoReportPage Name=\"P\"/><TNoSuchClass Name=\"N\"/>"
                        "<TzmoReport Name=\"R\"/><TClipDatabase Name=\"Db\"/>") +
             memo("Fresh"),
         {"Fresh@Page1 10,120"}},
        {"a database where its palette entry allows", "Data", QStringLiteral("<TClipDatabase Name=\"Db\"/>"),
         {"Db@Data 0,0"}},
    };
    Design([&](TzmoDesignerForm& form) {
        for (const Case& c : cases) {
            form.SetPage(ObjectCast<TzmoPage>(Report->FindObject(QString::fromLatin1(c.Target))));
            Clipboard()->SetAsText(Marker + c.Elements);
            // Holds also for the cases that make nothing: the marker decides this, not the
            // elements or the page shown.
            ASSERT_TRUE(form.ObjectClipboard()->PasteAvailable()) << c.What;
            const std::vector<TzmoComponent*> before = Report->AllObjects();
            form.ObjectClipboard()->Paste();
            EXPECT_EQ(Pasted(Report.get(), before), c.Expected) << c.What;
            // The first case writes GroupIndex 3, which must not survive the paste.
            for (TzmoComponent* object : Report->AllObjects())
                EXPECT_EQ(object->GetGroupIndex(), 0) << c.What;
            // With nothing made, the selection is the page itself.
            if (c.Expected.isEmpty())
                EXPECT_EQ(form.SelectedObjects()->GetItems(0), form.Page) << c.What;
            std::vector<TzmoComponent*> made;
            for (TzmoComponent* object : Report->AllObjects())
                if (std::find(before.begin(), before.end(), object) == before.end())
                    made.push_back(object);
            // Backwards, because a band comes before the memo pasted into it: deleting Data9 first
            // would free Fresh as well, and Fresh would then be deleted twice. Clearing up also
            // frees the names, so two cases can both expect Memo1.
            for (auto it = made.rbegin(); it != made.rend(); ++it)
                delete *it;
        }
        // The last case leaves the designer on Data.
        form.SetPage(Page);
    });
}

TEST_F(DesignerClipboard, FailedPasteMakesNothing)
{
    Design([&](TzmoDesignerForm& form) {
        const Integer listed = form.Objects()->GetCount();
        const std::vector<TzmoComponent*> before = Report->AllObjects();
        // The first text breaks off inside its second element. The second is well formed but fails
        // at its third object, when a band and a memo have been made and must go again.
        for (const char* elements : {"<TzmoMemoView Name=\"A\"/><TzmoMemoView Name=\"B\"", // malformed
                                     "<TzmoMasterData Name=\"Band9\"/><TzmoMemoView Name=\"A\"/><TClipFailingView/>"}) {
            Clipboard()->SetAsText(Marker + QString::fromLatin1(elements));
            EXPECT_THROW(form.ObjectClipboard()->Paste(), Exception) << elements;
            // Compares the pointers in order, so a replaced or reordered object would show as
            // well.
            EXPECT_EQ(Report->AllObjects(), before) << elements;
            EXPECT_EQ(form.Objects()->GetCount(), listed) << elements;
        }
    });
}

TEST_F(DesignerClipboard, PasteStateFollowsTheClipboard)
{
    Design([&](TzmoDesignerForm& form) {
        TzmoClipboard* clipboard = form.ObjectClipboard();
        // The marker without any element is enough.
        Clipboard()->SetAsText(Marker);
        EXPECT_TRUE(clipboard->PasteAvailable());
        // A leading space or a marker cut short does not count, so the match is exact and from the
        // first character.
        for (const char* foreign : {"plain text", " #ZMT clipboard#\n\r", "#ZMT clip"}) {
            Clipboard()->SetAsText(QString::fromLatin1(foreign));
            EXPECT_FALSE(clipboard->PasteAvailable()) << foreign;
        }

        // A read that fails (an offer over the read limit) answers no text.
        const qint64 limit = ClipboardReadLimit();
        // Set before the text is offered, so that the change notice already meets the limit. The
        // marker alone is longer than 8, and the text is otherwise one that could be pasted.
        SetClipboardReadLimit(8);
        Clipboard()->SetAsText(Marker + QStringLiteral("<TzmoMemoView Name=\"A\"/>"));
        EXPECT_EQ(Clipboard()->GetAsText(), String());
        EXPECT_FALSE(clipboard->PasteAvailable());
        // The limit is not part of the form and would outlast this test. The checks above are
        // EXPECT, not ASSERT, so a failed one still reaches this line.
        SetClipboardReadLimit(limit);
    });
}
