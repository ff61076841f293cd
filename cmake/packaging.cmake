# What `cmake --install` puts where, and the packages that cpack makes from
# the same build (scripts/package.sh makes them all into dist/):
#   Linux    a Debian package logtally_VERSION_ARCH.deb: the program in
#            /usr/bin, the manual page, and the README, the sample
#            configuration and the node start-up lines in
#            /usr/share/doc/logtally;
#   Windows  a zip logtally-VERSION-win64.zip or -win32.zip of one folder:
#            logtally.exe, README.txt, a sample Logtally.CFG and the node
#            start-up batch file NODE.BAT, texts with CR LF line ends.
include(GNUInstallDirs)
set(CPACK_PACKAGE_NAME logtally)
set(CPACK_PACKAGE_VENDOR "${LOGTALLY_CREDIT_AUTHOR}")
set(CPACK_PACKAGE_CONTACT "${LOGTALLY_CREDIT_AUTHOR}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "caller-log tally and bulletins for a multi-node bulletin-board system")
set(CPACK_STRIP_FILES ON)

if(WIN32)
  # Everything in one folder, copied into the board's directory as it is.
  install(TARGETS logtally RUNTIME DESTINATION .)
  set(texts
      README.md README.txt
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
  install(TARGETS logtally RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES man/logtally.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES README.md examples/board/Logtally.CFG
          DESTINATION ${CMAKE_INSTALL_DOCDIR})
  install(PROGRAMS examples/startup/node-start.sh
          DESTINATION ${CMAKE_INSTALL_DOCDIR})

  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION utils)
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
