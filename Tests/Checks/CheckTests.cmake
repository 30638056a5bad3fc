# Prepares a check's scratch home before the check (SETUP); it finds the shortcuts tool beside it.
add_executable(quillory-check-setup ${CMAKE_CURRENT_LIST_DIR}/CheckSetup.cpp)
target_link_libraries(quillory-check-setup PRIVATE QuilloryCore Qt6::Core)
quillory_warnings(quillory-check-setup)
add_dependencies(quillory-check-setup quillory-shortcuts)

# Each scenario check as a test of its own, check-<name>: the built application started with
# --demo and the check's switch through RunCheck.cmake. Further arguments go to the runner
# (STATUS, EXPECT, MATCH, LAST, ONLY, UNTOUCHED, KEYRING, TIMEOUT, SETUP, and ARGS in place of the usual ones).
# With BARE_X the same check runs again as check-<name>-bare-x, on an X server of its own with no
# window manager.
function(quillory_check_test name switch)
  cmake_parse_arguments(ARG "ONLY;UNTOUCHED;KEYRING;BARE_X" "STATUS;LAST;TIMEOUT;SETUP" "ARGS;EXPECT;MATCH" ${ARGN})
  if(NOT ARG_ARGS)
    set(ARG_ARGS --demo ${switch})
  endif()
  string(JOIN "|" arguments ${ARG_ARGS})
  set(options -DPROGRAM=$<TARGET_FILE:quillory> "-DARGS=${arguments}")
  if(ARG_EXPECT)
    string(JOIN "|" expected ${ARG_EXPECT})
    list(APPEND options "-DEXPECT=${expected}")
  endif()
  if(ARG_MATCH)
    string(JOIN "|" patterns ${ARG_MATCH})
    list(APPEND options "-DMATCH=${patterns}")
  endif()
  if(DEFINED ARG_SETUP)
    list(APPEND options -DSETUP=${ARG_SETUP} -DSETUP_PROGRAM=$<TARGET_FILE:quillory-check-setup>)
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
  if(ARG_KEYRING)
    list(APPEND options -DKEYRING=ON)
  endif()
  set(timeout 240)
  if(DEFINED ARG_TIMEOUT)
    set(timeout ${ARG_TIMEOUT})
  endif()
  list(APPEND options -DTIMEOUT=${timeout})
  set(scratch ${CMAKE_CURRENT_BINARY_DIR}/check-scratch)
  add_test(NAME check-${name} COMMAND ${CMAKE_COMMAND} ${options} -DSCRATCH=${scratch}/${name} -P ${CMAKE_CURRENT_LIST_DIR}/RunCheck.cmake)
  set_tests_properties(check-${name} PROPERTIES TIMEOUT 300)
  if(ARG_BARE_X)
    add_test(NAME check-${name}-bare-x COMMAND ${CMAKE_COMMAND} ${options} -DSCRATCH=${scratch}/${name}-bare-x -DBARE_X=ON
             -P ${CMAKE_CURRENT_LIST_DIR}/RunCheck.cmake)
    set_tests_properties(check-${name}-bare-x PROPERTIES TIMEOUT 300)
  endif()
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
quillory_check_test(ask --ask-check EXPECT "ready: yes" ONLY)
# A first start in a scratch folder, a second one there, and two cleans; no --demo. Again on an X
# server with no window manager.
add_test(NAME check-first-run COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:quillory>
         -DSCRATCH=${CMAKE_CURRENT_BINARY_DIR}/check-scratch/first-run -P ${CMAKE_CURRENT_LIST_DIR}/FirstRunCheck.cmake)
add_test(NAME check-first-run-bare-x COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:quillory>
         -DSCRATCH=${CMAKE_CURRENT_BINARY_DIR}/check-scratch/first-run-bare-x -DBARE_X=ON -P ${CMAKE_CURRENT_LIST_DIR}/FirstRunCheck.cmake)
set_tests_properties(check-first-run check-first-run-bare-x PROPERTIES TIMEOUT 600)
# The page's width follows the window's layout: the lines that name it are matched by pattern.
quillory_check_test(bar --bar-check
  EXPECT "PASS Home's line sits at the top: 108pt under the toolbar"
         "PASS Command-N on Home types in the long line: focus in \"Add anything, or ask about your day, your people, your notes\", drop-down closed"
         "PASS Typing on Home stays in the long line: drop-down closed"
         "PASS Today has the toolbar line: toolbar 283w \"Add or ask anything\""
         "PASS Coming up has the toolbar line: toolbar 283w \"Add or ask anything\""
         "PASS Notes has the toolbar line: toolbar 283w \"Add or ask anything\""
         "PASS Settings has the toolbar line: toolbar 283w \"Add or ask anything\""
         "PASS Search on Home shows the toolbar line: toolbar 283w \"Add or ask anything\""
  MATCH "^PASS Home has the long line: page [0-9]+w \"Add anything, or ask about your day, your people, your notes\"$"
        "^PASS Home has no toolbar line: page [0-9]+w \"Add anything, or ask about your day, your people, your notes\"$"
        "^PASS Back on Home: long line again: page [0-9]+w \"Add anything, or ask about your day, your people, your notes\"$"
  LAST "^ALL PASS$")
quillory_check_test(freeform --freeform-check
  EXPECT "PASS Freeform is on in demo: enabled true"
         "PASS Three demo boards: 3 boards"
         "PASS Freeform sits on Saves: shelf saves"
         "PASS Waiting on Add Shortcut shows its card: waiting [\"freeform\"]"
  MATCH "^PASS One is a favorite: [A-Za-z]+, [A-Za-z]+, [A-Za-z]+$"
        "^PASS A board added from the line lands in Freeform: id freeform:demo-new-[0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F], 4 boards$"
        "^PASS Helper file builds: [0-9]+ bytes$"
        "^    FILE /.*/Quillory-check/unsigned\\.shortcut$"
        "^    HOLD window [0-9]+ saves-80$" "^    HOLD window [0-9]+ connections-saves$" "^    HOLD window [0-9]+ connections-end$"
        "^    HOLD window [0-9]+ shortcut-card$" "^    HOLD window [0-9]+ saves-added$"
  LAST "^ALL PASS$")
quillory_check_test(offer --offer-check EXPECT "OFFERED" ONLY)
quillory_check_test(offer-refused --offer-check SETUP helper STATUS 2
  EXPECT "REFUSED: the helper is already in Shortcuts{semicolon} offering again adds a second copy" ONLY)
quillory_check_test(probe --freeform-probe SETUP boards BARE_X
  EXPECT "helper in Shortcuts: true" "items on boards Quillory made: 0 on 1 boards"
  MATCH "^boards 1 · with link 1 · link carries an id 1 · matched in Freeform's list 1 of 1 · favorites 0 \\(list has 0\\) · named by Quillory 1 · [0-9]+ ms$"
        "^dates: oldest 0 days ago, newest 0 hours ago$"
  LAST "^ALL READ$")
quillory_check_test(probe-without-helper --freeform-probe EXPECT "helper in Shortcuts: false" "FAIL noAccess" ONLY)
quillory_check_test(journal --journal-check
  EXPECT "PASS Journal is in Goes to: Reminders, Calendar, Notes, Stickies, Reading List, Freeform, Journal"
         "PASS Demo add returns no id: id Optional(\"\")"
         "PASS The line says finish in Journal: flash Save it in Journal's window"
  MATCH "^    HOLD window [0-9]+ journal line$"
  LAST "^journal-check: all passed$")
quillory_check_test(stack --stack-check UNTOUCHED
  EXPECT "PASS A chat's photos are its own files: 5 files, 5 on disk"
         "PASS Quick Look draws each: 5 of 5"
         "PASS And closes: panel closed"
  MATCH "^PASS Yesterday's Pages run is one card: 6 Pages documents, newest .+$"
        "^PASS The card opens in place: [0-9]+ runs, open: 6 Pages documents$"
        "^    HOLD window [0-9]+ closed$" "^    HOLD window [0-9]+ open$" "^    HOLD window [0-9]+ look$" "^    HOLD window [0-9]+ mail$"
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
  MATCH "^    HOLD window [0-9]+$"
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
# Quick hide behind the calculator and the blank cover, and a run that starts hidden.
quillory_check_test(hide-calculator --hide-check ARGS --demo --hide-check --cover calculator
  EXPECT "PASS Hidden: main put away, Dock icon gone"
         "PASS No focus rings in the cover: none can draw one"
         "PASS Honeycomb asks first: check asked 1x, still hidden"
         "PASS K without Command does nothing: check asked 0x"
         "PASS Failed check keeps it hidden: only the cover is showing"
         "PASS Command-K brings it back: main showing, cover gone, Dock icon back"
         "PASS No updater in a demo: not started"
  MATCH "^PASS Opening Quillory again asks first: check asked [1-9][0-9]*x \\(reopen handled: true\\)$"
        "^PASS Calculator window is calculator-sized: [0-9]+x[0-9]+, fixed, titled \"Calculator\" \\(Quillory was [0-9]+x[0-9]+\\)$"
        "^PASS Sits where Quillory was: centre off by [01],[01]$"
        "^PASS Honeycomb sits among the window's buttons: title bar [0-9]+x[0-9]+ at [0-9]+,[0-9]+, grey [a-z]+$"
  LAST "^ALL PASS$")
quillory_check_test(hide-blank --hide-check ARGS --demo --hide-check --cover blank
  EXPECT "PASS Hidden: main put away, Dock icon gone"
         "PASS No focus rings in the cover: none can draw one"
         "PASS K without Command does nothing: check asked 0x"
         "PASS No updater in a demo: not started"
  MATCH "^PASS Empty window is modest: 720x[0-9]+$"
  LAST "^ALL PASS$")
quillory_check_test(hide-start-hidden --hide-check ARGS --demo --hide-check --start-hidden --cover calculator
  EXPECT "PASS Opens covered: only the cover is showing"
         "PASS Page stays blank: nothing drawn"
         "PASS No check asked at launch: asked 0x"
         "PASS Command-K with the check brings it back: main showing, check asked 1x"
         "ALL PASS" ONLY)
# The browser cover needs the test's sites, and turning quick hide off a settings file: both run
# from the program tests, the browser cover also on an X server with no window manager.
if(TARGET QuilloryAppProgramTests)
  add_test(NAME check-hide-browser COMMAND QuilloryAppProgramTests --gtest_filter=Screens/HideCheckBrowserChild.*/offscreen
           WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
  add_test(NAME check-hide-browser-bare-x COMMAND QuilloryAppProgramTests --gtest_filter=Screens/HideCheckBrowserChild.*/bareX
           WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
  add_test(NAME check-hide-off COMMAND QuilloryAppProgramTests --gtest_filter=HideCheckRunChild.WithQuickHideTurnedOffThereIsNoCoverToCheck
           WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
  set_tests_properties(check-hide-browser check-hide-browser-bare-x check-hide-off PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen TIMEOUT 300)
endif()
# The cover hold needs an X server and the cover's sites of its own: a suite of the program
# tests holds it, run only here.
if(TARGET QuilloryAppProgramTests)
  add_test(NAME check-cover-hold COMMAND $<TARGET_FILE:QuilloryAppProgramTests> --gtest_filter=CoverHoldChild.*:Desktops/CoverHoldRevealChild.*
           WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
  set_tests_properties(check-cover-hold PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen TIMEOUT 400)
endif()

# The sidebar check: every drop through the sidebar list's own drag handling, then the layouts
# read back from the index; with --live the sidebar's stored changes are traced among its lines.
quillory_check_test(side --side-check
  EXPECT "sidebar: Sidebar, drag types: [\"application/x-quillory-sidebar-row\", \"com.pemvar.quillory.item\"]"
         "start projects: Japan trip {bar} [Home] {bar}   Kitchen"
         "PASS Kitchen to gap 0: validate=16 accept=true"
         "    now:  Kitchen {bar} Japan trip {bar} [Home]"
         "PASS Japan trip to gap 3: validate=16 accept=true"
         "    now:  Kitchen {bar} [Home] {bar}   Japan trip"
         "PASS Kitchen onto [Home]: validate=16 accept=true"
         "    now:  [Home] {bar}   Kitchen {bar}   Japan trip"
         "PASS Safari to gap 0: validate=16 accept=true"
         "PASS [Work] to gap 0: validate=16 accept=true"
         "PASS [Clients] onto [Work]: validate=16 accept=true"
         "PASS Safari onto [Clients]: validate=16 accept=true"
         "PASS stored in the index and read back"
  # A row dropped onto a row goes to the gap below it, among the section's rows.
  MATCH "^    retargeted to row [0-9]+ \\(L0\\) index 2$"
  LAST "^ALL PASS$")
quillory_check_test(side-live --side-check ARGS --demo --side-check --live
  EXPECT "side.projects: Kitchen {bar} Japan trip {bar} [Home]"
         "side.projects: [Home] {bar}   Kitchen {bar}   Japan trip"
         "PASS stored in the index and read back"
  LAST "^ALL PASS$")
# Every shortcut action's menu line; the keys check itself fails a key used twice. Its presses go
# through the menu bar, so they need no window to have the keyboard: it runs on bare X too.
quillory_check_test(keys --keys-check BARE_X
  EXPECT "MENU ⌘,\tQuillory ▸ Settings…"
         "MENU ⌘K\tQuillory ▸ Quick Hide"
         "MENU ⌘N\tFile ▸ Add or Ask…"
         "MENU ⇧⌘N\tFile ▸ New Project…"
         "MENU ⌘F\tEdit ▸ Search Everything"
         "MENU ⌃⌘S\tView ▸ Hide Sidebar"
         "MENU ⌘R\tView ▸ Refresh"
         "MENU ⌥⌘E\tView ▸ Arrange Home"
         "MENU ⌘1\tGo ▸ Home"
         "MENU ⌘2\tGo ▸ Today"
         "MENU ⌘3\tGo ▸ Tomorrow"
         "MENU ⌘4\tGo ▸ Coming Up"
         "MENU ⌘5\tGo ▸ Stream"
         "MENU ⌘6\tGo ▸ People"
         "MENU ⌘7\tGo ▸ Saves"
         "MENU ⌘8\tGo ▸ Inbox"
         "MENU ⌘9\tGo ▸ Plans"
         "MENU ⌘0\tGo ▸ Connections"
         "PASS Today is ⌘2 in the menus: Go ▸ Today"
         "PASS ⌘2 goes to Today: today showing"
         "PASS ⌘R refreshes: 1 refresh"
         "PASS ⌃⌘S hides the sidebar"
         "PASS ⌘H (the Mac's) is refused: Ctrl+H hides Quillory everywhere on the Mac. Pick other keys."
         "PASS ⌘R moves to Today and leaves Refresh with none: Ctrl+R was on Refresh every app, which has no shortcut now."
         "PASS Setting ⌘K in Settings never hides Quillory"
  # A bracket keeps a CMake list from splitting, in these lines and in the output: ⌘[ and ⌘] go
  # by unanchored pattern.
  MATCH "MENU ⌘.\tGo ▸ Back \\(off\\)" "MENU ⌘.\tGo ▸ Forward \\(off\\)"
  LAST "^ALL PASS$")
# The drag check; its hold lines carry the main window's number.
quillory_check_test(drag --drag-check
  EXPECT "PASS Dana Lee starts outside the project: 9 items"
         "PASS The sidebar count goes up by one: 9 to 10"
         "PASS Edit says Undo Add to Project: Undo Add to Project"
         "PASS A chat dropped on a day is turned away: Only reminders can be given time on the calendar."
         "PASS The demo is put back: 9 items, no blocks left"
  MATCH "^    HOLD window [0-9]+ project$" "^    HOLD window [0-9]+ block$"
  LAST "^ALL PASS$")
quillory_check_test(drag-empty-messages --drag-check ARGS --demo --drag-check --empty messages STATUS 1
  EXPECT "FAIL no Dana Lee chat" ONLY)

# The live Freeform checks, outside demo mode, on an index of the scratch user's own whose key is
# in a keyring of the run's own. The link's post lands at once here, so the poll ends at its first
# look.
quillory_check_test(freeform-live --freeform-live ARGS --freeform-live "Garden plan" SETUP live KEYRING
  EXPECT "plain line \"A new Freeform board: Test\" goes to Reminders"
         "PASS Freeform is on in Quillory: true"
         "PASS Helper is in Shortcuts: "
         "PASS Freeform chip makes a board: dest Freeform"
         "PASS Freeform's store has exactly one new board: before 1, after 2"
         "PASS It is the board Quillory made: true"
         "PASS Freeform stayed in the background: front is not Freeform: true"
         "PASS Saves lists it by name: 1 found"
         "PASS Its link opens that board: true"
         "ALL PASS"
  MATCH "^PASS Add returned the new board: id · [0-9]+ ms$"
  LAST "^made [0-9A-F-]+$")
quillory_check_test(freeform-live-link --freeform-live-link ARGS --freeform-live-link https://example.com/a SETUP live KEYRING
  EXPECT "PASS Freeform chip with a link shares it: dest Freeform, link true"
         "PASS Freeform's share sheet opened: yes"
         "waiting for the post"
         "PASS A board took the link: items before 0, after 1 · 1 s"
         "PASS Exactly one board changed: 1 changed"
         "PASS The board is one Quillory made: true"
         "ALL PASS"
  TIMEOUT 60)
quillory_check_test(review --review-check
  EXPECT "PASS The demo starts with no hours given: 0 blocks"
         "PASS An Undo straight after a rename leaves the folder named as the project: project Review Mirror, folder Review Mirror"
         "PASS After the rename, nothing is left to undo for the hour: stack empty"
         "PASS Three files dropped at once come off with one Command-Z: 3 in, 0 left after one Undo"
         "PASS A Home card's drag carries only a card: com.pemvar.quillory.card"
         "PASS It moves the card it names: mail"
         "PASS The demo is put back: 0 review projects, 0 blocks"
  LAST "^ALL PASS$")
quillory_check_test(review-empty-reminders --review-check ARGS --demo --review-check --empty reminders STATUS 1
  EXPECT "FAIL the demo has too few free reminders or notes (0)" ONLY)
