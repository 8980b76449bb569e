#pragma once

#include <QTabWidget>

namespace drelm::editor {

/// The wizard's page control: its tabs share the width equally and wrap their captions onto two lines, so
/// that six long step captions fit the window.
class WizardPages final : public QTabWidget {
    Q_OBJECT

public:
    explicit WizardPages(QWidget* parent = nullptr);
};

} // namespace drelm::editor
