// What the program was built with, alone in its file: a test build of the program puts its own in place.
#include "updatesettings.h"

namespace drelm::update {

QString BuiltInServerAddress() { return QStringLiteral(DRELM_UPDATE_SERVER); }

QByteArray BuiltInPublicKey() {
    const auto decoded = QByteArray::fromBase64Encoding(QByteArrayLiteral(DRELM_UPDATE_PUBLIC_KEY),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    return decoded && decoded.decoded.size() == 32 ? decoded.decoded : QByteArray();
}

int BuiltInKeyringWaitMs() { return KeyringWaitMs; }

} // namespace drelm::update
