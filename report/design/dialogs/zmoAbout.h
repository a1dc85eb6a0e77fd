// The designer's about box: the product's name and version, a copyright
// line ending with the current year, and link labels for the web site
// (tag 1, opened as it is) and the support address (tag 2, opened as a
// "mailto:" address).
#pragma once

#include "StdCtrls.h"

class TzmoAboutForm : public TForm {
    T_CLASS(TzmoAboutForm, TForm)
public:
    explicit TzmoAboutForm(TComponent* AOwner);

    TLabel* TitleL;
    TLabel* VersionL;
    TLabel* CopyrightL;
    TLabel* SiteL;
    TLabel* MailL;
    TButton* OKB;

private:
    TLabel* AddLink(Integer Top, const String& Text, Integer Tag);
    // Hands the label's own text to the desktop: as it is or as a mail
    // address, by its tag.
    void LinkClicked(TObject* Sender);
};

// Shows the about box modally.
void zmoShowAbout(TComponent* AOwner);
