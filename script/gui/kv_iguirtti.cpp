/*
 * Makes the windowing adapters known at program start: their three modules go to the script
 * engine, and the classes they expose go to the class registry.
 */
#include "kv_iguirtti.h"
#include "kv_idialogsrtti.h"
#include "kv_iformsrtti.h"
#include "kv_igraphicsrtti.h"

#include "Dialogs.h"
#include "Forms.h"
#include "Graphics.h"
#include "StdCtrls.h"

void kvscriptGuiInitialization()
{
    // The modules are handed over as classes, so no adapter is built here; each one does its
    // registering in a constructor that takes a script.
    kvAddRTTIModule(kv_idialogsrtti::TFunctions::StaticClass());
    // Graphics goes in before forms, whose TCustomForm has a Canvas property of type TCanvas,
    // which the graphics adapter declares.
    kvAddRTTIModule(kv_igraphicsrtti::TFunctions::StaticClass());
    kvAddRTTIModule(kv_iformsrtti::TFunctions::StaticClass());
    // The classes the adapters name, so that streams and scripts find them
    // by name (TForm and TDataModule are the application's).
    for (const TClass cls :
         {TFont::StaticClass(), TPen::StaticClass(), TBrush::StaticClass(), TCanvas::StaticClass(),
          TGraphic::StaticClass(), TPicture::StaticClass(), TMetafile::StaticClass(), TMetafileCanvas::StaticClass(), TBitmap::StaticClass(), TControl::StaticClass(),
          TWinControl::StaticClass(), TGraphicControl::StaticClass(), TLabel::StaticClass(),
          TCustomComboBox::StaticClass(), TComboBox::StaticClass(), TCustomListBox::StaticClass(), TListBox::StaticClass(), TControlScrollBar::StaticClass(), TScrollingWinControl::StaticClass(), TScrollBox::StaticClass(),
          TCustomForm::StaticClass(), TApplication::StaticClass(), TCommonDialog::StaticClass(),
          TOpenDialog::StaticClass(), TSaveDialog::StaticClass(), TColorDialog::StaticClass(),
          TFontDialog::StaticClass(), TPrintDialog::StaticClass(), TPrinterSetupDialog::StaticClass()})
        RegisterClass(cls);
}
