# The event-text library exports the fourteen text functions and nothing else: a symbol more is a
# name a translator's edition would have to keep, a symbol less breaks the program's binding.
# Run as: cmake -DNM=<nm> -DLIBRARY=<libkalvent.so> -P CheckExports.cmake
execute_process(COMMAND ${NM} -D --defined-only ${LIBRARY}
    OUTPUT_VARIABLE listing RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "nm failed on ${LIBRARY}")
endif()
string(REGEX MATCHALL "[^\n]+" lines "${listing}")
set(names)
foreach(line IN LISTS lines)
    string(REGEX REPLACE "^.* " "" name "${line}")
    list(APPEND names ${name})
endforeach()
list(SORT names)
set(expected ZdaRe000 ZdaRe010 ZdaRe011 ZdaRe100 ZdaRe101 ZdaRe110 ZdaRe111
             ZdarzK000 ZdarzK010 ZdarzK011 ZdarzK100 ZdarzK101 ZdarzK110 ZdarzK111)
list(SORT expected)
if(NOT names STREQUAL expected)
    message(FATAL_ERROR "libkalvent.so exports:\n${listing}\nexpected exactly: ${expected}")
endif()
