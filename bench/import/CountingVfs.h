#pragma once
#include <QString>
#include <cstdint>

// What SQLite asks of the disk, counted: a VFS over the default one, made the default for
// the whole process (the Qt driver and the benchmark's own connections share the library),
// that counts the bytes each write hands down, the syncs of files and of folders, and the
// files deleted. Beside it, what the kernel counted for the process (/proc/self/io).
namespace bench {

struct DiskCounts {
    std::uint64_t bytesWritten = 0; // through SQLite's xWrite, every file it opened
    std::uint64_t journalBytes = 0; // of which to rollback journals
    std::uint64_t tempBytes = 0;    // of which to temporary files
    std::uint64_t syncs = 0;        // xSync of files, and of folders after a delete
    std::uint64_t deletes = 0;      // files SQLite deleted
    std::uint64_t deviceBytes = 0;  // the kernel's write_bytes less cancelled_write_bytes

    DiskCounts operator-(const DiskCounts& o) const
    {
        return {bytesWritten - o.bytesWritten, journalBytes - o.journalBytes, tempBytes - o.tempBytes, syncs - o.syncs,
                deletes - o.deletes,           deviceBytes - o.deviceBytes};
    }
};

// Registers the counting VFS as the default; once, before the first connection opens.
void countDiskTraffic();
DiskCounts diskCounts();

// The file system type of a folder ("ext4", "tmpfs", …) as /proc/self/mounts names it.
QString fileSystemOf(const QString& folder);

} // namespace bench
