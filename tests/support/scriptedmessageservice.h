#pragma once

#include "model/messageservice.h"

#include <deque>
#include <QString>
#include <vector>

namespace drelm::test {

/// A message service for tests: records every message, answers from a script (OK, or Yes, or the first
/// button when the script is empty) and records that the program was asked to end.
class ScriptedMessageService final : public model::MessageService {
public:
    struct Message {
        model::MessageType type;
        QString text;
        model::MessageButtons buttons;
    };

    model::MessageAnswer show(model::MessageType type, const QString& text,
                              model::MessageButtons buttons) override;
    void endProgram() override { ++endProgramCalls_; }

    /// The answers to give, in order, to the next questions.
    void answer(std::initializer_list<model::MessageAnswer> answers);

    const std::vector<Message>& messages() const noexcept { return messages_; }
    /// The texts of every message so far, for compact assertions.
    std::vector<QString> texts() const;
    int endProgramCalls() const noexcept { return endProgramCalls_; }
    void clear();

private:
    std::vector<Message> messages_;
    std::deque<model::MessageAnswer> answers_;
    int endProgramCalls_ = 0;
};

} // namespace drelm::test
