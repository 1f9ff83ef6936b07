#pragma once

namespace velmo::DesignSystem {

// What every Qt process of Velmo sets up before its QML loads: the Basic
// style under our own controls (a platform style may ignore a replaced
// background), Inter as the text font and the embedded symbol fonts.
void prepareApplication();

} // namespace velmo::DesignSystem
