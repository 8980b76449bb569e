#pragma once

#include "shell/update/secretstore.h"

namespace drelm::update {

/// A store that keeps its secrets beyond the session, or not, and counts how often it is read; one that is
/// silent answers every read as a keyring that does not answer in time does.
class CountingSecretStore final : public SecretStore {
public:
    explicit CountingSecretStore(bool persistent, bool silent = false) : persistent_(persistent), silent_(silent) {}
    void Read(const QString& Key, std::function<void(const Secret&)> Done) override {
        ++reads;
        if (silent_)
            Done({Secret::State::Unavailable, {}});
        else
            session_.Read(Key, std::move(Done));
    }
    void Write(const QString& Key, const QString& Value, std::function<void(bool)> Kept = {}) override {
        session_.Write(Key, Value);
        if (Kept)
            Kept(persistent_ && !silent_);
    }
    void Remove(const QString& Key) override { session_.Remove(Key); }
    bool Persistent() const override { return persistent_ && !silent_; }
    std::optional<QString> Find(const QString& Key) const { return session_.Find(Key); }
    int reads = 0;

private:
    SessionSecretStore session_;
    bool persistent_;
    bool silent_;
};

} // namespace drelm::update
