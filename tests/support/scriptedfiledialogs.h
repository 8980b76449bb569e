#pragma once

#include "shell/filedialogservice.h"

#include <deque>
#include <functional>
#include <QString>
#include <vector>

namespace drelm::test {

/// File dialogs for tests: each dialog takes the next scripted answer (an empty text cancels; with no
/// answer left `unscripted` answers, or the dialog is cancelled) and is recorded with what it was shown.
class ScriptedFileDialogs final : public shell::FileDialogService {
public:
    struct Dialog {
        QString caption;
        QString folder;
        QString proposedName; ///< empty for an open dialog
        QString filter;
    };

    QString getOpenFileName(QWidget* parent, const QString& caption, const QString& folder,
                            const QString& filter) override;
    QString getSaveFileName(QWidget* parent, const QString& caption, const QString& folder,
                            const QString& proposedName, const QString& filter) override;

    void answer(std::initializer_list<QString> fileNames) { answers_.insert(answers_.end(), fileNames); }
    const std::vector<Dialog>& dialogs() const noexcept { return dialogs_; }

    /// Answers a dialog that the script does not, as a user would who is not following one.
    std::function<QString(const Dialog&)> unscripted;

private:
    QString next();

    std::deque<QString> answers_;
    std::vector<Dialog> dialogs_;
};

} // namespace drelm::test
