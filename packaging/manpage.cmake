# Writes a program's manual page (section 1) from what the program itself
# prints for --help and --version, so that the page and the help never
# disagree. The help is the usage, a blank line, a one-line summary (also the
# page's name line), a blank line and the rest; the page keeps them line for
# line as the program prints them.
# Usage: cmake -DPROGRAM=<executable> -DNAME=<name> -DOUT=<page>.1.gz -P manpage.cmake
cmake_minimum_required(VERSION 3.25)
foreach(option --help --version)
  execute_process(COMMAND "${PROGRAM}" ${option} RESULT_VARIABLE rc OUTPUT_VARIABLE text)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} ${option}: exit ${rc}")
  endif()
  string(REPLACE "-" "" part "${option}")
  set(${part} "${text}")
endforeach()
string(STRIP "${version}" version)

string(FIND "${help}" "\n\n" usageEnd)
if(usageEnd LESS 0)
  message(FATAL_ERROR "${PROGRAM} --help: no blank line after the usage")
endif()
string(SUBSTRING "${help}" 0 ${usageEnd} usage)
math(EXPR summaryStart "${usageEnd} + 2")
string(SUBSTRING "${help}" ${summaryStart} -1 rest)
string(FIND "${rest}" "\n" summaryEnd)
string(SUBSTRING "${rest}" 0 ${summaryEnd} summary)
math(EXPR bodyStart "${summaryEnd} + 1")
string(SUBSTRING "${rest}" ${bodyStart} -1 body)
string(REGEX REPLACE "^\n+" "" body "${body}")
# The description starts with the summary, as the help does.
set(body "${summary}\n\n${body}")
string(REGEX REPLACE "\\.$" "" summary "${summary}")

# Text for roff: a backslash is \e, a hyphen \- (so that it stays a hyphen to
# copy and search), and a line that starts with a dot or an apostrophe is no
# request.
function(roff out text)
  string(REPLACE "\\" "\\e" text "${text}")
  string(REPLACE "-" "\\-" text "${text}")
  string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()
roff(usage "${usage}")
roff(summary "${summary}")
roff(body "${body}")
roff(title "${NAME}")
string(TOUPPER "${title}" upperTitle)
roff(source "${version}")

set(page ".TH ${upperTitle} 1 \"\" \"${source}\" \"User Commands\"
.SH NAME
${title} \\- ${summary}
.SH SYNOPSIS
.nf
${usage}
.fi
.SH DESCRIPTION
.nf
${body}.fi
")
get_filename_component(dir "${OUT}" DIRECTORY)
string(REGEX REPLACE "\\.gz$" "" plain "${OUT}")
file(WRITE "${plain}" "${page}")
file(ARCHIVE_CREATE OUTPUT "${OUT}" PATHS "${plain}" FORMAT raw COMPRESSION GZip
     COMPRESSION_LEVEL 9)
