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
# so an include or a QML import of a higher layer fails the build. The same command is
# kept in VELMO_CHECK_LAYERS_COMMAND for ctest.
function(velmo_layer_check)
  # Commas, since a command's arguments are themselves a list.
  list(JOIN VELMO_LAYERS "," layers)
  set(script ${PROJECT_SOURCE_DIR}/cmake/CheckLayers.cmake)
  # What the check reads: the C++ files, .def tables and QML of src/,
  # tests/ (but the npm peers) and bench/, and the build files that name
  # QML modules.
  set(patterns *.h *.hpp *.cpp *.def *.qml CMakeLists.txt)
  file(GLOB test_folders LIST_DIRECTORIES true ${PROJECT_SOURCE_DIR}/tests/*)
  list(REMOVE_ITEM test_folders ${PROJECT_SOURCE_DIR}/tests/peers)
  set(checked "")
  foreach(folder ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/bench ${test_folders})
    if(IS_DIRECTORY ${folder})
      list(TRANSFORM patterns PREPEND ${folder}/ OUTPUT_VARIABLE globs)
      file(GLOB_RECURSE in_folder CONFIGURE_DEPENDS ${globs})
      list(APPEND checked ${in_folder})
    endif()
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
# FAMILIES: the folder holds one folder per family (tests/ui mirrors src/ui),
# whose tests go into the same executable. RESOURCE_LOCK: a resource its
# tests hold one at a time, and with every other test that names it.
function(velmo_tests folder)
  cmake_parse_arguments(ARG "FAMILIES" "RESOURCE_LOCK" "LINKS" ${ARGN})
  set(globs ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
  if(ARG_FAMILIES)
    list(APPEND globs ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*/*.cpp)
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${globs})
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
  if(ARG_RESOURCE_LOCK)
    gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                         PROPERTIES RESOURCE_LOCK ${ARG_RESOURCE_LOCK})
  else()
    gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60)
  endif()
endfunction()
