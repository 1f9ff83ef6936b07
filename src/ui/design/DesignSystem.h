#pragma once

namespace velmo::DesignSystem {

// What every Qt process of Velmo sets up before its QML loads: a texture
// atlas of the size its few images need, the Basic style under our own
// controls (a platform style may ignore a replaced background), Inter as
// the text font, the embedded symbol fonts, and what the desktop's
// accessibility is told of the controls.
void prepareApplication();

} // namespace velmo::DesignSystem
