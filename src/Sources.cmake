# The folders of src/ and the sources of each library, for the desktop build (src/CMakeLists.txt)
# and the browser build (src/web/CMakeLists.txt) alike. A new folder under src/ is one entry here
# and one row of tests/layers/LayersTest.cpp, whose game order is held to this list.

set(DICETRAIL_SRC ${CMAKE_CURRENT_LIST_DIR})

# The game folders from the bottom up; they share one library.
set(DICETRAIL_GAME_FOLDERS common board dice encounters offers services flow)

# Each library sees only the folders of src/ it may include: its include path is a folder of
# links to them, made here. The order between the game folders, which share one library, is
# checked by tests/layers/LayersTest.cpp.
function(dicetrail_include_view target)
  set(view ${CMAKE_CURRENT_BINARY_DIR}/include/${target})
  file(MAKE_DIRECTORY ${view})
  foreach(folder ${ARGN})
    file(CREATE_LINK ${DICETRAIL_SRC}/${folder} ${view}/${folder} SYMBOLIC)
  endforeach()
  target_include_directories(${target} PUBLIC ${view})
endfunction()

# The engine layer the game is written against.
file(GLOB DICETRAIL_PLATFORM_SOURCES CONFIGURE_DEPENDS ${DICETRAIL_SRC}/platform/*.cpp)
# The game: one class per component, talking to the engine only through platform/.
set(game_globs ${DICETRAIL_GAME_FOLDERS})
list(TRANSFORM game_globs PREPEND ${DICETRAIL_SRC}/)
list(TRANSFORM game_globs APPEND /*.cpp)
file(GLOB DICETRAIL_GAME_SOURCES CONFIGURE_DEPENDS ${game_globs})
# Command line, front ends, input scripts and authoring commands (everything but main()).
file(GLOB DICETRAIL_APP_SOURCES CONFIGURE_DEPENDS ${DICETRAIL_SRC}/app/*.cpp
  ${DICETRAIL_SRC}/app/analysis/*.cpp)
list(REMOVE_ITEM DICETRAIL_APP_SOURCES ${DICETRAIL_SRC}/app/main.cpp)
# Drawing a scene, sound synthesis and the window's back ends.
file(GLOB DICETRAIL_RENDER_SOURCES CONFIGURE_DEPENDS ${DICETRAIL_SRC}/render/*.cpp)
# The parts of render/ that talk to SDL: the window front end, audio output and rumble.
set(DICETRAIL_RENDER_SDL_SOURCES ${DICETRAIL_SRC}/render/WindowFrontEnd.cpp
  ${DICETRAIL_SRC}/render/AudioOutput.cpp ${DICETRAIL_SRC}/render/ControllerRumble.cpp)
