# The runner (PROGRAM) loads no Qt library at its start, and its picture
# module (MODULE) needs Qt Gui but never Qt Widgets: read from the NEEDED
# entries of their dynamic sections (readelf, whose output does not depend
# on the language).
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
if(NOT module MATCHES "libQt6Gui")
  message(FATAL_ERROR "${MODULE} needs no Qt Gui: the check reads the wrong section")
endif()
if(module MATCHES "libQt6Widgets")
  message(FATAL_ERROR "${MODULE} needs Qt Widgets")
endif()
