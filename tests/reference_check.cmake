# Compares the reference the build wrote from the member tables (BUILT) with the checked-in
# docs/reference.md (CHECKED_IN); on a difference shows its start and the command that
# rewrites the file.
file(READ "${BUILT}" built)
if(EXISTS "${CHECKED_IN}")
  file(READ "${CHECKED_IN}" checked)
else()
  set(checked "")
endif()
if(NOT built STREQUAL checked)
  execute_process(COMMAND diff -u "${CHECKED_IN}" "${BUILT}" OUTPUT_VARIABLE d ERROR_QUIET)
  string(LENGTH "${d}" n)
  if(n GREATER 4000)
    string(SUBSTRING "${d}" 0 4000 d)
    set(d "${d}\n...")
  endif()
  message("${d}")
  message("docs/reference.md differs from the member tables; regenerate it with: make reference")
  message(FATAL_ERROR "docs/reference.md is out of date")
endif()
message("docs/reference.md matches the member tables")
# The end line of every test program, on standard output.
execute_process(COMMAND ${CMAKE_COMMAND} -E echo "k10: the suite ran to its end")
