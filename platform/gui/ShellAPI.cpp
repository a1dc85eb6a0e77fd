// Dropped files over Qt drag and drop: a drop's handle names its list of
// paths while WM_DROPFILES is handled.
#include "ShellAPI.h"

#include "Cleanup.h"
#include "Controls.h"
#include "ControlsWidget_p.h"

#include <QDesktopServices>
#include <QUrl>

#include <map>

namespace {

// The mark is kept on the Qt widget: DragAcceptFiles writes it and AcceptsDroppedFiles reads it.
const char* const AcceptFilesProperty = "cjAcceptsFiles";

// While this is empty, ShellOpenURL goes to QDesktopServices.
std::function<bool(const String&)>& UrlOpener()
{
    static std::function<bool(const String&)> opener;
    return opener;
}

std::map<HDROP, QStringList>& Drops()
{
    static std::map<HDROP, QStringList> drops;
    return drops;
}

} // namespace

void DragAcceptFiles(HWND Wnd, BOOL Accept)
{
    if (TWinControl* control = FindControl(Wnd)) {
        control->Widget()->setAcceptDrops(Accept);
        control->Widget()->setProperty(AcceptFilesProperty, bool(Accept));
    }
}

bool AcceptsDroppedFiles(HWND Wnd)
{
    TWinControl* control = FindControl(Wnd);
    return control && control->Widget() && control->Widget()->property(AcceptFilesProperty).toBool();
}

// File 0xFFFFFFFF asks for the number of paths; any other value is an index from zero, and the
// result is that path's length in UTF-16 units. For "/a" and "/tmp/b", index 1 gives 6, and index
// 2 gives 0 with FileName untouched. An unknown or finished drop also gives 0.
UINT DragQueryFile(HDROP Drop, UINT File, String* FileName)
{
    const auto found = Drops().find(Drop);
    if (found == Drops().end())
        return 0;
    const QStringList& paths = found->second;
    if (File == 0xFFFFFFFF)
        return UINT(paths.size());
    if (File >= UINT(paths.size()))
        return 0;
    if (FileName)
        *FileName = paths[qsizetype(File)];
    return UINT(paths[qsizetype(File)].size());
}

void DragFinish(HDROP Drop)
{
    Drops().erase(Drop);
}

// The drop lives while its message is handled; a handler that does not
// finish it leaks nothing.
void DeliverDroppedFiles(HWND Wnd, const QStringList& Paths)
{
    static HDROP next = 0;
    // Counting starts at 1, so the first drop does not get handle 0.
    const HDROP drop = ++next;
    // Stored before the message is sent, because the handler looks the paths up by handle.
    Drops()[drop] = Paths;
    // A handler may call DragFinish itself; erasing a missing key again does nothing.
    auto finish = qScopeGuard([drop] { DragFinish(drop); });
    SendMessage(Wnd, WM_DROPFILES, WPARAM(drop), 0);
}

bool ShellOpenURL(const String& Url)
{
    if (UrlOpener())
        return UrlOpener()(Url);
    return QDesktopServices::openUrl(QUrl(Url));
}

void SetShellOpenURLForTesting(std::function<bool(const String& Url)> Opener) { UrlOpener() = std::move(Opener); }
