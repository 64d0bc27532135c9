#include "DocxPackage.h"

#include "WordDocument.h"

#include <QBuffer>
#include <QDateTime>
#include <quazip.h>
#include <quazipfile.h>
#include <quazipfileinfo.h>
#include <quazipnewinfo.h>
#include <zlib.h>

namespace {

// Parts whose content is compressed already: deflating them again gains nothing.
bool storedAsIs(const QString& name) {
    for (const char* extension : {".jpeg", ".jpg", ".png", ".gif"})
        if (name.endsWith(QLatin1String(extension), Qt::CaseInsensitive))
            return true;
    return false;
}

QByteArray inflateRaw(const QByteArray& compressed, quint64 size) {
    QByteArray out(static_cast<qsizetype>(size), Qt::Uninitialized);
    z_stream stream{};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        return {};
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.constData()));
    stream.avail_in = static_cast<uInt>(compressed.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = inflate(&stream, Z_FINISH);
    const bool complete = result == Z_STREAM_END && stream.total_out == size;
    inflateEnd(&stream);
    return complete ? out : QByteArray();
}

} // namespace

DocxPackage DocxPackage::read(QIODevice* device) {
    return fromBytes(device->readAll());
}

DocxPackage DocxPackage::fromBytes(const QByteArray& bytes) {
    QByteArray data = bytes;
    QBuffer buffer(&data);
    QuaZip zip(&buffer);
    if (!zip.open(QuaZip::mdUnzip))
        throw WordError(QStringLiteral("不是有效的Word文档（.docx）"));
    DocxPackage package;
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        QuaZipFileInfo64 info;
        if (!zip.getCurrentFileInfo(&info))
            throw WordError(QStringLiteral("文档已损坏，无法读取"));
        if (info.name.endsWith(QLatin1Char('/')))
            continue;
        QuaZipFile file(&zip);
        int method = 0;
        int level = 0;
        if (!file.open(QIODevice::ReadOnly, &method, &level, true))
            throw WordError(QStringLiteral("文档中的%1无法读取").arg(info.name));
        Part part;
        part.name = info.name;
        part.compressed = file.readAll();
        part.method = info.method;
        part.crc = info.crc;
        part.size = info.uncompressedSize;
        file.close();
        if (file.getZipError() != UNZ_OK ||
            static_cast<quint64>(part.compressed.size()) != info.compressedSize ||
            (part.method != 0 && part.method != Z_DEFLATED))
            throw WordError(QStringLiteral("文档中的%1已损坏").arg(info.name));
        package.parts_.append(std::move(part));
    }
    if (zip.getZipError() != UNZ_OK)
        throw WordError(QStringLiteral("文档已损坏，无法读取"));
    return package;
}

void DocxPackage::inflate(const Part& part) {
    if (part.inflated)
        return;
    QByteArray content =
        part.method == 0 ? part.compressed : inflateRaw(part.compressed, part.size);
    const auto crc = crc32(0, reinterpret_cast<const Bytef*>(content.constData()),
                           static_cast<uInt>(content.size()));
    if (static_cast<quint64>(content.size()) != part.size || crc != part.crc)
        throw WordError(QStringLiteral("文档中的%1已损坏").arg(part.name));
    part.data = std::move(content);
    part.inflated = true;
}

QByteArray DocxPackage::toBytes() const {
    QBuffer buffer;
    QuaZip zip(&buffer);
    if (!zip.open(QuaZip::mdCreate))
        throw WordError(QStringLiteral("无法生成文档"));
    const QDateTime stamp(QDate(1980, 1, 1), QTime(0, 0));
    for (const Part& p : parts_) {
        QuaZipFile file(&zip);
        QuaZipNewInfo info(p.name);
        info.dateTime = stamp;
        // A part read from a package keeps its compressed bytes until it is replaced.
        const bool raw = !p.compressed.isEmpty();
        bool written = false;
        if (raw) {
            info.uncompressedSize = p.size;
            written = file.open(QIODevice::WriteOnly, info, nullptr, p.crc, p.method,
                                Z_DEFAULT_COMPRESSION, true) &&
                      file.write(p.compressed) == p.compressed.size();
        } else {
            written = file.open(QIODevice::WriteOnly, info, nullptr, 0,
                                storedAsIs(p.name) ? 0 : Z_DEFLATED, Z_DEFAULT_COMPRESSION) &&
                      file.write(p.data) == p.data.size();
        }
        if (written)
            file.close();
        if (!written || file.getZipError() != ZIP_OK)
            throw WordError(QStringLiteral("无法生成文档中的%1").arg(p.name));
    }
    zip.close();
    if (zip.getZipError() != ZIP_OK)
        throw WordError(QStringLiteral("无法生成文档"));
    return buffer.data();
}

const DocxPackage::Part* DocxPackage::find(const QString& name) const {
    for (const Part& p : parts_)
        if (p.name == name)
            return &p;
    return nullptr;
}

bool DocxPackage::contains(const QString& name) const {
    return find(name) != nullptr;
}

QByteArray DocxPackage::part(const QString& name) const {
    const Part* p = find(name);
    if (!p)
        return {};
    inflate(*p);
    return p->data;
}

void DocxPackage::setPart(const QString& name, const QByteArray& data) {
    Part replacement;
    replacement.name = name;
    replacement.data = data;
    replacement.inflated = true;
    for (Part& p : parts_) {
        if (p.name == name) {
            p = std::move(replacement);
            return;
        }
    }
    parts_.append(std::move(replacement));
}

QStringList DocxPackage::partNames() const {
    QStringList names;
    for (const Part& p : parts_)
        names.append(p.name);
    return names;
}
