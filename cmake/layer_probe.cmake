# Builds the two layer probes in the build directory BUILD: the one that
# includes a header it may use must compile, the one whose include runs
# upward must fail for want of that header.
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD} --target pd_layer_probe_allowed
                RESULT_VARIABLE allowed OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT allowed EQUAL 0)
  message(FATAL_ERROR "an allowed include did not compile:\n${out}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD} --target pd_layer_probe_upward
                RESULT_VARIABLE upward OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(upward EQUAL 0)
  message(FATAL_ERROR "an include of screens/ from calc/ compiled")
endif()
if(NOT out MATCHES "screens/heading.h")
  message(FATAL_ERROR "the upward include failed for another reason:\n${out}")
endif()
message(STATUS "the upward include is refused")
