# Compares the dynamic symbols that libzarf.so defines with the table of
# exported functions: both lists must be equal.
execute_process(
  COMMAND ${CC} -E -P -x c -I${INCLUDE_DIR} ${LIST_IN}
  OUTPUT_VARIABLE expected_raw RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "could not preprocess ${LIST_IN}")
endif()
string(REGEX MATCHALL "Zrf[A-Za-z0-9_]+" expected "${expected_raw}")
list(SORT expected)

execute_process(
  COMMAND nm -D --defined-only ${LIB}
  OUTPUT_VARIABLE nm_out RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "nm failed on ${LIB}")
endif()
string(REPLACE "\n" ";" nm_lines "${nm_out}")
set(actual "")
foreach(line IN LISTS nm_lines)
  if(line MATCHES "^[0-9a-f]+ ([A-Za-z]) (.+)$")
    set(kind ${CMAKE_MATCH_1})
    set(sym ${CMAKE_MATCH_2})
    # Version-node markers of the export list are not functions.
    if(kind STREQUAL "A")
      continue()
    endif()
    string(REGEX REPLACE "@.*$" "" sym "${sym}")
    list(APPEND actual ${sym})
  endif()
endforeach()
list(SORT actual)

list(LENGTH expected n_expected)
list(LENGTH actual n_actual)
set(missing ${expected})
list(REMOVE_ITEM missing ${actual})
set(extra ${actual})
list(REMOVE_ITEM extra ${expected})
if(missing OR extra OR NOT n_expected EQUAL n_actual)
  message(FATAL_ERROR "export mismatch: expected ${n_expected}, found ${n_actual}\n"
          "missing: ${missing}\nextra: ${extra}")
endif()
message(STATUS "${n_actual} entry points exported")
