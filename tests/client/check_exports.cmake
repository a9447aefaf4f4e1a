# Fails unless the shared library LIBRARY exports toolkit_serve_requests and neither entry point
# of the add-in: they are called inside the library only. Reads the dynamic symbol table with NM.
execute_process(COMMAND ${NM} -D --defined-only ${LIBRARY}
  OUTPUT_VARIABLE symbols RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${NM} cannot read the symbols of ${LIBRARY}")
endif()
if(NOT symbols MATCHES "[ \n]toolkit_serve_requests\n")
  message(FATAL_ERROR "${LIBRARY} does not export toolkit_serve_requests")
endif()
foreach(hidden user_initialize user_terminate)
  if(symbols MATCHES "[ \n]${hidden}\n")
    message(FATAL_ERROR "${LIBRARY} exports ${hidden}, which must stay inside the library")
  endif()
endforeach()
