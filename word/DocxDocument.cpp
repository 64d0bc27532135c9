/*
 * Opens a .docx package, edits the paragraphs of its main part, and writes the package back.
 * load() finds the main part through the package relationships and parses it in place over
 * Impl::mainText, so that buffer must live as long as the tree; the main part's relationships and
 * the content types are parsed into trees of their own. Paragraphs and table row end marks are
 * numbered from 1 in an index built on first use, and setParagraphText keeps that index in step
 * when it adds paragraphs. Inserting a picture adds a media part, a relationship and possibly a
 * content type, sizes the picture to its cell or page, and fills the paragraph with an inline
 * drawing.
 */
#include "DocxDocument.h"

#include "DocxPackage.h"
#include "WholeFile.h"

#include <QBuffer>
#include <QByteArrayMatcher>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <algorithm>
#include <charconv>
#include <pugixml.hpp>
#include <vector>

namespace {

// Namespace URIs written into the tree for an inserted picture; ensureRootNamespace refuses a
// document that binds w:document's wp or r prefix to another URI.
const char* const RelationshipsNs =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
const char* const DrawingNs =
    "http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing";
const char* const MainDrawingNs = "http://schemas.openxmlformats.org/drawingml/2006/main";
const char* const PictureNs = "http://schemas.openxmlformats.org/drawingml/2006/picture";
const char* const ImageRelationship =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/image";
// Matched against the end of each package relationship's Type, so any type ending this way marks
// the main part.
const char* const DocumentRelationshipSuffix = "/officeDocument";

// Word's default left and right cell margin, in twentieths of a point.
constexpr int DefaultCellMargin = 108;
// One twip is 1/1440 inch, and 914400 / 1440 = 635 EMU.
constexpr qint64 EmuPerTwip = 635;
constexpr qint64 EmuPerInch = 914400;

// The declaration is kept so the saved part still has it, and a whitespace-only text that is its
// element's only child is kept, as in a w:t holding one space; the default options would drop that
// text.
constexpr unsigned ParseOptions =
    pugi::parse_default | pugi::parse_declaration | pugi::parse_ws_pcdata_single;

// Collects pugixml's output into one QByteArray, chunk by chunk.
struct ByteWriter : pugi::xml_writer {
    QByteArray bytes;
    void write(const void* data, size_t size) override {
        bytes.append(static_cast<const char*>(data), static_cast<qsizetype>(size));
    }
};

// format_raw adds no indentation or line breaks, so no whitespace appears inside runs;
// expectedSize only presizes the buffer.
QByteArray serialise(const pugi::xml_document& doc, qsizetype expectedSize = 0) {
    ByteWriter writer;
    writer.bytes.reserve(expectedSize);
    doc.save(writer, "", pugi::format_raw, pugi::encoding_utf8);
    return writer.bytes;
}

// The bytes are parsed without changing data; a parse error throws a WordError naming the part.
void parsePart(pugi::xml_document& doc, const QByteArray& data, const QString& name) {
    const pugi::xml_parse_result result = doc.load_buffer(
        data.constData(), static_cast<size_t>(data.size()), ParseOptions, pugi::encoding_utf8);
    if (!result)
        throw WordError(QStringLiteral("文档中的%1已损坏").arg(name));
}

// Parses the text where it lies: the tree points into it, so it must outlive the tree and is
// not the text any more afterwards.
void parsePartInPlace(pugi::xml_document& doc, QByteArray& data, const QString& name) {
    const pugi::xml_parse_result result = doc.load_buffer_inplace(
        data.data(), static_cast<size_t>(data.size()), ParseOptions, pugi::encoding_utf8);
    if (!result)
        throw WordError(QStringLiteral("文档中的%1已损坏").arg(name));
}

// Compares the whole qualified name as written, prefix included, because pugixml does not resolve
// namespaces.
bool is(const pugi::xml_node& node, const char* name) {
    return qstrcmp(node.name(), name) == 0;
}

QString text(const pugi::char_t* value) {
    return QString::fromUtf8(value);
}

// The folder part of a part name, with its trailing '/', or empty at the package root.
QString folderOf(const QString& partName) {
    const qsizetype slash = partName.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : partName.left(slash + 1);
}

// Example: word/document.xml gives word/_rels/document.xml.rels, and a root part a.xml gives
// _rels/a.xml.rels, because folderOf is empty and mid(0) is the whole name.
QString relationshipsPartOf(const QString& partName) {
    const qsizetype slash = partName.lastIndexOf(QLatin1Char('/'));
    return folderOf(partName) + QStringLiteral("_rels/") + partName.mid(slash + 1) +
           QStringLiteral(".rels");
}

// Resolves a relationship target relative to the folder of its source part.
QString resolveTarget(const QString& folder, const QString& target) {
    // A leading '/' makes the target absolute from the package root; the part names used here
    // carry no leading slash.
    if (target.startsWith(QLatin1Char('/')))
        return target.mid(1);
    // Example: folder word/ and target ../media/x.png split into word, .., media, x.png; ".."
    // drops word, leaving media/x.png.
    QStringList parts = (folder + target).split(QLatin1Char('/'));
    QStringList resolved;
    for (const QString& p : parts) {
        if (p == QLatin1String(".."))
            resolved.removeLast();
        else if (!p.isEmpty() && p != QLatin1String("."))
            resolved.append(p);
    }
    return resolved.join(QLatin1Char('/'));
}

// Characters XML 1.0 allows in text, apart from the tab, line feed and carriage return that
// the callers handle themselves.
bool allowedInXml(char32_t c) {
    // Outside these ranges lie the other control characters, the surrogate block, and U+FFFE and
    // U+FFFF.
    return (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

QString withoutForbiddenCharacters(const QString& line) {
    // The test looks at one UTF-16 unit at a time, so any surrogate, even one of a valid pair,
    // sends the line to the loop below.
    const auto allowed = [](QChar c) {
        return !c.isSurrogate() && (c == QLatin1Char('\t') || allowedInXml(c.unicode()));
    };
    // The usual line has nothing to remove and is kept as it is.
    if (std::all_of(line.begin(), line.end(), allowed))
        return line;
    QString result;
    result.reserve(line.size());
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        // A well-formed pair is kept whole. A lone surrogate is dropped, and so is every control
        // character but the tab, CR and LF included; the callers split lines before calling this.
        if (c.isHighSurrogate() && i + 1 < line.size() && line.at(i + 1).isLowSurrogate()) {
            result.append(c);
            result.append(line.at(++i));
        } else if (!c.isSurrogate() && (c == QLatin1Char('\t') || allowedInXml(c.unicode()))) {
            result.append(c);
        }
    }
    return result;
}

// Splits text at every carriage return or line feed; a CR LF pair is one break.
QStringList splitLines(const QString& text) {
    // Example: "a\r\nb\n" gives "a", "b" and "". An empty text gives one empty line, so the result
    // is never empty, which setParagraphText relies on when it calls lines.first().
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            lines.append(text.mid(start, i - start));
            if (c == QLatin1Char('\r') && i + 1 < text.size() &&
                text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            start = i + 1;
        }
    }
    lines.append(text.mid(start));
    return lines;
}

// Elements of a paragraph that survive the replacement of its content.
bool keptInParagraph(const pugi::xml_node& child) {
    // The paragraph's properties and its bookmarks survive, so a rewrite keeps both the formatting
    // and the places bookmarks point to.
    return is(child, "w:pPr") || is(child, "w:bookmarkStart") || is(child, "w:bookmarkEnd");
}

void clearParagraph(pugi::xml_node paragraph, const pugi::xml_node& keep = {}) {
    // Children are gathered first and removed afterwards, so no removal happens while the children
    // are being walked. A null keep matches no child.
    std::vector<pugi::xml_node> removed;
    for (pugi::xml_node child : paragraph.children())
        if (!keptInParagraph(child) && child != keep)
            removed.push_back(child);
    for (const pugi::xml_node& child : removed)
        paragraph.remove_child(child);
}

// The first run of a paragraph, looking into hyperlinks, insertions and other run containers
// but not into pictures or text boxes.
pugi::xml_node firstRun(const pugi::xml_node& node) {
    for (pugi::xml_node child : node.children()) {
        if (is(child, "w:r"))
            return child;
        // Deleted runs give no formatting, and alternate content is not searched.
        if (is(child, "w:pPr") || is(child, "w:del") || is(child, "mc:AlternateContent"))
            continue;
        // Any other element, such as w:hyperlink or w:ins, is searched depth first, in document
        // order.
        if (child.type() == pugi::node_element)
            if (pugi::xml_node run = firstRun(child))
                return run;
    }
    return {};
}

// Builds the text a reader sees. Tabs become '\t' and breaks become '\n', while properties,
// deleted text, drawings, pictures and embedded objects add nothing. Other elements are searched
// depth first.
void collectText(const pugi::xml_node& node, QString& out) {
    for (pugi::xml_node child : node.children()) {
        if (is(child, "w:t"))
            out += text(child.child_value());
        else if (is(child, "w:tab"))
            out += QLatin1Char('\t');
        else if (is(child, "w:br") || is(child, "w:cr"))
            out += QLatin1Char('\n');
        else if (is(child, "w:pPr") || is(child, "w:rPr") || is(child, "w:drawing") ||
                 is(child, "w:pict") || is(child, "mc:AlternateContent") || is(child, "w:del") ||
                 is(child, "w:object"))
            continue;
        else if (child.type() == pugi::node_element)
            collectText(child, out);
    }
}

// The character formatting a written run starts from: that of the paragraph's first run, or,
// in an empty paragraph, that of its paragraph mark.
void copyRunProperties(const pugi::xml_node& paragraph, pugi::xml_node run) {
    // Falls back to the paragraph mark's formatting only when the first run has no w:rPr of its
    // own.
    pugi::xml_node source = firstRun(paragraph).child("w:rPr");
    bool fromMark = false;
    if (!source) {
        source = paragraph.child("w:pPr").child("w:rPr");
        fromMark = true;
    }
    // The copy becomes the run's first child, which w:rPr must be; the run is new and empty when
    // setParagraphText calls this.
    pugi::xml_node rPr = source ? run.append_copy(source) : run.append_child("w:rPr");
    if (fromMark) {
        // Revision marks of a paragraph mark have no place in a run.
        for (const char* name : {"w:ins", "w:del", "w:moveFrom", "w:moveTo", "w:rPrChange"})
            while (pugi::xml_node n = rPr.child(name))
                rPr.remove_child(n);
    }
    // An East Asian font is added unless the formatting already names one, directly or through a
    // theme. The eastAsia hint is then forced, and overwrites any hint that was there.
    pugi::xml_node fonts = rPr.child("w:rFonts");
    if (!fonts) {
        const pugi::xml_node style = rPr.child("w:rStyle");
        // Placed after w:rStyle, or else first, to keep the element order the schema requires
        // inside w:rPr.
        fonts = style ? rPr.insert_child_after("w:rFonts", style) : rPr.prepend_child("w:rFonts");
    }
    if (!fonts.attribute("w:eastAsia") && !fonts.attribute("w:eastAsiaTheme"))
        fonts.append_attribute("w:eastAsia") = "宋体";
    if (!fonts.attribute("w:hint"))
        fonts.append_attribute("w:hint");
    fonts.attribute("w:hint") = "eastAsia";
}

// Writes the line's text into the run, tabs as tabs; false when the line leaves nothing to
// write.
bool writeLine(pugi::xml_node run, const QString& line) {
    // Example: "a\tb" writes w:t "a", w:tab and w:t "b", while "\t" alone writes only a w:tab. A
    // line empty after cleaning writes nothing and returns false.
    const QString clean = withoutForbiddenCharacters(line);
    if (clean.isEmpty())
        return false;
    for (qsizetype start = 0;;) {
        const qsizetype tab = clean.indexOf(QLatin1Char('\t'), start);
        const qsizetype end = tab < 0 ? clean.size() : tab;
        if (end > start) {
            pugi::xml_node t = run.append_child("w:t");
            // Without preserve, leading, trailing and repeated spaces could be dropped when the
            // document is read.
            t.append_attribute("xml:space") = "preserve";
            t.text().set(QStringView(clean).sliced(start, end - start).toUtf8().constData());
        }
        if (tab < 0)
            return true;
        run.append_child("w:tab");
        start = tab + 1;
    }
}

// Appends a run of the line's text with the given character formatting (a w:rPr).
void appendLine(pugi::xml_node paragraph, const pugi::xml_node& runProperties,
                const QString& line) {
    // The copied w:rPr comes before the text. A blank line removes the run again, so the new
    // paragraph stays empty apart from its properties.
    pugi::xml_node run = paragraph.append_child("w:r");
    run.append_copy(runProperties);
    if (!writeLine(run, line))
        paragraph.remove_child(run);
}

// The highest identifier of the drawings (wp:docPr) in the text of a part; 0 when none.
qint64 highestDrawingId(const QByteArray& content) {
    // Scans raw bytes instead of a tree, so other parts need no parsing. Only an id in single or
    // double quotes, made of digits only and fitting in qint64, counts.
    static const QByteArrayMatcher drawing(QByteArrayLiteral("<wp:docPr"));
    qint64 highest = 0;
    // Each new search starts one past the last hit, so every <wp:docPr tag is visited.
    for (qsizetype at = drawing.indexIn(content); at >= 0; at = drawing.indexIn(content, at + 1)) {
        const qsizetype end = content.indexOf('>', at);
        // The tag runs to the next '>', or to the end of the text if none follows.
        const QByteArrayView tag(content.constData() + at, (end < 0 ? content.size() : end) - at);
        for (qsizetype i = tag.indexOf(" id="); i >= 0; i = tag.indexOf(" id=", i + 1)) {
            // " id=" is four characters, so the quote sits at i + 4 and the digits start at i + 5.
            const qsizetype first = i + 5;
            qsizetype last = first;
            while (last < tag.size() && tag[last] >= '0' && tag[last] <= '9')
                ++last;
            qint64 id = 0;
            // Requires matching opening and closing quotes around the digits. An empty digit run
            // or an overflowing one makes from_chars fail, and that id is skipped.
            if (first <= tag.size() && (tag[first - 1] == '"' || tag[first - 1] == '\'') &&
                last < tag.size() && tag[last] == tag[first - 1] &&
                std::from_chars(tag.data() + first, tag.data() + last, id).ec == std::errc())
                highest = std::max(highest, id);
        }
    }
    return highest;
}

// A missing node or attribute gives the fallback.
int intAttribute(const pugi::xml_node& node, const char* name, int fallback = 0) {
    const pugi::xml_attribute a = node.attribute(name);
    return a ? a.as_int(fallback) : fallback;
}

int gridSpan(const pugi::xml_node& cell) {
    // A missing span counts as 1, and zero or negative spans are raised to 1, so the column walks
    // always move forward.
    return std::max(1, intAttribute(cell.child("w:tcPr").child("w:gridSpan"), "w:val", 1));
}

bool continuesMerge(const pugi::xml_node& cell) {
    const pugi::xml_node merge = cell.child("w:tcPr").child("w:vMerge");
    if (!merge)
        return false;
    const pugi::xml_attribute val = merge.attribute("w:val");
    // A w:vMerge with no w:val, or with "continue", continues the cell above; any other value,
    // such as "restart", starts a new merge.
    return !val || qstrcmp(val.value(), "continue") == 0;
}

// The cell of row that starts at grid column column, if any.
pugi::xml_node cellAt(const pugi::xml_node& row, int column) {
    // Grid columns count from 0, after the columns skipped by gridBefore. Example: with gridBefore
    // 1 and cells spanning 2 and 1, the cells start at columns 1 and 3, so column 2 finds none.
    int at = intAttribute(row.child("w:trPr").child("w:gridBefore"), "w:val");
    for (pugi::xml_node cell : row.children("w:tc")) {
        if (at == column)
            return cell;
        at += gridSpan(cell);
        if (at > column)
            break;
    }
    return {};
}

int columnOf(const pugi::xml_node& cell) {
    const pugi::xml_node row = cell.parent();
    // The same walk as cellAt, but it stops at the given cell.
    int at = intAttribute(row.child("w:trPr").child("w:gridBefore"), "w:val");
    for (pugi::xml_node c : row.children("w:tc")) {
        if (c == cell)
            return at;
        at += gridSpan(c);
    }
    return at;
}

int margin(const pugi::xml_node& cell, const char* side, const char* logicalSide, int fallback) {
    // Assumes the w:tc lies directly in a w:tr that lies directly in the w:tbl.
    const pugi::xml_node table = cell.parent().parent();
    // The cell's own margins come first, then the table's defaults. For each, both the physical
    // side name and the logical one are tried. Only widths in twips (type dxa or no type) are
    // taken; others go on to the next candidate.
    for (const pugi::xml_node& margins :
         {cell.child("w:tcPr").child("w:tcMar"), table.child("w:tblPr").child("w:tblCellMar")}) {
        for (const char* name : {side, logicalSide}) {
            const pugi::xml_node m = margins.child(name);
            if (m && (!m.attribute("w:type") || qstrcmp(m.attribute("w:type").value(), "dxa") == 0))
                return intAttribute(m, "w:w", fallback);
        }
    }
    return fallback;
}

// A room a picture must fit, in EMU.
struct Box {
    qint64 width = 0;  // EMU
    qint64 height = 0; // EMU, 0 when the height may grow
};

Box textArea(const pugi::xml_node& body) {
    const pugi::xml_node section = body.child("w:sectPr");
    const pugi::xml_node size = section.child("w:pgSz");
    const pugi::xml_node margins = section.child("w:pgMar");
    // The defaults are used when the section leaves size or margins out. Example: 11906 − 1800 −
    // 1800 = 8306 twips, which is 5 274 310 EMU.
    const int width = intAttribute(size, "w:w", 11906) - intAttribute(margins, "w:left", 1800) -
                      intAttribute(margins, "w:right", 1800);
    const int height = intAttribute(size, "w:h", 16838) - intAttribute(margins, "w:top", 1440) -
                       intAttribute(margins, "w:bottom", 1440);
    // max(…, 1) keeps the area positive when the margins exceed the page, so placePicture always
    // has a height bound in the body.
    return {std::max(width, 1) * EmuPerTwip, std::max(height, 1) * EmuPerTwip};
}

Box cellArea(const pugi::xml_node& cell) {
    const pugi::xml_node row = cell.parent();
    const pugi::xml_node table = row.parent();
    const int column = columnOf(cell);
    const int span = gridSpan(cell);
    std::vector<int> grid;
    for (pugi::xml_node col : table.child("w:tblGrid").children("w:gridCol"))
        grid.push_back(intAttribute(col, "w:w"));
    int width = 0;
    // The width comes from the table grid when the grid holds every column the cell spans;
    // otherwise it comes from a w:tcW in twips, or is 0. Example: grid 2000 and 3000, with the
    // cell at column 0 spanning 2, gives 5000 − 108 − 108 = 4784 twips.
    if (column + span <= static_cast<int>(grid.size())) {
        for (int i = column; i < column + span; ++i)
            width += grid[static_cast<size_t>(i)];
    } else {
        const pugi::xml_node w = cell.child("w:tcPr").child("w:tcW");
        width = qstrcmp(w.attribute("w:type").value(), "dxa") == 0 ? intAttribute(w, "w:w") : 0;
    }
    width -= margin(cell, "w:left", "w:start", DefaultCellMargin) +
             margin(cell, "w:right", "w:end", DefaultCellMargin);

    // The rows the cell covers: its own and those where a vertical merge continues it.
    int height = 0;
    bool heightKnown = true;
    pugi::xml_node r = row;
    // The cell's own row always counts. Following rows count while their cell at the same start
    // column continues the merge. A row with no height, or with rule "auto", makes the height
    // unknown; an "atLeast" height counts as known.
    do {
        const pugi::xml_node h = r.child("w:trPr").child("w:trHeight");
        if (!h || qstrcmp(h.attribute("w:hRule").value(), "auto") == 0)
            heightKnown = false;
        height += intAttribute(h, "w:val");
        r = r.next_sibling("w:tr");
    } while (r && continuesMerge(cellAt(r, column)));
    height -= margin(cell, "w:top", "w:top", 0) + margin(cell, "w:bottom", "w:bottom", 0);

    Box box;
    // Example: two merged rows of 400 twips with no margins give 800 × 635 × 95 / 100 = 482 600
    // EMU.
    box.width = std::max(width, 1) * EmuPerTwip;
    // A little room for the line the picture stands on.
    box.height = heightKnown && height > 0 ? height * EmuPerTwip * 95 / 100 : 0;
    return box;
}

pugi::xml_node enclosingCell(pugi::xml_node node) {
    // Stops at w:body, so a body paragraph has no cell, and a paragraph in a nested table gets its
    // innermost cell.
    for (pugi::xml_node n = node.parent(); n; n = n.parent()) {
        if (is(n, "w:tc"))
            return n;
        if (is(n, "w:body"))
            break;
    }
    return {};
}

// Reuses an existing attribute, because pugixml's append_attribute would add a second one with the
// same name.
void setAttribute(pugi::xml_node node, const char* name, const char* value) {
    pugi::xml_attribute a = node.attribute(name);
    if (!a)
        a = node.append_attribute(name);
    a = value;
}

void setAttribute(pugi::xml_node node, const char* name, qint64 value) {
    setAttribute(node, name, QByteArray::number(value).constData());
}

// A picture as it goes into the package: its bytes, the extension and content type of its
// part, and its size in pixels with the resolution it declares (0 when it declares none).
struct EncodedPicture {
    QByteArray bytes;
    QString extension;
    // Set only from string literals, which outlive the picture.
    const char* contentType = nullptr;
    QSize pixels;
    int dotsPerMeterX = 0;
    int dotsPerMeterY = 0;
};

// Reads length bytes starting at at as one unsigned big-endian number; length must be at most 4.
// Example: 0x01 0x02 gives 258.
quint32 bigEndian(const QByteArray& bytes, qsizetype at, int length) {
    quint32 value = 0;
    for (int i = 0; i < length; ++i)
        value = (value << 8) | static_cast<quint8>(bytes.at(at + i));
    return value;
}

// The size and resolution of a JPEG picture from its frame and JFIF headers; false when the
// bytes are no JPEG picture whose frame header comes before its image data.
bool readJpegHeaders(const QByteArray& bytes, EncodedPicture& picture) {
    if (!bytes.startsWith("\xFF\xD8\xFF"))
        return false;
    // Segments start after the two-byte start marker, and each one begins with 0xFF followed by a
    // marker byte.
    qsizetype at = 2;
    while (at + 4 <= bytes.size()) {
        if (static_cast<quint8>(bytes.at(at)) != 0xFF)
            return false;
        const quint8 marker = static_cast<quint8>(bytes.at(at + 1));
        // Fill bytes of 0xFF before a marker are skipped one at a time.
        if (marker == 0xFF) {
            ++at;
            continue;
        }
        // These markers carry no length field and take two bytes only.
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {
            at += 2;
            continue;
        }
        const qsizetype length = bigEndian(bytes, at + 2, 2);
        const qsizetype segment = at + 4;
        // A length below 2, or one running past the end, means broken data. Reaching 0xDA, where
        // the image data starts, before any frame header means the size cannot be read.
        if (length < 2 || at + 2 + length > bytes.size() || marker == 0xDA)
            return false;
        // The density unit is at segment offset 7, and the x and y densities follow at offsets 8
        // and 10. Example: 72 per inch gives int(7200 / 2.54) = 2834 dots per metre.
        if (marker == 0xE0 && length >= 16 && bytes.mid(segment, 5) == QByteArray("JFIF", 5)) {
            // Densities in dots per inch (unit 1) or per centimetre (unit 2), read as the
            // image library reads them.
            const int unit = static_cast<quint8>(bytes.at(segment + 7));
            const double x = bigEndian(bytes, segment + 8, 2);
            const double y = bigEndian(bytes, segment + 10, 2);
            if (unit == 1) {
                picture.dotsPerMeterX = int(100. * x / 2.54);
                picture.dotsPerMeterY = int(100. * y / 2.54);
            } else if (unit == 2) {
                picture.dotsPerMeterX = int(100. * x);
                picture.dotsPerMeterY = int(100. * y);
            }
        }
        // 0xC4, 0xC8 and 0xCC lie in this range but are not frame headers. A frame header holds
        // the precision, then the height, then the width.
        const bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame && length >= 7) {
            picture.pixels =
                QSize(int(bigEndian(bytes, segment + 3, 2)), int(bigEndian(bytes, segment + 1, 2)));
            return !picture.pixels.isEmpty();
        }
        // Skips the two marker bytes and the segment; the segment length counts its own two length
        // bytes.
        at += 2 + length;
    }
    return false;
}

// The size and resolution of a PNG picture from its header and physical-size chunks.
bool readPngHeaders(const QByteArray& bytes, EncodedPicture& picture) {
    // IHDR must be the first chunk, with its type at offset 12 and its width and height at 16 and
    // 20. 33 bytes are 8 of signature, 4 of length, 4 of type, 13 of data and 4 of CRC.
    if (!bytes.startsWith("\x89PNG\r\n\x1A\n") || bytes.size() < 33 || bytes.mid(12, 4) != "IHDR")
        return false;
    picture.pixels = QSize(int(bigEndian(bytes, 16, 4)), int(bigEndian(bytes, 20, 4)));
    qsizetype at = 8;
    // Each chunk holds a 4-byte length, a 4-byte type, the data and a 4-byte CRC, so the next
    // chunk starts 12 + length further on. The walk stops at the first image data chunk or at a
    // chunk that runs past the end.
    while (at + 12 <= bytes.size()) {
        const qsizetype length = bigEndian(bytes, at, 4);
        const QByteArray type = bytes.mid(at + 4, 4);
        if (type == "IDAT" || at + 12 + length > bytes.size())
            break;
        // The data holds x and y pixels per unit and then a unit byte; only unit 1, the metre, is
        // taken.
        if (type == "pHYs" && length >= 9 && bytes.at(at + 16) == 1) {
            picture.dotsPerMeterX = int(bigEndian(bytes, at + 8, 4));
            picture.dotsPerMeterY = int(bigEndian(bytes, at + 12, 4));
        }
        at += 12 + length;
    }
    return !picture.pixels.isEmpty();
}

// A JPEG or PNG picture goes into the package with its own bytes, never decoded.
bool keptAsItIs(const QByteArray& bytes, EncodedPicture& picture) {
    // The bytes are assigned before the checks, so a false result leaves a partly filled picture
    // that the caller replaces entirely.
    picture.bytes = bytes;
    if (readJpegHeaders(bytes, picture)) {
        picture.extension = QStringLiteral("jpeg");
        picture.contentType = "image/jpeg";
        return true;
    }
    if (readPngHeaders(bytes, picture)) {
        picture.extension = QStringLiteral("png");
        picture.contentType = "image/png";
        return true;
    }
    return false;
}

// A picture held as pixels, converted once to PNG.
EncodedPicture pngPicture(const QImage& image) {
    EncodedPicture picture;
    // QBuffer writes the encoded PNG straight into picture.bytes.
    QBuffer buffer(&picture.bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        throw WordError(QStringLiteral("图片无法保存为PNG格式"));
    picture.extension = QStringLiteral("png");
    picture.contentType = "image/png";
    picture.pixels = image.size();
    picture.dotsPerMeterX = image.dotsPerMeterX();
    picture.dotsPerMeterY = image.dotsPerMeterY();
    return picture;
}

} // namespace

// Everything an open document holds: the package, the three trees it edits, the paragraph index
// and the next drawing identifier.
struct DocxDocument::Impl {
    // One numbered place. A table row's end mark counts as a place after the paragraphs of that
    // row.
    struct Ordinal {
        pugi::xml_node node; // the paragraph, or the row whose end mark this is
        bool rowEnd = false;
    };

    DocxPackage package;
    QString mainPart;
    QString relationshipsPart;
    // The main text the document's tree was parsed in.
    QByteArray mainText;
    // The highest drawing identifier of the main text as read.
    qint64 mainTextDrawings = 0;
    pugi::xml_document document;
    pugi::xml_document relationships;
    pugi::xml_document contentTypes;
    // Built at the first use and kept up to date by every change of the paragraphs.
    mutable std::vector<Ordinal> ordinals;
    mutable bool indexed = false;
    // The identifier the next inserted drawing takes; 0 until the document has been looked at.
    qint64 nextDrawing = 0;
    // Whether the content types and the relationships of the main part were changed.
    bool packagePartsChanged = false;

    void load();
    void collect(const pugi::xml_node& node) const;
    const std::vector<Ordinal>& index() const;
    const Ordinal& at(int ordinal) const;
    pugi::xml_node paragraph(int ordinal) const;
    void ensureRootNamespace(const char* prefix, const char* uri);
    QString addImagePart(const EncodedPicture& picture);
    qint64 takeDrawingId();
    void placePicture(int ordinal, const EncodedPicture& picture);
};

// The content types part and the package relationships must exist. When several relationships
// point to a main part, the last one wins, and its target is resolved from the package root.
void DocxDocument::Impl::load() {
    pugi::xml_document packageRelationships;
    if (!package.contains(QStringLiteral("[Content_Types].xml")) ||
        !package.contains(QStringLiteral("_rels/.rels")))
        throw WordError(QStringLiteral("不是有效的Word文档（.docx）"));
    parsePart(contentTypes, package.part(QStringLiteral("[Content_Types].xml")),
              QStringLiteral("[Content_Types].xml"));
    parsePart(packageRelationships, package.part(QStringLiteral("_rels/.rels")),
              QStringLiteral("_rels/.rels"));
    for (pugi::xml_node rel :
         packageRelationships.child("Relationships").children("Relationship")) {
        if (text(rel.attribute("Type").value()).endsWith(QLatin1String(DocumentRelationshipSuffix)))
            mainPart = resolveTarget(QString(), text(rel.attribute("Target").value()));
    }
    if (mainPart.isEmpty() || !package.contains(mainPart))
        throw WordError(QStringLiteral("文档中没有正文"));
    mainText = package.part(mainPart);
    // The drawing identifiers are read before parsing, because in-place parsing turns mainText
    // into the tree's storage.
    mainTextDrawings = highestDrawingId(mainText);
    parsePartInPlace(document, mainText, mainPart);
    if (!document.child("w:document").child("w:body"))
        throw WordError(QStringLiteral("文档的正文无法识别"));
    relationshipsPart = relationshipsPartOf(mainPart);
    // A main part with no relationships part gets a new tree with a declaration and a root. That
    // part is written only if a picture is added.
    if (package.contains(relationshipsPart)) {
        parsePart(relationships, package.part(relationshipsPart), relationshipsPart);
    } else {
        pugi::xml_node decl = relationships.append_child(pugi::node_declaration);
        decl.append_attribute("version") = "1.0";
        decl.append_attribute("encoding") = "UTF-8";
        decl.append_attribute("standalone") = "yes";
    }
    if (!relationships.child("Relationships")) {
        pugi::xml_node root = relationships.append_child("Relationships");
        root.append_attribute("xmlns") =
            "http://schemas.openxmlformats.org/package/2006/relationships";
    }
}

// Numbers places in document order. Example: a paragraph, a one-row table with two one-paragraph
// cells, then a paragraph give ordinals 1; 2 and 3; 4 for the row end; and 5. Property elements
// and mc:Fallback are not entered, so alternate content is counted from mc:Choice only.
void DocxDocument::Impl::collect(const pugi::xml_node& node) const {
    for (pugi::xml_node child : node.children()) {
        if (child.type() != pugi::node_element)
            continue;
        if (is(child, "w:p")) {
            ordinals.push_back({child, false});
        } else if (is(child, "w:tr")) {
            collect(child);
            ordinals.push_back({child, true});
        } else if (!is(child, "w:sectPr") && !is(child, "w:tblPr") && !is(child, "w:tblGrid") &&
                   !is(child, "w:trPr") && !is(child, "w:tcPr") && !is(child, "mc:Fallback")) {
            collect(child);
        }
    }
}

const std::vector<DocxDocument::Impl::Ordinal>& DocxDocument::Impl::index() const {
    if (!indexed) {
        ordinals.clear();
        collect(document.child("w:document").child("w:body"));
        indexed = true;
    }
    return ordinals;
}

// Ordinals run from 1 to the count; anything outside throws a WordError that gives the count.
const DocxDocument::Impl::Ordinal& DocxDocument::Impl::at(int ordinal) const {
    const std::vector<Ordinal>& all = index();
    if (ordinal < 1 || ordinal > static_cast<int>(all.size()))
        throw WordError(QStringLiteral("文档中没有第%1段（共%2段）").arg(ordinal).arg(all.size()));
    return all[static_cast<size_t>(ordinal - 1)];
}

// Throws when the ordinal is a row end mark, since such a mark has no paragraph to write into.
pugi::xml_node DocxDocument::Impl::paragraph(int ordinal) const {
    const Ordinal& o = at(ordinal);
    if (o.rowEnd)
        throw WordError(QStringLiteral("文档的第%1段是表格行的结束标记，不能写入").arg(ordinal));
    return o.node;
}

// Declares the prefix on w:document so the inserted wp: and r: names resolve. The same prefix
// already bound to another URI would change their meaning, so that case throws.
void DocxDocument::Impl::ensureRootNamespace(const char* prefix, const char* uri) {
    pugi::xml_node root = document.child("w:document");
    const QByteArray name = QByteArray("xmlns:") + prefix;
    pugi::xml_attribute a = root.attribute(name.constData());
    if (!a)
        root.append_attribute(name.constData()) = uri;
    else if (qstrcmp(a.value(), uri) != 0)
        throw WordError(QStringLiteral("文档的格式无法识别，不能插入图片"));
}

QString DocxDocument::Impl::addImagePart(const EncodedPicture& picture) {
    const QString mediaFolder = folderOf(mainPart) + QStringLiteral("media/");
    const QStringList names = package.partNames();
    int n = 1;
    while (std::any_of(names.begin(), names.end(), [&](const QString& name) {
        return name.startsWith(mediaFolder + QStringLiteral("image%1.").arg(n));
    }))
        ++n;
    const QString fileName = QStringLiteral("image%1.%2").arg(n).arg(picture.extension);
    package.setPart(mediaFolder + fileName, picture.bytes);
    // The media part is already in the package; the flag makes save write the relationships and
    // content types as well.
    packagePartsChanged = true;

    pugi::xml_node root = relationships.child("Relationships");
    QStringList ids;
    for (pugi::xml_node rel : root.children("Relationship"))
        ids.append(text(rel.attribute("Id").value()));
    // Takes the lowest free rId. Example: rId1, rId2 and rId4 give rId3.
    int k = 1;
    while (ids.contains(QStringLiteral("rId%1").arg(k)))
        ++k;
    const QString id = QStringLiteral("rId%1").arg(k);
    pugi::xml_node rel = root.append_child("Relationship");
    rel.append_attribute("Id") = id.toUtf8().constData();
    rel.append_attribute("Type") = ImageRelationship;
    // The target is relative to the main part's folder, as relationships of that part are
    // resolved.
    rel.append_attribute("Target") = (QStringLiteral("media/") + fileName).toUtf8().constData();

    pugi::xml_node types = contentTypes.child("Types");
    bool known = false;
    // A Default for the extension is added only when none exists, whatever its case.
    for (pugi::xml_node def : types.children("Default"))
        known = known || text(def.attribute("Extension").value())
                                 .compare(picture.extension, Qt::CaseInsensitive) == 0;
    if (!known) {
        pugi::xml_node def = types.prepend_child("Default");
        def.append_attribute("Extension") = picture.extension.toUtf8().constData();
        def.append_attribute("ContentType") = picture.contentType;
    }
    return id;
}

qint64 DocxDocument::Impl::takeDrawingId() {
    if (nextDrawing == 0) {
        // Drawing identifiers are unique across the main text, headers, footers and notes.
        // Every drawing the document has came with its parts' text (the main text as read;
        // the drawings inserted since take their identifiers from here), so the text tells
        // the highest one without walking the tree.
        qint64 highest = mainTextDrawings;
        for (const QString& name : package.partNames())
            if (name != mainPart && name.endsWith(QLatin1String(".xml")))
                highest = std::max(highest, highestDrawingId(package.part(name)));
        nextDrawing = highest + 1;
    }
    // Hands out the current identifier and moves on, so each inserted drawing gets a new one above
    // every identifier found.
    return nextDrawing++;
}

DocxDocument::DocxDocument() : d(std::make_unique<Impl>()) {}

DocxDocument::~DocxDocument() = default;

std::unique_ptr<DocxDocument> DocxDocument::open(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw WordError(QStringLiteral("文件%1无法打开：%2").arg(fileName, file.errorString()));
    return read(&file);
}

std::unique_ptr<DocxDocument> DocxDocument::read(QIODevice* device) {
    // If load throws, the unique_ptr frees the partly built document.
    std::unique_ptr<DocxDocument> doc(new DocxDocument);
    doc->d->package = DocxPackage::read(device);
    doc->d->load();
    return doc;
}

void DocxDocument::save(QIODevice* device) const {
    // Parts are set on out, not on d->package.
    DocxPackage out = d->package;
    // Written text adds to the size the main text had.
    out.setPart(d->mainPart, serialise(d->document, d->mainText.size() * 3 / 2));
    if (d->packagePartsChanged) {
        out.setPart(QStringLiteral("[Content_Types].xml"), serialise(d->contentTypes));
        out.setPart(d->relationshipsPart, serialise(d->relationships));
    }
    const QByteArray bytes = out.toBytes();
    if (device->write(bytes) != bytes.size())
        throw WordError(QStringLiteral("文档无法写入：%1").arg(device->errorString()));
}

void DocxDocument::saveAs(const QString& fileName) const {
    const QString cause = WriteWholeFile(fileName, [this](QIODevice& file) {
        save(&file);
        return true;
    });
    // A non-empty cause from WriteWholeFile becomes a WordError naming the file.
    if (!cause.isEmpty())
        throw WordError(QStringLiteral("文件%1无法写入：%2").arg(fileName, cause));
}

int DocxDocument::paragraphCount() const {
    // Row end marks are included in the count.
    return static_cast<int>(d->index().size());
}

QString DocxDocument::paragraphText(int ordinal) const {
    const Impl::Ordinal& o = d->at(ordinal);
    QString result;
    if (!o.rowEnd)
        collectText(o.node, result);
    return result;
}

void DocxDocument::setParagraphText(int ordinal, const QString& text) {
    pugi::xml_node p = d->paragraph(ordinal);
    // The character formatting every written run takes is made once, before the old content
    // goes, in the run that takes the first line.
    pugi::xml_node firstLineRun = p.append_child("w:r");
    copyRunProperties(p, firstLineRun);
    const pugi::xml_node format = firstLineRun.child("w:rPr");
    clearParagraph(p, firstLineRun);

    // Example: "a\nb\nc" writes "a" into p and adds two paragraphs after it, each with a copy of
    // p's properties and the same run formatting.
    const QStringList lines = splitLines(text);
    const pugi::xml_node properties = p.child("w:pPr");
    pugi::xml_node previous = p;
    std::vector<Impl::Ordinal> added;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        // Each new paragraph goes straight after the previous one, under the same parent, so the
        // lines of a cell paragraph stay in that cell.
        pugi::xml_node next = p.parent().insert_child_after("w:p", previous);
        if (properties)
            next.append_copy(properties);
        appendLine(next, format, lines.at(i));
        added.push_back({next, false});
        previous = next;
    }
    // An empty first line leaves p with only its properties and bookmarks.
    if (!writeLine(firstLineRun, lines.first()))
        p.remove_child(firstLineRun);
    // The new paragraphs follow the written one directly, so they take the ordinals after
    // it and every later ordinal moves on.
    d->ordinals.insert(d->ordinals.begin() + ordinal, added.begin(), added.end());
    // A section break carried by the paragraph mark stays behind the last of the paragraphs.
    if (previous != p) {
        // Every new paragraph copied p's properties, section break included. The break is removed
        // from p and from every new paragraph except the last, which keeps its copy.
        for (pugi::xml_node q = p; q != previous; q = q.next_sibling())
            if (pugi::xml_node section = q.child("w:pPr").child("w:sectPr"))
                q.child("w:pPr").remove_child(section);
    }
}

void DocxDocument::pasteIntoParagraph(int ordinal) {
    // Reads the current clipboard image; the call must run where QGuiApplication exists.
    const QImage picture = QGuiApplication::clipboard()->image();
    if (picture.isNull())
        throw WordError(QStringLiteral("剪贴板中没有图片，不能粘贴到第%1段").arg(ordinal));
    insertPicture(ordinal, picture);
}

void DocxDocument::insertPicture(int ordinal, const QImage& picture) {
    // Called first so that a wrong ordinal is reported before the picture is checked or encoded.
    d->paragraph(ordinal);
    if (picture.isNull())
        throw WordError(QStringLiteral("图片是空的，不能插入第%1段").arg(ordinal));
    d->placePicture(ordinal, pngPicture(picture));
}

void DocxDocument::insertPicture(int ordinal, const QByteArray& encoded) {
    d->paragraph(ordinal);
    EncodedPicture picture;
    // JPEG and PNG keep their own bytes. Any other format Qt can read is decoded and encoded again
    // as PNG.
    if (!keptAsItIs(encoded, picture)) {
        const QImage image = QImage::fromData(encoded);
        if (image.isNull())
            throw WordError(QStringLiteral("图片无法识别，不能插入第%1段").arg(ordinal));
        picture = pngPicture(image);
    }
    d->placePicture(ordinal, picture);
}

void DocxDocument::Impl::placePicture(int ordinal, const EncodedPicture& picture) {
    pugi::xml_node p = paragraph(ordinal);
    // Natural size from the picture's resolution, then scaled to the room available.
    const auto dpi = [](int dotsPerMeter) {
        // Example: 3780 dots per metre is about 96 dpi, and 0 or less falls back to 96. An
        // 800-pixel width at 96 dpi is 800 / 96 × 914400 = 7 620 000 EMU.
        return dotsPerMeter > 0 ? dotsPerMeter * 0.0254 : 96.0;
    };
    double width = picture.pixels.width() / dpi(picture.dotsPerMeterX) * EmuPerInch;
    double height = picture.pixels.height() / dpi(picture.dotsPerMeterY) * EmuPerInch;
    const pugi::xml_node cell = enclosingCell(p);
    const Box room = cell ? cellArea(cell) : textArea(document.child("w:document").child("w:body"));
    // The scale is never capped at 1, so a small picture is enlarged to fill the width. Example: 5
    // 274 310 / 7 620 000 ≈ 0.69.
    double scale = room.width / width;
    // Height limits the scale only when the room has a fixed height; in the body it always does.
    if (room.height > 0)
        scale = std::min(scale, room.height / height);
    const qint64 cx = std::max<qint64>(1, static_cast<qint64>(width * scale));
    const qint64 cy = std::max<qint64>(1, static_cast<qint64>(height * scale));

    // Namespaces are checked before anything changes, so a refusal leaves the document untouched.
    ensureRootNamespace("wp", DrawingNs);
    ensureRootNamespace("r", RelationshipsNs);
    const qint64 drawingId = takeDrawingId();
    const QString relationshipId = addImagePart(picture);
    const QByteArray name = QStringLiteral("图片 %1").arg(drawingId).toUtf8();

    // The picture replaces the paragraph's content; its properties and bookmarks stay.
    clearParagraph(p);
    // An exact line height would cut the picture off at the height of one text line.
    pugi::xml_node spacing = p.child("w:pPr").child("w:spacing");
    if (spacing && qstrcmp(spacing.attribute("w:lineRule").value(), "exact") == 0) {
        spacing.remove_attribute("w:lineRule");
        spacing.remove_attribute("w:line");
    }

    pugi::xml_node run = p.append_child("w:r");
    pugi::xml_node properties = run.append_child("w:rPr");
    // The run is marked to be left out of proofing.
    properties.append_child("w:noProof");
    pugi::xml_node inlined = run.append_child("w:drawing").append_child("wp:inline");
    for (const char* side : {"distT", "distB", "distL", "distR"})
        inlined.append_attribute(side) = "0";
    pugi::xml_node extent = inlined.append_child("wp:extent");
    setAttribute(extent, "cx", cx);
    setAttribute(extent, "cy", cy);
    pugi::xml_node effect = inlined.append_child("wp:effectExtent");
    for (const char* side : {"l", "t", "r", "b"})
        effect.append_attribute(side) = "0";
    // docPr and cNvPr share the drawing identifier and the name "图片 N".
    pugi::xml_node docPr = inlined.append_child("wp:docPr");
    setAttribute(docPr, "id", drawingId);
    docPr.append_attribute("name") = name.constData();
    pugi::xml_node locks =
        inlined.append_child("wp:cNvGraphicFramePr").append_child("a:graphicFrameLocks");
    // The a: and pic: namespaces are declared on the elements themselves, since the root need not
    // bind them.
    locks.append_attribute("xmlns:a") = MainDrawingNs;
    locks.append_attribute("noChangeAspect") = "1";
    pugi::xml_node graphic = inlined.append_child("a:graphic");
    graphic.append_attribute("xmlns:a") = MainDrawingNs;
    pugi::xml_node data = graphic.append_child("a:graphicData");
    data.append_attribute("uri") = PictureNs;
    pugi::xml_node pic = data.append_child("pic:pic");
    pic.append_attribute("xmlns:pic") = PictureNs;
    pugi::xml_node nv = pic.append_child("pic:nvPicPr");
    pugi::xml_node cNvPr = nv.append_child("pic:cNvPr");
    setAttribute(cNvPr, "id", drawingId);
    cNvPr.append_attribute("name") = name.constData();
    nv.append_child("pic:cNvPicPr");
    pugi::xml_node fill = pic.append_child("pic:blipFill");
    // r:embed links the picture to the relationship added above, which points to the media part.
    fill.append_child("a:blip").append_attribute("r:embed") = relationshipId.toUtf8().constData();
    fill.append_child("a:stretch").append_child("a:fillRect");
    pugi::xml_node shape = pic.append_child("pic:spPr");
    pugi::xml_node xfrm = shape.append_child("a:xfrm");
    pugi::xml_node off = xfrm.append_child("a:off");
    off.append_attribute("x") = "0";
    off.append_attribute("y") = "0";
    pugi::xml_node ext = xfrm.append_child("a:ext");
    setAttribute(ext, "cx", cx);
    setAttribute(ext, "cy", cy);
    pugi::xml_node geometry = shape.append_child("a:prstGeom");
    geometry.append_attribute("prst") = "rect";
    geometry.append_child("a:avLst");
}

DocxDocument::Place DocxDocument::place(int ordinal) const {
    const Impl::Ordinal& o = d->at(ordinal);
    if (o.rowEnd)
        return Place::RowEnd;
    // A body paragraph is one with no enclosing cell before w:body.
    return enclosingCell(o.node) ? Place::TableCell : Place::Body;
}

int DocxDocument::paragraphsInCell(int ordinal) const {
    const Impl::Ordinal& o = d->at(ordinal);
    if (o.rowEnd)
        return 0;
    const pugi::xml_node cell = enclosingCell(o.node);
    if (!cell)
        return 0;
    int count = 0;
    // Counts only the cell's direct paragraphs; paragraphs of tables nested in the cell are not
    // counted.
    for (pugi::xml_node child : cell.children("w:p"))
        static_cast<void>(child), ++count;
    return count;
}
