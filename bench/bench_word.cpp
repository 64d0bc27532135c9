// Cost of filling the evaluation form the way the evaluation table's document does: every
// value cell, every tenth of them with a multi-line value, and the photo (a JPEG of about
// 50 KB, as stored), then saving the document. Compared in one run, the two alternated,
// with python-docx doing the same writes on the same template (fill_form_python_docx.py
// beside this file) when it is installed, and counted in instructions with valgrind's
// callgrind when that is installed.
//
//   QT_QPA_PLATFORM=offscreen bench_word [RUNS] [--python-instructions]
//   QT_QPA_PLATFORM=offscreen bench_word --save FILE.docx    (the filled form, for a look)
//
// RUNS defaults to 7. --python-instructions also counts python-docx's instructions (slow).
// Reference: apt-get install python3-docx (run by /usr/bin/python3); instruction counts:
// apt-get install valgrind. Linux only; not part of the test suite.

#include "ChildProcess.h"
#include "DocxDocument.h"
#include "DocxPackage.h"
#include "Figures.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cstdio>

namespace {

const QString Python = QStringLiteral("/usr/bin/python3");
const QString Script = QStringLiteral(LEDGEREV_SOURCE_DIR "/bench/fill_form_python_docx.py");
const int PhotoCell = 47; // the form's 照片 cell

struct Write {
    int ordinal;
    QString text;
};

// The form's value cells: every empty paragraph that is the only one of its table cell,
// from the highest ordinal down so that multi-line values shift nothing still to come.
QList<Write> formWrites(const DocxDocument& form) {
    const QString multiLine =
        QStringLiteral("负责集团公司财务管理工作，主持会计核算与预算编制。\r\n"
                       "组织完成内部控制体系建设。\r\n取得显著成效。");
    QList<Write> writes;
    for (int n = form.paragraphCount(); n >= 1; --n) {
        if (n == PhotoCell || form.place(n) != DocxDocument::Place::TableCell ||
            form.paragraphsInCell(n) != 1 || !form.paragraphText(n).isEmpty())
            continue;
        writes.append(
            {n, writes.size() % 10 == 0 ? multiLine : QStringLiteral("第%1段的值").arg(n)});
    }
    return writes;
}

// A photo-like JPEG of about 30 KB.
QByteArray photo() {
    QImage image(300, 420, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(image.rect(), QColor(200, 210, 230));
    QRandomGenerator random(42);
    for (int i = 0; i < 900; ++i) {
        painter.fillRect(QRect(int(random.bounded(300)), int(random.bounded(420)), 6, 6),
                         QColor::fromRgb(random.generate()));
    }
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 85);
    return bytes;
}

// The measured work; kept out of line so that callgrind can count it alone.
__attribute__((noinline)) QByteArray
fillForm(const QString& templatePath, const QList<Write>& writes, const QByteArray& picture) {
    const auto document = DocxDocument::open(templatePath);
    document->insertPicture(PhotoCell, picture);
    for (const Write& write : writes)
        document->setParagraphText(write.ordinal, write.text);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    document->save(&buffer);
    return buffer.data();
}

// Instructions callgrind counts for the program, only inside functions matching toggle
// when given; 0 when it cannot run.
qint64 instructions(const QString& program, const QStringList& arguments, const QString& toggle) {
    QTemporaryDir folder;
    const QString counts = folder.filePath(QStringLiteral("callgrind.out"));
    QStringList valgrind = {QStringLiteral("--tool=callgrind"),
                            QStringLiteral("--callgrind-out-file=") + counts};
    if (!toggle.isEmpty())
        valgrind << QStringLiteral("--collect-atstart=no")
                 << QStringLiteral("--toggle-collect=") + toggle;
    if (!RunChild(QStringLiteral("valgrind"), valgrind + QStringList{program} + arguments).ok)
        return 0;
    QFile file(counts);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    static const QRegularExpression summary(QStringLiteral("^(summary|totals): (\\d+)"),
                                            QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = summary.match(QString::fromLatin1(file.readAll()));
    return match.hasMatch() ? match.captured(2).toLongLong() : 0;
}

QString minMedian(const QList<double>& runs) {
    const Figures f = FiguresOf(runs);
    return QStringLiteral("minimum %1 ms, median %2 ms")
        .arg(f.minimum, 0, 'f', 2)
        .arg(f.median, 0, 'f', 2);
}

} // namespace

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    QStringList arguments = app.arguments().mid(1);
    const QString templatePath = QStringLiteral(LEDGEREV_SOURCE_DIR "/runtime/ModeData/zyps.docx");
    const QList<Write> writes = formWrites(*DocxDocument::open(templatePath));
    const QByteArray picture = photo();
    if (arguments.value(0) == QStringLiteral("--once"))
        return fillForm(templatePath, writes, picture).isEmpty() ? 1 : 0;
    if (arguments.value(0) == QStringLiteral("--save") && arguments.size() == 2) {
        QFile file(arguments.at(1));
        const QByteArray filled = fillForm(templatePath, writes, picture);
        return file.open(QIODevice::WriteOnly) && file.write(filled) == filled.size() ? 0 : 1;
    }
    const bool pythonInstructions = arguments.removeAll(QStringLiteral("--python-instructions"));
    const int runs = std::max(5, arguments.value(0, QStringLiteral("7")).toInt());

    // The job for python-docx: the same template, photo and writes; the photo as wide as the
    // engine makes it.
    QTemporaryDir folder;
    const QString photoFile = folder.filePath(QStringLiteral("photo.jpeg"));
    const QString jobFile = folder.filePath(QStringLiteral("job.json"));
    const QByteArray saved = fillForm(templatePath, writes, picture);
    {
        QFile file(photoFile);
        if (!file.open(QIODevice::WriteOnly) || file.write(picture) != picture.size())
            return 1;
    }
    static const QRegularExpression extent(QStringLiteral("<wp:extent cx=\"(\\d+)\""));
    const qint64 photoWidth = extent
                                  .match(QString::fromUtf8(DocxPackage::fromBytes(saved).part(
                                      QStringLiteral("word/document.xml"))))
                                  .captured(1)
                                  .toLongLong();
    QJsonArray jsonWrites;
    for (const Write& write : writes)
        jsonWrites.append(QJsonArray{write.ordinal, write.text});
    const bool havePython =
        RunChild(Python, {QStringLiteral("-c"), QStringLiteral("import docx")}).ok;

    QList<double> ours, theirs;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        fillForm(templatePath, writes, picture);
        ours << double(timer.nsecsElapsed()) / 1e6;
        if (havePython) {
            if (run == 0) {
                QFile job(jobFile);
                job.open(QIODevice::WriteOnly);
                job.write(QJsonDocument(QJsonObject{{QStringLiteral("template"), templatePath},
                                                    {QStringLiteral("photo"), photoFile},
                                                    {QStringLiteral("photoOrdinal"), PhotoCell},
                                                    {QStringLiteral("photoWidth"), photoWidth},
                                                    {QStringLiteral("writes"), jsonWrites}})
                              .toJson());
            }
            const ChildRun python = RunChild(Python, {Script, jobFile});
            if (!python.ok) {
                std::printf("python-docx run failed\n");
                return 1;
            }
            theirs << python.output.trimmed().toDouble();
        }
    }

    std::printf("evaluation form: %lld paragraphs written, 1 JPEG photo of %lld bytes, saved "
                "document %lld bytes, %d runs\n",
                static_cast<long long>(writes.size()), static_cast<long long>(picture.size()),
                static_cast<long long>(saved.size()), runs);
    std::printf("  engine      %s\n", qPrintable(minMedian(ours)));
    if (havePython) {
        std::printf("  python-docx %s\n", qPrintable(minMedian(theirs)));
        std::printf("  python-docx / engine: minimum %.1f, median %.1f times\n",
                    FiguresOf(theirs).minimum / FiguresOf(ours).minimum,
                    FiguresOf(theirs).median / FiguresOf(ours).median);
    } else {
        std::printf("  python-docx not installed (apt-get install python3-docx): no ratio\n");
    }
    const qint64 ourInstructions = instructions(
        app.applicationFilePath(), {QStringLiteral("--once")}, QStringLiteral("*fillForm*"));
    if (ourInstructions > 0)
        std::printf("  engine instructions: %lld\n", static_cast<long long>(ourInstructions));
    else
        std::printf("  no instruction count (apt-get install valgrind)\n");
    if (pythonInstructions && havePython && ourInstructions > 0) {
        const qint64 total = instructions(Python, {Script, jobFile}, QString());
        const qint64 imports =
            instructions(Python, {Script, jobFile, QStringLiteral("--imports-only")}, QString());
        std::printf("  python-docx instructions (start and imports subtracted): %lld, %.1f times "
                    "the engine's\n",
                    static_cast<long long>(total - imports),
                    double(total - imports) / ourInstructions);
    }
    return 0;
}
