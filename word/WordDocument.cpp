/*
 * WordError keeps the user-facing QString beside the std::runtime_error text. The free functions
 * forward to WordDocument's virtual methods.
 */
#include "WordDocument.h"

WordError::WordError(const QString& message)
    : std::runtime_error(message.toStdString()), message_(message) {}

QString WordError::message() const {
    return message_;
}

void SetParagraphText(WordDocument& document, int ordinal, const QString& text) {
    document.setParagraphText(ordinal, text);
}

void PasteIntoParagraph(WordDocument& document, int ordinal) {
    document.pasteIntoParagraph(ordinal);
}

void InsertPicture(WordDocument& document, int ordinal, const QImage& picture) {
    document.insertPicture(ordinal, picture);
}

void InsertPicture(WordDocument& document, int ordinal, const QByteArray& encoded) {
    document.insertPicture(ordinal, encoded);
}
