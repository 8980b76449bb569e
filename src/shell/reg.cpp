#include "reg.h"

#include <array>
#include <fcntl.h>
#include <limits>
#include <memory>
#include <mutex>
#include <QFile>
#include <QSettings>
#include <QStringList>
#include <QVariant>
#include <sys/stat.h>

namespace drelm::shell {

namespace {

constexpr auto Organisation = "Tamarel";
constexpr auto Application = "DRELM";

QSettings::Scope scopeOf(TRoot root) {
    return root == TRoot::rHKEY_LOCAL_MACHINE ? QSettings::SystemScope : QSettings::UserScope;
}

/// The settings file of a root alone: a value missing there gives the caller's default, never one of the
/// system-wide or organisation-wide files that Qt would otherwise fall back on.
std::unique_ptr<QSettings> openSettings(TRoot root) {
    auto settings =
        std::make_unique<QSettings>(QSettings::IniFormat, scopeOf(root), Organisation, Application);
    settings->setFallbacksEnabled(false);
    return settings;
}

/// A registry path ("A\B\C") as the settings file's group path ("A/B/C"); empty parts are dropped.
QString groupPath(const QString& registryPath) {
    return registryPath.split(u'\\', Qt::SkipEmptyParts).join(u'/');
}

/// Value of a hexadecimal digit, -1 for any other character.
int digitValue(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

/// Unsigned value of at most 32 bits written in the given base.
std::optional<std::int64_t> parseDigits(QStringView digits, int base) {
    if (digits.isEmpty())
        return std::nullopt;
    std::int64_t value = 0;
    for (QChar c : digits) {
        const int digit = digitValue(c);
        if (digit < 0 || digit >= base)
            return std::nullopt;
        value = value * base + digit;
        if (value > std::numeric_limits<std::uint32_t>::max())
            return std::nullopt;
    }
    return value;
}

std::optional<timespec> modificationTime(const QByteArray& file) {
    struct stat status {};
    if (::stat(file.constData(), &status) != 0)
        return std::nullopt;
    return status.st_mtim;
}

std::int64_t milliseconds(const timespec& time) {
    return std::int64_t{time.tv_sec} * 1000 + time.tv_nsec / 1000000;
}

/// Another process's read notices a write by the file's size and its time stamp to the millisecond. A write
/// of the same size within the same millisecond, or the same tick of a coarse file system clock, would go
/// unseen there, so a write that left the time stamp where it was moves it on by one millisecond.
void moveTimeStampOn(const QByteArray& file, const std::optional<timespec>& before) {
    const std::optional<timespec> after = modificationTime(file);
    if (!before || !after || milliseconds(*after) > milliseconds(*before))
        return;
    const std::int64_t next = milliseconds(*before) + 1;
    const timespec times[2] = {{0, UTIME_OMIT}, {next / 1000, (next % 1000) * 1000000}};
    ::utimensat(AT_FDCWD, file.constData(), times, 0);
}

/// What tells one state of the settings file from another: a write by Qt replaces the file (a new inode),
/// and each write of ours moves the time stamp on.
struct FileSignature {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = -1;
    std::int64_t modifiedNs = 0;

    friend bool operator==(const FileSignature&, const FileSignature&) = default;
};

FileSignature signatureOf(const QByteArray& file) {
    struct stat status {};
    if (::stat(file.constData(), &status) != 0)
        return {};
    return {status.st_dev, status.st_ino, status.st_size,
            std::int64_t{status.st_mtim.tv_sec} * 1000000000 + status.st_mtim.tv_nsec};
}

/// The settings of each root as last read, parsed again only when the file changed: parsing a large file for
/// every single read would make reading the options take seconds.
class SettingsCache final {
public:
    /// Calls read with the current settings of the root.
    template <typename Read>
    auto with(TRoot root, Read read) {
        const std::lock_guard lock(mutex_);
        Entry& entry = entries_[static_cast<std::size_t>(root)];
        if (!entry.settings)
            entry.file = QFile::encodeName(openSettings(root)->fileName());
        const FileSignature now = signatureOf(entry.file);
        if (!entry.settings || entry.signature != now) {
            entry.settings = openSettings(root);
            entry.settings->sync();
            entry.signature = now;
        }
        return read(*entry.settings);
    }

    /// Forgets what was read, after a write of this process.
    void forget(TRoot root) {
        const std::lock_guard lock(mutex_);
        entries_[static_cast<std::size_t>(root)].settings.reset();
    }

private:
    struct Entry {
        QByteArray file;
        FileSignature signature;
        std::unique_ptr<QSettings> settings;
    };

    std::mutex mutex_;
    std::array<Entry, 2> entries_;
};

SettingsCache& settingsCache() {
    static SettingsCache cache;
    return cache;
}

} // namespace

std::optional<std::int32_t> ParseIntegerLiteral(const QString& text) {
    QStringView rest(text);
    while (!rest.isEmpty() && rest.front() == u' ')
        rest = rest.sliced(1);
    bool negative = false;
    if (!rest.isEmpty() && (rest.front() == u'+' || rest.front() == u'-')) {
        negative = rest.front() == u'-';
        rest = rest.sliced(1);
    }
    int base = 10;
    if (rest.startsWith(u'$') || rest.startsWith(u'x', Qt::CaseInsensitive)) {
        base = 16;
        rest = rest.sliced(1);
    } else if (rest.startsWith(u"0x", Qt::CaseInsensitive)) {
        base = 16;
        rest = rest.sliced(2);
    }
    const std::optional<std::int64_t> magnitude = parseDigits(rest, base);
    if (!magnitude)
        return std::nullopt;
    // Hexadecimal literals name a 32-bit pattern ($FFFFFFFF is -1); decimal ones must fit the range.
    if (base == 16) {
        const auto pattern = static_cast<std::uint32_t>(*magnitude);
        const auto value = static_cast<std::int32_t>(pattern);
        return negative ? static_cast<std::int32_t>(0u - pattern) : value;
    }
    const std::int64_t value = negative ? -*magnitude : *magnitude;
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

TCustomRegistry::TCustomRegistry(QString path) : Path(std::move(path)) {}

QString TCustomRegistry::fileName() const {
    return openSettings(root_)->fileName();
}

QString TCustomRegistry::settingsKey(const QString& Key, const QString& Name) const {
    return groupPath(Path + u'\\' + Key) + u'/' + Name;
}

bool TCustomRegistry::OpenSection() const {
    const QString group = groupPath(Path + u'\\' + Section);
    return settingsCache().with(root_, [&group](QSettings& settings) {
        settings.beginGroup(group);
        const bool any = !settings.allKeys().isEmpty();
        settings.endGroup();
        return any;
    });
}

std::optional<QString> TCustomRegistry::readText(const QString& Key, const QString& Name) const {
    const QString key = settingsKey(Key, Name);
    const QVariant value = settingsCache().with(root_, [&key](const QSettings& settings) {
        if (settings.status() != QSettings::NoError || !settings.contains(key))
            return QVariant();
        return settings.value(key);
    });
    if (!value.isValid())
        return std::nullopt;
    // A hand-edited file may hold an unquoted list ("a, b"); the value is still one text.
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QStringLiteral(", "));
    if (!value.canConvert<QString>())
        return std::nullopt;
    return value.toString();
}

bool TCustomRegistry::ReadBool(const QString& Key, const QString& Name, bool Default) const {
    const std::optional<QString> text = readText(Key, Name);
    const std::optional<std::int32_t> value = text ? ParseIntegerLiteral(*text) : std::nullopt;
    return value ? *value >= 1 : Default;
}

std::int32_t TCustomRegistry::ReadInteger(const QString& Key, const QString& Name,
                                          std::int32_t Default) const {
    const std::optional<QString> text = readText(Key, Name);
    const std::optional<std::int32_t> value = text ? ParseIntegerLiteral(*text) : std::nullopt;
    return value.value_or(Default);
}

QString TCustomRegistry::ReadString(const QString& Key, const QString& Name, const QString& Default) const {
    return readText(Key, Name).value_or(Default);
}

void TCustomRegistry::WriteString(const QString& Key, const QString& Name, const QString& Value) const {
    const std::unique_ptr<QSettings> settings = openSettings(root_);
    const QByteArray file = QFile::encodeName(settings->fileName());
    const std::optional<timespec> before = modificationTime(file);
    settings->setValue(settingsKey(Key, Name), Value);
    settings->sync(); // a failure leaves the option unstored, which is all a write may do
    moveTimeStampOn(file, before);
    settingsCache().forget(root_);
}

void TCustomRegistry::DeleteValue(const QString& Key, const QString& Name) const {
    const std::unique_ptr<QSettings> settings = openSettings(root_);
    const QByteArray file = QFile::encodeName(settings->fileName());
    const std::optional<timespec> before = modificationTime(file);
    settings->remove(settingsKey(Key, Name));
    settings->sync();
    moveTimeStampOn(file, before);
}

void TCustomRegistry::WriteBool(const QString& Key, const QString& Name, bool Value) const {
    WriteString(Key, Name, Value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TCustomRegistry::WriteInteger(const QString& Key, const QString& Name, std::int32_t Value) const {
    WriteString(Key, Name, QString::number(Value));
}

bool TCustomRegistry::ReadBool(const TOptionKey& key) const {
    return ReadBool(key.Section, key.Name, ParseIntegerLiteral(key.Default).value_or(0) >= 1);
}

std::int32_t TCustomRegistry::ReadInteger(const TOptionKey& key) const {
    return ReadInteger(key.Section, key.Name, ParseIntegerLiteral(key.Default).value_or(0));
}

QString TCustomRegistry::ReadString(const TOptionKey& key) const {
    return ReadString(key.Section, key.Name, QString::fromLatin1(key.Default));
}

void TCustomRegistry::WriteBool(const TOptionKey& key, bool Value) const {
    WriteBool(key.Section, key.Name, Value);
}

void TCustomRegistry::WriteInteger(const TOptionKey& key, std::int32_t Value) const {
    WriteInteger(key.Section, key.Name, Value);
}

void TCustomRegistry::WriteString(const TOptionKey& key, const QString& Value) const {
    WriteString(key.Section, key.Name, Value);
}

} // namespace drelm::shell
