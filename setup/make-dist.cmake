# Assembles the distribution directory that setup installs from: the
# program, the help file, the read-me file, the archive "CARDINEX.DB" of the
# initial databases and their code tables, and setup itself.
#   cmake -DBIN=<programs> -DOUT=<distribution> -DREADME=<read-me> -P make-dist.cmake
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
set(work ${OUT}.work)
file(REMOVE_RECURSE ${work})
file(MAKE_DIRECTORY ${work})

execute_process(COMMAND ${BIN}/cardinex-db init ${work} RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "make-dist: cardinex-db init failed")
endif()
file(COPY ${BIN}/db_en.d01 ${BIN}/db_de.d01 DESTINATION ${work})
execute_process(COMMAND ${BIN}/cardinex-archive pack ${OUT}/CARDINEX.DB
                        ${work}/cardinex.db ${work}/db_en.d01 ${work}/db_de.d01
                RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "make-dist: packing the initial databases failed")
endif()
file(REMOVE_RECURSE ${work})

file(COPY ${BIN}/cardinex ${BIN}/setup DESTINATION ${OUT}
     FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
file(COPY_FILE ${BIN}/cardinex.hlp ${OUT}/CARDINEX.HLP)
file(COPY_FILE ${README} ${OUT}/README.TXT)
