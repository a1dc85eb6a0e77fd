#include "Unit13.h"

#include "AppFolder.h"
#include "Cleanup.h"
#include "ComObj.h"
#include "DatabaseLock.h"
#include "JetEngine.h"
#include "JetProvider.h"
#include "JournalDatabase.h"
#include "Unit1.h"
#include "WindowLook.h"

#include <QDir>
#include <QTemporaryDir>
#include <cerrno>

TForm13* Form13 = nullptr;

namespace {

const String Greeting = QStringLiteral(u"你好!");
// The folders of the temporary copies start with this and the process id.
const String RepairFolderPrefix = QStringLiteral("cashjournal-repair-");

String ConnectionText(const String& FileName, const String& Password)
{
    return Format(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%s;Jet OLEDB:Database Password=%s;"),
                  {FileName, QuotedConnectionValue(Password)});
}

// A rollback journal or a write-ahead log beside the file belongs to the
// database: renaming over the file alone would part them.
bool HasSideFiles(const String& FileName)
{
    for (const char* suffix : {"-journal", "-wal", "-shm"})
        if (FileExists(FileName + QString::fromLatin1(suffix)))
            return true;
    return false;
}

} // namespace

TForm13::TForm13(TComponent* AOwner) : TForm(AOwner)
{
    SetUpWindow(*this, QStringLiteral(u"数据修复"), 409, 144, bsDialog);
    SetSongFont(GetFont(), -14);
    // The compaction engine serves this window alone; it is registered when
    // the window is made at start-up.
    RegisterJetEngine();
    Label1 = AddLabel(QStringLiteral(u"当你遇到突然断电和关机或者其他原因造成数据打不开可以点以下按钮修复"), 24);
    Label2 = AddLabel(QStringLiteral(u"修复不会对你数据有任何影响"), 48);
    BitBtn1 = AddButton(QStringLiteral(u"修复"), QStringLiteral("repair"), 80, 113);
    BitBtn1->OnClick = [this](TObject* s) { BitBtn1Click(s); };
    BitBtn2 = AddButton(QStringLiteral(u"返回"), QStringLiteral("exit"), 216, 105);
    BitBtn2->OnClick = [this](TObject* s) { BitBtn2Click(s); };
}

TLabel* TForm13::AddLabel(const String& Caption, Integer Top)
{
    auto* label = new TLabel(this);
    label->SetParent(this);
    label->SetLeft(8);
    label->SetTop(Top);
    label->SetCaption(Caption);
    label->GetFont()->SetColor(clBlue);
    SetSongFont(label->GetFont(), -12);
    return label;
}

TBitBtn* TForm13::AddButton(const String& Caption, const String& Glyph, Integer Left, Integer Width)
{
    auto* button = new TBitBtn(this);
    button->SetParent(this);
    button->SetBounds(Left, 84, Width, 41);
    button->SetCaption(Caption);
    TBitmap glyph;
    glyph.LoadFromResourceName(0, Glyph);
    button->SetGlyph(&glyph);
    return button;
}

void TForm13::BitBtn1Click(TObject*)
{
    TADOConnection* connection = Form1->ADOConnection1;
    connection->Close();
    if (CompactAndReplace(AppFolder() + QStringLiteral("wvk.mdb"), DatabasePassword()))
        Application->MessageBox(QStringLiteral(u"你的数据己修复成功."), Greeting, MB_OK);
    else
        Application->MessageBox(QStringLiteral(u"你的数据修复可能有问题，可以与作者联系."), Greeting, MB_OK);
    connection->Open();
}

void TForm13::BitBtn2Click(TObject*) { Close(); }

bool TForm13::CompactAndReplace(const String& FileName, const String& Password)
{
    RemoveRepairLeftovers(FileName);
    // Another copy of the program with the file open would go on writing to
    // the file that the copy replaces.
    const TSoleDatabaseUse sole(FileName);
    if (!sole.Held())
        return false;
    try {
        const String temp = GetTempFile();
        // The temporary copy's folder goes with everything in it.
        auto removeFolder = qScopeGuard([folder = ExtractFilePath(temp)] { QDir(folder).removeRecursively(); });
        Variant engine = CreateOleObject(QStringLiteral("JRO.JetEngine"));
        OleCall(engine, QStringLiteral("CompactDatabase"),
                {Variant(ConnectionText(FileName, Password)), Variant(ConnectionText(temp, Password))});
        return !HasSideFiles(FileName) && ReplaceFileAtomically(temp, FileName);
    } catch (const Exception&) {
        return false;
    }
}

String TForm13::GetTempFile()
{
    QTemporaryDir folder(TempFolder() + ProcessTag(RepairFolderPrefix) + QStringLiteral("XXXXXX"));
    if (!folder.isValid())
        throw Exception(CannotCreateFolderText(folder.path(), errno));
    folder.setAutoRemove(false);
    return IncludeTrailingPathDelimiter(folder.path()) + QStringLiteral("~SM.tmp");
}

void RemoveRepairLeftovers(const String& FileName)
{
    RemoveLeftoversOfEndedProcesses(TempFolder(), RepairFolderPrefix);
    RemoveStaleReplacements(FileName);
}
