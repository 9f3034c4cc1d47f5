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
    QString repname;                // attribute repname of the report element; empty when missing
    std::vector<UfoBlock> children; // every child element of the report element, in order
};

// Report files are small; a file larger than this is refused before it is parsed.
constexpr qint64 kMaxUfoFileBytes = 8 * 1024 * 1024;

// Elements inside each other and attributes of one element that a report file may have; a
// report needs three levels, a value's own markup a few more.
constexpr int kMaxUfoNesting = 64;
constexpr int kMaxUfoAttributes = 256;
// Blocks (cells) of one report; T3's largest reports have a few thousand.
constexpr int kMaxUfoBlocks = 20000;

// Reads and parses the file. An unreadable, oversized or malformed file, or one beyond the
// bounds above, raises core::VexaError telling which.
UfoDocument readUfoFile(const QString& fileName);
// The same for a document already in memory (the bytes of a file); fileName names it in
// the messages.
UfoDocument parseUfoXml(const QByteArray& bytes, const QString& fileName = {});

} // namespace reports
