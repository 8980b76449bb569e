#pragma once

#include "optionkeys.h"

#include <cstdint>
#include <optional>
#include <QString>

namespace drelm::shell {

enum class TRoot { rHKEY_CURRENT_USER = 0, rHKEY_LOCAL_MACHINE = 1 };

/// Reads a whole-number literal: optional leading blanks, an optional sign, then decimal digits, or
/// hexadecimal digits after '$', 'x' or "0x". Nothing may follow.
std::optional<std::int32_t> ParseIntegerLiteral(const QString& text);

/// The program's settings: text values in sections below a base key, kept in an INI file in the user's
/// configuration folder. Reads give the caller's default on any failure; writes swallow failures. Reads
/// take the file as last parsed and parse it again whenever its size, time stamp or identity changed, so a
/// read sees what another process wrote meanwhile; each write writes the file at once.
class TCustomRegistry {
public:
    explicit TCustomRegistry(QString path = QString::fromLatin1(BaseKey));
    virtual ~TCustomRegistry() = default;

    QString Path;
    QString Section;

    /// Whether `Path` + "\" + `Section` exists; nothing is created.
    bool OpenSection() const;
    /// Ends a group of reads or writes; every operation opens and closes its own key, so nothing stays open.
    void CloseSection() const {}

    bool ReadBool(const QString& Key, const QString& Name, bool Default) const;
    std::int32_t ReadInteger(const QString& Key, const QString& Name, std::int32_t Default) const;
    QString ReadString(const QString& Key, const QString& Name, const QString& Default) const;
    void WriteBool(const QString& Key, const QString& Name, bool Value) const;
    void WriteInteger(const QString& Key, const QString& Name, std::int32_t Value) const;
    void WriteString(const QString& Key, const QString& Name, const QString& Value) const;
    /// Removes a value, so that reads give the default again; failures are swallowed like those of writes.
    void DeleteValue(const QString& Key, const QString& Name) const;

    /// The same with the section, name and default of the program's table of values.
    bool ReadBool(const TOptionKey& key) const;
    std::int32_t ReadInteger(const TOptionKey& key) const;
    QString ReadString(const TOptionKey& key) const;
    void WriteBool(const TOptionKey& key, bool Value) const;
    void WriteInteger(const TOptionKey& key, std::int32_t Value) const;
    void WriteString(const TOptionKey& key, const QString& Value) const;

    TRoot Root() const noexcept { return root_; }
    void setRoot(TRoot root) noexcept { root_ = root; }

    /// The file that holds the values of this root.
    QString fileName() const;

private:
    std::optional<QString> readText(const QString& Key, const QString& Name) const;
    QString settingsKey(const QString& Key, const QString& Name) const;

    TRoot root_ = TRoot::rHKEY_CURRENT_USER;
};

/// The component the windows place; it adds nothing to the base.
class TReg final : public TCustomRegistry {
public:
    using TCustomRegistry::TCustomRegistry;
};

} // namespace drelm::shell
