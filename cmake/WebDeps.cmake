# The web build's libraries, from the prefix that scripts/web-deps.sh builds
# (ER_WEB_PREFIX). SDL2's satellite libraries install no pkg-config files
# under emscripten, so each library becomes an imported target here, under the
# same name the desktop build gets from pkg-config or CMake.
set(ER_WEB_PREFIX "${PROJECT_SOURCE_DIR}/build-web-deps/prefix" CACHE PATH
    "Prefix of the web build's libraries (scripts/web-deps.sh)")
if(NOT EXISTS "${ER_WEB_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "No web libraries in ${ER_WEB_PREFIX}: run scripts/web-deps.sh first")
endif()

function(er_web_library target)
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  list(TRANSFORM ARGN PREPEND "${ER_WEB_PREFIX}/lib/")
  set_target_properties(${target} PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${ER_WEB_PREFIX}/include;${ER_WEB_PREFIX}/include/SDL2"
    INTERFACE_LINK_LIBRARIES "${ARGN}")
endfunction()

# Link order: a library before the ones it uses.
er_web_library(PkgConfig::SDL2_TTF libSDL2_ttf.a libfreetype.a libz.a)
er_web_library(PkgConfig::SDL2_MIXER libSDL2_mixer.a)
er_web_library(PkgConfig::SDL2_IMAGE libSDL2_image.a libz.a)
er_web_library(PkgConfig::SDL2 libSDL2.a)
er_web_library(SQLite::SQLite3 libsqlite3.a)
er_web_library(ZLIB::ZLIB libz.a)
target_link_libraries(PkgConfig::SDL2_TTF INTERFACE PkgConfig::SDL2)
target_link_libraries(PkgConfig::SDL2_MIXER INTERFACE PkgConfig::SDL2)
target_link_libraries(PkgConfig::SDL2_IMAGE INTERFACE PkgConfig::SDL2)
# nlohmann-json is headers only: Debian's copy (nlohmann-json3-dev), copied
# beside the build so that no other system header comes into view.
find_path(ER_NLOHMANN_DIR nlohmann/json.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH REQUIRED)
file(COPY "${ER_NLOHMANN_DIR}/nlohmann" DESTINATION "${PROJECT_BINARY_DIR}/web-include")
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${PROJECT_BINARY_DIR}/web-include")
# No threads in the default web build: the game runs on the browser's main loop.
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)

# C++ exceptions are part of the game's error handling (scene data errors).
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
