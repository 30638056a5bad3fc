# Runs one scenario check of the built application the way a script would, in folders of its
# own: a scratch HOME and XDG folders, TZ=UTC, the offscreen platform, a session bus address
# that leads nowhere, and a time limit. The test passes on the expected status (0 unless told)
# with every expected line in the output.
#
#   -DPROGRAM=<quillory> -DSCRATCH=<folder> -DARGS=<a|b|...> [-DSTATUS=<n>] [-DEXPECT=<line|line|...>, a ";" in
#   a line written {semicolon}, since CMake lists split at it]
#   [-DLAST=<regex the last line matches>] [-DONLY=ON: the expected lines are the whole output]
#   [-DTIMEOUT=<seconds>]
#   [-DMATCH=<regex|regex|...>: each matches some whole line of the output, for lines with a time or a new id;
#   a pattern holds no "|"]
#   [-DSETUP=<helper|boards> -DSETUP_PROGRAM=<quillory-check-setup>: run first, in the same folders]
#   [-DUNTOUCHED=ON: the platform's outboxes and the cache folder are seeded first, and the test
#   fails when a seeded file changed or went, or the cache folder gained com.pemvar.quillory]

foreach(required PROGRAM SCRATCH ARGS)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "RunCheck.cmake needs -D${required}=")
  endif()
endforeach()
if(NOT DEFINED STATUS)
  set(STATUS 0)
endif()
if(NOT DEFINED TIMEOUT)
  set(TIMEOUT 240)
endif()
string(REPLACE "|" ";" arguments "${ARGS}")
string(REPLACE "|" ";" expected "${EXPECT}")

file(REMOVE_RECURSE "${SCRATCH}")
foreach(folder home config data cache runtime)
  file(MAKE_DIRECTORY "${SCRATCH}/${folder}")
  file(CHMOD "${SCRATCH}/${folder}" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
endforeach()

if(DEFINED SETUP)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env
      "HOME=${SCRATCH}/home" "XDG_CONFIG_HOME=${SCRATCH}/config" "XDG_DATA_HOME=${SCRATCH}/data"
      "XDG_CACHE_HOME=${SCRATCH}/cache" "XDG_RUNTIME_DIR=${SCRATCH}/runtime" TZ=UTC
      "DBUS_SESSION_BUS_ADDRESS=unix:path=${SCRATCH}/no-bus"
      "${SETUP_PROGRAM}" ${SETUP}
    RESULT_VARIABLE setup_status
    ERROR_VARIABLE setup_errors
    TIMEOUT 120)
  if(NOT setup_status STREQUAL "0")
    message(FATAL_ERROR "setup ${SETUP}: status ${setup_status}\n${setup_errors}")
  endif()
endif()
if(UNTOUCHED)
  set(seeded "${SCRATCH}/data/quillory-platform/messages-outbox.jsonl" "${SCRATCH}/data/quillory-platform/mail-outbox.jsonl"
             "${SCRATCH}/cache/seeded.txt")
  foreach(path IN LISTS seeded)
    get_filename_component(name "${path}" NAME)
    file(WRITE "${path}" "{\"seeded\":\"${name}\"}\n")
    file(SHA256 "${path}" "hash_${name}")
  endforeach()
endif()

execute_process(
  COMMAND ${CMAKE_COMMAND} -E env
    "HOME=${SCRATCH}/home" "XDG_CONFIG_HOME=${SCRATCH}/config" "XDG_DATA_HOME=${SCRATCH}/data"
    "XDG_CACHE_HOME=${SCRATCH}/cache" "XDG_RUNTIME_DIR=${SCRATCH}/runtime" TZ=UTC QT_QPA_PLATFORM=offscreen
    "DBUS_SESSION_BUS_ADDRESS=unix:path=${SCRATCH}/no-bus"
    "${PROGRAM}" ${arguments}
  RESULT_VARIABLE status
  OUTPUT_VARIABLE output
  ERROR_VARIABLE errors
  TIMEOUT ${TIMEOUT})

message("${output}")
if(errors)
  message("standard error:\n${errors}")
endif()
if(UNTOUCHED)
  foreach(path IN LISTS seeded)
    get_filename_component(name "${path}" NAME)
    if(NOT EXISTS "${path}")
      message(FATAL_ERROR "${path} went")
    endif()
    file(SHA256 "${path}" now)
    if(NOT now STREQUAL hash_${name})
      message(FATAL_ERROR "${path} changed")
    endif()
  endforeach()
  if(EXISTS "${SCRATCH}/cache/com.pemvar.quillory")
    message(FATAL_ERROR "the cache folder gained com.pemvar.quillory")
  endif()
endif()
if(NOT status STREQUAL STATUS)
  message(FATAL_ERROR "status ${status}, expected ${STATUS}")
endif()
set(lines "")
foreach(entry IN LISTS expected)
  string(REPLACE "{semicolon}" ";" line "${entry}")
  # A "|" in a line is written {bar}, since the lines come joined by "|".
  string(REPLACE "{bar}" "|" line "${line}")
  string(APPEND lines "${line}\n")
  string(FIND "\n${output}" "\n${line}\n" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "no line \"${line}\"")
  endif()
endforeach()
string(REPLACE "|" ";" patterns "${MATCH}")
foreach(pattern IN LISTS patterns)
  set(found FALSE)
  string(REPLACE "\n" ";" output_lines "${output}")
  foreach(line IN LISTS output_lines)
    if(line MATCHES "${pattern}")
      set(found TRUE)
      break()
    endif()
  endforeach()
  if(NOT found)
    message(FATAL_ERROR "no line matches ${pattern}")
  endif()
endforeach()
if(ONLY)
  if(NOT output STREQUAL lines)
    message(FATAL_ERROR "the output holds more than the expected lines")
  endif()
endif()
if(DEFINED LAST)
  string(REGEX REPLACE "\n$" "" trimmed "${output}")
  string(REGEX REPLACE "^.*\n" "" last "${trimmed}")
  if(NOT last MATCHES "${LAST}")
    message(FATAL_ERROR "the last line \"${last}\" does not match ${LAST}")
  endif()
endif()
