# Fails when the DLL (DLL) holds a symbol of the fault points, or when nm (NM) sees none of
# the library's own symbols (a stripped DLL would pass unseen).
execute_process(COMMAND ${NM} -C ${DLL} OUTPUT_VARIABLE symbols RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${NM} failed on ${DLL}")
endif()
if(NOT symbols MATCHES "k10::com::")
  message(FATAL_ERROR "${DLL} shows no symbols of the library: the check cannot see the fault points")
endif()
if(symbols MATCHES "k10::com::faults::")
  string(REGEX MATCH "[^\n]*k10::com::faults::[^\n]*" hit "${symbols}")
  message(FATAL_ERROR "${DLL} holds the fault points: ${hit}")
endif()
message(STATUS "no fault points in ${DLL}")
# The end line of every test program, on standard output.
execute_process(COMMAND ${CMAKE_COMMAND} -E echo "k10: the suite ran to its end")
