#pragma once

#include "frame/models/i_application.h"

#include <QHash>
#include <QStringList>

#include <stdexcept>

namespace tallyscope::testing {

// The application service over a map: records reads by name and writes as "name=value", and
// fails on demand as an unavailable store would.
class FakeApplication : public IApplication {
public:
    QHash<QString, QString> cookies;
    QStringList reads;
    QStringList writes;
    bool failReads = false;
    bool failWrites = false;

    QCoro::Task<QString> getCookie(QString name) override {
        reads << name;
        if (failReads) {
            throw std::runtime_error("the preferences store is not available");
        }
        co_return cookies.value(name);
    }

    QCoro::Task<> setCookie(QString name, QString value) override {
        if (failWrites) {
            throw std::runtime_error("the preferences store is not available");
        }
        cookies.insert(name, value);
        writes << name + "=" + value;
        co_return;
    }
};

} // namespace tallyscope::testing
