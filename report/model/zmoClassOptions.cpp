// The report's option objects and its password.
#include "zmoClassOptions.h"
#include "zmoClassRoot.h"

#include "zmoConnections.h"
#include "zmoRes.h"
#include "zmoScriptRun.h"
#include "zmoUtils.h"

#include <sodium.h>

// Publishes the option objects' properties, copies and resets the objects, and keeps the report's
// password as a hash. Each Assign copies field by field from an object of its own class and leaves
// other sources to the inherited method, while each Clear resets just the fields it names. A
// password enters through SetPassword, which hashes new text, or as stored text while a template
// loads; UpgradeLegacyPassword then turns an older stored form into a hash. CheckPassword asks
// through the window class registered here, has zmoPasswordMatches verify the answer, and
// remembers the accepted hash in PreviousPassword.
TClass zmoPasswordFormClass = nullptr;
TClass zmoInheritErrorFormClass = nullptr;

// ---------------------------------------------------------------------------
// Engine options

void TzmoEngineOptions::PublishProperties(TPropPublisher& p)
{
    // The defaults given in this list repeat the member initialisers of the class, so a changed
    // default has to be changed in both places.
    p.Add("ConvertNulls", &TzmoEngineOptions::ConvertNulls, &TzmoEngineOptions::ConvertNulls).Default(1);
    p.Add("DoublePass", &TzmoEngineOptions::DoublePass, &TzmoEngineOptions::DoublePass).Default(0);
    p.Add("MaxMemSize", &TzmoEngineOptions::MaxMemSize, &TzmoEngineOptions::MaxMemSize).Default(10);
    p.Add("PrintIfEmpty", &TzmoEngineOptions::PrintIfEmpty, &TzmoEngineOptions::PrintIfEmpty).Default(1);
    p.Add("NewSilentMode", &TzmoEngineOptions::NewSilentMode, &TzmoEngineOptions::NewSilentMode)
        .Default(simMessageBoxes);
    // SilentMode has no field of its own but is a yes/no view of NewSilentMode. With simReThrow it
    // reads False, and writing False replaces simReThrow by simMessageBoxes.
    p.Add("SilentMode", &TzmoEngineOptions::GetSilentMode, &TzmoEngineOptions::SetSilentMode).Default(0);
    // Read from the field but written through the setter, so that setting the property by name
    // passes the script check too. UseFileCache works the same way.
    p.Add("TempDir", &TzmoEngineOptions::TempDir, &TzmoEngineOptions::SetTempDir);
    p.Add("UseFileCache", &TzmoEngineOptions::UseFileCache, &TzmoEngineOptions::SetUseFileCache).Default(0);
}

// A null Source fails the cast as well and goes to the inherited method. RestoreAfterRun and
// Unattended are not copied: the target keeps its own.
void TzmoEngineOptions::Assign(TPersistent* Source)
{
    auto* source = dynamic_cast<TzmoEngineOptions*>(Source);
    if (!source) {
        inherited::Assign(Source);
        return;
    }
    ConvertNulls = source->ConvertNulls;
    DoublePass = source->DoublePass;
    MaxMemSize = source->MaxMemSize;
    PrintIfEmpty = source->PrintIfEmpty;
    NewSilentMode = source->NewSilentMode;
    TempDir = source->TempDir;
    UseFileCache = source->UseFileCache;
}

void TzmoEngineOptions::SetTempDir(const String& Value)
{
    // The check comes before the assignment, so a refusal that throws leaves the old value in
    // place.
    TzmoScriptRun::RefuseUntrusted("TempDir");
    TempDir = Value;
}

void TzmoEngineOptions::SetUseFileCache(bool Value)
{
    TzmoScriptRun::RefuseUntrusted("UseFileCache");
    UseFileCache = Value;
}

// Only these two settings go back to their defaults; the memory limit, silent mode, temporary
// folder and file cache survive a Clear.
void TzmoEngineOptions::Clear()
{
    ConvertNulls = true;
    DoublePass = false;
}

// ---------------------------------------------------------------------------
// Preview options

void TzmoPreviewOptions::PublishProperties(TPropPublisher& p)
{
    using O = TzmoPreviewOptions;
    p.Add("AllowEdit", &O::AllowEdit, &O::AllowEdit).Default(1);
    p.Add("Buttons", &O::Buttons, &O::Buttons);
    p.Add("DoubleBuffered", &O::DoubleBuffered, &O::DoubleBuffered).Default(1);
    p.Add("Maximized", &O::Maximized, &O::Maximized).Default(1);
    p.Add("MDIChild", &O::MDIChild, &O::MDIChild).Default(0);
    p.Add("Modal", &O::Modal, &O::Modal).Default(1);
    p.Add("OutlineExpand", &O::OutlineExpand, &O::OutlineExpand).Default(1);
    p.Add("OutlineVisible", &O::OutlineVisible, &O::OutlineVisible).Default(0);
    p.Add("OutlineWidth", &O::OutlineWidth, &O::OutlineWidth).Default(120);
    p.Add("PagesInCache", &O::PagesInCache, &O::PagesInCache).Default(50);
    p.Add("ShowCaptions", &O::ShowCaptions, &O::ShowCaptions).Default(0);
    p.Add("ThumbnailVisible", &O::ThumbnailVisible, &O::ThumbnailVisible).Default(0);
    p.Add("Zoom", &O::Zoom, &O::Zoom);
    p.Add("ZoomMode", &O::ZoomMode, &O::ZoomMode).Default(zmDefault);
}

void TzmoPreviewOptions::Assign(TPersistent* Source)
{
    auto* source = dynamic_cast<TzmoPreviewOptions*>(Source);
    if (!source) {
        inherited::Assign(Source);
        return;
    }
    AllowEdit = source->AllowEdit;
    Buttons = source->Buttons;
    DoubleBuffered = source->DoubleBuffered;
    Maximized = source->Maximized;
    MDIChild = source->MDIChild;
    Modal = source->Modal;
    OutlineExpand = source->OutlineExpand;
    OutlineVisible = source->OutlineVisible;
    OutlineWidth = source->OutlineWidth;
    PagesInCache = source->PagesInCache;
    ShowCaptions = source->ShowCaptions;
    ThumbnailVisible = source->ThumbnailVisible;
    Zoom = source->Zoom;
    ZoomMode = source->ZoomMode;
}

// Resets the outline, cache and thumbnail settings alone. Zoom, buttons and the window flags keep
// what was set before.
void TzmoPreviewOptions::Clear()
{
    OutlineExpand = true;
    OutlineVisible = false;
    OutlineWidth = 120;
    PagesInCache = 50;
    ThumbnailVisible = false;
}

// ---------------------------------------------------------------------------
// Print options

void TzmoPrintOptions::PublishProperties(TPropPublisher& p)
{
    using O = TzmoPrintOptions;
    // Writing goes through SetCopies for its range check, while Assign and Clear write the field
    // directly.
    p.Add("Copies", &O::Copies, &O::SetCopies).Default(1);
    p.Add("Collate", &O::Collate, &O::Collate).Default(1);
    p.Add("PageNumbers", &O::PageNumbers, &O::PageNumbers);
    p.Add("Printer", &O::Printer, &O::Printer);
    p.Add("PrintMode", &O::PrintMode, &O::PrintMode).Default(pmDefault);
    p.Add("PrintOnSheet", &O::PrintOnSheet, &O::PrintOnSheet);
    p.Add("PrintPages", &O::PrintPages, &O::PrintPages).Default(ppAll);
    p.Add("Reverse", &O::Reverse, &O::Reverse).Default(0);
    p.Add("ShowDialog", &O::ShowDialog, &O::ShowDialog).Default(1);
}

void TzmoPrintOptions::SetCopies(Integer Value)
{
    Copies = zmoCheckedCount(Value, zmoMaxCopies, "Copies");
}

void TzmoPrintOptions::Assign(TPersistent* Source)
{
    auto* source = dynamic_cast<TzmoPrintOptions*>(Source);
    if (!source) {
        inherited::Assign(Source);
        return;
    }
    Copies = source->Copies;
    Collate = source->Collate;
    PageNumbers = source->PageNumbers;
    Printer = source->Printer;
    PrintMode = source->PrintMode;
    PrintOnSheet = source->PrintOnSheet;
    PrintPages = source->PrintPages;
    Reverse = source->Reverse;
    ShowDialog = source->ShowDialog;
}

// The constructor calls this too, so it also defines the initial state. PagesOnSheet is reset here
// although it is neither published nor copied by Assign.
void TzmoPrintOptions::Clear()
{
    Copies = 1;
    Collate = true;
    PageNumbers.clear();
    PagesOnSheet = 0;
    // The printer's name starts as a resource text, so the resources must be available before the
    // first print options are constructed.
    Printer = zmoResources()->Get(QStringLiteral("prDefault"));
    PrintMode = pmDefault;
    PrintOnSheet = 0;
    PrintPages = ppAll;
    Reverse = false;
    ShowDialog = true;
}

// ---------------------------------------------------------------------------
// Report options and the password

namespace {

// The common start of the strings libsodium's crypto_pwhash_str makes, whether argon2i or
// argon2id. It is what tells a hash from a legacy stored text.
const char* const HashPrefix = "$argon2";

bool IsPasswordHash(const String& Stored) { return Stored.startsWith(QLatin1String(HashPrefix)); }

String PasswordHash(const String& Text)
{
    // sodium_init returns 1 when the library is already running, so calling it each time does no
    // harm; only a negative result is a failure.
    if (sodium_init() < 0)
        throw Exception(QStringLiteral("The password library cannot start."));
    const QByteArray utf8 = Text.toUtf8();
    char hash[crypto_pwhash_STRBYTES];
    // The result is a zero-terminated ASCII string that holds the salt and the cost settings along
    // with the hash. The salt is random, so hashing the same text twice gives different strings,
    // and a password can be checked only by verifying, not by comparing hashes.
    if (crypto_pwhash_str(hash, utf8.constData(), utf8.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0)
        throw Exception(QStringLiteral("Out of memory while hashing a password."));
    return QString::fromLatin1(hash);
}

// Each code raised by 10 (modulo 256): the old stored form undone.
String UnshiftLegacy(const String& Stored)
{
    String text = Stored;
    // For example a stored W (87) becomes a (97), and code 250 wraps round to 4.
    for (QChar& c : text)
        c = QChar(char16_t((c.unicode() + 10) % 256));
    return text;
}

} // namespace

bool zmoPasswordMatches(const String& Stored, const String& Text)
{
    // Empty or legacy stored text never matches, whatever was typed. A library that cannot start
    // also answers false here, where PasswordHash throws.
    if (!IsPasswordHash(Stored) || sodium_init() < 0)
        return false;
    // The text must be encoded just as in PasswordHash; another encoding would make passwords with
    // non-ASCII letters fail.
    const QByteArray utf8 = Text.toUtf8();
    return crypto_pwhash_str_verify(Stored.toLatin1().constData(), utf8.constData(), utf8.size()) == 0;
}

TzmoReportOptions::TzmoReportOptions(TzmoReport* AReport)
    : FReport(AReport)
    , FDescription(std::make_unique<TStringList>())
    , FPicture(std::make_unique<TPicture>())
{
    // Clear also sets both dates to the current time, so the zero initialisers in the class are
    // not what a new object shows.
    Clear();
}

TzmoReportOptions::~TzmoReportOptions() = default;

void TzmoReportOptions::PublishProperties(TPropPublisher& p)
{
    using O = TzmoReportOptions;
    p.Add("Author", &O::Author, &O::Author);
    p.Add("Compressed", &O::Compressed, &O::Compressed).Default(0);
    p.Add("ConnectionName", &O::GetConnectionName, &O::SetConnectionName);
    p.Add("CreateDate", &O::CreateDate, &O::CreateDate).TypeName("TDateTime");
    p.Add("Description", &O::GetDescription, &O::SetDescription);
    p.Add("InitString", &O::InitString, &O::InitString);
    p.Add("Name", &O::Name, &O::Name);
    p.Add("LastChange", &O::LastChange, &O::LastChange).TypeName("TDateTime");
    p.Add("Password", &O::GetPassword, &O::SetPassword);
    p.Add("Picture", &O::GetPicture, &O::SetPicture);
    p.Add("VersionBuild", &O::VersionBuild, &O::VersionBuild);
    p.Add("VersionMajor", &O::VersionMajor, &O::VersionMajor);
    p.Add("VersionMinor", &O::VersionMinor, &O::VersionMinor);
    p.Add("VersionRelease", &O::VersionRelease, &O::VersionRelease);
}

// Connection name and password are copied as fields, past their setters: no OnEditConnection call
// is made and the hash is not hashed again. FReport and PreviousPassword stay the target's own.
void TzmoReportOptions::Assign(TPersistent* Source)
{
    auto* source = dynamic_cast<TzmoReportOptions*>(Source);
    if (!source) {
        inherited::Assign(Source);
        return;
    }
    Author = source->Author;
    Compressed = source->Compressed;
    FConnectionName = source->FConnectionName;
    CreateDate = source->CreateDate;
    FDescription->Assign(source->FDescription.get());
    InitString = source->InitString;
    Name = source->Name;
    LastChange = source->LastChange;
    FPassword = source->FPassword;
    FPicture->Assign(source->FPicture.get());
    VersionBuild = source->VersionBuild;
    VersionMajor = source->VersionMajor;
    VersionMinor = source->VersionMinor;
    VersionRelease = source->VersionRelease;
}

void TzmoReportOptions::Clear()
{
    Author.clear();
    Compressed = false;
    FConnectionName.clear();
    CreateDate = Now();
    FDescription->Clear();
    InitString.clear();
    Name.clear();
    LastChange = Now();
    FPassword.clear();
    FPicture->Assign(nullptr);
    VersionBuild.clear();
    VersionMajor.clear();
    VersionMinor.clear();
    VersionRelease.clear();
}

void TzmoReportOptions::SetConnectionName(const String& Value)
{
    // The name is kept even when no connection is stored under it or nobody handles the event; the
    // handler is called only when the lookup succeeds.
    FConnectionName = Value;
    if (Value.isEmpty() || !FReport || !FReport->OnEditConnection)
        return;
    if (const std::optional<TzmoConnection> stored = zmoConnections::Find(Value))
        FReport->OnEditConnection(stored->ConnectionString);
}

void TzmoReportOptions::SetPassword(const String& Value)
{
    const bool loading = FReport && FReport->TemplateLoading();
    // Text equal to the stored form must not be hashed: writing back what GetPassword returned
    // would otherwise produce a hash of the hash, and the real password would no longer match.
    // Empty text removes the password.
    if (loading || Value == FPassword || Value.isEmpty())
        FPassword = Value;
    else
        FPassword = PasswordHash(Value);
}

// Needed after loading, because SetPassword keeps a legacy text unchanged then and
// zmoPasswordMatches rejects it. A second call changes nothing, as the result already has the hash
// prefix.
void TzmoReportOptions::UpgradeLegacyPassword()
{
    if (!FPassword.isEmpty() && !IsPasswordHash(FPassword))
        FPassword = PasswordHash(UnshiftLegacy(FPassword));
}

bool TzmoReportOptions::CheckPassword()
{
    // Two stored forms are compared here, not typed text. A newly hashed password differs from the
    // remembered form, so it is asked for again.
    if (FPassword.isEmpty() || FPassword == PreviousPassword)
        return true;
    // Without a registered window nobody can be asked, so a protected report is refused.
    if (!zmoPasswordFormClass)
        return false;
    std::unique_ptr<TzmoCustomPasswordForm> form(
        dynamic_cast<TzmoCustomPasswordForm*>(CreateInstance(zmoPasswordFormClass, Application)));
    // The order matters: the typed text is read only after the user confirmed. There is one
    // attempt per call, and cancelling and a wrong password both give false.
    if (!form || form->ShowModal() != mrOk || !zmoPasswordMatches(FPassword, form->Password()))
        return false;
    PreviousPassword = FPassword;
    return true;
}
