# The Debian package: `cpack -G DEB` (scripts/package) packs what the install
# rules lay out, under /usr, into axismap_<version>_amd64.deb.
set(AXISMAP_PACKAGE_MAINTAINER "axismap maintainers <maintainers@users.noreply.c-seed-83931062.example>"
  CACHE STRING "Maintainer field of the Debian package: Name <address>")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME axismap)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # axismap_<version>_<architecture>.deb
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${AXISMAP_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(AXISMAP_PACKAGED_PROGRAMS "")
if(TARGET axismap)
  list(APPEND AXISMAP_PACKAGED_PROGRAMS " - axismap: the window, with its START button and the maps")
endif()
list(APPEND AXISMAP_PACKAGED_PROGRAMS " - axismap-run: one run without a window, for scripts")
list(APPEND AXISMAP_PACKAGED_PROGRAMS " - axismap-plan: where to put anchors in a room: scores, comparisons, suggestions")
if(TARGET axismap-view)
  list(APPEND AXISMAP_PACKAGED_PROGRAMS " - axismap-view: the results of a run, one slice at a time")
endif()
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "axismap shows how well a set of fixed reference points in space (beacons,"
  "anchors) is spread as seen from each point of a cubic grid, one axis at a"
  "time. From Input.txt it computes an axis error for X, Y and Z at every grid"
  "point, writes one text file per axis and slice and shows ten slices of each"
  "as red-to-blue colour maps. Every digit and every pixel is reproducible."
  ""
  ${AXISMAP_PACKAGED_PROGRAMS}
  "")  # CPack strips the last line, which would shift the list's last item

# The library dependencies come from the programs themselves (dpkg-shlibdeps).
# Beside them: the labels of the pictures are drawn in DejaVu Sans, which
# keeps every pixel the same from one machine to the next.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(AXISMAP_UI)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS fonts-dejavu-core)
endif()

include(CPack)
