#pragma once

#include <cstdint>
#include <QString>

namespace drelm::model {
class MessageService;
}

namespace drelm::reports {

/// Result codes of the mail hand-off, as the mail interface of the original platform numbers them; -1 means
/// that no mail program could be reached at all.
namespace mapi {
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

/// Hands one message to the desktop's mail program through xdg-email (found on PATH, run with an argument
/// list, never through a shell; the texts in a mailto: URI the program encodes itself), waits for it with
/// the user's input held while the windows repaint, and shows a message for every failure: a recipient
/// that is not a plain address (then nothing is handed over), the missing program (naming its Debian
/// package), a missing mail tool and any other error. Empty texts are left out of the message. The desktop
/// hand-off knows no sender, so the sender is not passed on. Returns the result code.
std::int32_t SendMapiMail(model::MessageService& messages, const QString& Subject, const QString& Body,
                          const QString& FileName, const QString& SenderName, const QString& SenderAddress,
                          const QString& RecipientName, const QString& RecipientAddress);

} // namespace drelm::reports
