#pragma once

#include <QString>

namespace drelm::model {

/// Every file dialog of the program goes through this interface, so that tests can answer it. The program's
/// own implementation shows the toolkit's dialogs. An empty result means the user cancelled.
class FileDialogService {
public:
    virtual ~FileDialogService() = default;

    /// Asks for a file to write, proposing `proposedPath` (a bare name or a full path). The dialog asks no
    /// overwrite question of its own: callers ask theirs, which can name every file they will replace.
    virtual QString getSaveFileName(const QString& caption, const QString& proposedPath,
                                    const QString& filter) = 0;
    /// Asks for an existing file to read, starting in `folder`.
    virtual QString getOpenFileName(const QString& caption, const QString& folder, const QString& filter) = 0;
};

} // namespace drelm::model
