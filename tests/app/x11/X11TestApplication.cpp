// One QApplication for the whole test executable, on the xcb platform and
// connected to an X server of its own, which lives as long as the
// executable. ctest runs each test in a process of its own, so no two tests
// ever share a display.
#include "PrivateXServer.h"
#include "ui/design/DesignSystem.h"

#include <QApplication>
#include <QtQml/qqmlextensionplugin.h>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>

Q_IMPORT_QML_PLUGIN(VelmoPlugin)

namespace {

class X11ApplicationEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        server_ = std::make_unique<velmo::testing::PrivateXServer>();
        ASSERT_FALSE(server_->display().empty()) << "Xvfb did not start";
        ::setenv("DISPLAY", server_->display().c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
        ::setenv("VELMO_REDUCE_MOTION", "1", 1);
        application_ = std::make_unique<QApplication>(argc_, argv_);
        velmo::DesignSystem::prepareApplication();
    }
    void TearDown() override {
        application_.reset();
        server_.reset();
    }

private:
    int argc_ = 1;
    char name_[16] = "velmo-x11-tests";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<velmo::testing::PrivateXServer> server_;
    std::unique_ptr<QApplication> application_;
};

const auto* const registered = ::testing::AddGlobalTestEnvironment(new X11ApplicationEnvironment);

} // namespace
