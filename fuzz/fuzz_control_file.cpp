// Reads any bytes as an update control file: once as they come (the signature check on outside bytes)
// and once signed with the fuzzer's own key (the reader must then accept only safe paths).
#include "shell/update/controlfile.h"
#include "shell/update/signature.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace drelm::update;
    static const KeyPair keys = GenerateKeyPair();
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

    ReadControlFile(input, keys.PublicKey);

    const ControlFileResult read = ReadControlFile(SignControlFile(input, keys.PrivateKeyPem), keys.PublicKey);
    if (read.Error == ControlFileError::Unsigned || read.Error == ControlFileError::BadSignature)
        __builtin_trap();
    for (const ControlFileEntry& file : read.File.Files)
        if (!IsSafeRelativePath(file.Path) || file.Sha256.size() != 32 || file.Size < 0)
            __builtin_trap();
    return 0;
}
