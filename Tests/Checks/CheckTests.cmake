# Each scenario check as a test of its own, check-<name>: the built application started with
# --demo and the check's switch through RunCheck.cmake. Further arguments go to the runner
# (STATUS, EXPECT, LAST, ONLY, UNTOUCHED, TIMEOUT, and ARGS in place of the usual ones).
function(quillory_check_test name switch)
  cmake_parse_arguments(ARG "ONLY;UNTOUCHED" "STATUS;LAST;TIMEOUT" "ARGS;EXPECT" ${ARGN})
  if(NOT ARG_ARGS)
    set(ARG_ARGS --demo ${switch})
  endif()
  string(JOIN "|" arguments ${ARG_ARGS})
  set(options -DPROGRAM=$<TARGET_FILE:quillory> -DSCRATCH=${CMAKE_CURRENT_BINARY_DIR}/check-scratch/${name}
              "-DARGS=${arguments}")
  if(ARG_EXPECT)
    string(JOIN "|" expected ${ARG_EXPECT})
    list(APPEND options "-DEXPECT=${expected}")
  endif()
  if(DEFINED ARG_STATUS)
    list(APPEND options -DSTATUS=${ARG_STATUS})
  endif()
  if(DEFINED ARG_LAST)
    list(APPEND options "-DLAST=${ARG_LAST}")
  endif()
  if(ARG_ONLY)
    list(APPEND options -DONLY=ON)
  endif()
  if(ARG_UNTOUCHED)
    list(APPEND options -DUNTOUCHED=ON)
  endif()
  set(timeout 240)
  if(DEFINED ARG_TIMEOUT)
    set(timeout ${ARG_TIMEOUT})
  endif()
  list(APPEND options -DTIMEOUT=${timeout})
  add_test(NAME check-${name} COMMAND ${CMAKE_COMMAND} ${options} -P ${CMAKE_CURRENT_LIST_DIR}/RunCheck.cmake)
  set_tests_properties(check-${name} PROPERTIES TIMEOUT 300)
endfunction()

quillory_check_test(plan --plan-check
  EXPECT "PASS  Demo projects: Kitchen, Japan trip"
         "PASS  Copy stickies into Notes: 3 of 3 done{semicolon} 3 notes in From Stickies{semicolon} the stickies stay"
         "PASS  Private item refused: No item with the id notes:demo-party."
  LAST "^ALL PASS$")
quillory_check_test(plan-without-demo --plan-check ARGS --plan-check STATUS 1
  EXPECT "FAIL --plan-check runs only with --demo" ONLY)
quillory_check_test(plan-empty-notes --plan-check ARGS --demo --plan-check --empty notes STATUS 1
  EXPECT "FAIL  Gather notes: not drafted: There's nothing for that to change."
  LAST "^[0-9]+ FAILED$")
quillory_check_test(plan-empty-stickies --plan-check ARGS --demo --plan-check --empty stickies STATUS 1
  EXPECT "FAIL  Seeded draft: missing"
  LAST "^[0-9]+ FAILED$")
quillory_check_test(intent --intent-check
  EXPECT "PASS  Logged as Siri and Shortcuts: 3 new lines"
         "PASS  Switch off refuses: Siri and Shortcuts are off in Quillory. Turn them on in Quillory ▸ Settings ▸ Agents."
  LAST "^ALL PASS$")
quillory_check_test(stack --stack-check UNTOUCHED
  EXPECT "PASS A chat's photos are its own files: 5 files, 5 on disk"
         "PASS Quick Look draws each: 5 of 5"
         "PASS And closes: panel closed"
  LAST "^PASS stack check: all$")
quillory_check_test(stack-empty-pages --stack-check ARGS --demo --stack-check --empty pages STATUS 1
  EXPECT "FAIL Yesterday's Pages run is one card: no Pages stack"
  LAST "^FAIL no stack to open$")
quillory_check_test(files --files-check UNTOUCHED
  EXPECT "PASS The stream shows the floor plan once: iCloud copy in, Finder copy dropped"
         "PASS Add a tag, once whatever its case: Blue, Home, Renovation"
         "PASS Take a tag off: Blue, Renovation"
         "PASS The demo writes no file: 2 recorded writes, /demo absent"
         "PASS Show in Maps is recorded: maps:calendar:demo-dentist"
         "PASS Maps is never started: not started"
  LAST "^ALL PASS$")
quillory_check_test(files-empty-icloud --files-check ARGS --demo --files-check --empty icloud STATUS 1
  LAST "^FAIL no demo floor plan$")
quillory_check_test(send --send-check UNTOUCHED
  EXPECT "PASS Chat has a reply line: \"Message Dana\""
         "PASS Return sends it: sent [\"On my way, 5 min\"]"
         "PASS An empty line sends nothing: sent 1"
         "PASS Group reply lands in the group: last line \"You: Booked for 7\""
         "PASS A new chat starts with an empty line: \"\" in \"Message Mom\""
  LAST "^ALL PASS$")
quillory_check_test(send-empty-messages --send-check ARGS --demo --send-check --empty messages STATUS 1
  EXPECT "FAIL Chat has a reply line: none"
         "FAIL Group reply line is named for the group: none"
         "FAIL A new chat starts with an empty line: \"?\" in \"?\""
  LAST "^3 FAILED$")
quillory_check_test(mail --mail-check UNTOUCHED
  EXPECT "PASS Reply and Reply All reach Mail's reply window: reply:mail:demo-dinner, all:mail:demo-dinner"
         "PASS Nothing is sent: sent 0, busy no"
         "PASS Open in Mail stays in the demo: opened mail:demo-dinner, Mail not started"
  LAST "^ALL PASS$")
quillory_check_test(mail-empty-mail --mail-check ARGS --demo --mail-check --empty mail STATUS 1
  EXPECT "FAIL no demo email mail:demo-dinner" ONLY)
quillory_check_test(music --music-check UNTOUCHED
  EXPECT "PASS The tile opens Brindle when it's here, else its page: app:com.pemvar.brindle"
         "PASS Without Brindle it opens brindle.pemvar.com: url:https://brindle.pemvar.com/"
         "PASS Quillory carries Brindle's icon: 128 px"
         "PASS Other app tiles are recorded, not opened: app:com.apple.stocks"
         "PASS Links are recorded, not opened: url:https://example.com/"
  LAST "^ALL PASS$")
