# Fails unless the functions that the shared library LIBRARY exports are exactly EXPORTS (a list):
# neither entry point of the add-in may be among them, they are called inside the library only.
# Reads the export table of a Windows DLL with OBJDUMP (-p), else the dynamic symbol table with NM.
cmake_minimum_required(VERSION 3.25)  # today's list rules

if(OBJDUMP)
  set(reader ${OBJDUMP} -p ${LIBRARY})
else()
  set(reader ${NM} -D --defined-only ${LIBRARY})
endif()
execute_process(COMMAND ${reader} OUTPUT_VARIABLE table RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${reader} cannot read the exports of ${LIBRARY}")
endif()

if(OBJDUMP)
  # The name table, under its heading, lists every export on a "[ordinal] name" line. (Brackets
  # would group a CMake list's items: they go before the names become one.)
  string(REGEX MATCH "\\[Ordinal/Name Pointer\\] Table\n(\t\\[ *[0-9]+\\] [^\n]+\n)*" names
         "${table}")
  string(REPLACE "[Ordinal/Name Pointer] Table\n" "" names "${names}")
  string(REGEX REPLACE "\t\\[ *[0-9]+\\] ([^\n]+)\n" "\\1;" exported "${names}")
  list(FILTER exported EXCLUDE REGEX "^$")
else()
  # Functions defined once (T), not weak ones: the C++ library's templates and inline functions,
  # which its headers give default visibility, leave their copies (W, and data: V) in the dynamic
  # table of an ELF library when they are not inlined.
  string(REGEX MATCHALL "[0-9a-f]+ T [^\n]+" exported "${table}")
  list(TRANSFORM exported REPLACE "^[0-9a-f]+ T " "")
endif()

list(SORT exported)
list(SORT EXPORTS)
if(NOT exported STREQUAL EXPORTS)
  list(JOIN exported ", " got)
  list(JOIN EXPORTS ", " wanted)
  message(FATAL_ERROR "${LIBRARY} exports the functions [${got}]; it must export [${wanted}]")
endif()
