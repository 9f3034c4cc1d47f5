#pragma once
// A disk of the test's own: a shell script run in a mount namespace where it is root
// (unshare -m -r), so it may mount a tmpfs on a folder of the test — a small, full or
// read-only disk — that nothing else on the machine sees. Where no such namespace or tmpfs
// can be had (no unshare, user namespaces turned off, Windows) the run says so and the test
// skips instead of failing.

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>
#include <utility>
#include <vector>

struct OwnMountsRun {
    bool available = false; // false: no namespace or tmpfs here; `why` says what was missing
    QString why;
    bool finished = false; // false: the script was stopped after the time it was given
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs `script` with sh in a mount namespace of its own. The script finds the folder to mount
// on in $DISK (made here when missing) and the given variables in its environment; it exits
// 77 when it cannot mount, which is told as the namespace being unavailable.
inline OwnMountsRun runWithOwnMounts(const QString& disk, const QString& script,
                                     const std::vector<std::pair<QString, QString>>& vars, int timeoutMs)
{
    OwnMountsRun r;
    if (QStandardPaths::findExecutable(QStringLiteral("unshare")).isEmpty()) {
        r.why = QStringLiteral("unshare is missing");
        return r;
    }
    if (!QDir().mkpath(disk)) {
        r.why = QStringLiteral("the folder to mount on cannot be made: ") + disk;
        return r;
    }
    // Written beside the mount point (a file under it would be hidden by the mount) once the
    // namespace is entered, so unshare failing on its own is told from the script failing.
    const QString entered = disk + QStringLiteral(".entered");
    QFile::remove(entered);
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISK"), disk);
    env.insert(QStringLiteral("OWN_MOUNTS_ENTERED"), entered);
    for (const auto& [name, value] : vars)
        env.insert(name, value);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("unshare"), {QStringLiteral("-m"), QStringLiteral("-r"), QStringLiteral("sh"),
                                        QStringLiteral("-c"), QStringLiteral(": >\"$OWN_MOUNTS_ENTERED\"\n") + script});
    r.finished = p.waitForFinished(timeoutMs);
    if (!r.finished) {
        p.kill();
        p.waitForFinished();
    }
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    const bool wasEntered = QFileInfo::exists(entered);
    QFile::remove(entered);
    r.available = wasEntered && !(r.finished && r.exitCode == 77);
    if (!r.available)
        r.why = QStringLiteral("no tmpfs can be mounted here: ") + r.err;
    return r;
}
