// The report's options: engine, preview, printing and the report's own.
#pragma once

#include "zmoClassComponent.h"

enum TzmoSilentMode { simMessageBoxes, simSilent, simReThrow };
DECLARE_ENUM_TYPEINFO(TzmoSilentMode, simMessageBoxes, simSilent, simReThrow)
enum TzmoPreviewButton {
    pbPrint, pbLoad, pbSave, pbExport, pbZoom, pbFind, pbOutline, pbPageSetup, pbTools, pbEdit, pbNavigator,
    pbExportQuick, pbNoClose, pbNoFullScreen, pbNoEmail
};
using TzmoPreviewButtons = Set<TzmoPreviewButton>;
DECLARE_ENUM_TYPEINFO(TzmoPreviewButton, pbPrint, pbLoad, pbSave, pbExport, pbZoom, pbFind, pbOutline, pbPageSetup,
                      pbTools, pbEdit, pbNavigator, pbExportQuick, pbNoClose, pbNoFullScreen, pbNoEmail)
DECLARE_SET_TYPEINFO(TzmoPreviewButtons, TzmoPreviewButton)
enum TzmoZoomMode { zmDefault, zmWholePage, zmPageWidth, zmManyPages };
DECLARE_ENUM_TYPEINFO(TzmoZoomMode, zmDefault, zmWholePage, zmPageWidth, zmManyPages)
enum TzmoPrintMode { pmDefault, pmSplit, pmJoin, pmScale };
DECLARE_ENUM_TYPEINFO(TzmoPrintMode, pmDefault, pmSplit, pmJoin, pmScale)
enum TzmoPrintPages { ppAll, ppOdd, ppEven };
DECLARE_ENUM_TYPEINFO(TzmoPrintPages, ppAll, ppOdd, ppEven)

class TzmoEngineOptions : public TPersistent {
    T_CLASS(TzmoEngineOptions, TPersistent)
public:
    static void PublishProperties(TPropPublisher& p);
    void Assign(TPersistent* Source) override;
    // The report's Clear.
    void Clear();

    bool ConvertNulls = true;
    bool RestoreAfterRun = true; // not stored
    bool DoublePass = false;
    Integer MaxMemSize = 10;
    bool PrintIfEmpty = true;
    bool Unattended = false;     // not stored
    TzmoSilentMode NewSilentMode = simMessageBoxes;
    String TempDir;
    bool UseFileCache = false;
    // An untrusted script may set neither.
    void SetTempDir(const String& Value);
    void SetUseFileCache(bool Value);
    // True exactly for simSilent; False sets simMessageBoxes.
    bool GetSilentMode() const { return NewSilentMode == simSilent; }
    void SetSilentMode(bool Value) { NewSilentMode = Value ? simSilent : simMessageBoxes; }
};

class TzmoPreviewOptions : public TPersistent {
    T_CLASS(TzmoPreviewOptions, TPersistent)
public:
    static void PublishProperties(TPropPublisher& p);
    void Assign(TPersistent* Source) override;
    void Clear();

    bool AllowEdit = true;
    TzmoPreviewButtons Buttons = TzmoPreviewButtons::FromMask(4095);
    bool DoubleBuffered = true;
    bool Maximized = true;
    bool MDIChild = false;
    bool Modal = true;
    bool OutlineExpand = true;
    bool OutlineVisible = false;
    Integer OutlineWidth = 120;
    Integer PagesInCache = 50;
    bool ShowCaptions = false;
    bool ThumbnailVisible = false;
    Extended Zoom = 1;
    TzmoZoomMode ZoomMode = zmDefault;
};

class TzmoPrintOptions : public TPersistent {
    T_CLASS(TzmoPrintOptions, TPersistent)
public:
    TzmoPrintOptions() { Clear(); }
    static void PublishProperties(TPropPublisher& p);
    void Assign(TPersistent* Source) override;
    void Clear();
    // Copies as a file or a script sets it: within 0 .. zmoMaxCopies.
    void SetCopies(Integer Value);

    Integer Copies = 1;
    bool Collate = true;
    String PageNumbers;
    Integer PagesOnSheet = 0; // not stored
    String Printer;
    TzmoPrintMode PrintMode = pmDefault;
    Integer PrintOnSheet = 0;
    TzmoPrintPages PrintPages = ppAll;
    bool Reverse = false;
    bool ShowDialog = true;
};

// The password window the model asks through: ShowModal answers mrOk when
// the user confirmed, Password the text typed.
class TzmoCustomPasswordForm : public TForm {
    T_CLASS(TzmoCustomPasswordForm, TForm)
public:
    using TForm::TForm;
    virtual String Password() const = 0;
};
// The inherit-error window: mrOk continues, DeleteDuplicates its choice.
class TzmoCustomInheritErrorForm : public TForm {
    T_CLASS(TzmoCustomInheritErrorForm, TForm)
public:
    using TForm::TForm;
    virtual bool DeleteDuplicates() const = 0;
};
// Set by the windows' module at its initialisation; nil: no window.
extern TClass zmoPasswordFormClass;
extern TClass zmoInheritErrorFormClass;

class TzmoReportOptions : public TPersistent {
    T_CLASS(TzmoReportOptions, TPersistent)
public:
    explicit TzmoReportOptions(TzmoReport* AReport = nullptr);
    ~TzmoReportOptions() override;
    static void PublishProperties(TPropPublisher& p);
    // The published members; the stored password form is copied as it is.
    void Assign(TPersistent* Source) override;
    void Clear();

    String Author;
    bool Compressed = false;
    const String& GetConnectionName() const { return FConnectionName; }
    // Passes the connection string stored under that name to the report's
    // OnEditConnection, so that a template naming a connection connects.
    void SetConnectionName(const String& Value);
    TDateTime CreateDate = 0;
    TStrings* GetDescription() const { return FDescription.get(); }
    void SetDescription(TStrings* Value) { FDescription->Assign(Value); }
    String InitString;
    String Name;
    TDateTime LastChange = 0;
    TPicture* GetPicture() const { return FPicture.get(); }
    void SetPicture(TPicture* Value) { FPicture->Assign(Value); }
    String VersionBuild;
    String VersionMajor;
    String VersionMinor;
    String VersionRelease;

    // The stored form of the password: a salted hash, or empty for none.
    const String& GetPassword() const { return FPassword; }
    // While the report loads, or given exactly the stored form, the text
    // is kept as it is; otherwise it becomes the hash of the text.
    void SetPassword(const String& Value);
    // Writes the stored form without hashing (restoring a remembered one).
    void SetStoredPassword(const String& Value) { FPassword = Value; }
    // A stored text that is no hash is a legacy shifted one: each code
    // raised by 10, then hashed.
    void UpgradeLegacyPassword();
    // True without a password, or when it was verified or saved before;
    // else asks through the password window.
    bool CheckPassword();
    // The stored form last verified or saved; kept by Clear, so that a
    // report reloading its own template does not ask again.
    String PreviousPassword;

private:
    TzmoReport* FReport;
    String FConnectionName;
    std::unique_ptr<TStringList> FDescription;
    std::unique_ptr<TPicture> FPicture;
    String FPassword;
};

// True when Text is the password that Stored was made from.
bool zmoPasswordMatches(const String& Stored, const String& Text);
