// The rich-text model in Qt's text document: paragraphs as blocks, tables as
// text tables, kept RTF groups as objects that show their picture or text.
#pragma once

#include "RichText.h"

#include <QTextFormat>

#include <memory>

class QTextBlock;
class QTextCursor;
class QTextDocument;

// Char-format properties the model keeps beside Qt's own: the face as the
// document names it (Qt shows the installed face it maps to), the
// character set and the pitch.
constexpr int FaceNameProperty = QTextFormat::UserProperty + 1;
constexpr int CharsetProperty = QTextFormat::UserProperty + 2;
constexpr int PitchProperty = QTextFormat::UserProperty + 3;

void SetFace(QTextCharFormat& format, const String& name);
Integer RefOfColor(const QColor& color);
// Properties a fragment does not set come from the editor's defaults.
TRichCharFormat RichCharFormat(const QTextCharFormat& format, const TRichCharFormat& defaults);
TRichParaFormat RichParaFormat(const QTextBlock& block);
QTextListFormat BulletFormat();

// Makes the document's layout draw kept groups; once for each document.
void ShowKeptObjects(QTextDocument& document);
// A copy of the document that draws its kept groups as the original does.
std::unique_ptr<QTextDocument> CloneRichDocument(const QTextDocument& document);
void FillDocument(QTextDocument& document, const TRichDocument& rich);
TRichDocument RichDocumentOf(const QTextDocument& document, const TRichCharFormat& defaults);
// Forgets what the document was read with, for a text that is not RTF.
void ForgetRichSource(QTextDocument& document);
// Within a table: puts the caret at the start of the next (or previous)
// cell and returns true; outside one, false.
bool MoveToCell(QTextCursor& cursor, bool next);
