# Writes the store's field table (src/store/AppStoreFields.def) as one
# list macro, VELMO_STORE_FIELD_LIST(X), for code that moc must read: moc
# expands a list macro defined in a header, but not rows pulled in with
# #include inside a class.
#   cmake -DINPUT=AppStoreFields.def -DOUTPUT=StoreFieldList.h -P VelmoFieldList.cmake
file(STRINGS ${INPUT} lines REGEX "^VELMO_STORE_FIELD\\(")
set(text "// Generated from src/store/AppStoreFields.def by cmake/VelmoFieldList.cmake.\n#pragma once\n\n#define VELMO_STORE_FIELD_LIST(X)")
foreach(line ${lines})
  string(REGEX REPLACE "^VELMO_STORE_FIELD" "X" row "${line}")
  # A row's trailing comment would swallow the line continuation.
  string(REGEX REPLACE "\\)[ \t]*//.*$" ")" row "${row}")
  string(APPEND text " \\\n    ${row}")
endforeach()
string(APPEND text "\n")
file(WRITE ${OUTPUT}.tmp "${text}")
file(COPY_FILE ${OUTPUT}.tmp ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.tmp)
