// The language-string table through which every visible text of the
// report engine, its preview and its designer is looked up, the image
// lists of their buttons, and the help call.
#pragma once

#include "Classes.h"
#include "ImgList.h"

#include <QByteArray>
#include <QHash>
#include <QStringList>

#include <functional>
#include <memory>

DECLARE_EXCEPTION(EZDecompressionError, Exception)

class TzmoResources : public TObject {
    T_CLASS(TzmoResources, TObject)
public:
    // Languages are the ".zmv" files of LanguageFolder.
    explicit TzmoResources(const String& LanguageFolder);
    ~TzmoResources() override;

    // "JQUser.chm" after construction.
    String HelpFile;
    // Names of the language files found, sorted.
    const TStringList* Languages() const { return FLanguages.get(); }

    // The text of Key without a leading "!"; Key itself when it is missing.
    String Get(const String& Key) const;
    // The text of Key; Otherwise when the table lacks it (a language file
    // of an older program).
    String GetOr(const String& Key, const String& Otherwise) const;
    // Adds the key, or replaces the text of an existing one in its place.
    void Add(const String& Key, const String& Text);
    // Adds every "key=text" line whose key and text are not empty.
    void AddStrings(const String& Block);
    void Clear();
    // Replaces the table by the file's lines; nothing when it is missing.
    void LoadFromFile(const String& FileName);
    // Replaces the table by the stream's lines (code page 936 unless a
    // byte order mark), then updates the script engine's messages.
    void LoadFromStream(TStream* Stream);
    // Copies the texts of the script engine's message keys into its messages.
    void UpdateScriptMessages();

    // The image lists, filled from the program's resources on first use.
    // Raise EZDecompressionError for a damaged resource.
    TCustomImageList* DesignerButtonImages();
    TCustomImageList* DisabledButtonImages();
    TCustomImageList* PreviewButtonImages();
    TCustomImageList* ObjectImages();
    TCustomImageList* WizardImages();
    // Empty the list(s) when asked, then cut Bitmap into them.
    void SetButtonImages(TBitmap* Bitmap, bool Clear);
    void SetPreviewButtonImages(TBitmap* Bitmap, bool Clear);
    void SetObjectImages(TBitmap* Bitmap, bool Clear);
    void SetWizardImages(TBitmap* Bitmap, bool Clear);

    // Opens the help file at the topic of Form's class (none for nil or an
    // unknown class).
    void Help(TComponent* Form);

private:
    void FillFromResource(const char* Name, Integer CellSize, TCustomImageList* TwinList, TCustomImageList* List);

    QHash<String, Integer> FNames; // lower-cased key -> index in FValues
    QStringList FValues;
    std::unique_ptr<TStringList> FLanguages;
    std::unique_ptr<TImageList> FButtonImages;
    std::unique_ptr<TImageList> FDisabledButtonImages;
    std::unique_ptr<TImageList> FPreviewButtonImages;
    std::unique_ptr<TImageList> FObjectImages;
    std::unique_ptr<TImageList> FWizardImages;
};

// The global table, made on first use with the program's folder.
TzmoResources* zmoResources();
// The text of a numeric key.
String ResourceText(Integer Number);

// Fills List with the names of the "*.zmv" files of Folder: lower case with
// a capital first letter, without ".zmv", sorted.
void zmoListLanguages(const String& Folder, TStrings* List);

// Unpacks a gzip member whose time field holds the Adler-32 of the data.
void zmoUnGZip(TStream* Source, TMemoryStream* Target);
// Inflates a zlib stream; OutEstimate (0: the input's size rounded up to
// 256) is where the output buffer starts. Raises EZDecompressionError.
QByteArray InflateToBuffer(const void* InBuffer, Integer InSize, Integer OutEstimate);

// Shows Text ("file::/topic") as a help topic through the help launcher.
using TzmoHelpLauncher = std::function<void(HWND Handle, const String& Text)>;
void zmoHtmlHelp(HWND Handle, const String& Text);
// Replaces the launcher; no help viewer exists here, so the default one
// does nothing. An empty function restores it.
void zmoSetHelpLauncher(TzmoHelpLauncher Launcher);
