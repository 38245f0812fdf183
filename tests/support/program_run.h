#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <functional>

namespace tallyscope::testing {

// What a finished program left behind; exitCode stays -1 when it did not end normally
// within two minutes.
struct ProgramRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs `program` to its end. With `outputFile`, standard output goes there instead;
// `childSetup` runs in the child just before the program starts (to set limits, say).
inline ProgramRun runProgram(const QString& program, const QStringList& arguments,
                             const QString& outputFile = {},
                             const std::function<void()>& childSetup = {}) {
    QProcess process;
    if (!outputFile.isEmpty()) {
        process.setStandardOutputFile(outputFile);
    }
    if (childSetup) {
        process.setChildProcessModifier(childSetup);
    }
    process.start(program, arguments);
    ProgramRun run;
    if (!process.waitForFinished(120'000) || process.exitStatus() != QProcess::NormalExit) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.exitCode = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

} // namespace tallyscope::testing
