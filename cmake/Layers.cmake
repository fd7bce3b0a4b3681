# Helpers that keep the layer rule: every layer is one static library whose
# sources are globbed from its folders, and a build-time check fails the build
# when a file of a layer includes a header of a layer it may not see.

# What each kind of code may never include (include path prefixes).
set(CARPARK_PLATFORM_HEADERS GL/ GLES2/ GLES3/ EGL/ GLFW/ glad/ AL/ emscripten)
set(CARPARK_GAME_DIRS game/ cars/ parking/ ui/ services/)
set(CARPARK_FORBID_ENGINE ${CARPARK_GAME_DIRS} rules/ app/ tools/ engine/render/ engine/openal/
    GL/ GLES2/ GLES3/ EGL/ GLFW/ glad/ AL/)
set(CARPARK_FORBID_RULES engine/ ${CARPARK_GAME_DIRS} app/ tools/ ${CARPARK_PLATFORM_HEADERS})
set(CARPARK_FORBID_GAME app/ tools/ engine/render/ engine/openal/ ${CARPARK_PLATFORM_HEADERS})
set(CARPARK_FORBID_DRIVER app/desktop/ app/web/ tools/ engine/render/ engine/openal/
    ${CARPARK_PLATFORM_HEADERS})
set(CARPARK_FORBID_REPORT ${CARPARK_GAME_DIRS} app/driver/ app/desktop/ app/web/ tools/
    engine/render/ engine/openal/ ${CARPARK_PLATFORM_HEADERS})
set(CARPARK_FORBID_RENDER ${CARPARK_GAME_DIRS} app/ tools/ engine/openal/)

# Rules between the game's folders (the map in docs/architecture.md): each
# names its folders, what they may not include and why. Checked on top of the
# game's layer rule; a "*" matches one name ("ui/*Ui.h" is a screen's look).
set(CARPARK_FOLDER_RULES play services helpers)
# Cars and parking tell screens what happened through their behaviour; they
# never build a look, a scene or a template.
set(CARPARK_FOLDER_play_DIRS cars parking)
set(CARPARK_FOLDER_play_FORBID ui/*Ui.h ui/kit/ ui/camera/ ui/StartupScene.h
    ui/tutorial/TutorialHand.h services/screens/ services/ServicesScene.h
    game/GamePlayScene.h game/Templates.h)
set(CARPARK_FOLDER_play_WHY "the rules of play reach screens through their behaviour headers")
# The services outlive the play scene and hear of play through the controller
# and the play screen: they never reach into the board.
set(CARPARK_FOLDER_services_DIRS services)
set(CARPARK_FOLDER_services_FORBID cars/ parking/ ui/*Ui.h ui/tutorial/ ui/camera/
    game/GamePlayScene.h game/Templates.h)
set(CARPARK_FOLDER_services_WHY "the services know the controller and the play screen, not the board")
# The kit, the camera fit and the sound player are shared by every screen and
# so know none of them, nor the board or the services.
set(CARPARK_FOLDER_helpers_DIRS ui/kit ui/camera ui/sound)
set(CARPARK_FOLDER_helpers_FORBID ui/*.h ui/tutorial/ cars/ parking/ services/)
set(CARPARK_FOLDER_helpers_WHY "the shared kit, camera and sound know no screen, board or service")

# Adds the include check of `target` over `DIRS` (folders under the source root);
# NAME tells two checks of one target apart, WHY is added to each refusal.
function(carpark_check_includes target)
  cmake_parse_arguments(C "" "NAME;WHY" "DIRS;FORBID" ${ARGN})
  set(check ${target})
  if(C_NAME)
    set(check ${target}_${C_NAME})
  endif()
  set(why)
  if(C_WHY)
    set(why " (${C_WHY}, see the map in docs/architecture.md)")
  endif()
  set(files)
  foreach(d IN LISTS C_DIRS)
    file(GLOB_RECURSE f CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${d}/*.h ${CMAKE_SOURCE_DIR}/${d}/*.cpp)
    list(APPEND files ${f})
  endforeach()
  list(JOIN C_DIRS "|" dirs)
  list(JOIN C_FORBID "|" forbid)
  set(stamp ${CMAKE_BINARY_DIR}/layer_checks/${check}.stamp)
  add_custom_command(
    OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DLAYER=${check} -DROOT=${CMAKE_SOURCE_DIR} "-DDIRS=${dirs}"
            "-DFORBID=${forbid}" "-DWHY=${why}" -DSTAMP=${stamp}
            -P ${CMAKE_SOURCE_DIR}/cmake/CheckIncludes.cmake
    DEPENDS ${files} ${CMAKE_SOURCE_DIR}/cmake/CheckIncludes.cmake
            ${CMAKE_SOURCE_DIR}/cmake/Layers.cmake
    COMMENT "Checking the includes of ${check}"
    VERBATIM)
  add_custom_target(${check}_includes DEPENDS ${stamp})
  add_dependencies(${target} ${check}_includes)
endfunction()

# The folder rules above, checked before `target` (the game's layer) builds.
function(carpark_check_folder_rules target)
  foreach(r IN LISTS CARPARK_FOLDER_RULES)
    carpark_check_includes(${target} NAME ${r} DIRS ${CARPARK_FOLDER_${r}_DIRS}
      FORBID ${CARPARK_FOLDER_${r}_FORBID} WHY ${CARPARK_FOLDER_${r}_WHY})
  endforeach()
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
