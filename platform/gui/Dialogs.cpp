/*
 * Shows modal message, input, file, colour and font boxes built from Qt's widgets, or passes the
 * request to a handler if one is installed. Message and input calls turn their arguments into a
 * TDialogRequest, which either the handler answers or a Qt box shows. The dialog classes go
 * through TCommonDialog::Run, which makes the same choice and raises the show and close events
 * around it. Their Execute methods remember the old values first and put them back when the user
 * declines. The installed handler is the one piece of state shared by all these paths.
 */
#include "Dialogs.h"
#include "Dialogs_p.h"
#include "SysUtils.h"

#include <QColorDialog>
#include <QCheckBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHeaderView>
#include <QFileInfo>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <QFontDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

#include <map>

namespace {

TDialogHandler& Handler()
{
    // Built on the first call, so a handler may be set even while other globals are still being
    // initialised. An empty handler means the Qt boxes are shown.
    static TDialogHandler handler;
    return handler;
}

// Ties a member of the button set to the code the box returns for it and to its caption. A Result
// of mrNone marks a button that must not close the box.
struct ButtonInfo {
    TMsgDlgBtn Button;
    Integer Result;
    const char16_t* Text;
};

// In the order the buttons appear.
constexpr ButtonInfo Buttons[] = {
    {mbYes, mrYes, u"是"},         {mbNo, mrNo, u"否"},           {mbOK, mrOk, u"确定"},
    {mbCancel, mrCancel, u"取消"}, {mbAbort, mrAbort, u"中止"},   {mbRetry, mrRetry, u"重试"},
    {mbIgnore, mrIgnore, u"忽略"}, {mbAll, mrAll, u"全部"},       {mbNoToAll, mrNoToAll, u"全否"},
    {mbYesToAll, mrYesToAll, u"全是"}, {mbHelp, mrNone, u"帮助"},
};

// The modified column of the file dialog's list in the program's date
// format, not the host's.
class TFileDateDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        // The base call comes first because it fills in the text that is replaced below. An index
        // from another kind of model fails the cast and keeps Qt's own text.
        QStyledItemDelegate::initStyleOption(option, index);
        const auto* model = qobject_cast<const QFileSystemModel*>(index.model());
        if (!model)
            return;
        const QDateTime modified = model->lastModified(index);
        const QDate day = modified.date();
        const QTime time = modified.time();
        // A date counts whole days and a time is a fraction of a day, so their sum is one
        // date-time value. Seconds are passed as 0: a file changed at 14:05:59 shows 14:05.
        option->text = FormatDateTime(FormatSettings.ShortDateFormat + QStringLiteral(" hh:nn"),
                                      EncodeDate(Word(day.year()), Word(day.month()), Word(day.day())) +
                                          EncodeTime(Word(time.hour()), Word(time.minute()), 0, 0));
    }
};

// A file dialog's title: the one it was given, else its own.
String FileDialogTitle(const String& Title, bool Save)
{
    if (!Title.isEmpty())
        return Title;
    return Save ? QStringLiteral(u"另存为") : QStringLiteral(u"打开");
}

TDialogRequest MessageRequest(const String& caption, const String& text, TMsgDlgButtons buttons)
{
    TDialogRequest r;
    r.Kind = TDialogKind::Message;
    r.Caption = caption;
    r.Text = text;
    // Walking the table rather than the set fixes the order of the buttons. ButtonIds and
    // ButtonTexts grow together, so the same index means the same button in both.
    for (const ButtonInfo& b : Buttons)
        if (buttons.Contains(b.Button)) {
            r.ButtonIds.push_back(b.Result);
            r.ButtonTexts.push_back(String::fromUtf16(b.Text));
        }
    auto has = [&](TMsgDlgBtn b) { return buttons.Contains(b); };
    // OK wins over Yes, and without either the first button in table order is the default: Abort,
    // Retry, Ignore gives mrAbort. An empty set gives mrNone.
    r.DefaultId = has(mbOK) ? mrOk : has(mbYes) ? mrYes : r.ButtonIds.empty() ? mrNone : r.ButtonIds.front();
    // The answer for a box dismissed without a choice: Cancel, then No, then OK. It may name a
    // button the box lacks, as mrCancel does for Abort, Retry, Ignore; ShowMessageBox then marks
    // no escape button.
    r.EscapeId = has(mbCancel) ? mrCancel : has(mbNo) ? mrNo : has(mbOK) ? mrOk : mrCancel;
    return r;
}

QColor ToQColor(TColor c);

Integer ShowMessageBox(TDialogRequest& r, QMessageBox::Icon icon)
{
    // The handler's answer is returned as it is, before any Qt widget is made.
    if (Handler())
        return Handler()(r);
    // Qt widgets need the application object, so this must come before the box is constructed.
    Application->Initialize();
    TMessageBoxQt box(icon, r.Caption, r.Text);
    UseProgramPalette(box);
    std::map<QAbstractButton*, Integer> ids;
    for (size_t i = 0; i < r.ButtonIds.size(); ++i) {
        // Giving all buttons one role keeps Qt from grouping them by meaning. Since the role says
        // nothing about the answer, the ids map finds the result by the button's address.
        QPushButton* b = box.addButton(r.ButtonTexts[i], QMessageBox::ActionRole);
        ids[b] = r.ButtonIds[i];
        if (r.ButtonIds[i] == r.DefaultId)
            box.setDefaultButton(b);
        if (r.ButtonIds[i] == r.EscapeId)
            box.setEscapeButton(b);
        // Adding the button connected its click to the box, which would close it. Dropping the
        // connections afterwards leaves the box open when Help is clicked.
        if (r.ButtonIds[i] == mrNone) // help: there is no help to show
            b->disconnect();
    }
    box.exec();
    // clickedButton() is null when no button ended the box. Null is not a key of the map, so
    // EscapeId is returned.
    auto it = ids.find(box.clickedButton());
    return it != ids.end() ? it->second : r.EscapeId;
}

QMessageBox::Icon IconOf(TMsgDlgType type)
{
    switch (type) {
    case mtWarning: return QMessageBox::Warning;
    case mtError: return QMessageBox::Critical;
    case mtInformation: return QMessageBox::Information;
    case mtConfirmation: return QMessageBox::Question;
    default: return QMessageBox::NoIcon;
    }
}

QColor ToQColor(TColor c)
{
    // ColorToRGB comes first, as a system colour is an index and not a mix of red, green and blue.
    // Red lies in the lowest byte: 0xFF8000 gives red 0, green 128, blue 255.
    const Integer rgb = ColorToRGB(c);
    return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

TColor FromQColor(const QColor& c)
{
    // Alpha is dropped. A system colour that went through ToQColor comes back as a plain RGB
    // value, no longer tied to the system colour.
    return TColor(RGB(Byte(c.red()), Byte(c.green()), Byte(c.blue())));
}

// "Text|*.txt|All|*.*" as Qt's name filters "Text (*.txt)", "All (*.*)";
// a text that ends in its patterns already, "Report (*.zmt)|*.zmt", is
// taken as it is.
QStringList NameFilters(const String& filter)
{
    const QStringList parts = filter.split(u'|');
    QStringList result;
    // Parts are taken in pairs, and a last one without a partner is dropped: "Text|*.txt|All"
    // gives one filter. An empty string splits into a single part and so gives none.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const String& text = parts[i];
        // Qt separates patterns by spaces: "Images|*.bmp;*.png" becomes "Images (*.bmp *.png)".
        const String patterns = u'(' + String(parts[i + 1]).replace(u';', u' ') + u')';
        // The text may show its patterns with spaces or with the original semicolons; either form
        // counts, so they are not appended a second time.
        const bool shown = text.endsWith(patterns) || text.endsWith(u'(' + parts[i + 1] + u')');
        result << (shown ? text : text + u' ' + patterns);
    }
    return result;
}

} // namespace

// ---- Message and input boxes -----------------------------------------------

void TMessageBoxQt::showEvent(QShowEvent* Event)
{
    QMessageBox::showEvent(Event); // sets the box's size by its text
    const QFontMetrics title(QFontDatabase::systemFont(QFontDatabase::TitleFont));
    const int chrome = 5 * style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
    // Qt sizes the box by its text, not its title, so a long title could be cut off. With a 300
    // pixel title and a 24 pixel title bar, needed is 300 + 5 * 24 = 420, and a 250 pixel box is
    // widened to that, but never beyond the screen's available width.
    const int needed = title.horizontalAdvance(windowTitle()) + chrome;
    if (width() < needed)
        setFixedWidth(std::min(needed, screen()->availableGeometry().width()));
}

// Gives a box Qt makes the program's colours: its face, text and edge
// colours are the system colours every window of the program paints with.
void UseProgramPalette(QWidget& box)
{
    // Starting from the box's own palette keeps the roles not listed here. setColor without a
    // colour group sets the active, inactive and disabled colours alike.
    QPalette palette = box.palette();
    const std::pair<QPalette::ColorRole, TColor> roles[] = {
        {QPalette::Window, clBtnFace},      {QPalette::Button, clBtnFace},   {QPalette::WindowText, clWindowText},
        {QPalette::ButtonText, clBtnText}, {QPalette::Base, clWindow},      {QPalette::Text, clWindowText},
        {QPalette::Light, clBtnHighlight}, {QPalette::Midlight, cl3DLight}, {QPalette::Mid, clBtnShadow},
        {QPalette::Dark, clBtnShadow},     {QPalette::Shadow, cl3DDkShadow}, {QPalette::Highlight, clHighlight},
        {QPalette::HighlightedText, clHighlightText},
    };
    for (const auto& [role, color] : roles)
        palette.setColor(role, ToQColor(color));
    box.setPalette(palette);
}


String MessageDlgCaption(TMsgDlgType DlgType)
{
    switch (DlgType) {
    case mtWarning: return QStringLiteral(u"警告");
    case mtError: return QStringLiteral(u"错误");
    case mtInformation: return QStringLiteral(u"信息");
    case mtConfirmation: return QStringLiteral(u"确认");
    // Types without a caption of their own use the program's title.
    default: return Application->GetTitle();
    }
}

// The unnamed last argument is ignored. The result is the mr code of the chosen button, or the
// request's EscapeId.
Integer MessageDlg(const String& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, Integer)
{
    TDialogRequest r = MessageRequest(MessageDlgCaption(DlgType), Msg, Buttons);
    return ShowMessageBox(r, IconOf(DlgType));
}

void ShowMessageDialog(const String& Msg)
{
    TDialogRequest r = MessageRequest(Application->GetTitle(), Msg, {mbOK});
    ShowMessageBox(r, QMessageBox::NoIcon);
}

// Cancelling returns ADefault, because InputQuery leaves its value alone then; the caller cannot
// tell this from accepting the default unchanged.
String InputBox(const String& ACaption, const String& APrompt, const String& ADefault)
{
    String value = ADefault;
    InputQuery(ACaption, APrompt, value);
    return value;
}

// Value is both the initial text and the answer. It is written only when the result is mrOk.
bool InputQuery(const String& ACaption, const String& APrompt, String& Value)
{
    TDialogRequest r = MessageRequest(ACaption, APrompt, mbOKCancel);
    // MessageRequest marks its requests as messages, so the kind has to be changed after the call.
    r.Kind = TDialogKind::Input;
    r.Value = Value;
    Integer result;
    if (Handler()) {
        // The handler leaves the answer in r.Value. One that only returns mrOk accepts the initial
        // text, since r.Value started with it.
        result = Handler()(r);
    } else {
        Application->Initialize();
        QInputDialog dialog;
        UseProgramPalette(dialog);
        dialog.setWindowTitle(ACaption);
        dialog.setLabelText(APrompt);
        dialog.setTextValue(Value);
        dialog.setOkButtonText(QStringLiteral(u"确定"));
        dialog.setCancelButtonText(QStringLiteral(u"取消"));
        result = dialog.exec() == QDialog::Accepted ? mrOk : mrCancel;
        r.Value = dialog.textValue();
    }
    if (result != mrOk)
        return false;
    Value = r.Value;
    return true;
}

void Beep()
{
    MessageBeep(0);
}

// The parameter hides the function of the same name, hence the :: in the body. Passing an empty
// handler brings the Qt boxes back.
void SetDialogHandler(TDialogHandler Handler)
{
    ::Handler() = std::move(Handler);
}

// ---- TCommonDialog ---------------------------------------------------------

bool TCommonDialog::Run(TDialogKind Kind, const std::function<bool()>& Show)
{
    // OnShow and OnClose surround both ways of answering, and OnClose is raised after a cancelled
    // dialog too.
    if (OnShow)
        OnShow(this);
    bool accepted;
    // Lives until Run returns, so it covers the handler or the Qt dialog and also OnClose.
    const TFormDialogScope ownForm;
    if (Handler()) {
        TDialogRequest r;
        r.Kind = Kind;
        // The handler works on the dialog object itself and sets its properties directly; any
        // result but mrOk counts as cancelled.
        r.Dialog = this;
        accepted = Handler()(r) == mrOk;
    } else {
        Application->Initialize();
        accepted = Show();
    }
    if (OnClose)
        OnClose(this);
    return accepted;
}

// ---- TOpenDialog -----------------------------------------------------------

TOpenDialog::TOpenDialog(TComponent* AOwner) : TCommonDialog(AOwner), FFiles(std::make_unique<TStringList>())
{
}

TOpenDialog::~TOpenDialog() = default;

void TOpenDialog::PublishProperties(TPropPublisher& p)
{
    p.Add("DefaultExt", &TOpenDialog::GetDefaultExt, &TOpenDialog::SetDefaultExt);
    p.Add("FileEditStyle", &TOpenDialog::GetFileEditStyle, &TOpenDialog::SetFileEditStyle).Default(fsEdit);
    p.Add("FileName", &TOpenDialog::GetFileName, &TOpenDialog::SetFileName);
    p.Add("Filter", &TOpenDialog::GetFilter, &TOpenDialog::SetFilter);
    p.Add("FilterIndex", &TOpenDialog::GetFilterIndex, &TOpenDialog::SetFilterIndex).Default(1);
    p.Add("InitialDir", &TOpenDialog::GetInitialDir, &TOpenDialog::SetInitialDir);
    // The set is published as a bit mask, so its default is given as one.
    p.Add("Options", &TOpenDialog::GetOptions, &TOpenDialog::SetOptions)
        .Default(TOpenOptions{ofHideReadOnly, ofEnableSizing}.Mask());
    p.Add("Title", &TOpenDialog::GetTitle, &TOpenDialog::SetTitle);
}

bool TOpenDialog::Execute()
{
    const TDialogKind kind = IsSaveDialog() ? TDialogKind::SaveFile : TDialogKind::OpenFile;
    const String oldName = FFileName;
    const Integer oldIndex = FFilterIndex;
    // Emptied before the dialog runs, so that any names found afterwards were put there by this
    // run.
    FFiles->Clear();
    bool accepted = Run(kind, [this] { return ShowQtDialog(); });
    // ShowQtDialog has already called Accept; a handler's names pass through it here, so the
    // default extension is added either way. They are copied out first because Accept clears
    // FFiles.
    if (accepted && Handler()) { // the handler set FileName, or Files for several
        QStringList names;
        for (Integer i = 0; i < FFiles->GetCount(); ++i)
            names << FFiles->GetStrings(i);
        Accept(names.isEmpty() ? QStringList{FFileName} : names);
    }
    // Asked only after Accept, so the name tested has its extension: "report" with the default
    // extension "txt" is looked up as "report.txt".
    if (accepted && IsSaveDialog() && FOptions.Contains(ofOverwritePrompt))
        accepted = ConfirmOverwrite();
    // Reached by cancelling and by declining to overwrite; both put back the earlier file name and
    // filter index.
    if (!accepted) {
        FFileName = oldName;
        FFilterIndex = oldIndex;
    }
    return accepted;
}

bool TOpenDialog::ShowQtDialog()
{
    QFileDialog dialog;
    // The code below reaches into the dialog's list and layout, which exist as Qt widgets only
    // when the dialog is not the platform's native one.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::DontConfirmOverwrite); // asked below, as the options say
    dialog.setWindowTitle(FileDialogTitle(FTitle, IsSaveDialog()));
    dialog.setAcceptMode(IsSaveDialog() ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(IsSaveDialog() ? QFileDialog::AnyFile
                       : FOptions.Contains(ofAllowMultiSelect) ? QFileDialog::ExistingFiles
                                                               : QFileDialog::ExistingFile);
    const QStringList filters = NameFilters(FFilter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        // FFilterIndex counts from 1: 2 picks filters[1]. An index outside the list, such as 0,
        // falls back to the first filter.
        dialog.selectNameFilter(filters.value(FFilterIndex - 1, filters.first()));
    }
    // The size and date columns as wide as their texts.
    if (auto* list = dialog.findChild<QTreeView*>()) {
        // In QFileSystemModel column 1 is the size and column 3 the modification date. A view does
        // not own its delegate, so the list is made its parent and deletes it.
        list->setItemDelegateForColumn(3, new TFileDateDelegate(list));
        list->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
        list->header()->setSectionResizeMode(3, QHeaderView::ResizeToContents);
    }
    // The directory goes first, so a relative FFileName is looked for there. An absolute one then
    // takes the dialog to its own folder instead.
    if (!FInitialDir.isEmpty())
        dialog.setDirectory(FInitialDir);
    if (!FFileName.isEmpty())
        dialog.selectFile(FFileName);
    // The read-only box of an open dialog that does not hide it.
    QCheckBox* readOnly = nullptr;
    // The box is a child of the dialog and is deleted with it. It gets a new row below the
    // existing ones, across all columns.
    if (!IsSaveDialog() && !FOptions.Contains(ofHideReadOnly)) {
        readOnly = new QCheckBox(QStringLiteral(u"以只读方式打开(&R)"), &dialog);
        readOnly->setChecked(FOptions.Contains(ofReadOnly));
        if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout()))
            grid->addWidget(readOnly, grid->rowCount(), 0, 1, grid->columnCount());
    }
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // ofReadOnly follows the box only if the box was shown; otherwise the option stays as the
    // caller set it.
    if (readOnly) {
        FOptions.Exclude(ofReadOnly);
        if (readOnly->isChecked())
            FOptions.Include(ofReadOnly);
    }
    // Back to counting from 1: the second filter is found at 1 and stored as 2. With no filters
    // indexOf gives -1, which is stored as 0.
    FFilterIndex = Integer(filters.indexOf(dialog.selectedNameFilter())) + 1;
    Accept(dialog.selectedFiles());
    return true;
}

void TOpenDialog::Accept(const QStringList& Names)
{
    FFiles->Clear();
    for (String name : Names) {
        // Only a name without any suffix gets the default one: with "txt", "notes" becomes
        // "notes.txt", but "notes.bak" and "v1.2" stay. The loop variable is a copy, so Names is
        // not changed.
        if (!FDefaultExt.isEmpty() && QFileInfo(name).suffix().isEmpty())
            name += u'.' + FDefaultExt;
        FFiles->Add(name);
    }
    // FileName is the first of the chosen files, or empty when there are none.
    FFileName = FFiles->GetCount() > 0 ? FFiles->GetStrings(0) : String();
}

bool TOpenDialog::ConfirmOverwrite() const
{
    if (!QFileInfo::exists(FFileName))
        return true;
    const String text = QStringLiteral(u"%1 已存在。\n要替换它吗?").arg(FFileName);
    // No is the default button, so pressing Enter at once keeps the existing file. Any answer but
    // IDYES counts as a refusal, and Execute then returns false.
    return MessageBox(0, text, FileDialogTitle(FTitle, IsSaveDialog()),
                      MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES;
}

// ---- TColorDialog ----------------------------------------------------------

TColorDialog::TColorDialog(TComponent* AOwner)
    : TCommonDialog(AOwner), FCustomColors(std::make_unique<TStringList>())
{
}

void TColorDialog::PublishProperties(TPropPublisher& p)
{
    p.Add("Color", &TColorDialog::GetColor, &TColorDialog::SetColor).TypeName("TColor");
    p.Add("Options", &TColorDialog::GetOptions, &TColorDialog::SetOptions).Default(0);
}

bool TColorDialog::Execute()
{
    const TColor old = FColor;
    const bool accepted = Run(TDialogKind::Color, [this] {
        const QColor c = QColorDialog::getColor(ToQColor(FColor), nullptr, QString(),
                                                QColorDialog::DontUseNativeDialog);
        // getColor reports cancelling by an invalid colour; FColor is still untouched at this
        // point.
        if (!c.isValid())
            return false;
        FColor = FromQColor(c);
        return true;
    });
    // The Qt path changes FColor only on acceptance, so this matters for a handler that set a
    // colour and then declined.
    if (!accepted)
        FColor = old;
    return accepted;
}

// ---- TFontDialog -----------------------------------------------------------

TFontDialog::TFontDialog(TComponent* AOwner) : TCommonDialog(AOwner), FFont(std::make_unique<TFont>())
{
}

void TFontDialog::PublishProperties(TPropPublisher& p)
{
    p.Add("Device", &TFontDialog::GetDevice, &TFontDialog::SetDevice).Default(fdScreen);
    p.Add("Font", &TFontDialog::GetFont, &TFontDialog::SetFont);
    p.Add("MaxFontSize", &TFontDialog::GetMaxFontSize, &TFontDialog::SetMaxFontSize).Default(0);
    p.Add("MinFontSize", &TFontDialog::GetMinFontSize, &TFontDialog::SetMinFontSize).Default(0);
    p.Add("Options", &TFontDialog::GetOptions, &TFontDialog::SetOptions).Default(TFontDialogOptions{fdEffects}.Mask());
}

bool TFontDialog::Execute()
{
    TFont old;
    // FFont is changed in place, so its contents are copied, not the pointer. Restoring with
    // Assign keeps the same TFont object, and pointers to it stay valid.
    old.Assign(FFont.get());
    const bool accepted = Run(TDialogKind::Font, [this] {
        QFont initial(FFont->GetName(), FFont->GetSize());
        initial.setBold(FFont->GetStyle().Contains(fsBold));
        initial.setItalic(FFont->GetStyle().Contains(fsItalic));
        initial.setUnderline(FFont->GetStyle().Contains(fsUnderline));
        initial.setStrikeOut(FFont->GetStyle().Contains(fsStrikeOut));
        QFontDialog dialog;
        dialog.setOption(QFontDialog::DontUseNativeDialog);
        dialog.setCurrentFont(initial);
        // A font missing here is shown as the family that stands in for it;
        // that family left as it was keeps the font's own name.
        const String shownFamily = dialog.currentFont().family();
        if (dialog.exec() != QDialog::Accepted)
            return false;
        const QFont chosen = dialog.selectedFont();
        // Compared with the family shown at the start, not with the font's own name. If "A" is
        // missing here and "B" is shown for it, leaving "B" keeps "A", while choosing "C" stores
        // "C".
        if (chosen.family() != shownFamily)
            FFont->SetName(chosen.family());
        FFont->SetSize(chosen.pointSize());
        // Built from an empty set, so a style switched off in the dialog disappears from the font.
        TFontStyles style;
        if (chosen.bold()) style.Include(fsBold);
        if (chosen.italic()) style.Include(fsItalic);
        if (chosen.underline()) style.Include(fsUnderline);
        if (chosen.strikeOut()) style.Include(fsStrikeOut);
        FFont->SetStyle(style);
        return true;
    });
    if (!accepted)
        FFont->Assign(&old);
    return accepted;
}

// ---- TPrintDialog ----------------------------------------------------------

void TPrintDialog::PublishProperties(TPropPublisher& p)
{
    p.Add("Collate", &TPrintDialog::GetCollate, &TPrintDialog::SetCollate).Default(0);
    p.Add("Copies", &TPrintDialog::GetCopies, &TPrintDialog::SetCopies).Default(0);
    p.Add("FromPage", &TPrintDialog::GetFromPage, &TPrintDialog::SetFromPage).Default(0);
    p.Add("MaxPage", &TPrintDialog::GetMaxPage, &TPrintDialog::SetMaxPage).Default(0);
    p.Add("MinPage", &TPrintDialog::GetMinPage, &TPrintDialog::SetMinPage).Default(0);
    // 0 is the empty mask: by default no option is set.
    p.Add("Options", &TPrintDialog::GetOptions, &TPrintDialog::SetOptions).Default(0);
    p.Add("PrintRange", &TPrintDialog::GetPrintRange, &TPrintDialog::SetPrintRange).Default(prAllPages);
    p.Add("PrintToFile", &TPrintDialog::GetPrintToFile, &TPrintDialog::SetPrintToFile).Default(0);
    p.Add("ToPage", &TPrintDialog::GetToPage, &TPrintDialog::SetToPage).Default(0);
}

