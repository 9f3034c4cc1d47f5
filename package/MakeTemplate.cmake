# cmake -DPROGRAM=<vexa-import> [-DEMULATOR=<runner>] -DWORK=<scratch folder> -DOUT=<DBdemo.sys>
# -P MakeTemplate.cmake: makes the demo's account set in a scratch program folder of its own
# and keeps its template. EMULATOR runs a cross-built program (Wine for the Windows build).
file(REMOVE_RECURSE ${WORK})
execute_process(COMMAND ${CMAKE_COMMAND} -E env VEXA_IMPORT_HOME=${WORK} ${EMULATOR} ${PROGRAM} demo ${WORK}/demo
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT EXISTS ${WORK}/Backup/DBdemo.sys)
  message(FATAL_ERROR "vexa-import demo failed (${rc}): ${out}${err}")
endif()
file(COPY_FILE ${WORK}/Backup/DBdemo.sys ${OUT})
file(REMOVE_RECURSE ${WORK})
