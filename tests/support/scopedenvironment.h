#pragma once

#include <QByteArray>
#include <QString>

namespace drelm::test {

/// Sets an environment variable while it lives and restores it afterwards.
class ScopedEnvironment final {
public:
    ScopedEnvironment(const char* name, const QString& value) : name_(name), old_(qgetenv(name)) {
        qputenv(name, value.toLocal8Bit());
    }
    ~ScopedEnvironment() { qputenv(name_, old_); }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    const char* name_;
    QByteArray old_;
};

} // namespace drelm::test
