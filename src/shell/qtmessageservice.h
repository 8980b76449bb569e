#pragma once

#include "model/messageservice.h"

namespace drelm::shell {

/// Messages as modal message boxes with the program's title; ending the program leaves the process at once.
class QtMessageService final : public model::MessageService {
public:
    model::MessageAnswer show(model::MessageType type, const QString& text,
                              model::MessageButtons buttons) override;
    [[noreturn]] void endProgram() override;
};

} // namespace drelm::shell
