/*
 * Signs and verifies messages with Ed25519 through OpenSSL's EVP interface, and makes or reads the
 * keys. Each OpenSSL object is held in a unique_ptr with its matching free call, so every early
 * return releases it. Ed25519 takes no separate digest, so the init calls pass no message digest,
 * and signing and verifying each run in one call over the whole message.
 */
#include "signature.h"

#include <memory>
#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

namespace drelm::update {

namespace {

// Fixed Ed25519 sizes: 32-byte raw public keys and 64-byte signatures.
constexpr std::size_t PublicKeyLength = 32;
constexpr std::size_t SignatureLength = 64;

struct KeyDeleter {
    void operator()(EVP_PKEY* key) const noexcept { EVP_PKEY_free(key); }
};
struct ContextDeleter {
    void operator()(EVP_MD_CTX* context) const noexcept { EVP_MD_CTX_free(context); }
};
struct BioDeleter {
    void operator()(BIO* bio) const noexcept { BIO_free(bio); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyDeleter>;
using Context = std::unique_ptr<EVP_MD_CTX, ContextDeleter>;
using Bio = std::unique_ptr<BIO, BioDeleter>;

// OpenSSL takes unsigned char pointers; this reinterprets the view's bytes without copying them.
const unsigned char* bytes(QByteArrayView view) {
    return reinterpret_cast<const unsigned char*>(view.data());
}

Key readPrivateKey(QByteArrayView pem) {
    const Bio bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
    if (!bio)
        return nullptr;
    Key key(PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr));
    // A PEM key of another type, such as RSA, gives null, so Sign and PublicKeyOf return empty.
    if (!key || EVP_PKEY_get_id(key.get()) != EVP_PKEY_ED25519)
        return nullptr;
    return key;
}

QByteArray rawPublicKey(EVP_PKEY* key) {
    QByteArray raw(PublicKeyLength, '\0');
    // length goes in as the buffer size and comes back as the count written; any count other than
    // 32 gives empty.
    std::size_t length = PublicKeyLength;
    if (EVP_PKEY_get_raw_public_key(key, reinterpret_cast<unsigned char*>(raw.data()), &length) != 1 ||
        length != PublicKeyLength)
        return {};
    return raw;
}

} // namespace

bool VerifySignature(QByteArrayView PublicKey, QByteArrayView Message, QByteArrayView Signature) {
    // Sizes are checked before OpenSSL sees them: a 31-byte key or a 65-byte signature returns
    // false at once.
    if (static_cast<std::size_t>(PublicKey.size()) != PublicKeyLength ||
        static_cast<std::size_t>(Signature.size()) != SignatureLength)
        return false;
    const Key key(EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, bytes(PublicKey), PublicKeyLength));
    const Context context(EVP_MD_CTX_new());
    if (!key || !context || EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return false;
    // Only 1 means a valid signature; 0 and negative error codes both give false.
    return EVP_DigestVerify(context.get(), bytes(Signature), SignatureLength, bytes(Message),
                            static_cast<std::size_t>(Message.size())) == 1;
}

QByteArray Sign(QByteArrayView PrivateKeyPem, QByteArrayView Message) {
    const Key key = readPrivateKey(PrivateKeyPem);
    const Context context(EVP_MD_CTX_new());
    if (!key || !context || EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return {};
    QByteArray signature(SignatureLength, '\0');
    std::size_t length = SignatureLength;
    if (EVP_DigestSign(context.get(), reinterpret_cast<unsigned char*>(signature.data()), &length,
                       bytes(Message), static_cast<std::size_t>(Message.size())) != 1 ||
        length != SignatureLength)
        return {};
    return signature;
}

QByteArray PublicKeyOf(QByteArrayView PrivateKeyPem) {
    const Key key = readPrivateKey(PrivateKeyPem);
    return key ? rawPublicKey(key.get()) : QByteArray();
}

KeyPair GenerateKeyPair() {
    const Key key(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"));
    const Bio bio(BIO_new(BIO_s_mem()));
    // No cipher is given, so the PEM holds the private key unencrypted.
    if (!key || !bio || PEM_write_bio_PrivateKey(bio.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1)
        return {};
    char* data = nullptr;
    // data points into the BIO's buffer, so it is copied into the QByteArray before bio is freed.
    const long length = BIO_get_mem_data(bio.get(), &data);
    KeyPair pair{QByteArray(data, static_cast<qsizetype>(length)), rawPublicKey(key.get())};
    // A failed public key empties both fields, so an empty result always means failure.
    if (pair.PublicKey.isEmpty())
        return {};
    return pair;
}

} // namespace drelm::update
