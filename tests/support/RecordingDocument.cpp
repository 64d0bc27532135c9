/*
 * Mimics a DOCX document's paragraphs in memory for fill tests, appending a Call before each write
 * is checked, so refused writes are recorded too. Each paragraph keeps the template ordinal it
 * started with, and lines added by a multi-line write carry 0; templateParagraph and
 * templatePicture rely on this to find a template paragraph after earlier writes have moved it.
 * RecordingViewer installs itself as the document viewer for its lifetime and records each file it
 * is asked to show.
 */
#include "RecordingDocument.h"

#include "DocxDocument.h"

#include <QClipboard>
#include <QGuiApplication>

RecordingDocument::RecordingDocument(int paragraphCount, const QSet<int>& rowEnds) {
    // Ordinals start at 1, so paragraph n sits at index n-1 with template ordinal n.
    for (int n = 1; n <= paragraphCount; ++n)
        paragraphs_.append({n, QString(), rowEnds.contains(n), QImage()});
}

RecordingDocument RecordingDocument::fromDocx(const QString& fileName) {
    const std::unique_ptr<DocxDocument> docx = DocxDocument::open(fileName);
    QSet<int> rowEnds;
    for (int n = 1; n <= docx->paragraphCount(); ++n)
        if (docx->place(n) == DocxDocument::Place::RowEnd)
            rowEnds.insert(n);
    RecordingDocument doc(docx->paragraphCount(), rowEnds);
    // Texts are filled in after construction, because the constructor only sets up empty
    // paragraphs and row ends.
    for (int n = 1; n <= docx->paragraphCount(); ++n)
        doc.paragraphs_[n - 1].text = docx->paragraphText(n);
    return doc;
}

int RecordingDocument::paragraphCount() const {
    return static_cast<int>(paragraphs_.size());
}

qsizetype RecordingDocument::checkedIndex(int ordinal) const {
    // Zero, negative and too-large ordinals throw before any list access.
    if (ordinal < 1 || ordinal > paragraphs_.size())
        throw WordError(
            QStringLiteral("文档中没有第%1段（共%2段）").arg(ordinal).arg(paragraphs_.size()));
    return ordinal - 1;
}

QString RecordingDocument::paragraphText(int ordinal) const {
    return paragraphs_.at(checkedIndex(ordinal)).text;
}

void RecordingDocument::setParagraphText(int ordinal, const QString& text) {
    const qsizetype i = checkedIndex(ordinal);
    // The call is recorded before the row-end check, so a refused write still shows in calls.
    calls.append({Call::Kind::SetText, ordinal, paragraphs_.at(i).templateOrdinal, text, {}, {}});
    if (paragraphs_.at(i).rowEnd)
        throw WordError(QStringLiteral("文档的第%1段是表格行的结束标记，不能写入").arg(ordinal));
    // Example: "a\r\nb\nc" becomes "a\rb\rc" and splits into three lines; "a" replaces the
    // paragraph, and "b" and "c" are inserted after it with ordinal 0, moving every later
    // paragraph on by two.
    QString normalised = text;
    normalised.replace(QStringLiteral("\r\n"), QStringLiteral("\r"));
    normalised.replace(QLatin1Char('\n'), QLatin1Char('\r'));
    const QStringList lines = normalised.split(QLatin1Char('\r'));
    paragraphs_[i].text = lines.first();
    // Writing text removes any picture the paragraph held.
    paragraphs_[i].picture = QImage();
    for (qsizetype k = 1; k < lines.size(); ++k)
        paragraphs_.insert(i + k, {0, lines.at(k), false, QImage()});
}

void RecordingDocument::pasteIntoParagraph(int ordinal) {
    putPicture(Call::Kind::Paste, ordinal, QGuiApplication::clipboard()->image());
}

void RecordingDocument::insertPicture(int ordinal, const QImage& picture) {
    putPicture(Call::Kind::Picture, ordinal, picture);
}

void RecordingDocument::insertPicture(int ordinal, const QByteArray& encoded) {
    putPicture(Call::Kind::Picture, ordinal, QImage::fromData(encoded), encoded);
}

void RecordingDocument::putPicture(Call::Kind kind, int ordinal, const QImage& picture,
                                   const QByteArray& encoded) {
    const qsizetype i = checkedIndex(ordinal);
    calls.append({kind, ordinal, paragraphs_.at(i).templateOrdinal, {}, picture, encoded});
    if (paragraphs_.at(i).rowEnd)
        throw WordError(QStringLiteral("文档的第%1段是表格行的结束标记，不能写入").arg(ordinal));
    if (picture.isNull())
        throw WordError((kind == Call::Kind::Paste
                             ? QStringLiteral("剪贴板中没有图片，不能粘贴到第%1段")
                             : QStringLiteral("图片是空的，不能插入第%1段"))
                            .arg(ordinal));
    // A picture replaces the paragraph's text.
    paragraphs_[i].text.clear();
    paragraphs_[i].picture = picture;
}

qsizetype RecordingDocument::indexOfTemplate(int templateOrdinal) const {
    for (qsizetype i = 0; i < paragraphs_.size(); ++i)
        if (paragraphs_.at(i).templateOrdinal == templateOrdinal)
            return i;
    return -1;
}

QString RecordingDocument::templateParagraph(int templateOrdinal) const {
    qsizetype i = indexOfTemplate(templateOrdinal);
    if (i < 0)
        return {};
    QStringList lines{paragraphs_.at(i).text};
    // Collects the added lines (ordinal 0) that follow, up to the next template paragraph.
    while (++i < paragraphs_.size() && paragraphs_.at(i).templateOrdinal == 0)
        lines.append(paragraphs_.at(i).text);
    return lines.join(QLatin1Char('\r'));
}

QImage RecordingDocument::templatePicture(int templateOrdinal) const {
    const qsizetype i = indexOfTemplate(templateOrdinal);
    return i < 0 ? QImage() : paragraphs_.at(i).picture;
}

QList<int> RecordingDocument::writtenTemplateOrdinals() const {
    QList<int> result;
    // Refused calls appear too, and a write into an added line contributes 0.
    for (const Call& call : calls)
        result.append(call.templateOrdinal);
    return result;
}

RecordingViewer::RecordingViewer() {
    SetDocumentViewer(this);
}

RecordingViewer::~RecordingViewer() {
    SetDocumentViewer(nullptr);
}

bool RecordingViewer::show(const QString& fileName) {
    shown.append(fileName);
    return succeeds;
}
