#pragma once

#include "shell/update/secretstore.h"

namespace drelm::update {

/// A store that keeps its secrets beyond the session, or not, and counts how often it is read.
class CountingSecretStore final : public SecretStore {
public:
    explicit CountingSecretStore(bool persistent) : persistent_(persistent) {}
    std::optional<QString> Read(const QString& Key) override { return ++reads, session_.Read(Key); }
    void Write(const QString& Key, const QString& Value) override { session_.Write(Key, Value); }
    void Remove(const QString& Key) override { session_.Remove(Key); }
    bool Persistent() const override { return persistent_; }
    int reads = 0;

private:
    SessionSecretStore session_;
    bool persistent_;
};

} // namespace drelm::update
