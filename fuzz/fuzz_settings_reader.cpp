// Reads any bytes as the program's settings file: every option of the table in each of its encodings, then
// once more after a write.
#include "shell/optionkeys.h"
#include "shell/reg.h"

#include <cstdlib>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

using namespace drelm::shell;

/// A configuration folder of the fuzzer's own, set before the settings store first looks for it.
const QTemporaryDir& configFolder() {
    static const QTemporaryDir folder = [] {
        QTemporaryDir made;
        ::setenv("XDG_CONFIG_HOME", QFile::encodeName(made.path()).constData(), 1);
        return made;
    }();
    return folder;
}

void readEveryOption(TReg& reg) {
    for (const TOptionKey& key : AllOptionKeys()) {
        reg.ReadString(key);
        reg.ReadBool(key);
        reg.ReadInteger(key);
    }
    reg.Section = QStringLiteral("PROGRAM");
    reg.OpenSection();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    configFolder();
    TReg reg;
    const QString fileName = reg.fileName();
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        __builtin_trap();
    file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    file.close();

    readEveryOption(reg);
    reg.WriteString(options::PreparedBy, QStringLiteral("fuzz"));
    readEveryOption(reg);
    return 0;
}
