# The web build: Debian's emscripten, plus the host's header-only libraries
# (GLM, nlohmann::json, stb). Those live in /usr/include, which must not reach
# the compiler (glibc's headers would shadow emscripten's libc), so a small
# prefix of links to just their folders is laid in the build tree.
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

set(_carpark_host "${CMAKE_BINARY_DIR}/host-prefix")
foreach(_link IN ITEMS include/glm include/nlohmann include/stb share/cmake/glm share/cmake/nlohmann_json)
  if(EXISTS "/usr/${_link}" AND NOT EXISTS "${_carpark_host}/${_link}")
    get_filename_component(_parent "${_carpark_host}/${_link}" DIRECTORY)
    file(MAKE_DIRECTORY "${_parent}")
    file(CREATE_LINK "/usr/${_link}" "${_carpark_host}/${_link}" SYMBOLIC)
  endif()
endforeach()
list(APPEND CMAKE_FIND_ROOT_PATH "${_carpark_host}")
# The package configs compute their prefix from where they are found: the links.
set(glm_DIR "${_carpark_host}/share/cmake/glm" CACHE PATH "")
set(nlohmann_json_DIR "${_carpark_host}/share/cmake/nlohmann_json" CACHE PATH "")
# emcc's JS optimizer needs Debian's node modules (acorn) at link time; the
# preset sets NODE_PATH too, this keeps a plain `cmake --build DIR` working.
set(CMAKE_C_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
