#pragma once

#include <QString>
#include <functional>

class QIODevice;

// Writes a file for the user whole or not at all. write puts the content into the device and
// returns false when it could not (the device's error text is then the cause); whatever it
// raises is passed on. The content is written under a temporary name beside the file and
// flushed to the disk before it takes the chosen name, so a failure (a full disk, a folder
// that refuses the write) leaves nothing under the name and an existing file keeps its
// bytes. Returns the empty text when the file is in place, otherwise the cause.
QString WriteWholeFile(const QString& fileName, const std::function<bool(QIODevice&)>& write);
