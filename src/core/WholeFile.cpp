#include "core/WholeFile.h"

#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>
#include <cstring>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

namespace core {

QString fileErrorReason(int error)
{
    switch (error) {
    case ENOSPC: return QStringLiteral("磁盘空间不足");
#ifdef EDQUOT
    case EDQUOT: return QStringLiteral("超出磁盘配额");
#endif
    case EFBIG: return QStringLiteral("文件超出允许的大小");
    case EROFS: return QStringLiteral("磁盘是只读的");
    case EACCES:
    case EPERM: return QStringLiteral("没有写入权限");
    case EIO: return QStringLiteral("磁盘读写出错");
    case ENOENT: return QStringLiteral("文件夹不存在");
    case EISDIR: return QStringLiteral("该位置是同名的文件夹");
    default: break;
    }
    // The system's own text is English; it follows the Chinese words for whoever can use it.
    return error ? QStringLiteral("写入失败（%1）").arg(QString::fromLocal8Bit(std::strerror(error)))
                 : QStringLiteral("写入失败");
}

QString writeFileWhole(const QString& path, const QByteArray& bytes, bool ownerOnly)
{
    if (QFileInfo(path).isDir())
        return fileErrorReason(EISDIR);
    QSaveFile f(path);
    errno = 0;
    if (!f.open(QIODevice::WriteOnly))
        return fileErrorReason(errno);
    // Narrowed before the first byte is written, and again on the final file.
    const auto ownerRw = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    if (ownerOnly)
        f.setPermissions(ownerRw);
    // Each step is checked on its own: the file device buffers what is written, and a flush
    // that fails when the buffer finally reaches a full disk would otherwise go unnoticed
    // and the shortened file would replace the old one.
    errno = 0;
    if (f.write(bytes) != bytes.size() || !f.flush()) {
        const int error = errno;
        f.cancelWriting();
        return fileErrorReason(error);
    }
#ifdef Q_OS_WIN
    const bool synced = _commit(f.handle()) == 0;
#else
    const bool synced = ::fsync(f.handle()) == 0;
#endif
    if (!synced) {
        const int error = errno;
        f.cancelWriting();
        return fileErrorReason(error);
    }
    errno = 0;
    if (!f.commit())
        return fileErrorReason(errno);
    if (ownerOnly)
        QFile::setPermissions(path, ownerRw);
    return {};
}

} // namespace core
