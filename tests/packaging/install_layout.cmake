# Installs the build into a fresh prefix and checks what lands where: the
# programs in bin/, the documents in share/velmora/ (the layout the installed
# program recognises), a valid desktop entry, the two icons, and nothing else.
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
# velmora-cli plot finds velmora-plot where it is installed: without a
# source it is velmora-plot that answers with its usage (exit 2).
execute_process(COMMAND "${PREFIX}/bin/velmora-cli" plot RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 2 OR NOT err MATCHES "Usage: velmora-cli plot SOURCE")
  message(FATAL_ERROR "velmora-cli plot: exit ${rc}\n${err}")
endif()
file(REMOVE_RECURSE "${PREFIX}")
