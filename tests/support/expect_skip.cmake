# Runs a database test program for PostgreSQL with no test server configured: it must report
# itself skipped (exit code 77), never crash or fail.
execute_process(COMMAND ${PROGRAM} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT result EQUAL 77)
  message(FATAL_ERROR "expected a clean skip (77), got ${result}\n${out}\n${err}")
endif()
