// The named connections in the test's registry file: filling and reading
// the key under a root, and making the file refuse writes.
#pragma once

#include "Registry.h"
#include "zmoConnections.h"

#include <QFile>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

inline void PutConnections(HKEY Root, std::initializer_list<std::pair<const char*, const char*>> Values)
{
    TRegistry registry;
    registry.SetRootKey(Root);
    ASSERT_TRUE(registry.OpenKey(zmoConnections::KeyName, true));
    for (const auto& [name, text] : Values)
        registry.WriteString(QString::fromUtf8(name), QString::fromUtf8(text));
}

// Name=string of every value under a root, in stored order.
inline QStringList StoredConnections(HKEY Root)
{
    TRegistry registry;
    registry.SetRootKey(Root);
    QStringList values;
    if (!registry.OpenKeyReadOnly(zmoConnections::KeyName))
        return values;
    TStringList names;
    registry.GetValueNames(&names);
    for (Integer i = 0; i < names.GetCount(); ++i)
        values << names.GetStrings(i) + "=" + registry.ReadString(names.GetStrings(i));
    return values;
}

// Makes a file unwritable for its lifetime, for root too (immutable where
// the file system allows it).
class UnwritableFile {
public:
    explicit UnwritableFile(const String& Path) : FPath(QFile::encodeName(Path))
    {
        ::chmod(FPath.constData(), 0444);
        if (::geteuid() == 0)
            SetImmutable(true);
    }
    ~UnwritableFile()
    {
        SetImmutable(false);
        ::chmod(FPath.constData(), 0644);
    }
    UnwritableFile(const UnwritableFile&) = delete;
    UnwritableFile& operator=(const UnwritableFile&) = delete;
    bool Holds() const
    {
        const int fd = ::open(FPath.constData(), O_WRONLY);
        if (fd >= 0)
            ::close(fd);
        return fd < 0;
    }

private:
    void SetImmutable(bool On)
    {
        const int fd = ::open(FPath.constData(), O_RDONLY);
        if (fd < 0)
            return;
        int flags = 0;
        if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags = On ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
            ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
        }
        ::close(fd);
    }

    QByteArray FPath;
};
