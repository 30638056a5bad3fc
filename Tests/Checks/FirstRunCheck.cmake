# The first-run check the way a script runs it: a first start in a fresh scratch folder under
# /tmp, a second start on the same folder, then two cleans. Every run has scratch HOME and XDG
# folders of its own and a private session bus with an unlocked keyring, whose files stay in the
# scratch data folder from one run to the next.
#
#   -DPROGRAM=<quillory> -DSCRATCH=<folder> [-DTIMEOUT=<seconds per run>]
#   [-DBARE_X=ON: every run on an X server of its own with no window manager (OnBareX.sh) in place
#   of the offscreen platform]

foreach(required PROGRAM SCRATCH)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "FirstRunCheck.cmake needs -D${required}=")
  endif()
endforeach()
if(NOT DEFINED TIMEOUT)
  set(TIMEOUT 120)
endif()
foreach(tool dbus-run-session gnome-keyring-daemon gdbus plistutil)
  find_program(found_${tool} ${tool})
  if(NOT found_${tool})
    message(FATAL_ERROR "${tool} is needed (Debian: dbus, gnome-keyring, libglib2.0-bin, libplist-utils; scripts/setup)")
  endif()
endforeach()

file(REMOVE_RECURSE "${SCRATCH}")
foreach(folder home config data cache runtime)
  file(MAKE_DIRECTORY "${SCRATCH}/${folder}")
  file(CHMOD "${SCRATCH}/${folder}" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
endforeach()
# The check folder must lie under /tmp; a fresh name, so no earlier run's folder is found.
string(RANDOM LENGTH 12 ALPHABET abcdefghijklmnopqrstuvwxyz0123456789 tag)
set(folder "/tmp/quillory-first-run-${tag}")
file(MAKE_DIRECTORY "${folder}")
file(CHMOD "${folder}" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)

set(failures "")
macro(fail text)
  string(APPEND failures "${text}\n")
endmacro()

# The script puts the run on its server in place of the offscreen platform.
set(on_x "")
if(BARE_X)
  set(on_x "${CMAKE_CURRENT_LIST_DIR}/OnBareX.sh")
endif()

# Runs the application with the arguments; `output` and `status` hold what it did.
function(run_quillory)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env
      "HOME=${SCRATCH}/home" "XDG_CONFIG_HOME=${SCRATCH}/config" "XDG_DATA_HOME=${SCRATCH}/data"
      "XDG_CACHE_HOME=${SCRATCH}/cache" "XDG_RUNTIME_DIR=${SCRATCH}/runtime" TZ=UTC QT_QPA_PLATFORM=offscreen
      ${found_dbus-run-session} -- sh -c
      "eval \"$(printf test | gnome-keyring-daemon --unlock --daemonize --components=secrets)\" && export GNOME_KEYRING_CONTROL && gdbus wait --session --timeout 30 org.freedesktop.secrets && exec \"$@\""
      keyring ${on_x} "${PROGRAM}" ${ARGN}
    RESULT_VARIABLE code
    OUTPUT_VARIABLE text
    ERROR_VARIABLE errors
    TIMEOUT ${TIMEOUT})
  message("quillory ${ARGN}:\n${text}")
  if(errors)
    message("standard error:\n${errors}")
  endif()
  set(output "${text}" PARENT_SCOPE)
  set(status "${code}" PARENT_SCOPE)
endfunction()

function(expect_lines label)
  foreach(line IN LISTS ARGN)
    string(FIND "\n${output}" "\n${line}\n" at)
    if(at EQUAL -1)
      set(failures "${failures}${label}: no line \"${line}\"\n" PARENT_SCOPE)
    endif()
  endforeach()
endfunction()

set(report
  "first-run: settings in com.pemvar.quillory.firstrun-check (standard swapped: true)"
  "first-run: window \"Quillory\" 1200x780"
  "first-run: sources on 0"
  "first-run: sync held (never opened in a check)"
  "first-run: index made at ${folder}/Application Support/Quillory/index.db"
  "first-run: index key made in Keychain item \"Quillory first-run check\"")

foreach(round first second)
  run_quillory(--first-run-check "${folder}")
  if(NOT status STREQUAL 0)
    fail("${round} run: status ${status}")
  endif()
  expect_lines("${round} run" ${report})
  string(REGEX REPLACE "\n$" "" trimmed "${output}")
  string(REGEX REPLACE "^.*\n" "" last "${trimmed}")
  if(NOT last STREQUAL "first-run: done")
    fail("${round} run: the last line is \"${last}\"")
  endif()
endforeach()

# Everything the check makes lies under its folder, the stand-ins of the system's contacts,
# calendars and photos too: the user's data folder gains nothing but the session's keyring.
file(GLOB_RECURSE made LIST_DIRECTORIES false RELATIVE "${SCRATCH}/data" "${SCRATCH}/data/*")
list(FILTER made EXCLUDE REGEX "^keyrings/")
if(made)
  fail("the check made files in the user's data folder: ${made}")
endif()
foreach(store contacts events photos)
  if(NOT EXISTS "${folder}/quillory-platform/${store}.sqlite")
    fail("no stand-in ${store} store in the check folder")
  endif()
endforeach()

# The picture: a PNG as large as the window.
set(picture "${folder}/first-run.png")
if(NOT EXISTS "${picture}")
  fail("no first-run.png")
else()
  file(READ "${picture}" signature LIMIT 8 HEX)
  file(READ "${picture}" size OFFSET 16 LIMIT 8 HEX)
  string(SUBSTRING "${size}" 0 8 width)
  string(SUBSTRING "${size}" 8 8 height)
  math(EXPR width "0x${width}")
  math(EXPR height "0x${height}")
  if(NOT signature STREQUAL "89504e470d0a1a0a" OR NOT "${width}x${height}" STREQUAL "1200x780")
    fail("first-run.png is no PNG of 1200x780: ${signature}, ${width}x${height}")
  endif()
endif()

# The canary is in the check's settings, and the user's settings were never written.
set(domain "${SCRATCH}/config/quillory/com.pemvar.quillory.firstrun-check.plist")
execute_process(COMMAND ${found_plistutil} -i "${domain}" -f xml OUTPUT_VARIABLE settings RESULT_VARIABLE code)
string(REGEX REPLACE "[ \t\r\n]" "" settings "${settings}")
if(NOT code STREQUAL 0 OR NOT settings MATCHES "<key>firstrun.canary</key><string>1</string>")
  fail("the check's settings hold no canary: ${settings}")
endif()
if(EXISTS "${SCRATCH}/config/quillory/com.pemvar.quillory.plist")
  fail("the user's settings were written")
endif()

foreach(word removed none)
  run_quillory(--first-run-check "${folder}" --clean)
  if(NOT status STREQUAL 0)
    fail("clean (${word}): status ${status}")
  endif()
  if(NOT output STREQUAL "first-run: cleaned (Keychain item ${word})\n")
    fail("clean (${word}): ${output}")
  endif()
endforeach()
if(EXISTS "${domain}")
  fail("the check's settings outlived the clean")
endif()

file(REMOVE_RECURSE "${folder}")
if(failures)
  message(FATAL_ERROR "${failures}")
endif()
