#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <QObject>
#include <QString>
#include <QStringList>
#include <utility>

namespace drelm::model {
class MessageService;
}

namespace drelm::reports {

/// Result codes of the mail hand-off, as the mail interface of the original platform numbers them; -1 means
/// that no mail program could be reached at all, -2 that the mail program still runs after the hand-off.
namespace mapi {
inline constexpr std::int32_t StillRunning = -2;
inline constexpr std::int32_t NoMailProgram = -1;
inline constexpr std::int32_t Success = 0;
inline constexpr std::int32_t UserAbort = 1;
inline constexpr std::int32_t Failure = 2;
inline constexpr std::int32_t AttachmentNotFound = 11;
inline constexpr std::int32_t AttachmentOpenFailure = 12;
inline constexpr std::int32_t InvalidMessage = 17;
inline constexpr std::int32_t InvalidRecipients = 25;
inline constexpr std::int32_t NotSupported = 26;
} // namespace mapi

/// The text of a result code ("SUCCESS", "USER_ABORT", ...; "UNKNOWN" for a code without one).
QString MapiResultText(std::int32_t Code);

/// The result code nearest to an exit status of xdg-email: 1 a wrong command line, 2 a missing file, 3 no
/// mail tool, 4 the action failed, 5 an unreadable file; any other failure counts as a general failure.
std::int32_t MapiCodeFromXdgEmailExit(int exitStatus);

/// Whether the address is one plain address (name@example.com): letters, digits and "._%+-" before the "@",
/// a domain of letters, digits and "-" parts after it; no quote, comma, semicolon or blank, which a mail
/// program's command line could take apart.
bool IsPlainMailAddress(const QString& address);
/// The message that refuses an address that is not plain, naming it.
QString NotPlainAddressText(const QString& address);

/// How long the user's input waits for the mail program to take a message. A mail program that runs already
/// takes it at once; one started for the message may keep the hand-off until the user quits it.
inline constexpr std::chrono::milliseconds MailHandOffHold{3000};

/// The mail programs the hand-off started. Each is waited for with the user's input held, for the hold at
/// most; one that runs longer runs on, and its failure is reported when it ends. When this object ends (the
/// program exits) the hand-offs still running are no longer waited for: their xdg-email ends, while the mail
/// program it opened, a process of its own, stays open.
class MailPrograms final : public QObject {
public:
    explicit MailPrograms(model::MessageService& messages, std::chrono::milliseconds hold = MailHandOffHold);
    ~MailPrograms() override;
    MailPrograms(const MailPrograms&) = delete;
    MailPrograms& operator=(const MailPrograms&) = delete;

    model::MessageService& messages() noexcept { return messages_; }
    /// Starts the program and waits, the user's input held while the windows repaint, until it ends or the
    /// hold has passed. The result code of its end, `mapi::StillRunning` after the hold, or
    /// `mapi::NoMailProgram` when it could not be started.
    std::int32_t run(const QString& program, const QStringList& arguments);
    /// Runs when a hand-off that ran on after its hold has ended, after its failure was reported.
    void setRunOnEnded(std::function<void()> ended) { runOnEnded_ = std::move(ended); }

private:
    model::MessageService& messages_;
    std::chrono::milliseconds hold_;
    std::function<void()> runOnEnded_;
};

/// Hands one message to the desktop's mail program through xdg-email (found on PATH, run with an argument
/// list, never through a shell; the texts in a mailto: URI the program encodes itself) and shows a message
/// for every failure: a recipient that is not a plain address (then nothing is handed over), the missing
/// program (naming its Debian package), a missing mail tool and any other error, for a mail program that
/// runs on after the hold when it ends. Empty texts are left out of the message. The desktop hand-off knows
/// no sender, so the sender is not passed on. Returns the result code.
std::int32_t SendMapiMail(MailPrograms& mailPrograms, const QString& Subject, const QString& Body,
                          const QString& FileName, const QString& SenderName, const QString& SenderAddress,
                          const QString& RecipientName, const QString& RecipientAddress);

} // namespace drelm::reports
