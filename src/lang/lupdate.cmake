# Brings src/lang/velka_en.ts up to date with every source under src/: the English file keeps
# only the texts that have plural forms, without line numbers, so it changes only when a text does.
execute_process(
    COMMAND ${LUPDATE} -silent -pluralonly -locations none -no-obsolete -extensions cpp,h
        ${SOURCE_DIR}/src -ts ${SOURCE_DIR}/src/lang/velka_en.ts
    RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "lupdate failed (${status})")
endif()
