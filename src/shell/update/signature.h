#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace drelm::update {

/// An Ed25519 key pair: the private key as PEM (PKCS #8) text, the public key as its 32 raw bytes.
struct KeyPair {
    QByteArray PrivateKeyPem;
    QByteArray PublicKey;
};

/// Whether Signature is the publisher's Ed25519 signature of Message under the 32-byte PublicKey. Any
/// malformed input gives false.
bool VerifySignature(QByteArrayView PublicKey, QByteArrayView Message, QByteArrayView Signature);

/// Signs Message with a PEM private key; empty when the key cannot be read or is not an Ed25519 key.
QByteArray Sign(QByteArrayView PrivateKeyPem, QByteArrayView Message);

/// The raw public key of a PEM private key; empty when it cannot be read.
QByteArray PublicKeyOf(QByteArrayView PrivateKeyPem);

/// A fresh key pair; both fields empty when the library fails.
KeyPair GenerateKeyPair();

} // namespace drelm::update
