#pragma once

class QColor;
class QWidget;

namespace drelm::editor {

/// Enables or disables a panel and its direct children; single-line edits among them get a grey font while
/// disabled. Children of child panels keep their states. Nothing happens without a panel.
void SetControlsEnabled(QWidget* Container, bool Disable);

/// Shows or hides a cover shape; a shown shape takes its parent's background colour and comes to the front,
/// so that it hides the controls beneath it.
void ShowWithParentColor(QWidget* Shape, bool Show);

/// The colour of a label's text (the text of an edit), unless it has that colour already.
void SetFontColour(QWidget* Control, const QColor& Colour);
/// Keeps `Moved` `Gap` pixels beside `Anchor`: to its right when `Moved` starts at or right of the anchor's
/// left edge, to its left otherwise.
void PlaceBeside(QWidget* Anchor, QWidget* Moved, int Gap);

} // namespace drelm::editor
