# The runner (PROGRAM) loads no Qt library at its start, and its picture
# module (MODULE) needs Qt Gui but never Qt Widgets: read from the NEEDED
# entries of their dynamic sections (readelf, whose output does not depend
# on the language). With MODULE_NEEDS (the planner's window): the program
# loads no Qt, and its module needs that library.
function(needed file out)
  execute_process(COMMAND readelf -d ${file} RESULT_VARIABLE status OUTPUT_VARIABLE dynamic)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "readelf cannot read ${file}")
  endif()
  string(REGEX MATCHALL "\\(NEEDED\\)[^\n]*" entries "${dynamic}")
  set(${out} "${entries}" PARENT_SCOPE)
endfunction()

needed(${PROGRAM} program)
if(program MATCHES "libQt6")
  message(FATAL_ERROR "${PROGRAM} loads Qt at its start: ${program}")
endif()
needed(${MODULE} module)
if(MODULE_NEEDS)
  if(NOT module MATCHES "${MODULE_NEEDS}")
    message(FATAL_ERROR "${MODULE} needs no ${MODULE_NEEDS}: the check reads the wrong section")
  endif()
  return()
endif()
if(NOT module MATCHES "libQt6Gui")
  message(FATAL_ERROR "${MODULE} needs no Qt Gui: the check reads the wrong section")
endif()
if(module MATCHES "libQt6Widgets")
  message(FATAL_ERROR "${MODULE} needs Qt Widgets")
endif()
