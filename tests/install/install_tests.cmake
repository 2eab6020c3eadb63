# The installed layout and the Debian package, checked with the tools a user's
# system uses on them. Both install the build tree, which rewrites its
# install_manifest.txt: they never run at the same time.
find_program(AXISMAP_BASH bash REQUIRED)
set(AXISMAP_INSTALL_TEST_DIR ${CMAKE_CURRENT_LIST_DIR})
set(AXISMAP_BUILT_PROGRAMS $<TARGET_EXISTS:axismap> $<TARGET_EXISTS:axismap-view>)

add_test(NAME InstallLayout
  COMMAND ${AXISMAP_BASH} ${AXISMAP_INSTALL_TEST_DIR}/check_install.sh
          ${CMAKE_BINARY_DIR} ${PROJECT_SOURCE_DIR} ${PROJECT_VERSION} ${AXISMAP_BUILT_PROGRAMS})
add_test(NAME DebianPackage
  COMMAND ${AXISMAP_BASH} ${AXISMAP_INSTALL_TEST_DIR}/check_package.sh
          ${CMAKE_BINARY_DIR} ${PROJECT_VERSION} ${AXISMAP_BUILT_PROGRAMS})
set_tests_properties(InstallLayout DebianPackage PROPERTIES
  RESOURCE_LOCK axismap_install_manifest
  ENVIRONMENT QT_QPA_PLATFORM=offscreen)
# The longest tests of the suite, so ctest -j starts them first rather than
# leaving them alone at the end (the unit of COST: seconds, roughly).
set_tests_properties(DebianPackage PROPERTIES COST 30)
set_tests_properties(InstallLayout PROPERTIES COST 20)
