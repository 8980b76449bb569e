/*
 * Tests three parts of the update settings: moving a plain-text password from the settings file
 * into a secret store, building the update server settings from stored values, and making a secret
 * store when no session bus can be found. The fixture tests start from cleared test settings,
 * write values through a TReg, call the function under test, and then check both the store and the
 * raw text of the settings file. The secret store test changes two environment variables and puts
 * them back before its first expectation, so a failed check cannot leave the environment changed
 * for later tests.
 */
#include "countingsecretstore.h"
#include "qstringprinter.h"
#include "shell/update/secretstore.h"
#include "shell/update/updatesettings.h"
#include "support/tempsettings.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>

namespace drelm::update {
namespace {

// Reads the settings file as raw bytes, so a test can see whether a value reached the disk and not
// only what TReg returns; a file that cannot be opened gives an empty array, which contains
// nothing.
QByteArray settingsFileText() {
    QFile file(shell::TReg().fileName());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class UpdateSettingsTest : public ::testing::Test {
protected:
    // Clears the settings before each test, so values written by an earlier test cannot satisfy
    // this one.
    void SetUp() override { test::ClearTestSettings(); }

    // The text stays empty unless ReadPasswordSetting calls the callback before it returns, so an
    // empty result covers both no password and no answer.
    QString readPassword(SecretStore& store, const shell::TOptionKey& key = shell::options::ProxyPassword) const {
        QString text;
        ReadPasswordSetting(reg, store, key, [&](const Secret& secret) { text = secret.Text; });
        return text;
    }

    shell::TReg reg;
};

TEST_F(UpdateSettingsTest, APasswordFoundInTheSettingsFileLeavesItOnlyForAStoreThatKeepsIt) {
    // Both passes share reg but each gets a new store; the second pass writes both values again,
    // so it does not depend on what the first pass left behind.
    for (const bool persistent : {true, false}) {
        SCOPED_TRACE(persistent ? "durable store" : "session store");
        CountingSecretStore store(persistent);
        reg.WriteString(shell::options::ProxyPassword, QStringLiteral("old secret"));
        reg.WriteString(shell::options::ProxyUser, QStringLiteral("someone"));

        MovePasswordSettingToStore(reg, store, shell::options::ProxyPassword);

        // The plain-text copy stays in the file only when the store does not keep secrets across
        // sessions, while the user name next to it must survive in both passes.
        EXPECT_EQ(settingsFileText().contains("old secret"), !persistent);
        EXPECT_TRUE(settingsFileText().contains("someone"));
        // In both passes the password can be read through the store. Writing an empty password
        // then clears it from the store and also from the file copy that the non-persistent pass
        // kept.
        EXPECT_EQ(readPassword(store), QStringLiteral("old secret"));
        WritePasswordSetting(reg, store, shell::options::ProxyPassword, QString());
        EXPECT_EQ(readPassword(store), QString());
        EXPECT_FALSE(settingsFileText().contains("old secret"));
    }
}

TEST_F(UpdateSettingsTest, TheServerSettingsNameTheControlFileOnlyWhenAServerIsSet) {
    // Without a built-in address and with nothing stored, no control-file URL is formed; the check
    // is skipped when the build has a built-in address.
    if (BuiltInServerAddress().isEmpty()) {
        EXPECT_EQ(ReadUpdateServerSettings(reg).InfoURL, QString());
    }

    // The spaces around the address and its trailing slash must not show in the URL: the expected
    // value joins the trimmed address and update/QTW/DRELM/DRELM.INF with a single slash.
    reg.WriteString(serveroptions::ServerAddress, QStringLiteral(" https://updates.example.com:8443/ "));
    reg.WriteString(serveroptions::UserName, QStringLiteral("UPDATE_USER"));
    reg.WriteString(serveroptions::Password, QStringLiteral("SERVER_PASS"));

    const UpdateServerSettings settings = ReadUpdateServerSettings(reg);

    EXPECT_EQ(settings.InfoURL, QStringLiteral("https://updates.example.com:8443/update/QTW/DRELM/DRELM.INF"));
    EXPECT_EQ(settings.UserID, QStringLiteral("UPDATE_USER"));
    EXPECT_TRUE(settings.Password.isEmpty()) << "the password is read when a check needs it";
}

TEST(SecretStore, WithoutASessionBusSecretsLastForTheSessionAndNothingWaits) {
    // The old values are kept together with whether they were null, so that restoring can tell an
    // unset variable from an empty one.
    const QByteArray bus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    // An empty runtime folder together with the unset bus address leaves nothing through which a
    // session bus could be found.
    QTemporaryDir emptyRuntime;
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    qputenv("XDG_RUNTIME_DIR", emptyRuntime.path().toLocal8Bit());

    const bool available = SessionBusAvailable();
    // Write and the first Read run while the bus is missing; Remove and the second Read run on the
    // same store after the environment is restored.
    const std::unique_ptr<SecretStore> store = CreateSecretStore(BuiltInKeyringWaitMs());
    store->Write(QStringLiteral("key"), QStringLiteral("value"));
    Secret read;
    store->Read(QStringLiteral("key"), [&](const Secret& secret) { read = secret; });

    // qputenv with a null array would leave the variable set to an empty value, so a variable that
    // was unset before is unset again here.
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus);
    if (bus.isNull())
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    qputenv("XDG_RUNTIME_DIR", runtime);
    if (runtime.isNull())
        qunsetenv("XDG_RUNTIME_DIR");

    EXPECT_FALSE(available);
    EXPECT_FALSE(store->Persistent());
    EXPECT_EQ(read.Answer, Secret::State::Found);
    EXPECT_EQ(read.Text, QStringLiteral("value"));
    store->Remove(QStringLiteral("key"));
    store->Read(QStringLiteral("key"), [&](const Secret& secret) { read = secret; });
    EXPECT_EQ(read.Answer, Secret::State::Missing);
}

} // namespace
} // namespace drelm::update
