# What `cmake --install` lays out: the programs, their manual pages, the
# desktop entries with the icon, and the example inputs. Only the programs a
# user runs are installed; the test, benchmark and fuzz builds install nothing.
include(GNUInstallDirs)

set(AXISMAP_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)

# Manual pages carry the project's version and are installed compressed, as
# Debian installs every manual page; man reads them either way. All pages are
# made, so the tests can check a page even when its program is not built.
find_program(AXISMAP_GZIP gzip REQUIRED)
foreach(name IN ITEMS axismap axismap-run axismap-view axismap-plan)
  set(page ${CMAKE_BINARY_DIR}/man/${name}.1)
  configure_file(${AXISMAP_PACKAGING_DIR}/man/${name}.1.in ${page} @ONLY)
  # -n keeps the time stamp out, so the same page gives the same bytes.
  add_custom_command(OUTPUT ${page}.gz
    COMMAND ${AXISMAP_GZIP} -9 -n -k -f ${page}
    DEPENDS ${page}
    COMMENT "Compressing manual page ${name}.1")
  list(APPEND AXISMAP_MANUAL_PAGES ${page}.gz)
endforeach()
add_custom_target(axismap_manual_pages ALL DEPENDS ${AXISMAP_MANUAL_PAGES})

function(axismap_manual_page name)
  install(FILES ${CMAKE_BINARY_DIR}/man/${name}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endfunction()

# A window program with its menu entry; the entries share the icon.
function(axismap_install_window_program target)
  install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${AXISMAP_PACKAGING_DIR}/${target}.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  axismap_manual_page(${target})
endfunction()

install(TARGETS axismap-run axismap-plan RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
axismap_manual_page(axismap-run)
axismap_manual_page(axismap-plan)
# The runner's picture module and the planner's window, where their
# programs look for them: ../lib/axismap from their own folder. A private
# folder, not the multiarch one: nothing else links them.
foreach(module IN ITEMS axismap-pictures axismap-plan-window)
  if(TARGET ${module})
    install(TARGETS ${module} LIBRARY DESTINATION lib/axismap
      PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  endif()
endforeach()

if(TARGET axismap)
  axismap_install_window_program(axismap)
endif()
if(TARGET axismap-view)
  axismap_install_window_program(axismap-view)
endif()
# The planner's window is a module of axismap-plan; its menu entry comes
# with it.
if(TARGET axismap-plan-window)
  install(FILES ${AXISMAP_PACKAGING_DIR}/axismap-plan.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
endif()
if(TARGET axismap OR TARGET axismap-view OR TARGET axismap-plan-window)
  install(FILES ${AXISMAP_PACKAGING_DIR}/axismap.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
endif()

# Every example, with whatever folders the examples gain.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/
  DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)

include(${CMAKE_CURRENT_LIST_DIR}/package.cmake)
