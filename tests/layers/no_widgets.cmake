# PROGRAM must not need Qt Widgets: no NEEDED entry of its dynamic section
# names libQt6Widgets (read with readelf, whose output does not depend on
# the language).
execute_process(COMMAND readelf -d ${PROGRAM} RESULT_VARIABLE status OUTPUT_VARIABLE dynamic)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "readelf cannot read ${PROGRAM}")
endif()
string(FIND "${dynamic}" "libQt6Gui" gui)
if(gui EQUAL -1)
  message(FATAL_ERROR "${PROGRAM} needs no Qt Gui: the check reads the wrong section")
endif()
string(FIND "${dynamic}" "libQt6Widgets" widgets)
if(NOT widgets EQUAL -1)
  message(FATAL_ERROR "${PROGRAM} needs Qt Widgets")
endif()
