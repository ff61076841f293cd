# Fails unless the manual page's title line names the program's version.
file(STRINGS "${MANUAL}" title REGEX "^\\.TH ")
if(NOT title MATCHES "\"Logtally ${VERSION}\"")
  message(FATAL_ERROR "${MANUAL} does not name Logtally ${VERSION}: ${title}")
endif()
