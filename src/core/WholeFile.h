#pragma once
#include <QByteArray>
#include <QString>

namespace core {

// Writes a file whole or not at all: the bytes go into a new file beside it, are flushed and
// synced to the disk, and only then take the old file's place. When any step fails (a full
// or read-only disk, a missing permission) the old file stays exactly as it was and the
// reason is returned in the user's words; an empty text means the file was written. With
// ownerOnly the file is readable and writable by its owner only, from its first byte on.
QString writeFileWhole(const QString& path, const QByteArray& bytes, bool ownerOnly = false);

// The reason a file operation failed, in the user's words, from the system's error number.
QString fileErrorReason(int error);

} // namespace core
