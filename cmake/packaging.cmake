# What `cmake --install` puts where, and the packages that cpack makes from
# the same build (scripts/package.sh makes them all into dist/):
#   Linux    a Debian package logtally_VERSION-1_ARCH.deb: the program in
#            /usr/bin, the manual page, and in /usr/share/doc/logtally the
#            README and the manual, the copyright file, the changelog and
#            under examples/ the sample configuration and the node start-up
#            lines;
#   Windows  a zip logtally-VERSION-win64.zip or -win32.zip of one folder:
#            logtally.exe, README.TXT (written for Windows sysops),
#            LICENSE.TXT, NOTICES.TXT (the runtime libraries linked in), a
#            sample Logtally.CFG and the node start-up batch file NODE.BAT,
#            texts with CR LF line ends.
include(GNUInstallDirs)
set(CPACK_PACKAGE_NAME logtally)
set(LOGTALLY_MAINTAINER "The Logtally Authors <logtally@example.org>"
    CACHE STRING "Who answers for the packages, with an address")
set(CPACK_PACKAGE_VENDOR "The Logtally Authors")
set(CPACK_PACKAGE_CONTACT "${LOGTALLY_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "caller-log tally and bulletins for a multi-node bulletin-board system")
set(CPACK_STRIP_FILES ON)

if(WIN32)
  # Everything in one folder, copied into the board's directory as it is.
  install(TARGETS logtally RUNTIME DESTINATION .)
  set(texts
      packaging/windows/README.TXT README.TXT
      LICENSE LICENSE.TXT
      packaging/windows/NOTICES.TXT NOTICES.TXT
      examples/board/Logtally.CFG Logtally.CFG
      examples/startup/NODE.BAT NODE.BAT)
  set(outputs)
  while(texts)
    list(POP_FRONT texts source name)
    set(output ${CMAKE_CURRENT_BINARY_DIR}/windows-texts/${name})
    add_custom_command(OUTPUT ${output}
      COMMAND ${CMAKE_COMMAND} -DIN=${PROJECT_SOURCE_DIR}/${source}
        -DOUT=${output} -P ${PROJECT_SOURCE_DIR}/cmake/crlf-copy.cmake
      DEPENDS ${PROJECT_SOURCE_DIR}/${source})
    list(APPEND outputs ${output})
  endwhile()
  add_custom_target(logtally_windows_texts ALL DEPENDS ${outputs})
  install(FILES ${outputs} DESTINATION .)

  set(CPACK_GENERATOR ZIP)
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(CPACK_PACKAGE_FILE_NAME logtally-${PROJECT_VERSION}-win64)
  else()
    set(CPACK_PACKAGE_FILE_NAME logtally-${PROJECT_VERSION}-win32)
  endif()
else()
  # Components: `cmake --install` installs program, manual and docs; the
  # Debian package takes program, docs and debian, whose texts are
  # compressed as Debian's tools compress them (gzip -9n: no name, no
  # time), with the copyright file and changelog that Debian asks for.
  install(TARGETS logtally RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
          COMPONENT program)
  install(FILES man/logtally.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
          COMPONENT manual)
  install(FILES examples/board/Logtally.CFG
          DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples COMPONENT docs)
  install(PROGRAMS examples/startup/node-start.sh
          DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples COMPONENT docs)
  install(FILES README.md docs/manual.md LICENSE
          DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT manual)

  set(debian ${CMAKE_CURRENT_BINARY_DIR}/debian)
  configure_file(packaging/debian/changelog.in ${debian}/changelog @ONLY)
  set(texts
      ${PROJECT_SOURCE_DIR}/man/logtally.1 logtally.1.gz
      ${debian}/changelog changelog.Debian.gz
      ${PROJECT_SOURCE_DIR}/README.md README.md.gz
      ${PROJECT_SOURCE_DIR}/docs/manual.md manual.md.gz)
  set(outputs)
  while(texts)
    list(POP_FRONT texts source name)
    add_custom_command(OUTPUT ${debian}/${name}
      COMMAND sh -c "gzip -9n -c \"$1\" >\"$2\"" sh ${source} ${debian}/${name}
      DEPENDS ${source} VERBATIM)
    list(APPEND outputs ${debian}/${name})
  endwhile()
  add_custom_target(logtally_debian_texts ALL DEPENDS ${outputs})
  install(FILES ${debian}/logtally.1.gz
          DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT debian EXCLUDE_FROM_ALL)
  install(FILES packaging/debian/lintian-overrides RENAME logtally
          DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
          COMPONENT debian EXCLUDE_FROM_ALL)
  install(FILES ${debian}/changelog.Debian.gz ${debian}/README.md.gz
          ${debian}/manual.md.gz packaging/debian/copyright
          DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT debian EXCLUDE_FROM_ALL)

  set(CPACK_GENERATOR DEB)
  # One package of the components listed above.
  set(CPACK_COMPONENTS_ALL program docs debian)
  set(CPACK_DEB_COMPONENT_INSTALL ON)
  set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
  set(CPACK_DEBIAN_PACKAGE_NAME logtally)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  # Packaged here, not by Debian: its first Debian revision.
  set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${LOGTALLY_MAINTAINER}")
  set(CPACK_DEBIAN_PACKAGE_SECTION utils)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  # The extended description; cpack puts the summary above it.
  set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
      "Logtally is run on each node of a dial-up bulletin-board system before the
board software is loaded. It reads the board's caller log, or one numbered
log for each node, keeps today's lines, adds up the calls and the minutes of
every caller (leaving out a skip list) and rewrites two bulletins for the
callers: a plain-text one and an ANSI one in code page 437.
.
Every file is opened shared with the other nodes, with retries and a console
report for each failed call; both bulletins are replaced whole and together,
so a failed run leaves the earlier pair, and exit codes say which happened.
It reads the DOS configuration file Logtally.CFG and DOS text files as they
are.")
  # Debian's name of the CPU the program is built for (not the one that
  # builds it).
  if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|amd64|AMD64)$")
    set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE amd64)
  elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64)$")
    set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE arm64)
  elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^arm")
    set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE armhf)
  elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^i.86$")
    set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE i386)
  else()
    set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${CMAKE_SYSTEM_PROCESSOR})
  endif()
  # What the program links: glibc with 64-bit time on 32-bit CPUs (2.34)
  # and the C++ library of GCC 12.
  set(CPACK_DEBIAN_PACKAGE_DEPENDS
      "libc6 (>= 2.34), libstdc++6 (>= 12), libgcc-s1 (>= 3.0)")
endif()
include(CPack)
