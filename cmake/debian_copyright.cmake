# Writes the package's copyright file in Debian's machine-readable format
# from the repository's LICENSE, so that the licence text lives in one place.
# cmake -DLICENSE=... -DOUTPUT=... -P debian_copyright.cmake, or include it
# with both set.
foreach(var LICENSE OUTPUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "debian_copyright.cmake needs -D${var}=...")
  endif()
endforeach()

file(READ "${LICENSE}" text)
# LICENSE: a title line, the copyright line, then the licence's paragraphs.
if(NOT text MATCHES "^MIT License\n\nCopyright \\(c\\) ([^\n]+)\n\n(.*[^\n])\n*$")
  message(FATAL_ERROR "${LICENSE} is not the MIT licence text this file expects")
endif()
set(holder "${CMAKE_MATCH_1}")
set(body "${CMAKE_MATCH_2}")
# In the copyright file every line of the text is indented by one blank and
# an empty line is written as a lone full stop.
string(REPLACE "\n\n" "\n.\n" body "${body}")
string(REPLACE "\n" "\n " body "${body}")

file(WRITE "${OUTPUT}" "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: dorvane
Upstream-Contact: DORVANE developers <dorvane@example.org>

Files: *
Copyright: ${holder}
License: Expat
 ${body}
")
