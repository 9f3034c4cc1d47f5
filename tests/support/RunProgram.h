#pragma once
// Runs one of the built programs as a user would: in a process of its own, on the test's
// program folder, without a display.

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

struct ProgramRun {
    int exitCode = -1; // -1 when the program did not finish in time
    QString out;
    QString err;
};

// The path of a program built beside the tests ("vexa-import", "vexa-excel-import").
inline QString builtProgram(const char* name)
{
    return QStringLiteral(VEXA_BUILD_DIR "/") + QString::fromLatin1(name) + QStringLiteral(VEXA_EXE_SUFFIX);
}

inline ProgramRun runProgram(const QString& program, const QStringList& args, const QString& home,
                             const QByteArray& input = {}, const QString& workingDirectory = {})
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("VEXA_IMPORT_HOME"), home);
    p.setProcessEnvironment(env);
    if (!workingDirectory.isEmpty())
        p.setWorkingDirectory(workingDirectory);
    p.start(program, args);
    p.write(input);
    p.closeWriteChannel();
    ProgramRun r;
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}
