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
#   [-DSETUP=<helper|boards|live> -DSETUP_PROGRAM=<quillory-check-setup>: run first, in the same folders]
#   [-DKEYRING=ON: setup and check share one private session bus with an unlocked keyring of their
#   own, kept in the scratch data folder; the bus starts no service by itself]
#   [-DUNTOUCHED=ON: the platform's outboxes and the cache folder are seeded first, and the test
#   fails when a seeded file changed or went, or the cache folder gained com.pemvar.quillory]
#   [-DBARE_X=ON: the check runs on an X server of its own with no window manager (OnBareX.sh)
#   in place of the offscreen platform]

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
# With a keyring, the whole run happens again inside a bus of its own, which ends with it.
if(KEYRING)
  find_program(bus_runner dbus-run-session)
  find_program(keyring_daemon gnome-keyring-daemon)
  find_program(bus_tool gdbus)
  if(NOT bus_runner OR NOT keyring_daemon OR NOT bus_tool)
    message(FATAL_ERROR "dbus-run-session, gnome-keyring-daemon and gdbus are needed (Debian: dbus, gnome-keyring, libglib2.0-bin, see scripts/setup)")
  endif()
endif()
if(KEYRING AND NOT KEYRING_BUS)
  # Beside the scratch folder, which the run inside empties first.
  set(bus_folder "${SCRATCH}-bus")
  file(REMOVE_RECURSE "${bus_folder}")
  file(MAKE_DIRECTORY "${bus_folder}")
  file(WRITE "${bus_folder}/bus.conf"
    "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
    " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
    "<busconfig>\n  <type>session</type>\n  <listen>unix:dir=${bus_folder}</listen>\n  <auth>EXTERNAL</auth>\n"
    "  <policy context=\"default\">\n    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n    <allow eavesdrop=\"true\"/>\n"
    "    <allow own=\"*\"/>\n  </policy>\n</busconfig>\n")
  set(forwarded "")
  foreach(name PROGRAM SCRATCH ARGS STATUS EXPECT LAST ONLY TIMEOUT MATCH SETUP SETUP_PROGRAM UNTOUCHED BARE_X)
    if(DEFINED ${name})
      list(APPEND forwarded "-D${name}=${${name}}")
    endif()
  endforeach()
  execute_process(
    COMMAND "${bus_runner}" "--config-file=${bus_folder}/bus.conf" -- "${CMAKE_COMMAND}" ${forwarded} -DKEYRING=ON -DKEYRING_BUS=ON
      -P "${CMAKE_CURRENT_LIST_FILE}"
    RESULT_VARIABLE inner_status
    TIMEOUT 600)
  if(NOT inner_status STREQUAL "0")
    message(FATAL_ERROR "the run on its own bus failed: ${inner_status}")
  endif()
  return()
endif()

string(REPLACE "|" ";" arguments "${ARGS}")
string(REPLACE "|" ";" expected "${EXPECT}")

file(REMOVE_RECURSE "${SCRATCH}")
foreach(folder home config data cache runtime)
  file(MAKE_DIRECTORY "${SCRATCH}/${folder}")
  file(CHMOD "${SCRATCH}/${folder}" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
endforeach()

set(bus "unix:path=${SCRATCH}/no-bus")
set(keyring_control "")
if(KEYRING_BUS)
  set(bus "$ENV{DBUS_SESSION_BUS_ADDRESS}")
  file(WRITE "${SCRATCH}/keyring-password" "test")
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env
      "HOME=${SCRATCH}/home" "XDG_CONFIG_HOME=${SCRATCH}/config" "XDG_DATA_HOME=${SCRATCH}/data"
      "XDG_CACHE_HOME=${SCRATCH}/cache" "XDG_RUNTIME_DIR=${SCRATCH}/runtime"
      "${keyring_daemon}" --unlock --daemonize --components=secrets
    INPUT_FILE "${SCRATCH}/keyring-password"
    OUTPUT_VARIABLE keyring_lines
    RESULT_VARIABLE keyring_status
    TIMEOUT 30)
  if(NOT keyring_status STREQUAL "0")
    message(FATAL_ERROR "gnome-keyring-daemon: status ${keyring_status}")
  endif()
  # The daemon takes its name on the bus a moment after it has returned.
  execute_process(COMMAND "${bus_tool}" wait --session --timeout 30 org.freedesktop.secrets
    RESULT_VARIABLE wait_status TIMEOUT 40)
  if(NOT wait_status STREQUAL "0")
    message(FATAL_ERROR "the keyring took no name on the bus in 30 s: ${wait_status}")
  endif()
  if(keyring_lines MATCHES "GNOME_KEYRING_CONTROL=([^\n]*)")
    set(keyring_control "GNOME_KEYRING_CONTROL=${CMAKE_MATCH_1}")
  endif()
endif()

if(DEFINED SETUP)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env
      "HOME=${SCRATCH}/home" "XDG_CONFIG_HOME=${SCRATCH}/config" "XDG_DATA_HOME=${SCRATCH}/data"
      "XDG_CACHE_HOME=${SCRATCH}/cache" "XDG_RUNTIME_DIR=${SCRATCH}/runtime" TZ=UTC
      "DBUS_SESSION_BUS_ADDRESS=${bus}" ${keyring_control}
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

# The script puts the check on its server in place of the offscreen platform.
set(on_x "")
if(BARE_X)
  set(on_x "${CMAKE_CURRENT_LIST_DIR}/OnBareX.sh")
endif()
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env
    "HOME=${SCRATCH}/home" "XDG_CONFIG_HOME=${SCRATCH}/config" "XDG_DATA_HOME=${SCRATCH}/data"
    "XDG_CACHE_HOME=${SCRATCH}/cache" "XDG_RUNTIME_DIR=${SCRATCH}/runtime" TZ=UTC QT_QPA_PLATFORM=offscreen
    "DBUS_SESSION_BUS_ADDRESS=${bus}" ${keyring_control}
    ${on_x} "${PROGRAM}" ${arguments}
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
