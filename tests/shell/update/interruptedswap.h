#pragma once

#include "shell/update/filereplacement.h"

#include <QProcess>
#include <QString>
#include <QStringList>
#include <vector>

namespace drelm::test {

/// The file work of an update run (the update lock, the probe of the folders, the swap) in a child process
/// that is killed, or stops itself, just before a chosen rename, link or removal: a number counts them from
/// 0, "rename:<name>", "link:<name>" or "unlink:<name>" names one (see killedswap.cpp). A child still there
/// at the end is killed.
class InterruptedSwap final {
public:
    enum class Action { Kill, Stop };

    InterruptedSwap(Action action, const QString& operation, const QString& programFolder, const QString& version,
                    const std::vector<update::StagedFile>& files);
    ~InterruptedSwap();
    InterruptedSwap(const InterruptedSwap&) = delete;
    InterruptedSwap& operator=(const InterruptedSwap&) = delete;

    /// Waits until the child is killed or stopped at the operation; false, and a test failure unless it put
    /// every file in place, when it ended first.
    bool interrupted();
    /// Lets a stopped child go on; true once it has put every file in place.
    bool resume();

private:
    bool ended();

    QProcess child_;
    Action action_;
};

/// The files and links below the folder that an update names for itself while it works (new and old
/// copies, its journal, files written under a temporary name): none once an update has ended.
QStringList LeftOverUpdateFiles(const QString& folder);

} // namespace drelm::test
