#pragma once

#include <QString>

namespace drelm::reports {

/// Where the private temporary folder is, or why there is none.
struct TempFolderResult {
    /// The folder without a trailing separator; empty on failure.
    QString path;
    QString error;
    bool ok() const noexcept { return !path.isEmpty(); }
};

/// The program's private temporary folder for the report's chart pictures and the e-mail attachment: "drelm"
/// below the user's runtime folder ($XDG_RUNTIME_DIR, when it is a folder of this user that no one else can
/// enter) or else "drelm/tmp" below the user's cache folder; never the shared /tmp. The folder is created with
/// mode 0700; an existing one must be a real folder (not a symbolic link) owned by this user, and loses any
/// rights of others. Fixed file names in it therefore cannot be planted or read by another user.
TempFolderResult PrivateTempFolder();

} // namespace drelm::reports
