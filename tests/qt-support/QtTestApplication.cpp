// One QGuiApplication for the whole test executable, on the offscreen
// platform: fonts, screens and timers work, no display is needed. Motion is
// reduced and the design clock frozen, as for the screenshots.
#include <QGuiApplication>
#include <gtest/gtest.h>

#include "ui/design/Symbols.h"

namespace {

class QtApplicationEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("VELMO_REDUCE_MOTION", "1");
        qputenv("VELMO_FROZEN_CLOCK", "2025-03-14T09:30:00Z");
        application_ = std::make_unique<QGuiApplication>(argc_, argv_);
        velmo::Symbols::loadFonts();
    }
    void TearDown() override { application_.reset(); }

private:
    int argc_ = 1;
    char name_[16] = "velmo-ui-tests";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QGuiApplication> application_;
};

const auto* const registered = ::testing::AddGlobalTestEnvironment(new QtApplicationEnvironment);

} // namespace
