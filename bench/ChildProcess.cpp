/*
 * Runs a benchmark's child program with fork and exec. Its standard output goes to a temporary
 * file, and its standard input can come from a file. Wall time, exit status and the kernel's peak
 * resident size are then collected through wait4. A second helper reads the calling process's
 * current resident size from /proc.
 */
#include "ChildProcess.h"

#include <QFile>

#include <QElapsedTimer>
#include <QTemporaryFile>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

ChildRun RunChild(const QString& program, const QStringList& arguments, const QString& stdinFile) {
    ChildRun run;
    QTemporaryFile output;
    if (!output.open())
        return run;
    // argv points into the byte arrays of words, which must outlive execvp. Both are built before
    // the fork, so the child only redirects and execs.
    std::vector<QByteArray> words{program.toLocal8Bit()};
    for (const QString& argument : arguments)
        words.push_back(argument.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    const QByteArray input = stdinFile.toLocal8Bit();

    QElapsedTimer timer;
    timer.start();
    const pid_t pid = fork();
    if (pid < 0)
        return run;
    if (pid == 0) {
        if (!input.isEmpty()) {
            const int in = open(input.constData(), O_RDONLY);
            if (in < 0 || dup2(in, STDIN_FILENO) < 0)
                _exit(126);
        }
        // The child shares the temporary file's open description, so after the wait its offset
        // sits at the end; this is why the file is rewound before reading.
        if (dup2(output.handle(), STDOUT_FILENO) < 0)
            _exit(126);
        execvp(argv[0], argv.data());
        // Exit codes 126 (redirect failed) and 127 (exec failed) both make ok false.
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid)
        return run;
    run.ms = double(timer.nsecsElapsed()) / 1e6;
    // On Linux, ru_maxrss is reported in kilobytes.
    run.peakKb = usage.ru_maxrss;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    output.seek(0);
    run.output = QString::fromLocal8Bit(output.readAll());
    return run;
}

long ResidentKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return 0;
}
