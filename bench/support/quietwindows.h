#pragma once

#include "editor/editorhost.h"
#include "model/messageservice.h"

namespace drelm::bench {

/// Shows nothing and answers every message with the same button.
class QuietMessages final : public model::MessageService {
public:
    explicit QuietMessages(model::MessageAnswer answer = model::MessageAnswer::Ok) noexcept
        : answer_(answer) {}
    model::MessageAnswer show(model::MessageType, const QString&, model::MessageButtons) override {
        return answer_;
    }
    void endProgram() override {}

private:
    model::MessageAnswer answer_;
};

/// A main window whose commands do nothing.
class QuietHost final : public editor::EditorHost {
public:
    void HelpCommand(const QString&) override {}
    void CalculatorCommand() override {}
    void SaveCommand() override {}
    void SaveAsCommand() override {}
    void ShowLimits() override {}
};

} // namespace drelm::bench
