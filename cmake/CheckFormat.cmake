# Fails when a source file of src/, tests/ or bench/ is not laid out as .clang-format says,
# with clang-format's own lines naming the places. Run as a script (cmake -P) by the test
# Format.SourcesFollowClangFormat.
#
#   VEXA_SOURCE_DIR   the tree to check
#   VEXA_CLANG_FORMAT the clang-format program

cmake_minimum_required(VERSION 3.20)
if(NOT VEXA_SOURCE_DIR OR NOT VEXA_CLANG_FORMAT)
  message(FATAL_ERROR "CheckFormat.cmake needs -DVEXA_SOURCE_DIR=... and -DVEXA_CLANG_FORMAT=...")
endif()
set(files)
foreach(dir src tests bench)
  file(GLOB_RECURSE found ${VEXA_SOURCE_DIR}/${dir}/*.cpp ${VEXA_SOURCE_DIR}/${dir}/*.h)
  list(APPEND files ${found})
endforeach()
# The small trees under tests/data are fixtures that must stay as they are written.
string(REGEX REPLACE "([][+.*()^$?|\\])" "\\\\\\1" root "${VEXA_SOURCE_DIR}")
list(FILTER files EXCLUDE REGEX "^${root}/tests/data/")
list(SORT files)
execute_process(COMMAND ${VEXA_CLANG_FORMAT} --dry-run -Werror ${files}
  WORKING_DIRECTORY ${VEXA_SOURCE_DIR} RESULT_VARIABLE result ERROR_VARIABLE complaints)
if(NOT result EQUAL 0)
  string(REGEX MATCHALL "[^\n]*: error: [^\n]*" places "${complaints}")
  list(LENGTH places count)
  message(FATAL_ERROR "${complaints}\n${count} place(s) differ from .clang-format; "
                      "lay them out with: clang-format -i <file>")
endif()
list(LENGTH files count)
message(STATUS "${count} files follow .clang-format")
