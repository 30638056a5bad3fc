# Helpers that give every target the same warnings, precompiled headers and layout rules.

# lld links the fifty-odd programs, each of which holds the big libraries, in a fraction of the
# default linker's time; scripts/setup installs it.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld QUILLORY_HAS_LLD)
if(NOT QUILLORY_HAS_LLD)
  message(FATAL_ERROR "The linker lld is missing: scripts/setup installs it (Debian: lld).")
endif()
add_link_options(-fuse-ld=lld)

function(quillory_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-missing-field-initializers)
endfunction()

# The Qt headers nearly every file includes; precompiled once per target.
function(quillory_pch target)
  target_precompile_headers(${target} PRIVATE
    <QByteArray> <QString> <QStringList> <QList> <QHash> <QSet> <QMap>
    <QDateTime> <QJsonArray> <QJsonDocument> <QJsonObject> <QJsonValue>
    <QObject> <QDir> <QFile> <QFileInfo>
    <optional> <vector> <memory> <functional> <stdexcept> <algorithm>)
endfunction()

# Ninja reruns moc only for the files it already knew, so a header with Q_OBJECT that joins a
# glob later would never be moc'ed in an existing build. When a target's file list changes,
# dropping its moc time stamp makes the next build scan every file again.
function(quillory_autogen_refresh target sources)
  set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_files.txt)
  string(JOIN "\n" listed ${sources})
  set(previous "")
  if(EXISTS ${list_file})
    file(READ ${list_file} previous)
  endif()
  if(NOT previous STREQUAL listed)
    file(WRITE ${list_file} "${listed}")
    file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/timestamp)
  endif()
endfunction()

# A target's files compile a few at a time as one unit, which spares parsing the same
# headers once per file. Files of a unit share one scope: file-local helpers need names of their
# own, and a file that cannot share a unit is marked SKIP_UNITY_BUILD_INCLUSION where it is built.
set(QUILLORY_UNITY_BATCH 8)
function(quillory_unity target)
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${QUILLORY_UNITY_BATCH})
  # In a unit of several files GCC takes every file but the unit's own for a header, and warns
  # of each type there that holds one of its file's own (anonymous-namespace) types, as meant.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()

# A library made of every source file below its folder. New files join it at the next
# configure (CONFIGURE_DEPENDS), so adding a file never means editing a shared list.
# EXCLUDE: folders below it that make libraries of their own.
function(quillory_library target)
  cmake_parse_arguments(ARG "" "" "EXCLUDE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  foreach(folder IN LISTS ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${folder}/")
  endforeach()
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  quillory_unity(${target})
  quillory_autogen_refresh(${target} "${sources}")
  quillory_warnings(${target})
  # A library of one unit parses its headers once anyway; a precompiled header would only add a
  # compile of its own.
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  list(LENGTH sources files)
  if(files GREATER QUILLORY_UNITY_BATCH)
    quillory_pch(${target})
  endif()
endfunction()

# The headers nearly every test file includes: the Qt ones, the test frameworks and QCoro, and
# with WIDGETS the widgets the tests of a drawing library reach for.
function(quillory_test_pch target)
  cmake_parse_arguments(ARG "WIDGETS" "" "" ${ARGN})
  quillory_pch(${target})
  target_precompile_headers(${target} PRIVATE <gtest/gtest.h> <QTest> <QSignalSpy> <qcoro/qcorotask.h>)
  if(ARG_WIDGETS)
    target_precompile_headers(${target} PRIVATE
      <QApplication> <QWidget> <QAction> <QLabel> <QLineEdit> <QPushButton> <QToolButton> <QMenu>
      <QMouseEvent> <QKeyEvent> <QAbstractItemView>)
  endif()
endfunction()

# One test program per folder of test files, run by CTest one test case at a time. Its files are
# compiled a few at a time as one unit (quillory_unity): each test file keeps its own code inside
# `namespace QUILLORY_UNITY_ID { ... }`, a name unique to the file, so that files sharing a unit
# never see each other's helpers.
# PCH_FROM names a test program compiled with the same flags and the same defines the headers
# look at, whose precompiled header this one reuses, so that one header serves many programs.
function(quillory_test_folder folder)
  cmake_parse_arguments(ARG "WIDGETS" "MAIN;PCH_FROM;NAME_OUT" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${folder}/*.cpp ${folder}/*.h)
  if(NOT sources)
    return()
  endif()
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR}/Tests ${folder})
  string(REPLACE "/" "" name "${rel}Tests")
  add_executable(${name} ${sources})
  quillory_unity(${name})
  # A test unit's own code compiles without optimisation, so the headers it parses weigh more:
  # sixteen files to a unit took a sixth off the compile of the larger test programs.
  set_target_properties(${name} PROPERTIES UNITY_BUILD_UNIQUE_ID QUILLORY_UNITY_ID UNITY_BUILD_BATCH_SIZE 16)
  quillory_autogen_refresh(${name} "${sources}")
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} ${ARG_MAIN} GTest::gtest)
  quillory_warnings(${name})
  # A test program's own code runs for moments, and optimising it took a third of its compile
  # time; the code under test keeps its optimisation in the libraries it links.
  target_compile_options(${name} PRIVATE -O0)
  if(ARG_PCH_FROM)
    target_precompile_headers(${name} REUSE_FROM ${ARG_PCH_FROM})
  elseif(ARG_WIDGETS)
    quillory_test_pch(${name} WIDGETS)
  else()
    quillory_test_pch(${name})
  endif()
  if(ARG_NAME_OUT)
    set(${ARG_NAME_OUT} ${name} PARENT_SCOPE)
  endif()
  include(GoogleTest)
  # Suites named "...Child" are run only by a test of theirs, as a child process.
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST TEST_FILTER "-*Child.*"
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen TIMEOUT 300)
endfunction()
