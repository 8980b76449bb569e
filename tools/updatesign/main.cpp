// drelm-update-sign: the publisher's tool for the update control file (docs/update-control-file.md).
// The private key stays outside the repository; this tool only reads it.
#include "shell/update/controlfile.h"
#include "shell/update/signature.h"

#include <cstdio>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

namespace {

using namespace drelm::update;

int usage() {
    std::fputs("usage:\n"
               "  drelm-update-sign keygen <new private key file>   write a key pair, print the public key\n"
               "  drelm-update-sign public-key <private key file>   print the public key to build in\n"
               "  drelm-update-sign file-lines <folder> <path>...    print the File= lines of files below folder\n"
               "                                                     (x marks the executable ones)\n"
               "  drelm-update-sign sign <private key file> <control file>    sign the control file in place\n"
               "  drelm-update-sign verify <public key> <control file>        check a signed control file\n",
               stderr);
    return 2;
}

int fail(const QString& text) {
    std::fprintf(stderr, "drelm-update-sign: %s\n", qPrintable(text));
    return 1;
}

std::optional<QByteArray> readFile(const QString& name) {
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

bool writeFile(const QString& name, const QByteArray& bytes) {
    QSaveFile file(name);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

int keygen(const QString& privateKeyFile) {
    if (QFile::exists(privateKeyFile))
        return fail(privateKeyFile + QStringLiteral(" exists; a key is never overwritten"));
    const KeyPair keys = GenerateKeyPair();
    QFile file(privateKeyFile);
    if (keys.PublicKey.isEmpty() || !file.open(QIODevice::NewOnly | QIODevice::WriteOnly))
        return fail(QStringLiteral("cannot write ") + privateKeyFile);
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (file.write(keys.PrivateKeyPem) != keys.PrivateKeyPem.size())
        return fail(QStringLiteral("cannot write ") + privateKeyFile);
    std::printf("%s\n", keys.PublicKey.toBase64().constData());
    return 0;
}

int publicKey(const QString& privateKeyFile) {
    const std::optional<QByteArray> pem = readFile(privateKeyFile);
    const QByteArray key = pem ? PublicKeyOf(*pem) : QByteArray();
    if (key.isEmpty())
        return fail(privateKeyFile + QStringLiteral(" is not an Ed25519 private key"));
    std::printf("%s\n", key.toBase64().constData());
    return 0;
}

int fileLines(const QString& folder, const QStringList& paths) {
    for (const QString& path : paths) {
        if (!IsSafeRelativePath(path))
            return fail(path + QStringLiteral(" must be a relative path inside the program folder"));
        const std::optional<QByteArray> bytes = readFile(folder + u'/' + path);
        if (!bytes)
            return fail(QStringLiteral("cannot read ") + path);
        const bool executable = QFileInfo(folder + u'/' + path).isExecutable();
        std::printf("%s\n", FileLine(path, *bytes, executable).constData());
    }
    return 0;
}

int sign(const QString& privateKeyFile, const QString& controlFile) {
    const std::optional<QByteArray> pem = readFile(privateKeyFile);
    const std::optional<QByteArray> text = readFile(controlFile);
    if (!pem || !text)
        return fail(QStringLiteral("cannot read the key or the control file"));
    const QByteArray signedText = SignControlFile(*text, *pem);
    if (signedText.isEmpty())
        return fail(privateKeyFile + QStringLiteral(" is not an Ed25519 private key"));
    const ControlFileResult check = ReadControlFile(signedText, PublicKeyOf(*pem));
    if (check.Error != ControlFileError::None)
        return fail(QStringLiteral("not a control file: ") + check.Detail);
    return writeFile(controlFile, signedText) ? 0 : fail(QStringLiteral("cannot write ") + controlFile);
}

int verify(const QString& publicKeyText, const QString& controlFile) {
    const std::optional<QByteArray> text = readFile(controlFile);
    if (!text)
        return fail(QStringLiteral("cannot read ") + controlFile);
    const ControlFileResult check = ReadControlFile(*text, QByteArray::fromBase64(publicKeyText.toLatin1()));
    if (check.Error != ControlFileError::None)
        return fail(check.Detail);
    std::printf("version %s, expires %s, %zu files\n", qPrintable(check.File.Version),
                qPrintable(check.File.Expires.toString(Qt::ISODate)), check.File.Files.size());
    return 0;
}

} // namespace

int main(int argc, char* argv[]) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const QString command = arguments.value(0);
    if (command == QLatin1String("keygen") && arguments.size() == 2)
        return keygen(arguments[1]);
    if (command == QLatin1String("public-key") && arguments.size() == 2)
        return publicKey(arguments[1]);
    if (command == QLatin1String("file-lines") && arguments.size() >= 3)
        return fileLines(arguments[1], arguments.mid(2));
    if (command == QLatin1String("sign") && arguments.size() == 3)
        return sign(arguments[1], arguments[2]);
    if (command == QLatin1String("verify") && arguments.size() == 3)
        return verify(arguments[1], arguments[2]);
    return usage();
}
