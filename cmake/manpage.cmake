# Writes the manual page from the program's own --help text, so the two never differ.
#   cmake -DPROGRAM=... -DVERSION=... -DOUT=... -P manpage.cmake
execute_process(COMMAND ${PROGRAM} --help OUTPUT_VARIABLE help RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --help failed: ${rc}")
endif()
# Backslashes and a leading dot or quote mean something to troff.
string(REPLACE "\\" "\\e" help "${help}")
string(REPLACE "-" "\\-" help "${help}")
string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" help "${help}")
file(WRITE ${OUT} ".TH THESARO 1 \"\" \"Thesaro ME ${VERSION}\" \"User Commands\"
.SH NAME
thesaro \\- write an essay or a research paper from your notes
.SH DESCRIPTION
.nf
${help}.fi
.SH FILES
.TP
.I ~/Documents/Thesaro ME
the user's folder: projects, the bibliography file, expnotes.txt
.SH SEE ALSO
The help pages: Help, Contents (F1) in the program.
")
