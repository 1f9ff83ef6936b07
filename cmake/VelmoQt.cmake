# Qt enters with the windowed application only: the service layers and the
# worker never see these packages.
find_package(Qt6 6.4 REQUIRED COMPONENTS
  Core Gui DBus Qml Quick QuickControls2 ShaderTools Widgets Test QuickTest)

# The smoke test talks to the X display directly.
pkg_check_modules(XCB REQUIRED IMPORTED_TARGET xcb)

# The Phosphor icon fonts, installed by scripts/install-deps from the pinned
# package under third_party/phosphor.
set(VELMO_PHOSPHOR_DIR ${PROJECT_SOURCE_DIR}/third_party/phosphor/node_modules/@phosphor-icons/web/src)
if(NOT EXISTS ${VELMO_PHOSPHOR_DIR}/regular/Phosphor.ttf)
  message(FATAL_ERROR "The Phosphor icon fonts are missing: run scripts/install-deps.")
endif()

# Turns on moc, rcc and uic for one Qt target.
function(velmo_qt_target target)
  set_target_properties(${target} PROPERTIES AUTOMOC ON AUTORCC ON)
endfunction()

# The build number shown after the version ("Version 0.1.0 (27)"); empty for
# a developer's build.
set(VELMO_BUILD_NUMBER "" CACHE STRING "Build number shown with the version")
