# Settings for every target built from our own sources: many warnings, errors with
# RUVEX_WARNINGS_AS_ERRORS; on Windows, the wide-character API.
function(ruvex_target target)
  if(MSVC)
    set(warnings /W4 /permissive- /utf-8)
    set(as_errors /WX)
  else()
    set(warnings -Wall -Wextra -Wpedantic -Wconversion -Wsign-conversion -Wshadow
      -Wnon-virtual-dtor -Wold-style-cast)
    set(as_errors -Werror)
  endif()
  if(RUVEX_WARNINGS_AS_ERRORS)
    list(APPEND warnings ${as_errors})
  endif()
  target_compile_options(${target} PRIVATE "$<$<COMPILE_LANGUAGE:CXX>:${warnings}>")
  if(WIN32)
    target_compile_definitions(${target} PRIVATE
      UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601)
  endif()
endfunction()

# Builds FILE into TARGET as the named resource NAME, as Windows resource scripts do elsewhere.
function(ruvex_named_resource target name file)
  set(input ${CMAKE_CURRENT_SOURCE_DIR}/${file})
  set(output ${CMAKE_CURRENT_BINARY_DIR}/resource_${name}.cpp)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DNAME=${name} -DINPUT=${input} -DOUTPUT=${output}
            -P ${PROJECT_SOURCE_DIR}/cmake/embed_resource.cmake
    DEPENDS ${input} ${PROJECT_SOURCE_DIR}/cmake/embed_resource.cmake
    COMMENT "Embedding ${file} as the resource ${name}")
  target_sources(${target} PRIVATE ${output})
endfunction()
