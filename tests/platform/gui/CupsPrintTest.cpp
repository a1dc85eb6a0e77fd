// Printing on a CUPS queue end to end: a private cupsd (its configuration,
// spool and socket in a temporary folder) with one raw queue whose socket
// device is a listener of the test on the loopback address.
#include "Printers.h"

#include "GuiDriver.h"
#include "SysUtils.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <cups/cups.h>
#include <gtest/gtest.h>

namespace {

const QString Cupsd = "/usr/sbin/cupsd";

// Replaces any earlier content. The file is flushed and closed on return, so a program started
// afterwards sees all of it. A failed assertion leaves only this helper; the caller carries on.
void WriteFile(const QString& Name, const QByteArray& Text)
{
    QFile file(Name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(Text);
}

// True only if the program ended by itself within 20 seconds with exit code 0. One that cannot be
// started counts as failed too.
bool RunTool(const QString& Program, const QStringList& Arguments)
{
    QProcess process;
    process.start(Program, Arguments);
    return process.waitForFinished(20000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// A scheduler that has just started may still turn a request away.
bool RunToolPatiently(const QString& Program, const QStringList& Arguments)
{
    // Up to 50 tries with a pause of 100 ms after each failure, so about 5 seconds of waiting
    // besides the time the tool itself takes.
    for (int i = 0; i < 50; ++i) {
        if (RunTool(Program, Arguments))
            return true;
        QThread::msleep(100);
    }
    return false;
}

// One scheduler serves the suite's tests: the CUPS library keeps the first
// server it talked to for the rest of the process.
class CupsQueue : public ::testing::Test {
protected:
    static bool Installed()
    {
        return QFile::exists(Cupsd) && !QStandardPaths::findExecutable("lpadmin").isEmpty();
    }

    // The order matters: the configuration must exist before cupsd starts, and the listener needs
    // its port before the queue can name it. Any early exit leaves FReady false; SetUp then skips
    // the test if the tools are absent and fails it otherwise.
    static void SetUpTestSuite()
    {
        if (!Installed())
            return;
        FDir = std::make_unique<QTemporaryDir>();
        FCupsd = std::make_unique<QProcess>();
        FDevice = std::make_unique<QTcpServer>();
        // the backends run as the spooler's user, who must reach the spool
        QFile::setPermissions(FDir->path(), QFile::Permissions(0x7755));
        const QString root = FDir->path();
        const QString socket = root + "/cups.sock";
        for (const char* folder : {"spool", "cache", "state", "log"})
            QDir(root).mkdir(folder);
        // The scheduler listens on nothing but the socket in the temporary folder. The policy asks
        // for no authentication, so lpadmin can add queues without a password.
        WriteFile(root + "/cupsd.conf", QString("Listen %1\nBrowsing Off\nDefaultAuthType None\n"
                                                "<Location />\nOrder allow,deny\nAllow all\n</Location>\n"
                                                "<Policy default>\n<Limit All>\nOrder deny,allow\n</Limit>\n</Policy>\n")
                                            .arg(socket)
                                            .toUtf8());
        // Everything the scheduler writes is kept under the temporary folder; only its programs
        // and data files come from the system's installation.
        WriteFile(root + "/cups-files.conf",
                  QString("ServerRoot %1\nRequestRoot %1/spool\nCacheDir %1/cache\nStateDir %1/state\n"
                          "AccessLog %1/log/access_log\nErrorLog %1/log/error_log\nPageLog %1/log/page_log\n"
                          "ServerBin /usr/lib/cups\nDataDir /usr/share/cups\n")
                      .arg(root)
                      .toUtf8());
        // The environment variable reaches the command line tools, which are separate processes
        // started later; the call below sets the server for this process.
        qputenv("CUPS_SERVER", socket.toUtf8());
        // The CUPS library keeps the server of its first request: a test
        // that printed earlier in the process talked to the system's.
        cupsSetServer(socket.toUtf8().constData());
        // With -f cupsd stays in the foreground, so FCupsd holds the scheduler itself and
        // TearDownTestSuite can end it.
        FCupsd->start(Cupsd, {"-f", "-c", root + "/cupsd.conf", "-s", root + "/cups-files.conf"});
        ASSERT_TRUE(FCupsd->waitForStarted());
        // Waits until lpstat succeeds, at most 100 tries with 100 ms between them. Running out is
        // not an error here, since the lpadmin calls below retry by themselves.
        for (int i = 0; i < 100 && !RunTool("lpstat", {"-r"}); ++i)
            QThread::msleep(100);
        // No port is given, so the system picks a free one. It can be read only after listening,
        // hence the address is built on the next line.
        ASSERT_TRUE(FDevice->listen(QHostAddress::LocalHost));
        const QString uri = QString("socket://127.0.0.1:%1").arg(FDevice->serverPort());
        // Following -p, the option -E enables the queue and lets it accept jobs; placed before -p
        // it would ask for encryption instead.
        ASSERT_TRUE(RunToolPatiently("lpadmin", {"-p", "Journal", "-E", "-v", uri}));
        ASSERT_TRUE(RunToolPatiently("lpadmin", {"-d", "Journal"}));
        // Set last, so it stands for every step above having succeeded.
        FReady = true;
    }

    // The scheduler has to be gone before its folder is removed, as its spool and socket are in
    // there. When nothing was installed the pointers are null and the resets do nothing.
    static void TearDownTestSuite()
    {
        if (FCupsd && FCupsd->state() != QProcess::NotRunning) {
            FCupsd->terminate();
            FCupsd->waitForFinished();
        }
        cupsSetServer(nullptr);
        FDevice.reset();
        FCupsd.reset();
        FDir.reset();
        FReady = false;
    }

    void SetUp() override
    {
        if (!Installed())
            GTEST_SKIP() << "cupsd and lpadmin are installed by scripts/setup";
        ASSERT_TRUE(FReady) << "the private scheduler did not start";
    }

    // The bytes of the next job the queue sends to its device.
    QByteArray NextJob()
    {
        // The text takes the place of a job, so the caller's comparison fails and shows the
        // reason.
        if (!FDevice->waitForNewConnection(30000))
            return QByteArray("no job arrived");
        std::unique_ptr<QTcpSocket> job(FDevice->nextPendingConnection());
        QByteArray bytes;
        // A job ends when the sender closes the connection; 30 seconds without data end it as
        // well. Bytes that arrived together with the close are picked up by the last read.
        while (job->state() == QAbstractSocket::ConnectedState && job->waitForReadyRead(30000))
            bytes += job->readAll();
        return bytes + job->readAll();
    }

    // Gives an empty entry when the queue is not listed, which the caller notices by its name.
    TPrinterDeviceInfo Queue(const TPrinterDeviceList& List)
    {
        for (const TPrinterDeviceInfo& device : List.Devices)
            if (device.Name == "Journal")
                return device;
        return {};
    }

    static inline std::unique_ptr<QTemporaryDir> FDir;
    static inline std::unique_ptr<QProcess> FCupsd;
    static inline std::unique_ptr<QTcpServer> FDevice;
    static inline bool FReady = false;
};

} // namespace

TEST_F(CupsQueue, ListsTheDefaultQueuePrintsAPageAndRawBytes)
{
    TGuiDriver driver; // printing needs the application
    // The override covers only the reading of the list and is taken back right after it.
    SetUserConfigDirForTesting(FDir->path()); // no printing.ini: the CUPS default stands
    const TPrinterDeviceList list = PrinterDevices();
    SetUserConfigDirForTesting("");
    EXPECT_EQ(list.DefaultName, "Journal");
    TPrinter printer(Queue(list));
    ASSERT_EQ(printer.GetName(), "Journal");

    printer.SetLayout(9, 0, 0, poPortrait);
    printer.BeginDoc("Journal page");
    printer.NewPage()->drawText(100, 100, "Cash journal");
    printer.EndDoc();
    const QByteArray pdf = NextJob();
    // The queue is raw, so the document reaches the device unconverted and must still begin as a
    // PDF. On failure only the first 200 bytes are shown.
    ASSERT_TRUE(pdf.startsWith("%PDF")) << pdf.left(200).constData();
    WriteFile(FDir->filePath("page.pdf"), pdf);
    QProcess pdfinfo;
    pdfinfo.start("pdfinfo", {FDir->filePath("page.pdf")});
    ASSERT_TRUE(pdfinfo.waitForFinished());
    EXPECT_TRUE(QString::fromUtf8(pdfinfo.readAllStandardOutput()).contains(QRegularExpression("Pages:\\s+1\n")));

    // The length is given because the data holds a zero byte, at which a plain C string would end.
    const QByteArray raw("\x1b@\x00\xff line\r\n\x0c", 12);
    printer.BeginRaw("Slip");
    // Written as 4 and then 8 bytes, the data must still arrive joined in a single job.
    printer.WriteRaw(raw.left(4));
    printer.WriteRaw(raw.mid(4));
    printer.EndRaw();
    EXPECT_EQ(NextJob(), raw) << "raw output byte for byte";
}

TEST_F(CupsQueue, AQueuesPaperSourcesAreItsBins)
{
    // A queue whose description offers two trays besides the automatic one.
    WriteFile(FDir->filePath("trays.ppd"),
              "*PPD-Adobe: \"4.3\"\n*FormatVersion: \"4.3\"\n*FileVersion: \"1.0\"\n*LanguageVersion: English\n"
              "*LanguageEncoding: ISOLatin1\n*PCFileName: \"TRAYS.PPD\"\n*Manufacturer: \"Test\"\n"
              "*Product: \"(Trays)\"\n*ModelName: \"Trays\"\n*ShortNickName: \"Trays\"\n*NickName: \"Trays\"\n"
              "*PSVersion: \"(3010.000) 0\"\n*LanguageLevel: \"3\"\n*ColorDevice: False\n"
              "*DefaultColorSpace: Gray\n*FileSystem: False\n*Throughput: \"1\"\n"
              "*LandscapeOrientation: Plus90\n*TTRasterizer: Type42\n"
              "*OpenUI *PageSize: PickOne\n*DefaultPageSize: A4\n*PageSize A4/A4: \"\"\n*CloseUI: *PageSize\n"
              "*OpenUI *InputSlot/Paper Source: PickOne\n*DefaultInputSlot: Auto\n"
              "*InputSlot Auto/Automatic: \"\"\n*InputSlot Upper/Upper Tray: \"\"\n"
              "*InputSlot Manual/Manual Feed: \"\"\n*CloseUI: *InputSlot\n"
              "*DefaultImageableArea: A4\n*ImageableArea A4: \"0 0 595 842\"\n"
              "*DefaultPaperDimension: A4\n*PaperDimension A4: \"595 842\"\n");
    // This test prints nothing, so the device address is never used; what counts is the
    // description passed with -P.
    ASSERT_TRUE(RunToolPatiently("lpadmin", {"-p", "Trays", "-E", "-v", "socket://127.0.0.1:9", "-P", FDir->filePath("trays.ppd")}));
    TGuiDriver driver;
    TPrinterDeviceInfo trays;
    for (const TPrinterDeviceInfo& device : PrinterDevices().Devices)
        if (device.Name == "Trays")
            trays = device;
    const std::vector<TPrinterBin> bins = TPrinter(trays).Bins();
    QStringList names;
    for (const TPrinterBin& bin : bins)
        names << QString("%1 %2").arg(bin.Number).arg(bin.Name);
    // The checks go on even if the count is wrong, since value() returns an empty string for a
    // missing entry instead of failing.
    EXPECT_EQ(names.size(), 3) << names.join(", ").toStdString();
    EXPECT_EQ(names.value(0), "7 Automatic");
    // The automatic source comes first under 7, and the two trays follow from 256 upwards in the
    // order of the description. Only their numbers are compared.
    EXPECT_TRUE(names.value(1).startsWith("256 ")) << names.join(", ").toStdString();
    EXPECT_TRUE(names.value(2).startsWith("257 ")) << names.join(", ").toStdString();
}

TEST_F(CupsQueue, RawOutputToAMissingQueueFails)
{
    TPrinterDeviceInfo info;
    info.Name = "NoSuchQueue";
    TPrinter printer(info);
    printer.BeginRaw("Slip");
    printer.WriteRaw("abc");
    // The two calls before this one stand outside the check, so the missing queue must be reported
    // when the job is ended and not sooner.
    EXPECT_THROW(printer.EndRaw(), Exception);
    EXPECT_FALSE(FDevice->waitForNewConnection(500)) << "nothing submitted";
}
