# cmake -DARCHITECTURE=x64|x86 -DVERSION=1.2.3.4 -DFILES=DIR -DOUTPUT=FILE.msi -P make-msi.cmake
# Builds the Windows installer of FILES (ruvex.exe, LICENSE.txt, README.txt) with wixl, from
# ruvex.wxs beside this file. The same version and files make the same bytes: the installer's
# codes follow from the version, and its times from SOURCE_DATE_EPOCH.
foreach(variable ARCHITECTURE VERSION FILES OUTPUT)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "make-msi.cmake: ${variable} is not set")
  endif()
endforeach()
if(NOT ARCHITECTURE MATCHES "^(x64|x86)$")
  message(FATAL_ERROR "make-msi.cmake: ARCHITECTURE is ${ARCHITECTURE}, not x64 or x86")
endif()
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  message(FATAL_ERROR "make-msi.cmake: SOURCE_DATE_EPOCH is not set")
endif()
get_filename_component(here "${CMAKE_CURRENT_LIST_FILE}" DIRECTORY)
get_filename_component(top "${here}/../.." ABSOLUTE)

# Codes named for what they stand for. The upgrade code and the component's stay the same for
# ever, so that each version finds and replaces the one before; the product and package codes
# change with the version. Each architecture is a product of its own.
set(namespace 6c1e2a7d-52f4-4b0e-9c39-0d7c3e5b9a41)
foreach(code upgrade component product package)
  set(name "ruvex ${code} ${ARCHITECTURE}")
  if(code MATCHES "^(product|package)$")
    string(APPEND name " ${VERSION}")
  endif()
  string(UUID ${code}_code NAMESPACE ${namespace} NAME "${name}" TYPE SHA1 UPPER)
endforeach()

# wixl finds its sources relative to the folder it runs in.
set(work "${OUTPUT}.files")
file(REMOVE_RECURSE "${work}")
file(MAKE_DIRECTORY "${work}")
foreach(file ruvex.exe LICENSE.txt README.txt)
  if(NOT EXISTS "${FILES}/${file}")
    message(FATAL_ERROR "make-msi.cmake: ${FILES} holds no ${file}")
  endif()
  file(COPY "${FILES}/${file}" DESTINATION "${work}")
endforeach()
file(COPY "${top}/resources/ruvex.ico" DESTINATION "${work}")
# The cabinet inside keeps each file's time.
execute_process(COMMAND find "${work}" -exec touch -d "@$ENV{SOURCE_DATE_EPOCH}" {} +
  COMMAND_ERROR_IS_FATAL ANY)

# wixl stamps the time it runs and a package code of its own; faketime stops the clock at the
# sources' time (leaving the files' times as they are), and msibuild then sets the package code.
string(TIMESTAMP date "%Y-%m-%d %H:%M:%S" UTC)
set(frozen env TZ=UTC NO_FAKE_STAT=1 faketime -f "${date}")
execute_process(
  COMMAND ${frozen} wixl --arch ${ARCHITECTURE} -D Architecture=${ARCHITECTURE}
    -D Version=${VERSION} -D UpgradeCode=${upgrade_code} -D ProductCode=${product_code}
    -D ProgramComponent=${component_code} -o "${OUTPUT}" "${here}/ruvex.wxs"
  WORKING_DIRECTORY "${work}"
  RESULT_VARIABLE wixl_status
  ERROR_VARIABLE wixl_errors)
if(NOT wixl_status EQUAL 0)
  message(FATAL_ERROR "make-msi.cmake: wixl failed:\n${wixl_errors}")
endif()
if(ARCHITECTURE STREQUAL x64)
  set(platform x64)
else()
  set(platform Intel)
endif()
execute_process(
  COMMAND ${frozen} msibuild "${OUTPUT}"
    -s "Ruvex ${VERSION}" "Ruvex Project" "${platform};1033" "{${package_code}}"
  COMMAND_ERROR_IS_FATAL ANY)
file(REMOVE_RECURSE "${work}")
