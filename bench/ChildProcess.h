#pragma once

#include <QString>
#include <QStringList>

// Runs a program to its end and measures it from the start of the process to its exit: wall
// time and the peak resident memory the system reports for it. Benchmarks only (Linux).
struct ChildRun {
    bool ok = false; // started and exited with status 0
    double ms = 0.0; // from before the process started to its exit
    long peakKb = 0; // peak resident set size
    QString output;  // what it wrote to standard output
};

// stdinFile, when given, becomes the program's standard input.
ChildRun RunChild(const QString& program, const QStringList& arguments,
                  const QString& stdinFile = QString());

// The resident memory of the calling process now, in KB (0 where the system does not say).
long ResidentKb();
