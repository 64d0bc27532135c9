/*
 * Counts how many printed lines a text needs in a form cell and reports texts that exceed one
 * page. LinesNeeded splits the text at paragraph breaks and adds up LineCount for each paragraph.
 * CheckLength and FitsOnePage compare that total with PageLines. StoredPlainText reduces stored
 * rich text to what a reader sees. ConfirmUnprinted lets the user decide whether to go on when
 * items will not print.
 */
#include "Unprinted.h"

#include "Helpers.h"
#include "Prompter.h"

#include <QStringList>
#include <QTextDocument>

namespace PrintedCell {

int LinesNeeded(const QString& text, int width) {
    // Paragraphs end at \r\n, \r, \n and the Unicode paragraph and line separators.
    int lines = 0;
    qsizetype start = 0;
    // The loop runs one step past the end so that the last paragraph is counted too. For "a\r\nb",
    // "a" is counted at i=1, the '\n' is skipped, and "b" is counted at i=4. A trailing break adds
    // an empty final paragraph.
    for (qsizetype i = 0; i <= text.size(); ++i) {
        const char16_t c = i < text.size() ? text.at(i).unicode() : u'\0';
        if (i < text.size() && c != u'\n' && c != u'\r' && c != u'\u2029' && c != u'\u2028')
            continue;
        lines += LineCount(text.mid(start, i - start), width);
        // A CR LF pair ends only one paragraph, the same rule setParagraphText uses.
        if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    return lines;
}

bool FitsOnePage(const QString& text, int width) {
    return LinesNeeded(text, width) <= PageLines;
}

void CheckLength(QList<UnprintedItem>& items, const QString& caption, const QString& text,
                 int width, int page, const QString& box) {
    const int lines = LinesNeeded(text, width);
    // The item uses row -1, which marks it as belonging to a box rather than a grid row.
    if (lines > PageLines)
        items.append({QStringLiteral("%1：文字需要%2行，超出表格一页能印的%3行")
                          .arg(caption)
                          .arg(lines)
                          .arg(PageLines),
                      page, -1, box});
}

} // namespace PrintedCell

QString StoredPlainText(const QString& stored) {
    if (!Qt::mightBeRichText(stored))
        return stored;
    QTextDocument document;
    document.setHtml(stored);
    return document.toPlainText();
}

bool ConfirmUnprinted(const QList<UnprintedItem>& items) {
    if (items.isEmpty())
        return true;
    // A message box shows a limited number of lines; the rest are counted.
    constexpr qsizetype ShownItems = 15;
    QStringList lines;
    for (qsizetype k = 0; k < items.size() && k < ShownItems; ++k)
        lines << items.at(k).text;
    // With 20 items, 15 are listed and the 5 remaining are counted.
    if (items.size() > ShownItems)
        lines << QStringLiteral("……另有%1项").arg(items.size() - ShownItems);
    return AskBox(QStringLiteral("以下内容不会出现在表格中：\n") +
                      lines.join(QStringLiteral("；\n")) + QStringLiteral("，是否继续？"),
                  QStringLiteral("提示信息"), BoxFlags::YesNo) == BoxAnswer::Yes;
}
