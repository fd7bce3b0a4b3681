# Helpers that keep the layer rule: every layer is one static library whose
# sources are globbed from its folders, and a build-time check fails the build
# when a file of a layer includes a header of a layer it may not see.

# What each kind of code may never include (include path prefixes).
set(CARPARK_PLATFORM_HEADERS GL/ GLES2/ GLES3/ EGL/ GLFW/ glad/ AL/ emscripten)
set(CARPARK_GAME_DIRS game/ cars/ parking/ ui/ services/)
set(CARPARK_FORBID_ENGINE ${CARPARK_GAME_DIRS} app/ tools/ engine/render/ engine/openal/
    GL/ GLES2/ GLES3/ EGL/ GLFW/ glad/ AL/)
set(CARPARK_FORBID_GAME app/ tools/ engine/render/ engine/openal/ ${CARPARK_PLATFORM_HEADERS})
set(CARPARK_FORBID_DRIVER app/desktop/ app/web/ tools/ engine/render/ engine/openal/
    ${CARPARK_PLATFORM_HEADERS})
set(CARPARK_FORBID_REPORT ${CARPARK_GAME_DIRS} app/driver/ app/desktop/ app/web/ tools/
    engine/render/ engine/openal/ ${CARPARK_PLATFORM_HEADERS})
set(CARPARK_FORBID_RENDER ${CARPARK_GAME_DIRS} app/ tools/ engine/openal/)

# Adds the include check of `target` over `DIRS` (folders under the source root).
function(carpark_check_includes target)
  cmake_parse_arguments(C "" "" "DIRS;FORBID" ${ARGN})
  set(files)
  foreach(d IN LISTS C_DIRS)
    file(GLOB_RECURSE f CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${d}/*.h ${CMAKE_SOURCE_DIR}/${d}/*.cpp)
    list(APPEND files ${f})
  endforeach()
  list(JOIN C_DIRS "|" dirs)
  list(JOIN C_FORBID "|" forbid)
  set(stamp ${CMAKE_BINARY_DIR}/layer_checks/${target}.stamp)
  add_custom_command(
    OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DLAYER=${target} -DROOT=${CMAKE_SOURCE_DIR} "-DDIRS=${dirs}"
            "-DFORBID=${forbid}" -DSTAMP=${stamp} -P ${CMAKE_SOURCE_DIR}/cmake/CheckIncludes.cmake
    DEPENDS ${files} ${CMAKE_SOURCE_DIR}/cmake/CheckIncludes.cmake
    COMMENT "Checking the includes of ${target}"
    VERBATIM)
  add_custom_target(${target}_includes DEPENDS ${stamp})
  add_dependencies(${target} ${target}_includes)
endfunction()

function(carpark_layer name)
  cmake_parse_arguments(L "" "" "DIRS;DEPS;PRIVATE_DEPS;FORBID" ${ARGN})
  set(srcs)
  foreach(d IN LISTS L_DIRS)
    file(GLOB_RECURSE s CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${d}/*.cpp)
    list(APPEND srcs ${s})
  endforeach()
  if(NOT srcs)
    message(STATUS "layer ${name}: no sources yet")
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${L_DEPS})
    return()
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${L_DEPS} PRIVATE ${L_PRIVATE_DEPS})
  if(L_FORBID)
    carpark_check_includes(${name} DIRS ${L_DIRS} FORBID ${L_FORBID})
  endif()
endfunction()
