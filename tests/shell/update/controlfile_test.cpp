#include "qstringprinter.h"
#include "shell/update/controlfile.h"
#include "shell/update/signature.h"

#include <gtest/gtest.h>
#include <QCryptographicHash>

namespace drelm::update {
namespace {

const KeyPair& publisher() {
    static const KeyPair keys = GenerateKeyPair();
    return keys;
}

QByteArray body(const QByteArray& lines) { return "DRELM-UPDATE 2\nExpires=2099-12-31\n" + lines; }

QByteArray signedFile(const QByteArray& lines) {
    return SignControlFile(body(lines), publisher().PrivateKeyPem);
}

TEST(ControlFile, ASignedFileReadsBackWithItsTextsAndFiles) {
    const QByteArray file = signedFile("Version=1.2.0.0\n"
                                       "# a comment\n"
                                       "WhatsNew=Faster reports.\r\n"
                                       "WhatsNew=New drives.\n"
                                       "Terms=Use at will.\n\n" +
                                       FileLine(QStringLiteral("DRELM"), "program bytes", true) + '\n' +
                                       FileLine(QStringLiteral("data/A B.DRELM"), "", false) + '\n');

    const ControlFileResult read = ReadControlFile(file, publisher().PublicKey);

    ASSERT_EQ(read.Error, ControlFileError::None) << read.Detail.toStdString();
    EXPECT_EQ(read.File.Version, QStringLiteral("1.2.0.0"));
    EXPECT_EQ(read.File.Expires, QDate(2099, 12, 31));
    EXPECT_EQ(read.File.WhatsNew, QStringLiteral("Faster reports.\nNew drives."));
    EXPECT_EQ(read.File.Terms, QStringLiteral("Use at will."));
    ASSERT_EQ(read.File.Files.size(), 2u);
    EXPECT_EQ(read.File.Files[0].Path, QStringLiteral("DRELM"));
    EXPECT_EQ(read.File.Files[0].Size, 13);
    EXPECT_EQ(read.File.Files[0].Sha256, QCryptographicHash::hash("program bytes", QCryptographicHash::Sha256));
    EXPECT_TRUE(read.File.Files[0].Executable);
    EXPECT_EQ(read.File.Files[1].Path, QStringLiteral("data/A B.DRELM"));
    EXPECT_FALSE(read.File.Files[1].Executable);
}

TEST(ControlFile, SigningAgainReplacesTheOldSignature) {
    const QByteArray once = signedFile("Version=2\n");
    const QByteArray twice = SignControlFile(once, publisher().PrivateKeyPem);
    EXPECT_EQ(twice, once);
    EXPECT_EQ(ReadControlFile(twice, publisher().PublicKey).Error, ControlFileError::None);
}

TEST(ControlFile, NothingUnsignedOrBadlySignedIsRead) {
    const QByteArray good = signedFile("Version=9.0\nFile=1 " + QByteArray(64, 'a') + " - x\n");
    QByteArray tampered = good;
    tampered.replace("Version=9.0", "Version=9.1");
    const KeyPair stranger = GenerateKeyPair();
    const QByteArray strangers = SignControlFile(body("Version=9.0\n"), stranger.PrivateKeyPem);
    QByteArray garbled = good;
    garbled.replace("Signature=", "Signature=!!");

    struct Case {
        const char* name;
        QByteArray file;
        QByteArray key;
        ControlFileError error;
    };
    // clang-format off
    const Case cases[] = {
        {"no signature line",      body("Version=9.0\n"),        publisher().PublicKey, ControlFileError::Unsigned},
        {"empty file",             QByteArray(),                 publisher().PublicKey, ControlFileError::Unsigned},
        {"changed after signing",  tampered,                     publisher().PublicKey, ControlFileError::BadSignature},
        {"signed by another key",  strangers,                    publisher().PublicKey, ControlFileError::BadSignature},
        {"signature not base64",   garbled,                      publisher().PublicKey, ControlFileError::BadSignature},
        {"no key in the program",  good,                         QByteArray(),          ControlFileError::BadSignature},
        {"signature line inside",  good + "Version=9.9\n",       publisher().PublicKey, ControlFileError::Unsigned},
    };
    // clang-format on
    for (const Case& c : cases) {
        const ControlFileResult read = ReadControlFile(c.file, c.key);
        EXPECT_EQ(read.Error, c.error) << c.name;
        EXPECT_TRUE(read.File.Version.isEmpty()) << c.name;
    }
}

TEST(ControlFile, SignedButBrokenFilesAreRefused) {
    const QByteArray hash(64, '0');
    struct Case {
        const char* name;
        QByteArray file;
        ControlFileError error;
    };
    // clang-format off
    const Case cases[] = {
        {"no header",           SignControlFile("Version=2\n", publisher().PrivateKeyPem),  ControlFileError::Malformed},
        {"no version",          signedFile("WhatsNew=x\n"),                                  ControlFileError::Malformed},
        {"two versions",        signedFile("Version=2\nVersion=3\n"),                        ControlFileError::Malformed},
        {"bad version",         signedFile("Version=2.x\n"),                                 ControlFileError::Malformed},
        {"format without expiry", SignControlFile("DRELM-UPDATE 1\nVersion=2\n", publisher().PrivateKeyPem), ControlFileError::Malformed},
        {"no expiry date",      SignControlFile("DRELM-UPDATE 2\nVersion=2\n", publisher().PrivateKeyPem), ControlFileError::Malformed},
        {"two expiry dates",    signedFile("Version=2\nExpires=2099-12-31\n"),              ControlFileError::Malformed},
        {"bad expiry date",     SignControlFile("DRELM-UPDATE 2\nVersion=2\nExpires=2099-02-30\n", publisher().PrivateKeyPem), ControlFileError::Malformed},
        {"no file mode",        signedFile("Version=2\nFile=1 " + hash + " DRELM\n"),         ControlFileError::Malformed},
        {"unknown key",         signedFile("Version=2\nRun=rm -rf /\n"),                     ControlFileError::Malformed},
        {"short hash",          signedFile("Version=2\nFile=1 abc x\n"),                     ControlFileError::Malformed},
        {"file listed twice",   signedFile("Version=2\nFile=1 " + hash + " - x\nFile=2 " + hash + " - x\n"), ControlFileError::Malformed},
        {"absolute path",       signedFile("Version=2\nFile=1 " + hash + " - /etc/passwd\n"),  ControlFileError::UnsafePath},
        {"parent folder",       signedFile("Version=2\nFile=1 " + hash + " - ../DRELM\n"),     ControlFileError::UnsafePath},
        {"escape inside",       signedFile("Version=2\nFile=1 " + hash + " - a/../../b\n"),    ControlFileError::UnsafePath},
        {"backslash",           signedFile("Version=2\nFile=1 " + hash + " - ..\\b\n"),       ControlFileError::UnsafePath},
    };
    // clang-format on
    for (const Case& c : cases)
        EXPECT_EQ(ReadControlFile(c.file, publisher().PublicKey).Error, c.error) << c.name;
}

TEST(ControlFile, NamesTheUpdateUsesForItselfAndLookAlikeCharactersAreRefused) {
    const QByteArray hash(64, '0');
    // clang-format off
    const char* const refused[] = {
        ".drelm-update-state", ".drelm-update-journal", ".drelm-update-lock", "data/.drelm-update-state",
        "DRELM.pending", "DRELM.update-old", "DRELM.update-new", "data.update-new/A.DRELM",
        "DRELM\u202Egnp.exe",   // right-to-left override
        "DR\u200BELM",          // zero-width space
        "DRELM\uFF0EDRELM",     // full-width dot
        "DR\u0415LM",           // Cyrillic E
        "DRELM ", " DRELM", "data /A.DRELM",
    };
    // clang-format on
    for (const char* path : refused) {
        const QByteArray file = signedFile("Version=2\nFile=1 " + hash + " - " + QByteArray(path) + '\n');
        EXPECT_EQ(ReadControlFile(file, publisher().PublicKey).Error, ControlFileError::Malformed) << path;
    }
    for (const char* path : {"DRELM", "data/A B.DRELM", "docs/TM.Vrt.04.pdf", "update-new", "x.update-newer"}) {
        const QByteArray file = signedFile("Version=2\nFile=1 " + hash + " - " + QByteArray(path) + '\n');
        EXPECT_EQ(ReadControlFile(file, publisher().PublicKey).Error, ControlFileError::None) << path;
    }
}

TEST(ControlFile, SafePathsStayInsideTheirFolder) {
    for (const char* safe : {"DRELM", "data/x.DRELM", "a b/c", "..name", "name.."})
        EXPECT_TRUE(IsSafeRelativePath(QString::fromUtf8(safe))) << safe;
    for (const char* unsafe : {"", "/x", "..", "a/..", "./a", "a//b", "a/", "a\\b", "a\nb"})
        EXPECT_FALSE(IsSafeRelativePath(QString::fromUtf8(unsafe))) << unsafe;
}

TEST(ControlFile, VersionsCompareByTheirNumbers) {
    struct Case {
        const char* a;
        const char* b;
        int sign;
    };
    // clang-format off
    const Case cases[] = {
        {"1.1.0.0", "1.1.0.0",  0},
        {"1.2",     "1.2.0.0",  0},
        {"1.10.0",  "1.9.9",    1},
        {"1.1.0.1", "1.1.0.0",  1},
        {"0.9",     "1.0",     -1},
        {"2",       "10",      -1},
    };
    // clang-format on
    for (const Case& c : cases) {
        const int result = CompareVersions(QString::fromLatin1(c.a), QString::fromLatin1(c.b));
        EXPECT_EQ((result > 0) - (result < 0), c.sign) << c.a << " vs " << c.b;
    }
}

TEST(Signature, OnlyTheSignedMessageUnderItsKeyVerifies) {
    const QByteArray signature = Sign(publisher().PrivateKeyPem, "message");
    ASSERT_EQ(signature.size(), 64);
    EXPECT_TRUE(VerifySignature(publisher().PublicKey, "message", signature));
    EXPECT_FALSE(VerifySignature(publisher().PublicKey, "messagE", signature));
    EXPECT_FALSE(VerifySignature(publisher().PublicKey.first(31), "message", signature));
    EXPECT_EQ(PublicKeyOf(publisher().PrivateKeyPem), publisher().PublicKey);
    EXPECT_TRUE(Sign("not a key", "message").isEmpty());
}

} // namespace
} // namespace drelm::update
