#pragma once

#include "shell/desktopservice.h"

#include <QString>
#include <QStringList>
#include <QUrl>
#include <vector>

namespace drelm::test {

/// Stands for the desktop: notes every target it is asked to open and, while `failWith` holds a reason,
/// fails each at once with it.
class ScriptedDesktop final : public shell::DesktopService {
public:
    void open(const QUrl& target, FailureHandler failed) override {
        targets.push_back(target);
        opened << (target.isLocalFile() ? target.toLocalFile() : target.toString(QUrl::FullyEncoded));
        if (!failWith.isEmpty())
            failed(failWith);
    }

    std::vector<QUrl> targets;
    /// The targets as local paths or encoded addresses.
    QStringList opened;
    QString failWith;
};

} // namespace drelm::test
