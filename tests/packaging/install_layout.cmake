# Installs the build into a fresh prefix and checks what lands where: the
# programs in bin/, the documents in share/velmora/ (the layout the installed
# program recognises), a valid desktop entry, the two icons, the manual pages
# (which hold the programs' help texts), and nothing else.
# Usage: cmake -DBUILD_DIR=... -DPREFIX=... -P install_layout.cmake
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${rc}")
endif()

file(GLOB_RECURSE installed RELATIVE "${PREFIX}" "${PREFIX}/*")
list(SORT installed)
set(expected
    bin/velmora
    bin/velmora-cli
    libexec/velmora/velmora-plot
    share/applications/velmora.desktop
    share/icons/hicolor/256x256/apps/velmora.png
    share/icons/hicolor/scalable/apps/velmora.svg
    share/man/man1/velmora-cli.1.gz
    share/man/man1/velmora.1.gz
    share/velmora/MakingCSVs.jpg
    share/velmora/ReadMe.txt)
if(NOT installed STREQUAL expected)
  message(FATAL_ERROR "installed:\n  ${installed}\nexpected:\n  ${expected}")
endif()

find_program(VALIDATE desktop-file-validate)
if(NOT VALIDATE)
  message(FATAL_ERROR "desktop-file-validate is missing (scripts/install-deps.sh installs it)")
endif()
execute_process(COMMAND "${VALIDATE}" "${PREFIX}/share/applications/velmora.desktop"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0 OR NOT out STREQUAL "")
  message(FATAL_ERROR "desktop entry not valid: ${out}")
endif()
file(STRINGS "${PREFIX}/share/applications/velmora.desktop" entry)
foreach(line "Exec=velmora" "Icon=velmora")
  if(NOT line IN_LIST entry)
    message(FATAL_ERROR "desktop entry lacks ${line}")
  endif()
endforeach()
if(entry MATCHES "MimeType=")
  message(FATAL_ERROR "desktop entry must not claim MIME types")
endif()

# The PNG's header: width and height are the two big-endian words after "IHDR".
file(READ "${PREFIX}/share/icons/hicolor/256x256/apps/velmora.png" head LIMIT 24 HEX)
string(SUBSTRING "${head}" 32 16 size)
if(NOT size STREQUAL "0000010000000100")
  message(FATAL_ERROR "icon is not 256 x 256: ${size}")
endif()

execute_process(COMMAND "${PREFIX}/bin/velmora-cli" --help RESULT_VARIABLE rc OUTPUT_VARIABLE help)
if(NOT rc EQUAL 0 OR NOT help MATCHES "velmora-cli watch CASE\\.\\.\\.")
  message(FATAL_ERROR "velmora-cli --help: exit ${rc}\n${help}")
endif()
# `man PROGRAM` shows every line of the program's --help, as the program
# prints it (indented), and its version.
find_program(MAN man)
if(NOT MAN)
  message(FATAL_ERROR "man is missing (scripts/install-deps.sh installs man-db)")
endif()
foreach(program velmora velmora-cli)
  execute_process(COMMAND "${PREFIX}/bin/${program}" --help RESULT_VARIABLE rc OUTPUT_VARIABLE help)
  execute_process(COMMAND "${PREFIX}/bin/${program}" --version OUTPUT_VARIABLE version)
  execute_process(COMMAND "${CMAKE_COMMAND}" -E env LC_ALL=C MANWIDTH=200 MANPAGER=cat
                          "${MAN}" -M "${PREFIX}/share/man" ${program}
                  RESULT_VARIABLE manrc OUTPUT_VARIABLE page ERROR_VARIABLE err)
  if(NOT rc EQUAL 0 OR NOT manrc EQUAL 0)
    message(FATAL_ERROR "${program} --help: exit ${rc}; man ${program}: exit ${manrc} ${err}")
  endif()
  # Semicolons and brackets would split or group a CMake list's items: the
  # lines are compared with them replaced.
  foreach(text help page)
    string(REPLACE ";" "," ${text} "${${text}}")
    string(REPLACE "[" "<" ${text} "${${text}}")
    string(REPLACE "]" ">" ${text} "${${text}}")
    string(REGEX REPLACE "\n[ ]+" "\n" ${text} "\n${${text}}")
  endforeach()
  string(STRIP "${version}" version)
  string(FIND "${page}" "${version}" at)
  if(at LESS 0)
    message(FATAL_ERROR "man ${program} does not name the version ${version}:\n${page}")
  endif()
  string(REPLACE "\n" ";" lines "${help}")
  set(shown 0)
  foreach(line IN LISTS lines)
    if(line STREQUAL "")
      continue()
    endif()
    string(FIND "${page}" "\n${line}\n" at)
    if(at LESS 0)
      message(FATAL_ERROR "man ${program} lacks the line of its --help:\n${line}\npage:\n${page}")
    endif()
    math(EXPR shown "${shown} + 1")
  endforeach()
  if(shown LESS 5)
    message(FATAL_ERROR "${program} --help holds only ${shown} lines:\n${help}")
  endif()
endforeach()

# velmora-cli plot finds velmora-plot where it is installed: without a
# source it is velmora-plot that answers with its usage (exit 2).
execute_process(COMMAND "${PREFIX}/bin/velmora-cli" plot RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 2 OR NOT err MATCHES "Usage: velmora-cli plot SOURCE")
  message(FATAL_ERROR "velmora-cli plot: exit ${rc}\n${err}")
endif()
file(REMOVE_RECURSE "${PREFIX}")
