# Every outside library the programs and tests link, found once here.
find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  # Every target builds with a precompiled header, which ccache takes only when told that the
  # header's macros and time stamps may be trusted; without it nearly every compile is a miss.
  set(CCACHE_LAUNCHER ${CMAKE_COMMAND} -E env "CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime"
      ${CCACHE_PROGRAM})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CCACHE_LAUNCHER})
  set(CMAKE_C_COMPILER_LAUNCHER ${CCACHE_LAUNCHER})
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(-fpch-preprocess)
  endif()
endif()

find_package(Qt6 6.4 REQUIRED COMPONENTS Core Gui Widgets Network DBus Svg Test WebEngineWidgets Pdf PdfWidgets)
find_package(PkgConfig REQUIRED)
# SQLCipher must come alone: libsqlite3 in the same process would clash with its symbols.
pkg_check_modules(SQLCIPHER REQUIRED IMPORTED_TARGET sqlcipher>=3.40)  # SQLite 3.40+ is SQLCipher 4.x
pkg_check_modules(PLIST REQUIRED IMPORTED_TARGET libplist-2.0)
pkg_check_modules(LIBSECRET REQUIRED IMPORTED_TARGET libsecret-1)
pkg_check_modules(ICU REQUIRED IMPORTED_TARGET icu-uc icu-i18n)
pkg_check_modules(LIBARCHIVE REQUIRED IMPORTED_TARGET libarchive)
# The X server's idle time (screen saver extension).
pkg_check_modules(XSS REQUIRED IMPORTED_TARGET xscrnsaver x11)
# The X server's active window, for the frontmost app.
pkg_check_modules(XCB REQUIRED IMPORTED_TARGET xcb)
find_package(OpenSSL 3 REQUIRED)
find_package(GTest REQUIRED)
find_package(QCoro6 REQUIRED COMPONENTS Core)
# Language identification; Debian's libcld2-dev has no pkg-config file.
find_library(CLD2_LIBRARY cld2 REQUIRED)
find_path(CLD2_INCLUDE_DIR cld2/public/compact_lang_det.h REQUIRED)

# The libraries the programs open on first use instead of linking (SystemLibrary), each by its
# soname, read from the library file the build finds beside the headers it compiles against:
# QUILLORY_<NAME>_SONAME.
function(quillory_opened_library name library)
  find_library(QUILLORY_${name}_FILE NAMES ${library} REQUIRED)
  execute_process(COMMAND ${CMAKE_OBJDUMP} -p ${QUILLORY_${name}_FILE} OUTPUT_VARIABLE dump RESULT_VARIABLE status)
  if(NOT status EQUAL 0 OR NOT dump MATCHES "SONAME +([^\n ]+)")
    message(FATAL_ERROR "cannot read the soname of ${QUILLORY_${name}_FILE} with ${CMAKE_OBJDUMP}")
  endif()
  set(QUILLORY_${name}_SONAME ${CMAKE_MATCH_1} PARENT_SCOPE)
endfunction()
quillory_opened_library(SECRET secret-1)
quillory_opened_library(ARCHIVE archive)
quillory_opened_library(PAM pam)
quillory_opened_library(XSS Xss)
