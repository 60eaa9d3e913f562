# ruvex_translate(MODE SOURCE OUTPUT): makes OUTPUT at build time from SOURCE, a desktop entry
# (MODE desktop) or an XML file (MODE xml), with msgfmt merging in the translations of every
# language that po/LINGUAS lists, to be installed in SOURCE's place. scripts/update-translations
# keeps po/ in step with the sources.
find_program(RUVEX_MSGFMT msgfmt REQUIRED)
set(RUVEX_PO_DIR ${PROJECT_SOURCE_DIR}/po)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${RUVEX_PO_DIR}/LINGUAS)
file(STRINGS ${RUVEX_PO_DIR}/LINGUAS ruvex_languages REGEX "^[^#]")
list(TRANSFORM ruvex_languages STRIP)
list(TRANSFORM ruvex_languages REPLACE "(.+)" "${RUVEX_PO_DIR}/\\1.po" OUTPUT_VARIABLE RUVEX_PO_FILES)

function(ruvex_translate mode source output)
  get_filename_component(name ${source} NAME)
  add_custom_command(OUTPUT ${output}
    COMMAND ${RUVEX_MSGFMT} --${mode} --template=${source} -d ${RUVEX_PO_DIR} -o ${output}
    DEPENDS ${source} ${RUVEX_PO_DIR}/LINGUAS ${RUVEX_PO_FILES}
    COMMENT "Merging the translations into ${name}")
endfunction()
