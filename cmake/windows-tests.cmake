# The tests of the Windows build, included by CMakeLists.txt when cross-
# building for Windows; ctest runs them under wine. The Win32 layer's tests
# run beside a helper program that holds files the way other board software
# does, and the built logtally.exe runs on the sample board beside the Linux
# build (given as LOGTALLY_LINUX_PROGRAM): the same reports when another
# process holds a caller log. It also runs alone while a viewer holds a
# bulletin, and is stopped with Ctrl-C meanwhile.

add_executable(logtally_share_holder
  ${PROJECT_SOURCE_DIR}/src/platform/windows/helper/share_holder.cc)

file(GLOB windows_tests CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/src/platform/windows/*_test.cc)
logtally_tests(logtally_windows_tests windows ${windows_tests})
# The tests find the helper beside themselves.
set_target_properties(logtally_share_holder logtally_windows_tests PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
add_dependencies(logtally_windows_tests logtally_share_holder)

if(LOGTALLY_LINUX_PROGRAM)
  add_test(NAME WindowsProgram.ReportsALockedLogAsTheLinuxBuildDoes
    COMMAND bash ${PROJECT_SOURCE_DIR}/tests/windows/same-lock-report.sh
      ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:logtally>
      $<TARGET_FILE:logtally_share_holder> ${LOGTALLY_LINUX_PROGRAM})
  set_tests_properties(WindowsProgram.ReportsALockedLogAsTheLinuxBuildDoes
    PROPERTIES LABELS program)
endif()

add_test(NAME WindowsProgram.KeepsTheBulletinsWholeWhileAViewerHoldsOne
  COMMAND bash ${PROJECT_SOURCE_DIR}/tests/windows/held-bulletin.sh
    ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:logtally>
    $<TARGET_FILE:logtally_share_holder>)
set_tests_properties(WindowsProgram.KeepsTheBulletinsWholeWhileAViewerHoldsOne
  PROPERTIES LABELS program)

# The batch file runs the built logtally.exe, then a stand-in that ends
# with each exit code that the manual lists.
add_executable(logtally_stand_in ${PROJECT_SOURCE_DIR}/tests/windows/stand_in.cc)
add_test(NAME WindowsProgram.NodeBatchFileLoadsTheBoardAndNamesAFailure
  COMMAND bash ${PROJECT_SOURCE_DIR}/tests/windows/node-batch.sh
    ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:logtally>
    $<TARGET_FILE:logtally_stand_in>)
set_tests_properties(WindowsProgram.NodeBatchFileLoadsTheBoardAndNamesAFailure
  PROPERTIES LABELS program)

# Wine gives a program a console only under a terminal: the console sink's
# test runs again inside one that script(1) makes, where it must not skip.
# Its output there is wine's drawing of the window, so only its end is kept.
add_test(NAME WindowsSinks.UnderATerminal
  COMMAND script -qec "${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:logtally_windows_tests> --gtest_filter=WindowsSinks.* >/dev/null" /dev/null)
set_tests_properties(WindowsSinks.UnderATerminal PROPERTIES
  LABELS windows ENVIRONMENT LOGTALLY_NEEDS_CONSOLE=1)
