# Fails when a file includes a header of a layer above its own.
#
#   cmake -DVELMO_SOURCE_DIR=<tree> -DVELMO_LAYERS=<lowest,...,highest>
#         [-DVELMO_STAMP=<file>] -P CheckLayers.cmake
#
# src/<layer>/ and tests/<layer>/ may include "<other>/X.h" only where
# <other> is that layer or one below it. tests/support goes into every test
# executable, so it stays with the platform; tests/conformance builds on mcp.
# bench/ measures the whole system and may include any layer. Includes of
# folders that are not layers (nlohmann/, toml++/, ...) are not looked at.

foreach(required VELMO_SOURCE_DIR VELMO_LAYERS)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "CheckLayers.cmake needs -D${required}=...")
  endif()
endforeach()

string(REPLACE "," ";" VELMO_LAYERS "${VELMO_LAYERS}")
list(JOIN VELMO_LAYERS "|" layer_pattern)
set(include_pattern "^[ \t]*#[ \t]*include[ \t]*\"(${layer_pattern})/[^\"]*\"")
set(violations "")

# Every file below `folder` may include layers up to `highest`.
function(check_folder folder highest)
  list(FIND VELMO_LAYERS ${highest} highest_rank)
  file(GLOB_RECURSE files LIST_DIRECTORIES false
       "${VELMO_SOURCE_DIR}/${folder}/*.h" "${VELMO_SOURCE_DIR}/${folder}/*.hpp"
       "${VELMO_SOURCE_DIR}/${folder}/*.cpp")
  foreach(file IN LISTS files)
    file(STRINGS "${file}" includes REGEX "${include_pattern}")
    foreach(line IN LISTS includes)
      string(REGEX MATCH "${include_pattern}" included "${line}")
      list(FIND VELMO_LAYERS ${CMAKE_MATCH_1} included_rank)
      if(included_rank GREATER highest_rank)
        file(RELATIVE_PATH shown "${VELMO_SOURCE_DIR}" "${file}")
        string(STRIP "${line}" line)
        list(APPEND violations "  ${shown} (${highest}): ${line}")
      endif()
    endforeach()
  endforeach()
  set(violations "${violations}" PARENT_SCOPE)
endfunction()

foreach(layer IN LISTS VELMO_LAYERS)
  check_folder(src/${layer} ${layer})
  check_folder(tests/${layer} ${layer})
endforeach()
check_folder(tests/support platform)
check_folder(tests/fixtures platform)
check_folder(tests/conformance mcp)

if(violations)
  list(JOIN violations "\n" listed)
  list(JOIN VELMO_LAYERS " < " order)
  message(FATAL_ERROR "Includes of a higher layer (the order is ${order}):\n${listed}")
endif()
if(DEFINED VELMO_STAMP)
  file(TOUCH "${VELMO_STAMP}")
endif()
