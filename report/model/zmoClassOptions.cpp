// The report's option objects, its password and its named styles.
#include "zmoClassOptions.h"
#include "zmoClassMemo.h"
#include "zmoClassRoot.h"

#include "zmoRes.h"
#include "zmoScriptRun.h"
#include "zmoUtils.h"
#include "zmoXML.h"
#include "zmoXMLSerializer.h"

#include <sodium.h>

TClass zmoPasswordFormClass = nullptr;
TClass zmoInheritErrorFormClass = nullptr;

// ---------------------------------------------------------------------------
// Engine options

void TzmoEngineOptions::PublishProperties(TPropPublisher& p)
{
    p.Add("ConvertNulls", &TzmoEngineOptions::ConvertNulls, &TzmoEngineOptions::ConvertNulls).Default(1);
    p.Add("DoublePass", &TzmoEngineOptions::DoublePass, &TzmoEngineOptions::DoublePass).Default(0);
    p.Add("MaxMemSize", &TzmoEngineOptions::MaxMemSize, &TzmoEngineOptions::MaxMemSize).Default(10);
    p.Add("PrintIfEmpty", &TzmoEngineOptions::PrintIfEmpty, &TzmoEngineOptions::PrintIfEmpty).Default(1);
    p.Add("NewSilentMode", &TzmoEngineOptions::NewSilentMode, &TzmoEngineOptions::NewSilentMode)
        .Default(simMessageBoxes);
    p.Add("SilentMode", &TzmoEngineOptions::GetSilentMode, &TzmoEngineOptions::SetSilentMode).Default(0);
    p.Add("TempDir", &TzmoEngineOptions::TempDir, &TzmoEngineOptions::SetTempDir);
    p.Add("UseFileCache", &TzmoEngineOptions::UseFileCache, &TzmoEngineOptions::SetUseFileCache).Default(0);
}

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
    TzmoScriptRun::RefuseUntrusted("TempDir");
    TempDir = Value;
}

void TzmoEngineOptions::SetUseFileCache(bool Value)
{
    TzmoScriptRun::RefuseUntrusted("UseFileCache");
    UseFileCache = Value;
}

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

void TzmoPrintOptions::Clear()
{
    Copies = 1;
    Collate = true;
    PageNumbers.clear();
    PagesOnSheet = 0;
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

const char* const HashPrefix = "$argon2";

bool IsPasswordHash(const String& Stored) { return Stored.startsWith(QLatin1String(HashPrefix)); }

String PasswordHash(const String& Text)
{
    if (sodium_init() < 0)
        throw Exception(QStringLiteral("The password library cannot start."));
    const QByteArray utf8 = Text.toUtf8();
    char hash[crypto_pwhash_STRBYTES];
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
    for (QChar& c : text)
        c = QChar(char16_t((c.unicode() + 10) % 256));
    return text;
}

} // namespace

bool zmoPasswordMatches(const String& Stored, const String& Text)
{
    if (!IsPasswordHash(Stored) || sodium_init() < 0)
        return false;
    const QByteArray utf8 = Text.toUtf8();
    return crypto_pwhash_str_verify(Stored.toLatin1().constData(), utf8.constData(), utf8.size()) == 0;
}

TzmoReportOptions::TzmoReportOptions(TzmoReport* AReport)
    : FReport(AReport)
    , FDescription(std::make_unique<TStringList>())
    , FPicture(std::make_unique<TPicture>())
{
    Clear();
}

TzmoReportOptions::~TzmoReportOptions() = default;

void TzmoReportOptions::PublishProperties(TPropPublisher& p)
{
    using O = TzmoReportOptions;
    p.Add("Author", &O::Author, &O::Author);
    p.Add("Compressed", &O::Compressed, &O::Compressed).Default(0);
    p.Add("ConnectionName", &O::ConnectionName, &O::ConnectionName);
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

void TzmoReportOptions::Assign(TPersistent* Source)
{
    auto* source = dynamic_cast<TzmoReportOptions*>(Source);
    if (!source) {
        inherited::Assign(Source);
        return;
    }
    Author = source->Author;
    Compressed = source->Compressed;
    ConnectionName = source->ConnectionName;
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
    ConnectionName.clear();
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

void TzmoReportOptions::SetPassword(const String& Value)
{
    const bool loading = FReport && FReport->TemplateLoading();
    if (loading || Value == FPassword || Value.isEmpty())
        FPassword = Value;
    else
        FPassword = PasswordHash(Value);
}

void TzmoReportOptions::UpgradeLegacyPassword()
{
    if (!FPassword.isEmpty() && !IsPasswordHash(FPassword))
        FPassword = PasswordHash(UnshiftLegacy(FPassword));
}

bool TzmoReportOptions::CheckPassword()
{
    if (FPassword.isEmpty() || FPassword == PreviousPassword)
        return true;
    if (!zmoPasswordFormClass)
        return false;
    std::unique_ptr<TzmoCustomPasswordForm> form(
        dynamic_cast<TzmoCustomPasswordForm*>(CreateInstance(zmoPasswordFormClass, Application)));
    if (!form || form->ShowModal() != mrOk || !zmoPasswordMatches(FPassword, form->Password()))
        return false;
    PreviousPassword = FPassword;
    return true;
}

// ---------------------------------------------------------------------------
// Styles

TzmoStyleItem::TzmoStyleItem(TCollection* Collection)
    : TCollectionItem(Collection)
    , FFont(std::make_unique<TFont>())
    , FFrame(std::make_unique<TzmoFrame>())
{
    FFont->SetName(QStringLiteral("Arial"));
    FFont->SetSize(10);
    FFont->SetCharset(DEFAULT_CHARSET);
}

TzmoStyleItem::~TzmoStyleItem() = default;

void TzmoStyleItem::PublishProperties(TPropPublisher& p)
{
    p.Add("Name", &TzmoStyleItem::GetName, &TzmoStyleItem::SetName);
    p.Add("Color", &TzmoStyleItem::Color, &TzmoStyleItem::Color).TypeName("TColor");
    p.Add("Font", &TzmoStyleItem::GetFont, &TzmoStyleItem::SetFont);
    p.Add("Frame", &TzmoStyleItem::GetFrame, &TzmoStyleItem::SetFrame);
}

void TzmoStyleItem::Assign(TPersistent* Source)
{
    auto* source = dynamic_cast<TzmoStyleItem*>(Source);
    if (!source) {
        inherited::Assign(Source);
        return;
    }
    FName = source->FName;
    Color = source->Color;
    FFont->Assign(source->FFont.get());
    FFrame->Assign(source->FFrame.get());
}

void TzmoStyleItem::SetName(const String& Value)
{
    if (auto* styles = dynamic_cast<TzmoStyles*>(GetCollection())) {
        TzmoStyleItem* other = styles->Find(Value);
        if (other && other != this)
            throw Exception(QStringLiteral("Duplicate name"));
    }
    FName = Value;
}

void TzmoStyleItem::CreateUniqueName()
{
    auto* styles = dynamic_cast<TzmoStyles*>(GetCollection());
    for (Integer i = 1;; ++i) {
        const String name = QStringLiteral("Style") + QString::number(i);
        if (!styles || !styles->Find(name)) {
            SetName(name);
            return;
        }
    }
}

TzmoStyles::TzmoStyles(TzmoReport* AReport)
    : TCollection(TzmoStyleItem::StaticClass())
    , FReport(AReport)
{
}

TzmoStyleItem* TzmoStyles::Find(const String& AName) const
{
    for (Integer i = 0; i < GetCount(); ++i)
        if (SameText(Items(i)->GetName(), AName))
            return Items(i);
    return nullptr;
}

void TzmoStyles::GetList(TStrings* List) const
{
    List->Clear();
    for (Integer i = 0; i < GetCount(); ++i)
        List->Add(Items(i)->GetName());
}

void TzmoStyles::ReadItem(TzmoXMLItem* Item)
{
    Name = Item->GetProp(QStringLiteral("Name"));
    TzmoXMLSerializer serializer(nullptr);
    for (Integer i = 0; i < Item->Count(); ++i)
        if (SameText(Item->Items(i)->Name, QStringLiteral("item")))
            serializer.XMLToObj(Item->Items(i)->Text, Add());
}

void TzmoStyles::WriteItem(TzmoXMLItem* Item)
{
    Item->SetProp(QStringLiteral("Name"), Name);
    TzmoXMLSerializer serializer(nullptr);
    for (Integer i = 0; i < GetCount(); ++i) {
        TzmoXMLItem* child = Item->Add();
        child->Name = QStringLiteral("item");
        child->Text = serializer.ObjToXML(Items(i));
    }
}

void TzmoStyles::LoadFromStream(TStream* Stream)
{
    Clear();
    TzmoXMLDocument document;
    document.LoadFromStream(Stream);
    if (SameText(document.Root()->Name, QStringLiteral("style")))
        ReadItem(document.Root());
    Apply();
}

void TzmoStyles::Apply()
{
    if (!FReport)
        return;
    for (TzmoComponent* object : FReport->AllObjects())
        if (auto* memo = dynamic_cast<TzmoCustomMemoView*>(object))
            memo->SetStyle(Find(memo->GetStyle()) ? memo->GetStyle() : String());
}

void TzmoReport::SetStyles(TzmoStyles* Value)
{
    FStyles->Clear();
    if (!Value)
        return;
    FStyles->Assign(Value);
    FStyles->Name = Value->Name;
    FStyles->Apply();
}

void TzmoStyles::SaveToStream(TStream* Stream)
{
    TzmoXMLDocument document;
    document.Indented = true;
    document.Root()->Name = QStringLiteral("style");
    WriteItem(document.Root());
    document.SaveToStream(Stream);
}

void TzmoStyles::LoadFromFile(const String& FileName)
{
    TFileStream stream(FileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(&stream);
}

void TzmoStyles::SaveToFile(const String& FileName)
{
    zmoSaveFileAtomically(FileName, [this](TStream* Stream) { SaveToStream(Stream); });
}

void TzmoStyleSheet::Clear() { FItems.clear(); }

void TzmoStyleSheet::Delete(Integer Index)
{
    Items(Index);
    FItems.erase(FItems.begin() + Index);
}

TzmoStyles* TzmoStyleSheet::Add() { return FItems.emplace_back(std::make_unique<TzmoStyles>()).get(); }

TzmoStyles* TzmoStyleSheet::Items(Integer Index) const
{
    if (Index < 0 || Index >= Count())
        throw EListError(Format(QStringLiteral("List index out of bounds (%d)"), {Index}));
    return FItems[size_t(Index)].get();
}

TzmoStyles* TzmoStyleSheet::Find(const String& AName) const
{
    for (const auto& styles : FItems)
        if (SameText(styles->Name, AName))
            return styles.get();
    return nullptr;
}

void TzmoStyleSheet::GetList(TStrings* List) const
{
    List->Clear();
    for (const auto& styles : FItems)
        List->Add(styles->Name);
}

void TzmoStyleSheet::LoadFromStream(TStream* Stream)
{
    Clear();
    TzmoXMLDocument document;
    document.LoadFromStream(Stream);
    TzmoXMLItem* root = document.Root();
    if (!SameText(root->Name, QStringLiteral("stylesheet")))
        return;
    for (Integer i = 0; i < root->Count(); ++i)
        if (SameText(root->Items(i)->Name, QStringLiteral("style")))
            Add()->ReadItem(root->Items(i));
}

void TzmoStyleSheet::SaveToStream(TStream* Stream)
{
    TzmoXMLDocument document;
    document.Indented = true;
    document.Root()->Name = QStringLiteral("stylesheet");
    for (const auto& styles : FItems) {
        TzmoXMLItem* item = document.Root()->Add();
        item->Name = QStringLiteral("style");
        styles->WriteItem(item);
    }
    document.SaveToStream(Stream);
}

void TzmoStyleSheet::LoadFromFile(const String& FileName)
{
    TFileStream stream(FileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(&stream);
}

void TzmoStyleSheet::SaveToFile(const String& FileName)
{
    zmoSaveFileAtomically(FileName, [this](TStream* Stream) { SaveToStream(Stream); });
}
