# Unity builds: the clang, asan and fuzz presets set CMAKE_UNITY_BUILD, so
# each target compiles its files in batches and the headers they share are
# parsed and their inline code generated once per batch instead of once per
# file. The default build keeps one file at a time, so each file still has
# to include what it uses; CI's default build batches only the test programs
# (CARPARK_UNITY_TESTS), half its compile time. A file that defines a name at file scope which
# another file of its target also defines ("redefinition of 'kGold'", "reference
# to 'Car' is ambiguous" in a Unity/unity_N_cxx.cxx) is named here by its file
# name and compiled on its own. A test suite's file instead keeps its helpers in
# a namespace named after the file, so every suite file joins a batch.
set(CARPARK_UNITY_ALONE
  # the game
  IntroCardsUi.cpp LevelData.cpp SceneLayout.cpp StartupScene.cpp Templates.cpp WinPopupUi.cpp
  # the renderer and the level tools
  Generator.cpp UiCollector.cpp
)

# Flags for every static library only (CARPARK_LIBRARY_FLAGS): the asan
# preset optimises the game, engine and tools a little (-O1), where the
# level-wide tests spend their time, and leaves the test programs at -O0,
# whose files cost twice as much to compile at -O1 and run for a moment.
# GCC's -Wmaybe-uninitialized, which needs the optimiser, is known to be
# wrong under the sanitizers; the asan preset turns it off where it turns -O1
# on (it never ran at -O0, and the default build still warns of it).
option(CARPARK_UNITY_TESTS "Batch the test programs' files (CI's default build)" OFF)
set(CARPARK_LIBRARY_FLAGS "" CACHE STRING "extra compile flags for every static library (the asan preset: -O1)")

function(carpark_finish_targets_in dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY" OR type STREQUAL "UTILITY")
      continue()
    endif()
    if(type STREQUAL "STATIC_LIBRARY" AND CARPARK_LIBRARY_FLAGS)
      separate_arguments(flags UNIX_COMMAND "${CARPARK_LIBRARY_FLAGS}")
      target_compile_options(${t} PRIVATE ${flags})
    endif()
    if(CARPARK_UNITY_TESTS AND t MATCHES "_tests$")
      set_target_properties(${t} PROPERTIES UNITY_BUILD ON)
    endif()
    get_target_property(unity ${t} UNITY_BUILD)
    if(NOT unity)
      continue()
    endif()
    # GCC takes the anonymous-namespace types of a batched .cpp for a header's
    # (-Wsubobject-linkage); a build of one file at a time still warns of it.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_compile_options(${t} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-Wno-subobject-linkage>)
    endif()
    get_target_property(srcs ${t} SOURCES)
    foreach(s IN LISTS srcs)
      get_filename_component(name "${s}" NAME)
      if(name IN_LIST CARPARK_UNITY_ALONE)
        set_source_files_properties(${s} DIRECTORY ${dir} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
      endif()
    endforeach()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(d IN LISTS subdirs)
    carpark_finish_targets_in(${d})
  endforeach()
endfunction()

# Applies the two above to every target; called once every target exists.
function(carpark_finish_targets)
  carpark_finish_targets_in(${CMAKE_SOURCE_DIR})
endfunction()
