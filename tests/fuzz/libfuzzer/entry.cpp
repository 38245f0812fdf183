// The libFuzzer entry of one target: FUZZ_TARGET names its function in fuzz_targets.h.

#include "fuzz_targets.h"

#include <QCoreApplication>
#include <QLoggingCategory>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // The preferences store answers on the event loop.
    static QCoreApplication application(*argc, *argv);
    // Millions of runs: the log lines of unreadable input would drown the fuzzer's own.
    QLoggingCategory::setFilterRules(QStringLiteral("*=false"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tallyscope::fuzzing::FUZZ_TARGET(data, size);
    return 0;
}
