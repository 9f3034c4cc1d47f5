#pragma once
#include <QFile>
#include <QString>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>
#include <zlib.h>

#include "sheet/XmlScanner.h"

// The zip package under .xlsx and .ods: its directory and its entries inflated piece by
// piece. Nothing a header claims is trusted for memory: an entry is read in pieces whatever
// size it states, and the bytes actually inflated are held against the size stated, the
// entry bound and the ratio bound of ReadLimits.h, so a crafted package of a few hundred
// bytes cannot make the reader ask for gigabytes.
namespace sheet::zip {

// A package whose structure does not hold together (raised by Package and EntryStream).
struct PackageBroken {};

class Package {
public:
    struct Entry {
        std::string name;
        uint16_t method = 0;
        uint32_t crc = 0;
        uint64_t compressed = 0;
        uint64_t size = 0;
        uint64_t localHeader = 0;
    };

    explicit Package(const QString& path);

    // The entry of that name (compared without regard to letter case), or nullptr.
    const Entry* find(std::string_view name) const;
    const std::vector<Entry>& entries() const { return m_entries; }
    QFile& file() { return m_file; }

private:
    void readDirectory();

    QFile m_file;
    std::vector<Entry> m_entries;
    std::unordered_set<std::string> m_names; // in lower case
};

// The content of one entry, inflated as it is read.
class EntryStream : public xml::ByteSource {
public:
    EntryStream(Package& package, const Package::Entry& entry);
    ~EntryStream() override;
    EntryStream(const EntryStream&) = delete;
    EntryStream& operator=(const EntryStream&) = delete;

    // Appends up to want bytes to out; false once the entry has ended.
    bool read(std::string& out, size_t want) override;
    // The whole entry, refused when it is longer than most bytes.
    std::string readAll(size_t most);

private:
    void fill();
    void finished();
    void check();

    QFile& m_file;
    const Package::Entry& m_entry;
    QByteArray m_in;
    size_t m_inPos = 0;
    uint64_t m_next = 0;
    uint64_t m_left = 0;
    uint64_t m_produced = 0;
    uLong m_crc = 0;
    z_stream m_z;
    bool m_inflating = false;
    bool m_done = false;
};

} // namespace sheet::zip
