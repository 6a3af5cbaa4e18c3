# cmake -DOBJDUMP=... -DPROGRAM=... -P CheckImports.cmake
# Fails when the program imports a DLL whose loading costs each of its starts under Wine tens of
# milliseconds: the stand-ins start several times for every file the converter converts.
execute_process(COMMAND ${OBJDUMP} -p ${PROGRAM} OUTPUT_VARIABLE dump RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cannot read the imports of ${PROGRAM}")
endif()
string(TOUPPER "${dump}" dump)
foreach(dll USER32.DLL SHELL32.DLL)
  if(dump MATCHES "DLL NAME: ${dll}")
    message(FATAL_ERROR "${PROGRAM} imports ${dll}")
  endif()
endforeach()
