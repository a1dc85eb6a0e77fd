#include "DatabaseLock.h"

#include "JetProvider.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace {

// This process's lock on one database file and the uses that hold it.
struct TLockFile {
    int Fd = -1;
    int SharedUses = 0;
    int SoleUses = 0;
};

std::mutex LockFilesMutex;
std::map<String, TLockFile> LockFiles; // by the database file's canonical path

// The canonical path of an existing database file, so that two names of one
// file share one lock; empty for a file that does not exist.
String KeyOf(const String& FileName)
{
    return QFileInfo(FileName).canonicalFilePath();
}

int OpenLockFile(const String& Key)
{
    const QByteArray path = QFile::encodeName(Key + QStringLiteral(".lock"));
    return ::open(path.constData(), O_RDONLY | O_CREAT | O_CLOEXEC, 0666);
}

bool Lock(int Fd, int Operation)
{
    int result;
    do
        result = ::flock(Fd, Operation | LOCK_NB);
    while (result != 0 && errno == EINTR);
    return result == 0;
}

// Called with the mutex held once a use of Key has ended: the lock goes with
// the last use; once the sole uses have ended it is a shared one again.
void Release(const String& Key)
{
    auto found = LockFiles.find(Key);
    TLockFile& file = found->second;
    if (file.SharedUses + file.SoleUses == 0) {
        ::close(file.Fd);
        LockFiles.erase(found);
    } else if (file.SoleUses == 0) {
        Lock(file.Fd, LOCK_SH);
    }
}

void EndUse(const String& Key, int TLockFile::*Uses)
{
    if (Key.isEmpty())
        return;
    const std::lock_guard<std::mutex> guard(LockFilesMutex);
    --(LockFiles[Key].*Uses);
    Release(Key);
}

} // namespace

TDatabaseUse::TDatabaseUse(const String& FileName, std::chrono::steady_clock::time_point Deadline)
{
    const String key = KeyOf(FileName);
    if (key.isEmpty())
        return;
    const std::lock_guard<std::mutex> guard(LockFilesMutex);
    TLockFile& file = LockFiles[key];
    if (file.Fd < 0) {
        file.Fd = OpenLockFile(key);
        if (file.Fd < 0) {
            LockFiles.erase(key);
            return;
        }
        // A file system without locks leaves the use unlocked.
        while (!Lock(file.Fd, LOCK_SH) && errno == EWOULDBLOCK) {
            if (std::chrono::steady_clock::now() >= Deadline) {
                ::close(file.Fd);
                LockFiles.erase(key);
                RaiseProviderError(QString::fromUtf8(SDatabaseBusy));
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    ++file.SharedUses;
    FKey = key;
}

TDatabaseUse::~TDatabaseUse()
{
    EndUse(FKey, &TLockFile::SharedUses);
}

TSoleDatabaseUse::TSoleDatabaseUse(const String& FileName)
{
    const String key = KeyOf(FileName);
    if (key.isEmpty())
        return;
    const std::lock_guard<std::mutex> guard(LockFilesMutex);
    TLockFile& file = LockFiles[key];
    if (file.SoleUses == 0) {
        if (file.Fd < 0)
            file.Fd = OpenLockFile(key);
        if (file.Fd < 0) {
            LockFiles.erase(key);
            return;
        }
        if (!Lock(file.Fd, LOCK_EX)) {
            Release(key); // a shared lock it may have dropped is taken again
            return;
        }
    }
    ++file.SoleUses;
    FKey = key;
}

TSoleDatabaseUse::~TSoleDatabaseUse()
{
    EndUse(FKey, &TLockFile::SoleUses);
}
