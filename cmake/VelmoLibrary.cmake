# One static library per source folder; its sources are whatever .cpp files
# the folder holds, so adding a file needs no CMake change. A layer links
# only the layers below it that it uses (VELMO_LAYERS, CMakeLists.txt).
function(velmo_library name)
  cmake_parse_arguments(ARG "" "" "LINKS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    # A layer whose folder has no sources yet still links as a library.
    set(sources ${CMAKE_CURRENT_BINARY_DIR}/empty.cpp)
    file(WRITE ${sources} "")
  endif()
  add_library(${name} STATIC ${sources})
  # Nothing compiles before the layer order is checked.
  add_dependencies(${name} check-layers)
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_LINKS})
endfunction()

# The target check-layers runs cmake/CheckLayers.cmake over src/, tests/ and
# bench/ whenever one of their files changes; every library depends on it,
# so an include of a higher layer fails the build. The same command is
# kept in VELMO_CHECK_LAYERS_COMMAND for ctest.
function(velmo_layer_check)
  # Commas, since a command's arguments are themselves a list.
  list(JOIN VELMO_LAYERS "," layers)
  set(script ${PROJECT_SOURCE_DIR}/cmake/CheckLayers.cmake)
  file(GLOB_RECURSE checked CONFIGURE_DEPENDS
       ${PROJECT_SOURCE_DIR}/src/*.h ${PROJECT_SOURCE_DIR}/src/*.hpp ${PROJECT_SOURCE_DIR}/src/*.cpp
       ${PROJECT_SOURCE_DIR}/bench/*.h ${PROJECT_SOURCE_DIR}/bench/*.cpp)
  foreach(folder ${VELMO_LAYERS} support fixtures conformance)
    file(GLOB_RECURSE in_folder CONFIGURE_DEPENDS
         ${PROJECT_SOURCE_DIR}/tests/${folder}/*.h ${PROJECT_SOURCE_DIR}/tests/${folder}/*.hpp
         ${PROJECT_SOURCE_DIR}/tests/${folder}/*.cpp)
    list(APPEND checked ${in_folder})
  endforeach()
  set(stamp ${PROJECT_BINARY_DIR}/check-layers.stamp)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DVELMO_SOURCE_DIR=${PROJECT_SOURCE_DIR} -DVELMO_LAYERS=${layers}
            -DVELMO_STAMP=${stamp} -P ${script}
    DEPENDS ${checked} ${script}
    COMMENT "Checking that no file includes a higher layer"
    VERBATIM)
  add_custom_target(check-layers DEPENDS ${stamp})
  set(VELMO_CHECK_LAYERS_COMMAND ${CMAKE_COMMAND} -DVELMO_SOURCE_DIR=${PROJECT_SOURCE_DIR}
      -DVELMO_LAYERS=${layers} -P ${script} PARENT_SCOPE)
endfunction()

# One GoogleTest executable per test folder, discovered by ctest when the
# tests run (so discovery happens inside the test session, not at build time).
function(velmo_tests folder)
  cmake_parse_arguments(ARG "" "" "LINKS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
  if(NOT sources)
    return()
  endif()
  set(target velmo_${folder}_tests)
  add_executable(${target} ${sources})
  add_dependencies(${target} check-layers)
  target_link_libraries(${target} PRIVATE ${ARG_LINKS} velmo_test_support GTest::gmock GTest::gtest_main)
  target_compile_definitions(${target} PRIVATE
    VELMO_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    VELMO_BINARY_DIR="${PROJECT_BINARY_DIR}")
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60)
endfunction()
