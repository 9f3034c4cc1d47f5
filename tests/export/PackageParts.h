#pragma once
// Reads the parts of an .xlsx package (a zip file) by name, so tests can look at what a
// reader of cell texts does not show: formats, notes.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <map>
#include <ostream>
#include <zlib.h>

// Readable failure output for texts.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace packageparts {

inline uint32_t le(const QByteArray& b, qsizetype at, int bytes)
{
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | uint8_t(b[at + i]);
    return v;
}

// Every part by its name, inflated; empty when the file is no zip package.
inline std::map<QString, QByteArray> read(const QString& path)
{
    std::map<QString, QByteArray> parts;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return parts;
    const QByteArray zip = f.readAll();
    const qsizetype end = zip.lastIndexOf(QByteArray("PK\x05\x06", 4));
    if (end < 0 || end + 22 > zip.size())
        return parts;
    const uint32_t entries = le(zip, end + 10, 2);
    qsizetype at = le(zip, end + 16, 4);
    for (uint32_t i = 0; i < entries && at + 46 <= zip.size(); ++i) {
        const uint32_t method = le(zip, at + 10, 2), packed = le(zip, at + 20, 4), size = le(zip, at + 24, 4);
        const uint32_t nameLength = le(zip, at + 28, 2), extra = le(zip, at + 30, 2), comment = le(zip, at + 32, 2);
        const uint32_t local = le(zip, at + 42, 4);
        const QString name = QString::fromUtf8(zip.mid(at + 46, nameLength));
        const qsizetype data = local + 30 + le(zip, local + 26, 2) + le(zip, local + 28, 2);
        QByteArray out(qsizetype(size), '\0');
        if (method == 0) {
            out = zip.mid(data, packed);
        } else {
            z_stream z{};
            inflateInit2(&z, -15);
            z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zip.constData() + data));
            z.avail_in = packed;
            z.next_out = reinterpret_cast<Bytef*>(out.data());
            z.avail_out = size;
            inflate(&z, Z_FINISH);
            inflateEnd(&z);
        }
        parts[name] = out;
        at += 46 + nameLength + extra + comment;
    }
    return parts;
}

} // namespace packageparts
