# Fails when a file reaches a layer above its own.
#
#   cmake -DVELMO_SOURCE_DIR=<tree> -DVELMO_LAYERS=<lowest,...,highest>
#         [-DVELMO_STAMP=<file>] -P CheckLayers.cmake
#
# src/<layer>/ and tests/<layer>/ may include "<other>/X.h" or <other/X.h>
# only where <other> is that layer or one below it; headers, sources and
# .def tables are read alike. Every other folder of tests/ has its layer in
# `test_folder_layers` below, and a folder missing there fails the check, so
# a new folder cannot slip past it. bench/ measures the whole system and may
# include any layer. Includes of folders that are not layers (nlohmann/,
# toml++/, ...) are not looked at; an include that climbs out of its folder
# ("../") fails anywhere, since the check could not tell which layer it
# reaches.
#
# QML: a module takes the layer of the folder that registers it (its URI in
# a CMakeLists.txt, or a qmlRegister... call in C++); a QML file may import
# only modules of its own layer or one below.

cmake_minimum_required(VERSION 3.25)

foreach(required VELMO_SOURCE_DIR VELMO_LAYERS)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "CheckLayers.cmake needs -D${required}=...")
  endif()
endforeach()

string(REPLACE "," ";" VELMO_LAYERS "${VELMO_LAYERS}")
list(GET VELMO_LAYERS -1 top_layer)
list(JOIN VELMO_LAYERS "|" layer_pattern)
set(include_pattern "^[ \t]*#[ \t]*include[ \t]*[\"<](${layer_pattern})/[^\">]*[\">]")
set(relative_pattern "^[ \t]*#[ \t]*include[ \t]*[\"<][^\">]*\\.\\./")
set(import_pattern "^[ \t]*import[ \t]+([A-Za-z_][A-Za-z0-9_.]*)")
set(violations "")

# The folders of tests/ that are not named after a layer, with their layer.
# tests/support goes into every test executable, so it stays with the
# platform; the conformance suite builds on mcp; the Qt test main serves the
# ui tests; the screenshot tour starts the whole application. tests/peers
# holds the npm peers, no code of ours.
set(test_folder_layers support=platform fixtures=platform conformance=mcp qt-support=ui screenshots=${top_layer} install=${top_layer})
set(unchecked_test_folders peers)

function(rank_of layer out)
  list(FIND VELMO_LAYERS ${layer} rank)
  set(${out} ${rank} PARENT_SCOPE)
endfunction()

function(files_below folder out)
  file(GLOB_RECURSE files LIST_DIRECTORIES false
       "${VELMO_SOURCE_DIR}/${folder}/*.h" "${VELMO_SOURCE_DIR}/${folder}/*.hpp"
       "${VELMO_SOURCE_DIR}/${folder}/*.cpp" "${VELMO_SOURCE_DIR}/${folder}/*.def")
  set(${out} ${files} PARENT_SCOPE)
endfunction()

function(add_violation file highest line)
  file(RELATIVE_PATH shown "${VELMO_SOURCE_DIR}" "${file}")
  string(STRIP "${line}" line)
  set(violations ${violations} "  ${shown} (${highest}): ${line}" PARENT_SCOPE)
endfunction()

# Every C++ file below `folder` may include layers up to `highest`.
function(check_includes folder highest)
  rank_of(${highest} highest_rank)
  files_below(${folder} files)
  foreach(file IN LISTS files)
    file(STRINGS "${file}" includes REGEX "^[ \t]*#[ \t]*include")
    foreach(line IN LISTS includes)
      if(line MATCHES "${relative_pattern}")
        add_violation("${file}" ${highest} "${line}")
      elseif(line MATCHES "${include_pattern}")
        rank_of(${CMAKE_MATCH_1} included_rank)
        if(included_rank GREATER highest_rank)
          add_violation("${file}" ${highest} "${line}")
        endif()
      endif()
    endforeach()
  endforeach()
  set(violations "${violations}" PARENT_SCOPE)
endfunction()

# The QML modules each layer registers, as module=layer pairs.
set(module_layers "")
foreach(layer IN LISTS VELMO_LAYERS)
  file(GLOB_RECURSE registering LIST_DIRECTORIES false
       "${VELMO_SOURCE_DIR}/src/${layer}/*.cpp" "${VELMO_SOURCE_DIR}/src/${layer}/*.h")
  foreach(file IN LISTS registering)
    file(STRINGS "${file}" registrations REGEX "qmlRegister[A-Za-z]*[^\"]*\"[A-Za-z]")
    foreach(line IN LISTS registrations)
      if(line MATCHES "qmlRegister[A-Za-z]*[^\"]*\"([A-Za-z_][A-Za-z0-9_.]*)\"")
        list(APPEND module_layers "${CMAKE_MATCH_1}=${layer}")
      endif()
    endforeach()
  endforeach()
  file(GLOB_RECURSE listing LIST_DIRECTORIES false "${VELMO_SOURCE_DIR}/src/${layer}/CMakeLists.txt")
  foreach(file IN LISTS listing)
    file(STRINGS "${file}" uris REGEX "^[ \t]*URI[ \t]+[A-Za-z]")
    foreach(line IN LISTS uris)
      if(line MATCHES "URI[ \t]+([A-Za-z_][A-Za-z0-9_.]*)")
        list(APPEND module_layers "${CMAKE_MATCH_1}=${layer}")
      endif()
    endforeach()
  endforeach()
endforeach()

list(REMOVE_DUPLICATES module_layers)

# Every QML file below `folder` may import modules of layers up to `highest`.
function(check_imports folder highest)
  rank_of(${highest} highest_rank)
  file(GLOB_RECURSE files LIST_DIRECTORIES false "${VELMO_SOURCE_DIR}/${folder}/*.qml")
  foreach(file IN LISTS files)
    file(STRINGS "${file}" imports REGEX "${import_pattern}")
    foreach(line IN LISTS imports)
      string(REGEX MATCH "${import_pattern}" ignored "${line}")
      set(module ${CMAKE_MATCH_1})
      foreach(pair IN LISTS module_layers)
        if(pair MATCHES "^(.*)=(.*)$" AND CMAKE_MATCH_1 STREQUAL module)
          rank_of(${CMAKE_MATCH_2} module_rank)
          if(module_rank GREATER highest_rank)
            add_violation("${file}" ${highest} "${line} (registered in src/${CMAKE_MATCH_2})")
          endif()
        endif()
      endforeach()
    endforeach()
  endforeach()
  set(violations "${violations}" PARENT_SCOPE)
endfunction()

function(check_folder folder highest)
  check_includes(${folder} ${highest})
  check_imports(${folder} ${highest})
  set(violations "${violations}" PARENT_SCOPE)
endfunction()

foreach(layer IN LISTS VELMO_LAYERS)
  check_folder(src/${layer} ${layer})
endforeach()

file(GLOB test_folders LIST_DIRECTORIES true RELATIVE "${VELMO_SOURCE_DIR}/tests" "${VELMO_SOURCE_DIR}/tests/*")
foreach(folder IN LISTS test_folders)
  if(NOT IS_DIRECTORY "${VELMO_SOURCE_DIR}/tests/${folder}" OR folder IN_LIST unchecked_test_folders)
    continue()
  endif()
  set(layer "")
  if(folder IN_LIST VELMO_LAYERS)
    set(layer ${folder})
  else()
    foreach(pair IN LISTS test_folder_layers)
      if(pair MATCHES "^${folder}=(.*)$")
        set(layer ${CMAKE_MATCH_1})
      endif()
    endforeach()
  endif()
  if(layer STREQUAL "")
    list(APPEND violations "  tests/${folder}: a folder of tests without a layer (see test_folder_layers)")
  else()
    check_folder(tests/${folder} ${layer})
  endif()
endforeach()
check_folder(bench ${top_layer})

if(violations)
  list(JOIN violations "\n" listed)
  list(JOIN VELMO_LAYERS " < " order)
  message(FATAL_ERROR "Files that reach a higher layer (the order is ${order}):\n${listed}")
endif()
if(DEFINED VELMO_STAMP)
  file(TOUCH "${VELMO_STAMP}")
endif()
