# The account sets an operation works on are handed to it as a value: the strings that once
# held the chosen ones for the whole process may name the window's own state in app/ and
# nothing else. Run as a script (cmake -P) by the test Layering.ChosenAccountSets; it fails
# with one line per use found outside app/.
#
#   VEXA_SOURCE_DIR  the tree to check (its src/ folder is read)

cmake_minimum_required(VERSION 3.20)
if(NOT VEXA_SOURCE_DIR)
  message(FATAL_ERROR "ChosenAccountSets.cmake needs -DVEXA_SOURCE_DIR=...")
endif()
set(src ${VEXA_SOURCE_DIR}/src)

set(names varDBName varZTName varDBT3Name varZTT3Name varZTT3Code varZTT3iYear)
list(JOIN names "|" alternatives)
set(faults)
file(GLOB_RECURSE files RELATIVE ${src} ${src}/*.h ${src}/*.cpp)
list(SORT files)
foreach(file ${files})
  if(file MATCHES "^app/")
    continue()
  endif()
  file(STRINGS ${src}/${file} lines REGEX "(^|[^A-Za-z0-9_])(${alternatives})([^A-Za-z0-9_]|$)")
  foreach(line ${lines})
    string(REGEX MATCH "(^|[^A-Za-z0-9_])(${alternatives})([^A-Za-z0-9_]|$)" found "${line}")
    list(APPEND faults "src/${file} names ${CMAKE_MATCH_2}: operations are handed a connections::AccountSets")
  endforeach()
endforeach()

list(LENGTH faults count)
if(count GREATER 0)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "${count} use(s) of a process-wide account-set choice:\n  ${text}")
endif()
