#pragma once

#include <QString>
#include <optional>

// PDF files of the filled forms, made by LibreOffice's converter (soffice) when it is
// installed. The program never needs it otherwise.

// The converter: "soffice" (or "libreoffice") on the PATH, else in the places LibreOffice is
// usually installed; empty when there is none.
QString FindSoffice();

// Installs the program FindSoffice gives from now on, for tests; an empty text stands for a
// machine without LibreOffice, nothing restores the search.
void SetSofficeProgram(std::optional<QString> program);

// What the user is told when there is no converter: how to install it.
QString NoSofficeMessage();

// Converts the document docxPath into the PDF file pdfPath (written only when complete).
// The converter runs without a window, with a profile folder of the program's own (so it
// neither disturbs nor waits for a LibreOffice the user has open) and ends after
// timeLimitSeconds at the latest. Raises WordError naming the cause.
void ConvertToPdf(const QString& soffice, const QString& docxPath, const QString& pdfPath,
                  int timeLimitSeconds = 120);
