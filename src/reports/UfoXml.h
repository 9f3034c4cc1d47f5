#pragma once
#include <QString>
#include <map>
#include <vector>

namespace reports {

// One child element of the report element: the texts of its own child elements by name,
// lower-cased (names are compared without regard to letter case; the last of two equal
// names wins).
struct UfoBlock {
    std::map<QString, QString> values;
    bool has(const QString& name) const { return values.count(name) != 0; }
};

// A UFO report file as read: the report element is the first element of the document.
struct UfoDocument {
    QString repname;               // attribute repname of the report element; empty when missing
    std::vector<UfoBlock> children; // every child element of the report element, in order
};

// Report files are small; a file larger than this is refused before it is parsed.
constexpr qint64 kMaxUfoFileBytes = 8 * 1024 * 1024;

// Reads and parses the file. An unreadable, oversized or malformed file raises
// core::VexaError telling which.
UfoDocument readUfoFile(const QString& fileName);
// The same for a document already in memory (the bytes of a file).
UfoDocument parseUfoXml(const QByteArray& bytes);

} // namespace reports
