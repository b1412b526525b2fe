# Formats the manual page with every warning of groff switched on; any
# warning, or a page that does not format, fails.
find_program(GROFF groff)
if(NOT GROFF)
  message(FATAL_ERROR "groff is not installed (make deps installs groff-base)")
endif()
execute_process(COMMAND ${GROFF} -ww -z -man ${PAGE}
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0 OR NOT out STREQUAL "" OR NOT err STREQUAL "")
  message(FATAL_ERROR "groff -ww on ${PAGE} (status ${status}):\n${out}${err}")
endif()
