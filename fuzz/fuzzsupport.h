#pragma once

#include "model/messageservice.h"

#include <cstddef>
#include <cstdint>
#include <QByteArray>
#include <QFile>

namespace drelm::fuzz {

/// Messages go nowhere: the fuzzer looks for crashes and sanitizer reports, not for texts.
class SilentMessageService final : public model::MessageService {
public:
    model::MessageAnswer show(model::MessageType, const QString&, model::MessageButtons) override {
        return model::MessageAnswer::Ok;
    }
    void endProgram() override {}
};

/// Writes the fuzzer's input as a file, since the readers read files.
inline void writeInput(const QString& fileName, const std::uint8_t* data, std::size_t size) {
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        __builtin_trap();
    file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
}

} // namespace drelm::fuzz
